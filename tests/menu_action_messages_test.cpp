// Every action of the menu answers on screen with one short message of what changed and what
// it cost, in the player's language: the wheel's prize, a craft, a level up, a weapon upgrade,
// a skin or weapon bought, an item deleted, a code accepted, the visit's reward, a purchase
// refused for want of gems. The message stands 16 px or more at 720 lines and inside the
// window at both sizes.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>

#include "ItemsFixture.h"
#include "platform/draw/SpriteCatalog.h"
#include "platform/frame/DrawList.h"
#include "platform/services/AppServices.h"
#include "ui/Toast.h"

namespace tf::test {
namespace {

// Plays every row of a table of menu actions, in each language and at each window size, and checks
// the message it leaves. Each combination gets its own ItemsWorld, so coins and items set by one
// row never reach the next. The text is read from the world right after the action, then looked up
// in the draw list to measure its height and place, and last the frames run on until it has gone.
// The app services carry the language and are shared by the rows of that language.
constexpr float kLeastCapPixelsAt720 = 16;

// The sprites are loaded on the first call and kept in function statics, so the many draw lists
// built below share one catalogue.
const SpriteCatalog& Catalog() {
  static const SpriteCatalog cat = [] {
    std::vector<std::string> faults;
    return SpriteCatalog::LoadDir(std::filesystem::path(TF_DATA_DIR) / "sprites", faults);
  }();
  return cat;
}

struct Case {
  const char* action;
  // Must return while its message still stands, because the text is read straight after it. Rows
  // that wait for a delayed result therefore run only as many frames as that needs.
  std::function<void(ItemsWorld&)> act;
  std::vector<const char*> en, ru;  // parts the message holds
};

const Case kCases[] = {
    {"a free spin of the wheel names its prize",
     [](ItemsWorld& f) {
       f.Tap("b_spinMenu");
       f.Tap("b_freeSpin");
       // The message comes when the wheel has finished, not on the tap. The prize itself is not
       // fixed here, so the row checks only the opening words.
       f.Frames(60 * 3);
     },
     {"Wheel prize: +"},
     {"Приз колеса: +"}},
    {"a craft says what it made and what it cost",
     [](ItemsWorld& f) {
       // Materials and both currencies are stocked high so that the row does not depend on the
       // recipe's cost.
       for (const char* k : {"wood", "iron", "rock", "powder", "lava", "diamond"}) f.profile->SetInt(k, 100000);
       f.profile->SetInt("gold", 1000000);
       f.profile->SetInt("gem", 100000);
       f.Tap("b_items");
       f.Tap("b_craft");
       f.Frames(1);
       f.Tap("b_craftItem");
     },
     {"Crafted: ", " gold"},
     {"Создано: ", " золота"}},
    {"a level up names the raised skill and the gems",
     [](ItemsWorld& f) {
       // Exactly the price of the first level: 30 gems at level 0 give "Level 1" and "-30 gems".
       f.profile->SetInt("gem", 30);
       f.Tap("b_items");
       f.Tap("b_character");
       f.Frames(1);
       f.Tap("b_skillLevelUp");
     },
     {"Level 1: +1 ", ", -30 gems"},
     {"Уровень 1: +1 ", ", -30 кристаллов"}},
    {"a weapon upgrade names the new level, the runes and the gold",
     [](ItemsWorld& f) {
       f.profile->SetInt("starRune", 100);
       f.profile->SetInt("gold", 1000000);
       f.Tap("b_items");
       // The path names the parent because skin tiles carry plain numbers as names too.
       f.Tap("itemsView/2");
       f.Tap("b_upgrade");
       f.Frames(1);
       f.Tap("rune_star");
       f.Tap("bb_upgrade");
     },
     {"Weapon upgraded to level 1, -2 star runes, -", " gold"},
     {"Оружие улучшено до уровня 1, -2 рун звезды, -", " золота"}},
    {"a chest offer too dear says the gems are short and shows where they come from",
     [](ItemsWorld& f) {
       f.Tap("b_shop");
       f.Tap("b_chests");
       f.Tap("offerResources/b_shopItem");
       // The chests tab puts ShopMenu at y 100 and the resources page is at 200, so 200 here shows
       // that the refusal itself changed the page.
       EXPECT_EQ(f.Get("ShopMenu").LocalPosition().y, 200);
     },
     {"Not enough gems"},
     {"Не хватает кристаллов"}},
    {"a skin bought says it is worn and what it cost",
     [](ItemsWorld& f) {
       f.profile->SetInt("gold", 10000000);
       f.Tap("b_items");
       f.Tap("b_skin");
       // Takes the last tile by its place, so the row needs no skin number; skin 0 would not do,
       // being owned from the start.
       f.TapAt(f.Get("skinGrid").Children().back()->Position().xy());
       f.Tap("b_buySkin");
     },
     {"Skin bought and worn: +", " gold"},
     {"Скин куплен и надет: +", " золота"}},
    {"a weapon bought says where it waits and its price",
     [](ItemsWorld& f) {
       f.profile->SetInt("gem", 100000);
       f.Tap("b_shop");
       f.Tap("b_offerDay");
       // The day's offers are drawn by the shop, so the price is unknown here and the row checks
       // only the words around it.
       f.Tap("weaponSlot1/b_buyWeap");
     },
     {"Weapon bought", " gems"},
     {"Оружие куплено", " кристаллов"}},
    {"an item deleted says so",
     [](ItemsWorld& f) {
       f.Tap("b_items");
       f.Tap("itemsView/2");
       f.Tap("b_delete");
     },
     {"Item deleted"},
     {"Предмет удалён"}},
    {"a code accepted says what it gave",
     [](ItemsWorld& f) { f.Type("InputField2", "favorq314"); },
     {"Code accepted: +70000 gold, +350 gems"},
     {"Код принят: +70000 золота, +350 кристаллов"}},
    {"the visit says what it paid",
     [](ItemsWorld& f) {
       f.Tap("b_shop");
       f.Tap("b_other");
       f.Tap("b_insta");
       // The reward is paid about 2 seconds after the tap. At 60 frames a second, 180 frames pass
       // that point and still leave the message standing.
       f.Frames(60 * 3);
     },
     {"Thanks for visiting: +3000 gold, +40 gems"},
     {"Спасибо за визит: +3000 золота, +40 кристаллов"}},
};

TEST(ActionMessages, EachActionShowsWhatChangedInThePlayersLanguageReadablyOnScreen) {
  for (const std::string lang : {"en", "ru"}) {
    auto app = MakeDesktopAppServices(lang);
    for (const Case& c : kCases) {
      for (Vec2 view : {Vec2{1280, 720}, Vec2{800, 480}}) {
        SCOPED_TRACE(fmt::format("{} ({}, {}x{})", c.action, lang, view.x, view.y));
        ItemsWorld f;
        // A plain pointer into `app`, which is declared outside the loop and so outlives every
        // world. It is set before the menu opens.
        f.services.app = app.get();
        f.Give({Plain(1), Plain(2)}, 1);
        f.world->mutableInput().viewSize = view;
        f.OpenMenu();
        f.Frames(1);
        EXPECT_EQ(ToastText(*f.world), "") << "nothing said before the action";
        c.act(f);
        const std::string said = ToastText(*f.world);
        for (const char* part : lang == "ru" ? c.ru : c.en) EXPECT_NE(said.find(part), std::string::npos) << said;
        bool drawn = false;
        for (const DrawItem& it : BuildDrawList(*f.world, view, Catalog()).items) {
          if (it.kind != DrawItem::Kind::Text || it.text != said) continue;
          drawn = true;
          // The least height scales with the window: 16 px at 720 lines, 16 * 480 / 720 = 10.67 px
          // at 480. The 0.01 absorbs float rounding.
          EXPECT_GE(TextHeightPixels(it), kLeastCapPixelsAt720 * view.y / 720 - 0.01f);
          // Centred and wrapped inside its strip, which stands inside the window.
          const Vec2 at = it.corners[0];
          EXPECT_EQ(it.align, 0);
          EXPECT_GT(it.wrapWidth, 0);
          // The anchor is the middle of the text, so half the wrap width lies on each side:
          // anchored at x 400 in an 800 px window, the strip may be at most 800 wide.
          EXPECT_GE(at.x - it.wrapWidth / 2, 0);
          EXPECT_LE(at.x + it.wrapWidth / 2, view.x);
          EXPECT_GE(at.y - it.fontPixels, 0);
          EXPECT_LE(at.y + it.fontPixels, view.y);
        }
        // Without this flag the loop would pass silently when no draw item carries the message.
        EXPECT_TRUE(drawn) << "the message is on screen";
        // It goes after a few seconds.
        f.Frames(60 * 4);
        EXPECT_EQ(ToastText(*f.world), "");
      }
    }
  }
}

}  // namespace
}  // namespace tf::test
