// A new player's first minutes as the app plays them: from the loading screen through both
// tutorials into the story, back to the menu, whose first visit is the menu's first start, to
// collect the day's reward and craft a weapon, then story level 3 again and out by the back key,
// with nothing stopped on the way.
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/InputScript.h"
#include "platform/base/Log.h"
#include "platform/scene/World.h"
#include "platform/services/AppServices.h"
#include "platform/store/ProfileStore.h"
#include "support/TempDir.h"

namespace tf {
namespace {

namespace fs = std::filesystem;

TEST(FirstMinutes, TheScriptLeadsANewPlayerThroughBothTutorialsIntoTheStoryAndOutByTheBackKey) {
  const support::TempDir dir("first");
  AppOptions o;
  o.headless = true;
  o.frames = 15200;
  o.dt = 1.0f / 60;
  o.seed = 15;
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
      // The menu's first visit, after the battles before it: no calendar on the first day, the
      // pointing hand shown.
      if (frame == 11350) {
        ASSERT_EQ(w.ActiveSceneName(), "MainMenu");
        EXPECT_FALSE(w.Find("WeekReward")) << "the calendar on the first day";
        ASSERT_TRUE(w.Find("tutorial_Hand"));
        EXPECT_EQ(w.Find("tutorial_Hand")->Position(), (Vec3{0, 0, 0}));
      }
    }
    EXPECT_TRUE(w.services().app->QuitRequested()) << "the two quick back presses quit, at frame " << frame;
    EXPECT_LT(frame, 14500);
    game.Shutdown();
  }
  SetLogQuiet(false);
  const std::vector<std::string> expected{"Loading", "firstBattle", "1", "2", "3", "MainMenu", "3", "MainMenu"};
  EXPECT_EQ(scenes, expected) << fmt::format("{}", fmt::join(scenes, " "));
  for (const std::string& line : RecentLog())
    EXPECT_TRUE(line.find("stopped") == std::string::npos && line.find("no shown object") == std::string::npos) << line;

  // Every tutorial step was reported, in order, and written with the committed profile.
  std::ifstream events(dir / "analytics.jsonl");
  std::vector<std::string> steps;
  int firstStarts = 0;
  for (std::string line; std::getline(events, line);)
    if (line.find("\"name\":\"f_first_start\"") != std::string::npos)
      ++firstStarts;
    else if (auto at = line.find("\"step_name\":\""); at != std::string::npos)
      steps.push_back(line.substr(at + 13, line.find('"', at + 13) - at - 13));
  EXPECT_EQ(firstStarts, 1) << "\"f_first_start\" once, on the menu's first visit";
  EXPECT_EQ(steps, (std::vector<std::string>{"0 tutorial started", "1 Moved in arrow OK", "2 Fight started",
                                             "3 tutorial 2lvl started", "4 dropped weapon", "5 picked weapon"}));
  auto profile = ProfileStore::ReadOnly(dir / "p.db");
  ASSERT_TRUE(profile.store) << profile.error;
  EXPECT_EQ(profile.store->GetString("StoryLevel"), "3") << "levels 1 and 2 won, level 3 not";
  EXPECT_EQ(profile.store->GetInt("DoWeapRew"), -1) << "a new player's -2 from the menu, one story battle since";
  EXPECT_EQ(profile.store->GetString("weapon"), "2") << "the crafted weapon equipped";
}

// One run of the app on the profile in `dir`: from `scene` (empty: the loading screen) for
// `frames`, steered by `script` when given; `atEnd` looks at the world before the app stops.
// Returns the scenes it passed through and counts the run's "f_first_start" reports.
struct AppRun {
  std::vector<std::string> scenes;
  int firstStarts = 0;
};
AppRun PlayApp(const fs::path& dir, const std::string& scene, int64_t frames, const std::string& script = "",
               const std::function<void(World&)>& atEnd = {}) {
  AppOptions o;
  o.headless = true;
  o.scene = scene;
  o.frames = frames;
  o.dt = 1.0f / 60;
  o.seed = 15;
  o.clock = *LocalDateTime::ParseIso("2026-02-03T09:07:30");
  o.profile = dir / "p.db";
  o.analytics = dir / "run.jsonl";
  o.dataDir = TF_DATA_DIR;
  fs::remove(o.analytics);
  AppRun run;
  {
    Game game;
    std::string error;
    EXPECT_TRUE(game.Init(o, error)) << error;
    std::optional<InputScript> input;
    if (!script.empty()) {
      input = InputScript::Load(fs::path(TF_TEST_DIR) / script, error);
      EXPECT_TRUE(input) << error;
    }
    World& w = game.world();
    run.scenes.push_back(w.ActiveSceneName());
    for (int64_t frame = 1; frame <= frames; ++frame) {
      if (input) input->Apply(w, frame);
      w.Frame(o.dt);
      if (w.ActiveSceneName() != run.scenes.back()) run.scenes.push_back(w.ActiveSceneName());
    }
    if (atEnd) atEnd(w);
    game.Shutdown();
  }
  std::ifstream events(o.analytics);
  for (std::string line; std::getline(events, line);)
    if (line.find("\"name\":\"f_first_start\"") != std::string::npos) ++run.firstStarts;
  return run;
}

