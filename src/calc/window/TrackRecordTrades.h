#pragma once

#include "backtest/WalkForward.h"

#include <cstddef>
#include <optional>
#include <vector>

// One trade of a kind as the track record's charts show it: where it was entered, how it ended,
// and the running total of pips after it (its point on the equity curve).
struct TTrackRecordTrade {
    std::size_t Bar = 0;
    double Price = 0;
    backtest::TTradeResult Result;
    double Total = 0;
};

// The BUY and SELL trades of a kind among the `steps` of a test on `history`, in bar order: trade k
// (from 0) is point k + 1 of the kind's equity curve, which starts at 0 before the first trade.
// Their prices are the history's closes, which a chart of it draws (a step keeps its price at the
// test's decimals).
std::vector<TTrackRecordTrade> TradesOf(const std::vector<backtest::TStepResult>& steps,
                                        backtest::TTradeResult backtest::TStepResult::*which,
                                        const std::vector<double>& history);

// The index of the trade entered at `bar`, if one was.
std::optional<std::size_t> TradeAtBar(const std::vector<TTrackRecordTrade>& trades, std::size_t bar);

// The index of the trade entered nearest to `bar` (the earlier of two as near), if one lies within
// `reach` bars of it.
std::optional<std::size_t> TradeNear(const std::vector<TTrackRecordTrade>& trades, double bar, double reach);
