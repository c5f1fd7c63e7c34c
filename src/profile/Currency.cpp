#include "profile/Currency.h"

#include "profile/Keys.h"

namespace tf::currency {

void AddGoldGem(ProfileStore& store, int gold, int gem) {
  if (gold != 0) keys::gold.Add(store, gold);
  if (gem != 0) keys::gem.Add(store, gem);
}

}  // namespace tf::currency
