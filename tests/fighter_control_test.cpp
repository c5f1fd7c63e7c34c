// Fighter control: the speed clamp, steering and stun, the swing release, the release control,
// skins and the hero's skills.
#include <gtest/gtest.h>

#include <functional>

#include "BattleFixtures.h"
#include "battle/OnWeapon.h"
#include "platform/draw/Render.h"
#include "profile/SkinCollector.h"

namespace tf {
namespace {

using test::BattleArena;
using test::BodyOf;
using test::ControllOf;
using test::Fixture;

// Drives fighters through single physics steps or whole frames and checks their velocity, stun,
// weapon, skin and hit points afterwards. Tests on the shared scene fixture first adjust the arena
// description, then call Load, then set fields or input and usually call FixedUpdate by hand, so
// that only the fighter's own logic runs between setting and checking. The input lives in the
// world and is shared by all fighters in it: the hero acts on it, a bot must not. The last two
// tests build their own scene because the profile or the scene has to differ before loading.
TEST(FighterControl, SpeedClampScalesTheWholeVectorTestByTest) {
  struct Row {
    Vec2 in;
    float limit;
    Vec2 out;
  };
  // Each axis over the limit scales both components. For (30, 40) with limit 20, x gives the
  // factor 20/30 and (20, 26.67), then y gives 20/26.67 and (15, 20). The direction therefore
  // survives, which clamping each axis on its own would not manage.
  const Row rows[] = {
      {{30, 10}, 20, {20, 6.6667f}},    // x too fast
      {{30, 40}, 20, {15, 20}},         // x, then y, each on the result of the one before
      {{-30, 10}, 20, {-20, 6.6667f}},  // x too fast the other way
      {{10, -40}, 20, {5, -20}},       {{-50, -50}, 10, {-10, -10}},
      {{5, -5}, 20, {5, -5}},    // within the limit: untouched
      {{20, 20}, 20, {20, 20}},  // exactly at the limit counts as within
  };
  for (const Row& r : rows) {
    Vec2 got = ClampProportional(r.in, r.limit);
    EXPECT_NEAR(got.x, r.out.x, 1e-3f) << "(" << r.in.x << ", " << r.in.y << ") with L = " << r.limit;
    EXPECT_NEAR(got.y, r.out.y, 1e-3f) << "(" << r.in.x << ", " << r.in.y << ") with L = " << r.limit;
  }
}

class FighterControlScene : public ::testing::Test {
 protected:
  void SetUp() override {
    arena.Fighter("HERO", "fighters/hero", {0, 0}).Fighter("Bot", "fighters/bot", {10, 0});
    arena.Weapon("Sword", "weapons/short_sword", {-10, 0});
  }
  // Arena changes have to come before this call, since the scene is built from the JSON made here.
  // The single frame lets the fighters do their first-frame set-up, such as hiding the release
  // control, before a test looks at them.
  void Load() {
    f.Load(arena.Json());
    f.Frames(1);
  }
  Controll& Hero() { return ControllOf(f, "HERO"); }
  Controll& Bot() { return ControllOf(f, "Bot"); }
  Fixture f;
  BattleArena arena;
};

TEST_F(FighterControlScene, PhysicsStepClampsTheBodyAndAnUnsetLimitMeans999) {
  // The override replaces the template's limit with 0, which counts as unset. The fighter writes
  // 999 into the field itself, as the last check of this test reads back.
  arena.Fighter("Unset", "fighters/bot", {0, 10}, {{"_BodyMain:Controll.limitVelocity", 0}});
  Load();
  struct Row {
    const char* fighter;
    Vec2 velocity;
    Vec2 expected;
  };
  // The hero's 60 is cut to 18, a factor of 0.3, so the 10 on the other axis becomes 3.
  const Row rows[] = {
      {"HERO", {60, 10}, {18, 3}},        // the template's limit of 18
      {"Unset", {600, 100}, {600, 100}},  // 999: nothing a fighter reaches
      {"Unset", {2000, 0}, {999, 0}},
  };
  for (const Row& r : rows) {
    Controll& c = ControllOf(f, r.fighter);
    c.rb2D->SetVelocity(r.velocity);
    c.FixedUpdate();
    EXPECT_NEAR(c.rb2D->Velocity().x, r.expected.x, 1e-2f) << r.fighter << " " << r.velocity.x;
    EXPECT_NEAR(c.rb2D->Velocity().y, r.expected.y, 1e-2f) << r.fighter << " " << r.velocity.x;
  }
  EXPECT_FLOAT_EQ(ControllOf(f, "Unset").limitVelocity, 999);
}

TEST_F(FighterControlScene, SteeringWorksOnlyWhileStunIsNegative) {
  Load();
  const float t = f.world->time().fixedDeltaTime;
  struct Row {
    float stun;
    bool moves;
  };
  // The boundary is strict: a stun of exactly 0 still blocks steering, and only a value below 0
  // frees the fighter.
  const Row rows[] = {{-0.01f, true}, {0, false}, {0.3f, false}, {-5, true}};
  for (const Row& r : rows) {
    Controll& c = Bot();
    // Starting each row from rest means the velocity read back comes from this one MovePlayer call
    // and not from an earlier row.
    c.rb2D->SetVelocity({0, 0});
    c.stun = r.stun;
    c.MovePlayer({0.5f, -1});
    Vec2 v = c.rb2D->Velocity();
    if (r.moves) {
      // From rest, the velocity is axis times speed times the fixed step times 10. The vertical
      // axis of -1 follows the same formula.
      EXPECT_NEAR(v.x, 0.5f * c.speed * t * 10, 1e-4f) << "stun " << r.stun;
      EXPECT_NEAR(v.y, -1 * c.speed * t * 10, 1e-4f) << "stun " << r.stun;
    } else {
      EXPECT_EQ(v, (Vec2{0, 0})) << "stun " << r.stun;
    }
  }
}

TEST_F(FighterControlScene, HeroStunCountsDownBeforeSteeringAndShowsTheStars) {
  Load();
  Controll& c = Hero();
  auto& in = f.world->mutableInput();
  in.horizontal = 1;
  c.stun = 0;  // a stun of exactly 0 costs the hero no step
  // The countdown runs before the steering check, so 0 drops below zero within this step and the
  // hero steers at once. With the order swapped, the hero would lose a step.
  c.FixedUpdate();
  EXPECT_LT(c.stun, 0);
  EXPECT_GT(c.rb2D->Velocity().x, 1) << "steered in the same step";

  c.stun = 1;
  c.rb2D->SetVelocity({0, 0});
  c.FixedUpdate();
  EXPECT_TRUE(c.bashEffect->ActiveSelf()) << "more than 0.5 s of stun left";
  EXPECT_EQ(c.rb2D->Velocity(), (Vec2{0, 0})) << "stunned: no steering";
  // One step takes about 0.02 s off the stun. Above 0.5 s left the stars are switched on, at 0.49
  // they keep their state, and below zero they are switched off.
  c.stun = 0.51f;
  c.FixedUpdate();  // 0.49 left: the stars are left as they were
  EXPECT_TRUE(c.bashEffect->ActiveSelf());
  c.stun = -0.1f;
  c.FixedUpdate();
  EXPECT_FALSE(c.bashEffect->ActiveSelf());
}

TEST_F(FighterControlScene, AnyNonZeroAxisSteersAndTheRestAfterItIsTheSwingRelease) {
  Load();
  test::Arm(f, "HERO", "Sword");
  Controll& c = Hero();
  RigidBody2D& weapon = *c.weapon->Body();
  auto& in = f.world->mutableInput();

  in.horizontal = 0;
  // There is no dead zone: even this tiny axis value counts as steering, which sets massLow to 1
  // and the body's mass to 1.
  in.vertical = 0.0001f;
  c.FixedUpdate();
  EXPECT_EQ(c.massLow, 1);
  EXPECT_FLOAT_EQ(c.rb2D->Mass(), 1);

  in.vertical = 0;
  // With both axes at 0 after steering, the swing is released: the weapon's (10, -20) times 0.63
  // gives (6.3, -12.6), and the body is given that same velocity.
  weapon.SetVelocity({10, -20});
  c.FixedUpdate();
  EXPECT_EQ(c.massLow, 0);
  EXPECT_FLOAT_EQ(c.rb2D->Mass(), 0.5f);
  EXPECT_NEAR(weapon.Velocity().x, 6.3f, 1e-4f) << "the weapon keeps 63 %";
  EXPECT_NEAR(weapon.Velocity().y, -12.6f, 1e-4f);
  EXPECT_NEAR(c.rb2D->Velocity().x, 6.3f, 1e-4f) << "the body takes the weapon's reduced velocity";
  EXPECT_NEAR(c.rb2D->Velocity().y, -12.6f, 1e-4f);

  // massLow is already 0, which marks the release as done. Without that mark, the weapon would
  // lose 37 % of its speed on every step at rest.
  weapon.SetVelocity({10, 0});
  c.FixedUpdate();  // already released: nothing more happens
  EXPECT_FLOAT_EQ(weapon.Velocity().x, 10);
}

// The joystick read in a frame steers that frame's physics step, not the next one: keys held,
// or a drag begun, for one frame move the hero in that very frame.
TEST_F(FighterControlScene, TheJoysticksAxesOfAFrameSteerThatFramesPhysicsStep) {
  struct Row {
    const char* how;
    std::function<void(Input&)> set;
  };
  const Row rows[] = {
      {"keys", [](Input& in) { in.keyHorizontal = 1; }},
      {"a drag",
       [](Input& in) {
         in.pointerScreen = {200, 400};
         in.pointerScreenValid = true;
         in.pressBegan = in.pressHeld = true;
       }},
  };
  for (const Row& r : rows) {
    // Each row gets a world of its own instead of the fixture's, so input and motion from the keys
    // row cannot leak into the drag row.
    Fixture g;
    BattleArena a;
    a.Fighter("HERO", "fighters/hero", {0, 0});
    a.Object({{"name", "Overlay"},
              {"components", {{{"type", "Canvas"}}}},
              {"children", {{{"name", "Stick"}, {"components", {{{"type", "Joystick"}}}}}}}});
    g.Load(a.Json());
    // Frames as long as the fixed step run one physics step each, so an axis applied one step late
    // would show up as a hero that has not moved.
    const float step = g.world->time().fixedDeltaTime;  // one physics step a frame
    g.Frames(3, step);
    Input& in = g.world->mutableInput();
    in.horizontal = in.vertical = 0;
    RigidBody2D& body = *ControllOf(g, "HERO").rb2D;
    body.SetVelocity({0, 0});
    r.set(in);
    // A drag needs two frames, one to register the press and one with the pointer moved. The
    // velocity is zeroed again in between, so only the last frame is measured.
    if (in.pressBegan) {  // the drag: the press, then the pointer pulled right by the radius
      g.Frames(1, step);
      in.pressBegan = false;
      in.pointerScreen.x += 90;
      body.SetVelocity({0, 0});
    }
    const float before = BodyOf(g, "HERO").Position().x;
    g.Frames(1, step);
    EXPECT_FLOAT_EQ(in.horizontal, 1) << r.how;
    // Velocity alone would not prove the order. The position check that follows shows that the
    // steering was in place before the physics moved the body.
    EXPECT_GT(body.Velocity().x, 5) << r.how << ": steered in the step of the frame that read the joystick";
    EXPECT_GT(BodyOf(g, "HERO").Position().x - before, 0.05f) << r.how;
  }
}

TEST_F(FighterControlScene, ABotNeverReadsTheJoystickOrTheMouse) {
  Load();
  test::Arm(f, "Bot", "Sword");
  Controll& c = Bot();
  auto& in = f.world->mutableInput();
  in.horizontal = 1;
  in.vertical = 1;
  in.secondaryHeld = true;
  c.rb2D->SetVelocity({0, 0});
  float mass = c.rb2D->Mass();
  c.FixedUpdate();
  // Both axes and the button are set, yet the bot keeps its zero velocity, its mass and its
  // weapon.
  EXPECT_EQ(c.rb2D->Velocity(), (Vec2{0, 0}));
  EXPECT_FLOAT_EQ(c.rb2D->Mass(), mass);
  EXPECT_TRUE(c.weapon) << "the mouse button releases only the hero's weapon";
  in = {};
}

TEST_F(FighterControlScene, BeforeTheFightTheBodyIsAPassiveRagdoll) {
  // The flag has to be cleared before Load, because the arena writes it into the scene. Until
  // StartFight is called, FixedUpdate leaves both stun and velocity alone.
  arena.startFight = false;
  arena.Fighter("Idle", "fighters/bot", {0, 20});
  Load();
  Controll& c = ControllOf(f, "Idle");
  c.stun = 1;
  c.rb2D->SetVelocity({100, 0});
  c.FixedUpdate();
  EXPECT_FLOAT_EQ(c.stun, 1) << "stun does not count down";
  EXPECT_FLOAT_EQ(c.rb2D->Velocity().x, 100) << "no clamp";
  c.StartFight();
  c.FixedUpdate();
  EXPECT_LT(c.stun, 1);
}

TEST_F(FighterControlScene, TheReleaseControlShowsExactlyWhileTheHeroHoldsAWeapon) {
  Load();
  Controll& c = Hero();
  GameObject& control = *c.ButtonReleaseWeap;
  EXPECT_FALSE(control.ActiveSelf()) << "hidden on the first frame";

  c.ReleaseWeapon();  // nothing held: the control is not touched
  // The control is switched on by hand to show that an empty-handed release does not hide it, then
  // off again so that arming the hero is what makes it appear.
  control.SetActive(true);
  c.ReleaseWeapon();
  EXPECT_TRUE(control.ActiveSelf());
  control.SetActive(false);

  test::Arm(f, "HERO", "Sword");
  EXPECT_TRUE(control.ActiveSelf());
  GameObject& sword = f.Get("Sword");
  f.world->SendMessage(BodyOf(f, "HERO").Ref(), "ReleaseWeapon");
  EXPECT_FALSE(control.ActiveSelf());
  EXPECT_FALSE(c.weapon);
  // Releasing disables the joint and clears player but keeps lastPlayer, so the weapon still knows
  // who held it last. OnWeapon is present again, which lets the weapon be picked up.
  EXPECT_FALSE(sword.GetComponent<DistanceJoint2D>()->Enabled());
  EXPECT_FALSE(sword.GetComponent<WeaponMain>()->player);
  EXPECT_TRUE(sword.GetComponent<WeaponMain>()->lastPlayer) << "still dangerous for a while";
  EXPECT_NE(sword.GetComponent<OnWeapon>(), nullptr) << "free again";
}

TEST_F(FighterControlScene, TheSecondaryMouseButtonReleasesTheHerosWeapon) {
  Load();
  test::Arm(f, "HERO", "Sword");
  f.world->mutableInput().secondaryHeld = true;
  Hero().FixedUpdate();
  EXPECT_FALSE(Hero().weapon);
  f.world->mutableInput() = {};
}

TEST_F(FighterControlScene, ASkinDressesEveryPartAndRaisesHpAndMaximumAlike) {
  Load();
  const SkinCollector& skins = f.Get<SkinCollector>("_SkinCollector");
  ASSERT_GE(skins.SkinCount(), 12);
  Stats& stats = *test::StatsOf(f, "Bot");
  const float before = stats.hp;
  Bot().SetSkin(4);
  EXPECT_FLOAT_EQ(stats.hp, before + static_cast<float>(skins.hpBonus[4]));
  EXPECT_FLOAT_EQ(stats.maxHp, stats.hp) << "starts the battle at full health";
  EXPECT_EQ(BodyOf(f, "Bot").GetComponent<SpriteRenderer>()->sprite, skins.body[4]);
  const std::pair<const char*, Sprite> parts[] = {
      {"HEAD", skins.head[4]}, {"HAND", skins.hand[4]}, {"FOOT", skins.leg[4]}};
  // The sprites sit on children of the limbs, so matching goes by limb name. The counter keeps the
  // loop from passing when no name matches at all.
  int dressed = 0;
  for (const ObjectRef& c : f.Get("Bot").Children())
    for (auto& [name, sprite] : parts)
      if (c->Name() == name)
        for (const ObjectRef& s : c->Children()) {
          EXPECT_EQ(s->GetComponent<SpriteRenderer>()->sprite, sprite) << name;
          ++dressed;
        }
  EXPECT_EQ(dressed, 5) << "a head, two hands and two feet";
}

TEST_F(FighterControlScene, ASkinTheCatalogueDoesNotHoldStopsAndChangesNothing) {
  Load();
  // Clearing the log after loading ensures that the message found below comes from this SetSkin
  // call.
  ClearRecentLog();
  Stats& stats = *test::StatsOf(f, "Bot");
  const float before = stats.hp;
  f.world->SendMessage(BodyOf(f, "Bot").Ref(), "SetSkin", 999);
  EXPECT_FLOAT_EQ(stats.hp, before);
  EXPECT_TRUE(test::Logged("no complete skin 999"));
}

TEST(FighterControlHero, FirstFrameWearsTheChosenSkinAndAddsTheSkills) {
  Fixture f;
  // The skin and skills have to be in the profile before the scene loads, since the hero reads
  // them in its first frame.
  for (auto [key, value] :
       {std::pair{"curSkin", 2}, {"maxHp", 3}, {"stunLess", 5}, {"speed", 4}, {"chanceRevive", 7}, {"regenHp", 6}})
    f.profile->SetInt(key, value);
  BattleArena arena;
  arena.Fighter("HERO", "fighters/hero", {0, 0});
  f.Load(arena.Json());
  f.Frames(1);
  const SkinCollector& skins = f.Get<SkinCollector>("_SkinCollector");
  Stats& stats = *test::StatsOf(f, "HERO");
  Controll& c = ControllOf(f, "HERO");
  // The base of 100 grows by the skin's bonus and by 30 for maxHp 3. In the same way stunLess 5
  // gives -0.15 and speed 4 gives 8, while chanceRevive and regenHp are taken as they are.
  EXPECT_FLOAT_EQ(stats.hp, 100 + static_cast<float>(skins.hpBonus[2]) + 30);
  EXPECT_FLOAT_EQ(stats.maxHp, stats.hp);
  EXPECT_NEAR(stats.stunResist, -0.15f, 1e-6f);
  EXPECT_FLOAT_EQ(c.speed, 70 + 8);
  EXPECT_FLOAT_EQ(stats.chanceRevive, 7) << "replaces the template value";
  EXPECT_FLOAT_EQ(stats.regenHp, 6);
  EXPECT_EQ(BodyOf(f, "HERO").GetComponent<SpriteRenderer>()->sprite, skins.body[2]);
}

TEST(FighterControlHero, WithoutAReleaseControlTheHerosFirstFrameStopsAndNothingBreaks) {
  Fixture f;
  f.profile->SetInt("maxHp", 3);
  auto scene = nlohmann::json::parse(BattleArena().Fighter("HERO", "fighters/hero", {0, 0}).Json());
  auto& objs = scene["objects"];
  // remove_if only moves the kept objects forward, so erase has to cut off the tail. The empty
  // default lets objects without a name pass the comparison and stay.
  objs.erase(
      std::remove_if(objs.begin(), objs.end(), [](auto& o) { return o.value("name", "") == "ButtonReleaseWeap"; }),
      objs.end());
  ClearRecentLog();
  f.Load(scene.dump());
  f.Frames(3);
  // The set-up stops at the missing control, before the skin and skills are applied, so hp stays
  // at 100 despite the saved maxHp. The extra frames show that the world keeps running.
  EXPECT_FLOAT_EQ(test::StatsOf(f, "HERO")->hp, 100) << "no skin and no skills";
  EXPECT_TRUE(test::Logged("\"ButtonReleaseWeap\" not found"));
}

}  // namespace
}  // namespace tf
