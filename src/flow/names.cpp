/*
 * Finds rows of the panel and control tables by linear search, and builds the README table and the
 * dictionary words from the control rows in table order.
 */
#include "flow/names.h"

namespace tq {

const PanelName& panel_name(PanelId id) {
    for (const PanelName& p : kPanelNames)
        if (p.id == id) return p;
    // An id with no row gets the first one, the menu's, so the reference is bound to a real row.
    return kPanelNames[0];
}

const ControlName* control_name(std::string_view name) {
    for (const ControlName& c : kControlNames)
        if (name == c.name) return &c;
    return nullptr;
}

std::string control_place(const ControlName& c) {
    switch (c.place) {
        case Place::TopBar:
            return "the top bar";
        case Place::PowerUps:
            return "the power-up row below the board";
        case Place::AdCard:
            return "a house advert's card";
        case Place::Panel:
            break;
    }
    // Rows of the other places carry a panel too, Menu, which says nothing about where they are.
    return panel_name(c.panel).what;
}

std::string readme_control_table() {
    std::string out = "| control | where | what it does |\n|---|---|---|\n";
    for (const ControlName& c : kControlNames)
        out += std::string("| `") + c.name + "` | " + control_place(c) + " | " + c.does + " |\n";
    return out;
}

std::string dictionary_control_words() {
    std::string out;
    for (const ControlName& c : kControlNames) out += std::string("\"") + c.name + "\"\n";
    return out;
}

}  // namespace tq
