/*
 * Tests cli::TOutputFile, which opens its target when it is built and replaces the content only on
 * Commit. The tests check that an object dropped without Commit leaves the old text and that a
 * replaced file keeps its mode. They check that no temporary file is left and that opening errors
 * throw rt::EWriteError at construction with the system's message. Links are written through, and
 * a write failure on the device surfaces from Commit.
 */
#include "cli/OutputFile.h"
#include "Expect.h"
#include "TempFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

using cli::TOutputFile;
namespace fs = std::filesystem;

namespace {

// Counts every entry, hidden ones too, so a leftover temporary file beside the target raises the
// count above one.
std::size_t FilesIn(const std::string& folder)
{
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) {
        ++count;
    }
    return count;
}

TEST(OutputFile, ReplacesTheFileOnlyOnCommit)
{
    TempFolder folder;
    const std::string path = folder.File("steps.csv");
    {
        TOutputFile fresh(path);
        EXPECT_FALSE(folder.Exists("steps.csv")) << "the target appears only on commit";
        fresh.Commit("new\n");
    }
    EXPECT_EQ(folder.Read("steps.csv"), "new\n");

    // An unusual mode, 0640, shows whether replacing carries the old permissions over instead of
    // giving the file default ones.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    {
        const TOutputFile abandoned(path);  // as when the computation fails
    }
    EXPECT_EQ(folder.Read("steps.csv"), "new\n");
    {
        TOutputFile shorter(path);
        shorter.Commit("x\n");
    }
    EXPECT_EQ(folder.Read("steps.csv"), "x\n");
    EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read)
        << "a replaced file keeps its permissions";
    EXPECT_EQ(FilesIn(folder.Path()), 1u) << "no temporary file is left behind";
}

TEST(OutputFile, FailsWhenCreatedNotWhenCommitted)
{
    TempFolder folder;
    fs::create_directory(folder.File("folder"));
    std::ofstream(folder.File("locked.csv")) << "mine\n";
    fs::permissions(folder.File("locked.csv"), fs::perms::owner_read);
    const struct {
        std::string path, reason;
    } cases[] = {
        {folder.File("none/steps.csv"), "No such file or directory"},
        {folder.File("folder"), "Is a directory"},
        // A file the user made read-only is theirs to keep, even for root.
        {folder.File("locked.csv"), "Permission denied"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MessageOf<rt::EWriteError>([&] { TOutputFile file(c.path); }), c.reason) << c.path;
    }
    EXPECT_EQ(folder.Read("locked.csv"), "mine\n");
}

TEST(OutputFile, WritesThroughLinksAndDevices)
{
    TempFolder folder;
    // The old text is longer than the new one, so a write that does not truncate would leave its
    // tail behind.
    std::ofstream(folder.File("target.csv")) << "an older and longer content\n";
    fs::create_symlink(folder.File("target.csv"), folder.File("link.csv"));
    {
        TOutputFile link(folder.File("link.csv"));
        link.Commit("new\n");
    }
    EXPECT_TRUE(fs::is_symlink(folder.File("link.csv"))) << "the link is written through, not replaced";
    EXPECT_EQ(folder.Read("target.csv"), "new\n");

    // Opening /dev/full succeeds, but every write to it fails with ENOSPC, so the error can only
    // come from Commit.
    TOutputFile full("/dev/full");
    EXPECT_EQ(MessageOf<rt::EWriteError>([&] { full.Commit("steps\n"); }), "No space left on device");
}

}  // namespace
