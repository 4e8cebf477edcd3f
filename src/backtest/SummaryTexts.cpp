/*
 * Turns a walk-forward test's summaries into the texts that reports and tables show.
 * SummaryTextsOf formats one TSummary per trade kind: counts as whole numbers, sums of pips
 * exactly through PipsText, and ratios rounded to the chosen decimals, with an empty text for a
 * figure that does not exist. TableCellsOf then puts those texts into a table's cells and writes
 * "-" for each empty one.
 */
#include "backtest/SummaryTexts.h"

#include "backtest/StepsFile.h"
#include "runtime/Convert.h"

namespace backtest {

namespace {

std::string Count(std::size_t value) { return std::to_string(value); }

std::string Ratio(double value, int decimals)
{
    const std::string text = rt::FormatFixed(value, decimals);
    // A rounded zero loses its sign. With 2 decimals, -0.001 formats as "-0.00", which holds
    // nothing but '-', '0' and '.', so the leading '-' is dropped to give "0.00"; "-0.50" holds a
    // '5' and keeps its sign.
    return text.find_first_not_of("-0.") == std::string::npos ? text.substr(text.front() == '-' ? 1 : 0) : text;
}

std::string OrDash(const std::string& text, const char* suffix = "") { return text.empty() ? "-" : text + suffix; }

}  // namespace

TSummaryTexts SummaryTextsOf(const char* kind, const TSummary& s, TFigureDecimals decimals)
{
    const auto percent = [&](double share) { return Ratio(100 * share, decimals.Percent); };
    // Without a decided trade there is no win rate, interval or expectancy, so those texts stay
    // empty and the table shows "-" for them.
    const bool decided = s.Decided() > 0;
    return {kind,
            Count(s.Trades() + s.NoTrade),
            Count(s.Buy),
            Count(s.Sell),
            Count(s.NoTrade),
            Count(s.Wins),
            Count(s.Losses),
            Count(s.Open),
            decided ? percent(s.WinShare()) : "",
            decided ? percent(s.WinRate.Low) : "",
            decided ? percent(s.WinRate.High) : "",
            s.Trades() > 0 ? Ratio(s.MeanPips, decimals.Ratio) : "",
            PipsText(s.TotalPips),
            PipsText(s.Drawdown),
            s.HasProfitFactor() ? Ratio(s.ProfitFactor(), decimals.Ratio) : "",
            decided ? Ratio(s.Expectancy(), decimals.Ratio) : "",
            Count(s.LongestLosingStreak)};
}

std::vector<TSummaryTexts> SummaryTextsOf(const std::vector<TStepResult>& steps, TFigureDecimals decimals)
{
    std::vector<TSummaryTexts> texts;
    for (const TTradeKind& kind : kTradeKinds) {
        texts.push_back(SummaryTextsOf(kind.Name, Summarise(steps, kind.Which), decimals));
    }
    return texts;
}

std::vector<std::string> TableCellsOf(const TSummaryTexts& r)
{
    return {r.Buys,
            r.Sells,
            r.NoTrade,
            r.Won,
            r.Lost,
            r.Open,
            OrDash(r.WinRate, "%"),
            r.WinRate.empty() ? "-" : r.WinRateLow + "%.." + r.WinRateHigh + "%",
            OrDash(r.PipsPerTrade),
            r.TotalPips,
            r.Drawdown,
            OrDash(r.ProfitFactor),
            OrDash(r.Expectancy),
            r.LosingStreak};
}

}  // namespace backtest
