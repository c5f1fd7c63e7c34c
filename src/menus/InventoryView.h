// The inventory grid's tints (the grid itself is Menu::UpdateItemsView, InventoryView.cpp).
#pragma once

#include <optional>

#include "platform/base/Math.h"
#include "profile/WeaponItems.h"

namespace tf {

// The tint of a cell's children: orange for a crafted item, otherwise by the template's tier
// (15 and up blue, 21 and up magenta, 25 and up red); none below 15 (the cell keeps its colours).
std::optional<Color> ItemCellTint(const items::Record& record);

}  // namespace tf
