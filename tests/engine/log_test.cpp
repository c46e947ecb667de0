// The log: warnings and errors on standard error, informational lines only
// when verbose, every line kept for the dump and written to the log file,
// which is moved aside when it grows past its limit so the newest lines stay.
#include "engine/log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace tq {
namespace {

namespace fs = std::filesystem;

// Checks a Log by what it leaves behind: captured standard error, the list kept in memory and the
// files on disk. The file tests write under GoogleTest's temporary folder, each in a folder of its
// own cleared by fresh_dir(), and read whole files back as text. Most checks look for a piece of a
// line, because a file line carries a prefix, ended by a space, that the lines in memory lack. The
// last test needs no Log and checks just how the file's path is chosen.
std::string read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Clears what an earlier run left but does not create the folder, so a test that needs it to exist
// must make it.
fs::path fresh_dir(const std::string& name) {
    const fs::path dir = fs::path(::testing::TempDir()) / name;
    fs::remove_all(dir);
    return dir;
}

TEST(Log, InformationalLinesReachStandardErrorOnlyWhenVerboseAndAreAlwaysKept) {
    struct Case {
        bool verbose;
        const char* stderr_text;
    };
    for (const Case c : {Case{false, "tumblequin: a warning\n"},
                         Case{true, "tumblequin: a warning\ntumblequin: an event\n"}}) {
        // A new Log for each case, so its kept lines start empty.
        Log log;
        log.set_verbose(c.verbose);
        ::testing::internal::CaptureStderr();
        log.line("a warning");
        log.info("an event");
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.stderr_text) << c.verbose;
        EXPECT_EQ(log.lines(), (std::vector<std::string>{"a warning", "an event"}));
    }
    // Echo outranks verbose: with echo off, even the warning stays off standard error.
    Log quiet;
    quiet.set_echo(false);
    quiet.set_verbose(true);
    ::testing::internal::CaptureStderr();
    quiet.line("a warning");
    quiet.info("an event");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "echo off silences both";
}

TEST(Log, EveryLineGoesToTheFileWhichKeepsTheNewestWhenItGrowsPastItsLimit) {
    const fs::path dir = fresh_dir("tq_log_file");
    // Neither the test's folder nor "state" exists yet, so open_file() has to create both.
    const fs::path file = dir / "state" / "tumblequin.log";
    Log log;
    log.set_echo(false);
    std::string error;
    ASSERT_TRUE(log.open_file(file.string(), 1000, error)) << error;
    log.line("a warning");
    log.info("an event");
    std::string text = read(file);
    EXPECT_NE(text.find(" a warning\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" an event\n"), std::string::npos) << text;
    EXPECT_FALSE(fs::exists(file.string() + ".1"));

    // The text alone comes to 1,690 bytes (10 lines of 7, 90 of 8 and 100 of 9), so the limit of
    // 1000 is passed even before counting prefixes.
    for (int i = 0; i < 200; ++i) log.info("line " + std::to_string(i));
    // The 64 bytes of slack leave open whether the file is moved before or after the line that
    // crosses the limit.
    EXPECT_LE(fs::file_size(file), 1000u + 64u);
    ASSERT_TRUE(fs::exists(file.string() + ".1"));
    EXPECT_LE(fs::file_size(file.string() + ".1"), 1000u + 64u);
    EXPECT_NE(read(file).find(" line 199\n"), std::string::npos) << "the newest line is kept";
    EXPECT_EQ(read(file.string() + ".1").find(" a warning"), std::string::npos)
        << "the oldest are gone";
    EXPECT_EQ(log.lines().size(), 202u) << "the dump's log keeps every line";
    log.close_file();

    // A file already past its limit is moved aside at the next start.
    Log next;
    next.set_echo(false);
    // Makes sure the file really is past the limit of 100 given to the next log; otherwise nothing
    // would have to move.
    ASSERT_GT(fs::file_size(file), 100u);
    ASSERT_TRUE(next.open_file(file.string(), 100, error)) << error;
    next.info("started");
    // Cuts the prefix off at the first space. Equality then shows that the new line is the only
    // one in the file, so the old contents were moved rather than added to.
    EXPECT_EQ(read(file).substr(read(file).find(' ') + 1), "started\n");
}

TEST(Log, AFileThatCannotBeMadeIsSaidSoAndTheLogGoesOn) {
    const fs::path dir = fresh_dir("tq_log_blocked");
    fs::create_directories(dir);
    // The temporary stream closes at the end of the statement, so a plain file named "state" is on
    // disk before open_file() tries to use that name as a folder.
    std::ofstream(dir / "state") << "a file where the folder would go";
    Log log;
    log.set_echo(false);
    std::string error;
    EXPECT_FALSE(log.open_file((dir / "state" / "tumblequin.log").string(), 1000, error));
    EXPECT_NE(error.find("state"), std::string::npos) << error;
    log.info("still kept");
    EXPECT_EQ(log.lines(), std::vector<std::string>{"still kept"});
}

TEST(Log, TheFileLivesUnderTheStateHome) {
    struct Case {
        const char* state;
        const char* home;
        const char* path;
    };
    // An absolute state folder wins. An unset, empty or relative one falls back to .local/state
    // under the home, and with no usable home either the path is empty.
    const Case cases[] = {
        {"/s", "/h", "/s/tumblequin/tumblequin.log"},
        {nullptr, "/h", "/h/.local/state/tumblequin/tumblequin.log"},
        {"", "/h", "/h/.local/state/tumblequin/tumblequin.log"},
        {"relative", "/h", "/h/.local/state/tumblequin/tumblequin.log"},
        {nullptr, nullptr, ""},
        {nullptr, "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(log_file_path(c.state, c.home), c.path)
            << (c.state ? c.state : "(unset)") << " " << (c.home ? c.home : "(unset)");
}

}  // namespace
}  // namespace tq
