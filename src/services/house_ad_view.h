// Where a desktop stand-in for the advertising SDK shows its adverts: the
// game's own house adverts, drawn by the game (HouseAdScreen) since no phone
// SDK is there to draw them. Main thread only.
#pragma once

#include <functional>
#include <string>

namespace tq {

class HouseAdView {
  public:
    enum class Card { Interstitial, Rewarded };

    virtual ~HouseAdView() = default;
    // Shows banner number `serial` along the bottom edge, in place of the one before.
    virtual void show_banner(int serial) = 0;
    // Opens a card over the whole game; its close control calls on_close, and the
    // card stays up until close_card. The countdown line is empty until set.
    virtual void open_card(Card card, int serial, std::function<void()> on_close) = 0;
    virtual void set_countdown(const std::string& text) = 0;
    virtual void close_card() = 0;
    // A card is up: one advert at a time, so no other card opens over it.
    virtual bool card_open() const = 0;
};

}  // namespace tq
