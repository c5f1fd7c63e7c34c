// Chests that open: what each type grants and its default amount, the opening moment and the
// slide, the scroll chest, and the story bonuses that put chests before the camera.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <set>

#include "Fixture.h"
#include "battle/MainConfig.h"
#include "economy/ChestAnimOpen.h"
#include "economy/ChestAnimScrollInGame.h"
#include "modes/NewWeaponBonus.h"
#include "platform/draw/Render.h"
#include "profile/Keys.h"
#include "profile/WeaponCollector.h"
#include "profile/WeaponItems.h"

namespace tf {
namespace {

// A power of two, so frame times add up without rounding: 96 frames are exactly 1.5 seconds. The
// tests that look at the last frame before a chest opens and at the one after rely on this.
constexpr float kDt = 1.0f / 64;

class Chests : public ::testing::Test {
 protected:
  void SetUp() override {
    // The two models stay inactive and serve as originals for Instantiate. The catalogue is loaded
    // because Pictured compares a chest's picture with the weapons' own sprites.
    f.Load(R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "position": [2, 1, -10], "components": [{"type": "Camera"}]},
      {"template": "weapons/catalogue"},
      {"name": "ChestModel", "active": false, "position": [0, 50, 0],
       "components": [{"type": "ChestAnimOpen", "ChestAnim": "ChestModel/lid", "GetResorces": "ChestModel/panel",
                       "GetWeapon": "ChestModel/picture"}],
       "children": [{"name": "lid", "position": [0, 0, 0]},
                    {"name": "panel", "components": [{"type": "GetResources"}]},
                    {"name": "picture", "components": [{"type": "SpriteRenderer"}]}]},
      {"name": "ScrollModel", "active": false,
       "components": [{"type": "ChestAnimScrollInGame", "ChestAnim": "ScrollModel/lid", "GetWeapon": "ScrollModel/picture"}],
       "children": [{"name": "lid"}, {"name": "picture"}]}]})");
  }
  // A chest made as its creators make one: copied, shown, type and amount set in that frame.
  ChestAnimOpen& NewChest(int type, int amount) {
    // Type and amount are written after SetActive but before a frame runs, so the chest's first
    // frame already sees them.
    ObjectRef chest = f.world->Instantiate(Model("ChestModel"));
    chest->SetActive(true);
    auto& c = *chest->GetComponent<ChestAnimOpen>();
    c.chestType = type;
    c.chestAmount = amount;
    return c;
  }
  // Gives an empty reference when no object has the name.
  ObjectRef Model(const char* name) {
    for (GameObject* o : f.world->AllObjects())
      if (o->Name() == name) return o->Ref();
    return {};
  }
  // Replacing the store frees the old one, so the services' pointer must be renewed at once,
  // before another frame runs.
  void FreshProfile() {
    f.profile = ProfileStore::InMemory();
    f.services.profile = f.profile.get();
  }
  int Int(const keys::IntKey& k) { return k.Get(*f.profile); }
  // The catalogue index whose picture the chest shows, -1 for none.
  int Pictured(const ChestAnimOpen& c) {
    // The drawn weapon is recognised by its sprite, as the chest is asked for no index. If two
    // weapons shared a sprite, the lower index would be returned.
    const Sprite shown = c.GetWeapon->GetComponent<SpriteRenderer>()->sprite;
    const auto& weapons = f.Get<WeaponCollector>("_WeaponCollector").Weapons;
    for (size_t i = 0; i < weapons.size(); ++i)
      if (auto* sr = weapons[i]->FindLastChild("weap2")->GetComponent<SpriteRenderer>(); sr && sr->sprite == shown)
        return static_cast<int>(i);
    return -1;
  }
  test::Fixture f{9};
};

