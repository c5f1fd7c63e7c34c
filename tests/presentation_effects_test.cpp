// What makes a battle readable: damage numbers that pop and fade, hp bars that never turn and
// lag behind with a second bar, red bars for bots, the arrow at a far bot, the end screens'
// timeline, the revive effect holder and the small motion components.
#include <gtest/gtest.h>

#include <optional>

#include "BattleFixtures.h"
#include "battle/MotionComponents.h"
#include "battle/dmgTextEffect.h"
#include "battle/victoryMainScreen.h"
#include "modes/EffectHolder.h"
#include "platform/draw/Render.h"

namespace tf {
namespace {

using nlohmann::json;
using test::BattleArena;
using test::BodyOf;
using test::Fixture;
using test::StatsOf;

// Any component named BOT marks a computer fighter for the hp bar.
class BOT : public Component {
 public:
  TF_COMPONENT(BOT)
};

TEST(DamageNumbers, ANumberPopsToOnePointOneSettlesAndFadesOutInAboutASecond) {
  Fixture f;
  f.Load(BattleArena().Json());
  ObjectRef number = f.world->Instantiate(f.Find("dmgText"), Vec3{0, 0, 0});
  number->GetComponent<TextMesh>()->text = "14";
  number->SetLocalScale({2, 2, 2});
  number->GetComponent<dmgTextEffect>()->SetEnabled(true);
  float smallest = 99, largest = 0, seconds = 0;
  std::vector<float> alphas;
  while (number && seconds < 3) {
    f.Frames(1);
    seconds += test::kFrame;
    if (!number) break;
    const float s = number->LocalScale().x;
    smallest = std::min(smallest, s);
    largest = std::max(largest, s);
    EXPECT_EQ(number->LocalScale(), (Vec3{s, s, s}));
    alphas.push_back(number->GetComponent<TextMesh>()->color.a);
  }
  EXPECT_FALSE(number) << "removed once faded";
  EXPECT_NEAR(smallest, 2 * 0.8f, 0.06f);
  EXPECT_FLOAT_EQ(largest, 2 * 1.1f);
  EXPECT_GE(alphas.back(), 0.1f - 1e-4f);
  EXPECT_NEAR(seconds, (0.3f * 2 + 0.1f * 2) / 1.5f + 0.9f, 0.05f) << "grow, settle, fade";
}

class HpBars : public ::testing::Test {
 protected:
  void SetUp() override { f.registry.Register<BOT>(); }
  Fixture f;
};

TEST_F(HpBars, TheBarLeavesTheRagdollNeverTurnsAndFollowsTheBody) {
  BattleArena arena;
  arena.gravity = {0, -12};
  arena.Fighter("HERO", "fighters/hero", {0, 0}, {{":rotation", 40}});
  f.Load(arena.Json());
  f.Frames(1);
  Stats& stats = *StatsOf(f, "HERO");
  ASSERT_TRUE(stats.hpBar);
  GameObject& scale = *stats.hpBar;
  EXPECT_EQ(scale.Name(), "scale");
  GameObject& barRoot = *scale.ParentPtr()->ParentPtr();
  EXPECT_EQ(barRoot.ParentPtr(), nullptr) << "detached";
  EXPECT_EQ(barRoot.Rotation(), Quat{});
  f.Frames(30);
  EXPECT_EQ(barRoot.Position(), BodyOf(f, "HERO").Position()) << "rides on the body";
  EXPECT_EQ(barRoot.Rotation(), Quat{});
  EXPECT_EQ(scale.FindChild("levelbar_shkala")->GetComponent<SpriteRenderer>()->color.g > 0.5f, true)
      << "the hero keeps the template's green";
}

TEST_F(HpBars, BotsBarsAreRed) {
  BattleArena arena;
  arena.Fighter("Bot", "fighters/bot", {0, 0}, {{"_BodyMain:+BOT", json::object()}});
  f.Load(arena.Json());
  f.Frames(1);
  EXPECT_EQ(StatsOf(f, "Bot")->hpBar->FindChild("levelbar_shkala")->GetComponent<SpriteRenderer>()->color,
            Color::Red());
}

TEST_F(HpBars, TheTrailingBarLagsBehindTheRealOne) {
  BattleArena arena;
  arena.Fighter("Bot", "fighters/bot", {0, 0}, {{":Stats.hp", 100}});
  f.Load(arena.Json());
  f.Frames(1);
  Stats& stats = *StatsOf(f, "Bot");
  GameObject& trail = *stats.hpBar->ParentPtr()->FindChild("trail");
  stats.DoDamage(50, 0);
  EXPECT_FLOAT_EQ(stats.hpBar->LocalScale().x, 0.5f);
  f.Frames(1, 0.1f);
  EXPECT_NEAR(trail.LocalScale().x, 1 - 0.5f * 0.3f, 1e-4f) << "lerp by frame time x 3";
  f.Frames(180);
  EXPECT_NEAR(trail.LocalScale().x, 0.5f, 0.01f);
}

TEST(EnemyArrow, TheArrowPointsAtAFarBotFromTheHeroAndHidesForANearOne) {
  Fixture f;
  BattleArena arena;
  arena.Fighter("HERO", "fighters/hero", {0, 0}).Fighter("Bot", "fighters/bot", {30, 0});
  f.Load(arena.Json());
  f.Frames(2);
  ObjectRef arrow = f.Find("arrowEnemy");
  ASSERT_TRUE(arrow);
  EXPECT_EQ(arrow->ParentPtr(), nullptr) << "detached from the bot";
  const Vec3 hero = BodyOf(f, "HERO").Position(), bot = BodyOf(f, "Bot").Position();
  EXPECT_EQ(arrow->Position(), hero);
  const Vec3 toBot = (bot - hero).Normalized();
  EXPECT_NEAR(Dot(arrow->Forward(), toBot), 1, 1e-4f) << "faces the bot";
  Vec3 tip = arrow->FindChild("arrowSprite")->Position();
  EXPECT_NEAR(tip.z, hero.z, 1e-4f) << "the arrow lies in the screen plane";

  GameObject& botRoot = f.Get("Bot");  // the whole fighter moves, limbs and all
  botRoot.SetPosition(botRoot.Position() + (hero + Vec3{19.9f, 0, 0} - bot));
  f.Frames(1);
  EXPECT_EQ(arrow->Position(), (Vec3{50, 50, 50})) << "near: out of view";

  f.world->Destroy(f.Find("Bot"));
  f.Frames(2);
  EXPECT_FALSE(arrow) << "goes with its bot";
}

TEST(EndScreens, TitleThenPanelOverABackdropThatFadesInThenContents) {
  struct Row {
    const char* templ;
    Color backdrop;
  };
  for (const Row& r :
       {Row{"battle/defeatScreen", {0.078f, 0, 0.032f, 1}}, Row{"battle/victoryScreen", {0, 0, 0.08f, 1}}}) {
    Fixture f;
    f.Load(json{{"objects", {{{"template", r.templ}, {"name", "Screen"}}}}}.dump());
    const float dt = 0.0625f;  // sums exactly: frame 16 ends at 1 s
    f.Frames(1, dt);
    auto& screen = f.Get<victoryMainScreen>("Screen");
    GameObject& panel = *screen.resurces;
    EXPECT_EQ(panel.Name(), "GetResourcesPlayMode");
    EXPECT_FALSE(screen.textVictory->ActiveSelf());
    EXPECT_FALSE(screen.resurcesContain->ActiveSelf());
    EXPECT_EQ(panel.Position(), (Vec3{999, 999, 999}));
    f.Frames(15, dt);
    EXPECT_FALSE(screen.textVictory->ActiveSelf()) << "at 1 s exactly: not yet";
    f.Frames(1, dt);
    EXPECT_TRUE(screen.textVictory->ActiveSelf()) << r.templ;
    f.Frames(48, dt);  // 4.0625 s
    EXPECT_EQ(panel.Position(), (Vec3{999, 999, 999})) << r.templ;
    f.Frames(1, dt);
    EXPECT_EQ(panel.LocalPosition(), (Vec3{0, 0, 0})) << "slides in";
    f.Frames(12, dt);  // the backdrop at 0.8125
    EXPECT_FALSE(screen.resurcesContain->ActiveSelf()) << "not before the backdrop is 0.85 opaque";
    f.Frames(1, dt);
    EXPECT_TRUE(screen.resurcesContain->ActiveSelf()) << r.templ;
    f.Frames(3, dt);
    Color c = screen.resurcesBg->GetComponent<SpriteRenderer>()->color;
    EXPECT_NEAR(c.r, r.backdrop.r, 1e-5f) << r.templ;
    EXPECT_NEAR(c.g, r.backdrop.g, 1e-5f) << r.templ;
    EXPECT_NEAR(c.b, r.backdrop.b, 1e-5f) << r.templ;
    EXPECT_GE(c.a, 1) << "fully opaque after 1 s";
    EXPECT_EQ(screen.step, 3);
  }
}

TEST(ReviveEffect, TheHolderCopiesItsEffectFollowsTheFighterAndGoesAfterFourSeconds) {
  Fixture f;
  BattleArena arena;
  arena.Fighter("Bot", "fighters/bot", {5, 5});
  f.Load(arena.Json());
  f.Frames(1);
  ObjectRef holder = f.world->Instantiate(f.Find("effectRevive"), Vec3{0, 0, 0});
  f.world->SendMessage(holder, "DoScript", BodyOf(f, "Bot").Ref());
  ASSERT_EQ(holder->Children().size(), 1u);
  EXPECT_EQ(holder->Children()[0]->Name(), "ReviveBurst(Clone)");
  f.Frames(2);
  GameObject& botRoot = f.Get("Bot");  // the whole fighter moves, limbs and all
  botRoot.SetPosition(botRoot.Position() + Vec3{-8, -3, 0});
  f.Frames(1);
  EXPECT_EQ(holder->Position(), BodyOf(f, "Bot").Position());
  EXPECT_NEAR(holder->Position().x, -3, 0.01f);
  f.Frames(60 * 4 - 4);
  EXPECT_TRUE(holder);
  f.Frames(3);
  EXPECT_FALSE(holder);
}

// A falling limb nearer its anchor than its drift is left where the physics put it (its hinge
// holds it in a fighter); one past it, or any limb without a drift, is put back on the anchor.
// Bit for bit: the same limb falling from where it is, or from the anchor, without the pin.
TEST(MotionComponents, ALimbIsPutBackOnItsAnchorOnlyOnceItDriftedPastItsDrift) {
  struct Row {
    float maxDrift;
    Vec3 limbAt;
    bool putBack;
  };
  const Row rows[] = {
      {0.05f, {1.03f, 2, 0}, false},     {0.05f, {1, 2.049f, 0}, false},
      {0.05f, {1.03f, 2.045f, 0}, true},  // 5.4 cm off along the diagonal
      {0.05f, {0.9f, 2, 0}, true},       {0, {1.001f, 2, 0}, true},
  };
  const Vec3 anchor{1, 2, 0};
  // Where the limb is after `frames` frames, starting at `at`, pinned with `maxDrift` or not.
  auto limbAfter = [&](Vec3 at, std::optional<float> maxDrift, int frames) {
    json components = {{{"type", "RigidBody2D"}, {"mass", 0.2}}};
    if (maxDrift) components.push_back({{"type", "bodyPointFix"}, {"pivot", "Body/pivot"}, {"maxDrift", *maxDrift}});
    const json limb = {{"name", "Limb"}, {"position", {at.x, at.y}}, {"components", components}};
    const json scene = {
        {"objects",
         {{{"name", "Body"}, {"children", {{{"name", "pivot"}, {"position", {anchor.x, anchor.y}}}}}}, limb}}};
    Fixture f;
    f.Load(scene.dump());
    f.Frames(frames);
    return f.Get("Limb").Position();
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "drift " << row.maxDrift << ", limb at " << row.limbAt.x << ", "
                                    << row.limbAt.y);
    // Once put back, a limb falls from the anchor as a free one would (a drift of 0 puts it
    // back every frame, so only the first is compared).
    for (const int frames : {1, row.maxDrift > 0 ? 2 : 1}) {
      const Vec3 at = limbAfter(row.limbAt, row.maxDrift, frames);
      const Vec3 expected =
          row.putBack ? limbAfter(anchor, std::nullopt, frames) : limbAfter(row.limbAt, std::nullopt, frames);
      EXPECT_EQ(at.x, expected.x) << frames << " frames";
      EXPECT_EQ(at.y, expected.y) << frames << " frames";
    }
  }
}

TEST(MotionComponents, SpinAndPendulumSwing) {
  Fixture f;
  f.Load(R"({"objects": [
    {"name": "Spin", "components": [{"type": "rotateZ"}]},
    {"name": "Swing", "components": [{"type": "rotatePingPongZ", "maxTime": 0.5, "speed": 100}]}]})");
  f.Frames(1, 0.1f);
  f.Frames(1, 0.1f);
  EXPECT_NEAR(f.Get("Spin").Rotation().AngleZ(), 60, 1e-3f) << "300 degrees per second";

  auto& swing = f.Get<rotatePingPongZ>("Swing");
  GameObject& o = f.Get("Swing");
  // Timer 0.2 after two frames: turned by -100 x 0.1 x (0.1 + 0.2).
  EXPECT_NEAR(o.Rotation().AngleZ(), -3, 1e-3f);
  f.Frames(4, 0.1f);  // 0.6: capped at 0.5, counting down from now on
  EXPECT_EQ(swing.side, 1);
  EXPECT_FLOAT_EQ(swing.timer, 0.5f);
  const float before = o.Rotation().AngleZ();
  f.Frames(1, 0.1f);
  EXPECT_NEAR(o.Rotation().AngleZ() - before, 100 * 0.1f * 0.4f, 1e-3f) << "the other way now";
  f.Frames(5, 0.1f);
  EXPECT_EQ(swing.side, 0) << "turned back at 0";
}

}  // namespace
}  // namespace tf
