// Arithmetic on stored integers. Currencies and counters saturate at the 32-bit limits, so a
// large stored value never wraps around. A formula over a stored value is worked out in 64
// bits; a result that does not fit in 32 bits stops the running operation with a message
// naming the key and the value it holds.
#pragma once

#include <cstdint>
#include <string_view>

namespace tf {

class ProfileStore;

// a + b, held at the 32-bit limits.
int SaturatingAdd(int a, int b);
// Adds n to the integer under `key`, held at the 32-bit limits; returns the new value.
int AddToStored(ProfileStore& store, std::string_view key, int n);
// `result`, worked out from `value` (what `key` holds) for `what`, as a 32-bit integer.
// Stops the running operation when it does not fit.
int FitStored(std::int64_t result, std::string_view key, std::int64_t value, std::string_view what);

}  // namespace tf
