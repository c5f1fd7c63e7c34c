// Battle rewards: every formula's range over a seeded sweep, the chance-gated runes, the
// grant of an amount below 1, the video button choice, repeated grants and the messages
// chests send.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>

#include "Fixture.h"
#include "economy/GetResources.h"
#include "menus/Menu.h"
#include "ui/TextLabel.h"

namespace tf {
namespace {

// The fourteen profile keys in grant order, with the label each amount is written on.
const std::array<const char*, 14> kKeys = {"gold",          "gem",       "fireRune",      "starRune", "sunRune",
                                           "lightningRune", "waterRune", "scrollUpgrade", "wood",     "iron",
                                           "rock",          "powder",    "lava",          "diamond"};
const std::array<const char*, 14> kLabels = {"l_gold",      "l_gem",    "l_fire",   "l_star",   "l_sun",
                                             "l_lightning", "l_water",  "l_scroll", "l_wood",   "l_iron",
                                             "l_rock",      "l_powder", "l_lava",   "l_diamond"};

// Builds the scene as JSON text. The Panel's component is written disabled, so it stays idle and
// serves only as a template to copy. Each label starts as a grey "-", which lets a test tell an
// untouched label from a written one. With withMenu, a Menu and the two total labels t_gold and
// t_gem are added.
std::string PanelScene(bool withMenu = false) {
  std::string labels;
  for (const char* l : kLabels)
    labels +=
        fmt::format(R"({{"name": "{}", "components": [{{"type": "TextMesh", "text": "-", "color": "#808080"}}]}},)", l);
  // Each label above ends in a comma, so this last piece must follow them and end without one to
  // keep the children array valid JSON.
  labels += R"({"name": "b_ok"}, {"name": "b_receive2"})";
  // This text goes in as a format argument and is not parsed for placeholders, so its braces are
  // single. Those in the format string below must be doubled.
  std::string menu = withMenu ? R"(
    {"name": "Menu", "components": [{"type": "Menu"}]},
    {"name": "t_gold", "components": [{"type": "TextMesh"}]},
    {"name": "t_gem", "components": [{"type": "TextMesh"}]},)"
                              : "";
  return fmt::format(R"({{"objects": [{menu}
    {{"name": "Panel", "position": [0, 500], "components": [{{"type": "GetResources", "enabled": false, "ShowReward": true,
      "gold": "Panel/l_gold", "gem": "Panel/l_gem", "fire": "Panel/l_fire", "star": "Panel/l_star", "sun": "Panel/l_sun",
      "lightning": "Panel/l_lightning", "water": "Panel/l_water", "scroll": "Panel/l_scroll", "wood": "Panel/l_wood", "rock": "Panel/l_rock",
      "iron": "Panel/l_iron", "powder": "Panel/l_powder", "lava": "Panel/l_lava", "diamond": "Panel/l_diamond",
      "buttonOk": "Panel/b_ok", "buttonReward": "Panel/b_receive2"}}],
     "children": [{labels}]}}]}})",
                     fmt::arg("menu", menu), fmt::arg("labels", labels));
}

using Grants = std::map<std::string, int>;

class RewardsTest : public ::testing::Test {
 protected:
  void SetUp() override { f.Load(PanelScene()); }
  // A fresh panel (every amount 0), copied from the scene's, which stays idle.
  GetResources& NewPanel() {
    ObjectRef copy = f.world->Instantiate(f.Find("Panel"));
    auto& panel = *copy->GetComponent<GetResources>();
    // The scene's component is disabled, so the copy is switched on here.
    panel.SetEnabled(true);
    return panel;
  }
  Grants Snapshot() {
    Grants g;
    for (const char* k : kKeys) g[k] = f.profile->GetInt(k);
    return g;
  }
  // What one call granted, key by key.
  Grants Granted(const std::function<void(GetResources&)>& op) {
    // A panel keeps its amounts after granting them, and another SetResource pays them again. A
    // new panel for each call keeps one sample's amounts out of the next.
    GetResources& panel = NewPanel();
    // The profile is not reset between calls and its totals keep growing, so a grant is measured
    // as a difference: gold going from 1500 to 3100 counts as 1600.
    Grants before = Snapshot();
    op(panel);
    Grants after = Snapshot();
    for (auto& [k, v] : after) v -= before[k];
    // Without this, a sweep of 3000 calls would leave 3000 panels in the world.
    f.world->Destroy(panel.Object().Ref());
    f.Frames(1);
    return after;
  }
  test::Fixture f{11};
};

