// The bot's decision loop: the difficulty table and the mix of decisions it gives, fetching
// weapons when unarmed, the throw range, the choice of target, the stuck reversal.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <map>

#include "Fixture.h"
#include "battle/BOT.h"
#include "battle/BotMovePivot.h"
#include "battle/Controll.h"
#include "battle/MainConfig.h"
#include "battle/WeaponMain.h"

namespace tf {
namespace {

constexpr float kDt = 1.0f / 64;  // exact in binary, so timers land where the rules say

// The knobs of a test scene. The string fields are pasted into the JSON as they stand, so a
// missing comma breaks the whole scene. The order of the players matters too, as it settles ties
// between targets.
struct BotSetup {
  int difficult = 5;
  bool canDrop = false;
  Vec2 target{100, 0};  // the hero's body; the bot stands at the origin
  bool armed = true;    // a weapon on a rope to the bot
  // Well above speed 1, at which the bot does not throw, so a throw fails on speed only where a
  // test asks for it.
  Vec2 weaponVelocity{0, 6};
  std::string extraObjects;  // more scene objects, JSON, each followed by a comma
  std::string players = R"(["Hero", "BotBody"])";
  std::string botFields;  // more BOT fields, JSON, each followed by a comma
};

// A bot at the origin, a hero body to aim at and, when armed, a weapon tied to the bot. The
// bot's body is kinematic so that nothing but the rules moves it.
std::string BotScene(const BotSetup& s) {
  // An unarmed bot gets neither the Sword object nor, further down, the reference to it; the two
  // must be left out together, or the reference would name nothing.
  std::string weapon = s.armed ? fmt::format(R"(
    {{"name": "Sword", "tag": "WeaponFree", "position": [0, -2],
     "components": [
       {{"type": "RigidBody2D", "gravityScale": 0, "startVelocity": [{}, {}]}},
       {{"type": "CircleCollider2D", "radius": 0.2, "isTrigger": true}},
       {{"type": "DistanceJoint2D", "connectedBody": "BotBody"}},
       {{"type": "WeaponMain", "damage": 1}}]}},)",
                                             s.weaponVelocity.x, s.weaponVelocity.y)
                               : "";
  // Doubled braces are literal ones for fmt. Text passed in as an argument is not scanned again,
  // so extraObjects keeps single braces. The bot's own four values, 7, 9, 0.25 and 0.75, occur in
  // no row of the table, which shows whether a row was loaded over them.
  return fmt::format(R"({{"gravity": [0, 0], "objects": [
    {{"name": "_MainConfig", "components": [{{"type": "MainConfig", "players": {players}}}]}},
    {{"name": "Joystick"}},
    {{"name": "dmgText", "position": [500, 500]}},
    {{"name": "Hero", "position": [{tx}, {ty}]}},
    {{"name": "BotBody", "components": [
       {{"type": "RigidBody2D", "bodyType": "kinematic"}},
       {{"type": "CircleCollider2D", "radius": 0.4, "isTrigger": true}},
       {{"type": "Controll", "bot": true, "speed": 10, "limitVelocity": 20{weaponRef}}},
       {{"type": "BOT", {botFields} "Difficult": {d}, "CanDropWeapon": {drop}, "movePivot": "template:arena/botPivot",
        "rndActionMin": 7, "rndActionMax": 9, "atkActionDelay": 0.25, "moveActionDelay": 0.75}}]}},
    {weapon}
    {extra}
    {{"name": "End"}}]}})",
                     fmt::arg("players", s.players), fmt::arg("tx", s.target.x), fmt::arg("ty", s.target.y),
                     fmt::arg("weaponRef", s.armed ? R"(, "weapon": "Sword")" : ""), fmt::arg("botFields", s.botFields),
                     fmt::arg("d", s.difficult), fmt::arg("drop", s.canDrop ? "true" : "false"),
                     fmt::arg("weapon", weapon), fmt::arg("extra", s.extraObjects));
}

