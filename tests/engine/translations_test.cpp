// The player's language: .mo catalogues read by our own reader (either byte
// order, damaged files refused), the languages the locale variables ask for,
// format strings whose arguments a translation may reorder, and a text shown
// in the language in use, switched at run time.
#include "engine/translations.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/log.h"
#include "engine/object.h"

namespace tq::i18n {
namespace {

using Messages = std::vector<std::pair<std::string, std::string>>;

// A .mo file as msgfmt lays it out: header, the two tables, then the strings
// each followed by a NUL; no hash table.
std::string mo_file(const Messages& messages, bool big_endian = false) {
    std::string out;
    auto put = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            const int shift = big_endian ? 24 - 8 * i : 8 * i;
            out += char((v >> shift) & 0xff);
        }
    };
    const uint32_t n = uint32_t(messages.size());
    const uint32_t originals = 28, translations = originals + 8 * n;
    uint32_t at = translations + 8 * n;
    put(0x950412de), put(0), put(n), put(originals), put(translations), put(0), put(at);
    std::string strings;
    std::vector<std::pair<uint32_t, uint32_t>> ids, texts;
    for (const auto& [id, text] : messages) {
        ids.push_back({uint32_t(id.size()), at + uint32_t(strings.size())});
        strings += id + '\0';
    }
    for (const auto& [id, text] : messages) {
        texts.push_back({uint32_t(text.size()), at + uint32_t(strings.size())});
        strings += text + '\0';
    }
    for (const auto& [length, offset] : ids) put(length), put(offset);
    for (const auto& [length, offset] : texts) put(length), put(offset);
    return out + strings;
}

const Messages kGerman = {
    {"", "Content-Type: text/plain; charset=UTF-8\n"},
    {"NEW GAME", "NEUES SPIEL"},
    {"QUIT?", "BEENDEN?"},
    {"LEFT EMPTY", ""},
    {std::string("ONE TILE\0%s TILES", 17), std::string("EIN FELD\0%s FELDER", 18)},
    {"%1$s OF %2$s", "%2$s: %1$s"},
};

// A source of catalogues in memory, by language.
CatalogueSource from(std::map<std::string, std::string> files) {
    return [files = std::move(files)](const std::string& language) -> std::optional<std::string> {
        const auto it = files.find(language);
        if (it == files.end()) return std::nullopt;
        return it->second;
    };
}

class Language : public ::testing::Test {
  protected:
    void TearDown() override { use_language("", {}); }
};

TEST(Catalogue, ReadsEitherByteOrderAndSkipsTheHeaderAndEmptyTranslations) {
    for (const bool big : {false, true}) {
        SCOPED_TRACE(big ? "big-endian" : "little-endian");
        std::string error;
        const auto c = Catalogue::parse(mo_file(kGerman, big), &error);
        ASSERT_TRUE(c) << error;
        ASSERT_NE(c->find("NEW GAME"), nullptr);
        EXPECT_EQ(*c->find("NEW GAME"), "NEUES SPIEL");
        EXPECT_EQ(*c->find("QUIT?"), "BEENDEN?");
        EXPECT_EQ(c->find(""), nullptr);
        EXPECT_EQ(c->find("LEFT EMPTY"), nullptr);
        // A plural entry answers for its singular, with the singular translation.
        ASSERT_NE(c->find("ONE TILE"), nullptr);
        EXPECT_EQ(*c->find("ONE TILE"), "EIN FELD");
        EXPECT_EQ(c->find("NOT THERE"), nullptr);
        EXPECT_EQ(c->size(), 4u);
    }
}

