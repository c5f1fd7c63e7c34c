// The game's menu scene on a profile that already holds the items a test names, and the weapon
// templates of the catalogue, for the inventory, crafting, upgrade and chest tests.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "MenuFixture.h"
#include "battle/WeaponMain.h"
#include "profile/WeaponCollector.h"

namespace tf::test {

class ItemsWorld : public MenuWorld {
 public:
  // A returning player (no first start) holding `records` as items 1, 2, ... with item
  // `equipped` equipped.
  void Give(const std::vector<std::string>& records, int equipped = 1) {
    ProfileStore& p = *profile;
    p.SetInt("firstStart", 1);
    p.SetString("StoryLevel", "1");
    std::string list;
    for (size_t i = 0; i < records.size(); ++i) {
      const std::string n = std::to_string(i + 1);
      p.SetString(n, records[i]);
      list += (i ? ";" : "") + n;
    }
    p.SetString("items", list);
    p.SetInt("lastItem", static_cast<int>(records.size()));
    p.SetString("weapon", records.empty() ? "" : std::to_string(equipped));
  }
  // The menu on the items screen's weapons page.
  void OpenItems() {
    OpenMenu();
    Frames(2);
    Tap("b_items");
  }
  GameObject& WeaponTemplate(int index) { return *Get<WeaponCollector>("_WeaponCollector").TemplateAt(index); }
  // The grid's cells in their order.
  std::vector<GameObject*> Cells() {
    std::vector<GameObject*> out;
    for (const ObjectRef& c : Get("itemsView").Children())
      if (GameObject* cell = c.Get(); cell && cell->Name() != "empty" && cell->Tag() == "Item") out.push_back(cell);
    return out;
  }
  std::string S(const std::string& key) { return profile->GetString(key); }
  int I(const std::string& key) { return profile->GetInt(key); }
};

inline std::string Plain(int templateIndex) { return std::to_string(templateIndex) + ";0;0;0;0;0;0;0;0"; }

}  // namespace tf::test
