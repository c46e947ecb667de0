// The one table of the game's panels and controls. The builders make only
// controls named here, the back key reads what each panel does with it, the
// dump's `panels` and `controls` use these names, and the README's control
// table and the fuzzer's dictionary are made from it (a test holds them to it).
#pragma once

#include <string>
#include <string_view>

namespace tq {

enum class PanelId {
    Menu,
    AreYouSure,
    Exit,
    Results,
    Rating,
    Celebration,
    Tutorial,
    Leaderboard,
    Help,
    About,
    Settings,
    ResetStatistics,
    Statistics,
};

// What the back key does with a panel on top of the stack.
enum class Back {
    OpensExit,  // the exit panel opens over it
    Closes,     // it closes
};

struct PanelName {
    PanelId id;
    const char* name;  // the dump's `panels` key
    const char* what;  // as the README says where a control is: "the exit panel"
    // While it is open the game is not `Playing` and the board takes no taps.
    bool holds_play;
    Back back;
};

inline constexpr PanelName kPanelNames[] = {
    {PanelId::Menu, "menu", "the menu", true, Back::OpensExit},
    {PanelId::AreYouSure, "are_you_sure", "the are-you-sure panel", true, Back::OpensExit},
    {PanelId::Exit, "exit", "the exit panel", false, Back::Closes},
    {PanelId::Results, "results", "the results panel", true, Back::OpensExit},
    {PanelId::Rating, "rating", "the rating panel", true, Back::OpensExit},
    {PanelId::Celebration, "celebration", "the celebration panel", true, Back::OpensExit},
    {PanelId::Tutorial, "tutorial", "the tutorial's second step", false, Back::OpensExit},
    {PanelId::Leaderboard, "leaderboard", "the leaderboard screen", true, Back::Closes},
    {PanelId::Help, "help", "the help panel", true, Back::Closes},
    {PanelId::About, "about", "the About panel", true, Back::Closes},
    {PanelId::Settings, "settings", "the settings panel", true, Back::Closes},
    {PanelId::ResetStatistics, "reset_statistics", "the reset-statistics panel", true,
     Back::Closes},
    {PanelId::Statistics, "statistics", "the statistics panel", true, Back::Closes},
};

const PanelName& panel_name(PanelId id);

// Where a control lives: a panel, or a group that is always there.
enum class Place { TopBar, PowerUps, AdCard, Panel };

struct ControlName {
    const char* name;  // `press NAME`, the dump's `controls`
    Place place;
    PanelId panel;     // when place is Panel
    const char* does;  // for the README
};

inline constexpr ControlName kControlNames[] = {
    {"menu", Place::TopBar, PanelId::Menu, "opens the menu and pauses the game"},
    {"leaderboard", Place::TopBar, PanelId::Menu,
     "the trophy: shows the leaderboards (`ShowLeaderboardsUI`)"},
    {"sound", Place::TopBar, PanelId::Menu, "turns the sound off or on"},
    {"hammer", Place::PowerUps, PanelId::Menu,
     "a rewarded video, then the next tap smashes one tile"},
    {"clear-number", Place::PowerUps, PanelId::Menu,
     "a rewarded video, then every tile of the bar's number bursts"},
    {"undo", Place::PowerUps, PanelId::Menu,
     "a rewarded video, then the last move is taken back (board and score), once per move"},
    {"ad-close", Place::AdCard, PanelId::Menu, "closes the advert's card"},
    {"play", Place::Panel, PanelId::Menu, "into play (asks first when a game is saved)"},
    {"continue", Place::Panel, PanelId::Menu, "resumes the saved game"},
    {"settings", Place::Panel, PanelId::Menu, "opens the settings"},
    {"statistics", Place::Panel, PanelId::Menu, "opens the statistics"},
    {"theme", Place::Panel, PanelId::Menu, "the next background"},
    {"rate", Place::Panel, PanelId::Menu, "opens the game's store page"},
    {"open-exit", Place::Panel, PanelId::Menu, "opens the exit panel"},
    {"help", Place::Panel, PanelId::Menu, "opens the help panel (as F1 does)"},
    {"about", Place::Panel, PanelId::Menu, "opens the About panel"},
    {"continue-game", Place::Panel, PanelId::AreYouSure, "resumes the saved game"},
    {"new-game", Place::Panel, PanelId::AreYouSure, "starts a new board"},
    {"quit", Place::Panel, PanelId::Exit, "quits the game (the board is saved)"},
    {"stay", Place::Panel, PanelId::Exit, "closes the exit panel"},
    {"results-continue", Place::Panel, PanelId::Results,
     "a rewarded video, then play goes on with this board"},
    {"results-new-game", Place::Panel, PanelId::Results, "starts a new board"},
    {"rate-yes", Place::Panel, PanelId::Rating, "opens the store page and resumes the board"},
    {"rate-later", Place::Panel, PanelId::Rating, "closes the prompt; it may come back"},
    {"rate-never", Place::Panel, PanelId::Rating, "closes the prompt for good"},
    {"celebration-double", Place::Panel, PanelId::Celebration,
     "a rewarded video that doubles the score"},
    {"celebration-close", Place::Panel, PanelId::Celebration, "closes the celebration"},
    {"tutorial-done", Place::Panel, PanelId::Tutorial, "ends the tutorial"},
    {"leaderboard-close", Place::Panel, PanelId::Leaderboard, "closes the leaderboard screen"},
    {"help-close", Place::Panel, PanelId::Help, "closes the help panel"},
    {"about-close", Place::Panel, PanelId::About, "closes the About panel"},
    {"settings-sound", Place::Panel, PanelId::Settings, "turns the sound off or on"},
    {"volume-down", Place::Panel, PanelId::Settings, "the volume 10 lower (down to 0)"},
    {"volume-up", Place::Panel, PanelId::Settings, "the volume 10 higher (up to 100)"},
    {"reduced-motion", Place::Panel, PanelId::Settings,
     "reduced motion on or off: no flying copies, sparks, fireworks, shakes or pulses; panels "
     "fade"},
    {"high-contrast", Place::Panel, PanelId::Settings,
     "high contrast on or off: darker tiles under their white numbers, each ringed"},
    {"language", Place::Panel, PanelId::Settings, "the next language (system, de, es, fr)"},
    {"reset-statistics", Place::Panel, PanelId::Settings,
     "asks whether to set every statistic back to nothing"},
    {"settings-close", Place::Panel, PanelId::Settings, "closes the settings"},
    {"reset-yes", Place::Panel, PanelId::ResetStatistics, "sets every statistic back to nothing"},
    {"reset-no", Place::Panel, PanelId::ResetStatistics, "keeps the statistics"},
    {"statistics-close", Place::Panel, PanelId::Statistics, "closes the statistics"},
};

// The row of a control; null when the name is not in the table.
const ControlName* control_name(std::string_view name);
// Where the README says a control is: "the top bar", "the exit panel", ...
std::string control_place(const ControlName& c);

// The README's control table and the dictionary's control words, as the
// table makes them.
std::string readme_control_table();
std::string dictionary_control_words();

}  // namespace tq