// The menu's first visit runs the menu's first start whichever way a new player came to it:
// through the loading screen and his introductory battle, straight into an arena, or straight
// into the menu. A later visit does not. The first-start values are written once, so what the
// battles before the menu earned stays.
TEST(FirstMinutes, TheMenusFirstVisitRunsTheFirstStartWhicheverWayTheNewPlayerCameIn) {
  SetLogQuiet(true);
  struct Way {
    const char* name;
    std::string scene;  // the first run's
    int64_t frames;
    const char* script;
  };
  for (const Way& way : {Way{"through the introductory battle and level 1", "", 7400, "scripts/first_minutes.txt"},
                         Way{"straight into an arena", "3", 120, ""}, Way{"straight into the menu", "", 0, ""}}) {
    SCOPED_TRACE(way.name);
    const support::TempDir dir("first-way");
    if (way.frames > 0) {
      AppRun before = PlayApp(dir, way.scene, way.frames, way.script);
      EXPECT_EQ(before.firstStarts, 0) << "no menu yet";
    }
    auto menu = [](bool first) {
      return [first](World& w) {
        ASSERT_EQ(w.ActiveSceneName(), "MainMenu");
        EXPECT_EQ(!w.Find("WeekReward"), first) << "the calendar goes for the first visit only";
        EXPECT_EQ(static_cast<bool>(w.Find("tutorial_Hand")), first) << "the pointing hand on the first visit";
        if (first) {
          EXPECT_EQ(w.Find("tutorial_Hand")->Position(), (Vec3{0, 0, 0}));
        }
      };
    };
    AppRun first = PlayApp(dir, "MainMenu", 5, "", menu(true));
    EXPECT_EQ(first.firstStarts, 1);
    {
      auto profile = ProfileStore::ReadOnly(dir / "p.db");
      ASSERT_TRUE(profile.store) << profile.error;
      const ProfileStore& p = *profile.store;
      EXPECT_EQ(p.GetInt("DoWeapRew"), -2) << "a new player's count, after the app's start";
      EXPECT_EQ(p.GetInt("firstStart"), 1);
      EXPECT_EQ(p.GetString("items"), "1") << "one first item";
      EXPECT_EQ(p.GetString("weapon"), "1");
      EXPECT_EQ(p.GetInt("s0"), 1);
      EXPECT_EQ(p.GetInt("rank"), 99);
      EXPECT_EQ(p.GetString("MultiplayerMode"), "multiplayer1v1");
      EXPECT_EQ(p.GetString("Name").rfind("Player ", 0), 0u);
      if (way.frames == 0) {
        EXPECT_EQ(p.GetString("StoryLevel"), "1");
        EXPECT_EQ(p.GetInt("noads"), 1);
      } else if (way.scene.empty()) {
        EXPECT_EQ(p.GetString("StoryLevel"), "2") << "level 1, won before the menu, is kept";
        EXPECT_EQ(p.GetInt("noads"), 1);
      }
    }
    AppRun later = PlayApp(dir, "MainMenu", 5, "", menu(false));
    EXPECT_EQ(later.firstStarts, 0);
  }
  SetLogQuiet(false);
}

// The loading screen leads a new player into his introductory battle until he has played it:
// one who quits during the loading bar, or during the battle, meets it again at the next start.
TEST(FirstMinutes, TheIntroductoryBattleComesUntilItHasBeenPlayedOnce) {
  SetLogQuiet(true);
  const support::TempDir dir("first-intro"), fresh("first-intro");
  const std::vector<std::string> bar{"Loading"}, intro{"Loading", "firstBattle"}, menu{"Loading", "MainMenu"};
  EXPECT_EQ(PlayApp(dir, "", 120).scenes, bar) << "quit during the loading bar";
  EXPECT_EQ(PlayApp(dir, "", 600).scenes, intro) << "again; quit during the battle";
  EXPECT_EQ(PlayApp(dir, "", 600).scenes, intro) << "again";
  // Played to its end (the fresh run the script follows), then the menu.
  EXPECT_EQ(PlayApp(fresh, "", 3900, "scripts/first_minutes.txt").scenes,
            (std::vector<std::string>{"Loading", "firstBattle", "1"}));
  EXPECT_EQ(PlayApp(fresh, "", 400).scenes, menu);
  SetLogQuiet(false);
}

}  // namespace
}  // namespace tf
