/*
 * Adds to the gold and gem stocks and takes purchase prices from any integer stocks. PayGoldGem
 * names its two keys and goes through Pay, which checks every part before it takes any.
 */
#include "profile/Currency.h"

#include <fmt/format.h>

#include "platform/base/Errors.h"
#include "platform/base/Log.h"
#include "profile/Keys.h"

namespace tf::currency {

void AddGoldGem(ProfileStore& store, int gold, int gem) {
  if (gold != 0) keys::gold.Add(store, gold);
  if (gem != 0) keys::gem.Add(store, gem);
}

bool Pay(ProfileStore& store, std::span<const Cost> costs) {
  for (const Cost& c : costs) {
    if (c.amount < 0) Stop(fmt::format("a price of {} from \"{}\" is below zero", c.amount, c.key));
    // A zero part also passes when its stock is below zero.
    if (c.amount == 0) continue;  // a part it does not cost is neither read nor written
    const int stock = store.GetInt(c.key);
    if (stock < c.amount) {
      LogLine(fmt::format("purchase refused: it costs {} from \"{}\", which holds {}", c.amount, c.key, stock));
      return false;
    }
  }
  // Runs only after each part has passed, so a refusal leaves every stock as it was. Negating
  // cannot overflow, as the amounts left are above zero.
  for (const Cost& c : costs)
    if (c.amount != 0) AddToStored(store, c.key, -c.amount);
  return true;
}

bool PayGoldGem(ProfileStore& store, int gold, int gem) {
  return Pay(store, {{keys::gold.Name(), gold}, {keys::gem.Name(), gem}});
}

}  // namespace tf::currency
