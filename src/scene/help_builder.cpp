// The help panel (how to play, the power-ups, the keys) and the About panel
// (the version, the licence, the font's credit). Each is a sheet of text
// lines over its own shade with one CLOSE control, opened from the menu's
// small row (help also by F1) and closed by it or the back key.
#include <string>
#include <vector>

#include "board/game_manager.h"
#include "engine/translations.h"
#include "flow/panel_stack.h"
#include "scene/builders.h"
#include "scene/kit.h"
#include "scene/palette.h"

#ifndef TQ_VERSION
// Stands in only when the build defines no version. Any replacement has to be a string literal
// too, since the About rows take it as a const char*.
#define TQ_VERSION "0.0.0"
#endif

namespace tq::scene {

namespace {

// The kind picks a row's height in step_of and its label in info_panel, so a new kind needs a case
// in both.
enum class Row { Heading, Line, Gap };

struct TextRow {
    Row kind;
    const char* text = "";
    // Null for a row without a placeholder. The pointer is read only while the panel is built,
    // when info_panel copies the characters into a std::string.
    const char* arg = nullptr;  // what goes in the text's "%s"
};

struct InfoSpec {
    PanelId id;
    const char* name;   // the sheet's object
    const char* close;  // its control
    const char* title;
    std::vector<TextRow> rows;
};

constexpr float kWidth = 960;
constexpr float kTextWidth = 860;
constexpr float kTitleStep = 120, kHeadingStep = 72, kLineStep = 54, kGapStep = 28;

float step_of(Row r) {
    switch (r) {
        case Row::Heading:
            return kHeadingStep;
        case Row::Line:
            return kLineStep;
        case Row::Gap:
            // Leaves the switch for the return below, which also gives a height to a value outside
            // the enum.
            break;
    }
    return kGapStep;
}

// Goes over the rows twice: first to add up their steps and size the sheet, then to place them
// from the top down. The panel joins the stack last, once its root, sheet and shade all exist.
void info_panel(Scene& scene, GameManager& gm, const InfoSpec& spec) {
    float body = 0;
    for (const TextRow& r : spec.rows) body += step_of(r.kind);
    // Title, rows and control with the space around them. Help has 14 lines, 2 headings and 2
    // gaps: 756 + 144 + 56 = 956, so its sheet is 1396 units tall; About's 524 gives 964.
    const float height = 70 + kTitleStep + body + 60 + 130 + 60;
    Object& root = kit::stack_root(scene, std::string(spec.name) + "_root");
    Object& shade = kit::backdrop(root, "shade");
    Object& sheet =
        kit::dialog(root, {spec.name, {0, -20}, {kWidth, height}, palette::kDialog, 0.06f},
                    kit::Opens::ByScale);
    // Measured from the sheet's centre, up being positive. For Help the title sits at 698 - 100 =
    // 598 and the first row at 478.
    float y = height * 0.5f - 100;
    kit::label(sheet, {"title", {0, y}, spec.title, palette::kTitle, 62, kWidth - 80});
    y -= kTitleStep;
    // At -430, which leaves 50 units of the sheet free on either side of the text column.
    const float left = -kTextWidth * 0.5f;
    for (const TextRow& r : spec.rows) {
        switch (r.kind) {
            case Row::Heading:
                kit::label(sheet, {"heading",
                                   {left, y},
                                   r.text,
                                   palette::kLabel,
                                   40,
                                   kTextWidth,
                                   TextAlign::Left});
                break;
            case Row::Line: {
                Object& line = kit::label(
                    sheet,
                    {"line", {left, y}, r.text, palette::kScore, 27, kTextWidth, TextAlign::Left});
                // The argument stays out of the text, so the string marked for translation is the
                // same whatever the version.
                if (r.arg) line.text->args = std::vector<std::string>{r.arg};
                break;
            }
            // Adds no object; the step below is the whole gap.
            case Row::Gap:
                break;
        }
        // The same steps sized the sheet, so after the last row y is 16 units above the control's
        // top edge however many rows there are: -478 against -494 for Help.
        y -= step_of(r.kind);
    }
    GameManager* game = &gm;
    // Copied because the click comes after the caller's temporary spec is gone. The game is held
    // by plain pointer and must outlive the control.
    const PanelId id = spec.id;
    kit::button(sheet, {spec.close,
                        {0, -height * 0.5f + 60 + 72},
                        {440, 144},
                        palette::kGo,
                        "",
                        [game, id] {
                            // Help is the only id tested and every other one closes About, so a
                            // third panel built here needs its own branch.
                            if (id == PanelId::Help) {
                                game->close_help();
                            } else {
                                game->close_about();
                            }
                        },
                        0.3f,
                        N_("CLOSE"),
                        46});
    // Grow has to match the ByScale above, which left the sheet at scale 0.
    kit::panel_stack(scene).add(spec.id, {&root, &sheet, &shade, PanelStack::Motion::Grow, 0.7f});
}

}  // namespace

// Rows appear in the order listed, and each one added makes the sheet taller; nothing here scrolls
// or caps the height.
void build_help(Scene& scene, GameManager& gm) {
    info_panel(scene, gm,
               {PanelId::Help,
                "help_panel",
                "help-close",
                N_("HOW TO PLAY"),
                {{Row::Line, N_("Tap a tile next to others of its number:")},
                 {Row::Line, N_("they all merge into it, and it doubles.")},
                 {Row::Line, N_("A tile's corner shows what a tap makes.")},
                 {Row::Line, N_("Bigger groups score far more.")},
                 {Row::Line, N_("The game ends when no equal tiles touch.")},
                 {Row::Gap},
                 {Row::Heading, N_("POWER-UPS")},
                 {Row::Line, N_("Hammer: the next tap smashes one tile.")},
                 {Row::Line, N_("Bar: every tile of its number bursts.")},
                 {Row::Line, N_("Continue: play on after the end, sorted.")},
                 {Row::Line, N_("Double: twice the score at a new top tile.")},
                 {Row::Gap},
                 {Row::Heading, N_("KEYS")},
                 {Row::Line, N_("Arrows: move the cursor or the focus")},
                 {Row::Line, N_("Enter, Space: tap the cell or control")},
                 {Row::Line, N_("Tab: the next control  \xc2\xb7  Escape: back")},
                 {Row::Line, N_("F1: this help  \xc2\xb7  F11: full screen")},
                 {Row::Line, N_("Ctrl+N: new game  \xc2\xb7  Ctrl+Q: quit")}}});

    info_panel(scene, gm,
               {PanelId::About,
                "about_panel",
                "about-close",
                N_("TUMBLEQUIN"),
                {{Row::Line, N_("Version %s"), TQ_VERSION},
                 {Row::Gap},
                 {Row::Heading, N_("LICENCE")},
                 {Row::Line, N_("Free software under the MIT licence:")},
                 {Row::Line, N_("use, copy, change and share it freely.")},
                 {Row::Gap},
                 {Row::Heading, N_("FONT")},
                 {Row::Line, N_("Set in the DejaVu fonts:")},
                 {Row::Line, N_("Bitstream Vera, (c) Bitstream, Inc.;")},
                 {Row::Line, N_("DejaVu's changes: public domain.")}}});
}

}  // namespace tq::scene