class BotTest : public ::testing::Test {
 protected:
  // After this the bot has already decided once, so tests that need a certain state set the fields
  // afterwards.
  void Build(const BotSetup& s) {
    f.Load(BotScene(s));
    f.Frames(1, kDt);  // the bot's first frame: its pivot, its row, its target, a first decision
  }
  // Looked up afresh on each call, because several tests replace the world in a loop and a kept
  // reference would then point into the old one.
  BOT& Bot() { return f.Get<BOT>("BotBody"); }
  Controll& Control() { return f.Get<Controll>("BotBody"); }
  // Valid only after Build, since the pivot comes with the bot's first frame.
  BotMovePivot& Pivot() { return *Bot().movePivot->GetComponent<BotMovePivot>(); }
  test::Fixture f{7};
};

// --- the difficulty table -------------------------------------------------------------

struct Row {
  int difficult;
  int min, max;
  float atk, move;
  // The mix of decisions: rest, attack, wander, stand.
  double rest, attack, wander, stand;
};

// The shares follow from a whole-number draw from min up to, but not including, max. Row 2 draws
// from -2 to 4, seven values: two negative ones rest, 0 attacks, 1 wanders, and 2, 3 and 4 stand,
// giving 2/7, 1/7, 1/7 and 3/7. A change to min or max needs new shares.
const Row kRows[] = {
    {0, -3, 5, 3.0f, 2.5f, 3 / 8.0, 1 / 8.0, 1 / 8.0, 3 / 8.0},
    {1, -3, 5, 2.0f, 2.5f, 3 / 8.0, 1 / 8.0, 1 / 8.0, 3 / 8.0},
    {2, -2, 5, 2.0f, 2.0f, 2 / 7.0, 1 / 7.0, 1 / 7.0, 3 / 7.0},
    {3, -1, 4, 1.0f, 2.0f, 1 / 5.0, 1 / 5.0, 1 / 5.0, 2 / 5.0},
    {4, -1, 3, 1.0f, 2.0f, 1 / 4.0, 1 / 4.0, 1 / 4.0, 1 / 4.0},
    {5, -1, 3, 1.5f, 1.8f, 1 / 4.0, 1 / 4.0, 1 / 4.0, 1 / 4.0},
    {6, -1, 2, 2.5f, 1.5f, 1 / 3.0, 1 / 3.0, 1 / 3.0, 0},
    {7, 0, 2, 3.0f, 1.5f, 0, 1 / 2.0, 1 / 2.0, 0},
    {8, 0, 2, 4.0f, 1.5f, 0, 1 / 2.0, 1 / 2.0, 0},
    {9, 0, 2, 5.0f, 1.7f, 0, 1 / 2.0, 1 / 2.0, 0},
    {10, 0, 1, 1.0f, 1.5f, 0, 1, 0, 0},
};

TEST_F(BotTest, EachDifficultyLoadsItsRowAndItsDecisionsComeInTheRowsProportions) {
  // Enough draws for the tolerance below: for a share of one half the standard deviation is about
  // 0.0065, so 0.02 is some three deviations.
  constexpr int kDecisions = 6000;
  for (const Row& row : kRows) {
    SCOPED_TRACE(fmt::format("Difficult {}", row.difficult));
    f.world = std::make_unique<World>(f.registry, f.services);
    BotSetup s;
    s.difficult = row.difficult;
    Build(s);
    BOT& bot = Bot();
    EXPECT_EQ(bot.rndActionMin, row.min);
    EXPECT_EQ(bot.rndActionMax, row.max);
    EXPECT_FLOAT_EQ(bot.atkActionDelay, row.atk);
    EXPECT_FLOAT_EQ(bot.moveActionDelay, row.move);
    std::map<std::string, int> mix;
    for (int i = 0; i < kDecisions; ++i) {
      bot.timerAction = -1;  // a decision in every frame
      f.Frames(1, kDt);
      int a = bot.action;
      // Any negative action counts as rest and anything from 2 up as stand, so the width of the
      // range sets how often those two come.
      mix[a < 0 ? "rest" : a == 0 ? "attack" : a == 1 ? "wander" : "stand"] += 1;
    }
    // Asking the map for a kind that was never drawn adds it with 0, so an absent kind reads as a
    // share of zero.
    auto share = [&](const char* k) { return mix[k] / double(kDecisions); };
    EXPECT_NEAR(share("rest"), row.rest, 0.02);
    EXPECT_NEAR(share("attack"), row.attack, 0.02);
    EXPECT_NEAR(share("wander"), row.wander, 0.02);
    EXPECT_NEAR(share("stand"), row.stand, 0.02);
    // A share of zero must be exact: the tolerance alone would let up to 120 of the 6000 decisions
    // through.
    if (row.rest == 0) {
      EXPECT_EQ(mix["rest"], 0);
    }
    if (row.stand == 0) {
      EXPECT_EQ(mix["stand"], 0);
    }
  }
}

