// A memory store that logs every call in order, for tests that check which
// keys the game reads and writes, and how its writes arrive (one by one or
// as batches).
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/store.h"

namespace tq::test {

enum class StoreOp { GetInt, GetFloat, SetInt, SetFloat, Batch };

struct StoreCall {
    StoreOp op;
    std::string key;   // empty for a batch
    StoreValue value;  // the default of a read, the value of a write
    std::vector<StoreEntry> batch;
};

class RecordingStore final : public SettingsStore {
  public:
    int64_t get_int(std::string_view key, int64_t fallback) override {
        refuse(key);
        calls.push_back({StoreOp::GetInt, std::string(key), fallback, {}});
        return inner.get_int(key, fallback);
    }
    double get_float(std::string_view key, double fallback) override {
        refuse(key);
        calls.push_back({StoreOp::GetFloat, std::string(key), fallback, {}});
        return inner.get_float(key, fallback);
    }
    void set_int(std::string_view key, int64_t value) override {
        calls.push_back({StoreOp::SetInt, std::string(key), value, {}});
        inner.set_int(key, value);
    }
    void set_float(std::string_view key, double value) override {
        calls.push_back({StoreOp::SetFloat, std::string(key), value, {}});
        inner.set_float(key, value);
    }
    void write(const StoreBatch& batch) override {
        calls.push_back({StoreOp::Batch, {}, int64_t(0), batch.entries()});
        inner.write(batch);
    }
    std::vector<StoreEntry> entries() override { return inner.entries(); }

    static constexpr size_t npos = size_t(-1);
    // First call of the given kind on key at or after index from.
    size_t find(StoreOp op, const std::string& key, size_t from = 0) const {
        for (size_t i = from; i < calls.size(); ++i)
            if (calls[i].op == op && calls[i].key == key) return i;
        return npos;
    }
    size_t first_batch() const {
        for (size_t i = 0; i < calls.size(); ++i)
            if (calls[i].op == StoreOp::Batch) return i;
        return npos;
    }
    std::vector<double> float_writes(const std::string& key) const {
        std::vector<double> out;
        for (const StoreCall& c : calls)
            if (c.op == StoreOp::SetFloat && c.key == key) out.push_back(std::get<double>(c.value));
        return out;
    }
    // Every batch written so far, oldest first.
    std::vector<std::vector<StoreEntry>> batches() const {
        std::vector<std::vector<StoreEntry>> out;
        for (const StoreCall& c : calls)
            if (c.op == StoreOp::Batch) out.push_back(c.batch);
        return out;
    }
    // Writes that arrived one by one, outside a batch.
    int single_writes() const {
        int n = 0;
        for (const StoreCall& c : calls) n += c.op == StoreOp::SetInt || c.op == StoreOp::SetFloat;
        return n;
    }

    MemoryStore inner;  // values put here directly are not logged
    std::vector<StoreCall> calls;
    // A read of this key throws, to see how the game takes a failing store.
    std::string refused_key;

  private:
    void refuse(std::string_view key) const {
        if (!refused_key.empty() && key == refused_key)
            throw std::runtime_error("store refused " + refused_key);
    }
};

}  // namespace tq::test
