// The settings' values, their keys in the store and what each one drives.
#include "flow/settings.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "board/grid.h"
#include "board/tile.h"
#include "effects/sounds.h"
#include "engine/translations.h"
#include "powerups/add_fill.h"

namespace tq {

// An unset and an empty variable count alike and leave the choice to the desktop. The four words
// are compared exactly, in lower case.
bool reduced_motion_default(std::optional<bool> desktop) {
    const char* v = std::getenv("TUMBLEQUIN_REDUCED_MOTION");
    if (!v || !*v) return desktop.value_or(false);
    const std::string_view s(v);
    return !(s == "0" || s == "no" || s == "off" || s == "false");
}

SettingValues SettingValues::read(SettingsStore& store, std::optional<bool> desktop) {
    SettingValues v;
    // Clamped while still 64 bits wide, so the cast to int cannot cut a huge number: a stored
    // 5000000000 gives 100, a stored -5 gives 0.
    v.volume = int(std::clamp<int64_t>(store.get_int("volume", 100), 0, 100));
    v.reduced_motion =
        store.get_int("reduced_motion", reduced_motion_default(desktop) ? 1 : 0) != 0;
    v.high_contrast = store.get_int("high_contrast", 0) != 0;
    const int64_t lang = store.get_int("language", 0);
    // An index out of range falls back to 0 instead of the nearest one: 7 reads as 0, not as 3.
    // Both language tables are indexed with it unchecked later.
    v.language = lang >= 0 && lang < kLanguageCount ? int(lang) : 0;
    return v;
}

void Settings::awake() {
    claim_instance();
    values_ = SettingValues::read(engine().store(), engine().desktop_reduced_motion);
}

void Settings::start() {
    apply();
}

// Writes all four keys in one batch whichever one changed. So the first change of any setting also
// stores reduced motion, and from then on its default no longer counts.
void Settings::store_values() {
    StoreBatch b;
    b.set_int("volume", values_.volume);
    b.set_int("reduced_motion", values_.reduced_motion ? 1 : 0);
    b.set_int("high_contrast", values_.high_contrast ? 1 : 0);
    b.set_int("language", values_.language);
    engine().store().write(b);
}

void Settings::change_volume(int delta) {
    values_.volume = std::clamp(values_.volume + delta, 0, 100);
    store_values();
    apply();
}

void Settings::toggle_reduced_motion() {
    values_.reduced_motion = !values_.reduced_motion;
    store_values();
    apply();
}

void Settings::toggle_high_contrast() {
    values_.high_contrast = !values_.high_contrast;
    store_values();
    apply();
}

void Settings::next_language() {
    // Wraps from the last language to "system": 3 + 1 gives 0.
    values_.language = (values_.language + 1) % kLanguageCount;
    store_values();
    apply();
}

// Hands over every value, not just the changed one, so it can run again at any time. Objects that
// are not set are skipped. The sound switch is no part of `values_`, so its text reads the store.
void Settings::apply() {
    auto set = [](Object* o, std::string value) {
        if (o && o->text) o->text->value = std::move(value);
    };
    set(sound_text, engine().store().get_int("sound", 1) == 1 ? N_("ON") : N_("OFF"));
    set(volume_text, std::to_string(values_.volume));
    set(reduced_motion_text, values_.reduced_motion ? N_("ON") : N_("OFF"));
    set(high_contrast_text, values_.high_contrast ? N_("ON") : N_("OFF"));
    if (Sounds::instance) Sounds::instance->apply_volume(values_.volume);
    // Only a change reaches the catalogues: every scene start applies the
    // stored choice once, and the system's needs nothing done at the first.
    if (values_.language != applied_language_) {
        // `applied_language_` starts at -1, so a first apply with language 0 makes no call and one
        // with 2 does. A later step from 3 back to 0 does call, as the first test then holds.
        if (applied_language_ >= 0 || values_.language != 0)
            i18n::use_chosen_language(values_.language == 0 ? "" : language_name());
        // Also set when the call was skipped; otherwise a later return to 0 would still look like
        // the first apply.
        applied_language_ = values_.language;
    }
    // Each language in its own words; the system's in the language in use.
    set(language_text, kLanguageNames[values_.language]);
    if (language_text && language_text->text)
        language_text->text->translate = values_.language == 0;
    for (Object* o : motion_layers)
        if (o) o->group_alpha = values_.reduced_motion ? std::optional<float>(0.0f) : std::nullopt;
    if (AddFill* bar = AddFill::instance; bar && is_tile_number(bar->current_number))
        bar->set_current_number(bar->current_number);  // the bar shows the face's colour
    const bool still = values_.reduced_motion;
    for (Object* o : growing_sheets)
        if (o) o->drawn = still ? Object::Drawn::ScaleAsFade : Object::Drawn::AsIs;
    if (grid)
        for (const auto& column : grid->gridTiles)
            for (Tile* t : column)
                if (t) {
                    t->restyle();
                    t->object().drawn = still ? Object::Drawn::AtRest : Object::Drawn::AsIs;
                }
    engine().mark_changed();
}

}  // namespace tq
