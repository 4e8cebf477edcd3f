#pragma once

#include "calc/CalculateInputs.h"
#include "neural/Processor.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The signals of a price history as Calculate computes them, and a walk-forward test of them.
namespace backtest {

struct TSignals {
    calc::TSignalOutput Short;  // the ten newest prices
    calc::TSignalOutput Long;   // up to the fifty newest
};

// Whether the two terms teach at the same time, each on a thread of its own (their numbers are
// the same either way).
enum class TTerms { OneAfterOther, Together };

// Both signals from the newest prices of `prices` (at least ten), taught in memory. With
// `seed`, every draw of the computation comes from it, so the result repeats.
TSignals ComputeSignals(const std::vector<double>& prices, const calc::TSignalSettings& settings,
                        const std::uint64_t* seed = nullptr, TTerms terms = TTerms::OneAfterOther,
                        neural::TProcessor processor = neural::BestProcessor());

// The 95 % Wilson score interval of `wins` successes among `trials`.
struct TInterval {
    double Low = 0;
    double High = 0;
};
TInterval WilsonInterval(std::size_t wins, std::size_t trials);

// What one signal did over the following bars.
enum class TOutcome { NoTrade, Win, Loss, Open };

struct TTradeResult {
    std::int32_t Signal = calc::kNoTrade;
    TOutcome Outcome = TOutcome::NoTrade;
    // The trade's result: a won trade its take-profit distance, a lost one minus its stop-loss
    // distance, an open one its move to the horizon. Always a whole number of half pips, so exact.
    double Pips = 0;
};

// A history in whole points of its decimals (a point is a pip): each price times 10 to the
// decimals, rounded to the nearest whole number, halves away from zero.
std::vector<std::int64_t> PointsOf(const std::vector<double>& prices, std::int32_t decimals);

// A trade's distances from its entry to its levels, in half pips: the long term's 1.5 times a
// whole number of pips is a whole number of halves.
struct TLevelDistances {
    std::int64_t StopLoss = 0;
    std::int64_t TakeProfit = 0;
};
TLevelDistances LevelDistancesOf(const calc::TSignalSettings& settings, double factor);

// A BUY (SELL mirrored) entered at the close of bar `t` wins at the first later close at or beyond
// its take-profit level, loses at the first close at or beyond its stop loss, and is open when
// neither comes within `horizon` bars. Distances of at least one half pip keep the two apart.
TTradeResult FollowTrade(const std::vector<std::int64_t>& points, std::size_t t, std::int32_t signal,
                         TLevelDistances distances, std::size_t horizon);

struct TStepResult {
    std::size_t Bar = 0;
    double Price = 0;
    TTradeResult Short, Long, CoinFlip, AlwaysBuy;
};

// The seed of the step at bar `t`: every step draws from its own generator.
std::uint64_t StepSeed(std::uint64_t seed, std::size_t t);

// How a walk-forward test teaches its steps' networks: each alone, or side by side in packs
// (neural::TPackTeacher). The numbers are the same either way.
enum class TTeaching { OneByOne, Packs };

struct TBacktestOptions {
    calc::TSignalSettings Settings;
    std::size_t Step = 1;
    std::size_t Horizon = 24;
    unsigned Jobs = 1;
    std::uint64_t Seed = 1;
    TTeaching Teaching = TTeaching::Packs;
    neural::TProcessor Processor = neural::BestProcessor();
    // Only this share of the steps: shard `Shard` (from 1) of `Shards`.
    std::size_t Shard = 1;
    std::size_t Shards = 1;
    // Told the number of steps done so far, from any thread.
    std::function<void(std::size_t done, std::size_t total)> OnProgress;
    // Told every batch of steps as it is done, from the thread that computed it: `first` is the
    // index of steps.front() among the shard's steps. Batches come in any order.
    std::function<void(std::size_t first, const std::vector<TStepResult>& steps)> OnSteps;
    // Once set (from any thread), no further batch starts: WalkForward returns when those under
    // way are done, with the steps not computed left as they are (Bar 0).
    const std::atomic<bool>* Cancel = nullptr;
    // The workers yield to the program's other threads (a window's), as a background job.
    bool Background = false;
};

// The signals of several histories at once, history k drawing from `seeds[k]` as ComputeSignals
// does from its seed: every term's network taught in a pack with the others of its term.
std::vector<TSignals> ComputeSignalsInPacks(const std::vector<std::vector<double>>& histories,
                                            const calc::TSignalSettings& settings,
                                            const std::vector<std::uint64_t>& seeds,
                                            neural::TProcessor processor = neural::BestProcessor());

// The first bar a step is taken at, with calc::kLongTermPrices prices before it.
inline constexpr std::size_t kFirstStepBar = calc::kLongTermPrices;

// The steps of a test on `prices` prices: every `step` bars from kFirstStepBar, to the last that
// has `horizon` bars after it.
std::size_t StepCount(std::size_t prices, std::size_t step, std::size_t horizon);
// The first step of shard `shard` (from 1; shards + 1 gives the end): the steps split into `shards`
// blocks in order, whose sizes differ by one at most.
std::size_t ShardStart(std::size_t totalSteps, std::size_t shard, std::size_t shards);

// Refuses (rt::Exception) a stop loss or take profit below one pip: a level at the price or on its
// winning side would end every trade at its first bar.
void CheckWalkForwardSettings(const calc::TSignalSettings& settings);

// Refuses (rt::Exception) what WalkForward would refuse before its first step: the settings above,
// a price no signal takes, a price whose points do not fit. Gives the history's points.
std::vector<std::int64_t> CheckWalkForwardHistory(const std::vector<double>& prices,
                                                  const calc::TSignalSettings& settings);

// The steps of the options' shard. The result does not depend on `Jobs` or `Teaching`.
std::vector<TStepResult> WalkForward(const std::vector<double>& prices, const TBacktestOptions& options);

struct TSummary {
    std::size_t Buy = 0, Sell = 0, NoTrade = 0, Wins = 0, Losses = 0, Open = 0;
    double TotalPips = 0;  // of every trade: won, lost and open
    double MeanPips = 0;   // per trade (won, lost and open); 0 without trades
    double WonPips = 0;    // of the won trades
    double LostPips = 0;   // of the lost trades, as a positive figure
    // The largest fall of the running total of pips (0 before the first trade) from a peak to a
    // later trough, trade by trade in bar order.
    double Drawdown = 0;
    // The most lost trades in a row among the decided trades in bar order (open trades are passed
    // over: only a won trade ends a streak).
    std::size_t LongestLosingStreak = 0;
    TInterval WinRate;  // of the decided trades

