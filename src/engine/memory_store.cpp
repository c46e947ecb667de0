// The memory store, and the rules both stores share for values they cannot use.
#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/store.h"
#include "engine/text.h"

namespace tq {

void BadValueLog::note(std::string_view key, std::string_view what, std::string_view wanted) {
    // One line per key, however often it is read; a later bad value of another kind under the same
    // key stays silent too.
    if (noted_.count(key)) return;
    noted_.emplace(key);
    log().line("settings: " + quoted(key) + " holds " + std::string(what) + ", not " +
               std::string(wanted) + "; read as the default");
}

// Sets `what` only on failure, to the words that note() puts in its message.
bool usable_int(const StoreValue& v, const char*& what) {
    if (std::holds_alternative<int64_t>(v)) return true;
    what = "a float";
    return false;
}

bool usable_float(const StoreValue& v, const char*& what) {
    // Integers are not converted: a key holding the integer 3 reads as the fallback, not as 3.0.
    if (!std::holds_alternative<double>(v)) {
        what = "an integer";
        return false;
    }
    const double d = std::get<double>(v);
    if (std::isfinite(d)) return true;
    what = std::isnan(d) ? "NaN" : "infinity";
    return false;
}

// Relies on entries_ being sorted by key. With "a" and "c" stored, a search for "b" stops at "c",
// and the comparison turns that into null. The pointer is good only until the next insertion.
const StoreValue* MemoryStore::find(std::string_view key) const {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                               [](const StoreEntry& e, std::string_view k) { return e.key < k; });
    if (it == entries_.end() || it->key != key) return nullptr;
    return &it->value;
}

void MemoryStore::put(std::string_view key, StoreValue v) {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                               [](const StoreEntry& e, std::string_view k) { return e.key < k; });
    if (it != entries_.end() && it->key == key)
        it->value = v;
    else
        entries_.insert(it, StoreEntry{std::string(key), v});
}

int64_t MemoryStore::get_int(std::string_view key, int64_t fallback) {
    const StoreValue* v = find(key);
    // A missing key is normal and not logged; only a value of the wrong kind is, and it stays
    // stored.
    if (!v) return fallback;
    const char* what = "";
    if (usable_int(*v, what)) return std::get<int64_t>(*v);
    bad_.note(key, what, "an integer");
    return fallback;
}

double MemoryStore::get_float(std::string_view key, double fallback) {
    const StoreValue* v = find(key);
    if (!v) return fallback;
    const char* what = "";
    if (usable_float(*v, what)) return std::get<double>(*v);
    bad_.note(key, what, "a finite float");
    return fallback;
}

void MemoryStore::set_int(std::string_view key, int64_t value) {
    put(key, value);
}
void MemoryStore::set_float(std::string_view key, double value) {
    put(key, value);
}

void MemoryStore::write(const StoreBatch& batch) {
    // Applied in batch order, so the last entry for a repeated key wins.
    for (const auto& e : batch.entries()) put(e.key, e.value);
}

std::vector<StoreEntry> MemoryStore::entries() {
    return entries_;
}

}  // namespace tq
