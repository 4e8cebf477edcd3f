/*
 * Tests reading and writing the stop loss, take profit and decimals of a time frame index in the
 * [Main] section of a settings file. Stop loss and take profit are stored per index as StopLossN
 * and TakeProfitN, while a single Decimals key is shared by all indexes. Reads never create the
 * file and fall back to per-index defaults when the file, a key or a usable value is missing.
 * Writes that cannot complete raise EWriteError and leave the old file intact. The last test
 * checks where ChooseDataDir places the settings.
 */
#include "settings/TimeFrameOptions.h"
#include "Expect.h"
#include "TempFolder.h"
#include "runtime/AppPaths.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using settings::ReadTimeFrameOptions;
using settings::WriteTimeFrameOptions;

namespace {

TEST(TimeFrameOptions, DefaultsWithoutASettingsFile)
{
    TempFolder folder;
    // Indexes 0 to 6 have entries in the default tables; the sentinel -9 shows that each output is
    // assigned.
    for (int index = 0; index < 7; ++index) {
        std::int32_t stopLoss = -9, takeProfit = -9, decimals = -9;
        ReadTimeFrameOptions(folder.File("SYS"), index, stopLoss, takeProfit, decimals);
        EXPECT_EQ(stopLoss, settings::kDefaultStopLoss[static_cast<std::size_t>(index)]);
        EXPECT_EQ(takeProfit, settings::kDefaultTakeProfit[static_cast<std::size_t>(index)]);
        // Decimals defaults to 4 for every index.
        EXPECT_EQ(decimals, 4);
    }
    std::int32_t stopLoss = 0, takeProfit = 0, decimals = 0;
    ReadTimeFrameOptions(folder.File("SYS"), 3, stopLoss, takeProfit, decimals);
    EXPECT_EQ(stopLoss, 50);
    EXPECT_EQ(takeProfit, 70);
    EXPECT_FALSE(folder.Exists("SYS")) << "reading creates nothing";
}

TEST(TimeFrameOptions, WriteStoresOneTimeFrameAndTheSharedDecimals)
{
    TempFolder folder;
    WriteTimeFrameOptions(folder.File("SYS"), 1, 25, 35, 4);
    WriteTimeFrameOptions(folder.File("SYS"), 5, -3, 120, 2);
    // The second write updates Decimals in place and appends the keys for index 5 after it, so
    // keys stay in the order they were first written.
    EXPECT_EQ(folder.Read("SYS"),
              "[Main]\r\nStopLoss1=25\r\nTakeProfit1=35\r\nDecimals=2\r\nStopLoss5=-3\r\nTakeProfit5=120\r\n");
    std::int32_t stopLoss = 0, takeProfit = 0, decimals = 0;
    ReadTimeFrameOptions(folder.File("SYS"), 1, stopLoss, takeProfit, decimals);
    EXPECT_EQ(stopLoss, 25);
    EXPECT_EQ(takeProfit, 35);
    EXPECT_EQ(decimals, 2) << "one decimals value for every time frame";
}

TEST(TimeFrameOptions, IndexesOutsideTheListKeepTheCallersValues)
{
    TempFolder folder;
    // 7 and -1 lie outside the seven defaults, so the caller's values stand. Writing such an index
    // still stores its keys, and reading -1 back then finds the stored 5.
    for (int index : {7, -1}) {
        std::int32_t stopLoss = 11, takeProfit = 22, decimals = 0;
        ReadTimeFrameOptions(folder.File("SYS"), index, stopLoss, takeProfit, decimals);
        EXPECT_EQ(stopLoss, 11);
        EXPECT_EQ(takeProfit, 22);
    }
    WriteTimeFrameOptions(folder.File("SYS"), -1, 5, 6, 3);
    WriteTimeFrameOptions(folder.File("SYS"), 7, 8, 9, 3);
    const std::string text = folder.Read("SYS");
    EXPECT_NE(text.find("StopLoss-1=5\r\nTakeProfit-1=6"), std::string::npos);
    EXPECT_NE(text.find("StopLoss7=8\r\nTakeProfit7=9"), std::string::npos);
    std::int32_t stopLoss = 0, takeProfit = 0, decimals = 0;
    ReadTimeFrameOptions(folder.File("SYS"), -1, stopLoss, takeProfit, decimals);
    EXPECT_EQ(stopLoss, 5);
}

TEST(TimeFrameOptions, SettingsThatCannotBeTrustedReadAsDefaults)
{
    // Time frame 1 ("15 Min") defaults to 30 and 30 pips.
    const struct {
        const char* text;
        std::int32_t stopLoss, takeProfit, decimals;
    } cases[] = {{"[Main]\r\nDecimals=99\r\n", 30, 30, 4},
                 {"[Main]\r\nDecimals=0\r\n", 30, 30, 4},
                 {"[Main]\r\nDecimals=-2\r\n", 30, 30, 4},
                 {"[Main]\r\nDecimals=x\r\n", 30, 30, 4},
                 {"[Main]\r\nDecimals=5\r\n", 30, 30, 5},
                 {"[Main]\r\nDecimals=1\r\n", 30, 30, 1},
                 {"[Main]\r\nStopLoss1=-5\r\nTakeProfit1=-1\r\n", 30, 30, 4},
                 {"[Main]\r\nStopLoss1=0\r\nTakeProfit1=2147483647\r\n", 0, 2147483647, 4},
                 {"[Main]\r\nStopLoss1=1e3\r\nTakeProfit1=99999999999\r\n", 30, 30, 4}};
    // Decimals of 99, 0, -2 or text fall back to 4, while 5 and 1 are kept. Stop loss and take
    // profit accept 0 and the int32 maximum; a negative value, an exponent form or a value beyond
    // int32 gives the defaults.
    for (const auto& c : cases) {
        // A fresh folder per case keeps the file of an earlier case out.
        TempFolder folder;
        std::ofstream(folder.File("SYS"), std::ios::binary) << c.text;
        std::int32_t stopLoss = 0, takeProfit = 0, decimals = 0;
        ReadTimeFrameOptions(folder.File("SYS"), 1, stopLoss, takeProfit, decimals);
        EXPECT_EQ(stopLoss, c.stopLoss) << c.text;
        EXPECT_EQ(takeProfit, c.takeProfit) << c.text;
        EXPECT_EQ(decimals, c.decimals) << c.text;
    }

    // A settings "file" that is a folder reads as no file, and cannot be written.
    TempFolder folder;
    // A folder at the settings path reads as defaults and makes the write raise.
    std::filesystem::create_directory(folder.File("SYS"));
    std::int32_t stopLoss = 0, takeProfit = 0, decimals = 0;
    ReadTimeFrameOptions(folder.File("SYS"), 3, stopLoss, takeProfit, decimals);
    EXPECT_EQ(stopLoss, 50);
    EXPECT_EQ(decimals, 4);
    EXPECT_ERROR(rt::EWriteError, WriteTimeFrameOptions(folder.File("SYS"), 3, 1, 2, 3),
                 "Unable to write to " + folder.File("SYS"));
}

TEST(TimeFrameOptions, AReadOnlySettingsFileIsNeverReplaced)
{
    TempFolder folder;
    const std::string before = "[Main]\r\nStopLoss1=11\r\n";
    std::ofstream(folder.File("SYS"), std::ios::binary) << before;
    // Only read permission is left, so the write must fail; the unchanged bytes and the folder's
    // single entry show nothing was replaced or left behind.
    std::filesystem::permissions(folder.File("SYS"), std::filesystem::perms::owner_read |
                                                         std::filesystem::perms::group_read |
                                                         std::filesystem::perms::others_read);
    EXPECT_ERROR(rt::EWriteError, WriteTimeFrameOptions(folder.File("SYS"), 1, 20, 30, 4),
                 "Unable to write to " + folder.File("SYS"));
    EXPECT_EQ(folder.Read("SYS"), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), std::filesystem::directory_iterator()),
              1)
        << "no temporary file left";
}

