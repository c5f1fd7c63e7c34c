// The bot set-ups of the ladder, the story and survival, drawn many times from the game's own
// bot templates and catalogues: every row's difficulty, weapon and skin stay inside their
// bounds and reach both ends, boosts come where the tables say and stay in their ranges.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>

#include "Fixture.h"
#include "battle/BOT.h"
#include "battle/Controll.h"
#include "battle/MainConfig.h"
#include "battle/Stats.h"
#include "battle/WeaponMain.h"
#include "modes/SetBotParams.h"
#include "modes/SetBotStoryMode.h"
#include "modes/SetBotSurvival.h"
#include "platform/draw/Render.h"
#include "profile/Keys.h"
#include "profile/SkinCollector.h"
#include "profile/WeaponCollector.h"

namespace tf {
namespace {

// What one set-up did to one bot: its draws, and the changes to its weapon and body.
struct Drawn {
  int difficult = 0;
  int weapon = -1;  // the catalogue index of the dropped weapon, -1 for none
  int skin = 0;
  int c = 0;  // the set-up's winCoef
  struct {
    float damage = 0, chanceDisarm = 0, chanceCrit = 0, critDamage = 0, stunCoeficient = 0, lifeSteal = 0,
          fireDamage = 0;
  } weaponDelta;  // the dropped weapon's fields minus its template's
  // maxHp is kept as the bot's own absolute value, while the other four are differences from the
  // model, so the two kinds can't be compared without adding the model's share.
  float hp = 0, maxHp = 0, stunResist = 0, chanceRevive = 0, regenHp = 0;  // minus the bot template's
  bool startFight = false;
};

// A world with the catalogues and a battle manager, and one hidden bot of `botTemplate` to copy.
class Setups : public ::testing::Test {
 protected:
  // A fresh world each time: the set-ups' bots are never taken away (their first frames would
  // detach hp bars and hit effects that then stay), the world is.
  void Build(const std::string& botTemplate, const std::string& mode = "multiplayerMode") {
    // The arguments are kept so that Many can build the same scene again. The profile belongs to
    // the fixture and outlives the swap of worlds, so a ladder step or story level stays set; what
    // lives in the world, such as the kill count, starts over.
    botTemplate_ = botTemplate, mode_ = mode;
    f.world.reset();
    f.world = std::make_unique<World>(f.registry, f.services);
    // `mode` is a field name of MainConfig, not a value: it is written into the JSON as a key set
    // to true. Doubled braces come out of the formatter as single ones.
    f.Load(fmt::format(R"({{"objects": [
      {{"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{{"type": "Camera"}}]}},
      {{"name": "_MainConfig", "components": [{{"type": "MainConfig", "{}": true, "players": ["HERO/_BodyMain"]}}]}},
      {{"template": "weapons/catalogue"}}, {{"template": "fighters/skinCollector"}}, {{"template": "battle/effects"}},
      {{"name": "Joystick"}}, {{"name": "ButtonReleaseWeap"}},
      {{"template": "fighters/hero", "position": [0, -50, 0]}},
      {{"template": "{}", "name": "Model", "active": false, "position": [0, 50, 0]}}]}})",
                       mode, botTemplate));
    // The model is loaded inactive, so a lookup by name may not find it; the whole object list is
    // walked in that case.
    model_ = f.world->Find("Model");
    if (!model_)
      for (GameObject* o : f.world->AllObjects())
        if (o->Name() == "Model") model_ = o->Ref();
    // A failed assertion returns from Build alone. The calling test would run on with an empty
    // model_.
    ASSERT_TRUE(model_);
  }

  ProfileStore& Profile() { return *f.profile; }
  MainConfig& Manager() { return f.Get<MainConfig>("_MainConfig"); }
  // The sizes are read from the loaded catalogues, so rows that end at the last weapon or skin
  // move along when content is added.
  int W() { return static_cast<int>(f.Get<WeaponCollector>("_WeaponCollector").Weapons.size()); }
  int S() { return f.Get<SkinCollector>("_SkinCollector").SkinCount(); }

