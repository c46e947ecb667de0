// The settings' language: each press puts the next catalogue in use at once,
// the panel's texts follow, and the system's choice comes back at the end.
#include <gtest/gtest.h>

#include <string>

#include "engine/translations.h"
#include "flow/settings.h"
#include "support/game_harness.h"

namespace tq::test {
namespace {

TEST(LanguageSetting, EachPressPutsTheNextCatalogueInUseAndTheSystemsComesBack) {
    // The start-up's choice: the environment asks for French.
    const auto env = [](const char* name) -> const char* {
        return std::string(name) == "LANG" ? "fr_FR.UTF-8" : nullptr;
    };
    ASSERT_EQ(i18n::use_environment_language(i18n::files_in({TQ_TEST_LOCALE_DIR}), env), "fr");
    GameHarness h;
    h.start_at_menu();
    ASSERT_TRUE(h.run("press settings\nwait 0.6"));
    struct Step {
        const char* language;  // in use after the press
        const char* settings;  // the panel's title as drawn
        const char* caption;   // the language control's caption
    };
    const Step steps[] = {
        {"de", "OPTIONEN", "DEUTSCH"},
        {"es", "AJUSTES", "ESPAÑOL"},
        {"fr", "RÉGLAGES", "FRANÇAIS"},
        {"fr", "RÉGLAGES", "SYSTÈME"},  // the system's: the environment's French again
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.language);
        ASSERT_TRUE(h.run("press language"));
        EXPECT_EQ(i18n::current_language(), s.language);
        EXPECT_EQ(i18n::tr("SETTINGS"), s.settings);
        const Object* caption = Settings::instance->language_text;
        EXPECT_EQ(caption->text->shown(), s.caption);
    }
    EXPECT_EQ(h.store().inner.get_int("language", -1), 0);
    i18n::use_language("", i18n::files_in({TQ_TEST_LOCALE_DIR}));
}

}  // namespace
}  // namespace tq::test