TEST_F(Chests, EachTypeGrantsItsOwnAndUsesItsDefaultAmount) {
  struct Case {
    int type, amount, amountAfter;
    bool panel;                                  // the reward panel shows (else the weapon picture)
    int scrolls, gems;                           // granted exactly
    int resourceLo, resourceHi, runeLo, runeHi;  // each crafting resource and each rune
    int itemTemplate;                            // the item written to the profile, -1 for none
  };
  // An amount of 0 means none was set, and the type's default takes its place. Type 1 turns 0 into
  // 85 and gives 42 to 85 of each resource, type 2 turns it into 5 and gives 2 to 5 of each rune:
  // from half the amount, rounded down, up to the whole. Type 4 gives one scroll even when the
  // amount is 3, and type -20 keeps its amount of 9 but writes item 3.
  const Case cases[] = {
      {0, 0, 0, true, 0, 0, 0, 0, 0, 0, -1},    {1, 0, 85, true, 0, 0, 42, 85, 0, 0, -1},
      {2, 0, 5, true, 0, 0, 0, 0, 2, 5, -1},    {3, 0, 40, true, 0, 40, 0, 0, 0, 0, -1},
      {4, 3, 3, true, 1, 0, 0, 0, 0, 0, -1},    {4, 0, 1, true, 1, 0, 0, 0, 0, 0, -1},
      {7, 0, 0, true, 0, 0, 0, 0, 0, 0, -1},    {-1, 0, 15, false, 0, 0, 0, 0, 0, 0, -1},
      {-2, 0, 21, false, 0, 0, 0, 0, 0, 0, -1}, {-20, 9, 9, false, 0, 0, 0, 0, 0, 0, 3},
      {-21, 0, 6, false, 0, 0, 0, 0, 0, 0, 6},  {-7, 0, 0, false, 0, 0, 0, 0, 0, 0, -1},
  };
  const keys::IntKey resources[] = {keys::wood, keys::iron, keys::rock, keys::powder, keys::lava, keys::diamond};
  const keys::IntKey runes[] = {keys::fireRune, keys::starRune, keys::sunRune, keys::lightningRune, keys::waterRune};
  // Chests of earlier cases stay in the world. They have opened by then and grant nothing more, so
  // the next case's fresh profile holds the grants of its own chest.
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("type {} amount {}", c.type, c.amount));
    FreshProfile();
    ChestAnimOpen& chest = NewChest(c.type, c.amount);
    f.Frames(1, kDt);
    EXPECT_FALSE(chest.GetResorces->ActiveSelf()) << "both hidden until it opens";
    EXPECT_FALSE(chest.GetWeapon->ActiveSelf());
    f.Frames(95, kDt);  // 1.5 s in all: not yet
    EXPECT_EQ(chest.step, 0);
    // Frame 97 is the first to pass 1.5 seconds.
    f.Frames(1, kDt);
    EXPECT_EQ(chest.step, 1);
    EXPECT_EQ(chest.chestAmount, c.amountAfter);
    EXPECT_EQ(chest.GetResorces->ActiveSelf(), c.panel);
    EXPECT_EQ(chest.GetWeapon->ActiveSelf(), !c.panel);
    // A grant repeated in each frame would show here, for example as 80 gems or more instead of
    // 40.
    f.Frames(30, kDt);  // opened once
    EXPECT_EQ(Int(keys::scrollUpgrade), c.scrolls);
    EXPECT_EQ(Int(keys::gem), c.gems);
    // All resources and runes are checked for each type; the range 0 to 0 catches one given by the
    // wrong type.
    for (const auto& k : resources) {
      EXPECT_GE(Int(k), c.resourceLo) << k.Name();
      EXPECT_LE(Int(k), c.resourceHi) << k.Name();
    }
    for (const auto& k : runes) {
      EXPECT_GE(Int(k), c.runeLo) << k.Name();
      EXPECT_LE(Int(k), c.runeHi) << k.Name();
    }
    if (c.itemTemplate < 0) {
      EXPECT_EQ(keys::items.Get(*f.profile), "") << "no item (types -1 and -2 grant through the menu, absent here)";
    } else {
      // On an empty profile the first item gets number 1. Its record starts with the template's
      // index, followed by eight zeros.
      EXPECT_EQ(keys::items.Get(*f.profile), "1");
      EXPECT_EQ(Int(keys::lastItem), 1);
      EXPECT_EQ(keys::ItemRecord(1).Get(*f.profile), fmt::format("{};0;0;0;0;0;0;0;0", c.itemTemplate));
      EXPECT_EQ(keys::weapon.Get(*f.profile), "") << "not equipped";
      EXPECT_EQ(Pictured(chest), c.itemTemplate);
    }
  }
}

