// A damaged file goes aside with its journal companions beside it, under a
// name no earlier move took, and its bytes kept.
#include "engine/file_aside.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace tq {
namespace {

namespace fs = std::filesystem;

// Each test works in a fresh temporary directory that is removed with this object, and drives
// move_file_aside() on real files. The call returns the new path, or an empty string with the
// error code set, so the tests check the name, the moved bytes and what stays behind.
struct Dir {
    fs::path path;
    Dir() {
        std::string pattern = (fs::temp_directory_path() / "tq-aside-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs a writable buffer, and the
        // string then holds the real path.
        if (!mkdtemp(pattern.data())) std::abort();
        path = pattern;
    }
    ~Dir() {
        // The overload taking an error code reports failure without throwing, which a destructor
        // must not do.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

void write(const fs::path& p, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are written out before
    // the file is moved.
    std::ofstream(p) << bytes;
}
std::string read(const fs::path& p) {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(p);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(FileAside, TheFileAndItsCompanionsMoveTogetherWithTheirBytes) {
    Dir d;
    const std::string file = (d.path / "x.sqlite3").string();
    write(file, "main");
    write(file + "-wal", "wal");
    write(file + "-journal", "journal");
    std::error_code error;
    const std::string aside = move_file_aside(file, error);
    ASSERT_FALSE(aside.empty()) << error.message();
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(aside.rfind(file + ".damaged-", 0), 0u) << aside;
    EXPECT_EQ(read(aside), "main");
    EXPECT_EQ(read(aside + "-wal"), "wal");
    EXPECT_EQ(read(aside + "-journal"), "journal");
    // No -shm file was written, so none may appear beside the moved one.
    EXPECT_FALSE(fs::exists(aside + "-shm"));
    for (const char* left : {"", "-wal", "-shm", "-journal"})
        EXPECT_FALSE(fs::exists(file + left)) << "left behind: " << file + left;
}

TEST(FileAside, EachMoveTakesANameNoEarlierOneHas) {
    Dir d;
    const std::string file = (d.path / "x.sqlite3").string();
    std::string names[3];
    for (int i = 0; i < 3; ++i) {
        write(file, "copy " + std::to_string(i));
        std::error_code error;
        names[i] = move_file_aside(file, error);
        ASSERT_FALSE(names[i].empty()) << error.message();
    }
    // Within one second the time stamp repeats, so later moves add a number.
    EXPECT_NE(names[0], names[1]);
    EXPECT_NE(names[1], names[2]);
    EXPECT_NE(names[0], names[2]);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(read(names[i]), "copy " + std::to_string(i));
}

TEST(FileAside, AMissingFileIsAnErrorAndNothingElseMoves) {
    Dir d;
    const std::string file = (d.path / "x.sqlite3").string();
    // Only a companion exists here; it must stay in place when the main file cannot be moved.
    write(file + "-wal", "wal");
    std::error_code error;
    EXPECT_EQ(move_file_aside(file, error), "");
    EXPECT_TRUE(error);
    EXPECT_EQ(read(file + "-wal"), "wal");
}

}  // namespace
}  // namespace tq