  // One bot made from the model and shown, so that its set-up runs; then taken away again.
  Drawn SetUpOne() {
    World& w = *f.world;
    // Objects from this index on count as made by the set-up, which relies on AllObjects listing
    // new objects at the end.
    const size_t before = w.AllObjects().size();
    ObjectRef bot = w.Instantiate(model_);
    // The copy starts as inactive as its model, and this call wakes the set-up component. Whatever
    // the set-up reads, profile keys or kill count, has to be in place before it.
    bot->SetActive(true);
    Drawn d;
    GameObject& body = *bot->FindChild("_BodyMain");
    d.difficult = body.GetComponent<BOT>()->Difficult;
    d.startFight = body.GetComponent<Controll>()->startFight;
    // The skin drawn: the one whose hp bonus the bot has (it may wear another, apart from the hero).
    d.skin = std::max(body.GetComponent<Controll>()->skin, 0);
    // The three set-ups keep their step in fields of the same name. A body with none of them would
    // leave c at 0.
    if (auto* s = body.GetComponent<SetBotParams>()) d.c = s->winCoef;
    if (auto* s = body.GetComponent<SetBotStoryMode>()) d.c = s->winCoef;
    if (auto* s = body.GetComponent<SetBotSurvival>()) d.c = s->winCoef;
    const Stats& model = *model_->GetComponent<Stats>();
    const Stats& now = *bot->GetComponent<Stats>();
    // This difference still contains the hp bonus of the drawn skin; tests that look at the body
    // boost alone subtract HpBonus(d.skin).
    d.hp = now.hp - model.hp;
    d.maxHp = now.maxHp;
    d.stunResist = now.stunResist - model.stunResist;
    d.chanceRevive = now.chanceRevive - model.chanceRevive;
    d.regenHp = now.regenHp - model.regenHp;
    std::vector<GameObject*> all = w.AllObjects();
    const auto& catalogue = f.Get<WeaponCollector>("_WeaponCollector").Weapons;
    for (size_t i = before; i < all.size(); ++i) {
      auto* weapon = all[i]->GetComponent<WeaponMain>();
      // A weapon that hangs under a parent belongs to some other object; the dropped one stands at
      // the root of the scene.
      if (!weapon || all[i]->ParentPtr()) continue;
      for (size_t k = 0; k < catalogue.size(); ++k)
        if (all[i]->Name() == catalogue[k]->Name() + "(Clone)") {
          // The match goes by the catalogue name plus the "(Clone)" that instantiation adds, so
          // catalogue names have to be distinct: with two alike, the later index would win.
          d.weapon = static_cast<int>(k);
          const WeaponMain& t = *catalogue[k]->GetComponent<WeaponMain>();
          // Subtracting the catalogue's own weapon leaves just what the set-up added, so weapons
          // of different strength can be judged by one range.
          d.weaponDelta.damage = weapon->damage - t.damage;
          d.weaponDelta.chanceDisarm = weapon->chanceDisarm - t.chanceDisarm;
          d.weaponDelta.chanceCrit = weapon->chanceCrit - t.chanceCrit;
          d.weaponDelta.critDamage = weapon->critDamage - t.critDamage;
          d.weaponDelta.stunCoeficient = weapon->stunCoeficient - t.stunCoeficient;
          d.weaponDelta.lifeSteal = weapon->lifeSteal - t.lifeSteal;
          d.weaponDelta.fireDamage = weapon->fireDamage - t.fireDamage;
        }
    }
    return d;
  }

