// The settings store: integers and floats by string key, read with a default.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tq {

// Float keys hold 64-bit floats, so numbers above 2^127 keep their value. A caller
// that wants single precision (the best score) narrows before it writes.
using StoreValue = std::variant<int64_t, double>;

struct StoreEntry {
    std::string key;
    StoreValue value;
};

// A group of writes that reaches the store all or nothing.
class StoreBatch {
  public:
    void set_int(std::string key, int64_t v) { entries_.push_back({std::move(key), v}); }
    void set_float(std::string key, double v) { entries_.push_back({std::move(key), v}); }
    const std::vector<StoreEntry>& entries() const { return entries_; }
    bool empty() const { return entries_.empty(); }

  private:
    std::vector<StoreEntry> entries_;
};

class SettingsStore {
  public:
    virtual ~SettingsStore() = default;

    // A key that was never written reads as the default. So does a value that is not
    // a number of the key's type (written with the other type, not finite, or junk in
    // a damaged file), with one log line naming the key.
    virtual int64_t get_int(std::string_view key, int64_t fallback) = 0;
    virtual double get_float(std::string_view key, double fallback) = 0;
    virtual void set_int(std::string_view key, int64_t value) = 0;
    virtual void set_float(std::string_view key, double value) = 0;
    // Every entry of the batch is written, or none is.
    virtual void write(const StoreBatch& batch) = 0;
    // Every stored key, sorted by key (for state dumps and bug reports).
    virtual std::vector<StoreEntry> entries() = 0;
};

// Says once per key that a stored value was not usable and the default was read instead.
class BadValueLog {
  public:
    void note(std::string_view key, std::string_view what, std::string_view wanted);

  private:
    std::set<std::string, std::less<>> noted_;
};

// Whether a stored value can be read as a key of the other type: an integer for
// get_int, a finite float for get_float. `what` names what was found instead.
bool usable_int(const StoreValue& v, const char*& what);
bool usable_float(const StoreValue& v, const char*& what);

// Keeps everything in memory: tests, and the fallback when no file can be written.
class MemoryStore final : public SettingsStore {
  public:
    int64_t get_int(std::string_view key, int64_t fallback) override;
    double get_float(std::string_view key, double fallback) override;
    void set_int(std::string_view key, int64_t value) override;
    void set_float(std::string_view key, double value) override;
    void write(const StoreBatch& batch) override;
    std::vector<StoreEntry> entries() override;

  private:
    const StoreValue* find(std::string_view key) const;
    void put(std::string_view key, StoreValue v);
    std::vector<StoreEntry> entries_;  // sorted by key
    BadValueLog bad_;
};

}  // namespace tq
