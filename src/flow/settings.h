// The player's settings: volume, reduced motion, high contrast and the
// language. Each is a key of the settings store, read when the scene starts
// and applied at once when it changes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/singleton.h"
#include "engine/store.h"
#include "engine/translations.h"

namespace tq {

class Grid;

// The languages the language control steps through; "system" follows the
// desktop's locale.
inline constexpr const char* kLanguages[] = {"system", "de", "es", "fr"};
inline constexpr int kLanguageCount = int(std::size(kLanguages));
// How the control names each, in its own language ("system" is translated).
inline constexpr const char* kLanguageNames[] = {N_("SYSTEM"), "DEUTSCH", "ESPAÑOL", "FRANÇAIS"};

// What the store holds, each value read into its range.
struct SettingValues {
    int volume = 100;  // 0..100, the mixer's gain in per cent
    bool reduced_motion = false;
    bool high_contrast = false;
    int language = 0;  // index into kLanguages

    // Reads the keys "volume", "reduced_motion", "high_contrast" and
    // "language"; a key never written takes its default (reduced motion's
    // is reduced_motion_default), a value out of range is clamped or read as
    // the default.
    static SettingValues read(SettingsStore& store, std::optional<bool> desktop = std::nullopt);
};

// Reduced motion's default: TUMBLEQUIN_REDUCED_MOTION when it is set and not
// empty (on unless "0", "no", "off" or "false"), else the desktop's wish
// where known, else off. The player's stored choice wins over both.
bool reduced_motion_default(std::optional<bool> desktop);

// A second copy keeps working beside the first; `instance` stays the first.
class Settings : public Singleton<Settings, SecondCopy::KeepFirst> {
  public:
    static constexpr int kVolumeStep = 10;

    void awake() override;
    void start() override;

    // The panel's controls.
    void change_volume(int delta);
    void toggle_reduced_motion();
    void toggle_high_contrast();
    void next_language();

    // Shows the values on the panel and hands them to what they drive.
    void apply();

    const SettingValues& values() const { return values_; }
    const char* language_name() const { return kLanguages[values_.language]; }

    // What reduced motion leaves undrawn: their subtrees are faded out whole,
    // while every tween and timer in them runs as ever.
    std::vector<Object*> motion_layers;
    // What reduced motion draws as a short fade in place of growing open and
    // shrinking closed (the panels' sheets); the tiles it draws at rest, so
    // neither the wrong tap's shake nor the board's pulse is seen.
    std::vector<Object*> growing_sheets;
    Grid* grid = nullptr;
    // The panel's value texts.
    Object* sound_text = nullptr;
    Object* volume_text = nullptr;
    Object* reduced_motion_text = nullptr;
    Object* high_contrast_text = nullptr;
    Object* language_text = nullptr;

  private:
    void store_values();
    SettingValues values_;
    int applied_language_ = -1;  // the language last handed to the catalogues
};

}  // namespace tq
