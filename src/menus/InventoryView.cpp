// The inventory grid: one cell per item of the list, five a row and four rows in view, later
// items parked far below; each cell shows its weapon's picture, its children take the tint of
// the item's tier (or the crafted tint), and the equipped-item marker sits on the equipped cell.
#include "menus/InventoryView.h"

#include <vector>

#include "menus/Menu.h"
#include "platform/base/Errors.h"
#include "platform/base/Log.h"
#include "platform/draw/Render.h"
#include "platform/scene/World.h"
#include "profile/Keys.h"
#include "profile/ObjectNames.h"
#include "profile/WeaponCollector.h"
#include "profile/WeaponItems.h"

namespace tf {

namespace {

// The grid's cursor: a cell's offset in the world from "itemsView" (which is scaled to fit the
// page, so its own space is not the world's).
constexpr float kFirstCell = 0.001f;
constexpr float kCellStep = 1.5f;
constexpr float kRowEnd = 7;     // past this x the row is full
constexpr float kLastRowY = -5;  // below this y a cell is parked out of sight
constexpr float kParkedY = -999;

// Tints of a cell's children by the item's template index; each later tier overwrites.
struct Tier {
  int from;
  Color tint;
};
constexpr Tier kTiers[] = {{15, {0, 0.5f, 1, 0.3f}}, {21, {1, 0, 1, 0.3f}}, {25, {1, 0, 0, 0.3f}}};
constexpr Color kCraftedTint{1, 0.5f, 0, 0.3f};

}  // namespace

std::optional<Color> ItemCellTint(const items::Record& record) {
  if (record.origin == items::kCraftedMark) return kCraftedTint;
  std::optional<Color> tint;
  for (const Tier& t : kTiers)
    if (record.templateIndex >= t.from) tint = t.tint;
  return tint;
}

void Menu::UpdateItemsView() {
  World& w = GetWorld();
  // A chest may have appended to the store since the last operation of the menu.
  RefreshCache();
  ObjectRef view = w.Require(objects::itemsView);
  for (const ObjectRef& child : std::vector<ObjectRef>(view->Children()))
    if (GameObject* c = child.Get(); c && c->Name() != "empty") w.Destroy(child);

  auto& catalogue = w.Require<WeaponCollector>(objects::WeaponCollector);
  std::vector<ObjectRef> cells;
  float x = kFirstCell, y = kFirstCell;
  for (const std::string& number : items::SplitList(items)) {
    if (number.empty()) continue;
    // A record that cannot be read is left out of the grid (and named in the log); the
    // other items still show.
    items::Record record;
    ObjectRef weaponTemplate;
    try {
      record = items::ParseRecord(keys::ItemRecord(number).Get(w.profile()), number);
      weaponTemplate = catalogue.TemplateAt(record.templateIndex);
    } catch (const OperationStopped& e) {
      LogOnce("cell " + number, "inventory: item " + number + " is not shown: " + e.what());
      continue;
    }
    ObjectRef cell = w.Instantiate(itemTemplate, std::nullopt, itemTemplate->Rotation(), view);
    cell->SetPosition(view->Position() + Vec3{x, y, 0});
    if (auto* picture = cell->GetComponent<SpriteRenderer>())
      for (const ObjectRef& c : weaponTemplate->Children())
        if (GameObject* child = c.Get(); child && child->Name() == "weap2")
          if (auto* sr = child->GetComponent<SpriteRenderer>()) picture->sprite = sr->sprite;
    if (std::optional<Color> tint = ItemCellTint(record))
      for (const ObjectRef& c : cell->Children())
        if (GameObject* child = c.Get())
          if (auto* sr = child->GetComponent<SpriteRenderer>()) sr->color = *tint;
    cell->SetName(number);
    cells.push_back(cell);

    x += kCellStep;
    if (x > kRowEnd) {
      x = 0;
      y -= kCellStep;
      if (y < kLastRowY) y = kParkedY;
    }
  }
  if (weapSelect)
    for (const ObjectRef& cell : cells)
      if (cell->Name() == weapon) weapSelect->SetPosition(cell->Position());
}

}  // namespace tf
