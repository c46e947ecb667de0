/*
 * Opens and closes the rating panel through the panel stack and acts on its answers: yes and never
 * store "rate" as 1, while later stores nothing. Yes and the menu's control share one way to the
 * store page, which only logs the address when the engine has no `open_url`.
 */
#include "flow/rate.h"

#include <string>

#include "board/game_manager.h"
#include "engine/engine.h"
#include "flow/panel_stack.h"
#include "services/build_config.h"

namespace tq {

void Rate::awake() {
    claim_instance();
}

void Rate::open_rate() {
    if (PanelStack::instance) PanelStack::instance->open(PanelId::Rating, 0);
}

void Rate::close_rate() {
    if (PanelStack::instance) PanelStack::instance->close(PanelId::Rating, 0);
}

void Rate::open_store_page() {
    if (engine().open_url)
        engine().open_url(build_config::kStorePage);
    else
        engine().log().line(std::string("rate: no way to open ") + build_config::kStorePage);
}

void Rate::rate_yes() {
    engine().store().set_int("rate", 1);
    close_rate();
    open_store_page();
    if (GameManager::instance) GameManager::instance->close_winlost_panel();
}

void Rate::rate_later() {
    close_rate();
}

void Rate::rate_never() {
    engine().store().set_int("rate", 1);
    close_rate();
}

void Rate::rate() {
    open_store_page();
}

}  // namespace tq
