// Every text of the items screens (the weapons page, crafting, the upgrade panel, a chest
// window) stands at least 16 pixels high in capitals at 1280 x 720 (and so at 800 x 480 in
// proportion), and for a Russian player every worded text is Russian, weapon names too.
#include <gtest/gtest.h>

#include <cctype>

#include "ItemsFixture.h"
#include "platform/draw/Render.h"
#include "platform/frame/DrawList.h"
#include "platform/services/AppServices.h"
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

// A word: two Latin letters in a row ("x 1.35" is a number with its sign).
bool HasLatinWord(const std::string& t) {
  for (size_t i = 1; i < t.size(); ++i)
    if (std::isalpha(static_cast<unsigned char>(t[i - 1])) && std::isalpha(static_cast<unsigned char>(t[i])))
      return true;
  return false;
}
bool HasCyrillic(const std::string& t) {
  for (unsigned char c : t)
    if (c >= 0xD0 && c <= 0xD3) return true;
  return false;
}

TEST(ItemsTexts, EveryTextIsTallEnoughAndRussianForARussianPlayer) {
  for (const std::string lang : {"en", "ru"}) {
    SCOPED_TRACE(lang);
    auto app = MakeDesktopAppServices(lang);
    ItemsWorld f;
    f.services.app = app.get();
    f.Give({"12;0;3;1;1;10;1;0;0", "22;crafted;5;1;1;10;1;0;0"});
    f.OpenItems();
    f.Tap("2");
    f.Tap("b_upgrade");
    f.world->SendMessage(f.Get("_MenuChests").Ref(), "OpenChest", std::string("1"));
    f.world->SendMessage(f.Get("_MenuChests").Ref(), "OpenChest", std::string("-1"));
    f.Frames(100);
    EXPECT_EQ(f.Label("t_weapName"), lang == "ru" ? "Трезубец бури" : "Tempest Trident");
    int checked = 0;
    for (GameObject* o : f.world->AllObjects()) {
      auto* t = o->GetComponent<TextMesh>();
      if (!t || t->text.empty()) continue;
      if (!Under(*o, "itemsScreen") && !Under(*o, "ChestOpenMenu(Clone)")) continue;
      ++checked;
      const float capitals = t->characterSize * o->LossyScale().y * kPixelsPerUnit * kCapHeightPerLine;
      EXPECT_GE(capitals, kLeastCapitalPixels) << o->Path() << " \"" << t->text << "\"";
      // Parts never shown (the other half of a chest) keep the text they were made with.
      if (lang == "ru" && o->ActiveInHierarchy() && HasLatinWord(t->text)) {
        EXPECT_TRUE(HasCyrillic(t->text)) << o->Path() << " \"" << t->text << "\" stays English";
      }
    }
    EXPECT_GT(checked, 100);
  }
}

}  // namespace
}  // namespace tf::test
