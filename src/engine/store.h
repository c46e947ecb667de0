// The settings store: integers and floats by string key, read with a default.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tq {

using StoreValue = std::variant<int64_t, float>;

struct StoreEntry {
    std::string key;
    StoreValue value;
};

// A group of writes that reaches the store all or nothing.
class StoreBatch {
  public:
    void set_int(std::string key, int64_t v) { entries_.push_back({std::move(key), v}); }
    void set_float(std::string key, float v) { entries_.push_back({std::move(key), v}); }
    const std::vector<StoreEntry>& entries() const { return entries_; }
    bool empty() const { return entries_.empty(); }

  private:
    std::vector<StoreEntry> entries_;
};

class SettingsStore {
  public:
    virtual ~SettingsStore() = default;

    // A key that was never written, or was written with the other type,
    // reads as the default.
    virtual int64_t get_int(std::string_view key, int64_t fallback) = 0;
    virtual float get_float(std::string_view key, float fallback) = 0;
    virtual void set_int(std::string_view key, int64_t value) = 0;
    virtual void set_float(std::string_view key, float value) = 0;
    // Every entry of the batch is written, or none is.
    virtual void write(const StoreBatch& batch) = 0;
    // Every stored key, sorted by key (for state dumps and bug reports).
    virtual std::vector<StoreEntry> entries() = 0;
};

// Keeps everything in memory: tests, and the fallback when no file can be written.
class MemoryStore final : public SettingsStore {
  public:
    int64_t get_int(std::string_view key, int64_t fallback) override;
    float get_float(std::string_view key, float fallback) override;
    void set_int(std::string_view key, int64_t value) override;
    void set_float(std::string_view key, float value) override;
    void write(const StoreBatch& batch) override;
    std::vector<StoreEntry> entries() override;

  private:
    const StoreValue* find(std::string_view key) const;
    void put(std::string_view key, StoreValue v);
    std::vector<StoreEntry> entries_;  // sorted by key
};

}  // namespace tq