TEST_F(BotTest, ADifficultyOutsideTheTableKeepsTheTemplatesRow) {
  // The table covers 0 to 10, so -1 and 11 are the nearest values outside it. The expected numbers
  // are those written in BotScene.
  for (int d : {-1, 11, 40}) {
    SCOPED_TRACE(d);
    f.world = std::make_unique<World>(f.registry, f.services);
    BotSetup s;
    s.difficult = d;
    Build(s);
    EXPECT_EQ(Bot().Difficult, d);
    EXPECT_EQ(Bot().rndActionMin, 7);
    EXPECT_EQ(Bot().rndActionMax, 9);
    EXPECT_FLOAT_EQ(Bot().atkActionDelay, 0.25f);
    EXPECT_FLOAT_EQ(Bot().moveActionDelay, 0.75f);
  }
}

// Difficulty 0 can draw all four kinds of decision, with an attack delay of 3.0 and a move delay
// of 2.5; the bounds below are fractions of these.
TEST_F(BotTest, DurationsAndMassesFollowTheDecision) {
  BotSetup s;
  s.difficult = 0;
  Build(s);
  BOT& bot = Bot();
  RigidBody2D& body = f.Get<RigidBody2D>("BotBody");
  for (int i = 0; i < 400; ++i) {
    bot.timerAction = -1;
    f.Frames(1, kDt);
    float t = bot.timerAction;  // drawn after this frame's count-down
    SCOPED_TRACE(fmt::format("action {} timer {}", bot.action, t));
    if (bot.action < 0) {
      EXPECT_FLOAT_EQ(body.Mass(), 0.5f);
      // A rest lasts from a third of the move delay to all of it: 0.833 to 2.5 seconds. The small
      // allowance covers float rounding of the third.
      EXPECT_GE(t, 2.5f / 3 - 1e-5f);
      EXPECT_LE(t, 2.5f);
    } else if (bot.action == 0) {
      EXPECT_FLOAT_EQ(body.Mass(), 1);
      // An attack lasts from half the attack delay to all of it.
      EXPECT_GE(t, 1.5f);
      EXPECT_LE(t, 3.0f);
    } else {
      EXPECT_FLOAT_EQ(body.Mass(), 1);
      // Wandering and standing last from a fixed 0.2 seconds to half the move delay, 2.5 / 2 =
      // 1.25.
      EXPECT_GE(t, 0.2f);
      EXPECT_LE(t, 1.25f);
    }
  }
}

// --- fetching weapons -----------------------------------------------------------------

