// Enemies one after another in a story arena, survival's stream of bots and the story level's
// label, on small fixture scenes.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "Fixture.h"
#include "battle/MainConfig.h"
#include "modes/StorySpawnEnemy.h"
#include "modes/levelTextNum.h"
#include "modes/survivalRespawn.h"
#include "platform/draw/Render.h"
#include "profile/Keys.h"
#include "ui/TextLabel.h"

namespace tf {
namespace {

// A root with a "_BodyMain" child, as fighters are built.
std::string Fighter(const std::string& name, Vec2 at) {
  // The comma at the end is part of the text: callers join several fighters and put another object
  // after them, or the list would not be valid JSON.
  return fmt::format(R"({{"name": "{}", "position": [{}, {}], "children": [{{"name": "_BodyMain"}}]}},)", name, at.x,
                     at.y);
}

class Spawns : public ::testing::Test {
 protected:
  void Build(int enemies) {
    std::string objects = Fighter("HERO", {0, 0});
    std::string list;
    for (int i = 1; i <= enemies; ++i) {
      objects += Fighter(fmt::format("E{}", i), {5, 0});
      // A comma goes before every entry but the first, so two enemies give "E1/_BodyMain",
      // "E2/_BodyMain".
      list += fmt::format("{}\"E{}/_BodyMain\"", i > 1 ? ", " : "", i);
    }
    f.Load(fmt::format(R"({{"objects": [{}
      {{"name": "spawn1", "position": [-10, 4]}}, {{"name": "spawn2", "position": [10, 4]}},
      {{"name": "Spawner", "components": [{{"type": "StorySpawnEnemy", "Enemys": [{}], "spawn1": "spawn1", "spawn2": "spawn2"}}]}}]}})",
                       objects, list));
  }
  StorySpawnEnemy& Spawner() { return f.Get<StorySpawnEnemy>("Spawner"); }
  // The digit in the name picks the entry: "E3" gives index 2, so this works up to E9. The list
  // holds bodies, hence the step up to the parent. Don't ask for an enemy that has fallen, since
  // its body is gone.
  GameObject& Root(const char* name) { return *Spawner().Enemys[name[1] - '1']->ParentPtr(); }
  void Fall(const char* name) {
    // Just the body is destroyed; the root stays in the scene, so it is the missing body that
    // counts as a fall.
    f.world->Destroy(Root(name).FindChild("_BodyMain"));
    f.Frames(1);  // removed at the end of this frame
    f.Frames(1);  // seen gone
  }
  test::Fixture f;
};

TEST_F(Spawns, OnlyTheFirstEnemyIsInTheArenaAndEachFallBringsTheNext) {
  Build(3);
  EXPECT_TRUE(Root("E1").ActiveSelf());
  EXPECT_FALSE(Root("E2").ActiveSelf());
  EXPECT_FALSE(Root("E3").ActiveSelf());
  EXPECT_EQ(Spawner().hero, f.Get("HERO").FindChild("_BodyMain"));

  // From (-8, 3) spawn1 is about 2.2 away and spawn2 about 18, so E2 has to appear at spawn2.
  f.Get("HERO").FindChild("_BodyMain")->SetPosition({-8, 3, 0});  // the body, not the root, by spawn1
  Fall("E1");
  EXPECT_EQ(Spawner().numEnemy, 1);
  EXPECT_TRUE(Root("E2").ActiveSelf());
  EXPECT_EQ(Root("E2").Position(), (Vec3{10, 4, 0})) << "at the spawn point farther from the hero's body";
  EXPECT_FALSE(Root("E3").ActiveSelf());

  // Now spawn2 is 1 away and spawn1 19. The hero's root still stands at the origin, equally far
  // from both, and a tie goes to spawn2; measuring from the root would therefore fail here.
  f.Get("HERO").FindChild("_BodyMain")->SetPosition({9, 4, 0});
  Fall("E2");
  EXPECT_EQ(Root("E3").Position(), (Vec3{-10, 4, 0}));

  Fall("E3");
  // The index stays on the last enemy instead of running past the end of the list.
  EXPECT_EQ(Spawner().numEnemy, 2) << "no next enemy after the last";
}

TEST_F(Spawns, OnATieTheNextEnemyComesAtSpawn2) {
  Build(2);
  f.Get("HERO").FindChild("_BodyMain")->SetPosition({0, 9, 0});  // as far from one point as from the other
  // Called directly, without a fall, so nothing but the choice of the spawn point is tested. Both
  // distances are about 11.2.
  Spawner().ChechSpawns();
  EXPECT_EQ(Root("E2").Position(), (Vec3{10, 4, 0}));
}

TEST_F(Spawns, ASingleEnemyHidesNothingAndBringsNothingIn) {
  Build(1);
  EXPECT_TRUE(Root("E1").ActiveSelf());
  Fall("E1");
  EXPECT_EQ(Spawner().numEnemy, 0);
}

// --- survival ---

