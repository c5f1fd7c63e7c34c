// Builders for battle fixture scenes made of the game's own templates: a small arena with the
// objects fighters and weapons look up (camera with shake, "_MainConfig", the catalogues, the
// battle effects, the release control), and fighters and weapons placed in it.
//
//   test::Fixture f;
//   test::BattleArena arena;
//   arena.Fighter("HERO", "fighters/hero", {0, 0});
//   arena.Fighter("Bot", "fighters/bot", {6, 0});
//   arena.Weapon("Sword", "weapons/short_sword", {3, 0});
//   f.Load(arena.Json());
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Fixture.h"
#include "battle/Controll.h"
#include "battle/Stats.h"
#include "battle/WeaponMain.h"

namespace tf::test {

class BattleArena {
 public:
  Vec2 gravity{0, 0};  // none by default, so that nothing drifts unless a test wants it
  bool floor = false;  // a wide floor collider at y = -6
  bool storyMode = false;
  bool startFight = true;  // the fighters' Controll.startFight

  // Places a fighter template; its body joins MainConfig.players in the order placed.
  BattleArena& Fighter(const std::string& name, const std::string& templ, Vec2 at,
                       nlohmann::json set = nlohmann::json::object()) {
    nlohmann::json node = {{"template", templ}, {"name", name}, {"position", {at.x, at.y, 0}}};
    if (startFight) set["_BodyMain:Controll.startFight"] = true;
    if (!set.empty()) node["set"] = set;
    objects_.push_back(node);
    players_.push_back(name + "/_BodyMain");
    return *this;
  }
  // Places a weapon template as a free weapon.
  BattleArena& Weapon(const std::string& name, const std::string& templ, Vec2 at,
                      nlohmann::json set = nlohmann::json::object()) {
    nlohmann::json node = {{"template", templ}, {"name", name}, {"position", {at.x, at.y, 0}}};
    if (!set.empty()) node["set"] = set;
    objects_.push_back(node);
    return *this;
  }
  // Any other object, as scene JSON.
  BattleArena& Object(nlohmann::json node) {
    objects_.push_back(std::move(node));
    return *this;
  }

  std::string Json() const {
    nlohmann::json objs = nlohmann::json::array();
    objs.push_back({{"name", "Main Camera"},
                    {"tag", "MainCamera"},
                    {"position", {0, 0, -10}},
                    {"components", {{{"type", "Camera"}}, {{"type", "CameraShake"}}}}});
    objs.push_back(
        {{"name", "_MainConfig"},
         {"components",
          {{{"type", "MainConfig"}, {"players", players_}, {"StoryMode", storyMode}, {"deathForWin", 9999}}}}});
    objs.push_back({{"template", "weapons/catalogue"}});
    objs.push_back({{"template", "fighters/skinCollector"}});
    objs.push_back({{"template", "battle/effects"}});
    objs.push_back({{"name", "ButtonReleaseWeap"}});
    objs.push_back({{"name", "Joystick"}});
    if (floor)
      objs.push_back({{"name", "Floor"},
                      {"tag", "Ground"},
                      {"position", {0, -6, 0}},
                      {"components", {{{"type", "BoxCollider2D"}, {"size", {200, 1}}}}}});
    for (auto& o : objects_) objs.push_back(o);
    return nlohmann::json{{"gravity", {gravity.x, gravity.y}}, {"objects", objs}}.dump();
  }

 private:
  std::vector<nlohmann::json> objects_;
  std::vector<std::string> players_;
};

inline GameObject& BodyOf(const Fixture& f, const std::string& fighter) {
  ObjectRef b = f.Get(fighter).FindChild("_BodyMain");
  if (!b) throw std::runtime_error("fixture: " + fighter + " has no _BodyMain");
  return *b.Get();
}
inline Controll& ControllOf(const Fixture& f, const std::string& fighter) {
  return *BodyOf(f, fighter).GetComponent<Controll>();
}
inline Stats* StatsOf(const Fixture& f, const std::string& fighter) { return f.Get(fighter).GetComponent<Stats>(); }

// Whether a logged line so far contains `part` (call ClearRecentLog() first).
inline bool Logged(std::string_view part) {
  for (auto& line : RecentLog())
    if (line.find(part) != std::string::npos) return true;
  return false;
}

// A contact as the physics step reports it to the weapon: the touched collider's object owns
// its rigid body (every fighter part does).
inline Collision2D ContactWith(GameObject& touched) {
  Collision2D c;
  for (auto& comp : touched.Components())
    if (auto* col = dynamic_cast<Collider2D*>(comp.get())) {
      c.collider = CompRef<Collider2D>(col->RefBase());
      break;
    }
  c.colliderObject = touched.Ref();
  c.gameObject = touched.Ref();
  return c;
}

// Puts the weapon on the fighter's body as a pick-up does (the weapon's own contact rule),
// by moving it onto the body and letting one physics step run.
inline void Arm(Fixture& f, const std::string& fighter, const std::string& weapon) {
  f.Get(weapon).SetPosition(BodyOf(f, fighter).Position());
  for (int i = 0; i < 10 && !ControllOf(f, fighter).weapon; ++i) f.Frames(1);
  if (!ControllOf(f, fighter).weapon) ADD_FAILURE() << fighter << " did not pick up " << weapon;
}

// The colours of the rims shown behind a fighter's parts (its side's outline), one per part.
inline std::vector<Color> RimsOf(const GameObject& root) {
  std::vector<Color> rims;
  std::vector<const GameObject*> todo{&root};
  while (!todo.empty()) {
    const GameObject* o = todo.back();
    todo.pop_back();
    if (auto* sr = o->GetComponent<SpriteRenderer>();
        sr && sr->sprite.id.rfind("outline_", 0) == 0 && o->ActiveInHierarchy())
      rims.push_back(sr->color);
    for (const ObjectRef& c : o->Children()) todo.push_back(c.Get());
  }
  return rims;
}

}  // namespace tf::test
