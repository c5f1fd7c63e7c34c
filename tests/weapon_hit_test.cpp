// The hit rule of a weapon: which contacts count, damage by speed, critical hits and their
// numbers, the cooldown, the weapon's own fighter, burning, disarming, life steal, camera
// shake, hit effects by scene place, element auras, and the hero's weapon bonuses.
#include <gtest/gtest.h>

#include "BattleFixtures.h"
#include "battle/AdditionalStats.h"
#include "battle/CameraComponents.h"
#include "battle/MainConfig.h"
#include "battle/dmgTextEffect.h"
#include "battle/fireDamage.h"
#include "platform/draw/Render.h"

namespace tf {
namespace {

using nlohmann::json;
using test::BattleArena;
using test::BodyOf;
using test::ContactWith;
using test::ControllOf;
using test::Fixture;
using test::StatsOf;

// Shared by both test styles: a table test makes one for each row to start from untouched health
// and timers, while WeaponHit inherits it so that its tests can call Load and Strike directly.
struct HitScene {
  // The hero holds "Blade" (a short sword with these stats); "Bot" stands far away.
  void Load(json weaponStats = json::object(), json botSet = {{":Stats.hp", 1000}}) {
    // All chances are zero, so a plain hit deals the same amount each time. A test overrides just
    // the keys it passes in, since update replaces those and keeps the rest.
    json stats = {{"damage", 10},        {"chanceCrit", 0}, {"critDamage", 0}, {"chanceDisarm", 0},
                  {"stunCoeficient", 0}, {"lifeSteal", 0},  {"fireDamage", 0}};
    stats.update(weaponStats);
    // Load turns the arena into JSON here, so a test that needs another weapon must add it to
    // `arena` before calling Load.
    arena.Fighter("HERO", "fighters/hero", {0, 0}).Fighter("Bot", "fighters/bot", {20, 0}, botSet);
    arena.Weapon("Blade", "weapons/short_sword", {-20, 0}, {{":WeaponMain", stats}});
    f.Load(arena.Json());
    f.Frames(1);
    test::Arm(f, "HERO", "Blade");
    Blade().timerDamage = -1;  // past the cooldown of the pick-up's own contacts
  }
  WeaponMain& Blade() { return f.Get<WeaponMain>("Blade"); }
  GameObject& BotPart(const char* name) { return *f.Get("Bot").FindChild(name).Get(); }
  // The blade strikes the touched object moving at `velocity`.
  void Strike(GameObject& touched, Vec2 velocity = {20, 0}) {
    // The contact handler is called directly, with no physics step in between, so the weapon has
    // exactly this velocity when the damage is worked out.
    Blade().Object().Body()->SetVelocity(velocity);
    Blade().OnCollisionEnter2D(ContactWith(touched));
  }
  float BotHp() { return StatsOf(f, "Bot")->hp; }
  Fixture f;
  BattleArena arena;
};

// TEST_F builds a new object for each test, so no cooldown, burn or damage number carries over
// from one test to the next.
class WeaponHit : public ::testing::Test, public HitScene {};

TEST(WeaponHitDamage, DamageIsSpeedOverTenTimesDamageTimesPointSevenAndCritsMultiplyIt) {
  struct Row {
    float crit;
    Vec2 velocity;
    float damage;
    const char* text;
    bool red;
  };
  // With damage 10, a speed of 20 gives 20 / 10 * 10 * 0.7 = 14. The velocity (12, -16) also has
  // length 20, so it deals the same. A speed of 5 gives 3.5, and the critical hit 14 * 1.5 = 21.
  const Row rows[] = {
      {0, {20, 0}, 14, "14", false},
      {0, {12, -16}, 14, "14", false},  // the length of the weapon's own velocity
      {0, {5, 0}, 3.5f, "3", false},    // the number shows the damage truncated
      {100, {20, 0}, 21, "!21", true},  // a critical multiplier of 0 becomes 1.5
  };
  // Each row needs its own scene: a clone left by an earlier row could be found instead of this
  // row's number, and the running cooldown would block the strike.
  for (const Row& r : rows) {
    HitScene s;
    s.Load({{"chanceCrit", r.crit}});
    const float before = s.BotHp();
    // The template's own scale is the baseline: the clone keeps it for a plain hit and grows by a
    // fifth for a critical one.
    const Vec3 scale = s.f.Get("dmgText").LocalScale();
    s.Strike(s.BotPart("HEAD"), r.velocity);
    EXPECT_NEAR(before - s.BotHp(), r.damage, 1e-3f) << r.text;
    ObjectRef number = s.f.Find("dmgText(Clone)");
    ASSERT_TRUE(number) << r.text;
    const TextMesh& t = *number->GetComponent<TextMesh>();
    EXPECT_EQ(t.text, r.text);
    EXPECT_EQ(t.color == Color::Red(), r.red) << r.text;
    EXPECT_NEAR(number->LocalScale().x, scale.x * (r.red ? 1.2f : 1), 1e-5f) << r.text;
    EXPECT_TRUE(number->GetComponent<dmgTextEffect>()->Enabled());
    // No frame has run since the strike, so both timers still hold the exact values the hit gave
    // them.
    EXPECT_FLOAT_EQ(s.Blade().timerDamage, 0.5f);
    EXPECT_FLOAT_EQ(s.Blade().timerHitEffect, 0.5f);
  }
}

// The second strike comes with about 0.2 s of the cooldown left. It must not start the cooldown
// anew: the 13 frames that follow are only about 0.22 s, enough to finish the first cooldown but
// not a fresh one.
TEST_F(WeaponHit, AContactDuringTheCooldownOnlyRestartsTheHitEffect) {
  Load();
  Strike(BotPart("HEAD"));
  const float afterFirst = BotHp();
  f.Frames(18);  // 0.3 s
  // The effect counts as shown while it is a child of the weapon. Detaching it here means the
  // check below can pass only if the second contact attaches it again.
  Blade().hitEffect->SetParent({});
  Strike(BotPart("HEAD"));
  EXPECT_FLOAT_EQ(BotHp(), afterFirst);
  EXPECT_EQ(Blade().hitEffect->ParentPtr(), &Blade().Object()) << "the hit effect shows again";
  EXPECT_FLOAT_EQ(Blade().timerHitEffect, 0.1f);
  f.Frames(13);  // past 0.5 s: the next contact counts again
  Strike(BotPart("HEAD"));
  EXPECT_LT(BotHp(), afterFirst);
}

TEST_F(WeaponHit, AWeaponNeverHurtsItsOwnFighterAndCutsTheEffectShort) {
  Load();
  Stats& hero = *StatsOf(f, "HERO");
  for (const char* part : {"HEAD", "HAND", "FOOT"}) {
    // Each contact starts the cooldown, so without this reset the second and third parts would be
    // spared by the cooldown and not by the rule under test.
    Blade().timerDamage = -1;
    Strike(*f.Get("HERO").FindChild(part).Get(), {40, 0});
    // At speed 40 the same blow would deal 28 to another fighter, so a missing owner check would
    // show clearly in the health.
    EXPECT_FLOAT_EQ(hero.hp, hero.maxHp) << part;
    EXPECT_FLOAT_EQ(Blade().timerHitEffect, -15) << part;
    EXPECT_EQ(Blade().hitEffect->ParentPtr(), nullptr) << part;
    EXPECT_FALSE(f.Find("dmgText(Clone)")) << part;
  }
}

// The hammer is never given to a fighter, so it has no holder to credit. Its speed of 80 rules out
// a blow that is merely too weak to notice.
TEST_F(WeaponHit, AWeaponWithoutALastHolderHurtsNobodyWhateverItsSpeed) {
  arena.Weapon("Loose", "weapons/war_hammer", {0, 20});
  Load();
  WeaponMain& loose = f.Get<WeaponMain>("Loose");
  loose.timerDamage = -1;
  loose.Object().Body()->SetVelocity({80, 0});
  loose.OnCollisionEnter2D(ContactWith(BotPart("HEAD")));
  EXPECT_FLOAT_EQ(BotHp(), 1000);
  EXPECT_FLOAT_EQ(loose.timerDamage, 0.5f) << "any contact starts the cooldown";
}

TEST_F(WeaponHit, StrikingAWeaponTaggedWeaponClashes) {
  arena.Weapon("Other", "weapons/hand_axe", {20, 5});
  Load();
  test::Arm(f, "Bot", "Other");
  f.Get("Other").SetTag("Weapon");  // a weapon that was held from the start, never free
  auto& sound = *Blade().Object().GetComponent<AudioSource>();
  // Sounds are compared with a count taken just before the strike, so anything played while the
  // weapons were being picked up does not matter.
  const int plays = sound.PlayCount();
  Strike(f.Get("Other"));
  EXPECT_EQ(sound.PlayCount(), plays + 1);
  EXPECT_FLOAT_EQ(BotHp(), 1000);
}

// The burn component sits on the fighter's root object, while the flame is attached to the part
// that was struck. Damage starts at the weapon's fireDamage and halves with each tick: 8 + 4 + 2 +
// 1 = 15 in all.
TEST_F(WeaponHit, FireBurnsFourHalvingTicksAndNeverReignitesABurningVictim) {
  Load({{"fireDamage", 8}});
  Strike(BotPart("HEAD"));
  GameObject& bot = f.Get("Bot");
  ASSERT_NE(bot.GetComponent<fireDamage>(), nullptr);
  EXPECT_FLOAT_EQ(bot.GetComponent<fireDamage>()->dmg, 8);
  ObjectRef flame = f.Find("flameEffect(Clone)");
  ASSERT_TRUE(flame);
  EXPECT_EQ(flame->ParentPtr(), &BotPart("HEAD"));
  EXPECT_EQ(flame->LocalPosition(), (Vec3{0, 0, 0}));

  // 31 frames are just over the 0.5 s cooldown, so the second strike is a full hit, and it still
  // lands before the first tick at about 2 s.
  f.Frames(31);  // a second fire hit while burning
  Strike(BotPart("HEAD"));
  // GetComponent would return one burn even if there were two, so the components are counted by
  // hand.
  int burns = 0;
  for (auto& c : bot.Components()) burns += dynamic_cast<fireDamage*>(c.get()) != nullptr;
  EXPECT_EQ(burns, 1);
  EXPECT_FLOAT_EQ(bot.GetComponent<fireDamage>()->dmg, 8) << "not re-ignited";

  std::vector<float> ticks;
  // Health is read after the second strike, so its direct damage is not mistaken for a tick.
  float hp = BotHp();
  // These 600 frames add to the 31 already run, about 10.5 s since ignition, which takes the loop
  // past the end of the burn. Checking after each frame keeps the ticks apart.
  for (int frame = 0; frame < 60 * 10; ++frame) {
    f.Frames(1);
    if (BotHp() < hp) ticks.push_back(hp - BotHp());
    hp = BotHp();
  }
  ASSERT_EQ(ticks.size(), 4u) << "ticks at about 2, 4, 6 and 8 s";
  const float expected[] = {8, 4, 2, 1};
  for (size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(ticks[i], expected[i]) << "tick " << i;
  EXPECT_EQ(bot.GetComponent<fireDamage>(), nullptr) << "gone after 10 s";
  // The reference was taken while the flame existed and turns false once that object is removed.
  EXPECT_FALSE(flame) << "the flames go after 10 s";
  Blade().timerDamage = -1;
  Strike(BotPart("HEAD"));
  EXPECT_NE(bot.GetComponent<fireDamage>(), nullptr) << "a new burn once the old one is over";
}

TEST_F(WeaponHit, DisarmOfHundredDisarmsOnEveryHit) {
  arena.Weapon("BotAxe", "weapons/hand_axe", {20, 5});
  Load({{"chanceDisarm", 100}});
  test::Arm(f, "Bot", "BotAxe");
  Blade().timerDamage = -1;
  Strike(BotPart("HEAD"));
  // Disarming shows at both ends: the fighter no longer refers to a weapon, and the weapon's joint
  // is switched off.
  EXPECT_FALSE(ControllOf(f, "Bot").weapon);
  EXPECT_FALSE(f.Get("BotAxe").GetComponent<DistanceJoint2D>()->Enabled());
}

TEST_F(WeaponHit, LifeStealHealsTheHolderByItsShareOfTheDamage) {
  Load({{"lifeSteal", 50}});
  Stats& hero = *StatsOf(f, "HERO");
  // Health is lowered first so that healing has room to show. Half of the 14 dealt is 7, which
  // gives 57.
  hero.hp = 50;
  Strike(BotPart("HEAD"));  // 14 dealt
  EXPECT_FLOAT_EQ(hero.hp, 57);
}

TEST_F(WeaponHit, HitsShakeTheCameraForTheHerosWeaponAndForTheHeroHit) {
  arena.Weapon("BotAxe", "weapons/hand_axe", {20, 5},
               {{":WeaponMain", {{"damage", 10}, {"chanceCrit", 0}, {"chanceDisarm", 0}, {"lifeSteal", 0}}}});
  // Damage 5 at speed 20 deals 7, and the shake is 0.05 for each point dealt: 7 * 0.05 = 0.35.
  Load({{"damage", 5}});
  CameraShake& shake = f.Get<CameraShake>("Main Camera");
  Strike(BotPart("HEAD"));  // 7 dealt by the hero's weapon
  EXPECT_NEAR(shake.shakeStrange, 0.35f, 1e-5f);

  test::Arm(f, "Bot", "BotAxe");
  WeaponMain& axe = f.Get<WeaponMain>("BotAxe");
  axe.timerDamage = -1;
  axe.Object().Body()->SetVelocity({4, 0});  // 2.8 dealt to the hero
  // Cleared so that the second reading comes from the bot's blow alone: 4 / 10 * 10 * 0.7 = 2.8
  // dealt, a shake of 0.14.
  shake.shakeStrange = 0;
  axe.OnCollisionEnter2D(ContactWith(*f.Get("HERO").FindChild("HEAD").Get()));
  EXPECT_NEAR(shake.shakeStrange, 2.8f * 0.05f, 1e-5f);
}

TEST_F(WeaponHit, ScenesAtPlacesNineteenToTwentyThreeShowNoHitEffect) {
  Load();
  struct Row {
    int place;
    bool shown;
  };
  // 18 and 24 are the nearest places outside the range, so a limit that is off by one at either
  // end fails here.
  for (const Row& r : {Row{18, true}, Row{19, false}, Row{21, false}, Row{23, false}, Row{24, true}}) {
    Blade().SceneNo = r.place;
    // The effect of the previous row would still be attached and would make a place that hides it
    // look as if it showed it.
    Blade().StopEffect();
    Blade().timerDamage = -1;
    const float before = BotHp();
    Strike(BotPart("HEAD"));
    EXPECT_EQ(Blade().hitEffect->ParentPtr() != nullptr, r.shown) << "place " << r.place;
    EXPECT_FLOAT_EQ(before - BotHp(), 14) << "damage is the same at place " << r.place;
  }
}

// The pieces of a dead fighter lie about for a while after it falls apart. A weapon that
// strikes one on the physics step treats it as it treats any surface that is no fighter: its
// hit effect flashes and the cooldown starts, but nothing is dealt, shown, heard or logged.
TEST(WeaponHitOnTheDead, AStrikeOnAPieceOfAFallenFighterDealsShowsAndLogsNothing) {
  Fixture f;
  BattleArena arena;
  arena.Fighter("HERO", "fighters/hero", {0, 0}).Fighter("Bot", "fighters/bot", {0, 30});
  // Each chance is at 100 and the steal and fire are non-zero, so if the strike were treated as a
  // hit, every side effect checked below would be sure to appear.
  arena.Weapon("Sword", "weapons/short_sword", {-10, 0},
               {{":WeaponMain", {{"chanceCrit", 100}, {"chanceDisarm", 100}, {"lifeSteal", 50}, {"fireDamage", 8}}}});
  f.Load(arena.Json());
  f.Frames(2);
  test::Arm(f, "HERO", "Sword");
  f.Frames(40);
  StatsOf(f, "Bot")->DoDamage(1000, 0);
  // The fighter falls apart during the next frame, not inside DoDamage. Its Stats are then gone,
  // but the head can still be found under the Bot object.
  f.Frames(1);
  ASSERT_EQ(StatsOf(f, "Bot"), nullptr) << "the bot has fallen apart";
  GameObject& head = *f.Get("Bot").FindChild("HEAD").Get();

  GameObject& sword = f.Get("Sword");
  WeaponMain& main = *sword.GetComponent<WeaponMain>();
  auto& sound = *sword.GetComponent<AudioSource>();
  Stats& hero = *StatsOf(f, "HERO");
  hero.hp = 50;
  CameraShake& shake = f.Get<CameraShake>("Main Camera");
  shake.shakeStrange = 0;
  const int plays = sound.PlayCount();
  // Lowered from full so that the contact raising it to 1 can be seen.
  sound.volume = 0.25f;
  ClearRecentLog();

  // Let go and thrown at the loose head: still dangerous for 2 s after the release.
  ControllOf(f, "HERO").ReleaseWeapon();
  // Three units to the left at a speed of 25 is about 0.4 units a frame, so the head is reached
  // well within the 30 frames allowed below.
  sword.SetPosition(head.Position() + Vec3{-3, 0, 0});
  sword.SetRotation(Quat{});
  sword.Body()->SetVelocity({25, 0});
  main.timerDamage = -1;
  // Here the contact comes from the real physics step. The cooldown timer serves as the signal: it
  // starts at -1 and jumps above zero on contact, which ends the loop in that same frame.
  int frames = 0;
  while (main.timerDamage < 0 && frames++ < 30) f.Frames(1);
  ASSERT_GE(main.timerDamage, 0) << "the sword never touched the head";

  EXPECT_FALSE(f.Find("dmgText(Clone)")) << "no damage number";
  EXPECT_EQ(sound.PlayCount(), plays) << "no hit sound";
  // front() is evaluated only when the check fails, that is when the log has an entry, so an empty
  // log is never read.
  EXPECT_TRUE(RecentLog().empty()) << RecentLog().front();
  EXPECT_FALSE(f.Find("flameEffect(Clone)")) << "nothing to set alight";
  EXPECT_EQ(f.Get("Bot").GetComponent<fireDamage>(), nullptr);
  EXPECT_FLOAT_EQ(hero.hp, 50) << "nothing dealt, nothing stolen";
  EXPECT_LE(shake.shakeStrange, 0) << "no shake";
  // The rest of the contact ran: the effect flashed briefly, the volume went up, the cooldown started.
  EXPECT_EQ(main.hitEffect->ParentPtr(), &sword);
  EXPECT_GT(main.timerHitEffect, 0);
  EXPECT_LE(main.timerHitEffect, 0.1f) << "the short flash of a contact, not the long one of a hit";
  EXPECT_FLOAT_EQ(sound.volume, 1);
  EXPECT_GT(main.timerDamage, 0.4f);
}

// Two weapons striking one fighter in the same physics step: the first kills it; the fighter
// is gone for the second, which must neither hurt it nor count its death again.
TEST(WeaponHitOnTheDead, ASecondStrikeInTheFrameOfTheDeathFindsTheFighterGone) {
  Fixture f;
  BattleArena arena;
  const json stats = {{"damage", 10}, {"chanceCrit", 0}, {"chanceDisarm", 0}, {"lifeSteal", 0}, {"fireDamage", 0}};
  // With 5 health the first blow of 14 is enough to kill.
  arena.Fighter("HERO", "fighters/hero", {0, 0}).Fighter("Bot", "fighters/bot", {20, 0}, {{":Stats.hp", 5}});
  // The axe needs a holder of its own, because a weapon that nobody has held hurts no one and the
  // second strike would then prove nothing.
  arena.Fighter("Ally", "fighters/bot", {-20, 20});
  arena.Weapon("Blade", "weapons/short_sword", {-20, 0}, {{":WeaponMain", stats}});
  arena.Weapon("Axe", "weapons/hand_axe", {-30, 20}, {{":WeaponMain", stats}});
  f.Load(arena.Json());
  f.Frames(1);
  test::Arm(f, "HERO", "Blade");
  test::Arm(f, "Ally", "Axe");
  WeaponMain& blade = f.Get<WeaponMain>("Blade");
  WeaponMain& axe = f.Get<WeaponMain>("Axe");
  blade.timerDamage = axe.timerDamage = -1;
  MainConfig& manager = f.Get<MainConfig>("_MainConfig");
  GameObject& head = *f.Get("Bot").FindChild("HEAD").Get();
  auto& axeSound = *axe.Object().GetComponent<AudioSource>();
  auto& pain = *f.Get("Bot").GetComponent<AudioSource>();

  blade.Object().Body()->SetVelocity({20, 0});
  blade.OnCollisionEnter2D(ContactWith(head));
  // The death is counted inside the contact handler, before any frame runs, so the second strike
  // arrives while the head is still there to be touched.
  ASSERT_EQ(manager.deathNum, 1);
  ASSERT_TRUE(f.Find("dmgText(Clone)"));
  // Renamed so that a later search for the clone's usual name can find only a second number.
  f.Get("dmgText(Clone)").SetName("first number");
  const int axePlays = axeSound.PlayCount(), painPlays = pain.PlayCount();
  ClearRecentLog();
  axe.Object().Body()->SetVelocity({20, 0});
  axe.OnCollisionEnter2D(ContactWith(head));
  EXPECT_EQ(manager.deathNum, 1) << "one death, counted once";
  EXPECT_FALSE(f.Find("dmgText(Clone)")) << "no second number";
  EXPECT_EQ(axeSound.PlayCount(), axePlays) << "no hit sound";
  EXPECT_EQ(pain.PlayCount(), painPlays) << "no pain sound";
  EXPECT_TRUE(RecentLog().empty());
  EXPECT_FLOAT_EQ(axe.timerDamage, 0.5f) << "the contact still starts the cooldown";
  // Lets the frame's remaining work on the dead fighter finish, which must not count the death
  // again either.
  f.Frames(1);
  EXPECT_EQ(manager.deathNum, 1);
  EXPECT_EQ(StatsOf(f, "Bot"), nullptr);
}

// A burn that ticks later in the frame in which a hit killed its fighter finds it gone.
TEST_F(WeaponHit, ABurnTickInTheFrameOfTheDeathFindsTheFighterGone) {
  Load({{"fireDamage", 8}});
  Strike(BotPart("HEAD"));
  // The reference stays usable after the killing blow because no frame runs before Update is
  // called.
  fireDamage& burn = *f.Get("Bot").GetComponent<fireDamage>();
  MainConfig& manager = f.Get<MainConfig>("_MainConfig");
  auto& pain = *f.Get("Bot").GetComponent<AudioSource>();
  StatsOf(f, "Bot")->DoDamage(1000, 0);
  ASSERT_EQ(manager.deathNum, 1);
  const int plays = pain.PlayCount();
  // Ticks are about 2 s apart, so a timer of 3 makes the next Update due to deal one.
  burn.timer = 3;
  burn.Update();
  EXPECT_EQ(manager.deathNum, 1) << "one death, counted once";
  EXPECT_EQ(pain.PlayCount(), plays);
  f.Frames(1);
  EXPECT_EQ(manager.deathNum, 1);
}

TEST(WeaponAuras, EachConditionAttachesItsAuraOnceAboutASecondIn) {
  struct Row {
    json stats;
    std::vector<std::string> auras;
  };
  // Both limits are strict: a stun of exactly 1.5 or a disarm chance of exactly 15 gives no aura,
  // while any of the fire values here does.
  const Row rows[] = {
      {{{"fireDamage", 5}}, {"fireWeapon(Clone)"}},
      {{{"stunCoeficient", 1.6}}, {"electicWeapon(Clone)"}},
      {{{"stunCoeficient", 1.5}}, {}},
      {{{"chanceDisarm", 16}}, {"sunWeapon(Clone)"}},
      {{{"chanceDisarm", 15}}, {}},
      {{{"fireDamage", 1}, {"stunCoeficient", 2}, {"chanceDisarm", 30}},
       {"fireWeapon(Clone)", "electicWeapon(Clone)", "sunWeapon(Clone)"}},
  };
  for (const Row& r : rows) {
    Fixture f;
    json stats = {{"fireDamage", 0}, {"stunCoeficient", 1}, {"chanceDisarm", 0}};
    stats.update(r.stats);
    BattleArena arena;
    arena.Fighter("HERO", "fighters/hero", {0, 0}).Weapon("W", "weapons/short_sword", {5, 0}, {{":WeaponMain", stats}});
    f.Load(arena.Json());
    // Returns the names in child order, so the comparison also fixes the order of attachment:
    // fire, then stun, then disarm. Other children of the weapon are skipped.
    auto auras = [&] {
      std::vector<std::string> names;
      for (const ObjectRef& c : f.Get("W").Children())
        if (c->Name().find("Weapon(Clone)") != std::string::npos) names.push_back(c->Name());
      return names;
    };
    // 55 frames are about 0.92 s and 65 are about 1.08 s, so the two checks stand on either side
    // of the one-second mark.
    f.Frames(55);
    EXPECT_TRUE(auras().empty()) << r.stats.dump();
    f.Frames(10);
    EXPECT_EQ(auras(), r.auras) << r.stats.dump();
    for (const ObjectRef& c : f.Get("W").Children())
      if (c->Name().find("Weapon(Clone)") != std::string::npos) {
        EXPECT_EQ(c->LocalPosition(), (Vec3{0, -1, 0}));
      }
    f.Frames(120);
    EXPECT_EQ(auras(), r.auras) << "attached once";
  }
}

struct BonusScene {
  void Load(const std::string& record) {
    // The value under "weapon" names the key of the item's record, here "7". The fire runes of
    // that item are under the same id with an "f" before it.
    f.profile->SetString("weapon", "7");
    f.profile->SetString("7", record);
    f.profile->SetInt("critDamage", 2);
    f.profile->SetInt("lifeSteal", 3);
    f.profile->SetInt("f7", 2);
    BattleArena arena;
    arena.Fighter("HERO", "fighters/hero", {0, 0});
    arena.Weapon("W", "weapons/short_sword", {5, 0},
                 {{":WeaponMain",
                   {{"damage", 10},
                    {"chanceCrit", 5},
                    {"critDamage", 0},
                    {"stunCoeficient", 1},
                    {"chanceDisarm", 0},
                    {"lifeSteal", 0},
                    {"fireDamage", 0}}},
                  {":RigidBody2D", {{"linearDrag", 0.002}, {"mass", 1}}},
                  {":+AdditionalStats", {{"timer", -0.5}}}});
    f.Load(arena.Json());
  }
  WeaponMain& W() { return f.Get<WeaponMain>("W"); }
  Fixture f;
};

class HeroWeaponBonuses : public ::testing::Test, public BonusScene {};

TEST(HeroWeaponBonusTable, TheItemsUpgradesAndTheSkillsAreAddedOnceTheTimerPassesZero) {
  struct Row {
    std::string record;
    float damage, crit, stun, disarm, drag, mass;
  };
  // From the fourth field on, the record adds damage, critical chance, stun in hundredths, disarm
  // chance, drag in thousandths and mass in tenths. In the first row the stun is 1 + 50 / 100 =
  // 1.5 and the mass 1 + 8 / 10 = 1.8. The first three fields change none of the values checked,
  // even when the second is a word.
  const Row rows[] = {
      {"3;0;2;5;10;50;20;-5;8", 15, 15, 1.5f, 20, 0.001f, 1.8f},  // the drag floor, not -0.003
      {"1;0;0;0;0;0;0;0;0", 10, 5, 1, 0, 0.002f, 1},
      {"1;crafted;4;-2;0;0;0;5;-3", 8, 5, 1, 0, 0.007f, 0.7f},
  };
  for (const Row& r : rows) {
    BonusScene s;
    auto& f = s.f;
    auto W = [&]() -> WeaponMain& { return s.W(); };
    s.Load(r.record);
    // The timer starts at -0.5: after 20 frames it is about -0.17 and nothing is added yet; after
    // 40 it is about 0.17.
    f.Frames(20);
    EXPECT_FLOAT_EQ(W().damage, 10) << "not before the timer passes 0";
    f.Frames(20);
    EXPECT_FLOAT_EQ(W().damage, r.damage) << r.record;
    EXPECT_FLOAT_EQ(W().chanceCrit, r.crit) << r.record;
    EXPECT_NEAR(W().stunCoeficient, r.stun, 1e-6f) << r.record;
    EXPECT_FLOAT_EQ(W().chanceDisarm, r.disarm) << r.record;
    EXPECT_NEAR(f.Get("W").Body()->Drag(), r.drag, 1e-7f) << r.record;
    EXPECT_NEAR(f.Get("W").Body()->Mass(), r.mass, 1e-6f) << r.record;
    // The weapon's own multiplier is 0, which becomes 1.5 before the skill is added to it.
    EXPECT_NEAR(W().critDamage, 1.5f + 0.3f, 1e-6f) << "two skill levels of 0.15";
    EXPECT_FLOAT_EQ(W().lifeSteal, 3);
    EXPECT_FLOAT_EQ(W().fireDamage, 6) << "three per fire rune";
    EXPECT_EQ(f.Get("W").GetComponent<AdditionalStats>(), nullptr) << "removed once applied";
  }
}

// The bad field is the critical chance, right after damage. Reading stops there, but the skill
// bonuses, which do not come from the record, are still added.
TEST_F(HeroWeaponBonuses, AnUnparsableRecordStopsAtTheBadFieldAndIsNotRetried) {
  ClearRecentLog();
  Load("3;0;2;5;x;50;20;-5;8");
  // The bonuses are due after about 30 frames, so the other 30 leave time for a repeat to show: a
  // second pass would bring the damage to 20.
  f.Frames(60);
  EXPECT_FLOAT_EQ(W().damage, 15) << "fields before the bad one are added";
  EXPECT_FLOAT_EQ(W().chanceCrit, 5) << "the bad field and the rest are not";
  EXPECT_NEAR(W().critDamage, 1.8f, 1e-6f) << "the skills are added once, not every frame";
  EXPECT_TRUE(test::Logged("\"x\""));
}

}  // namespace
}  // namespace tf
