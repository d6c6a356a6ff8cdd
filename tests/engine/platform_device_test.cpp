// The device's pictures folder, read from the desktop's user-dirs file, and the fixed date: both
// end up in the names of files the game writes, so only their plain forms are taken.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "engine/platform/CommandLine.h"
#include "engine/platform/Device.h"
#include "support/TempAssets.h"

namespace {

// Gives each test a throwaway home folder and points the process's environment at it, so the
// lookup reads a user-dirs file the test wrote and not the one of whoever runs the tests. The
// environment is shared by the whole process, so TearDown has to put it back.
class PicturesDir : public ::testing::Test {
protected:
    void SetUp() override {
        home = testing_support::MakeTempDir("ti-home");
        std::filesystem::create_directories(home / ".config");
        std::filesystem::create_directories(home / "Pictures");
        std::filesystem::create_directories(home / "elsewhere");
        // Copied into strings before setenv and unsetenv run, since those may invalidate the
        // pointers getenv returned.
        if (const char* h = std::getenv("HOME")) oldHome = h;
        if (const char* c = std::getenv("XDG_CONFIG_HOME")) oldConfig = c;
        setenv("HOME", home.c_str(), 1);
        // If this stayed set, it would take the place of $HOME/.config, where Write puts the file.
        unsetenv("XDG_CONFIG_HOME");
    }
    void TearDown() override {
        // An empty saved value counts as "was not set". XDG_CONFIG_HOME needs no such branch, as
        // SetUp has already unset it.
        oldHome.empty() ? unsetenv("HOME") : setenv("HOME", oldHome.c_str(), 1);
        if (!oldConfig.empty()) setenv("XDG_CONFIG_HOME", oldConfig.c_str(), 1);
        // With an error code, a failed removal doesn't throw out of TearDown.
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
    }
    // Opening truncates the file, so each call leaves just its own line; the temporary stream
    // closes at the end of the statement, before the lookup reads.
    void Write(const std::string& line) { std::ofstream(home / ".config/user-dirs.dirs") << "# user dirs\n" << line << "\n"; }
    std::filesystem::path home;
    std::string oldHome, oldConfig;
};

TEST_F(PicturesDir, OnlyAnExistingFolderInTheFilesOwnFormIsTaken) {
    const std::string elsewhere = (home / "elsewhere").string();
    const struct {
        std::string line;
        std::string want;
    } cases[] = {
        {"XDG_PICTURES_DIR=\"$HOME/Pictures\"", (home / "Pictures").string()},
        {"XDG_PICTURES_DIR=\"" + elsewhere + "\"", elsewhere},
        {"XDG_PICTURES_DIR=\"$HOME/\"", ""},                 // the home folder itself: turned off
        {"XDG_PICTURES_DIR=\"$HOME\"", ""},
        {"XDG_PICTURES_DIR=\"Pictures\"", ""},               // relative
        {"XDG_PICTURES_DIR=\"$XDG_DATA_HOME/Pictures\"", ""},  // no other variables
        {"XDG_PICTURES_DIR=\"$HOME/Missing\"", ""},          // no such folder
        {"XDG_PICTURES_DIR=$HOME/Pictures", ""},             // not quoted
        {"XDG_DOCUMENTS_DIR=\"$HOME/Pictures\"", ""},
    };
    // The file changes between calls within one process, so an answer cached from the first case
    // would fail the second.
    for (const auto& c : cases) {
        Write(c.line);
        EXPECT_EQ(engine::PicturesDir(), c.want) << c.line;
    }
    std::filesystem::remove(home / ".config/user-dirs.dirs");
    EXPECT_EQ(engine::PicturesDir(), "");
}

TEST(LocalDate, AFixedDateMustBeAPlainDate) {
    // Path, month 13, day 32, slashes, two-digit year, and a letter as the last digit.
    for (const char* bad : {"../../etc", "2027-13-01", "2027-01-32", "2027/01/04", "27-01-04", "2027-01-0x"}) {
        EXPECT_FALSE(engine::IsDate(bad)) << bad;
        engine::SetLocalDate(bad);
        EXPECT_TRUE(engine::IsDate(engine::LocalDate())) << bad;  // the clock's, not the bad one
        // The same bad text again, now through the other source of a fixed date.
        engine::CommandLine::Set("date", bad);
        EXPECT_TRUE(engine::IsDate(engine::LocalDate())) << bad;
        EXPECT_NE(engine::LocalDate(), bad);
        // Command-line values are static state and would otherwise carry into the next round.
        engine::CommandLine::Clear();
    }
    engine::SetLocalDate("2027-01-04");
    EXPECT_EQ(engine::LocalDate(), "2027-01-04");
    engine::SetLocalDate("");
    engine::CommandLine::Set("date", "2030-12-31");
    EXPECT_EQ(engine::LocalDate(), "2030-12-31");
    // Leaves no fixed date behind for later tests in this process.
    engine::CommandLine::Clear();
}

}  // namespace
