/*
 * Turns a test's steps into the BUY and SELL trades of one kind, each with its entry price and
 * running pip total, and finds trades by bar in that list. TradeAtBar and TradeNear both need the
 * list sorted by bar, which TradesOf gives when the steps come in bar order. Both search it with
 * the same lower bound.
 */
#include "calc/window/TrackRecordTrades.h"

#include <algorithm>
#include <cmath>

std::vector<TTrackRecordTrade> TradesOf(const std::vector<backtest::TStepResult>& steps,
                                        backtest::TTradeResult backtest::TStepResult::*which,
                                        const std::vector<double>& history)
{
    std::vector<TTrackRecordTrade> trades;
    double total = 0;
    for (const backtest::TStepResult& step : steps) {
        const backtest::TTradeResult& trade = step.*which;
        if (trade.Signal != calc::kBuy && trade.Signal != calc::kSell) {
            continue;
        }
        total += trade.Pips;
        // A bar beyond the history falls back to the step's own price.
        trades.push_back({step.Bar, step.Bar < history.size() ? history[step.Bar] : step.Price, trade, total});
    }
    return trades;
}

namespace {

auto FirstFrom(const std::vector<TTrackRecordTrade>& trades, double bar)
{
    return std::lower_bound(trades.begin(), trades.end(), bar,
                            [](const TTrackRecordTrade& t, double b) { return static_cast<double>(t.Bar) < b; });
}

}  // namespace

std::optional<std::size_t> TradeAtBar(const std::vector<TTrackRecordTrade>& trades, std::size_t bar)
{
    const auto at = FirstFrom(trades, static_cast<double>(bar));
    if (at == trades.end() || at->Bar != bar) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(at - trades.begin());
}

std::optional<std::size_t> TradeNear(const std::vector<TTrackRecordTrade>& trades, double bar, double reach)
{
    if (!std::isfinite(bar) || trades.empty()) {
        return std::nullopt;
    }
    const auto after = FirstFrom(trades, bar);
    auto best = after;
    // A tie goes to the earlier trade: with trades at bars 10 and 14 and bar 12, both distances
    // are 2, so best becomes the trade at 10.
    if (after == trades.end() || (after != trades.begin() && bar - static_cast<double>((after - 1)->Bar) <=
                                                                 static_cast<double>(after->Bar) - bar)) {
        best = after - 1;
    }
    if (std::abs(static_cast<double>(best->Bar) - bar) > reach) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(best - trades.begin());
}
