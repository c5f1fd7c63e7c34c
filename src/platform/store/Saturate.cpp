/*
 * Computes with int values in 64 bits, so that a result out of range is clamped in addition and
 * ends in Stop in FitStored.
 */
#include "platform/store/Saturate.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

#include "platform/base/Errors.h"
#include "platform/store/ProfileStore.h"

namespace tf {

namespace {
constexpr std::int64_t kLowest = std::numeric_limits<int>::min(), kHighest = std::numeric_limits<int>::max();
}

// 2147483647 + 1 is 2147483648 in 64 bits and is clamped back to 2147483647; added as int it would
// overflow.
int SaturatingAdd(int a, int b) { return static_cast<int>(std::clamp(std::int64_t{a} + b, kLowest, kHighest)); }

int AddToStored(ProfileStore& store, std::string_view key, int n) {
  const int sum = SaturatingAdd(store.GetInt(key), n);
  store.SetInt(key, sum);
  return sum;
}

// value serves only the message; the range test looks at result.
int FitStored(std::int64_t result, std::string_view key, std::int64_t value, std::string_view what) {
  if (result < kLowest || result > kHighest)
    Stop(fmt::format("key \"{}\" holds {}, too {} for {}", key, value, result > 0 ? "large" : "small", what));
  return static_cast<int>(result);
}

}  // namespace tf
