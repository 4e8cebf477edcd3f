// The random-action test. Without options it is a GoogleTest executable: a few fixed seeds, and
// the seeds that once failed (regressions.txt). With --seconds it runs one seed for that long and
// prints its figures; scripts/monkey.sh runs it so.
#include "Monkey.h"
#include "TempFolder.h"
#include "Watchdog.h"
#include "ui/Application.h"
#include "ui/PictureButton.h"

#include <QApplication>
#include <QLocale>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

long EnvOr(const char* name, long fallback)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::atol(value) : fallback;
}

std::chrono::milliseconds StallLimit() { return std::chrono::milliseconds(EnvOr("CORVATEK_MONKEY_STALL_MS", 2000)); }

// Runs one seed under the watchdog; the failure text, or "" when every invariant held.
std::string RunSeed(std::uint64_t seed, long actions, double seconds, TMonkeyFigures* figures = nullptr)
{
    TempFolder folder;
    Monkey monkey(seed, folder.Path());
    const Watchdog watchdog(StallLimit(), [&monkey] { return monkey.Describe(); });
    const bool held = monkey.Run(actions, seconds);
    if (figures != nullptr) {
        *figures = monkey.Figures();
    }
    std::fprintf(stderr,
                 "seed %llu: %ld actions in %.1f s (%.1f a second), longest event-loop gap %.0f ms, most ticks %.0f, "
                 "resident set %ld MB at start, %ld MB at most\n",
                 static_cast<unsigned long long>(seed), monkey.Figures().Actions, monkey.Figures().Seconds,
                 monkey.Figures().Actions / std::max(0.001, monkey.Figures().Seconds), watchdog.LongestGapMs(),
                 monkey.Figures().MostTicks, monkey.Figures().StartRssKb / 1024, monkey.Figures().PeakRssKb / 1024);
    return held ? std::string() : monkey.Failure();
}

class MonkeySeed : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(MonkeySeed, RunsWithoutAStallOrABrokenInvariant)
{
    const std::string failure = RunSeed(GetParam(), EnvOr("CORVATEK_MONKEY_ACTIONS", 400), 1e9);
    EXPECT_EQ(failure, "");
}

INSTANTIATE_TEST_SUITE_P(FixedSeeds, MonkeySeed, ::testing::Values(1, 2, 3));

// Each line of regressions.txt is a seed and the step it once failed at; the run goes a little past it.
TEST(Monkey, SeedsThatOnceFailedStayFixed)
{
    std::ifstream list(CORVATEK_MONKEY_REGRESSIONS);
    ASSERT_TRUE(list.good()) << CORVATEK_MONKEY_REGRESSIONS;
    std::string line;
    while (std::getline(list, line)) {
        std::istringstream fields(line);
        std::uint64_t seed = 0;
        long step = 0;
        if (line.empty() || line[0] == '#' || !(fields >> seed >> step)) {
            continue;
        }
        EXPECT_EQ(RunSeed(seed, step + 20, 1e9), "") << line;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QLocale::setDefault(QLocale::c());
    ui::Application application(argc, argv);
    QApplication::setStyle("Fusion");
    ui::InitArtworkResources();
    double seconds = 0;
    long actions = 1L << 40;
    std::uint64_t seed =
        static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) % 1000000;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0) {
            seconds = std::atof(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--seed") == 0) {
            seed = std::strtoull(argv[i + 1], nullptr, 10);
        } else if (std::strcmp(argv[i], "--actions") == 0) {
            actions = std::atol(argv[i + 1]);
            seconds = seconds > 0 ? seconds : 1e9;
        }
    }
    if (seconds > 0) {
        const std::string failure = RunSeed(seed, actions, seconds);
        if (!failure.empty()) {
            std::fprintf(stderr, "FAILED: %s\n", failure.c_str());
            return 1;
        }
        return 0;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
