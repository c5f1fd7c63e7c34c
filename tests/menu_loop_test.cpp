// From the menu to battle and back, headless through the game as the executable runs it:
// a new player's menu, a story battle won, the tripled reward's video, the next level, the
// way back to the menu with the gold shown as stored; and the input script that plays one
// battle of each mode through the menu's own buttons.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/App.h"
#include "app/InputScript.h"
#include "battle/MainConfig.h"
#include "battle/Stats.h"
#include "platform/controls/Ui.h"
#include "platform/draw/Render.h"
#include "platform/physics/Physics.h"
#include "platform/store/ProfileStore.h"
#include "support/TempDir.h"

namespace tf {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr float kDt = 1.0f / 60;

// The game's data, with every arena the menu can name: an arena this build does not have yet
// is stood in for by the first arena of its mode, so every button leads somewhere.
fs::path DataWithEveryArena(const fs::path& dir) {
  fs::copy(TF_DATA_DIR, dir, fs::copy_options::recursive);
  json list = json::parse(std::ifstream(dir / "scenes.json"));
  auto have = [&](const std::string& name) {
    for (auto& s : list["scenes"])
      if (s == name) return true;
    return false;
  };
  auto standIn = [&](const std::string& name, const std::string& model) {
    if (have(name)) return;
    fs::copy_file(dir / "scenes" / (model + ".json"), dir / "scenes" / (name + ".json"),
                  fs::copy_options::overwrite_existing);
    list["scenes"].push_back(name);
  };
  for (int i = 1; i <= 22; ++i) standIn(std::to_string(i), "3");
  for (int i = 1; i <= 5; ++i) {
    standIn(fmt::format("{}Survival", i), "1Survival");
    for (const char* kind : {"multiplayer1v1", "multiplayer5", "multiplayer5nw"})
      standIn(fmt::format("{}{}", i, kind), std::string("1") + kind);
  }
  std::ofstream(dir / "scenes.json") << list.dump() << '\n';
  return dir;
}

class MenuLoop : public ::testing::Test {
 protected:
  void SetUp() override { data_ = DataWithEveryArena(dir_ / "data"); }
  void TearDown() override {
    game_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  void Start() {
    AppOptions o;
    o.headless = true;
    o.scene = "MainMenu";  // past the loading screen, which leads a new player into his first battle
    o.frames = 1;
    o.dt = kDt;
    o.seed = 3;
    o.clock = *LocalDateTime::ParseIso("2026-02-03T09:07:30");
    o.profile = dir_ / "p.db";
    o.analytics = dir_ / "analytics.jsonl";
    o.dataDir = data_;
    game_ = std::make_unique<Game>();
    std::string error;
    ASSERT_TRUE(game_->Init(o, error)) << error;
  }
  World& w() { return game_->world(); }
  ProfileStore& p() { return game_->profile(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) w().Frame(kDt);
  }
  // A press on the named control as the player makes it (an overlay control on screen), then
  // one frame.
  void Tap(const std::string& name) {
    ObjectRef o = w().Find(name);
    ASSERT_TRUE(o) << "no shown \"" << name << "\" in " << w().ActiveSceneName();
    Input& in = w().mutableInput();
    in.pressBegan = true;
    in.pointerScreenValid = false;
    if (auto* ui = o->GetComponent<UiElement>(); ui && ui->ScreenRect(in.viewSize)) {
      in.pointerScreen = ui->ScreenRect(in.viewSize)->Center();
      in.pointerScreenValid = true;
      in.pointerWorld = w().MainCamera()->GetComponent<Camera>()->ScreenToWorld(in.pointerScreen, in.viewSize);
    } else {
      auto* c = o->GetComponent<Collider2D>();
      in.pointerWorld = c ? c->WorldCenter() : o->Position().xy();
    }
    in.pointerWorldValid = true;
    Frames(1);
  }
  std::string Text(const std::string& name) {
    ObjectRef o = w().Find(name);
    if (!o) return "(none)";
    auto* t = o->GetComponent<TextMesh>();
    return t ? t->text : "(no text)";
  }
  // Fights the battle to a win: every enemy is struck down as soon as it stands.
  void WinBattle() {
    for (int f = 0; f < 60 * 120; ++f) {
      auto& manager = w().Require<MainConfig>("_MainConfig");
      if (manager.gameEnd) return;
      if (f % 20 == 0)
        for (size_t i = 1; i < manager.players.size(); ++i)
          if (GameObject* body = manager.players[i].Get())
            if (auto* s = body->ParentPtr() ? body->ParentPtr()->GetComponent<Stats>() : nullptr; s && s->hp > 0)
              s->DoDamage(100000, 0);
      Frames(1);
    }
    FAIL() << "the battle did not end";
  }
  std::vector<json> Events() {
    std::vector<json> out;
    std::ifstream in(dir_ / "analytics.jsonl");
    for (std::string line; std::getline(in, line);)
      if (!line.empty()) out.push_back(json::parse(line));
    return out;
  }

  support::TempDir dir_{"menu-loop"};
  fs::path data_;
  std::unique_ptr<Game> game_;
};

TEST_F(MenuLoop, ANewPlayerWinsAStoryLevelTakesTheTripleRewardPlaysTheNextAndComesBack) {
  Start();
  ASSERT_EQ(w().ActiveSceneName(), "MainMenu");
  Frames(3);
  // The first visit of the day: the daily reward window has paid and covers the screen.
  const int goldBefore = p().GetInt("gold");
  EXPECT_GT(goldBefore, 2000);
  EXPECT_EQ(Text("t_gold"), std::to_string(goldBefore));
  Tap("b_destroyParent2");
  Frames(1);
  ASSERT_FALSE(w().Find("DailyReward"));
  Tap("b_play");
  ASSERT_EQ(w().ActiveSceneName(), "1");
  ASSERT_TRUE(w().Find("ADS")) << "the dispatcher came along";
  WinBattle();
  Frames(60 * 7);  // the end screen's timeline: the reward is paid and its controls show
  const int goldAfterBattle = p().GetInt("gold");
  const int battleGold = goldAfterBattle - goldBefore;
  EXPECT_GT(battleGold, 0);
  Tap("b_receive2");  // "x3 REWARD"
  Frames(2);
  EXPECT_EQ(p().GetInt("gold"), goldBefore + 3 * battleGold) << "three times the battle's gold";
  EXPECT_FALSE(w().Find("b_receive2"));
  EXPECT_EQ(p().GetString("StoryLevel"), "2");

  Tap("b_nextLevel");
  ASSERT_EQ(w().ActiveSceneName(), "2");
  Frames(60);
  Tap("ButtonPause");
  Tap("b_exit");  // the pause menu's MAIN MENU
  ASSERT_EQ(w().ActiveSceneName(), "MainMenu");
  Frames(2);
  EXPECT_EQ(Text("t_gold"), std::to_string(p().GetInt("gold"))) << "the menu shows the stored gold";
  EXPECT_EQ(Text("t_gem"), std::to_string(p().GetInt("gem")));
  EXPECT_EQ(Text("t_numChapter"), "2");
  game_->Shutdown();

  std::vector<std::string> flow;
  for (auto& e : Events())
    if (e["name"] == "level_start" || e["name"] == "level_finish" || e["name"] == "f_first_start" ||
        std::string(e["name"]).starts_with("Reward"))
      flow.push_back(std::string(e["name"]) +
                     (e["params"].contains("result") ? " " + std::string(e["params"]["result"]) : ""));
  EXPECT_EQ(flow, (std::vector<std::string>{"f_first_start", "level_start", "level_finish win",
                                            "Reward x3 GetResourcesPlayMode", "level_start", "level_finish leave"}));
}

TEST_F(MenuLoop, TheInputScriptPlaysEveryModeFromTheMenusButtonsAndComesBackEachTime) {
  Start();
  std::string error;
  auto script = InputScript::Load(fs::path(TF_TEST_DIR) / "scripts/menu_loop.txt", error);
  ASSERT_TRUE(script) << error;
  std::vector<std::string> scenes{w().ActiveSceneName()};
  for (int64_t frame = 1; frame <= 1500; ++frame) {
    script->Apply(w(), frame);
    w().Frame(kDt);
    if (w().ActiveSceneName() != scenes.back()) scenes.push_back(w().ActiveSceneName());
  }
  ASSERT_EQ(scenes.size(), 9u) << fmt::format("{}", fmt::join(scenes, " "));
  EXPECT_EQ(scenes[1], "1") << "a new player's story starts at level 1";
  EXPECT_TRUE(scenes[3].ends_with("Survival")) << scenes[3];
  EXPECT_TRUE(scenes[5].ends_with("multiplayer5")) << scenes[5];
  EXPECT_EQ(scenes[7], "TrainingRoom");
  for (size_t i = 0; i < scenes.size(); i += 2) EXPECT_EQ(scenes[i], "MainMenu") << i;
  game_->Shutdown();
  int starts = 0, leaves = 0;
  for (auto& e : Events()) {
    starts += e["name"] == "level_start";
    leaves += e["name"] == "level_finish" && e["params"]["result"] == "leave";
  }
  EXPECT_EQ(starts, 4);
  EXPECT_EQ(leaves, 4);
}

}  // namespace
}  // namespace tf
