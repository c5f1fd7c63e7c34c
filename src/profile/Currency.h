// The player's two currencies, gold and gems: the one operation that adds and spends them.
#pragma once

namespace tf {
class ProfileStore;
}

namespace tf::currency {

// Adds the amounts (negative to spend) to "gold" and "gem", each held at the 32-bit limits;
// an amount of 0 leaves its key unwritten.
void AddGoldGem(ProfileStore& store, int gold, int gem);

}  // namespace tf::currency