  // The lowest and highest of a value over many set-ups.
  struct Span {
    // The ends start out crossed, so the first value added becomes both lowest and highest. With
    // nothing added they stay crossed and an exact check fails instead of passing on no data.
    float lo = std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::lowest();
    void Add(float v) { lo = std::min(lo, v), hi = std::max(hi, v); }
  };
  std::vector<Drawn> Many(int n) {
    std::vector<Drawn> out;
    for (int i = 0; i < n; ++i) out.push_back(SetUpOne());
    // The world just used is full of bots and dropped weapons. Rebuilding also resets the manager
    // and the model, so a kill count or a change to the model must be made again before the next
    // call.
    Build(botTemplate_, mode_);  // the next draws start in a world of their own
    return out;
  }
  static Span SpanOf(const std::vector<Drawn>& all, const std::function<float(const Drawn&)>& of) {
    Span s;
    for (auto& d : all) s.Add(of(d));
    return s;
  }
  // Every value drawn lies in [lo, hi] and both ends come up.
  static void ExpectSpan(const std::vector<Drawn>& all, const std::function<float(const Drawn&)>& of, float lo,
                         float hi, const std::string& what) {
    // Exact comparison suits whole-number draws, and the sample has to be large enough to hit both
    // ends. If 15 values are equally likely, 400 draws miss a given one with a chance of about 1
    // in 10^12.
    Span s = SpanOf(all, of);
    EXPECT_EQ(s.lo, lo) << what << " lowest";
    EXPECT_EQ(s.hi, hi) << what << " highest";
  }
  // Every value lies within [lo, hi] (reals: the ends need not come up).
  static void ExpectWithin(const std::vector<Drawn>& all, const std::function<float(const Drawn&)>& of, float lo,
                           float hi, const std::string& what) {
    Span s = SpanOf(all, of);
    EXPECT_GE(s.lo, lo - 1e-3f) << what;
    EXPECT_LE(s.hi, hi + 1e-3f) << what;
    // The lowest draw must fall in the bottom fifth of the range and the highest in the top fifth.
    // For 0.1 to 1.3 that means below about 0.34 and above about 1.06. The extra 0.001 also lets a
    // range of zero width pass the strict comparison.
    EXPECT_LT(s.lo, lo + (hi - lo) * 0.2f + 1e-3f) << what << " reaches near its low end";
    EXPECT_GT(s.hi, hi - (hi - lo) * 0.2f - 1e-3f) << what << " reaches near its high end";
  }
  int HpBonus(int skin) { return f.Get<SkinCollector>("_SkinCollector").hpBonus[static_cast<size_t>(skin)]; }

  // The 3 is the random seed. gtest makes a new fixture for every test, so a test's draws don't
  // depend on which tests ran before it.
  test::Fixture f{3};
  ObjectRef model_;
  std::string botTemplate_, mode_;
};

// --- the ladder ---

struct LadderRow {
  int step;
  int difficultLo, difficultHi;  // both included
  int weaponLo, weaponHi;        // -1: W - 1
  int skinLo, skinHi;            // -1: S - 1
};