    std::size_t Trades() const { return Buy + Sell; }
    std::size_t Decided() const { return Wins + Losses; }
    // Won pips over lost pips; false when no pips were lost.
    bool HasProfitFactor() const { return LostPips > 0; }
    double ProfitFactor() const { return LostPips > 0 ? WonPips / LostPips : 0.0; }
    // The mean pips of a decided trade; 0 when none was decided.
    double Expectancy() const { return Decided() == 0 ? 0.0 : (WonPips - LostPips) / static_cast<double>(Decided()); }
    // The share of the decided trades won; 0 when none was decided.
    double WinShare() const
    {
        return Decided() == 0 ? 0.0 : static_cast<double>(Wins) / static_cast<double>(Decided());
    }
};
TSummary Summarise(const std::vector<TStepResult>& steps, TTradeResult TStepResult::*which);

// The signal's two terms and the two baselines, in the order the reports list them.
struct TTradeKind {
    const char* Name;
    TTradeResult TStepResult::*Which;
};
inline constexpr TTradeKind kTradeKinds[] = {{"short", &TStepResult::Short},
                                             {"long", &TStepResult::Long},
                                             {"coin flip", &TStepResult::CoinFlip},
                                             {"always buy", &TStepResult::AlwaysBuy}};

}  // namespace backtest
