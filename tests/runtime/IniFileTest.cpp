/*
 * Exercises the INI reader and writer on real files in a temporary folder. Reads fall back to the
 * caller's default, section and key names match regardless of case, and writes change only the
 * affected lines. WriteRaw puts exact bytes on disk, so the line endings in the expectations are
 * the ones the writer kept or chose.
 */
#include "runtime/IniFile.h"
#include "TempFolder.h"
#include "runtime/Exceptions.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

void WriteRaw(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST(IniFile, MissingFileKeyOrMalformedValueGiveTheDefault)
{
    TempFolder folder;
    const rt::TIniFile ini(folder.File("SYS"));
    EXPECT_EQ(ini.ReadInteger("Main", "StopLoss1", 30), 30);
    WriteRaw(folder.File("SYS"), "[Main]\r\nStopLoss1=abc\r\nTakeProfit1=\r\nDecimals=2.5\r\n");
    EXPECT_EQ(ini.ReadInteger("Main", "StopLoss1", 30), 30);
    EXPECT_EQ(ini.ReadInteger("Main", "TakeProfit1", 40), 40);
    // A fractional value such as 2.5 is no integer and gives the default, as does the empty value
    // above.
    EXPECT_EQ(ini.ReadInteger("Main", "Decimals", 4), 4);
    EXPECT_EQ(ini.ReadInteger("Other", "StopLoss1", 7), 7);
}

TEST(IniFile, SectionsAndKeysMatchWithoutRegardToCase)
{
    TempFolder folder;
    WriteRaw(folder.File("SYS"), "[MAIN]\nstoploss3 = 55\n");
    const rt::TIniFile ini(folder.File("SYS"));
    EXPECT_EQ(ini.ReadInteger("Main", "StopLoss3", 0), 55);
    ini.WriteInteger("main", "STOPLOSS3", 60);
    // The section header keeps its own case, the rewritten key takes the writer's spelling, and
    // the file's LF endings are kept.
    EXPECT_EQ(folder.Read("SYS"), "[MAIN]\nSTOPLOSS3=60\n");
}

TEST(IniFile, WriteKeepsEveryOtherLine)
{
    TempFolder folder;
    const std::string before =
        "; kept comment\r\n[Other]\r\nA=1\r\n\r\n[Main]\r\nStopLoss0=15\r\nCustom=x y\r\n\r\n[Tail]\r\nB=2\r\n";
    WriteRaw(folder.File("SYS"), before);
    const rt::TIniFile ini(folder.File("SYS"));
    ini.WriteStrings("Main", {{"StopLoss0", "20"}, {"Decimals", "5"}});
    // The existing key is updated in place, and the new key follows the section's last entry,
    // before the blank line ahead of the next section.
    EXPECT_EQ(folder.Read("SYS"), "; kept comment\r\n[Other]\r\nA=1\r\n\r\n[Main]\r\nStopLoss0=20\r\nCustom=x "
                                  "y\r\nDecimals=5\r\n\r\n[Tail]\r\nB=2\r\n");
}

TEST(IniFile, FirstWriteCreatesTheFile)
{
    TempFolder folder;
    const rt::TIniFile ini(folder.File("SYS"));
    ini.WriteInteger("Main", "StopLoss-1", 5);
    // A newly created file gets CR LF endings.
    EXPECT_EQ(folder.Read("SYS"), "[Main]\r\nStopLoss-1=5\r\n");
    EXPECT_EQ(ini.ReadInteger("Main", "StopLoss-1", 0), 5);
}

#if !defined(_WIN32)
TEST(IniFile, RefusedWriteRaisesAndKeepsTheOldFile)
{
    TempFolder folder;
    const std::string path = folder.File("SYS");
    WriteRaw(path, "[Main]\r\nDecimals=2\r\n");
    const rt::TIniFile ini(path);
    WithReadOnlyFolder(folder.Path(), [&] {
        try {
            ini.WriteInteger("Main", "Decimals", 5);
            ADD_FAILURE() << "write went through";
        } catch (const rt::EWriteError& e) {
            EXPECT_EQ(e.Message(), "Unable to write to " + path);
        }
    });
    EXPECT_EQ(folder.Read("SYS"), "[Main]\r\nDecimals=2\r\n");
    // Exactly one directory entry remains, so the failed write left nothing beside the settings
    // file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1) << "a temporary file was left";
}
#endif

}  // namespace
