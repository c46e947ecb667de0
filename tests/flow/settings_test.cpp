// The settings panel through the driver: each control stored and applied at
// once and kept across a relaunch, reduced motion's default from the
// environment, reduced motion changing only what is drawn, and resetting the
// statistics only behind the confirmation.
#include "flow/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "board/grid.h"
#include "board/tile.h"
#include "board/tile_colour.h"
#include "effects/sounds.h"
#include "support/boards.h"
#include "support/dump_json.h"
#include "support/game_harness.h"

namespace tq::test {
namespace {

Json dumped_settings(GameHarness& h) {
    return parse_json(h.driver().dump_json()).at("settings");
}

// One entry per voice in audio_core, so a volume change that misses a voice shows up. With no
// voices the list is empty, which the caller must rule out before looping over it.
std::vector<float> voice_volumes(GameHarness& h) {
    std::vector<float> out;
    for (size_t v = 0; v < Sounds::instance->audio_core.size(); ++v)
        out.push_back(h.audio().volume(int(v)));
    return out;
}

// Carries one harness's stored entries into another to play a relaunch. An entry that holds no
// int64_t is read as a double, so std::get throws if StoreEntry ever gains a third type.
void copy_keys(const std::vector<StoreEntry>& keys, SettingsStore& into) {
    for (const StoreEntry& e : keys) {
        if (std::holds_alternative<int64_t>(e.value))
            into.set_int(e.key, std::get<int64_t>(e.value));
        else
            into.set_float(e.key, std::get<double>(e.value));
    }
}

// What a setting shows once the game has it: the panel's text and its effect.
struct Applied {
    std::string volume_text;
    std::vector<float> volumes;
    bool motion_drawn;  // the flying copies' and sparks' layers
    bool high_contrast_faces;
    bool outlines;
    std::string language_text;
    std::string sound_text;
};

// A missing object or one without text gives a marker instead of a crash, so the comparison fails
// with a readable value.
std::string text_of(const Object* o) {
    return o && o->text ? o->text->value : "<none>";
}

// Reads the live scene rather than the stored values. Settings::instance is used unchecked, so the
// scene must have been started first.
Applied applied(GameHarness& h) {
    const Settings& s = *Settings::instance;
    Applied a;
    a.volume_text = text_of(s.volume_text);
    a.volumes = voice_volumes(h);
    // Motion counts as drawn only while neither parent has a group_alpha. An alpha set on either
    // one, whatever its value, makes this false.
    a.motion_drawn = !h.grid().fake_tiles_parent->group_alpha.has_value() &&
                     !h.grid().explosion_parent->group_alpha.has_value();
    // Both flags start true and are ANDed over the whole board, so one tile that differs turns
    // them false. False means "not every tile", not "no tile".
    a.high_contrast_faces = true;
    a.outlines = true;
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r) {
            const Tile& t = h.tile(c, r);
            const Color face = t.spriteRenderer->sprite->color;
            const Color hc = tile_colour_high_contrast(t.number_value);
            a.high_contrast_faces = a.high_contrast_faces && colour_hex(face) == colour_hex(hc);
            a.outlines = a.outlines && t.outline->active_self();
        }
    a.language_text = text_of(s.language_text);
    a.sound_text = text_of(s.sound_text);
    return a;
}

std::string repeat(const std::string& line, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += line;
    return out;
}

TEST(ScenarioSettings, EachControlIsStoredAppliedAtOnceAndKeptAcrossARelaunch) {
    constexpr float kGain = Sounds::kGain;
    // Filled by position, with defaults that describe untouched settings. A case may stop after
    // the last field that differs, but must spell out those before it: the sound case lists
    // volume, gain, motion, contrast and language just to reach "OFF".
    struct Case {
        const char* what;
        std::string presses;
        const char* dumped;
        // Store keys the presses must leave behind. An empty list checks nothing in the store.
        std::vector<std::pair<const char*, int64_t>> keys;
        std::string volume_text = "100";
        float gain = 1;
        bool motion_drawn = true;
        bool high_contrast = false;
        std::string language = "SYSTEM";
        std::string sound = "ON";
    };
    // A volume press moves 10, held within 0 to 100: three down give 70 and a gain of 0.7, and
    // twelve down stop at 0. The language control has four positions, so two presses store 2 and
    // four return to 0. Turning the sound off changes its key and label, while the voices keep
    // their full volume and the dumped settings stay the same.
    const Case cases[] = {
        {"nothing pressed",
         "",
         R"({"volume":100,"reduced_motion":false,"high_contrast":false,"language":"system"})",
         {}},
        {"three steps down",
         repeat("press volume-down\n", 3),
         R"({"volume":70,"reduced_motion":false,"high_contrast":false,"language":"system"})",
         {{"volume", 70}},
         "70",
         0.7f},
        {"up from the top stays at 100",
         "press volume-down\n" + repeat("press volume-up\n", 3),
         R"({"volume":100,"reduced_motion":false,"high_contrast":false,"language":"system"})",
         {{"volume", 100}}},
        {"down past the bottom stays at 0",
         repeat("press volume-down\n", 12),
         R"({"volume":0,"reduced_motion":false,"high_contrast":false,"language":"system"})",
         {{"volume", 0}},
         "0",
         0},
        {"reduced motion",
         "press reduced-motion\n",
         R"({"volume":100,"reduced_motion":true,"high_contrast":false,"language":"system"})",
         {{"reduced_motion", 1}},
         "100",
         1,
         false},
        {"reduced motion twice",
         "press reduced-motion\npress reduced-motion\n",
         R"({"volume":100,"reduced_motion":false,"high_contrast":false,"language":"system"})",
         {{"reduced_motion", 0}}},
        {"high contrast",
         "press high-contrast\n",
         R"({"volume":100,"reduced_motion":false,"high_contrast":true,"language":"system"})",
         {{"high_contrast", 1}},
         "100",
         1,
         true,
         true},
        {"two languages on",
         "press language\npress language\n",
         R"({"volume":100,"reduced_motion":false,"high_contrast":false,"language":"es"})",
         {{"language", 2}},
         "100",
         1,
         true,
         false,
         "ESPAÑOL"},
        {"round to the system's again",
         repeat("press language\n", 4),
         R"({"volume":100,"reduced_motion":false,"high_contrast":false,"language":"system"})",
         {{"language", 0}}},
        {"the sound off",
         "press settings-sound\n",
         R"({"volume":100,"reduced_motion":false,"high_contrast":false,"language":"system"})",
         {{"sound", 0}},
         "100",
         1,
         true,
         false,
         "SYSTEM",
         "OFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Run on both the first launch and the relaunch, so the two are held to the same
        // expectations. A failed ASSERT leaves only this lambda, which is why the calls are
        // wrapped in ASSERT_NO_FATAL_FAILURE.
        auto check = [&](GameHarness& h) {
            EXPECT_EQ(dumped_settings(h), json(c.dumped));
            // The fallback of -1 makes an absent key fail even where the expected value is 0.
            for (const auto& [key, value] : c.keys)
                EXPECT_EQ(h.store().inner.get_int(key, -1), value) << key;
            const Applied a = applied(h);
            EXPECT_EQ(a.volume_text, c.volume_text);
            // Without this, the loop below would pass on an empty list.
            ASSERT_FALSE(a.volumes.empty());
            for (float v : a.volumes) EXPECT_FLOAT_EQ(v, kGain * c.gain);
            EXPECT_EQ(a.motion_drawn, c.motion_drawn);
            EXPECT_EQ(a.high_contrast_faces, c.high_contrast);
            EXPECT_EQ(a.outlines, c.high_contrast);
            EXPECT_EQ(a.language_text, c.language);
            EXPECT_EQ(a.sound_text, c.sound);
        };
        // Declared outside the block so the entries outlive the first harness, which is gone
        // before the second is built. Settings::instance and Sounds::instance are static, so the
        // two must not overlap.
        std::vector<StoreEntry> keys;
        {
            GameHarness h(3);
            h.start_at_menu();
            ASSERT_TRUE(h.run("press settings\nwait 0.5\n" + c.presses + "dump\n"));
            EXPECT_EQ(parse_json(h.output()).at("panels").at("settings"), true);  // the panel is up
            // Checked while the panel is still open, which shows that storing and applying do not
            // wait for it to close.
            ASSERT_NO_FATAL_FAILURE(check(h));
            ASSERT_TRUE(h.run("press settings-close\nwait 0.5\n"));
            keys = h.store().entries();
        }
        GameHarness again(4);
        // The keys must be in place before the start, which is when the game picks them up. The
        // panel is not opened in this run, so its texts must be right without that.
        copy_keys(keys, again.store().inner);
        again.start_at_menu();
        ASSERT_NO_FATAL_FAILURE(check(again));
    }
}

TEST(ScenarioSettings, ReducedMotionsDefaultFollowsTheEnvironmentUntilStored) {
    struct Case {
        const char* env;  // null: unset
        int64_t stored;   // -1: never stored
        bool reduced;
    };
    // A stored value wins either way: "1" with 0 stored is not reduced, and unset with 1 stored
    // is. With nothing stored, "1" and "yes" reduce motion while "0" and "off" do not.
    const Case cases[] = {
        {nullptr, -1, false}, {"1", -1, true}, {"yes", -1, true},  {"0", -1, false},
        {"", -1, false},      {"1", 0, false}, {nullptr, 1, true}, {"off", -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.env ? c.env : "<unset>") + " stored " +
                     std::to_string(c.stored));
        // Set before the harness is built, so the game starts with this case's environment.
        if (c.env)
            setenv("TUMBLEQUIN_REDUCED_MOTION", c.env, 1);
        else
            unsetenv("TUMBLEQUIN_REDUCED_MOTION");
        GameHarness h;
        if (c.stored >= 0) h.store().inner.set_int("reduced_motion", c.stored);
        h.start_at_menu();
        EXPECT_EQ(Settings::instance->values().reduced_motion, c.reduced);
        EXPECT_EQ(applied(h).motion_drawn, !c.reduced);
    }
    // The environment belongs to the whole process, so the last case's value would otherwise reach
    // later tests.
    unsetenv("TUMBLEQUIN_REDUCED_MOTION");
}

// Every frame's board, score, state and frame number of a game of taps.
std::vector<std::string> frames_of_game(bool reduced_motion, bool* copies_hidden_in_flight) {
    // Both runs use the same seed, so their boards and refills can be compared line by line.
    GameHarness h(11);
    // Stored even when false, so the environment's default cannot decide either run.
    h.store().inner.set_int("reduced_motion", reduced_motion ? 1 : 0);
    h.start();
    std::vector<std::string> out;
    for (int move = 0; move < 12 && h.game().state == GameManager::State::Playing; ++move) {
        const Board b = h.board();
        int tc = -1, tr = -1;
        // Takes the first tile in column order that belongs to a group. The choice depends on the
        // board alone, so equal boards get equal taps.
        for (int c = 0; c < kColumns && tc < 0; ++c)
            for (int r = 0; r < kRows && tc < 0; ++r)
                if (group_size(b, c, r) >= 2) tc = c, tr = r;
        // A wrong tap now and then: the shake is motion too.
        if (move % 4 == 3) tc = 0, tr = 0;
        if (tc < 0) break;
        // This function returns a value, so ASSERT macros cannot be used in it. The failure is
        // recorded by hand and the game cut short.
        if (const testing::AssertionResult ran =
                h.run("tap " + std::to_string(tc) + " " + std::to_string(tr) + "\n");
            !ran) {
            ADD_FAILURE() << ran.message();
            break;
        }
        for (int f = 0; f < 90; ++f) {
            // Dumped before the frame advances, so the first line after a tap shows its immediate
            // result.
            const Json d = parse_json(h.driver().dump_json());
            out.push_back(d.at("frame").dump() + " " + d.at("state").dump() + " " +
                          d.at("score").dump() + " " + d.at("board").dump());
            // Starts true in the caller and turns false for good at the first frame where copies
            // fly with an alpha other than 0. An unset group_alpha also compares unequal to 0.
            if (h.grid().total_count_fake_tile > 0 && copies_hidden_in_flight)
                *copies_hidden_in_flight =
                    *copies_hidden_in_flight && h.grid().fake_tiles_parent->group_alpha == 0.0f;
            h.frames(1);
        }
    }
    return out;
}

TEST(ScenarioSettings, AReducedMotionGameRunsFrameForFrameAsANormalOne) {
    bool hidden = true;
    const std::vector<std::string> normal = frames_of_game(false, nullptr);
    const std::vector<std::string> reduced = frames_of_game(true, &hidden);
    // Each move adds 90 lines, so more than 500 needs at least six moves (540). This keeps a game
    // that ends early from passing as a match.
    ASSERT_GT(normal.size(), 500u);
    ASSERT_EQ(normal.size(), reduced.size());
    for (size_t i = 0; i < normal.size(); ++i) ASSERT_EQ(normal[i], reduced[i]) << "line " << i;
    EXPECT_TRUE(hidden);
    EXPECT_NE(normal.front(), normal.back());  // the taps did merge
}

TEST(ScenarioSettings, StatisticsResetOnlyBehindTheConfirmation) {
    GameHarness h(5);
    Board b = diagonal_board();
    // Two adjoining 8s give the one tap below a pair to merge, so there is a count for the reset
    // to clear.
    b.at(2, 3) = b.at(2, 4) = 8;
    ASSERT_TRUE(h.set_board(b));
    h.tap(2, 4);
    ASSERT_TRUE(h.settle());
    auto merges = [&h] {
        return parse_json(h.driver().dump_json()).at("statistics").at("merges").get<int64_t>();
    };
    ASSERT_EQ(merges(), 1);
    // The dump comes last because the panel check parses the script's output, while merges() takes
    // a fresh dump of its own.
    ASSERT_TRUE(
        h.run("press menu\nad-end close\nwait 0.5\npress settings\nwait 0.5\npress "
              "reset-statistics\nwait 0.5\ndump\n"));
    EXPECT_EQ(parse_json(h.output()).at("panels").at("reset_statistics"), true);
    EXPECT_EQ(merges(), 1);
    ASSERT_TRUE(h.run("press reset-no\nwait 0.5\n"));
    EXPECT_EQ(merges(), 1);
    // The back key closes the confirmation, as it closes the settings.
    ASSERT_TRUE(h.run("press reset-statistics\nwait 0.5\nkey escape\nwait 0.5\n"));
    // One back key closes only the top panel, so the settings must still be open beneath.
    EXPECT_FALSE(h.panels().is_open(PanelId::ResetStatistics));
    EXPECT_TRUE(h.panels().is_open(PanelId::Settings));
    EXPECT_EQ(merges(), 1);
    ASSERT_TRUE(h.run("press reset-statistics\nwait 0.5\npress reset-yes\nwait 0.5\n"));
    // Compares the whole object, so a field the reset leaves behind fails, and so does a field
    // added to the dump later.
    EXPECT_EQ(
        parse_json(h.driver().dump_json()).at("statistics"),
        json(
            R"({"games":0,"best":0,"highest":0,"average":0,"merges":0,"biggest_group":0,"longest_game":0,"streak":0,"longest_streak":0})"));
    // A single back key reaches the settings only if reset-yes has already closed the
    // confirmation.
    ASSERT_TRUE(h.run("key escape\nwait 0.5\n"));
    EXPECT_FALSE(h.panels().is_open(PanelId::Settings));
    EXPECT_TRUE(h.panels().is_open(PanelId::Menu));
}

}  // namespace
}  // namespace tq::test