TEST_F(Setups, EveryLadderStepDrawsInsideItsRow) {
  Build("arena/ladderBot");
  // These are the last valid indexes, and they go straight into the rows below.
  const int w = W() - 1, s = S() - 1;
  // Read a row as step, then lowest and highest difficulty, weapon and skin. Step 9, for example,
  // draws difficulty 8 to 10, weapon 5 to 21 and skin 3 to the last. Steps 15 and 20 have equal
  // rows because the step is capped at 15.
  const LadderRow rows[] = {
      {0, 8, 8, 1, 1, 0, 0},    {1, 9, 9, 1, 3, 0, 0},    {2, 9, 9, 1, 3, 0, 1},    {3, 9, 9, 1, 3, 0, 2},
      {4, 9, 9, 0, 14, 0, 2},   {5, 9, 9, 0, 14, 0, 3},   {6, 9, 9, 0, 14, 0, 4},   {7, 9, 9, 0, 18, 0, 4},
      {8, 10, 10, 5, 18, 2, 6}, {9, 8, 10, 5, 21, 3, s},  {10, 9, 10, 10, w, 4, s}, {11, 9, 10, 11, w, 4, s},
      {15, 9, 10, 15, w, 4, s}, {20, 9, 10, 15, w, 4, s},
  };
  for (const LadderRow& r : rows) {
    SCOPED_TRACE(fmt::format("step {}", r.step));
    keys::winCoef.Set(Profile(), r.step);
    auto all = Many(400);
    ExpectSpan(
        all, [](const Drawn& d) { return float(d.difficult); }, r.difficultLo, r.difficultHi, "difficulty");
    ExpectSpan(
        all, [](const Drawn& d) { return float(d.weapon); }, r.weaponLo, r.weaponHi, "weapon");
    ExpectSpan(
        all, [](const Drawn& d) { return float(d.skin); }, r.skinLo, r.skinHi, "skin");
    ExpectSpan(
        all, [](const Drawn& d) { return float(d.c); }, std::min(r.step, 15), std::min(r.step, 15),
        "the step used (capped at 15)");
    // Weapon boosts start one step before body boosts, so step 10 is the one row with the first
    // and without the second.
    const bool weaponBoosts = r.step >= 10, bodyBoosts = r.step >= 11;
    Span damage = SpanOf(all, [](const Drawn& d) { return d.weaponDelta.damage; });
    // Comparing two booleans checks both directions: below step 10 the highest damage change must
    // not be above zero.
    EXPECT_EQ(damage.hi > 0, weaponBoosts) << "weapon boosts from step 10";
    Span hp = SpanOf(all, [&](const Drawn& d) { return d.hp - float(HpBonus(d.skin)); });
    EXPECT_EQ(hp.hi > 0, bodyBoosts) << "body boosts from step 11";
    for (auto& d : all) EXPECT_FALSE(d.startFight) << "ladder bots wait for the start";
  }
}

TEST_F(Setups, LadderBoostsStayInTheirRanges) {
  Build("arena/ladderBot");
  for (int step : {11, 15}) {
    SCOPED_TRACE(fmt::format("step {}", step));
    const float c = float(step);
    keys::winCoef.Set(Profile(), step);
    auto all = Many(600);
    // The limits follow the step: 3 to 16.5 at step 11, and 7 to 22.5 at step 15.
    ExpectWithin(
        all, [](const Drawn& d) { return d.weaponDelta.damage; }, c - 8, 1.5f * c, "damage");
    ExpectSpan(
        all, [](const Drawn& d) { return d.weaponDelta.chanceDisarm; }, 2, c + 2, "disarm");
    ExpectSpan(
        all, [](const Drawn& d) { return d.weaponDelta.chanceCrit; }, 2, c + 3, "crit");
    ExpectWithin(
        all, [](const Drawn& d) { return d.weaponDelta.critDamage; }, 0.1f, 1.1f, "crit damage");
    ExpectWithin(
        all, [](const Drawn& d) { return d.weaponDelta.stunCoeficient; }, 0.1f, 1.3f, "stun");
    ExpectSpan(
        all, [](const Drawn& d) { return d.weaponDelta.lifeSteal; }, 1, c + 3, "life steal");
    // Fire is either absent or drawn from a range that starts well above zero, so the span helpers
    // don't fit and the two ends are checked by hand.
    Span fire = SpanOf(all, [](const Drawn& d) { return d.weaponDelta.fireDamage; });
    EXPECT_EQ(fire.lo, 0) << "three times in four no fire";
    EXPECT_GE(fire.hi, 40) << "fire from 6 to 47";
    EXPECT_LE(fire.hi, 47);
    // At step 15 this runs from 55 to 224, too wide to count on 600 draws hitting both ends, so
    // coming near them is enough.
    ExpectWithin(
        all, [&](const Drawn& d) { return d.hp - float(HpBonus(d.skin)); }, c + 40, c * c - 1, "hp");
    // maxHp is absolute and hp a difference, so 90 stands for the model's own hit points: a bot
    // that gained 60 has to show a maxHp of 150.
    for (auto& d : all) EXPECT_EQ(d.maxHp, d.hp + 90) << "maxHp follows hp";
    ExpectWithin(
        all, [](const Drawn& d) { return d.stunResist; }, -0.8f, -0.1f, "stun resistance");
    ExpectSpan(
        all, [](const Drawn& d) { return d.chanceRevive; }, 1, 6, "revive chance");
    ExpectSpan(
        all, [](const Drawn& d) { return d.regenHp; }, 1, 13, "regeneration");
  }
}

