// The character screen and the skins page in the game's menu scene: what a level costs and
// what ten of them raise, the buy control's state, skins bought at exactly their price or
// one gold short, put on, laid out in the grid, and worn by the hero in every arena.
#include <gtest/gtest.h>

#include <limits>

#include "BattleFixtures.h"
#include "MenuFixture.h"
#include "economy/characterUpgrade.h"
#include "menus/SelectSkin.h"
#include "platform/base/Errors.h"
#include "platform/base/Log.h"
#include "platform/draw/Render.h"
#include "platform/scene/SceneLibrary.h"
#include "profile/Keys.h"
#include "profile/SkinCollector.h"

namespace tf::test {
namespace {

// Works the character and skins pages through taps and checks the profile, the labels and the
// state of the controls after each. CharacterPage and SkinsPage open the menu and walk to their
// page in their constructors, so a test starts with the page showing. A buy control tells its
// state twice, by tag and colour: "Button" and green when it can be paid, "Untagged" and grey when
// not. SkillSum adds up all skill points, which lets a test check that a level raised one point
// without knowing which skill got it. The last tests load other scenes to see the chosen skin
// outside the menu.
int SkillSum(const ProfileStore& p) {
  int sum = 0;
  for (const auto& s : characterUpgrade::kSkills) sum += s.key->Get(p);
  return sum;
}

// A returning player on the character page, with `gems` and `charLevel` levels bought.
struct CharacterPage : MenuWorld {
  // The menu opens first because a first start writes its own 15 gems and level 1; the wanted
  // numbers then replace them.
  CharacterPage(int gems, int charLevel) {
    OpenMenu();
    Frames(1);
    profile->SetInt("gem", gems);
    profile->SetInt("charLevel", charLevel);
    // The page has already had a frame with the old level, so it is told to read the profile again
    // before the test looks at it.
    world->SendMessage(Find("100.Character"), "UpdateSkillsInfo");
    Tap("b_items");
    Tap("b_character");
  }
  GameObject& Buy() { return Get("b_skillLevelUp"); }
};

TEST(CharacterSkills, TheFirstLevelCostsThirtyGemsAndExactlyThirtyBuyIt) {
  // The price is 30 + 2 * level: level 0 gives 30, level 1 gives 32, level 10 gives 50.
  EXPECT_EQ(CharacterLevelCost(0), 30);
  EXPECT_EQ(CharacterLevelCost(1), 32);
  EXPECT_EQ(CharacterLevelCost(10), 50);

  CharacterPage f(30, 0);
  EXPECT_EQ(f.Label("t_costGemUpgrade"), "30");
  EXPECT_EQ(f.Buy().Tag(), "Button");
  EXPECT_EQ(f.Buy().GetComponent<SpriteRenderer>()->color, (Color{0, 1, 0, 1}));
  f.Tap("b_skillLevelUp");
  EXPECT_EQ(f.profile->GetInt("gem"), 0);
  EXPECT_EQ(f.Label("t_gem"), "0");
  EXPECT_EQ(f.profile->GetInt("charLevel"), 1);
  EXPECT_EQ(SkillSum(*f.profile), 1);
  EXPECT_EQ(f.Label("t_charLevel"), "1");
  EXPECT_EQ(f.Label("t_costGemUpgrade"), "32");
  // This event counts sales, not presses: a tap on the greyed control adds nothing to it, as the
  // test with 29 gems shows.
  EXPECT_EQ(f.Count("b_skillLevelUp"), 1);
  // Out of gems: the control greys and no longer answers.
  EXPECT_EQ(f.Buy().Tag(), "Untagged");
  EXPECT_EQ(f.Buy().GetComponent<SpriteRenderer>()->color, (Color{0.5f, 0.5f, 0.5f, 1}));
  f.Tap("b_skillLevelUp");
  EXPECT_EQ(f.profile->GetInt("gem"), 0) << "gems never go below zero here";
  EXPECT_EQ(f.profile->GetInt("charLevel"), 1);
}

TEST(CharacterSkills, OneGemShortTheControlIsOff) {
  CharacterPage f(29, 0);
  EXPECT_EQ(f.Buy().Tag(), "Untagged");
  f.Tap("b_skillLevelUp");
  EXPECT_EQ(f.profile->GetInt("gem"), 29);
  EXPECT_EQ(f.profile->GetInt("charLevel"), 0);
  EXPECT_EQ(f.Count("b_skillLevelUp"), 0);
}

TEST(CharacterSkills, TenLevelsRaiseTheLevelToTenTheSkillsByTenAndTheNextCostToFifty) {
  // 30 + 32 + ... + 48 gems for the ten levels.
  CharacterPage f(390, 0);
  f.profile->SetInt("speed", 4);  // points from before count on
  // The 4 points set above are part of the base, so the ten levels must end at 14; a level that
  // rewrote a skill instead of adding to it would show here.
  const int before = SkillSum(*f.profile);
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    // The assertion ends the test at the first level that can't be paid. The sum is exact: 10 *
    // (30 + 48) / 2 = 390, so the tenth level takes the last 48 gems.
    ASSERT_EQ(f.Buy().Tag(), "Button");
    f.Tap("b_skillLevelUp");
  }
  EXPECT_EQ(f.profile->GetInt("charLevel"), 10);
  EXPECT_EQ(SkillSum(*f.profile), before + 10);
  EXPECT_EQ(f.profile->GetInt("gem"), 0);
  EXPECT_EQ(f.Label("t_costGemUpgrade"), "50");
  EXPECT_EQ(f.Label("t_charLevel"), "10");
  for (const auto& s : characterUpgrade::kSkills)
    EXPECT_EQ(f.Label(s.label), std::to_string(s.key->Get(*f.profile))) << s.label;
  // Nothing is left of the 390 gems, while the eleventh level costs 50.
  EXPECT_EQ(f.Buy().Tag(), "Untagged");
  EXPECT_EQ(f.Count("b_skillLevelUp"), 10);

