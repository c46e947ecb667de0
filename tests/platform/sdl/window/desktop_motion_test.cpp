// The desktop's wish for less motion, read from GTK's settings.ini: the key's
// forms, where the file is looked for, and files that must give no answer.
#include "platform/sdl/window/desktop_motion.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace tq::sdl {
namespace {

namespace fs = std::filesystem;

TEST(DesktopMotion, ReadsGtkEnableAnimationsInTheSettingsGroup) {
    struct Case {
        const char* text;
        std::optional<bool> reduced;
    };
    const Case cases[] = {
        {"[Settings]\ngtk-enable-animations=false\n", true},
        {"[Settings]\ngtk-enable-animations = 0\n", true},
        {"[Settings]\r\ngtk-theme-name=Adwaita\r\ngtk-enable-animations=true\r\n", false},
        {"[Settings]\ngtk-enable-animations=1\n", false},
        // The last line that says wins; a value GTK would not read says nothing.
        {"[Settings]\ngtk-enable-animations=false\ngtk-enable-animations=true\n", false},
        {"[Settings]\ngtk-enable-animations=maybe\n", std::nullopt},
        // Only the [Settings] group counts; a comment is no setting.
        {"[Other]\ngtk-enable-animations=false\n", std::nullopt},
        {"[Settings]\n# gtk-enable-animations=false\n", std::nullopt},
        {"gtk-enable-animations=false\n", std::nullopt},
        {"[Settings]\ngtk-enable-animations-x=false\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reduced_motion_in_gtk_settings(c.text), c.reduced) << c.text;
}

class DesktopMotionFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("tq_desktop_motion_" +
                 std::to_string(::testing::UnitTest::GetInstance()->current_test_info()->line()));
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }
    void write(const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    fs::path root_;
};

TEST_F(DesktopMotionFiles, LooksUnderXdgConfigHomeElseHomesConfig) {
    const std::string off = "[Settings]\ngtk-enable-animations=false\n";
    write(root_ / "xdg" / "gtk-3.0" / "settings.ini", off);
    const std::string xdg = (root_ / "xdg").string(), home = (root_ / "home").string();
    EXPECT_EQ(desktop_reduced_motion(xdg.c_str(), home.c_str()), true);
    // Nothing under XDG_CONFIG_HOME says, and home's file is not read then.
    write(root_ / "home" / ".config" / "gtk-3.0" / "settings.ini", off);
    const std::string empty_xdg = (root_ / "none").string();
    EXPECT_EQ(desktop_reduced_motion(empty_xdg.c_str(), home.c_str()), std::nullopt);
    // Unset, empty or relative: ~/.config.
    EXPECT_EQ(desktop_reduced_motion(nullptr, home.c_str()), true);
    EXPECT_EQ(desktop_reduced_motion("", home.c_str()), true);
    EXPECT_EQ(desktop_reduced_motion("relative/dir", home.c_str()), true);
    EXPECT_EQ(desktop_reduced_motion(nullptr, nullptr), std::nullopt);
    // GTK 4's file, where it says, comes first.
    write(root_ / "xdg" / "gtk-4.0" / "settings.ini", "[Settings]\ngtk-enable-animations=true\n");
    EXPECT_EQ(desktop_reduced_motion(xdg.c_str(), home.c_str()), false);
}

TEST_F(DesktopMotionFiles, AFileThatIsNoFileGivesNoAnswerAndNeverBlocks) {
    const fs::path dir = root_ / "gtk-3.0";
    fs::create_directories(dir / "settings.ini");  // a directory where the file would be
    const std::string config = root_.string();
    EXPECT_EQ(desktop_reduced_motion(config.c_str(), nullptr), std::nullopt);
    fs::remove_all(dir / "settings.ini");
    // A FIFO with no writer would hang a plain open.
    ASSERT_EQ(mkfifo((dir / "settings.ini").c_str(), 0600), 0);
    EXPECT_EQ(desktop_reduced_motion(config.c_str(), nullptr), std::nullopt);
}

}  // namespace
}  // namespace tq::sdl