#if !defined(_WIN32)
TEST(TimeFrameOptions, AnInstalledProgramKeepsItsSettingsInTheUsersDataFolder)
{
    TempFolder program;
    TempFolder user;  // stands in for the user's data folder
    const std::string data = user.File("Corvatek");
    std::filesystem::permissions(user.Path(), std::filesystem::perms::all);

    // While the program folder is writable, it stays the data folder.
    EXPECT_EQ(rt::ChooseDataDir(program.Path(), data), program.Path())
        << "a copy run from its own folder keeps its files beside it";
    // Once the program folder is read-only, ChooseDataDir picks the user's folder, and the
    // settings are written there.
    WithReadOnlyFolder(program.Path(), [&] {
        const rt::TAppPaths paths{program.Path(), rt::ChooseDataDir(program.Path(), data)};
        EXPECT_EQ(paths.DataDir, data);
        WriteTimeFrameOptions(settings::SettingsFilePath(paths), 2, 33, 44, 3);
    });
    // Where an installation puts the program, even a user who may write there keeps the files apart.
    EXPECT_EQ(rt::ChooseDataDir(program.Path(), data, program.Path()), data);
    EXPECT_EQ(rt::ChooseDataDir(program.Path(), ""), program.Path()) << "no user folder known";
    // The settings went only to the user's folder, with CR LF endings and Decimals after the time
    // frame's keys.
    EXPECT_FALSE(program.Exists("SYS"));
    EXPECT_EQ(rt::ReadFileText(data + "/SYS"), "[Main]\r\nStopLoss2=33\r\nTakeProfit2=44\r\nDecimals=3\r\n");
}
#endif

}  // namespace