class Respawn : public ::testing::Test {
 protected:
  void SetUp() override {
    // deathForWin lies far above any kill count used here, so raising the count doesn't win the
    // battle.
    f.Load(fmt::format(R"({{"objects": [{}
      {{"name": "Joystick"}},
      {{"name": "BotModel", "position": [0, -100, 0]}},
      {{"name": "resp1", "position": [-35, 4]}}, {{"name": "resp2", "position": [35, 4]}},
      {{"name": "_MainConfig", "components": [
        {{"type": "MainConfig", "survival": true, "players": ["HERO/_BodyMain"], "deathForWin": 100000}},
        {{"type": "survivalRespawn", "botTemplate": "BotModel"}}]}}]}})",
                       Fighter("HERO", {0, 0})));
  }
  int Bots() {
    int n = 0;
    // Copies carry the "(Clone)" suffix, so the model itself is not counted. The comparison adds 1
    // or 0.
    for (GameObject* o : f.world->AllObjects()) n += o->Name() == "BotModel(Clone)";
    return n;
  }
  GameObject& HeroBody() { return *f.Get("HERO").FindChild("_BodyMain"); }
  MainConfig& Manager() { return f.Get<MainConfig>("_MainConfig"); }
  survivalRespawn& Respawner() { return f.Get<survivalRespawn>("_MainConfig"); }
  test::Fixture f;
};

TEST_F(Respawn, ABotComesOnTheFirstFrameAndOnePerChangeOfTheKillCount) {
  EXPECT_EQ(Bots(), 0) << "nothing before the first frame";
  f.Frames(1);
  EXPECT_EQ(Bots(), 1);
  EXPECT_EQ(Respawner().HERO, HeroBody().Ref());
  f.Frames(5);
  EXPECT_EQ(Bots(), 1) << "no kill, no bot";
  // The respawner reacts to the count having changed, not to how much, so a jump of two brings a
  // single bot.
  Manager().deathNum += 2;  // two kills in one frame
  f.Frames(1);
  EXPECT_EQ(Bots(), 2) << "bring in one bot";
  Manager().deathNum += 1;
  f.Frames(3);
  EXPECT_EQ(Bots(), 3);
}

TEST_F(Respawn, ANegativeKillCountNeverBringsABot) {
  // Set before the first frame, so the bot that normally comes then is held back as well.
  Manager().deathNum = -1;
  f.Frames(3);
  EXPECT_EQ(Bots(), 0);
}

TEST_F(Respawn, TheSpawnPointIsOnTheSideAwayFromTheHero) {
  f.Frames(1);
  struct Case {
    float x;
    const char* resp;
  };
  // The border is x = -27 and belongs to the resp1 side: -27 still gives resp1, -27.01 gives
  // resp2. Everything to the right of it, the middle included, gets resp1.
  for (Case c : {Case{0, "resp1"}, Case{-27, "resp1"}, Case{-27.01f, "resp2"}, Case{-40, "resp2"}, Case{40, "resp1"}}) {
    HeroBody().SetPosition({c.x, 0, 0});
    Respawner().CheckHeroPos();
    EXPECT_EQ(Respawner().resp->Name(), c.resp) << "hero at x = " << c.x;
  }
  HeroBody().SetPosition({-30, 0, 0});
  Manager().deathNum += 1;
  f.Frames(1);
  ObjectRef last;
  // One bot came on the first frame already, so the loop runs to the end and keeps the last copy
  // listed, the newest.
  for (GameObject* o : f.world->AllObjects())
    if (o->Name() == "BotModel(Clone)") last = o->Ref();
  EXPECT_EQ(last->Position(), (Vec3{35, 4, 0})) << "the new bot at resp2";
}

// --- the level label ---

class LevelLabel : public ::testing::Test {
 protected:
  void Build(bool story, const char* level) {
    // The level is stored before the scene loads, so that the label finds it when it starts.
    keys::StoryLevel.Set(*f.profile, level);
    f.Load(fmt::format(R"({{"objects": [
      {{"name": "Main Camera", "tag": "MainCamera", "position": [3, 2, -10], "components": [{{"type": "Camera"}}]}},
      {{"name": "Joystick"}},
      {{"name": "_MainConfig", "components": [{{"type": "MainConfig", "StoryMode": {}, "players": []}}]}},
      {{"template": "modes/levelLabel"}}]}})",
                       story ? "true" : "false"));
    f.Frames(1);
  }
  test::Fixture f;
};

TEST_F(LevelLabel, ShowsTheLevelAsStoredAndTravelsWithTheCamera) {
  Build(true, "23");
  GameObject& label = f.Get("levelLabel");
  EXPECT_EQ(label.Parent(), f.world->MainCamera());
  // The camera stands at (3, 2, -10), so a zero local position shows that the label moved to the
  // camera and did not keep its own place.
  EXPECT_EQ(label.LocalPosition(), (Vec3{0, 0, 0}));
  EXPECT_EQ(LabelText(*label.FindChild("t_level")), "LEVEL 23");
}

TEST_F(LevelLabel, OutsideTheStoryItRemovesItself) {
  Build(false, "5");
  EXPECT_FALSE(f.Find("levelLabel"));
}

TEST_F(LevelLabel, ALevelThatIsNoNumberLeavesTheEditorText) {
  // "5x" begins with a digit on purpose: a parser that stops at the first letter would read 5 and
  // show a level.
  Build(true, "5x");
  EXPECT_EQ(LabelText(*f.Get("levelLabel").FindChild("t_level")), "") << "empty, as the label is made";
}

}  // namespace
}  // namespace tf