// Every sample is `lo` to `hi` (or 0 where the amount is drawn only by chance) and the sweep
// reaches both ends (wide ranges: within a hundredth of their width).
struct Range {
  // Both bounds are inclusive. With orZero set, zeros are counted apart and don't have to lie
  // between them.
  int lo, hi;
  bool orZero = false;
};

struct Formula {
  const char* what;
  const char* storyLevel;
  std::function<void(GetResources&)> op;
  std::map<std::string, Range> ranges;  // keys not listed are never granted
};

std::map<std::string, Range> Each(std::initializer_list<const char*> keys, Range r) {
  std::map<std::string, Range> out;
  for (const char* k : keys) out[k] = r;
  return out;
}

// insert keeps the first entry when a key comes twice, so a later part cannot override an earlier
// one. The parts given here must name different keys.
std::map<std::string, Range> Merge(std::initializer_list<std::map<std::string, Range>> parts) {
  std::map<std::string, Range> out;
  for (auto& p : parts) out.insert(p.begin(), p.end());
  return out;
}

// These lists stand at namespace scope, so the arrays behind them last for the whole program and
// copies of the list may be passed around freely.
const std::initializer_list<const char*> kCraft = {"wood", "iron", "rock", "powder", "lava", "diamond"};
const std::initializer_list<const char*> kRunes = {"fireRune", "starRune", "sunRune", "lightningRune", "waterRune"};