TEST_F(Chests, RandomWeaponTypesDrawTheirTemplatesFromTheirRanges) {
  struct Case {
    int type, amount, lo, hi;
  };
  // For type -1 the amount sets the range: 1 draws just weapon 0, 0 becomes the default 15 and
  // draws 0 to 14, and 21 draws 7 to 20. In all three the highest index is one below the amount.
  for (Case c :
       {Case{-1, 21, 7, 20}, Case{-1, 1, 0, 0}, Case{-1, 0, 0, 14}, Case{-105, 0, 15, 20}, Case{-110, 0, 18, 24}}) {
    SCOPED_TRACE(fmt::format("type {} amount {}", c.type, c.amount));
    std::set<int> seen;
    // Enough draws to meet both ends: if they are even, one end of a range of 15 is missed about
    // once in a million runs.
    for (int i = 0; i < 200; ++i) {
      ChestAnimOpen& chest = NewChest(c.type, c.amount);
      f.Frames(1, 2);  // one long frame opens it
      seen.insert(Pictured(chest));
      f.world->Destroy(chest.Object().Ref());
    }
    // The set is sorted, so its first and last entries are the lowest and highest weapon drawn. A
    // chest without a known picture would add -1 and fail the lower bound.
    EXPECT_EQ(*seen.begin(), c.lo);
    EXPECT_EQ(*seen.rbegin(), c.hi);
  }
}

TEST_F(Chests, AnAmountIsSetOnlyWhileNoneIs) {
  ChestAnimOpen& chest = NewChest(2, 5);
  chest.SetAmount(7);
  EXPECT_EQ(chest.chestAmount, 5);
  ChestAnimOpen& other = NewChest(2, 0);
  other.SetAmount(7);
  EXPECT_EQ(other.chestAmount, 7);
}

TEST_F(Chests, ALongFrameOpensTheChestAndSlidesItInTheSameFrame) {
  ChestAnimOpen& chest = NewChest(3, 0);
  // A frame of no length lets the chest start without moving its clock, so y is the lid's height
  // before any slide.
  f.Frames(1, 0);
  const float y = chest.ChestAnim->Position().y;
  f.Frames(1, 2);
  // The slide takes the full 2 seconds of the frame, not just the half second left after opening:
  // 25 * 2 = 50. The next half second adds 12.5, which makes 62.5.
  EXPECT_EQ(chest.step, 1);
  EXPECT_FLOAT_EQ(chest.ChestAnim->Position().y, y - 50) << "25 units a second, down its own axis";
  f.Frames(1, 0.5f);
  EXPECT_FLOAT_EQ(chest.ChestAnim->Position().y, y - 62.5f) << "and on";
  EXPECT_EQ(Int(keys::gem), 40) << "granted once";
}

TEST_F(Chests, AChestGrantedAsItIsMadeOnlyShowsItsContentsWhenItOpens) {
  ChestAnimOpen& chest = NewChest(3, 0);
  // Called before the chest has run a frame. The 200 frames after it are 3.125 seconds, well past
  // the opening, where a second grant would make 80 gems.
  chest.Grant();
  EXPECT_EQ(Int(keys::gem), 40) << "written in the frame it was made";
  f.Frames(200, kDt);
  EXPECT_EQ(chest.step, 1);
  EXPECT_TRUE(chest.GetResorces->ActiveSelf()) << "shown";
  EXPECT_EQ(Int(keys::gem), 40) << "not granted again";
}

TEST_F(Chests, TheScrollChestGrantsOneScrollOnce) {
  ObjectRef chest = f.world->Instantiate(Model("ScrollModel"));
  chest->SetActive(true);
  auto& c = *chest->GetComponent<ChestAnimScrollInGame>();
  f.Frames(1, kDt);
  EXPECT_FALSE(c.GetWeapon->ActiveSelf());
  // 96 frames with the one above, exactly 1.5 seconds: the same moment as for the other chest,
  // with the scroll still to come.
  f.Frames(95, kDt);
  EXPECT_EQ(Int(keys::scrollUpgrade), 0);
  f.Frames(1, kDt);
  EXPECT_TRUE(c.GetWeapon->ActiveSelf());
  f.Frames(60, kDt);
  EXPECT_EQ(Int(keys::scrollUpgrade), 1);
  EXPECT_LT(c.ChestAnim->Position().y, -20) << "slides away";
}

// --- the story bonuses ---

