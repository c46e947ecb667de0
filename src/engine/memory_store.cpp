#include <algorithm>

#include "engine/store.h"

namespace tq {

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
    if (v && std::holds_alternative<int64_t>(*v)) return std::get<int64_t>(*v);
    return fallback;
}

float MemoryStore::get_float(std::string_view key, float fallback) {
    const StoreValue* v = find(key);
    if (v && std::holds_alternative<float>(*v)) return std::get<float>(*v);
    return fallback;
}

void MemoryStore::set_int(std::string_view key, int64_t value) {
    put(key, value);
}
void MemoryStore::set_float(std::string_view key, float value) {
    put(key, value);
}

void MemoryStore::write(const StoreBatch& batch) {
    for (const auto& e : batch.entries()) put(e.key, e.value);
}

std::vector<StoreEntry> MemoryStore::entries() {
    return entries_;
}

}  // namespace tq
