// The player's stocks: gold and gems added and spent, and a purchase paid from any integer stocks.
#pragma once

#include <initializer_list>
#include <span>
#include <string_view>

namespace tf {
class ProfileStore;
}

namespace tf::currency {

// Adds the amounts (negative to spend) to "gold" and "gem", each held at the 32-bit limits;
// an amount of 0 leaves its key unwritten.
void AddGoldGem(ProfileStore& store, int gold, int gem);

// One part of a price: `amount` (0 or more) taken from the integer key `key`.
struct Cost {
  std::string_view key;
  int amount;
};
// A purchase: takes every cost when each stock covers its own at this moment, and writes
// nothing when one falls short (the refusal is logged, naming the stock); returns whether it
// paid. A stock is checked when it is paid, never earlier: the player may have spent elsewhere
// since the price was shown. Stops the running operation on a negative amount.
[[nodiscard]] bool Pay(ProfileStore& store, std::span<const Cost> costs);
[[nodiscard]] inline bool Pay(ProfileStore& store, std::initializer_list<Cost> costs) {
  return Pay(store, std::span<const Cost>(costs.begin(), costs.size()));
}
// Pay of `gold` gold and `gem` gems.
[[nodiscard]] bool PayGoldGem(ProfileStore& store, int gold, int gem);

}  // namespace tf::currency
