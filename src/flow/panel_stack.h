// The panels on screen, one stack: each panel (its root, its sheet and its own
// shade) is opened and closed only through it. Opening brings a panel's root
// to the front of the stack's group, so what opened last draws on top and is
// hit first; each open panel dims what lies beneath it with its own shade
// until it closes. A panel in its closing tween is out of the stack already.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "engine/object.h"
#include "engine/singleton.h"
#include "flow/names.h"

namespace tq {

// A second copy keeps working beside the first; `instance` stays the first.
class PanelStack : public Singleton<PanelStack, SecondCopy::KeepFirst> {
  public:
    // How a panel's sheet comes and goes (flow/panel_motion.h).
    enum class Motion {
        Grow,  // scale 0 to 1 with OutBack, back with InBack
        Fade,  // its canvas group's alpha
        Show,  // shown and hidden as a whole
    };
    struct Panel {
        Object* root = nullptr;   // a child of the stack's object; shown while the panel is
        Object* sheet = nullptr;  // what grows, fades or shows; the root itself may be it
        Object* shade = nullptr;  // its own dimming behind the sheet; may be null
        Motion motion = Motion::Show;
        float shade_alpha = 0.7f;  // a shade that fades in and out; 0: shown as built
    };

    void awake() override { claim_instance(); }

    void add(PanelId id, const Panel& panel);
    bool has(PanelId id) const;
    const Panel* find(PanelId id) const;

    // Puts the panel on top (also when it is open already) and starts its opening.
    void open(PanelId id, float seconds);
    // Takes it out of the stack at once and starts its closing; `then` runs when
    // it has gone from the screen.
    void close(PanelId id, float seconds, std::function<void()> then = {});

    // An open panel goes on top as it is, without opening again.
    void raise(PanelId id);

    // In the stack: opened and not closing.
    bool is_open(PanelId id) const;
    // On screen, a closing tween included.
    bool shown(PanelId id) const;
    // The open panel on top, if any.
    std::optional<PanelId> top() const;
    // An open panel keeps the game from `Playing` (the registry's holds_play).
    bool holds_play() const;
    // Any open panel over the board but the tutorial's overlay.
    bool over_board() const;
    // Open panels, bottom to top.
    const std::vector<PanelId>& open_panels() const { return open_; }

  private:
    struct Entry {
        PanelId id;
        Panel panel;
    };
    Entry* entry(PanelId id);
    const Entry* entry(PanelId id) const;
    void shade_on(const Panel& p);
    void shade_off(const Panel& p);

    std::vector<Entry> panels_;
    std::vector<PanelId> open_;
};

}  // namespace tq
