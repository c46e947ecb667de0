// The game's own house adverts, which the desktop stand-ins for the ads SDK
// show in place of a phone SDK's: a banner strip along the bottom edge, and a
// card over the whole game, an interstitial with a close control or a
// rewarded video with a countdown. Built of engine objects under a root kept
// across scene loads, drawn over the game; while a card is up it takes every
// release, as a phone's full-screen advert does. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "engine/engine.h"
#include "services/house_ad_view.h"

namespace tq {

class Button;

class HouseAdScreen final : public HouseAdView {
  public:
    explicit HouseAdScreen(Engine& engine);
    ~HouseAdScreen() override;
    HouseAdScreen(const HouseAdScreen&) = delete;
    HouseAdScreen& operator=(const HouseAdScreen&) = delete;

    void show_banner(int serial) override;
    void open_card(Card card, int serial, std::function<void()> on_close) override;
    void set_countdown(const std::string& text) override;
    void close_card() override;
    bool card_open() const override { return card_open_; }
    bool banner_shown() const { return banner_serial_ > 0; }
    int banner_serial() const { return banner_serial_; }

    // The house adverts' texts, one per serial, so successive banners differ.
    static std::string banner_text(int serial);

  private:
    // Builds the overlay on first use, once the game's scene exists.
    bool ensure_built();
    void take_input(InputSnapshot& in);

    Engine& engine_;
    Object* root_ = nullptr;
    Object* banner_ = nullptr;
    Object* banner_text_ = nullptr;
    Object* card_ = nullptr;
    Object* card_title_ = nullptr;
    Object* card_body_ = nullptr;
    Object* countdown_ = nullptr;
    Object* art_tiles_[3] = {};
    Object* art_[3] = {};
    Button* close_ = nullptr;
    bool card_open_ = false;
    int banner_serial_ = 0;
    std::function<void()> on_close_;
};

}  // namespace tq