TEST_F(Setups, FivePlayerBotsRedrawSteps10To13AndNeverWithoutWeapons) {
  Build("arena/ladderBot5");
  for (int step : {10, 12, 13}) {
    keys::winCoef.Set(Profile(), step);
    auto all = Many(300);
    // The range is the same for all three profile steps, which shows that the redraw doesn't
    // depend on the step that triggered it.
    ExpectSpan(
        all, [](const Drawn& d) { return float(d.c); }, 8, 13, fmt::format("profile step {} redrawn", step));
  }
  keys::winCoef.Set(Profile(), 14);
  ExpectSpan(
      Many(50), [](const Drawn& d) { return float(d.c); }, 14, 14, "14 is not redrawn");
  // The step a bot uses is held in its own component; setting up bots must not write it back to
  // the profile.
  EXPECT_EQ(keys::winCoef.Get(Profile()), 14) << "the profile keeps its step";

  Build("arena/ladderBotNw");
  // Step 12 is one that the five-player bots redraw, so a constant 12 here proves that the redraw
  // is skipped.
  keys::winCoef.Set(Profile(), 12);
  auto all = Many(200);
  ExpectSpan(
      all, [](const Drawn& d) { return float(d.c); }, 12, 12, "no redraw without weapons");
  ExpectSpan(
      all, [](const Drawn& d) { return float(d.weapon); }, -1, -1, "no weapon");
  // The lowest of the 200 differences is tested, so a single bot without a body boost would fail
  // this.
  EXPECT_GT(SpanOf(all, [&](const Drawn& d) { return d.hp - float(HpBonus(d.skin)); }).lo, 0)
      << "the body is still boosted";
}

TEST_F(Setups, ANegativeStepLeavesTheBotAsItsTemplateMadeIt) {
  Build("arena/ladderBot");
  keys::winCoef.Set(Profile(), -1);
  Drawn d = SetUpOne();
  EXPECT_EQ(d.difficult, 8);
  EXPECT_EQ(d.weapon, -1);
  EXPECT_EQ(d.skin, 0);
  EXPECT_EQ(d.hp, 0);
}

// --- the story ---

