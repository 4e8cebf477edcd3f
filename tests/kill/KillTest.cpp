// Kills a process that saves files in a loop, at random moments, and looks at what it left: every
// file must be one whole version, old or new, and the next save must clear what the killed one
// left behind.
#include "KillVersions.h"
#include "TempFolder.h"
#include "runtime/IniFile.h"
#include "runtime/TextFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kKills = 200;

struct TKillFigures {
    int Kills = 0;
    int Whole = 0;
    int MidWrite = 0;  // kills that left a temporary file: the save was under way
};

int TemporaryFiles(const std::string& folder)
{
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        count += entry.path().filename().string().find(".tmp") != std::string::npos ? 1 : 0;
    }
    return count;
}

// `whole` says whether the file's text is exactly one version the writer wrote, no older than the
// first version of the writer just killed (which has saved at least once).
TKillFigures KillRepeatedly(const char* kind, const TempFolder& folder, const std::string& file,
                            const std::function<bool(const std::string&, std::int64_t)>& whole)
{
    TKillFigures figures;
    std::mt19937 random(20261212);
    // A save with its flush takes about a millisecond here; the kills spread over two.
    std::uniform_int_distribution<int> delayMicroseconds(0, 2000);
    for (int k = 0; k < kKills; ++k) {
        const std::int64_t first = (k + 1) * std::int64_t{1000000};
        int ready[2];
        if (::pipe(ready) != 0) {
            ADD_FAILURE() << "no pipe";
            break;
        }
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(ready[0]);
            const std::string firstText = std::to_string(first);
            const std::string fd = std::to_string(ready[1]);
            ::execl(KILL_WRITER, KILL_WRITER, kind, folder.Path().c_str(), firstText.c_str(), fd.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(ready[1]);
        char byte = 0;
        const bool saved = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        EXPECT_TRUE(saved) << kind << ": the writer never saved";
        ::usleep(static_cast<useconds_t>(delayMicroseconds(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << kind << ": the writer stopped by itself";
        ++figures.Kills;
        figures.MidWrite += TemporaryFiles(folder.Path()) > 0 ? 1 : 0;
        std::string text;
        if (rt::TryReadFileText(file, text) && whole(text, first)) {
            ++figures.Whole;
        } else {
            ADD_FAILURE() << kind << ": after kill " << k << " the file is not one whole new version:\n" << text;
        }
    }
    std::printf("%s: %d kills, %d files whole, %d kills during a save\n", kind, figures.Kills, figures.Whole,
                figures.MidWrite);
    // Kills that all land between saves would prove nothing.
    EXPECT_GT(figures.MidWrite, kKills / 10) << kind;
    return figures;
}

std::int64_t NumberAfter(const std::string& text, const std::string& marker)
{
    const auto at = text.find(marker);
    std::int32_t n = -1;
    if (at != std::string::npos) {
        rt::TryStrToInt(std::string_view(text).substr(at + marker.size(), text.find('\r', at) - at - marker.size()), n);
    }
    return n;
}

TEST(KillDuringSave, CalculationFileIsAlwaysOneWholeVersion)
{
    TempFolder folder;
    const std::string file = folder.File("prices.sav");
    calc::SaveCalcFile(file, killtest::CalcVersion(0));
    const auto figures = KillRepeatedly("calc", folder, file, [](const std::string& text, std::int64_t first) {
        const std::int64_t n = NumberAfter(text, "PredictedPriceLong=version ");
        return n >= first && text == calc::CalcFileText(killtest::CalcVersion(n));
    });
    EXPECT_EQ(figures.Whole, kKills);
    calc::SaveCalcFile(file, killtest::CalcVersion(7));
    EXPECT_EQ(TemporaryFiles(folder.Path()), 0);
}

TEST(KillDuringSave, SignalLogIsAlwaysOneWholeVersion)
{
    TempFolder folder;
    const std::string file = folder.File("SignalData.txt");
    calc::SaveSignalLog(file, killtest::LogVersion(0, true), killtest::LogVersion(0, false));
    const auto figures = KillRepeatedly("log", folder, file, [](const std::string& text, std::int64_t first) {
        const std::int64_t n = NumberAfter(text, "short ");
        return n >= first && text == killtest::LogText(n);
    });
    EXPECT_EQ(figures.Whole, kKills);
    calc::SaveSignalLog(file, killtest::LogVersion(7, true), killtest::LogVersion(7, false));
    EXPECT_EQ(TemporaryFiles(folder.Path()), 0);
}

TEST(KillDuringSave, SettingsKeepEveryTimeFrameWhole)
{
    TempFolder folder;
    for (std::int64_t n = 0; n < settings::kTimeFrameCount; ++n) {
        killtest::WriteSettingsVersion(folder.File("SYS"), n);
    }
    const auto figures =
        KillRepeatedly("settings", folder, folder.File("SYS"), [](const std::string& text, std::int64_t first) {
            const rt::TIniSection main = rt::TIniFile::ParseSection(text, "Main");
            std::int32_t newest = -1;
            for (std::int32_t index = 0; index < settings::kTimeFrameCount; ++index) {
                const std::int32_t stopLoss = main.Integer("StopLoss" + rt::IntToStr(index), -1);
                // Every time frame is still there, with both values of the same save.
                if (stopLoss < 0 || stopLoss % settings::kTimeFrameCount != index ||
                    main.Integer("TakeProfit" + rt::IntToStr(index), -1) != stopLoss + 1) {
                    return false;
                }
                newest = std::max(newest, stopLoss);
            }
            return newest >= first && main.Integer("Decimals", -1) == newest % 5 + 1 && text.ends_with("\r\n");
        });
    EXPECT_EQ(figures.Whole, kKills);
    killtest::WriteSettingsVersion(folder.File("SYS"), 7);
    EXPECT_EQ(TemporaryFiles(folder.Path()), 0);
}

}  // namespace
