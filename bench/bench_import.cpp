// Import of a generated MetaTrader CSV (CR LF lines such as
// 2008.01.02,10:00,1.4580,1.4600,1.4570,1.4590,100) through ReadPriceFile. The file is written once
// per size, outside the timing. rss_growth_kb is how far the peak resident set rose while the case
// ran; it must not grow with the file. peak_rss_kb is the process's peak resident set afterwards.

#include "prices/PriceFile.h"
#include "runtime/ProcessStatus.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

class TGeneratedFiles {
public:
    ~TGeneratedFiles()
    {
        for (const auto& [lines, path] : paths_) {
            std::remove(path.c_str());
        }
    }

    const std::string& Get(long lines)
    {
        auto found = paths_.find(lines);
        if (found != paths_.end()) {
            return found->second;
        }
        const std::string name = "corvatek-import-" + std::to_string(::getpid()) + "-" + std::to_string(lines) + ".csv";
        const std::string path = (std::filesystem::temp_directory_path() / name).string();
        // Written line by line so that the generator itself does not raise the resident set.
        std::FILE* out = std::fopen(path.c_str(), "wb");
        if (out == nullptr) {
            throw std::runtime_error("cannot write " + path);
        }
        for (long i = 0; i < lines; ++i) {
            const long day = i / 1440;
            const int open = static_cast<int>(14000 + (i * 7) % 1000);
            std::fprintf(out, "%04ld.%02ld.%02ld,%02ld:%02ld,1.%04d,1.%04d,1.%04d,1.%04d,%ld\r\n", 2008 + day / 372,
                         day / 31 % 12 + 1, day % 31 + 1, i / 60 % 24, i % 60, open, open + 20, open - 10, open + 10,
                         100 + i % 900);
        }
        std::fclose(out);
        return paths_.emplace(lines, path).first->second;
    }

private:
    std::map<long, std::string> paths_;
};

TGeneratedFiles files;

// Lets the peak (VmHWM) start again from the current resident set, where the kernel allows it.
bool ResetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}

// With `history`, as the window loads: every price kept as a number behind the newest fifty.
void ImportCsv(benchmark::State& state, bool history)
{
    const std::string& path = files.Get(state.range(0));
    const prices::TColumnPrompt ask = [](const prices::TColumnQuestion&) -> std::optional<std::string> {
        throw std::logic_error("the column prompt must not be needed");
    };
    const long before = ResetPeak() ? rt::ProcessStatusKb("VmRSS") : rt::ProcessStatusKb("VmHWM");
    std::size_t count = 0;
    for (auto _ : state) {
        const prices::TLoadedPrices loaded = prices::ReadPriceFile(path, ask, prices::kLoadedPricesMax, history);
        count = loaded.Count;
        benchmark::DoNotOptimize(loaded.Prices.data());
    }
    if (count != static_cast<std::size_t>(state.range(0))) {
        state.SkipWithError("wrong number of prices");
    }
    const long peak = rt::ProcessStatusKb("VmHWM");
    state.counters["rss_growth_kb"] = static_cast<double>(peak - before);
    state.counters["peak_rss_kb"] = static_cast<double>(peak);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(path)));
}
void BM_ImportCsv(benchmark::State& state) { ImportCsv(state, false); }
BENCHMARK(BM_ImportCsv)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_ImportCsvHistory(benchmark::State& state) { ImportCsv(state, true); }
BENCHMARK(BM_ImportCsvHistory)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