TEST_F(Setups, StoryBotsGrowWithTheLevel) {
  Build("arena/storyBot", "StoryMode");
  // The stun ends are listed by size of effect, not in numeric order: -0.1333 comes before -0.2.
  struct Level {
    const char* level;
    float damageLo, damageHi, hpLo, hpHi, stunLo, stunHi, lifeHi;
  };
  // Worked values: level 17 (c = 1), 18 (c = 2) and 40 (c = 24).
  for (const Level& l :
       {Level{"17", 0.3f, 1.1f, 14, 16, -0.1333f, -0.2f, 0}, Level{"18", 0.6f, 2.2f, 18, 22, -0.1667f, -0.25f, 0},
        Level{"40", 7.2f, 26.4f, 106, 154, -0.78f, -0.8f, 8}}) {
    SCOPED_TRACE(l.level);
    keys::StoryLevel.Set(Profile(), l.level);
    auto all = Many(600);
    // The worked limits grow with c: damage runs from 0.3c to 1.1c and hp from 10 + 4c to 10 + 6c.
    // Level 40 gives c = 24, so 7.2 to 26.4 and 106 to 154.
    const float c = float(std::stoi(l.level) - 16);
    ExpectSpan(
        all, [](const Drawn& d) { return float(d.c); }, c, c, "c = level - 16");
    ExpectSpan(
        all, [](const Drawn& d) { return float(d.difficult); }, 9, 10, "difficulty");
    ExpectSpan(
        all, [&](const Drawn& d) { return float(d.weapon); }, 14, float(W() - 1), "weapon");
    ExpectSpan(
        all, [&](const Drawn& d) { return float(d.skin); }, 1, float(S() - 1), "skin");
    ExpectWithin(
        all, [](const Drawn& d) { return d.weaponDelta.damage; }, l.damageLo, l.damageHi, "damage");
    ExpectWithin(
        all, [&](const Drawn& d) { return d.hp - float(HpBonus(d.skin)); }, l.hpLo, l.hpHi, "hp");
    // ExpectWithin needs its lower limit first, so the negative ends are put in order here.
    ExpectWithin(
        all, [](const Drawn& d) { return d.stunResist; }, std::min(l.stunLo, l.stunHi), std::max(l.stunLo, l.stunHi),
        "stun resistance");
    // With lifeHi at 0 the limits become 0 and 1, and draws near both ends are expected. Level 40
    // gives 1 to 24 / 3 = 8.
    ExpectWithin(
        all, [&](const Drawn& d) { return d.weaponDelta.lifeSteal; }, std::min(1.0f, l.lifeHi),
        std::max(1.0f, l.lifeHi), "life steal (1 to c / 3)");
    // The limits inside are worked out for c = 24 alone, such as regeneration from 0.14 x 24 =
    // 3.36 to 0.7 x 24 = 16.8.
    if (c == 24) {
      ExpectWithin(
          all, [](const Drawn& d) { return d.weaponDelta.chanceDisarm; }, 1, 24, "disarm");
      ExpectWithin(
          all, [](const Drawn& d) { return d.weaponDelta.chanceCrit; }, 1, 24, "crit");
      ExpectWithin(
          all, [](const Drawn& d) { return d.weaponDelta.critDamage; }, 0.1f, 24 / 20.1f, "crit damage");
      ExpectWithin(
          all, [](const Drawn& d) { return d.regenHp; }, 3.36f, 16.8f, "regeneration");
    }
    for (auto& d : all) EXPECT_TRUE(d.startFight) << "story bots fight at once";
  }
}

TEST_F(Setups, AStoryLevelThatIsNoNumberLeavesTheBotAsItsTemplateMadeIt) {
  Build("arena/storyBot", "StoryMode");
  keys::StoryLevel.Set(Profile(), "twenty");
  Drawn d = SetUpOne();
  EXPECT_EQ(d.difficult, 8);
  EXPECT_EQ(d.weapon, -1);
  // Story bots otherwise start fighting at once, so this shows that the set-up stopped before that
  // step too.
  EXPECT_FALSE(d.startFight);
}

// --- survival ---

struct SurvivalRow {
  int kills;
  int difficultLo, difficultHi, weaponLo, weaponHi, skinLo, skinHi;  // -1: W - 1 or S - 1
  // Hit points taken off the bot, on top of which the skin's bonus still counts.
  int hpLess;
};

TEST_F(Setups, EverySurvivalBotDrawsInsideItsRowAndTheFirstFiveAreWeaker) {
  Build("arena/survivalBot", "survival");
  const int w = W() - 1, s = S() - 1;
  const SurvivalRow rows[] = {
      {0, 3, 3, 1, 1, 0, 0, 60},  {1, 4, 4, 1, 3, 0, 0, 50},  {2, 4, 4, 1, 5, 0, 1, 40},   {3, 4, 4, 0, 6, 0, 2, 30},
      {4, 5, 5, 0, 14, 0, 2, 15}, {5, 6, 6, 0, 14, 0, 3, 0},  {6, 8, 8, 0, 14, 0, 4, 0},   {7, 8, 8, 0, 18, 0, 4, 0},
      {8, 8, 8, 5, 18, 2, 6, 0},  {9, 8, 10, 5, 21, 3, s, 0}, {10, 9, 10, 10, w, 4, s, 0}, {30, 9, 10, 17, w, 4, s, 0},
  };
  for (const SurvivalRow& r : rows) {
    SCOPED_TRACE(fmt::format("{} kills", r.kills));
    // The count lives in the manager, which Many replaces along with the world, so it is set anew
    // for each row through a fresh lookup.
    Manager().deathNum = r.kills;
    auto all = Many(400);
    ExpectSpan(
        all, [](const Drawn& d) { return float(d.difficult); }, r.difficultLo, r.difficultHi, "difficulty");
    ExpectSpan(
        all, [](const Drawn& d) { return float(d.weapon); }, r.weaponLo, r.weaponHi, "weapon");
    ExpectSpan(
        all, [](const Drawn& d) { return float(d.skin); }, r.skinLo, r.skinHi, "skin");
    // Below 10 kills the hit points are fixed by the skin and the row, so they are compared
    // exactly. The first bot loses 60, the fifth 15, and from the sixth on none.
    if (r.kills < 10)
      for (auto& d : all) {
        EXPECT_EQ(d.hp, float(HpBonus(d.skin) - r.hpLess)) << "hit points";
        EXPECT_EQ(d.maxHp, d.hp + 90) << "maxHp follows hp";
      }
    for (auto& d : all) EXPECT_TRUE(d.startFight) << "survival bots fight at once";
  }
}

