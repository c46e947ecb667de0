// The type of the dump's JSON documents, for headers that only pass them on.
#pragma once

#include <nlohmann/json_fwd.hpp>

namespace tq {

using JsonDoc = nlohmann::ordered_json;

}  // namespace tq
