// A small arena for the battle manager's tests: the manager, a camera, the overlay, the
// pause menu, fighters (a root with Stats and a "_BodyMain" with Controll) and end-screen
// templates with a reward panel. Scene loads go to a scene list of empty scenes ("MainMenu",
// "1" to "22"), so a test can see which scene a button asked for.
#pragma once

#include <fmt/format.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include "Fixture.h"
#include "battle/MainConfig.h"
#include "battle/Stats.h"
#include "platform/controls/Ui.h"
#include "platform/physics/Physics.h"
#include "support/TempDir.h"

namespace tf::test {

struct ArenaSetup {
  std::string mode;  // "StoryMode", "multiplayerMode", "survival" or "" for none
  int enemies = 1;   // fighters besides the hero
  int deathForWin = 0;
  bool ads = true;  // a stand-in object "ADS" (no dispatcher: messages to it do nothing)
  float heroHp = 100;
  float enemyHp = 100;
  std::string victory = "VictoryT";  // the victory template's scene path
  std::string extraObjects;          // more scene objects, JSON, each followed by a comma
};

// A world button: a trigger collider tagged "Button" (a control that is switched off would
// carry "Untagged").
inline std::string ButtonJson(const std::string& name, Vec2 at, const std::string& children = "") {
  return fmt::format(R"({{"name": "{}", "tag": "Button", "position": [{}, {}, 0],
    "components": [{{"type": "BoxCollider2D", "isTrigger": true, "size": [1.5, 0.8]}}]{}}})",
                     name, at.x, at.y, children.empty() ? "" : ", \"children\": [" + children + "]");
}

inline std::string FighterJson(const std::string& name, Vec2 at, float hp) {
  return fmt::format(R"({{"name": "{}", "position": [{}, {}],
    "components": [{{"type": "Stats", "hp": {}, "maxHp": {}}}],
    "children": [{{"name": "_BodyMain", "tag": "Hero",
      "components": [{{"type": "RigidBody2D", "gravityScale": 0}}, {{"type": "CircleCollider2D", "radius": 0.5}},
                     {{"type": "Controll", "bot": true, "speed": 10}}]}}]}})",
                     name, at.x, at.y, hp, hp);
}

// An end screen: the title, and a reward panel with labels and the panel's two controls.
inline std::string ScreenJson(const std::string& name, bool defeat) {
  return fmt::format(R"({{"name": "{0}", "position": [300, 300, 0],
    "components": [{{"type": "victoryMainScreen", "enabled": false, "defeat": {1},
      "resurces": "{0}/GetResourcesPlayMode", "resurcesBg": "{0}/bg",
      "resurcesContain": "{0}/GetResourcesPlayMode/contents", "textVictory": "{0}/title"}}],
    "children": [{{"name": "bg"}}, {{"name": "title"}},
      {{"name": "GetResourcesPlayMode", "components": [{{"type": "GetResources", "ShowReward": true,
         "gold": "{0}/GetResourcesPlayMode/contents/t_gold", "buttonOk": "{0}/GetResourcesPlayMode/contents/b_ok",
         "buttonReward": "{0}/GetResourcesPlayMode/contents/b_receive2"}}],
       "children": [{{"name": "contents", "position": [0, 0, -1], "children": [
         {{"name": "t_gold", "components": [{{"type": "TextMesh"}}]}}, {{"name": "b_ok"}},
         {2}, {3}, {4}, {5}]}}]}}]}})",
                     name, defeat ? "true" : "false", ButtonJson("b_receive2", {0, -1}),
                     ButtonJson("b_nextLevel", {3, -3}), ButtonJson("b_restart", {0, -3}),
                     ButtonJson("b_exit", {-3, -3}));
}