TEST_F(Setups, SurvivalBoostsGrowWithTheKillCountWithoutACap) {
  Build("arena/survivalBot", "survival");
  Manager().deathNum = 10;
  auto ten = Many(400);
  // The limits are c - 8 and 1.7c: 2 to 17 at 10 kills, and 12 to 34 at 20 kills further down.
  ExpectWithin(
      ten, [](const Drawn& d) { return d.weaponDelta.damage; }, 2, 17, "damage of the 11th bot");
  ExpectSpan(
      ten, [&](const Drawn& d) { return d.hp - float(HpBonus(d.skin)); }, 0, 0, "no body change at 10 kills");

  Manager().deathNum = 20;
  auto twenty = Many(600);
  ExpectWithin(
      twenty, [](const Drawn& d) { return d.weaponDelta.damage; }, 12, 34, "damage");
  // The limits are c + 40 = 60 and c x c - 1 = 399. A step capped at 15, as on the ladder, could
  // not get past 224.
  ExpectWithin(
      twenty, [&](const Drawn& d) { return d.hp - float(HpBonus(d.skin)); }, 60, 399, "hp");
  ExpectSpan(
      twenty, [](const Drawn& d) { return d.regenHp; }, 20, 39, "regeneration");
  Span fire = SpanOf(twenty, [](const Drawn& d) { return d.weaponDelta.fireDamage; });
  EXPECT_EQ(fire.lo, 0);
  EXPECT_GE(fire.hi, 44);
  EXPECT_LE(fire.hi, 47);
  ExpectWithin(
      twenty, [](const Drawn& d) { return d.stunResist; }, -0.8f, -0.78f, "stun resistance");

  // The square of 100000 is 10,000,000,000, far above the 32-bit maximum of 2,147,483,647. A
  // wrapped product could turn the range upside down.
  Manager().deathNum = 100000;
  Drawn huge = SetUpOne();
  EXPECT_GT(huge.hp, 100000) << "c * c held at the 32-bit limit, still a draw above c + 40";
}

TEST_F(Setups, SurvivalBotsWithoutWeaponsKeepTheirHitPointChanges) {
  Build("arena/survivalBot", "survival");
  // The flag is set on the model, so both copies below carry it. It has to come after Build, and
  // Many would lose it by loading a new model.
  model_->FindChild("_BodyMain")->GetComponent<SetBotSurvival>()->noweapon = true;
  Manager().deathNum = 0;
  Drawn first = SetUpOne();
  EXPECT_EQ(first.weapon, -1);
  // No skin bonus is subtracted, since the first bot draws skin 0, as the first survival row says.
  EXPECT_EQ(first.hp, -60);
  Manager().deathNum = 11;
  Drawn twelfth = SetUpOne();
  EXPECT_EQ(twelfth.weapon, -1);
  // 51 is the lowest body boost at 11 kills, 11 + 40.
  EXPECT_GE(twelfth.hp - float(HpBonus(twelfth.skin)), 51);
}

}  // namespace
}  // namespace tf
