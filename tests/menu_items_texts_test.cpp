// Every text of the items screens (the weapons page, crafting, the upgrade panel, a chest
// window) stands at least 16 pixels high in capitals at 1280 x 720 (and so at 800 x 480 in
// proportion), and every worded text has its Russian
// variant (weapon names are names and stay as they are).
#include <gtest/gtest.h>

#include <cctype>

#include "ItemsFixture.h"
#include "platform/draw/DrawList.h"
#include "platform/draw/Render.h"
#include "ui/translateLanguages.h"

namespace tf::test {
namespace {

constexpr float kPixelsPerUnit = 72;  // 720 pixels over the menu camera's 10 units
constexpr float kLeastCapitalPixels = 16;

bool Under(const GameObject& o, std::string_view ancestor) {
  for (const GameObject* p = &o; p; p = p->ParentPtr())
    if (p->Name() == ancestor) return true;
  return false;
}

TEST(ItemsTexts, EveryTextIsReadableAtTheSmallSizeAndHasItsRussianVariant) {
  ItemsWorld f;
  f.Give({"12;0;3;1;1;10;1;0;0", "22;crafted;5;1;1;10;1;0;0"});
  f.OpenItems();
  f.Tap("2");
  f.Tap("b_upgrade");
  f.world->SendMessage(f.Get("_MenuChests").Ref(), "OpenChest", std::string("1"));
  f.world->SendMessage(f.Get("_MenuChests").Ref(), "OpenChest", std::string("-1"));
  f.Frames(100);
  int checked = 0;
  for (GameObject* o : f.world->AllObjects()) {
    auto* t = o->GetComponent<TextMesh>();
    if (!t || t->text.empty()) continue;
    const bool ours = Under(*o, "itemsScreen") || Under(*o, "ChestOpenMenu(Clone)");
    if (!ours) continue;
    ++checked;
    const float capitals = t->characterSize * o->LossyScale().y * kPixelsPerUnit * kCapHeightPerLine;
    EXPECT_GE(capitals, kLeastCapitalPixels) << o->Path() << " \"" << t->text << "\"";
    // A word: two letters in a row ("x 1.35" is a number with its sign).
    bool worded = false;
    for (size_t i = 1; i < t->text.size(); ++i)
      worded |= std::isalpha(static_cast<unsigned char>(t->text[i - 1])) && std::isalpha(static_cast<unsigned char>(t->text[i]));
    const bool weaponName = o->Name() == "t_weapName" ||
                            ((o->Name() == "name" || o->Name() == "name2") && !o->ParentPtr()->GetComponent<translateLanguages>() &&
                             o->ParentPtr()->Name().rfind("recipe_", 0) == 0 &&
                             std::isdigit(static_cast<unsigned char>(o->ParentPtr()->Name()[7])));
    if (worded && !weaponName) {
      EXPECT_TRUE(o->GetComponent<translateLanguages>()) << o->Path() << " \"" << t->text << "\"";
    }
  }
  EXPECT_GT(checked, 100);
}

}  // namespace
}  // namespace tf::test
