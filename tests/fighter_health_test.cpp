// Fighter health: damage and stun, revive chance and the story revive offer, heals and
// regeneration, knock-back, and the death in which the ragdoll falls apart.
#include <gtest/gtest.h>

#include "BattleFixtures.h"
#include "battle/MainConfig.h"
#include "battle/MotionComponents.h"
#include "battle/dmgTextEffect.h"
#include "modes/EffectHolder.h"
#include "platform/draw/Render.h"

namespace tf {
namespace {

using test::BattleArena;
using test::BodyOf;
using test::ControllOf;
using test::Fixture;
using test::StatsOf;

// Stands in for the revive offer panel: counts the offers it is shown.
class ReviveProbe : public Component {
 public:
  int offers = 0;
  TF_COMPONENT(ReviveProbe, offers)
  void DoScript() { ++offers; }
};

class FighterHealth : public ::testing::Test {
 protected:
  void SetUp() override {
    // The type and its message have to be registered before a scene is loaded, because the scene
    // JSON names the component by its type and the offer arrives as a message by name.
    f.registry.Register<ReviveProbe>().Message("DoScript", &ReviveProbe::DoScript);
    arena.Fighter("HERO", "fighters/hero", {0, 0}).Fighter("Bot", "fighters/bot", {10, 0});
  }
  // Tests add their fighters and weapons to the arena before calling this. The one frame that
  // follows completes the fighters' set-up, including the hp bar and the maximum.
  void Load() {
    f.Load(arena.Json());
    f.Frames(1);
  }
  Stats& Bot() { return *StatsOf(f, "Bot"); }
  Stats& Hero() { return *StatsOf(f, "HERO"); }
  Fixture f;
  BattleArena arena;
};

TEST_F(FighterHealth, AHitStunsForTheCappedDamageTermTimesCoefficientAndResistance) {
  // The five hits add up to 95, more than a plain bot's 90 hp, so this fighter gets 10000 to live
  // through all the rows.
  arena.Fighter("Tank", "fighters/bot", {0, 10}, {{":Stats.hp", 10000}});
  Load();
  struct Row {
    float damage, stunCoef, resist;
    float stun, resistAfter;
  };
  // Stun is min(damage / 10, 2) times the coefficient times (1 + resistance). In the second row,
  // -0.9 is first raised to -0.8 and stored, then 2 x 1.2 x 0.2 gives 0.48.
  const Row rows[] = {
      {25, 1.2f, 0, 2.4f, 0},           // d / 10 is capped at 2
      {25, 1.2f, -0.9f, 0.48f, -0.8f},  // resistance never below -0.8
      {5, 1, 0, 0.5f, 0},
      {10, 1, 0.5f, 1.5f, 0.5f},
      {30, 0, 0, 0, 0},  // burning: a stun in progress is cancelled
  };
  Stats& tank = *StatsOf(f, "Tank");
  Controll& c = ControllOf(f, "Tank");
  for (const Row& r : rows) {
    c.stun = 3;  // a longer stun in progress is replaced, never added to
    tank.stunResist = r.resist;
    const float hp = tank.hp;
    tank.DoDamage(r.damage, r.stunCoef);
    EXPECT_NEAR(c.stun, r.stun, 1e-5f) << r.damage << " x " << r.stunCoef << " resist " << r.resist;
    EXPECT_FLOAT_EQ(tank.stunResist, r.resistAfter) << r.damage << " resist " << r.resist;
    EXPECT_FLOAT_EQ(tank.hp, hp - r.damage);
  }
  EXPECT_EQ(tank.Object().GetComponent<AudioSource>()->PlayCount(), 5) << "every damage call plays the pain sound";
}

TEST_F(FighterHealth, HpNeverGoesBelowZeroAndTheBarShowsTheFraction) {
  Load();
  Stats& bot = Bot();
  // The bot starts with 90 hp, so a hit of 30 leaves 60 and the bar is scaled to 60/90. The next
  // hit far exceeds what is left and must stop at 0, or the bar would get a negative scale.
  bot.DoDamage(30, 0);
  EXPECT_NEAR(bot.hpBar->LocalScale().x, 60.0f / 90.0f, 1e-5f);
  bot.DoDamage(500, 0);
  EXPECT_FLOAT_EQ(bot.hp, 0);
  EXPECT_FLOAT_EQ(bot.hpBar->LocalScale().x, 0);
}

TEST_F(FighterHealth, ReviveChanceZeroNeverRevivesAndHundredAlwaysDoes) {
  arena.Fighter("Lucky", "fighters/bot", {0, 10}, {{":Stats.chanceRevive", 100}});
  arena.Fighter("Unlucky", "fighters/bot", {0, -10}, {{":Stats.chanceRevive", 0}});
  Load();
  MainConfig& manager = f.Get<MainConfig>("_MainConfig");
  // Twenty fatal hits in a row make it very unlikely that a chance merely close to 100 would pass.
  for (int round = 0; round < 20; ++round) StatsOf(f, "Lucky")->DoDamage(1000, 0);
  EXPECT_FLOAT_EQ(StatsOf(f, "Lucky")->hp, StatsOf(f, "Lucky")->maxHp) << "the draw is 0..99, always below 100";
  ObjectRef effect = f.Find("effectRevive(Clone)");
  ASSERT_TRUE(effect);
  EXPECT_EQ(effect->GetComponent<EffectHolder>()->obj, BodyOf(f, "Lucky").Ref()) << "follows the revived body";

  StatsOf(f, "Unlucky")->DoDamage(1000, 0);
  EXPECT_TRUE(StatsOf(f, "Unlucky")->BeingRemoved());
  // The count is 1 and not 21: a hit that ends in a revive is no kill.
  EXPECT_EQ(manager.deathNum, 1);
}

TEST_F(FighterHealth, ABotsDeathFallsApartAndItsLimbsVanishAfterFifteenSeconds) {
  // Gravity has to pull on the scene, because a later check expects the loose head to drop by more
  // than one unit.
  arena.gravity = {0, -12};
  Load();
  MainConfig& manager = f.Get<MainConfig>("_MainConfig");
  GameObject& root = f.Get("Bot");
  // The references to the bar's root, the limbs and the body are taken before the hit, while the
  // fighter is still whole. They turn false once their object is gone, which is how the checks
  // below notice the removal.
  ObjectRef barRoot = Bot().hpBar->ParentPtr()->ParentPtr()->Ref();
  std::vector<ObjectRef> limbs;
  for (const ObjectRef& c : root.Children())
    if (c->Name() != "_BodyMain") limbs.push_back(c);
  ASSERT_EQ(limbs.size(), 5u);
  ObjectRef body = BodyOf(f, "Bot").Ref();
  const float headY = root.FindChild("HEAD")->Position().y;

  // Removal is put off until the frame runs, so the rest of DoDamage can still write the stun to a
  // fighter that has just died.
  Bot().DoDamage(1000, 1);
  EXPECT_TRUE(body) << "a body removed in a hit is still there for the rest of it";
  EXPECT_GT(ControllOf(f, "Bot").stun, 0) << "the dying fighter still gets its stun";
  f.Frames(1);
  EXPECT_EQ(manager.deathNum, 1);
  EXPECT_FALSE(body);
  EXPECT_FALSE(barRoot) << "the hp bar goes with it";
  EXPECT_EQ(root.GetComponent<Stats>(), nullptr);
  for (const ObjectRef& limb : limbs) {
    ASSERT_TRUE(limb);
    EXPECT_EQ(limb->GetComponent<bodyPointFix>(), nullptr) << limb->Name();
    EXPECT_EQ(limb->GetComponent<HingeJoint2D>(), nullptr) << limb->Name();
  }
  // At 60 frames a second this reaches just past 14 s. The 62 frames further down bring the total
  // to 903, or 15.05 s, slightly over the limbs' lifetime.
  f.Frames(60 * 14);
  EXPECT_LT(root.FindChild("HEAD")->Position().y, headY - 1) << "the loose head falls";
  for (const ObjectRef& limb : limbs) EXPECT_TRUE(limb) << "still there at 14 s";
  f.Frames(60 * 1 + 2);
  for (const ObjectRef& limb : limbs) EXPECT_FALSE(limb) << "gone after 15 s";
  EXPECT_TRUE(f.Find("Bot")) << "the root itself stays";
}

TEST_F(FighterHealth, TheHerosDeathCountsNoKillAndStillFallsApart) {
  Load();
  MainConfig& manager = f.Get<MainConfig>("_MainConfig");
  ObjectRef body = BodyOf(f, "HERO").Ref();
  Hero().DoDamage(1000, 0);
  f.Frames(1);
  // The counter stands for beaten enemies, so the hero's own death leaves it at 0 while the body
  // and Stats are removed just as for a bot.
  EXPECT_EQ(manager.deathNum, 0);
  EXPECT_FALSE(body);
  EXPECT_EQ(f.Get("HERO").GetComponent<Stats>(), nullptr);
}

TEST_F(FighterHealth, StoryReviveOfferNeedsTheEnemyBelowLevelTimesTwoPlusFifteen) {
  struct Row {
    float enemyHp;
    bool offered;
  };
  // At level 3 the bound is 3 x 2 + 15 = 21. An enemy at 20 is below it and brings the offer,
  // while one at exactly 21 does not.
  for (const Row& r : {Row{20, true}, Row{21, false}}) {
    Fixture g;
    g.registry.Register<ReviveProbe>().Message("DoScript", &ReviveProbe::DoScript);
    g.profile->SetString("StoryLevel", "3");
    BattleArena a;
    a.storyMode = true;
    a.Fighter("HERO", "fighters/hero", {0, 0}).Fighter("Bot", "fighters/bot", {10, 0});
    // The offer is sent to an object of this name, so the probe has to sit on it to count the
    // message.
    a.Object({{"name", "reviveHero"}, {"components", {{{"type", "ReviveProbe"}}}}});
    g.Load(a.Json());
    g.Frames(1);
    StatsOf(g, "Bot")->hp = r.enemyHp;
    Stats& hero = *StatsOf(g, "HERO");
    hero.DoDamage(1000, 0);
    EXPECT_EQ(g.Get<ReviveProbe>("reviveHero").offers, r.offered ? 1 : 0) << "enemy at " << r.enemyHp;
    EXPECT_EQ(hero.chanceRev, 1) << "the offer is used up either way";
    EXPECT_EQ(hero.BeingRemoved(), !r.offered) << "enemy at " << r.enemyHp;
    if (r.offered) {
      EXPECT_FLOAT_EQ(hero.hp, 0) << "waits at 0 hp for the answer";
      // chanceRev is already 1 by now, so this hit makes no second offer and the hero is removed.
      hero.DoDamage(1, 1);  // declined: a second fatal hit goes straight to defeat
      EXPECT_EQ(g.Get<ReviveProbe>("reviveHero").offers, 1);
      EXPECT_TRUE(hero.BeingRemoved());
    }
  }
}

TEST_F(FighterHealth, HealsAboveFourShowAFloatingNumber) {
  Load();
  struct Row {
    float hp, rest;
    float after;
    const char* number;  // nullptr: no number
  };
  // A number appears only for heals above 4, with the fraction cut off, so 4.5 shows +4. It shows
  // the amount asked for and not the amount gained: 100 on top of 50 hp adds 40 but reads +100.
  const Row rows[] = {
      {50, 4, 54, nullptr},  {50, 4.5f, 54.5f, "+4"}, {50, 100, 90, "+100"},  // never above the maximum
      {90, 20, 90, nullptr},                                                  // at full health
      {95, 20, 90, nullptr},  // over full health: clamped, the bar untouched
  };
  Stats& bot = Bot();
  for (const Row& r : rows) {
    // Numbers left from earlier rows would satisfy the search below, so they are cleared first.
    // The frame after each Destroy lets the removal take effect before the next search.
    for (ObjectRef n = f.Find("restoreHp(Clone)"); n; n = f.Find("restoreHp(Clone)")) f.world->Destroy(n), f.Frames(1);
    bot.hp = r.hp;
    // No row ends with this bar scale, so finding 0.25 afterwards proves that RestoreHp did not
    // write to the bar.
    bot.hpBar->SetLocalScale({0.25f, 1, 1});
    bot.RestoreHp(r.rest);
    EXPECT_FLOAT_EQ(bot.hp, r.after) << r.hp << " + " << r.rest;
    ObjectRef number = f.Find("restoreHp(Clone)");
    if (r.number) {
      ASSERT_TRUE(number) << r.rest;
      EXPECT_EQ(number->GetComponent<TextMesh>()->text, r.number);
      EXPECT_TRUE(number->GetComponent<dmgTextEffect>()->Enabled());
      EXPECT_NEAR(number->Position().y, BodyOf(f, "Bot").Position().y + 3.5f, 1e-4f);
      EXPECT_NEAR(bot.hpBar->LocalScale().x, r.after / 90, 1e-5f);
    } else {
      EXPECT_FALSE(number) << r.hp << " + " << r.rest;
    }
    if (r.hp >= 90) {
      EXPECT_FLOAT_EQ(bot.hpBar->LocalScale().x, 0.25f) << "full health leaves the bar alone";
    }
  }
}

TEST_F(FighterHealth, RegenerationHealsEveryFiveSeconds) {
  arena.Fighter("Healer", "fighters/bot", {0, 10}, {{":Stats.regenHp", 10}});
  Load();
  Stats& s = *StatsOf(f, "Healer");
  s.hp = 50;
  s.timerRegen = 0;
  // An eighth of a second is exact in binary, so 40 frames add up to 5 without rounding. The heal
  // needs more than 5 s, which makes the 41st frame the first to bring it.
  const float dt = 0.125f;  // sums to exactly 5 s
  f.Frames(40, dt);
  EXPECT_FLOAT_EQ(s.hp, 50) << "exactly 5 s: not yet";
  f.Frames(1, dt);
  EXPECT_FLOAT_EQ(s.hp, 60);
  EXPECT_TRUE(f.Find("restoreHp(Clone)"));
  f.Frames(41, dt);
  EXPECT_FLOAT_EQ(s.hp, 70);
}

TEST_F(FighterHealth, KnockBackPushesTheBodyAndItsWeapon) {
  arena.Weapon("Sword", "weapons/short_sword", {20, 0});
  Load();
  test::Arm(f, "Bot", "Sword");
  Controll& c = ControllOf(f, "Bot");
  RigidBody2D& body = *c.rb2D;
  RigidBody2D& weapon = *c.weapon->Body();
  body.SetVelocity({0, 0});
  weapon.SetVelocity({0, 0});
  Bot().AddVelocity({10, -4});
  // The body takes half of the push and the weapon 0.4 of it, each divided by its own mass. Both
  // start at rest, so the velocities read here are the push alone.
  EXPECT_NEAR(body.Velocity().x, 10 * 0.5f / body.Mass(), 1e-4f);
  EXPECT_NEAR(body.Velocity().y, -4 * 0.5f / body.Mass(), 1e-4f);
  EXPECT_NEAR(weapon.Velocity().x, 10 * 0.4f / weapon.Mass(), 1e-4f);
}

TEST_F(FighterHealth, TheFirstRegisteredBarWinsAndEveryRegistrationFixesTheMaximum) {
  Load();
  Stats& bot = Bot();
  ObjectRef first = bot.hpBar;
  ObjectRef other = f.world->CreateObject("another bar");
  bot.hp = 40;
  // A second registration keeps the first bar but still takes the current hp as the maximum. With
  // hp at 40, maxHp falls from 90 to 40 and coefHp becomes 1/40, so a registration in mid-fight
  // lowers what the fighter can heal to.
  f.world->SendMessage(f.Get("Bot").Ref(), "SetHpBar", other);
  EXPECT_EQ(bot.hpBar, first);
  EXPECT_FLOAT_EQ(bot.maxHp, 40);
  EXPECT_FLOAT_EQ(bot.coefHp, 1.0f / 40);
}

}  // namespace
}  // namespace tf