TEST_F(RewardsTest, EveryFormulaStaysInItsRangeAndReachesBothEnds) {
  // The odd upper bounds show integer halving: 11 gives 5 to 11 and 13 gives 6 to 13. An upper
  // bound of 1 can itself draw 0, so a rune listed as {1, 1, true} may be zero even when its
  // chance hits.
  const Formula formulas[] = {
      {"story victory leading to level 2", "2", [](GetResources& p) { p.StoryModeRes(); },
       Merge({{{"gold", {1100, 2200}}, {"gem", {3, 6}}}, Each(kCraft, {6, 12}), Each(kRunes, {1, 2, true})})},
      {"story victory leading to level 20", "20", [](GetResources& p) { p.StoryModeRes(); },
       Merge({{{"gold", {2000, 4000}}, {"gem", {5, 11}}}, Each(kCraft, {6, 12}), Each(kRunes, {1, 2, true})})},
      {"story defeat on level 2", "2", [](GetResources& p) { p.StoryModeResDefeat(); },
       Merge({{{"gold", {300, 600}}}, Each(kCraft, {3, 6})})},
      {"multiplayer victory", "1", [](GetResources& p) { p.MultiplayerModeRes(1); },
       Merge({{{"gold", {400, 800}}, {"gem", {1, 1, true}}}, Each(kCraft, {4, 9}), Each(kRunes, {1, 1, true})})},
      {"multiplayer defeat: no gems, no runes", "1", [](GetResources& p) { p.MultiplayerModeRes(2); },
       Merge({{{"gold", {270, 540}}}, Each(kCraft, {2, 5})})},
      {"multiplayer, any other argument, on a fresh panel", "1", [](GetResources& p) { p.MultiplayerModeRes(3); }, {}},
      {"survival with 0 kills", "1", [](GetResources& p) { p.SurvivalModeRes(0); },
       Merge({{{"gold", {250, 500}}}, Each(kCraft, {5, 10}), Each(kRunes, {1, 1, true})})},
      {"survival with 1 kill", "1", [](GetResources& p) { p.SurvivalModeRes(1); },
       Merge({{{"gold", {350, 700}}}, Each(kCraft, {5, 11}), Each(kRunes, {1, 1, true})})},
      {"survival with 2 kills", "1", [](GetResources& p) { p.SurvivalModeRes(2); },
       Merge({{{"gold", {450, 900}}, {"gem", {1, 2}}}, Each(kCraft, {6, 12}), Each(kRunes, {1, 1, true})})},
      {"survival with 3 kills", "1", [](GetResources& p) { p.SurvivalModeRes(3); },
       Merge({{{"gold", {550, 1100}}, {"gem", {1, 2}}}, Each(kCraft, {6, 13}), Each(kRunes, {1, 1, true})})},
      {"survival with 4 kills", "1", [](GetResources& p) { p.SurvivalModeRes(4); },
       Merge({{{"gold", {650, 1300}}, {"gem", {1, 3}}}, Each(kCraft, {7, 14}), Each(kRunes, {1, 1, true})})},
      {"survival with 10 kills", "1", [](GetResources& p) { p.SurvivalModeRes(10); },
       Merge({{{"gold", {1250, 2500}}, {"gem", {3, 6}}}, Each(kCraft, {11, 22}), Each(kRunes, {1, 3, true})})},
      {"daily reward", "1", [](GetResources& p) { p.DailyReward(); },
       Merge({{{"gold", {4000, 8000}}, {"gem", {25, 25}}, {"scrollUpgrade", {1, 1, true}}},
              Each(kCraft, {25, 50}),
              Each(kRunes, {2, 5})})},
  };
  constexpr int kSweep = 3000;
  for (const Formula& fm : formulas) {
    SCOPED_TRACE(fm.what);
    // Written for every formula, so a level left by the previous one never carries over. It is
    // stored as a string.
    f.profile->SetString("StoryLevel", fm.storyLevel);
    std::map<std::string, int> lo, hi, zeros;
    // Both start beyond any real amount. If a listed key is never granted, lo stays at 1 << 30 and
    // the upper check on it fails.
    for (const char* k : kKeys) lo[k] = 1 << 30, hi[k] = -(1 << 30);
    for (int i = 0; i < kSweep; ++i) {
      Grants g = Granted(fm.op);
      for (const char* k : kKeys) {
        int v = g[k];
        // Zeros are kept out of lo. Otherwise one missed chance would pull the minimum of a {1, 2,
        // true} range down to 0 and fail the check.
        if (v == 0)
          ++zeros[k];
        else
          lo[k] = std::min(lo[k], v), hi[k] = std::max(hi[k], v);
      }
    }
    for (const char* k : kKeys) {
      SCOPED_TRACE(k);
      auto it = fm.ranges.find(k);
      // An unlisted key must be zero in every sample, so a formula that starts granting something
      // new fails here until its range is added.
      if (it == fm.ranges.end()) {
        EXPECT_EQ(zeros[k], kSweep) << "never granted";
        continue;
      }
      const Range& r = it->second;
      // Integer division gives 0 for ranges narrower than 100, so those must hit both ends
      // exactly. For 4000 to 8000 the slack is 40: the lowest sample must be at most 4040 and the
      // highest at least 7960.
      int slack = (r.hi - r.lo) / 100;
      EXPECT_GE(lo[k], r.lo);
      EXPECT_LE(lo[k], r.lo + slack);
      EXPECT_LE(hi[k], r.hi);
      EXPECT_GE(hi[k], r.hi - slack);
      if (r.orZero)
        EXPECT_GT(zeros[k], 0);
      else
        EXPECT_EQ(zeros[k], 0);
    }
  }
}