TEST(Catalogue, RefusesBytesThatAreNotAWholeCatalogue) {
    const std::string good = mo_file(kGerman);
    std::string bad_magic = good;
    bad_magic[0] = 'x';
    std::string table_past_end = good;
    table_past_end[12] = char(0xf0);  // the originals' table far beyond the file
    std::string string_past_end = good;
    string_past_end[28 + 8 + 4] = char(0xff);  // the second id's offset
    string_past_end[28 + 8 + 5] = char(0xff);
    std::string revision = good;
    revision[7] = 2;  // major revision 2
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"a header only", good.substr(0, 20)},
        {"another magic number", bad_magic},
        {"cut in its strings", good.substr(0, good.size() - 10)},
        {"a table past the end", table_past_end},
        {"a string past the end", string_past_end},
        {"an unknown revision", revision},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(Catalogue::parse(c.bytes, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(Languages, AreReadFromTheLocaleVariablesAsGettextReadsThem) {
    using Env = std::map<std::string, std::string>;
    const struct {
        Env env;
        std::vector<std::string> wanted;
    } cases[] = {
        {{}, {}},
        {{{"LANG", "de_DE.UTF-8"}}, {"de_DE", "de"}},
        {{{"LANG", "fr_CA.UTF-8@euro"}}, {"fr_CA", "fr"}},
        {{{"LANG", "es"}}, {"es"}},
        // LC_ALL over LC_MESSAGES over LANG; an empty one counts as unset.
        {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR.UTF-8"}}, {"fr_FR", "fr"}},
        {{{"LANG", "de_DE"}, {"LC_MESSAGES", "fr_FR"}, {"LC_ALL", "es_ES"}}, {"es_ES", "es"}},
        {{{"LANG", "de_DE"}, {"LC_ALL", ""}}, {"de_DE", "de"}},
        // LANGUAGE's list comes first, but only over a locale that is not C.
        {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "fr:es_MX"}}, {"fr", "es_MX", "es", "de_DE", "de"}},
        {{{"LANG", "C"}, {"LANGUAGE", "fr"}}, {}},
        {{{"LC_ALL", "C.UTF-8"}, {"LANGUAGE", "fr"}}, {}},
        {{{"LC_ALL", "POSIX"}, {"LANG", "de_DE"}}, {}},
        {{{"LANGUAGE", "fr"}}, {}},
        // English needs no catalogue: nothing after it is wanted.
        {{{"LANG", "de_DE"}, {"LANGUAGE", "en_GB:fr"}}, {"en_GB"}},
        {{{"LANG", "en_US.UTF-8"}}, {"en_US"}},
        {{{"LANG", "de_DE"}, {"LANGUAGE", "de:de_DE::"}}, {"de", "de_DE"}},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const auto& [k, v] : c.env) shown += k + "=" + v + " ";
        const auto got = wanted_languages([&](const char* name) -> const char* {
            const auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        });
        EXPECT_EQ(got, c.wanted) << shown;
    }
}

TEST(Format, PutsArgumentsInByTurnOrByNumber) {
    const struct {
        const char* pattern;
        std::vector<std::string> args;
        const char* out;
    } cases[] = {
        {"BEST %s", {"1,024"}, "BEST 1,024"},
        {"%s OF %s", {"3", "7"}, "3 OF 7"},
        {"%2$s: %1$s", {"3", "7"}, "7: 3"},
        {"%1$s%1$s", {"ab"}, "abab"},
        {"100%%", {}, "100%"},
        {"%s and %s", {"one"}, "one and "},
        {"%3$s", {"a"}, ""},
        {"50% off", {}, "50% off"},
        {"ends in %", {}, "ends in %"},
        {"%d stays", {"x"}, "%d stays"},
        {"%0$s", {"x"}, "%0$s"},
    };
    for (const auto& c : cases) EXPECT_EQ(format(c.pattern, c.args), c.out) << c.pattern;
}

