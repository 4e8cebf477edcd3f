// The random-action test. Without options it is a GoogleTest executable: a few fixed seeds, and
// the seeds that once failed (regressions.txt). With --seconds it runs one seed for that long and
// prints its figures (--basic: without track-record windows and quitting); scripts/monkey.sh runs
// it so.
#include "CrashReport.h"
#include "Monkey.h"
#include "TempFolder.h"
#include "Watchdog.h"
#include "runtime/Exceptions.h"
#include "support/ScriptedDialogService.h"
#include "ui/Application.h"
#include "ui/PictureButton.h"

#include <QApplication>
#include <QLocale>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>

namespace {

long EnvOr(const char* name, long fallback)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::atol(value) : fallback;
}

// The longest replay of a regression. Under the sanitizers an action costs several times more, and
// their hunts on fresh seeds (scripts/hunt.sh) find more in that time than a long replay would.
long ReplayMostSteps()
{
#if defined(__SANITIZE_ADDRESS__)
    constexpr long kMost = 4000;
#else
    constexpr long kMost = 1L << 40;
#endif
    return EnvOr("CORVATEK_MONKEY_REPLAY_STEPS", kMost);
}

std::chrono::milliseconds StallLimit() { return std::chrono::milliseconds(EnvOr("CORVATEK_MONKEY_STALL_MS", 2000)); }

// Runs one seed under the watchdog; the failure text, or "" when every invariant held.
std::string RunSeed(std::uint64_t seed, long actions, double seconds, Monkey::TActions set = Monkey::TActions::All)
{
    TempFolder folder;
    Monkey monkey(seed, folder.Path(), set);
    const Watchdog watchdog(StallLimit(), [&monkey] { return monkey.Describe(); });
    const CrashReport report([&monkey] { return monkey.Describe(); });
    const bool held = monkey.Run(actions, seconds);
    std::fprintf(stderr,
                 "seed %llu: %ld actions in %.1f s (%.1f a second), longest event-loop gap %.0f ms, most ticks %.0f, "
                 "resident set %ld MB at start, %ld MB at most; %d track records started, %d exported, %d quits\n",
                 static_cast<unsigned long long>(seed), monkey.Figures().Actions, monkey.Figures().Seconds,
                 monkey.Figures().Actions / std::max(0.001, monkey.Figures().Seconds), watchdog.LongestGapMs(),
                 monkey.Figures().MostTicks, monkey.Figures().StartRssKb / 1024, monkey.Figures().PeakRssKb / 1024,
                 monkey.Figures().TrackRecords, monkey.Figures().Exports, monkey.Figures().Quits);
    return held ? std::string() : monkey.Failure();
}

class MonkeySeed : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(MonkeySeed, RunsWithoutAStallOrABrokenInvariant)
{
    const std::string failure = RunSeed(GetParam(), EnvOr("CORVATEK_MONKEY_ACTIONS", 400), 1e9);
    EXPECT_EQ(failure, "");
}

INSTANTIATE_TEST_SUITE_P(FixedSeeds, MonkeySeed, ::testing::Values(1, 2, 3));

// Each line of regressions.txt is a seed, the step it once failed at and, for a run of the basic
// actions, "basic"; the run goes a little past that step.
TEST(Monkey, SeedsThatOnceFailedStayFixed)
{
    std::ifstream list(CORVATEK_MONKEY_REGRESSIONS);
    ASSERT_TRUE(list.good()) << CORVATEK_MONKEY_REGRESSIONS;
    std::string line;
    while (std::getline(list, line)) {
        std::istringstream fields(line);
        std::uint64_t seed = 0;
        long step = 0;
        std::string set;
        if (line.empty() || line[0] == '#' || !(fields >> seed >> step)) {
            continue;
        }
        fields >> set;
        if (step > ReplayMostSteps()) {
            std::fprintf(stderr, "not replayed in this build (over %ld steps): %s\n", ReplayMostSteps(), line.c_str());
            continue;
        }
        EXPECT_EQ(RunSeed(seed, step + 20, 1e9, set == "basic" ? Monkey::TActions::Basic : Monkey::TActions::All), "")
            << line;
    }
}

// A run that dies of an uncaught exception, here on another thread, or of a signal still says
// where it was before it goes: what ended it, the seed, the step and the replay line.
TEST(MonkeyDeathTest, AnAbortedRunTellsWhatEndedItAndWhereItWas)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto describe = [] { return std::string("seed 4242, step 7; the last actions\nreplay: add \"4242 7\""); };
    EXPECT_DEATH(
        {
            const CrashReport report(describe);
            std::thread([] { throw rt::EInvalidOp(); }).join();
        },
        "ABORTED: std::terminate on an uncaught rt::EInvalidOp: Invalid floating point operation\n"
        "seed 4242, step 7.*\nreplay: add \"4242 7\"");
    EXPECT_DEATH(
        {
            const CrashReport report(describe);
            std::raise(SIGSEGV);
        },
        "ABORTED: .*\nseed 4242, step 7");
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QLocale::setDefault(QLocale::c());
    // An error that left an event fails the run (it is counted); its box is only answered here, so
    // that it cannot block.
    ui::ScriptedDialogService eventErrorBoxes;
    eventErrorBoxes.OnUnexpected = [](const ui::ScriptedDialogService::Call&) {};
    ui::Application application(argc, argv, eventErrorBoxes);
    // The monkey quits the program and starts it again in the same process.
    QApplication::setQuitOnLastWindowClosed(false);
    // What the offscreen platform cannot do (raise a window, say) is no news in every step's output.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (type == QtWarningMsg && text.startsWith("This plugin does not support")) {
            return;
        }
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
    });
    QApplication::setStyle("Fusion");
    ui::InitArtworkResources();
    double seconds = 0;
    long actions = 1L << 40;
    std::uint64_t seed =
        static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) % 1000000;
    auto set = Monkey::TActions::All;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--basic") == 0) {
            set = Monkey::TActions::Basic;
        }
    }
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
        const std::string failure = RunSeed(seed, actions, seconds, set);
        if (!failure.empty()) {
            std::fprintf(stderr, "FAILED: %s\n", failure.c_str());
            return 1;
        }
        return 0;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