TEST_F(BotTest, AnUnarmedBotAlwaysFetchesAndPicksAnotherWeaponAtMostEveryTenSeconds) {
  BotSetup s;
  // At this difficulty the draw gives only attacks, so an action of -100 can come only from the
  // bot being unarmed.
  s.difficult = 10;
  s.armed = false;
  s.extraObjects = R"(
    {"name": "W1", "tag": "WeaponFree", "position": [10, 0]},
    {"name": "W2", "tag": "WeaponFree", "position": [-10, 5]},
    {"name": "W3", "tag": "WeaponFree", "position": [0, -10]},)";
  Build(s);
  BOT& bot = Bot();
  ObjectRef first = bot.targetWeapon;
  ASSERT_TRUE(first);
  int decisions = 0, changes = 0;
  ObjectRef last = first;
  // 25 seconds of decisions: a new choice at 10 and 20 seconds at most.
  for (int i = 0; i < 25 * 64; ++i) {
    // The timer falls in every frame and rises only when a decision sets a new duration, so a rise
    // marks a decision without forcing one.
    float before = bot.timerAction;
    f.Frames(1, kDt);
    if (bot.timerAction > before) {
      ++decisions;
      EXPECT_EQ(bot.action, -100) << "an unarmed bot fetches whatever the draw";
    }
    // A new choice that lands on the same weapon is not seen as a change, which is why the limit
    // below is an upper bound.
    if (!(bot.targetWeapon == last)) ++changes, last = bot.targetWeapon;
  }
  EXPECT_GT(decisions, 15);
  EXPECT_LE(changes, 2);
  // A target weapon that is gone is replaced at the next decision.
  f.world->Destroy(bot.targetWeapon);
  // This frame lets the removal take effect before the next decision is forced.
  f.Frames(1, kDt);
  bot.timerAction = -1;
  f.Frames(1, kDt);
  EXPECT_TRUE(bot.targetWeapon);
}

TEST_F(BotTest, WithNoFreeWeaponAnUnarmedBotKeepsItsWayAndKeepsFetching) {
  BotSetup s;
  s.difficult = 10;
  s.armed = false;
  Build(s);
  BOT& bot = Bot();
  // Both parts lie inside the unit square, so the clamp leaves them alone and any change would
  // come from the fetch decision.
  bot.wayPos = {0.5f, -0.25f};
  bot.timerAction = -1;
  f.Frames(1, kDt);
  EXPECT_EQ(bot.action, -100);
  EXPECT_FALSE(bot.targetWeapon);
  EXPECT_FLOAT_EQ(bot.wayPos.x, 0.5f);
  EXPECT_FLOAT_EQ(bot.wayPos.y, -0.25f);
}

TEST_F(BotTest, ADisarmedAttackerSteersOnUntilItsNextDecisionThenFetches) {
  BotSetup s;
  s.difficult = 10;
  Build(s);
  BOT& bot = Bot();
  ASSERT_EQ(bot.action, 0);
  // Half a second is 32 frames. After 4 frames the attack must still run; after 36, or 0.5625
  // seconds, the timer has run out and the bot has decided again.
  bot.timerAction = 0.5f;
  Control().weapon = {};
  f.Frames(4, kDt);
  EXPECT_EQ(bot.action, 0);
  f.Frames(32, kDt);
  EXPECT_EQ(bot.action, -100);
}

// --- the throw ------------------------------------------------------------------------

struct ThrowCase {
  const char* what;
  float distance;
  int rndDropHit;
  float weaponSpeed;
  bool throws;
  bool chases;  // out of range: the pivot is told to face the target
};

// A rndDropHit of 0 means the bot wants to throw; other values keep the normal range. The cases
// sit close to each limit: 15.0 and 15.1 for the normal range, 22 and 22.5 for the near end of the
// throw, 26.9 and 27 for its far end.
const ThrowCase kThrows[] = {
    {"15.1 is out of the normal range", 15.1f, 5, 6, false, true},
    {"just inside the normal range cannot throw", 15.0f, 5, 6, false, false},
    {"24 is out of the normal range", 24, 5, 6, false, true},
    {"22 is too near to throw", 22, 0, 6, false, false},
    {"22.5 throws", 22.5f, 0, 6, true, false},
    {"26.9 throws", 26.9f, 0, 6, true, false},
    {"27 is out of the throw range", 27, 0, 6, false, true},
    {"a weapon at speed 1 is not thrown", 24, 0, 1, false, false},
};