  // Each level showed its effect on the raised skill's place, and the effects go again.
  int effects = 0;
  for (ObjectRef c : f.Get("100.Character").Children())
    if (c && c->Name() == "skillUpgradeEffect(Clone)") ++effects;
  EXPECT_EQ(effects, 10);
  // The effects remove themselves as frames pass; all ten were still there above because the count
  // was taken right after the taps.
  f.Frames(150);
  effects = 0;
  for (ObjectRef c : f.Get("100.Character").Children())
    if (c && c->Name() == "skillUpgradeEffect(Clone)") ++effects;
  EXPECT_EQ(effects, 0);
}

// Gems spent elsewhere while the page shows: the control follows at once, and a press that
// reaches the buy action all the same pays nothing and raises nothing.
TEST(CharacterSkills, TheControlFollowsTheGemsAndALevelIsPaidOnlyFromGemsThere) {
  CharacterPage f(30, 0);
  ASSERT_EQ(f.Buy().Tag(), "Button");
  f.profile->SetInt("gem", 27);  // spent on another screen
  f.Frames(1);
  EXPECT_EQ(f.Buy().Tag(), "Untagged");
  EXPECT_EQ(f.Buy().GetComponent<SpriteRenderer>()->color, (Color{0.5f, 0.5f, 0.5f, 1}));
  f.Tap("b_skillLevelUp");
  // Tap respects the "Untagged" tag and would stop short of the buy code. Sending the message
  // straight to the menu shows that the purchase checks the gems itself and does not lean on the
  // control's state.
  f.world->SendMessage(f.Find("Menu"), "HitButton", f.Find("b_skillLevelUp"));
  EXPECT_EQ(f.profile->GetInt("gem"), 27);
  EXPECT_EQ(f.profile->GetInt("charLevel"), 0);
  EXPECT_EQ(SkillSum(*f.profile), 0);
  EXPECT_EQ(f.Count("b_skillLevelUp"), 0);
  f.profile->SetInt("gem", 30);  // and won back
  f.Frames(1);
  EXPECT_EQ(f.Buy().Tag(), "Button");
  EXPECT_EQ(f.Buy().GetComponent<SpriteRenderer>()->color, (Color{0, 1, 0, 1}));
}

// A level count whose price does not fit stops the price, naming the key, and nothing is sold;
// up to the limit the price is still worked out and paid.
TEST(CharacterSkills, ALevelCountWhosePriceDoesNotFitSellsNothingAndIsNamed) {
  constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  // The last level with a price that fits an int: 30 + 2 * 1073741808 = 2147483646, one below the
  // limit.
  EXPECT_EQ(CharacterLevelCost(1073741808), kMax - 1);
  // Both ends of the range. One level more gives 2147483648, one past the limit; -16 is the first
  // level below zero whose price turns negative, 30 - 32 = -2, and would hand out gems if it were
  // charged.
  for (int level : {1073741809, kMax - 1, kMax, -16, kMin}) {
    SCOPED_TRACE(level);
    EXPECT_THROW(CharacterLevelCost(level), OperationStopped);
    // Clearing before the page is built ties the log lines read below to this level alone.
    ClearRecentLog();
    CharacterPage f(kMax, level);
    f.Frames(1);
    EXPECT_EQ(f.Buy().Tag(), "Untagged");
    // With the most gems an int can hold, only the missing price can stop this sale.
    f.world->SendMessage(f.Find("Menu"), "HitButton", f.Find("b_skillLevelUp"));
    EXPECT_EQ(f.profile->GetInt("gem"), kMax);
    EXPECT_EQ(f.profile->GetInt("charLevel"), level);
    EXPECT_EQ(SkillSum(*f.profile), 0);
    std::string log;
    for (const std::string& l : RecentLog()) log += l + "\n";
    EXPECT_NE(log.find("key \"charLevel\" holds " + std::to_string(level)), std::string::npos) << log;
  }
  CharacterPage f(kMax, 1073741808);
  ASSERT_EQ(f.Buy().Tag(), "Button");
  f.Tap("b_skillLevelUp");
  // 2147483647 - 2147483646 leaves 1 gem, and the level reached is the first one that has no
  // price.
  EXPECT_EQ(f.profile->GetInt("gem"), 1);
  EXPECT_EQ(f.profile->GetInt("charLevel"), 1073741809);
  EXPECT_EQ(f.Buy().Tag(), "Untagged");
}

// --- skins ---

struct SkinsPage : MenuWorld {
  SkinsPage() {
    OpenMenu();
    Frames(1);
    Tap("b_items");
    Tap("b_skin");
  }
  SkinCollector& Catalogue() { return Get<SkinCollector>("_SkinCollector"); }
  // Finds the live tile of a skin, or null if there is none. When the grid is rebuilt an old tile
  // with the same number may still be among the children, so those on their way out are skipped.
  // TileCost and TapTile use the result unchecked and need a number that is in the grid.
  GameObject* Tile(int n) {
    for (ObjectRef c : Get("skinGrid").Children())
      if (c && c->Name() == std::to_string(n) && !c->BeingRemoved()) return c.Get();
    return nullptr;
  }
  GameObject& BuyControl() { return *Get<SelectSkin>("skinGrid").b_buySkin; }
  GameObject& UseControl() { return *Get<SelectSkin>("skinGrid").b_useSkin; }
  // An owned skin has no price, which reads as an empty string here. A price object that is being
  // removed counts as gone already.
  std::string TileCost(int n) {
    ObjectRef cost = Tile(n)->FindChild("cost");
    return cost && !cost->BeingRemoved() ? cost->GetComponent<TextMesh>()->text : "";
  }
  // Taps by place and not by name, since inventory cells are named by numbers as well.
  void TapTile(int n) { TapAt(Tile(n)->Position().xy()); }
};

TEST(Skins, AFreshProfileOwnsAndWearsTheFirstSkin) {
  SkinsPage f;
  const SkinCollector& cat = f.Catalogue();
  ASSERT_GE(cat.SkinCount(), 7);
  EXPECT_EQ(f.TileCost(0), "") << "owned: no price";
  EXPECT_EQ(f.Get("currentSkin").Position(), f.Tile(0)->Position());
  // Starts at 1 because skin 0 is owned and has no price to compare.
  for (int i = 1; i < cat.SkinCount(); ++i) {
    EXPECT_EQ(f.TileCost(i), std::to_string(cat.skinPrice[i])) << i;
    EXPECT_EQ(f.Tile(i)->GetComponent<SpriteRenderer>()->sprite.id, cat.head[i].id) << i;
    EXPECT_EQ(f.Tile(i)->FindChild("name")->GetComponent<TextMesh>()->text, cat.skinName[i]) << i;
  }
  EXPECT_FALSE(f.BuyControl().ActiveSelf());
  EXPECT_FALSE(f.UseControl().ActiveSelf());
  EXPECT_EQ(f.Get("headSkin").GetComponent<SpriteRenderer>()->sprite.id, cat.head[0].id);
  EXPECT_EQ(f.Label("t_hpSkinBonus"), "+0");

  // The worn skin selected again still offers to wear it; wearing rewrites the same number.
  f.TapTile(0);
  EXPECT_TRUE(f.UseControl().ActiveSelf());
  EXPECT_FALSE(f.BuyControl().ActiveSelf());
  f.Tap("b_useSkin");
  EXPECT_EQ(f.profile->GetInt("curSkin"), 0);
  EXPECT_FALSE(f.UseControl().ActiveSelf());
}

TEST(Skins, ASkinAtExactlyItsPriceIsBoughtAndWornAndOneGoldShortIsNot) {
  for (int shortBy : {0, 1}) {
    SCOPED_TRACE(shortBy);
    SkinsPage f;
    const SkinCollector& cat = f.Catalogue();
    const int skin = 3, price = cat.skinPrice[skin];
    // The gold is set before the tile is tapped, so the control is judged on this balance from the
    // moment it appears.
    f.profile->SetInt("gold", price - shortBy);
    f.TapTile(skin);
    // Selecting only previews: the pick marker, the figure's sprites and the bonus change before
    // anything is paid.
    EXPECT_EQ(f.Get("pickSkin").Position(), f.Tile(skin)->Position());
    EXPECT_EQ(f.Get("bodySkin").GetComponent<SpriteRenderer>()->sprite.id, cat.body[skin].id);
    EXPECT_EQ(f.Get("leg2Skin").GetComponent<SpriteRenderer>()->sprite.id, cat.leg[skin].id);
    EXPECT_EQ(f.Label("t_hpSkinBonus"), "+" + std::to_string(cat.hpBonus[skin]));
    EXPECT_TRUE(f.BuyControl().ActiveSelf());
    EXPECT_FALSE(f.UseControl().ActiveSelf());
    EXPECT_EQ(f.Label("t_priceSkin"), std::to_string(price));
    f.Tap("b_buySkin");
    if (shortBy == 0) {
      EXPECT_EQ(f.profile->GetInt("gold"), 0);
      EXPECT_EQ(f.Label("t_gold"), "0");
      // Ownership is kept per skin under "s" and its number, so skin 3 is "s3"; which skin is worn
      // is a separate key, "curSkin".
      EXPECT_EQ(f.profile->GetInt("s3"), 1);
      EXPECT_EQ(f.profile->GetInt("curSkin"), skin) << "a bought skin is put on at once";
      EXPECT_FALSE(f.BuyControl().ActiveSelf());
      EXPECT_FALSE(f.UseControl().ActiveSelf());
      // The profile and the controls are checked right after the tap, but the tile's price and the
      // worn marker only once a frame has run.
      f.Frames(1);
      EXPECT_EQ(f.TileCost(skin), "");
      EXPECT_EQ(f.Get("currentSkin").Position(), f.Tile(skin)->Position());
    } else {
      EXPECT_EQ(f.BuyControl().Tag(), "Untagged");
      EXPECT_EQ(f.BuyControl().GetComponent<SpriteRenderer>()->color, (Color{0.5f, 0.5f, 0.5f, 1}));
      EXPECT_EQ(f.profile->GetInt("gold"), price - 1);
      EXPECT_EQ(f.profile->GetInt("s3"), 0);
      EXPECT_EQ(f.profile->GetInt("curSkin"), 0);
    }
  }
}

// Gold spent elsewhere after the skin was selected: the control follows at once, both ways.
TEST(Skins, TheBuyControlFollowsTheGoldAndASkinIsPaidOnlyFromGoldThere) {
  SkinsPage f;
  const int skin = 8, price = f.Catalogue().skinPrice[skin];
  // 1500 gold is taken away below, so a lower price would make the balance negative.
  ASSERT_GE(price, 1500);
  f.profile->SetInt("gold", price);
  f.TapTile(skin);
  ASSERT_EQ(f.BuyControl().Tag(), "Button");
  f.profile->SetInt("gold", price - 1500);  // spent on another screen
  f.Frames(1);
  EXPECT_EQ(f.BuyControl().Tag(), "Untagged");
  EXPECT_EQ(f.BuyControl().GetComponent<SpriteRenderer>()->color, (Color{0.5f, 0.5f, 0.5f, 1}));
  f.Tap("b_buySkin");
  EXPECT_EQ(f.profile->GetInt("gold"), price - 1500);
  EXPECT_EQ(f.profile->GetInt("s8"), 0);
  EXPECT_EQ(f.profile->GetInt("curSkin"), 0);
  f.profile->SetInt("gold", price);  // and won back
  f.Frames(1);
  EXPECT_EQ(f.BuyControl().Tag(), "Button");
  EXPECT_EQ(f.BuyControl().GetComponent<SpriteRenderer>()->color, (Color{0, 1, 0, 1}));
  // The same selection is bought after all, without tapping the tile again: the control recovered
  // by itself.
  f.Tap("b_buySkin");
  EXPECT_EQ(f.profile->GetInt("gold"), 0);
  EXPECT_EQ(f.profile->GetInt("s8"), 1);
}

TEST(Skins, AnOwnedSkinIsPutOnAndTheChoiceHoldsOnTheNextVisit) {
  SkinsPage f;
  // Ownership is written straight into the profile, so this test involves no purchase. The page
  // must notice it when the tile is tapped.
  f.profile->SetInt("s5", 1);
  f.TapTile(5);
  EXPECT_TRUE(f.UseControl().ActiveSelf());
  EXPECT_FALSE(f.BuyControl().ActiveSelf());
  f.Tap("b_useSkin");
  EXPECT_EQ(f.profile->GetInt("curSkin"), 5);
  f.Frames(1);
  EXPECT_EQ(f.Get("currentSkin").Position(), f.Tile(5)->Position());

  // Opening the menu again builds the page anew, so what it shows now can come only from the
  // stored choice.
  f.OpenMenu();
  f.Frames(1);
  EXPECT_EQ(f.Get("currentSkin").Position(), f.Tile(5)->Position());
  EXPECT_EQ(f.TileCost(5), "");
  EXPECT_EQ(f.Get("headSkin").GetComponent<SpriteRenderer>()->sprite.id, f.Catalogue().head[5].id);
}

TEST(Skins, TilesLieInRowsOfFiveAndFromTheTwentyFirstOutOfView) {
  MenuWorld f;
  f.OpenMenu();
  SkinCollector& cat = f.Get<SkinCollector>("_SkinCollector");
  // The catalogue's lists run in parallel, with one index for one skin, so every pass adds to all
  // seven of them. This must happen before the first frame, as the grid is built from the
  // catalogue during the frames that follow.
  while (cat.SkinCount() < 22) {  // a catalogue of 22 skins
    cat.head.push_back(cat.head[1]);
    cat.body.push_back(cat.body[1]);
    cat.hand.push_back(cat.hand[1]);
    cat.leg.push_back(cat.leg[1]);
    cat.skinName.push_back("Extra");
    cat.skinPrice.push_back(100);
    cat.hpBonus.push_back(1);
  }
  // A rebuild clears the grid of everything but the objects named "empty".
  f.world->CreateObject("empty", f.Find("skinGrid"));
  f.world->CreateObject("stray", f.Find("skinGrid"));
  f.Frames(2);
  EXPECT_TRUE(f.Get("skinGrid").FindChild("empty"));
  EXPECT_FALSE(f.Get("skinGrid").FindChild("stray"));
  EXPECT_EQ(f.Get("skinGrid").Children().size(), 23u) << "22 tiles and the empty one";
  const Vec3 page = f.Get("skinGrid").Position();
  // Gives a tile's place relative to the grid. A missing tile is recorded as a failure and yields
  // a zero offset, so the remaining tiles are still checked.
  auto offset = [&](int n) {
    for (ObjectRef c : f.Get("skinGrid").Children())
      if (c && c->Name() == std::to_string(n)) return c->Position() - page;
    ADD_FAILURE() << "no tile " << n;
    return Vec3{};
  };
  struct Case {
    int tile;
    float x, y;
  };
  // Columns are 1.6 apart and rows 1.5, five tiles to a row. Tile 9 is column 4 of row 1: x = 4 *
  // 1.6 = 6.4, y = 0.001 - 1.5 = -1.499. From tile 20 on the column still counts but y is -999, so
  // tile 21 has x 1.6.
  for (Case c : {Case{0, 0.001f, 0.001f}, Case{4, 6.401f, 0.001f}, Case{5, 0, -1.499f}, Case{9, 6.4f, -1.499f},
                 Case{10, 0, -2.999f}, Case{19, 6.4f, -4.499f}, Case{20, 0, -999}, Case{21, 1.6f, -999}}) {
    EXPECT_NEAR(offset(c.tile).x, c.x, 1e-3f) << c.tile;
    EXPECT_NEAR(offset(c.tile).y, c.y, 1e-3f) << c.tile;
  }
}

// Skin tiles are named by their numbers, as inventory cells are by theirs: the inventory's
// marker and delete keep to the inventory's own cells.
TEST(Skins, TilesNamedLikeItemsAreLeftAloneByTheInventory) {
  SkinsPage f;
  // Item 1 is the equipped one, so a marker that looked for an object named "1" anywhere could
  // land on skin 1.
  ASSERT_EQ(f.profile->GetString("weapon"), "1");
  f.Frames(1);
  EXPECT_NE(f.Get("weapSelect").Position(), f.Tile(1)->Position()) << "the equipped marker stays off skin 1";
  f.menu().DeleteWeaponItem("3");
  f.Frames(1);
  EXPECT_TRUE(f.Tile(3)) << "deleting item 3 leaves skin 3";
}

TEST(Skins, ApplySkinViewDoesNothing) {
  MenuWorld f;
  f.Load(R"({"objects": [{"name": "viewer", "components": [{"type": "applySkinView"}]}]})");
  // The message carries a skin number other than the current one, so any write of it would show in
  // "curSkin".
  f.world->SendMessage(f.Find("viewer"), "ApplySkinView", 3);
  EXPECT_EQ(f.profile->GetInt("curSkin"), 0);
}

// The skin worn shows on the hero in every arena of the game, and the hero keeps its rims and
// marker in it.
TEST(Skins, TheWornSkinDressesTheHeroInEveryArena) {
  int arenas = 0;
  const std::vector<std::string> scenes = SceneLibrary(TF_DATA_DIR).SceneList();
  for (const std::string& scene : scenes) {
    if (scene == "MainMenu") continue;
    SCOPED_TRACE(scene);
    Fixture f;
    f.ArmProfile();
    // The skin is chosen before the scene loads, since the hero is dressed from the profile there.
    f.profile->SetInt("curSkin", 9);
    f.LoadScene(scene);
    f.Frames(2);
    ObjectRef hero = f.Find("HERO");
    // A scene without a HERO is passed over and not counted as an arena.
    if (!hero) continue;
    ++arenas;
    const SkinCollector& cat = f.Get<SkinCollector>("_SkinCollector");
    int parts = 0;
    for (GameObject* o : f.world->AllObjects()) {
      if (!o->IsDescendantOf(*hero)) continue;
      auto* sprite = o->GetComponent<SpriteRenderer>();
      if (!sprite) continue;
      const std::string& id = sprite->sprite.id;
      // Chooses the expected sprite by the object's name; the hero's other sprites have no
      // counterpart here and are skipped.
      const Sprite* worn = o->Name() == "headSprite"   ? &cat.head[9]
                           : o->Name() == "handSprite" ? &cat.hand[9]
                           : o->Name() == "footSprite" ? &cat.leg[9]
                                                       : nullptr;
      if (!worn) continue;
      EXPECT_EQ(id, worn->id) << o->Path();
      ++parts;
    }
    EXPECT_EQ(parts, 5) << "a head, two hands, two feet";
    // The body is looked up on its own because the loop above matches only head, hands and feet.
    // With it the hero has 5 + 1 = 6 dressed parts, the number of rims expected next.
    EXPECT_EQ(World::RequireOn<SpriteRenderer>(*hero->FindChild("_BodyMain")).sprite.id, cat.body[9].id);
    EXPECT_EQ(RimsOf(*hero).size(), 6u) << "the hero's rims stay on every part";
    EXPECT_TRUE(f.Find("heroMarker")) << "and its marker above the bar";
  }
  // Keeps the test from passing emptily if the scene list is short or the hero is no longer found
  // by name.
  EXPECT_GE(arenas, 4);
}

}  // namespace
}  // namespace tf::test
