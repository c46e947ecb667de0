// FNV-1a over raw bytes: the painter's caches key their pictures by it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tq {

struct FnvHash {
    uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    template <class T>
    void add(const T& v) {
        bytes(&v, sizeof v);
    }
};

}  // namespace tq