TEST_F(BotTest, TheThrowRange) {
  for (const ThrowCase& c : kThrows) {
    SCOPED_TRACE(c.what);
    f.world = std::make_unique<World>(f.registry, f.services);
    BotSetup s;
    s.difficult = 10;
    s.target = {c.distance, 0};
    s.weaponVelocity = {0, c.weaponSpeed};
    Build(s);
    BOT& bot = Bot();
    ASSERT_EQ(bot.action, 0);
    // The bot is at the origin and the hero on the x axis, so the measured distance is the case's
    // own number.
    ASSERT_FLOAT_EQ(bot.distance, c.distance);
    // Set after Build, whose first decision made its own draw. The long timer on the next line
    // keeps a new decision from replacing it in the tested frame.
    bot.rndDropHit = c.rndDropHit;
    bot.timerAction = 100;
    // The slow case sets its speed again right before the tested frame, so that what Build's frame
    // did to the tied weapon does not count.
    if (c.weaponSpeed <= 1) f.Get<RigidBody2D>("Sword").SetVelocity({0, c.weaponSpeed});
    f.Frames(1, kDt);
    // A throw also ends the attack: the action becomes -1, a rest, with the rest's mass of 0.5,
    // and the weapon reference is emptied.
    EXPECT_EQ(bot.action == -1, c.throws);
    EXPECT_EQ(!Control().weapon, c.throws);
    if (c.throws) {
      Vec2 v = f.Get<RigidBody2D>("Sword").Velocity();
      // The throw replaces the weapon's velocity: the upward 6 is gone, and it flies at 20 towards
      // the hero on the x axis.
      EXPECT_FLOAT_EQ(v.x, 20);
      EXPECT_FLOAT_EQ(v.y, 0);
      // With no time left, the rest gives way to a new decision instead of lasting its usual span.
      EXPECT_EQ(bot.timerAction, 0);
      EXPECT_FLOAT_EQ(f.Get<RigidBody2D>("BotBody").Mass(), 0.5f);
    }
    // The pivot counts down from 0.5 (its first frame) unless the bot told it 0.4.
    EXPECT_FLOAT_EQ(Pivot().timer, (c.chases ? 0.4f : 0.5f) - kDt);
  }
}

TEST_F(BotTest, ABotThatMayNotDropItsWeaponNeverDrawsTheThrow) {
  BotSetup s;
  s.difficult = 10;
  // A distance of 24 is inside the throw range and the sword is fast enough, so a single draw of 0
  // would cost the bot its weapon.
  s.target = {24, 0};
  Build(s);
  BOT& bot = Bot();
  for (int i = 0; i < 500; ++i) {
    bot.timerAction = -1;
    f.Frames(1, kDt);
    ASSERT_EQ(bot.rndDropHit, 10);
    ASSERT_TRUE(Control().weapon);
  }
}

TEST_F(BotTest, ABotThatMayDropItsWeaponThrowsAboutOneAttackInEleven) {
  constexpr int kAttacks = 3000;
  int zero = 0;
  BotSetup s;
  s.difficult = 10;
  s.canDrop = true;
  s.target = {200, 0};  // out of every range: the lottery is drawn, nothing is thrown
  Build(s);
  BOT& bot = Bot();
  for (int i = 0; i < kAttacks; ++i) {
    bot.timerAction = -1;
    f.Frames(1, kDt);
    ASSERT_GE(bot.rndDropHit, 0);
    ASSERT_LE(bot.rndDropHit, 10);
    // The draw runs from 0 to 10 with both ends included, eleven values, unlike the action draw,
    // which leaves out its upper end. About 273 of the 3000 attacks should give 0.
    zero += bot.rndDropHit == 0;
  }
  EXPECT_NEAR(zero / double(kAttacks), 1 / 11.0, 0.02);
}