inline std::string ArenaJson(const ArenaSetup& s) {
  std::string players = "\"HERO/_BodyMain\"";
  std::string fighters = FighterJson("HERO", {0, 0}, s.heroHp);
  for (int i = 1; i <= s.enemies; ++i) {
    players += fmt::format(", \"E{}/_BodyMain\"", i);
    fighters += ",\n" + FighterJson(fmt::format("E{}", i), {static_cast<float>(4 * i), 0}, s.enemyHp);
  }
  std::string flag = s.mode.empty() ? "" : fmt::format("\"{}\": true,", s.mode);
  return fmt::format(R"({{"gravity": [0, 0], "objects": [
    {{"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{{"type": "Camera"}}, {{"type": "CameraShake"}}]}},
    {{"name": "Canvas", "components": [{{"type": "Canvas"}}], "children": [
      {{"name": "Joystick"}},
      {{"name": "releaseButton", "components": [{{"type": "Button"}}]}},
      {{"name": "ButtonPause", "components": [{{"type": "Button", "target": "_MainConfig", "message": "PauseStart"}}]}},
      {{"name": "t_death", "components": [{{"type": "Text", "text": "-"}}]}}]}},
    {{"name": "pauseMenu", "position": [0, 999, 0], "children": [{pause}]}},
    {ads}
    {fighters},
    {victory},
    {defeat},
    {extra}
    {{"name": "_MainConfig", "components": [{{"type": "MainConfig", {flag} "players": [{players}],
      "deathForWin": {dfw}, "victoryMainScreen": "{victoryRef}", "defeatMainScreen": "DefeatT"}}]}}]}})",
                     fmt::arg("pause", ButtonJson("b_play", {0, 1}) + "," + ButtonJson("b_exit", {0, -1})),
                     fmt::arg("ads", s.ads ? R"({"name": "ADS"},)" : ""), fmt::arg("fighters", fighters),
                     fmt::arg("victory", ScreenJson("VictoryT", false)),
                     fmt::arg("defeat", ScreenJson("DefeatT", true)), fmt::arg("extra", s.extraObjects),
                     fmt::arg("flag", flag), fmt::arg("players", players), fmt::arg("dfw", s.deathForWin),
                     fmt::arg("victoryRef", s.victory));
}

class Arena : public ::testing::Test {
 public:
  static const AnalyticsValue* Param(const AnalyticsEvent& e, std::string_view key) {
    for (auto& [k, v] : e.params)
      if (k == key) return &v;
    return nullptr;
  }

 protected:
  Arena() {
    std::filesystem::create_directories(dataDir_ / "scenes");
    std::string list = "\"MainMenu\"";
    for (int i = 1; i <= 22; ++i) list += fmt::format(", \"{}\"", i);
    std::ofstream(dataDir_ / "scenes.json") << "{\"scenes\": [" << list << "]}";
    std::ofstream(dataDir_ / "scenes/MainMenu.json") << R"({"objects": []})";
    for (int i = 1; i <= 22; ++i) std::ofstream(dataDir_ / fmt::format("scenes/{}.json", i)) << R"({"objects": []})";
    loads_ = std::make_unique<SceneLibrary>(dataDir_);
    f.services.scenes = loads_.get();
    f.services.analytics.SetSink([this](const AnalyticsEvent& e) { written_.push_back(e); });
  }
  ~Arena() override { f.world.reset(); }

  void Build(const ArenaSetup& s) {
    f.Load(ArenaJson(s));
    f.world->time().timeScale = 1;
  }
  // An object by its path from the top of the scene, shown or hidden.
  GameObject& At(std::string_view path) {
    GameObject* at = nullptr;
    size_t start = 0;
    while (start <= path.size()) {
      size_t end = path.find('/', start);
      std::string_view part = path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
      if (!at) {
        for (GameObject* o : f.world->AllObjects())
          if (!o->ParentPtr() && o->Name() == part) {
            at = o;
            break;
          }
      } else {
        at = at->FindChild(part).Get();
      }
      if (!at) throw std::runtime_error("arena: no object at " + std::string(path));
      if (end == std::string_view::npos) break;
      start = end + 1;
    }
    return *at;
  }
  MainConfig& Manager() { return f.Get<MainConfig>("_MainConfig"); }
  Stats& StatsOf(const char* root) { return f.Get<Stats>(root); }
  // A press begins this frame at the centre of the named object's collider.
  void Tap(std::string_view name) {
    GameObject& o = f.Get(name);
    auto* c = o.GetComponent<Collider2D>();
    Input& in = f.world->mutableInput();
    in.pressBegan = true;
    in.pointerWorld = c ? c->WorldCenter() : o.Position().xy();
    in.pointerWorldValid = true;
    f.Frames(1);
  }
  // The overlay's pause control, pressed.
  void PauseFromTheOverlay() {
    ObjectRef pause = f.Find("ButtonPause");
    ASSERT_TRUE(pause);
    pause->GetComponent<Button>()->Click();
  }
  // The last reported event of that name (written or still waiting for the frame's commit),
  // or nullptr.
  const AnalyticsEvent* LastEvent(std::string_view name) const {
    const auto& pending = f.services.analytics.Pending();
    for (auto it = pending.rbegin(); it != pending.rend(); ++it)
      if (it->name == name) return &*it;
    for (auto it = written_.rbegin(); it != written_.rend(); ++it)
      if (it->name == name) return &*it;
    return nullptr;
  }
  // Events of that name reported so far (written or still waiting for the frame's commit).
  int EventCount(std::string_view name) const {
    int n = 0;
    for (const auto& e : f.services.analytics.Pending()) n += e.name == name;
    for (const auto& e : written_) n += e.name == name;
    return n;
  }
  Fixture f;

 private:
  support::TempDir dataDir_{"arena"};
  std::unique_ptr<SceneLibrary> loads_;
  std::vector<AnalyticsEvent> written_;
};

}  // namespace tf::test