class Bonuses : public ::testing::Test {
 protected:
  void Build(const char* level, const char* bonus) {
    // The level must be in the profile before the scene loads and runs its first frame, as the
    // bonus has made its choice by the time Build returns.
    keys::StoryLevel.Set(*f.profile, level);
    // victoryMainScreen starts as the ordinary victory screen, so a test can tell whether the
    // bonus has put its own Dialog there.
    f.Load(fmt::format(R"({{"objects": [
      {{"name": "Main Camera", "tag": "MainCamera", "position": [2, 1, -10], "components": [{{"type": "Camera"}}]}},
      {{"template": "weapons/catalogue"}}, {{"name": "Joystick"}},
      {{"name": "_MainConfig", "components": [{{"type": "MainConfig", "StoryMode": true, "players": [],
        "victoryMainScreen": "template:ui/victoryScreen"}}]}},
      {{"template": "modes/{}"}}]}})",
                       bonus));
    // Starts the components while the Dialog is still hidden. The bonus's wait begins later, when
    // a test shows the Dialog, so this frame does not count toward it.
    f.Frames(1, kDt);
  }
  GameObject& Dialog() {
    for (GameObject* o : f.world->AllObjects())
      if (o->Name() == "Dialog") return *o;
    // Throwing ends the test with a clear message, and callers can use the reference unchecked.
    throw std::runtime_error("no Dialog");
  }
  test::Fixture f;
};

TEST_F(Bonuses, TheScrollBonusTakesTheVictoryOnlyOnItsLevelsComparedAsText) {
  for (const char* level : {"20", "28", "40", "55", "70", "85", "100", "21", "020", "19", "1000"}) {
    SCOPED_TRACE(level);
    // Each level gets a new world; otherwise Dialog() could find the one left by the level before.
    f.world = std::make_unique<World>(f.registry, f.services);
    Build(level, "scrollBonus");
    // Holds for the levels listed above and no others: it names the ones that must not match, with
    // "1000" ruled out by its length. "020" equals 20 as a number but not as text. A level added
    // to the list may need a change here.
    const bool gives = std::string_view(level).size() <= 3 && std::string_view(level) != "21" &&
                       std::string_view(level) != "020" && std::string_view(level) != "19";
    EXPECT_EQ(f.Get<MainConfig>("_MainConfig").victoryMainScreen == Dialog().Ref(), gives);
    EXPECT_FALSE(Dialog().ActiveSelf()) << "hidden, matched or not";
  }
}

TEST_F(Bonuses, AShownBonusPutsItsChestBeforeTheCameraOnceAfterASecondAndAHalf) {
  Build("5", "weaponBonus");
  // Set before the Dialog is shown, since the chest made later takes its type from here.
  Dialog().GetComponent<NewWeaponBonus>()->chestType = -21;
  Dialog().SetActive(true);  // the victory shows it
  f.Frames(96, kDt);
  EXPECT_FALSE(f.Find("ChestOpenInGame(Clone)"));
  f.Frames(1, kDt);
  ObjectRef chest = f.Find("ChestOpenInGame(Clone)");
  ASSERT_TRUE(chest);
  EXPECT_EQ(chest->Parent(), f.world->MainCamera());
  EXPECT_EQ(chest->Position(), (Vec3{2, 1, -13})) << "3 units toward the viewer";
  EXPECT_EQ(chest->GetComponent<ChestAnimOpen>()->chestType, -21);
  EXPECT_EQ(chest->GetComponent<ChestAnimOpen>()->chestAmount, 6) << "the type's default, used by the grant";
  EXPECT_EQ(keys::HaveNewWeap.Get(*f.profile), 1);
  EXPECT_EQ(keys::ItemRecord(keys::lastItem.Get(*f.profile)).Get(*f.profile), "6;0;0;0;0;0;0;0;0")
      << "granted with the new-weapon mark, before the chest opens";
  // Long enough for the chest to open by itself, 1.5 seconds after it was made, and for a second
  // chest to appear if the bonus repeated.
  f.Frames(200, kDt);
  int chests = 0;
  for (GameObject* o : f.world->AllObjects()) chests += o->Name() == "ChestOpenInGame(Clone)";
  EXPECT_EQ(chests, 1) << "made once";
  EXPECT_EQ(keys::ItemRecord(keys::lastItem.Get(*f.profile)).Get(*f.profile), "6;0;0;0;0;0;0;0;0");
}

TEST_F(Bonuses, TheScrollBonusPutsItsChestWithoutTouchingTheNewWeaponFlag) {
  Build("20", "scrollBonus");
  Dialog().SetActive(true);
  f.Frames(97, kDt);
  ASSERT_TRUE(f.Find("ChestOpenScrollInGame(Clone)"));
  EXPECT_EQ(keys::HaveNewWeap.Get(*f.profile), 0);
  // The chest appeared in the last of the 97 frames and has its own 1.5 seconds to wait; 100
  // frames are 1.5625 seconds, just enough for it to open and give the scroll.
  f.Frames(100, kDt);
  EXPECT_EQ(keys::scrollUpgrade.Get(*f.profile), 1);
}

}  // namespace
}  // namespace tf