TEST_F(Language, ATextIsShownInTheLanguageInUseAndSwitchesAtRunTime) {
    Text title{"NEW GAME", {1, 1, 1, 1}};
    title.translate = true;
    Text number{"QUIT?", {1, 1, 1, 1}};  // data that happens to read like a game text
    Text composed{"%1$s OF %2$s", {1, 1, 1, 1}};
    composed.translate = true;
    composed.args = std::vector<std::string>{"3", "7"};
    EXPECT_EQ(title.shown(), "NEW GAME");
    EXPECT_EQ(composed.shown(), "3 OF 7");

    const CatalogueSource source = from({{"de", mo_file(kGerman)}});
    ASSERT_TRUE(use_language("de", source));
    EXPECT_EQ(current_language(), "de");
    EXPECT_EQ(title.shown(), "NEUES SPIEL");
    EXPECT_EQ(number.shown(), "QUIT?");
    EXPECT_EQ(composed.shown(), "7: 3");
    EXPECT_EQ(tr("NOT THERE"), "NOT THERE");
    // The dump and the game keep the English: only what is drawn changes.
    EXPECT_EQ(title.value, "NEW GAME");

    // A language with no catalogue leaves the one in use.
    std::string error;
    EXPECT_FALSE(use_language("fr", source, &error));
    EXPECT_EQ(current_language(), "de");
    ASSERT_TRUE(use_language("en", source));
    EXPECT_EQ(current_language(), "");
    EXPECT_EQ(title.shown(), "NEW GAME");
}

TEST_F(Language, TheEnvironmentPicksTheFirstLanguageWithACatalogue) {
    std::string broken = mo_file(kGerman);
    broken.resize(40);
    const CatalogueSource source = from({{"de", mo_file(kGerman)}, {"es", broken}});
    auto env = [](std::map<std::string, std::string> vars) {
        return [vars = std::move(vars)](const char* name) -> const char* {
            const auto it = vars.find(name);
            return it == vars.end() ? nullptr : it->second.c_str();
        };
    };
    // de_AT has none of its own: its bare language does.
    EXPECT_EQ(use_environment_language(source, env({{"LANG", "de_AT.UTF-8"}})), "de");
    EXPECT_EQ(tr("QUIT?"), "BEENDEN?");
    // Nothing wanted has one: the game's English, not the language before.
    EXPECT_EQ(use_environment_language(source, env({{"LANG", "it_IT.UTF-8"}})), "");
    EXPECT_EQ(tr("QUIT?"), "QUIT?");
    // A damaged catalogue is said once and passed over.
    log().clear();
    log().set_echo(false);
    EXPECT_EQ(use_environment_language(source, env({{"LANG", "de_DE"}, {"LANGUAGE", "es:de"}})),
              "de");
    EXPECT_TRUE(log().contains("the catalogue for \"es\" does not read"));
    log().set_echo(true);
    log().clear();
}

TEST(CatalogueFiles, AreReadFromTheFirstLocaleDirectoryThatHasThemAndNeverOutside) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("tq_locale_" + std::to_string(::getpid()));
    fs::remove_all(root);
    for (const char* dir : {"a/fr/LC_MESSAGES", "b/fr/LC_MESSAGES", "b/de/LC_MESSAGES"})
        fs::create_directories(root / dir);
    auto write = [&](const fs::path& p, const std::string& bytes) {
        std::ofstream(p, std::ios::binary) << bytes;
    };
    write(root / "a/fr/LC_MESSAGES/tumblequin.mo", "first");
    write(root / "b/fr/LC_MESSAGES/tumblequin.mo", "second");
    write(root / "b/de/LC_MESSAGES/tumblequin.mo", "german");
    const CatalogueSource source =
        files_in({(root / "missing").string(), (root / "a").string(), (root / "b").string()});
    EXPECT_EQ(source("fr"), "first");
    EXPECT_EQ(source("de"), "german");
    EXPECT_EQ(source("es"), std::nullopt);
    for (const char* climbing : {"../b/de", "..", ".", "de/../de", ""})
        EXPECT_EQ(source(climbing), std::nullopt) << climbing;
    // What is not a plain file is passed over for the next directory: a
    // directory, a FIFO (whose read would never end).
    fs::create_directories(root / "a/de/LC_MESSAGES/tumblequin.mo");
    fs::create_directories(root / "a/es/LC_MESSAGES");
    ASSERT_EQ(::mkfifo((root / "a/es/LC_MESSAGES/tumblequin.mo").c_str(), 0600), 0);
    EXPECT_EQ(source("de"), "german");
    EXPECT_EQ(source("es"), std::nullopt);
    fs::remove_all(root);
}

}  // namespace
}  // namespace tq::i18n
