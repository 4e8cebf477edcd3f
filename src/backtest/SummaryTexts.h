#pragma once

#include "backtest/WalkForward.h"

#include <string>
#include <vector>

// A walk-forward test's figures as the reports and the track-record window write them.
namespace backtest {

// One kind's figures: counts, exact pips where they are sums, percentages and ratios rounded to
// the given decimals (a rounded zero without its sign), and an empty text for a figure that does
// not exist (a win rate without a decided trade, a profit factor without a lost pip).
struct TSummaryTexts {
    std::string Kind, Signals, Buys, Sells, NoTrade, Won, Lost, Open, WinRate, WinRateLow, WinRateHigh, PipsPerTrade,
        TotalPips, Drawdown, ProfitFactor, Expectancy, LosingStreak;
};
struct TFigureDecimals {
    int Percent = 2;
    int Ratio = 3;  // pips per trade, profit factor, expectancy
};
// For people: one decimal in percentages, two in ratios. For programs (JSON, CSV): two and three.
inline constexpr TFigureDecimals kTableDecimals{1, 2};
inline constexpr TFigureDecimals kRecordDecimals{2, 3};

TSummaryTexts SummaryTextsOf(const char* kind, const TSummary& summary, TFigureDecimals decimals);
// The four kinds of backtest::kTradeKinds, in order.
std::vector<TSummaryTexts> SummaryTextsOf(const std::vector<TStepResult>& steps, TFigureDecimals decimals);

// The cells of a table for people after the kind's name: buy, sell, notrade, won, lost, open, win
// rate, its 95 % interval, pips/trade, total pips, drawdown, profit factor, expectancy, losing
// streak; "-" for a figure that does not exist.
std::vector<std::string> TableCellsOf(const TSummaryTexts& texts);
inline constexpr const char* kTableColumns[] = {
    "buy",          "sell",       "notrade",    "won",      "lost",          "open",       "win rate",
    "95% interval", "pips/trade", "total pips", "drawdown", "profit factor", "expectancy", "losing streak"};

}  // namespace backtest
