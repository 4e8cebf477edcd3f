/*
 * Runs the walk-forward test. For each step's bar, it computes the short and long term signals
 * from the prices known up to that bar, with networks seeded from the test's seed and the bar. It
 * then scores each signal, a coin flip and an always-buy trade by following the price in whole
 * points to a take profit, a stop loss or the horizon. ShardStart splits the steps among shards,
 * and an atomic counter splits them among worker threads, which compute one step at a time or a
 * pack at a time. Summarise folds one kind's trades into counts, pips, drawdown and a Wilson
 * interval.
 */
#include "backtest/WalkForward.h"

#include "calc/SignalNetwork.h"
#include "calc/SignalPipeline.h"
#include "neural/PackTeacher.h"
#include "runtime/Convert.h"
#include "runtime/Exceptions.h"
#include "runtime/ParallelJobs.h"
#include "runtime/Pips.h"
#include "runtime/Platform.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <memory>
#include <mutex>

namespace backtest {

namespace {

// Combines a and b through an addition, shifts, xors and two multiplications, wrapping modulo
// 2^64. The same pair always gives the same value, which keeps every step's seed and coin flip
// reproducible.
std::uint64_t Mix(std::uint64_t a, std::uint64_t b)
{
    std::uint64_t z = a ^ (b + 0x9E3779B97F4A7C15ull + (a << 6) + (a >> 2));
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Computes one signal on a fresh network. A given seed fixes the network's random source, so the
// same input gives the same output; a null seed leaves the source unset here.
calc::TSignalOutput Run(const calc::TSignalInput& input, const std::uint64_t* seed, neural::TProcessor processor)
{
    neural::TNeuralNetExtended net(nullptr);
    if (seed != nullptr) {
        net.Random.SeedSource = rt::Random::FixedSeed(*seed);
    }
    net.Processor = processor;
    calc::ApplySignalNetworkSettings(net);
    return calc::RunSignalPipeline(net, input, std::string());
}

}  // namespace

// The step's seed depends only on the test's seed and the bar, not on the thread or batch that
// computes it. Shards and job counts therefore give the same steps.
std::uint64_t StepSeed(std::uint64_t seed, std::size_t t) { return Mix(seed, t); }

TSignals ComputeSignals(const std::vector<double>& prices, const calc::TSignalSettings& settings,
                        const std::uint64_t* seed, TTerms terms, neural::TProcessor processor)
{
    const calc::TCalculateInputs inputs = calc::CalculateInputsOf(settings, calc::LoadedRows(prices));
    TSignals signals;
    // OneAfterOther runs both terms on this thread. Otherwise each term gets a job of its own, and
    // after both end, the short term's error is raised before the long term's.
    if (terms == TTerms::OneAfterOther) {
        signals.Short = Run(*inputs.Short, seed, processor);
        signals.Long = Run(*inputs.Long, seed, processor);
        return signals;
    }
    rt::TParallelJobs both({[&] { signals.Short = Run(*inputs.Short, seed, processor); },
                            [&] { signals.Long = Run(*inputs.Long, seed, processor); }});
    both.Wait();
    for (std::size_t term = 0; term < 2; ++term) {
        if (both.Error(term)) {
            std::rethrow_exception(both.Error(term));
        }
    }
    return signals;
}

std::vector<TSignals> ComputeSignalsInPacks(const std::vector<std::vector<double>>& histories,
                                            const calc::TSignalSettings& settings,
                                            const std::vector<std::uint64_t>& seeds, neural::TProcessor processor)
{
    // Each history gets its own network and seed. All of one term's networks are taught together
    // by TPackTeacher, the short term's pack first and then the long term's.
    const std::size_t count = histories.size();
    std::vector<calc::TCalculateInputs> inputs;
    inputs.reserve(count);
    for (const std::vector<double>& history : histories) {
        inputs.push_back(calc::CalculateInputsOf(settings, calc::LoadedRows(history)));
    }
    std::vector<TSignals> signals(count);
    for (const auto& [input, output] : {std::pair{&calc::TCalculateInputs::Short, &TSignals::Short},
                                        std::pair{&calc::TCalculateInputs::Long, &TSignals::Long}}) {
        std::vector<std::unique_ptr<neural::TNeuralNetExtended>> owned;
        std::vector<neural::TNeuralNetBP*> nets;
        std::vector<calc::TPreparedSignal> prepared;
        for (std::size_t k = 0; k < count; ++k) {
            owned.push_back(std::make_unique<neural::TNeuralNetExtended>(nullptr));
            neural::TNeuralNetExtended& net = *owned.back();
            net.Random.SeedSource = rt::Random::FixedSeed(seeds[k]);
            nets.push_back(&net);
            calc::ApplySignalNetworkSettings(net);
            prepared.push_back(calc::PrepareSignal(*(inputs[k].*input)));
            // Each network's patterns are loaded before the pack is taught; prepared keeps what
            // FinishSignal needs afterwards.
            calc::PrepareSignalTeachingFromText(net, prepared.back().TrainingText);
            net.LoadPatternsFromFields();
        }
        const std::vector<std::exception_ptr> errors = neural::TPackTeacher::Teach(nets, processor);
        for (std::size_t k = 0; k < count; ++k) {
            // The first failure in pack order is raised, ending the whole call.
            if (errors[k]) {
                std::rethrow_exception(errors[k]);
            }
            signals[k].*output = calc::FinishSignal(*owned[k], *(inputs[k].*input), std::move(prepared[k]));
        }
    }
    return signals;
}

TInterval WilsonInterval(std::size_t wins, std::size_t trials)
{
    if (trials == 0) {
        // With no trial the rate could be anything, so the interval is all of 0..1.
        return {0, 1};
    }
    constexpr double z = 1.959963984540054;  // the 97.5 % point of the normal distribution
    const double n = static_cast<double>(trials);
    const double p = static_cast<double>(wins) / n;
    const double denominator = 1 + z * z / n;
    const double centre = (p + z * z / (2 * n)) / denominator;
    const double half = z * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / denominator;
    // Example: 6 wins in 10 trials give p 0.6, a centre of about 0.572 and a half width of about
    // 0.260, so the interval is about 0.313..0.832. The clamps keep the bounds within 0..1.
    return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

std::vector<std::int64_t> PointsOf(const std::vector<double>& prices, std::int32_t decimals)
{
    const double divisor = rt::PipDivisorFor(decimals);
    std::vector<std::int64_t> points;
    points.reserve(prices.size());
    for (const double price : prices) {
        // A price read from a decimal text lands a hair from its point; the nudge puts a half of a
        // point that binary cannot hold (1.33585 is 1.335849999...) where its text says it is.
        const double scaled = price * divisor;
        // Far inside 64 bits, so that moves between two prices cannot overflow either.
        if (!(std::fabs(scaled) < 1e18)) {
            throw rt::Exception("A price of " + rt::FloatToStrGeneral(price) + " cannot be counted in points of " +
                                std::to_string(decimals) + " decimals.");
        }
        // The nudge takes the scaled price's sign, so llround, which rounds halves away from zero,
        // sees a half from the side its text means for negative prices too.
        points.push_back(std::llround(scaled + std::copysign(1e-7, scaled)));
    }
    return points;
}

TLevelDistances LevelDistancesOf(const calc::TSignalSettings& settings, double factor)
{
    // Distances are in half pips: twice the pips times the factor, rounded to a whole number. A 15
    // pip level at factor 1.5 is 2 × 1.5 × 15 = 45 half pips.
    return {std::llround(2 * factor * settings.StopLossPips), std::llround(2 * factor * settings.TakeProfitPips)};
}

TTradeResult FollowTrade(const std::vector<std::int64_t>& points, std::size_t t, std::int32_t signal,
                         TLevelDistances distances, std::size_t horizon)
{
    TTradeResult result;
    result.Signal = signal;
    // A step without a buy or sell keeps Outcome and Pips at their defaults.
    if (signal != calc::kBuy && signal != calc::kSell) {
        return result;
    }
    const std::int64_t direction = signal == calc::kBuy ? 1 : -1;
    // Near the end of the history, fewer bars than the horizon are followed.
    const std::size_t last = std::min(points.size() - 1, t + horizon);
    // In half pips, where every level lies on a whole number.
    const auto move = [&](std::size_t i) { return 2 * (points[i] - points[t]) * direction; };
    for (std::size_t i = t + 1; i <= last; ++i) {
        // The trade ends at the first bar that reaches a level and scores that level's exact
        // distance, not the bar's own move; take profit is checked first.
        if (move(i) >= distances.TakeProfit) {
            result.Outcome = TOutcome::Win;
            result.Pips = static_cast<double>(distances.TakeProfit) / 2;
            return result;
        }
        if (move(i) <= -distances.StopLoss) {
            result.Outcome = TOutcome::Loss;
            result.Pips = -static_cast<double>(distances.StopLoss) / 2;
            return result;
        }
    }
    // When no level is reached, the trade is Open and scored with the move to its last bar, which
    // can be any whole number of half pips.
    result.Outcome = TOutcome::Open;
    result.Pips = static_cast<double>(move(last)) / 2;
    return result;
}

void CheckWalkForwardSettings(const calc::TSignalSettings& settings)
{
    if (settings.StopLossPips < 1 || settings.TakeProfitPips < 1) {
        throw rt::Exception("A walk-forward test needs a stop loss and a take profit of at least 1 pip: a level at "
                            "the price would end every trade at its first bar.");
    }
}

std::vector<std::int64_t> CheckWalkForwardHistory(const std::vector<double>& prices,
                                                  const calc::TSignalSettings& settings)
{
    CheckWalkForwardSettings(settings);
    // A price the signal cannot take is refused before any step, also where only a trade's
    // horizon would reach it.
    for (const double price : prices) {
        calc::CheckSignalPrice(price);
    }
    return PointsOf(prices, settings.Decimals);
}

std::size_t StepCount(std::size_t prices, std::size_t step, std::size_t horizon)
{
    step = std::max<std::size_t>(step, 1);
    // The last step's bar leaves horizon bars after it. With kFirstStepBar + horizon + 1 prices
    // there is exactly one step, at kFirstStepBar, and with fewer prices there is none.
    return prices > kFirstStepBar + horizon ? (prices - kFirstStepBar - horizon - 1) / step + 1 : 0;
}

std::size_t ShardStart(std::size_t totalSteps, std::size_t shard, std::size_t shards)
{
    // Shards count from 1. For 10 steps in 3 shards, the shards start at 0, 3 and 6, and "shard 4"
    // gives the end at 10, so the shard sizes differ by at most one.
    return totalSteps * (shard - 1) / shards;
}

std::vector<TStepResult> WalkForward(const std::vector<double>& prices, const TBacktestOptions& options)
{
    const std::size_t total = StepCount(prices.size(), options.Step, options.Horizon);
    const std::size_t shards = std::max<std::size_t>(options.Shards, 1);
    // A Shards of 0 counts as 1, and a shard outside 1..shards is clamped into that range, not
    // refused.
    const std::size_t shard = std::clamp<std::size_t>(options.Shard, 1, shards);
    std::vector<std::size_t> bars;
    for (std::size_t k = ShardStart(total, shard, shards); k < ShardStart(total, shard + 1, shards); ++k) {
        bars.push_back(kFirstStepBar + k * std::max<std::size_t>(options.Step, 1));
    }
    // The history is checked before any worker starts, so a bad price fails the test before any
    // step is computed.
    const std::vector<std::int64_t> points = CheckWalkForwardHistory(prices, options.Settings);
    const TLevelDistances shortTerm = LevelDistancesOf(options.Settings, 1);
    const TLevelDistances longTerm = LevelDistancesOf(options.Settings, calc::kLongTermLevelFactor);
    const double divisor = rt::PipDivisorFor(options.Settings.Decimals);
    std::vector<TStepResult> results(bars.size());
    // A worker takes a batch of steps at a time: a pack's worth when their networks are taught in
    // packs, one otherwise.
    const std::size_t batch = options.Teaching == TTeaching::Packs ? neural::TPackTeacher::Width(options.Processor) : 1;
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> done{0};
    std::exception_ptr failure;
    std::mutex failureLock;
    const auto work = [&] {
        if (options.Background) {
            rt::LowerThisThreadsPriority();
        }
        // fetch_add gives each worker a batch no other worker gets. A worker stops once the
        // counter passes the last step, which a failure also forces.
        for (std::size_t first = next.fetch_add(batch); first < bars.size(); first = next.fetch_add(batch)) {
            // Cancel is checked only between batches, so a batch under way still finishes and
            // still goes to OnSteps.
            if (options.Cancel != nullptr && options.Cancel->load()) {
                break;
            }
            try {
                const std::size_t last = std::min(bars.size(), first + batch);
                std::vector<std::vector<double>> known;
                std::vector<std::uint64_t> seeds;
                for (std::size_t k = first; k < last; ++k) {
                    const std::size_t t = bars[k];
                    // Each step draws from its own generator, seeded from the seed and the bar. Its
                    // signals read no further back than the long term's prices.
                    seeds.push_back(StepSeed(options.Seed, t));
                    // The window holds the kLongTermPrices prices that end at bar t, bar t
                    // included, so no price after the step's bar reaches its signals.
                    known.emplace_back(prices.begin() + static_cast<std::ptrdiff_t>(t + 1 - calc::kLongTermPrices),
                                       prices.begin() + static_cast<std::ptrdiff_t>(t) + 1);
                }
                std::vector<TSignals> signals;
                if (batch == 1) {
                    signals.push_back(ComputeSignals(known.front(), options.Settings, &seeds.front(),
                                                     TTerms::OneAfterOther, options.Processor));
                } else {
                    signals = ComputeSignalsInPacks(known, options.Settings, seeds, options.Processor);
                }
                for (std::size_t k = first; k < last; ++k) {
                    const std::size_t t = bars[k];
                    const std::uint64_t seed = seeds[k - first];
                    const TSignals& got = signals[k - first];
                    TStepResult& step = results[k];
                    step.Bar = t;
                    // The price as scored: its whole points.
                    step.Price = static_cast<double>(points[t]) / divisor;
                    step.Short = FollowTrade(points, t, got.Short.Decision.Signal, shortTerm, options.Horizon);
                    step.Long = FollowTrade(points, t, got.Long.Decision.Signal, longTerm, options.Horizon);
                    // The baselines trade the short term's distances on the same bar.
                    const std::int32_t coin = (Mix(seed, 1) & 1) != 0 ? calc::kBuy : calc::kSell;
                    step.CoinFlip = FollowTrade(points, t, coin, shortTerm, options.Horizon);
                    step.AlwaysBuy = FollowTrade(points, t, calc::kBuy, shortTerm, options.Horizon);
                }
                // OnSteps and OnProgress run on worker threads, possibly several at once, so
                // batches can arrive in any order; first tells where each batch belongs.
                if (options.OnSteps) {
                    options.OnSteps(first,
                                    std::vector<TStepResult>(results.begin() + static_cast<std::ptrdiff_t>(first),
                                                             results.begin() + static_cast<std::ptrdiff_t>(last)));
                }
                const std::size_t finished = done += last - first;
                if (options.OnProgress) {
                    options.OnProgress(finished, bars.size());
                }
            } catch (...) {
                // Only the first failure is kept. Setting next past the end stops every worker
                // after its current batch.
                const std::lock_guard<std::mutex> lock(failureLock);
                if (!failure) {
                    failure = std::current_exception();
                }
                next = bars.size();
            }
        }
    };
    // More threads than steps would only wait; every worker takes its batches from `next`, so those
    // the system starts share the steps whatever it refuses.
    const std::size_t jobs =
        std::clamp<std::size_t>(options.Jobs, 1, std::max<std::size_t>((bars.size() + batch - 1) / batch, 1));
    // Wait returns once every worker has returned. Steps skipped after a cancel stay
    // default-constructed in results, with Bar 0.
    rt::TParallelJobs(std::vector<std::function<void()>>(jobs, work)).Wait();
    if (failure) {
        std::rethrow_exception(failure);
    }
    return results;
}

TSummary Summarise(const std::vector<TStepResult>& steps, TTradeResult TStepResult::*which)
{
    TSummary summary;
    double peak = 0;
    std::size_t streak = 0;
    for (const TStepResult& step : steps) {
        const TTradeResult& trade = step.*which;
        switch (trade.Signal) {
        case calc::kBuy:
            ++summary.Buy;
            break;
        case calc::kSell:
            ++summary.Sell;
            break;
        default:
            ++summary.NoTrade;
            // A step without a trade counts only as NoTrade and changes no pips, drawdown or
            // streak.
            continue;
        }
        summary.TotalPips += trade.Pips;
        // Drawdown is the largest fall of the running total below its highest value so far, with
        // the opening 0 counting as a peak.
        peak = std::max(peak, summary.TotalPips);
        summary.Drawdown = std::max(summary.Drawdown, peak - summary.TotalPips);
        if (trade.Outcome == TOutcome::Win) {
            ++summary.Wins;
            summary.WonPips += trade.Pips;
            // A win ends a losing streak; an open trade neither ends it nor extends it.
            streak = 0;
        } else if (trade.Outcome == TOutcome::Loss) {
            ++summary.Losses;
            // LostPips grows by the amount lost, as a positive number, because a loss's pips are
            // negative.
            summary.LostPips -= trade.Pips;
            summary.LongestLosingStreak = std::max(summary.LongestLosingStreak, ++streak);
        } else {
            ++summary.Open;
        }
    }
    summary.MeanPips = summary.Trades() > 0 ? summary.TotalPips / static_cast<double>(summary.Trades()) : 0;
    summary.WinRate = WilsonInterval(summary.Wins, summary.Decided());
    return summary;
}

}  // namespace backtest