// --- the target -----------------------------------------------------------------------

struct TargetCase {
  const char* what;
  std::string players;
  const char* expected;  // name of the chosen body
};

// A and B are both 5 away, so only their order in the list decides between them. The bot is at
// distance 0 from itself and would win every search if it were not left out.
TEST_F(BotTest, FindTargetPicksTheNearestOtherBodyAndKeepsTheEarlierOnTies) {
  const TargetCase cases[] = {
      {"a tie keeps the earlier entry", R"(["A", "B", "BotBody"])", "A"},
      {"the other order of the tie", R"(["B", "A", "BotBody"])", "B"},
      {"the nearest wins", R"(["Far", "B", "Near"])", "Near"},
      {"the bot itself never", R"(["BotBody", "Far"])", "Far"},
      {"a target farther than 999.01 is never chosen", R"(["Hero", "TooFar", "Edge"])", "Edge"},
  };
  for (const TargetCase& c : cases) {
    SCOPED_TRACE(c.what);
    f.world = std::make_unique<World>(f.registry, f.services);
    BotSetup s;
    s.players = c.players;
    // Moves the hero beyond the 999.01 limit, so that it cannot be chosen even where it comes
    // first in the list.
    s.target = {2000, 0};
    s.extraObjects = R"(
      {"name": "A", "position": [5, 0]}, {"name": "B", "position": [0, -5]},
      {"name": "Near", "position": [1, 1]}, {"name": "Far", "position": [40, 0]},
      {"name": "TooFar", "position": [999.02, 0]}, {"name": "Edge", "position": [999, 0]},)";
    Build(s);
    // Called directly, because the decision drawn in Build need not have been one that chooses a
    // target.
    Bot().FindTarget();
    ASSERT_TRUE(Bot().targetPlayer);
    EXPECT_EQ(Bot().targetPlayer->Name(), c.expected);
    // The pivot holds its own target, which must change along with the bot's, or the bot would
    // steer by the old one.
    EXPECT_TRUE(Pivot().target == Bot().targetPlayer);
  }
}

TEST_F(BotTest, WithNobodyToChooseTheOldTargetStays) {
  BotSetup s;
  s.players = R"(["BotBody", "Hero"])";
  Build(s);
  ASSERT_EQ(Bot().targetPlayer->Name(), "Hero");
  f.world->Destroy(f.Find("Hero"));
  f.Frames(1, kDt);
  // Keeper is not in the players list, so the search cannot find it; it can remain the target only
  // because an empty search leaves the old one in place.
  ObjectRef keeper = f.world->CreateObject("Keeper");
  Bot().targetPlayer = keeper;
  Bot().FindTarget();
  EXPECT_TRUE(Bot().targetPlayer == keeper);
}

TEST_F(BotTest, TheBotSeesTheManagersRepairedSlots) {
  // The manager points a dead enemy's slot at the hero; a bot choosing later must see it.
  BotSetup s;
  // Other, 3 away, is chosen before the hero at 100, and its slot is index 1, the one checked
  // after its removal.
  s.players = R"(["Hero", "Other", "BotBody"])";
  s.extraObjects = R"({"name": "Other", "position": [3, 0]},)";
  Build(s);
  ASSERT_EQ(Bot().targetPlayer->Name(), "Other");
  f.world->Destroy(f.Find("Other"));
  f.Frames(2, kDt);  // removed at the end of one frame, the slot repaired in the next
  EXPECT_EQ(f.Get<MainConfig>("_MainConfig").players[1]->Name(), "Hero");
  Bot().FindTarget();
  EXPECT_EQ(Bot().targetPlayer->Name(), "Hero");
  // The bot must read the repaired list; one copied at the start would still hold the removed
  // fighter.
  EXPECT_EQ(Bot().players[1]->Name(), "Hero");
}

