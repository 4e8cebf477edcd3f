// The walk-forward test of the command line: BM_BacktestSteps/200/<jobs> runs 200 steps of both
// signals on a real-looking 2,000-bar series, their networks taught in packs; BM_TwoTeachings/200
// the same 200 pairs of teachings through the pipeline, one network at a time. Their ratio is what
// a step costs against its two single teachings.

#include "backtest/WalkForward.h"
#include "calc/SignalNetwork.h"
#include "calc/SignalPipeline.h"
#include "runtime/Random.h"

#include <benchmark/benchmark.h>
#include <cmath>

namespace {

// A random walk with some swing, five decimals, around 1.30.
std::vector<double> Series(std::size_t count)
{
    std::vector<double> prices;
    double price = 1.3000;
    std::uint64_t state = 12345;
    for (std::size_t i = 0; i < count; ++i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        const double noise = static_cast<double>(state >> 11) * 0x1.0p-53 - 0.5;
        price += 0.0008 * noise + 0.0004 * std::sin(static_cast<double>(i) / 17.0);
        prices.push_back(std::round(price * 1e5) / 1e5);
    }
    return prices;
}

const std::vector<double> kBars = Series(2000);

void BM_BacktestSteps(benchmark::State& state)
{
    const auto steps = static_cast<std::size_t>(state.range(0));
    backtest::TBacktestOptions options;
    options.Jobs = static_cast<unsigned>(state.range(1));
    options.Horizon = 24;
    options.Step = (kBars.size() - 50 - options.Horizon) / steps;
    // Exactly `steps` bars have fifty before them and the horizon after them.
    const std::vector<double> bars(
        kBars.begin(),
        kBars.begin() + static_cast<std::ptrdiff_t>(50 + (steps - 1) * options.Step + options.Horizon + 1));
    for (auto _ : state) {
        const auto results = backtest::WalkForward(bars, options);
        if (results.size() != steps) {
            state.SkipWithError("wrong number of steps");
        }
        benchmark::DoNotOptimize(results.data());
    }
}
BENCHMARK(BM_BacktestSteps)->Args({200, 1})->Args({200, 2})->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TwoTeachings(benchmark::State& state)
{
    const auto steps = static_cast<std::size_t>(state.range(0));
    const std::size_t stride = (kBars.size() - 50 - 24) / steps;
    for (auto _ : state) {
        for (std::size_t k = 0; k < steps; ++k) {
            const std::size_t t = 50 + k * stride;
            // The same draws as the walk-forward step at this bar.
            const std::uint64_t seed = backtest::StepSeed(1, t);
            const std::vector<double> ten(kBars.begin() + static_cast<std::ptrdiff_t>(t) - 9,
                                          kBars.begin() + static_cast<std::ptrdiff_t>(t) + 1);
            const std::vector<double> fifty(kBars.begin() + static_cast<std::ptrdiff_t>(t) - 49,
                                            kBars.begin() + static_cast<std::ptrdiff_t>(t) + 1);
            for (const calc::TSignalInput& input :
                 {calc::ShortTermInput(ten, 30, 30, 10000),
                  calc::LongTermInput(fifty, {ten[6], ten[7], ten[8], ten[9]}, ten[9], 30, 30, 10000)}) {
                neural::TNeuralNetExtended net(nullptr);
                net.Random.SeedSource = rt::Random::FixedSeed(seed);
                calc::ApplySignalNetworkSettings(net);
                benchmark::DoNotOptimize(calc::RunSignalPipeline(net, input, std::string()).Predicted);
            }
        }
    }
}
BENCHMARK(BM_TwoTeachings)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
