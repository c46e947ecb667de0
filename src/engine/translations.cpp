/*
 * Picks a language from environment variables, reads its .mo catalogue and looks texts up in it.
 * Each candidate name goes to a source that returns the file's bytes; these are parsed into a map,
 * stored in a list that only grows, and then published through one atomic pointer. Lookups read
 * that pointer without a lock, and a null pointer means texts are shown as written, which is also
 * how English is served.
 */
#include "engine/translations.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>

#include "engine/log.h"
#include "engine/text.h"

namespace tq::i18n {

namespace {

// ---- reading a .mo file ----

constexpr uint32_t kMagic = 0x950412de;
// Far more than the game's texts in any language.
constexpr uintmax_t kMaxCatalogueBytes = 4u << 20;

// Copies with memcpy because an offset need not be aligned. Nothing is checked here: the caller
// makes sure four bytes exist at `at`. Swapping reverses the bytes, so 0xde120495 becomes
// 0x950412de.
uint32_t word(std::string_view bytes, size_t at, bool swapped) {
    uint32_t v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    if (swapped) v = (v >> 24) | ((v >> 8) & 0xff00u) | ((v << 8) & 0xff0000u) | (v << 24);
    return v;
}

// ---- the language in use ----

struct InUse {
    std::string language;
    Catalogue catalogue;
};

// Every catalogue put in use stays alive to the end, so a text looked up
// while another thread switches languages never dangles; a game switches a
// handful of times at most.
std::mutex kept_mutex;
// Hold kept_mutex while using the list. It stores pointers, so growing it never moves an InUse
// that in_use or a returned text refers to.
std::vector<std::unique_ptr<const InUse>>& kept() {
    static std::vector<std::unique_ptr<const InUse>> all;
    return all;
}
std::atomic<const InUse*> in_use{nullptr};

// "de_DE.UTF-8" gives "de_DE"; without a dot or an @ the whole name stays.
std::string bare_name(std::string_view name) {
    const size_t cut = name.find_first_of(".@");
    return std::string(name.substr(0, cut));
}

bool is_english(std::string_view name) {
    return name == "en" || name.substr(0, 3) == "en_";
}

}  // namespace

std::optional<Catalogue> Catalogue::parse(std::string_view mo, std::string* error) {
    auto bad = [error](const char* why) -> std::optional<Catalogue> {
        if (error) *error = why;
        return std::nullopt;
    };
    // Covers the header words read below, the last of which ends at byte 20.
    if (mo.size() < 28) return bad("too short for a catalogue");
    bool swapped = false;
    if (word(mo, 0, false) != kMagic) {
        swapped = true;
        if (word(mo, 0, true) != kMagic) return bad("not a .mo file");
    }
    if ((word(mo, 4, swapped) >> 16) > 1) return bad("a .mo revision this reader does not know");
    const uint32_t count = word(mo, 8, swapped);
    const uint32_t originals = word(mo, 12, swapped);
    const uint32_t translations = word(mo, 16, swapped);
    // Each table has 8 bytes a message; every string must lie inside the file.
    auto table_ok = [&](uint32_t at) { return at <= mo.size() && (mo.size() - at) / 8 >= count; };
    // Dividing the room left avoids an overflow in count * 8: in a 100-byte file a table at 28 has
    // room for 72 / 8 = 9 messages. string_at reads table entries unchecked and relies on this.
    if (!table_ok(originals) || !table_ok(translations)) return bad("its tables run past the end");
    auto string_at = [&](uint32_t table, uint32_t i, std::string_view& out) {
        const uint32_t length = word(mo, table + 8 * i, swapped);
        const uint32_t offset = word(mo, table + 8 * i + 4, swapped);
        // The extra byte is the NUL after each string. The offset is compared first so that the
        // subtraction cannot wrap.
        if (offset > mo.size() || mo.size() - offset < size_t(length) + 1) return false;
        out = mo.substr(offset, length);
        return true;
    };
    Catalogue c;
    for (uint32_t i = 0; i < count; ++i) {
        std::string_view id, text;
        if (!string_at(originals, i, id) || !string_at(translations, i, text))
            return bad("a message runs past the end");
        // The header (the empty id) and plural forms' other ids are not game texts.
        const std::string_view singular = id.substr(0, id.find('\0'));
        if (singular.empty()) continue;
        text = text.substr(0, text.find('\0'));
        // An untranslated message is left out, so tr() falls back to its id instead of showing
        // nothing.
        if (text.empty()) continue;
        c.map_.emplace(std::string(singular), std::string(text));
    }
    return c;
}

// The pointer leads into the map and lasts as long as the catalogue does.
const std::string* Catalogue::find(std::string_view msgid) const {
    const auto it = map_.find(msgid);
    return it == map_.end() ? nullptr : &it->second;
}

std::vector<std::string> Catalogue::ids() const {
    std::vector<std::string> out;
    out.reserve(map_.size());
    for (const auto& [id, text] : map_) out.push_back(id);
    return out;
}

// Returns names in the order to try them. With LANG=pt_BR.UTF-8 and LANGUAGE=pt_BR:es the result
// is pt_BR, pt, es: the plain language follows its regional form at once, and the repeated pt_BR
// from LANG is dropped.
std::vector<std::string> wanted_languages(const std::function<const char*(const char*)>& getenv) {
    auto value = [&](const char* name) -> std::string_view {
        const char* v = getenv(name);
        return v ? std::string_view(v) : std::string_view();
    };
    std::string_view locale;
    // The first variable that is set and not empty decides; the others are not consulted.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (locale = value(name); !locale.empty()) break;
    const std::string base = bare_name(locale);
    // LANGUAGE is ignored in these locales; "C.UTF-8" counts too, being cut to "C" above.
    if (base.empty() || base == "C" || base == "POSIX") return {};

    std::vector<std::string> names;
    std::string_view list = value("LANGUAGE");
    while (!list.empty()) {
        const size_t colon = list.find(':');
        names.push_back(bare_name(list.substr(0, colon)));
        list = colon == list.npos ? std::string_view() : list.substr(colon + 1);
    }
    names.push_back(base);

    std::vector<std::string> out;
    auto add = [&](const std::string& n) {
        for (const std::string& have : out)
            if (have == n) return;
        out.push_back(n);
    };
    for (const std::string& n : names) {
        if (n.empty()) continue;
        add(n);
        // Nothing after English could be reached, since use_language() succeeds for it without a
        // catalogue.
        if (is_english(n)) return out;
        if (const size_t under = n.find('_'); under != n.npos) {
            add(n.substr(0, under));
        }
    }
    return out;
}

CatalogueSource files_in(std::vector<std::string> dirs) {
    return [dirs = std::move(dirs)](const std::string& language) -> std::optional<std::string> {
        // A name from the environment never climbs out of the locale directory.
        if (language.empty() || language.find('/') != language.npos || language[0] == '.')
            return std::nullopt;
        // The first directory with a readable file wins. If those bytes then fail to parse, later
        // directories are not tried for that language.
        for (const std::string& dir : dirs) {
            if (dir.empty()) continue;
            const std::string path = dir + "/" + language + "/LC_MESSAGES/" + kDomain + ".mo";
            // Only a plain file of a catalogue's size: a FIFO there would never
            // end its read, a directory has no bytes.
            std::error_code error;
            if (!std::filesystem::is_regular_file(path, error)) continue;
            const auto size = std::filesystem::file_size(path, error);
            if (error || size > kMaxCatalogueBytes) continue;
            std::ifstream in(path, std::ios::binary);
            if (!in) continue;
            std::string bytes((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
            if (in.bad()) continue;
            return bytes;
        }
        return std::nullopt;
    };
}

// On failure the language in use stays as it was.
bool use_language(const std::string& language, const CatalogueSource& source, std::string* error) {
    if (language.empty() || is_english(language)) {
        in_use.store(nullptr);
        return true;
    }
    const std::optional<std::string> bytes = source ? source(language) : std::nullopt;
    if (!bytes) {
        if (error) *error = "no catalogue";
        return false;
    }
    std::optional<Catalogue> c = Catalogue::parse(*bytes, error);
    if (!c) return false;
    auto kept_one = std::make_unique<const InUse>(InUse{language, std::move(*c)});
    const InUse* p = kept_one.get();
    {
        std::lock_guard lock(kept_mutex);
        kept().push_back(std::move(kept_one));
    }
    // Published only once the list owns it, so readers never see a catalogue that could still be
    // freed.
    in_use.store(p);
    return true;
}

// Returns the language now in use, empty when that is English or when no candidate could be used.
std::string use_environment_language(const CatalogueSource& source,
                                     const std::function<const char*(const char*)>& getenv) {
    for (const std::string& language : wanted_languages(getenv)) {
        std::string error;
        if (use_language(language, source, &error)) return current_language();
        // Must match the text use_language() sets: a missing catalogue is passed over silently,
        // and only one that fails to parse is logged.
        if (error != "no catalogue")
            log().line("translations: the catalogue for " + tq::quoted(language) +
                       " does not read (" + error + "); trying the next language");
    }
    in_use.store(nullptr);
    return "";
}

std::string current_language() {
    const InUse* p = in_use.load();
    return p ? p->language : std::string();
}

// The pointer is loaded once, so a switch during the call does no harm. With no translation the
// result is a view of msgid itself, valid only while the caller's text is.
std::string_view tr(std::string_view msgid) {
    const InUse* p = in_use.load();
    if (!p || msgid.empty()) return msgid;
    const std::string* t = p->catalogue.find(msgid);
    return t ? std::string_view(*t) : msgid;
}

// "%2$s von %1$s" with {"3", "10"} gives "10 von 3". Numbers count from 1 and do not advance the
// position plain %s uses; a conversion without an argument yields nothing.
std::string format(std::string_view pattern, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(pattern.size());
    size_t next = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char ch = pattern[i];
        if (ch != '%' || i + 1 == pattern.size()) {
            out += ch;
            continue;
        }
        if (pattern[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        if (pattern[i + 1] == 's') {
            if (next < args.size()) out += args[next];
            ++next;
            ++i;
            continue;
        }
        // %N$s
        size_t j = i + 1;
        size_t n = 0;
        // The limit keeps n from overflowing: "%12345$s" stops at 1234, finds '5' instead of '$',
        // and is kept as written.
        while (j < pattern.size() && pattern[j] >= '0' && pattern[j] <= '9' && n < 1000)
            n = n * 10 + size_t(pattern[j++] - '0');
        if (n > 0 && j + 1 < pattern.size() && pattern[j] == '$' && pattern[j + 1] == 's') {
            if (n <= args.size()) out += args[n - 1];
            // Leaves i on the 's'; the loop's ++i steps past it.
            i = j + 1;
            continue;
        }
        out += ch;  // not a conversion: kept as written
    }
    return out;
}

}  // namespace tq::i18n