TEST_F(BotTest, ABotWhoseTargetFellTurnsToWhoeverIsLeftAtItsNextDecisionEvenIfItOnlyAttacks) {
  // Three fighters; the top difficulty draws nothing but attacks, which never choose a target.
  BotSetup s;
  s.difficult = 10;
  s.players = R"(["Hero", "BotBody", "Other"])";
  s.target = {30, 0};
  s.extraObjects = R"({"name": "Other", "position": [3, 0]},)";
  Build(s);
  ASSERT_EQ(Bot().targetPlayer->Name(), "Other");
  f.world->Destroy(f.Find("Other"));
  f.Frames(1, kDt);
  ASSERT_FALSE(Bot().targetPlayer);
  // Two seconds are 128 frames. An attack at this difficulty lasts one second at most, so a
  // decision falls within that time; the loop stops as soon as a target appears.
  for (int i = 0; i < 2 / kDt && !Bot().targetPlayer; ++i) f.Frames(1, kDt);
  ASSERT_TRUE(Bot().targetPlayer) << "still no target two seconds on";
  EXPECT_EQ(Bot().targetPlayer->Name(), "Hero");
  EXPECT_TRUE(Pivot().target == Bot().targetPlayer);
  // The new target came along with an attack, not through a different kind of decision.
  EXPECT_EQ(Bot().action, 0);
}

// --- wandering --------------------------------------------------------------------------

TEST_F(BotTest, AStuckWandererReversesEverySevenTenthsOfASecond) {
  BotSetup s;
  s.difficult = 9;
  Build(s);
  BOT& bot = Bot();
  // A wander that cannot move (the body is never steered while its stun is not negative).
  bot.action = 1;
  bot.wayPos = {0.8f, 0.2f};
  // The stuck check compares with this position, so the bot counts as not having moved. The long
  // timer below keeps a new decision from changing the direction.
  bot.oldPos = f.Get("BotBody").Position();
  bot.oldPosTimer = 0.7f;
  bot.timerAction = 100;
  struct Check {
    float at;
    float sign;
  };
  float t = 0;
  // Each pair of checks brackets one reversal. In steps of 1/64 the 0.7 seconds run out after 45
  // frames, so the turns come at about 0.703, 1.406 and 2.109 seconds; the check at 2.1 is still
  // before the third.
  for (Check c :
       {Check{0.67f, 1}, Check{0.72f, -1}, Check{1.38f, -1}, Check{1.43f, 1}, Check{2.1f, 1}, Check{2.15f, -1}}) {
    while (t + kDt / 2 < c.at) f.Frames(1, kDt), t += kDt;
    SCOPED_TRACE(c.at);
    EXPECT_FLOAT_EQ(bot.wayPos.x, 0.8f * c.sign);
    EXPECT_FLOAT_EQ(bot.wayPos.y, 0.2f * c.sign);
  }
}

TEST_F(BotTest, TheSteeringVectorIsClampedToTheUnitSquareKeepingItsDirection) {
  BotSetup s;
  s.difficult = 9;
  Build(s);
  BOT& bot = Bot();
  bot.action = 1;
  bot.timerAction = 100;
  // Both parts are divided by the larger size: (3, 1.5) over 3 gives (1, 0.5). Clamping each part
  // alone would give (1, 1) and turn the bot.
  bot.wayPos = {3, 1.5f};
  f.Frames(1, kDt);
  EXPECT_FLOAT_EQ(bot.wayPos.x, 1);
  EXPECT_FLOAT_EQ(bot.wayPos.y, 0.5f);
  // The larger size counts whatever its sign or axis: (-0.5, -4) over 4 gives (-0.125, -1), with
  // the signs kept.
  bot.wayPos = {-0.5f, -4};
  f.Frames(1, kDt);
  EXPECT_FLOAT_EQ(bot.wayPos.x, -0.125f);
  EXPECT_FLOAT_EQ(bot.wayPos.y, -1);
}

}  // namespace
}  // namespace tf
