// The player's language: message catalogues in gettext's .mo format, read by
// our own small reader (the web's C library has no gettext, and glibc's would
// need the player's locale generated on the machine), the language chosen
// from LANGUAGE, LC_ALL, LC_MESSAGES and LANG as gettext chooses it, and the
// lookup of a game text, switchable at run time.
//
// The game's texts are written in English in the code, and the English text
// is the message id. N_("...") marks a text for xgettext where it stands in a
// table; the text is looked up where it is shown (Text::shown()).
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Marks a game text for extraction into po/tumblequin.pot; the text is unchanged.
#define N_(text) text

namespace tq::i18n {

// The catalogues' domain: LANG/LC_MESSAGES/tumblequin.mo under a locale directory.
inline constexpr const char* kDomain = "tumblequin";

// One language's translations, from the bytes of a .mo file.
class Catalogue {
  public:
    // Nothing, with `error` set, when the bytes are not a whole .mo file.
    static std::optional<Catalogue> parse(std::string_view mo, std::string* error = nullptr);

    // The translation of `msgid`, or null when the catalogue has none (an
    // empty translation counts as none, as gettext has it).
    const std::string* find(std::string_view msgid) const;
    size_t size() const { return map_.size(); }
    // Every message id it translates, in no particular order.
    std::vector<std::string> ids() const;

  private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, std::string, Hash, std::equal_to<>> map_;
};

// The languages the environment asks for, most wanted first, as gettext reads
// it: the locale is LC_ALL, else LC_MESSAGES, else LANG (the first one set and
// not empty); a locale of C or POSIX (or none) means the game's own English and
// nothing else, otherwise LANGUAGE's colon-separated list comes first, then the
// locale. Each name loses its codeset and modifier ("de_AT.UTF-8@euro" ->
// "de_AT") and is followed by its bare language ("de"). An English name ends
// the list: English needs no catalogue and nothing after it is wanted.
std::vector<std::string> wanted_languages(const std::function<const char*(const char*)>& getenv);

// The bytes of a language's catalogue, or nothing when there is none.
using CatalogueSource = std::function<std::optional<std::string>(const std::string& language)>;

// Reads DIR/LANGUAGE/LC_MESSAGES/tumblequin.mo from the first of `dirs` that has it.
CatalogueSource files_in(std::vector<std::string> dirs);

// Shows the game in `language` ("" or English: the game's own texts) if
// `source` has a catalogue for it that reads; false, and the language
// unchanged, otherwise. May be called at any time on the main thread; the
// next frame drawn shows the new language (an idle window draws again after
// Engine::mark_changed()).
bool use_language(const std::string& language, const CatalogueSource& source,
                  std::string* error = nullptr);

// The first of the environment's wanted languages that has a catalogue (the
// game's English when none has), put in use; returns its name, "" for English.
// A catalogue that is there but does not read gets one log line.
std::string use_environment_language(const CatalogueSource& source,
                                     const std::function<const char*(const char*)>& getenv);

// The language in use: "" while the game shows its own English.
std::string current_language();

// The text in the language in use: its translation, or the text itself.
std::string_view tr(std::string_view msgid);

// A format string with its arguments put in: "%s" takes the next argument,
// "%N$s" the N-th (from 1), so a translation may order them as its language
// needs; "%%" is one percent sign. A missing argument stays empty.
std::string format(std::string_view pattern, const std::vector<std::string>& args);

}  // namespace tq::i18n