TEST_F(RewardsTest, EachRuneHitsItsOwnChance) {
  // With 2 per rune every hit shows (1 or 2); the chances are 1 in 5, 4, 3, 2 and 2.
  f.profile->SetString("StoryLevel", "7");
  const std::pair<const char*, double> chances[] = {{"fireRune", 1 / 5.0},
                                                    {"starRune", 1 / 4.0},
                                                    {"sunRune", 1 / 3.0},
                                                    {"lightningRune", 1 / 2.0},
                                                    {"waterRune", 1 / 2.0}};
  // At 6000 samples the standard deviation of a share near 1/2 is about 0.0065, so the tolerance
  // of 0.02 is roughly three of them. It is still narrow enough to tell 1/5 from 1/4. A smaller
  // sweep would need a wider tolerance.
  constexpr int kSweep = 6000;
  std::map<std::string, int> hits;
  for (int i = 0; i < kSweep; ++i) {
    Grants g = Granted([](GetResources& p) { p.StoryModeRes(); });
    // Adds 1 for a hit whether it paid 1 or 2 runes, so the share measures the chance and not the
    // amount.
    for (auto& [k, _] : chances) hits[k] += g[k] > 0;
  }
  for (auto& [k, chance] : chances) EXPECT_NEAR(hits[k] / double(kSweep), chance, 0.02) << k;
}

TEST_F(RewardsTest, TheDailyScrollComesAboutOneTimeInSix) {
  constexpr int kSweep = 6000;
  int scrolls = 0;
  // A scroll grant is 0 or 1, so the sum is also the number of hits, about 1000 in 6000.
  for (int i = 0; i < kSweep; ++i) scrolls += Granted([](GetResources& p) { p.DailyReward(); })["scrollUpgrade"];
  EXPECT_NEAR(scrolls / double(kSweep), 1 / 6.0, 0.015);
}

TEST_F(RewardsTest, AStoryLevelThatIsNotANumberGrantsNothing) {
  // The whole string has to be a whole number: trailing letters, a leading space, a fraction and
  // an empty string are all refused, even where a number could be read from the start.
  for (const char* level : {"", "7a", " 7", "3.5"}) {
    SCOPED_TRACE(level);
    f.profile->SetString("StoryLevel", level);
    for (auto op : {&GetResources::StoryModeRes, &GetResources::StoryModeResDefeat}) {
      Grants g = Granted([&](GetResources& p) { f.world->Guard(p, "test", [&] { (p.*op)(); }); });
      for (auto& [k, v] : g) EXPECT_EQ(v, 0) << k;
    }
  }
}

TEST_F(RewardsTest, AnAmountBelowOneLeavesTheKeyAndTheLabelAlone) {
  GetResources& p = NewPanel();
  f.profile->SetInt("gold", 40);
  // A negative amount must not be subtracted: with -5 the gold stays 40 and does not become 35.
  for (int num : {0, -5}) {
    p.SavePref(p.gold, num, "gold");
    EXPECT_EQ(f.profile->GetInt("gold"), 40);
    EXPECT_EQ(LabelText(*p.gold), "-");
    EXPECT_EQ(LabelColor(*p.gold), (Color{0x80 / 255.0f, 0x80 / 255.0f, 0x80 / 255.0f, 1}));
  }
  p.SavePref(p.gold, 7, "gold");
  EXPECT_EQ(f.profile->GetInt("gold"), 47);
  EXPECT_EQ(LabelText(*p.gold), "7") << "the label shows the single grant, not the total";
  EXPECT_EQ(LabelColor(*p.gold), Color::White());
}

TEST_F(RewardsTest, AMissingLabelIsSkippedAndTheGrantStillHappens) {
  GetResources& p = NewPanel();
  f.world->Destroy(p.gem);
  f.Frames(1);
  // The gem comes before the wood in grant order, so the wood's amount and label also show that
  // the missing gem label does not end the run early.
  p.gemGet = 4;
  p.woodGet = 3;
  p.SetResource();
  EXPECT_EQ(f.profile->GetInt("gem"), 4);
  EXPECT_EQ(f.profile->GetInt("wood"), 3);
  EXPECT_EQ(LabelText(*p.wood), "3");
}

