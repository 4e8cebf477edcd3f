/*
 * Checks how cli::UserDataFolder chooses the data folder. An absolute data home wins. An unset,
 * empty or relative one falls back to the home's .local/share. A missing or empty home gives an
 * empty string.
 */
#include "cli/Commands.h"

#include <gtest/gtest.h>

namespace {

TEST(Commands, TheUserDataFolderIsTheWindows)
{
    const struct {
        const char* xdgDataHome;
        const char* home;
        std::string folder;
    } cases[] = {
        {nullptr, "/home/ann", "/home/ann/.local/share/Corvatek"},
        {"/data/ann", "/home/ann", "/data/ann/Corvatek"},
        {"", "/home/ann", "/home/ann/.local/share/Corvatek"},
        {"relative/share", "/home/ann", "/home/ann/.local/share/Corvatek"},
        {nullptr, nullptr, ""},
        {nullptr, "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cli::UserDataFolder(c.xdgDataHome, c.home), c.folder)
            << (c.xdgDataHome ? c.xdgDataHome : "(unset)") << " " << (c.home ? c.home : "(unset)");
    }
}

}  // namespace
