// A new player's first minutes as the app plays them: from the loading screen through both
// tutorials into the story, back to the menu to collect the day's reward and craft a weapon,
// then on through story levels 3, 4 and 5 and out by the back key, with nothing stopped on
// the way.
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/InputScript.h"
#include "platform/base/Log.h"
#include "platform/services/AppServices.h"
#include "platform/store/ProfileStore.h"

namespace tf {
namespace {

namespace fs = std::filesystem;

TEST(FirstMinutes, TheScriptLeadsANewPlayerThroughBothTutorialsIntoTheStoryAndOutByTheBackKey) {
  const fs::path dir = fs::temp_directory_path() / fmt::format("tf-first-{}", getpid());
  fs::remove_all(dir);
  fs::create_directories(dir);
  AppOptions o;
  o.headless = true;
  o.frames = 19000;
  o.dt = 1.0f / 60;
  o.seed = 1;
  o.clock = *LocalDateTime::ParseIso("2026-02-03T09:07:30");
  o.profile = dir / "p.db";
  o.analytics = dir / "analytics.jsonl";
  o.dataDir = TF_DATA_DIR;
  const fs::path input = fs::path(TF_TEST_DIR) / "scripts/first_minutes.txt";
  SetLogQuiet(true);
  ClearRecentLog();
  std::vector<std::string> scenes;
  {
    Game game;
    std::string error;
    ASSERT_TRUE(game.Init(o, error)) << error;
    std::string error2;
    auto script = InputScript::Load(input, error2);
    ASSERT_TRUE(script) << error2;
    World& w = game.world();
    scenes.push_back(w.ActiveSceneName());
    int64_t frame = 1;
    for (; frame <= o.frames && !w.services().app->QuitRequested(); ++frame) {
      script->Apply(w, frame);
      w.Frame(o.dt);
      if (w.ActiveSceneName() != scenes.back()) scenes.push_back(w.ActiveSceneName());
      // A new player ("noads" 1 from the first start) is shown no banner.
      if (frame == 60) {
        EXPECT_FALSE(w.Find("adBanner")) << "a banner for a new player";
      }
    }
    EXPECT_TRUE(w.services().app->QuitRequested()) << "the two quick back presses quit, at frame " << frame;
    EXPECT_LT(frame, 18100);
    game.Shutdown();
  }
  SetLogQuiet(false);
  const std::vector<std::string> expected{"Loading",  "firstBattle", "1", "2", "3",
                                          "MainMenu", "3",           "4", "5", "MainMenu"};
  EXPECT_EQ(scenes, expected) << fmt::format("{}", fmt::join(scenes, " "));
  for (const std::string& line : RecentLog())
    EXPECT_TRUE(line.find("stopped") == std::string::npos && line.find("no shown object") == std::string::npos) << line;

  // Every tutorial step was reported, in order, and written with the committed profile.
  std::ifstream events(dir / "analytics.jsonl");
  std::vector<std::string> steps;
  for (std::string line; std::getline(events, line);)
    if (auto at = line.find("\"step_name\":\""); at != std::string::npos)
      steps.push_back(line.substr(at + 13, line.find('"', at + 13) - at - 13));
  EXPECT_EQ(steps, (std::vector<std::string>{"0 tutorial started", "1 Moved in arrow OK", "2 Fight started",
                                             "3 tutorial 2lvl started", "4 dropped weapon", "5 picked weapon"}));
  auto profile = ProfileStore::ReadOnly(dir / "p.db");
  ASSERT_TRUE(profile.store) << profile.error;
  EXPECT_EQ(profile.store->GetString("StoryLevel"), "5") << "levels 1 to 4 won, level 5 lost";
  EXPECT_EQ(profile.store->GetString("weapon"), "2") << "the crafted weapon equipped";
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tf