TEST_F(RewardsTest, ThePanelKeepsExactlyOneOfItsTwoControls) {
  for (bool showReward : {true, false}) {
    SCOPED_TRACE(showReward);
    GetResources& p = NewPanel();
    p.ShowReward = showReward;
    // The references are copied before the frames run. Afterwards each one tests false if its
    // object is gone, which shows which button was removed.
    ObjectRef ok = p.buttonOk, reward = p.buttonReward;
    f.Frames(2);
    EXPECT_EQ(static_cast<bool>(ok), !showReward);
    EXPECT_EQ(static_cast<bool>(reward), showReward);
  }
}

TEST_F(RewardsTest, FurtherGrantsRepeatTheAmountsWhileTheLabelsShowTheSingleGrant) {
  GetResources& p = NewPanel();
  p.MultiplayerModeRes(1);
  // This snapshot is used as the grant itself, which holds only because the keys start at 0. From
  // a start of 10, a grant of 500 would give 510 here and 1510 at the end, not three times as
  // much.
  Grants once = Snapshot();
  p.SetResource();
  p.SetResource();  // what the tripled reward's video pays
  for (const char* k : kKeys) EXPECT_EQ(f.profile->GetInt(k), 3 * once[k]) << k;
  EXPECT_EQ(LabelText(*p.gold), std::to_string(once["gold"]));
  EXPECT_EQ(LabelText(*p.wood), std::to_string(once["wood"]));
}

TEST_F(RewardsTest, ChestsDriveThePanelByMessages) {
  GetResources& p = NewPanel();
  ObjectRef panel = p.Object().Ref();
  // The methods are reached by name, so renaming one breaks these strings without a compile error.
  // The first four messages only set amounts and SetResource pays them: had RandomGem100p paid as
  // well, the gems would be 14 and not 7.
  f.world->SendMessage(panel, "ScrollGet", 5);
  f.world->SendMessage(panel, "RandomGem100p", 7);
  f.world->SendMessage(panel, "RandomCraftSource", 10);
  f.world->SendMessage(panel, "RandomRunes100p", 4);
  f.world->SendMessage(panel, "SetResource");
  EXPECT_EQ(f.profile->GetInt("scrollUpgrade"), 1) << "ScrollGet grants one scroll whatever its argument";
  EXPECT_EQ(f.profile->GetInt("gem"), 7);
  for (const char* k : kCraft) {
    EXPECT_GE(f.profile->GetInt(k), 5) << k;
    EXPECT_LE(f.profile->GetInt(k), 10) << k;
  }
  for (const char* k : kRunes) {
    EXPECT_GE(f.profile->GetInt(k), 2) << k;
    EXPECT_LE(f.profile->GetInt(k), 4) << k;
  }
}

TEST_F(RewardsTest, TheHalfToFullDraw) {
  GetResources& p = NewPanel();
  // The lower bound is n / 2 rounded down, so 5 draws 2 to 5 and 1 may draw 0. The widest case has
  // seven values, so 500 draws practically always reach both ends.
  const std::pair<int, std::pair<int, int>> cases[] = {{0, {0, 0}}, {1, {0, 1}}, {5, {2, 5}}, {12, {6, 12}}};
  for (auto& [n, range] : cases) {
    int lo = 1 << 30, hi = -1;
    for (int i = 0; i < 500; ++i) {
      int v = p.HalfToFull(n);
      lo = std::min(lo, v), hi = std::max(hi, v);
    }
    EXPECT_EQ(lo, range.first) << n;
    EXPECT_EQ(hi, range.second) << n;
  }
}

// Uses its own fixture because RewardsTest loads the scene without a Menu.
TEST(RewardsDaily, TheDailyRewardRefreshesTheMenusTotals) {
  test::Fixture f;
  f.Load(PanelScene(true));
  f.profile->SetInt("gold", 100);
  f.profile->SetInt("gem", 2);
  f.Get<GetResources>("Panel").DailyReward();
  // The gold is drawn at random, so the label is compared with the stored total. The daily gems
  // are a fixed 25, so 2 becomes exactly 27.
  EXPECT_EQ(LabelText(f.Get("t_gold")), std::to_string(f.profile->GetInt("gold")));
  EXPECT_EQ(LabelText(f.Get("t_gem")), "27");
}

}  // namespace
}  // namespace tf
