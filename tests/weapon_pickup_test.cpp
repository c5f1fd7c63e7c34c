// Weapons on the physics step: a free weapon is picked up by the first fighter it touches; a
// released weapon stays dangerous for 2 seconds, then turns harmless and pickable; a weapon
// swung about never hurts its holder.
#include <gtest/gtest.h>

#include "BattleFixtures.h"
#include "battle/OnWeapon.h"
#include "platform/draw/Render.h"

namespace tf {
namespace {

using test::BattleArena;
using test::BodyOf;
using test::ControllOf;
using test::Fixture;
using test::StatsOf;

// Runs frames until `done` or the limit; false when it never happened.
template <class F>
bool FramesUntil(Fixture& f, int limit, F done) {
  // The condition is tested before each frame, so one that already holds costs no frame. A limit
  // of 60 allows at most 60 frames and 61 tests.
  for (int i = 0; i < limit; ++i) {
    if (done()) return true;
    f.Frames(1);
  }
  // Catches a condition that came true during the last allowed frame, which the loop has not
  // tested yet.
  return done();
}

TEST(WeaponPickUp, AFreeWeaponTouchingAFighterIsPickedUpAndSetWeaponReachesControll) {
  Fixture f;
  BattleArena arena;
  arena.Fighter("HERO", "fighters/hero", {0, 0}).Weapon("Sword", "weapons/short_sword", {5, 0});
  f.Load(arena.Json());
  f.Frames(2);
  GameObject& sword = f.Get("Sword");
  EXPECT_EQ(sword.Tag(), "WeaponFree");
  // From x = 5 at 15 units per second the sword needs about 20 frames to reach the hero's start,
  // well inside the limit of 60.
  sword.Body()->SetVelocity({-15, 0});
  Controll& hero = ControllOf(f, "HERO");
  ASSERT_TRUE(FramesUntil(f, 60, [&] { return bool(hero.weapon); })) << "never picked up";
  GameObject& body = BodyOf(f, "HERO");
  EXPECT_EQ(hero.weapon, sword.Ref());
  auto& joint = *sword.GetComponent<DistanceJoint2D>();
  EXPECT_TRUE(joint.Enabled());
  EXPECT_EQ(joint.connectedBody.Get(), body.GetComponent<RigidBody2D>());
  auto& main = *sword.GetComponent<WeaponMain>();
  EXPECT_EQ(main.player, body.Ref());
  EXPECT_EQ(main.lastPlayer, body.Ref());
  EXPECT_TRUE(hero.ButtonReleaseWeap->ActiveSelf());
  // The joint and the player references are checked on the very frame of the pickup; the
  // component, marker and cord checks below come two frames later.
  f.Frames(2);
  EXPECT_EQ(sword.GetComponent<OnWeapon>(), nullptr);
  EXPECT_EQ(sword.Tag(), "WeaponFree") << "a weapon once free keeps its tag while held";
  EXPECT_FALSE(main.freeWeapon->ActiveSelf()) << "no marker while held";
  auto& cord = *sword.GetComponent<LineRenderer>();
  EXPECT_TRUE(cord.Enabled());
  EXPECT_EQ(cord.position0, sword.Position());
  EXPECT_EQ(cord.position1, body.Position());
  // Two more seconds of simulation, after which the sword may be at most 2 units beyond the
  // joint's length.
  f.Frames(120);
  EXPECT_LE(Distance(sword.Position(), body.Position()), joint.distance + 2) << "held on its cord";
}

TEST(WeaponPickUp, DummiesAndArmedFightersDoNotPickWeaponsUp) {
  Fixture f;
  BattleArena arena;
  arena.Fighter("HERO", "fighters/hero", {0, 0}).Fighter("Dummy", "fighters/dummy", {20, 0});
  arena.Weapon("Held", "weapons/short_sword", {-30, 0}).Weapon("Spare", "weapons/hand_axe", {-30, 10});
  f.Load(arena.Json());
  f.Frames(2);
  test::Arm(f, "HERO", "Held");
  // Both cases share one spare weapon, so the second only means something if the hero left it
  // alone. The hero is refused with a weapon in hand, the dummy with none.
  for (const char* fighter : {"HERO", "Dummy"}) {
    GameObject& spare = f.Get("Spare");
    spare.SetPosition(BodyOf(f, fighter).Position() + Vec3{3, 0, 0});
    spare.Body()->SetVelocity({-15, 0});
    // Three units at 15 per second take about 12 frames, so 40 leave ample time for a touch.
    f.Frames(40);
    EXPECT_FALSE(spare.GetComponent<WeaponMain>()->lastPlayer) << fighter;
    EXPECT_NE(spare.GetComponent<OnWeapon>(), nullptr) << fighter;
  }
  EXPECT_EQ(ControllOf(f, "HERO").weapon, f.Get("Held").Ref());
  EXPECT_FALSE(ControllOf(f, "Dummy").weapon);
}

TEST(WeaponPickUp, AReleasedWeaponHurtsForTwoSecondsThenTurnsHarmlessAndPickable) {
  Fixture f;
  BattleArena arena;
  // The large health pool lets the bot survive the first hit, as it must be alive to pick the
  // sword up later.
  arena.Fighter("HERO", "fighters/hero", {0, 0}).Fighter("Bot", "fighters/bot", {0, 30}, {{":Stats.hp", 1000}});
  arena.Weapon("Sword", "weapons/short_sword", {-10, 0}, {{":WeaponMain", {{"chanceCrit", 0}, {"chanceDisarm", 0}}}});
  f.Load(arena.Json());
  f.Frames(2);
  test::Arm(f, "HERO", "Sword");
  f.Frames(40);
  GameObject& sword = f.Get("Sword");
  WeaponMain& main = *sword.GetComponent<WeaponMain>();
  Stats& bot = *StatsOf(f, "Bot");
  auto throwAtBot = [&] {
    // The bot may have been knocked away: aim at where it is now.
    GameObject& body = BodyOf(f, "Bot");
    // Stopping the bot and resetting the sword's rotation give both throws the same start: 3 units
    // at 25 per second, about 7 frames.
    body.Body()->SetVelocity({0, 0});
    sword.SetPosition(body.Position() + Vec3{-3, 0, 0});
    sword.SetRotation(Quat{});
    sword.Body()->SetVelocity({25, 0});
  };

  // No frame runs between release and throw, so the 30-frame limit ends well within the 2 seconds.
  ControllOf(f, "HERO").ReleaseWeapon();
  throwAtBot();
  ASSERT_TRUE(FramesUntil(f, 30, [&] { return bot.hp < 1000; })) << "dangerous right after the release";
  EXPECT_TRUE(main.lastPlayer);
  EXPECT_FALSE(ControllOf(f, "Bot").weapon) << "not pickable while it remembers its holder";
  EXPECT_FALSE(main.freeWeapon->ActiveSelf());

  // Park it away from everyone while it forgets its holder.
  sword.SetPosition({-30, 0, 0});
  // Left at its throwing speed, the sword could drift some 50 units during the wait.
  sword.Body()->SetVelocity({0, 0});
  f.Frames(2 * 60);
  EXPECT_FALSE(main.lastPlayer) << "forgotten after 2 s";
  EXPECT_TRUE(main.freeWeapon->ActiveSelf()) << "the marker shows";
  // Sampled after the first hit, since the bot is already below 1000 here.
  const float hp = bot.hp;
  throwAtBot();
  ASSERT_TRUE(FramesUntil(f, 30, [&] { return bool(ControllOf(f, "Bot").weapon); })) << "pickable again";
  EXPECT_FLOAT_EQ(bot.hp, hp) << "harmless once free";
  EXPECT_EQ(main.player, BodyOf(f, "Bot").Ref());
}

TEST(WeaponPickUp, AWeaponWhoseHolderDiedGlowsAsFreeTwoSecondsLater) {
  Fixture f;
  BattleArena arena;
  arena.Fighter("HERO", "fighters/hero", {0, 0}).Fighter("Bot", "fighters/bot", {0, 30});
  arena.Weapon("Axe", "weapons/hand_axe", {10, 30});
  f.Load(arena.Json());
  f.Frames(2);
  test::Arm(f, "Bot", "Axe");
  f.Frames(10);
  WeaponMain& main = f.Get<WeaponMain>("Axe");
  GameObject& glow = *main.freeWeapon;
  ASSERT_FALSE(glow.ActiveSelf());

  StatsOf(f, "Bot")->DoDamage(1000, 0);
  // Unlike a release, which keeps lastPlayer for 2 seconds, a death clears it within one frame.
  f.Frames(1);
  ASSERT_FALSE(main.lastPlayer) << "the holder's body is gone";
  EXPECT_FALSE(main.player);
  // With the frame above this makes 111 frames, about 1.85 s; the next 15 bring it to 126, or 2.1
  // s.
  f.Frames(110);
  EXPECT_FALSE(glow.ActiveSelf()) << "not before 2 s";
  f.Frames(15);
  EXPECT_TRUE(glow.ActiveSelf()) << "free and glowing after 2 s";
  f.Frames(60);
  EXPECT_TRUE(glow.ActiveSelf()) << "and it stays so";
  f.Get("Axe").SetPosition(BodyOf(f, "HERO").Position());
  ASSERT_TRUE(FramesUntil(f, 10, [&] { return bool(ControllOf(f, "HERO").weapon); })) << "pickable";
  f.Frames(1);
  EXPECT_FALSE(glow.ActiveSelf()) << "no glow once held again";
}

TEST(WeaponPickUp, AWeaponSwungAboutNeverHurtsItsHolder) {
  Fixture f;
  BattleArena arena;
  arena.gravity = {0, -12};
  arena.floor = true;
  arena.Fighter("HERO", "fighters/hero", {0, 0}).Weapon("Flail", "weapons/chain_flail", {-10, 0});
  f.Load(arena.Json());
  f.Frames(2);
  test::Arm(f, "HERO", "Flail");
  Stats& hero = *StatsOf(f, "HERO");
  auto& pain = *f.Get("HERO").GetComponent<AudioSource>();
  // Counted after arming, so only sounds played during the swinging matter.
  const int plays = pain.PlayCount();
  auto& in = f.world->mutableInput();
  for (int i = 0; i < 6 * 60; ++i) {
    // Tight circles, then a drop onto the floor: the flail wraps around its holder.
    float a = 6.2831853f * static_cast<float>(i) / 40.0f;
    // One turn takes 40 frames, so 240 frames give six circles; at i = 10 the input points
    // straight up. The last 120 frames have no input, leaving gravity to pull the fighter down.
    in.horizontal = i < 240 ? std::cos(a) : 0;
    in.vertical = i < 240 ? std::sin(a) : 0;
    f.Frames(1);
  }
  in = {};
  EXPECT_FLOAT_EQ(hero.hp, hero.maxHp);
  EXPECT_EQ(pain.PlayCount(), plays);
  // Still holding the flail shows that the hero was not spared merely by having dropped it.
  EXPECT_EQ(ControllOf(f, "HERO").weapon, f.Get("Flail").Ref());
}

}  // namespace
}  // namespace tf
