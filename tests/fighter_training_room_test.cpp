// The training room run headless with a scripted joystick: the hero picks up the starter
// sword and swings it into the dummies.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "Fixture.h"
#include "platform/controls/Ui.h"
#include "platform/overlays/Joystick.h"
#include "support/RunExe.h"
#include "support/TempDir.h"

namespace tf {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Finds the first component of the given type on an object at the given path, and goes on to later
// objects if one at that path lacks it. The result points into dump, so dump has to outlive it; it
// is null when nothing matches. As dump is const, [] cannot add a missing key, so each entry must
// have the keys read here.
const json* FieldsOf(const json& dump, const std::string& path, const std::string& type) {
  for (auto& o : dump["objects"])
    if (o["path"] == path)
      for (auto& c : o["components"])
        if (c["type"] == type) return &c["fields"];
  return nullptr;
}

TEST(TrainingRoom, AScriptedHeroPicksUpTheSwordAndHurtsADummy) {
  const support::TempDir dir("training");
  const support::ExeResult run =
      support::RunExe("--headless --scene TrainingRoom --frames 600 --seed 7 --profile " + (dir / "p.db").string() +
                      " --analytics " + (dir / "a.jsonl").string() + " --input " + TF_TEST_DIR +
                      "/scripts/training_room.txt --dump " + (dir / "dump.json").string());
  // Fatal, and ahead of the parse: json::parse throws on a dump that was never written, which
  // would hide the run's own output.
  ASSERT_EQ(run.status, 0) << run.output;
  std::ifstream in(dir / "dump.json");
  json dump = json::parse(in);

  const json* hero = FieldsOf(dump, "HERO/_BodyMain", "Controll");
  ASSERT_NE(hero, nullptr);
  // The pick-up is checked from both ends: the hero names the sword, and the sword has a player
  // set.
  EXPECT_EQ((*hero)["weapon"], "WeaponRack/StarterSword");
  EXPECT_FALSE((*FieldsOf(dump, "WeaponRack/StarterSword", "WeaponMain"))["player"].is_null());

  int hurt = 0;
  for (const char* dummy : {"Dummy1", "Dummy2", "Dummy3"}) {
    const json* stats = FieldsOf(dump, dummy, "Stats");
    ASSERT_NE(stats, nullptr) << dummy << " is still standing";
    // Strictly less, so a dummy at full hp does not count; one hurt dummy of the three is enough.
    if ((*stats)["hp"].get<float>() < (*stats)["maxHp"].get<float>()) ++hurt;
  }
  EXPECT_GE(hurt, 1) << "a dummy has less hp than it started with";
  const json* heroStats = FieldsOf(dump, "HERO", "Stats");
  ASSERT_NE(heroStats, nullptr);
  EXPECT_EQ((*heroStats)["hp"], (*heroStats)["maxHp"]) << "the hero never hurts himself";
}

// The training room's overlay is that of every arena: the joystick stands shown at rest in the
// same corner, the pause button sits where it sits in a story arena, and a press on it pauses
// the room and hides the overlay as it does there.
TEST(TrainingRoom, ItsPauseButtonAndJoystickAreThoseOfEveryArena) {
  // Two aspect ratios, 16:9 and 5:3, so a layout that agrees at only one of them fails.
  for (Vec2 view : {Vec2{1280, 720}, Vec2{800, 480}}) {
    // Holds plain copies, since the fixture they are read from is gone once look returns.
    struct Seen {
      Vec2 joystickBase;
      bool joystickShown = false;
      ViewRect pause{};
      bool paused = false, overlayHidden = false;
    };
    auto look = [&](const char* scene) {
      test::Fixture f;
      // Set before the scene loads, so its frames already run at this size.
      f.world->mutableInput().viewSize = view;
      f.LoadScene(scene);
      f.Frames(200);
      Seen seen;
      auto& joystick = f.Get<Joystick>("Joystick");
      seen.joystickBase = joystick.BaseScreen(view);
      seen.joystickShown = joystick.Visible();
      auto rect = f.Get<Button>("ButtonPause").ScreenRect(view);
      // ASSERT_TRUE would not compile here, as it returns nothing from a lambda that returns a
      // Seen; hence the check and early return by hand.
      EXPECT_TRUE(rect.has_value()) << scene;
      if (!rect) return seen;
      seen.pause = *rect;
      Input& in = f.world->mutableInput();
      in.pressBegan = true;
      in.pointerScreen = {rect->x + rect->w / 2, rect->y + rect->h / 2};
      in.pointerScreenValid = true;
      f.Frames(1);
      // The press lasts one frame; the pause and the overlay are read after a second frame without
      // it.
      in.pressBegan = false;
      f.Frames(1);
      seen.paused = f.world->time().timeScale == 0;
      seen.overlayHidden = !f.Find("Canvas");
      return seen;
    };
    const Seen arena = look("3"), training = look("TrainingRoom");
    SCOPED_TRACE(testing::Message() << view.x << "x" << view.y);
    // Without this check, two scenes that both failed to pause would still agree with each other.
    EXPECT_TRUE(arena.joystickShown && arena.paused && arena.overlayHidden) << "the story arena as the reference";
    EXPECT_EQ(training.joystickShown, arena.joystickShown);
    EXPECT_NEAR(training.joystickBase.x, arena.joystickBase.x, 0.5f);
    EXPECT_NEAR(training.joystickBase.y, arena.joystickBase.y, 0.5f);
    EXPECT_NEAR(training.pause.x, arena.pause.x, 0.5f);
    EXPECT_NEAR(training.pause.y, arena.pause.y, 0.5f);
    EXPECT_NEAR(training.pause.w, arena.pause.w, 0.5f);
    EXPECT_TRUE(training.paused) << "a press on the pause button pauses";
    EXPECT_TRUE(training.overlayHidden) << "the pause menu is not drawn under the overlay's controls";
  }
}

}  // namespace
}  // namespace tf
