// A scripted hero for whole battles in tests: it flies at the weakest enemy (the nearest of
// equals), then circles it at full speed so the weapon on its rope whips round into it,
// turning the other way every five seconds. And a newcomer who learns that from the
// introductory battle's hint.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "battle/MainConfig.h"
#include "battle/Stats.h"
#include "platform/input/Input.h"
#include "platform/scene/World.h"

namespace tf::support {

struct ChargeStyle {
  bool throughKeys = false;  // steer with the arrow keys rather than the joystick's axes
  bool passFallen = false;   // leave enemies at 0 hp alone
};

inline void ChargeWeakest(World& w, int64_t frame, ChargeStyle style = {}) {
  Input& in = w.mutableInput();
  float& horizontal = style.throughKeys ? in.keyHorizontal : in.horizontal;
  float& vertical = style.throughKeys ? in.keyVertical : in.vertical;
  horizontal = vertical = 0;
  ObjectRef hero = w.Find("HERO");
  ObjectRef manager = w.Find("_MainConfig");
  if (!hero || !manager) return;
  ObjectRef body = hero->FindChild("_BodyMain");
  if (!body) return;
  Vec2 me = body->Position().xy();
  float bestScore = 1e9f, best = 0;
  Vec2 aim;
  for (const ObjectRef& p : manager->GetComponent<MainConfig>()->players) {
    if (!p || p == body || !p->ParentPtr()) continue;
    auto* stats = p->ParentPtr()->GetComponent<Stats>();
    if (!stats || (style.passFallen && stats->hp <= 0)) continue;
    float d = Distance(p->Position().xy(), me);
    float score = stats->hp * 100 + d;
    if (score < bestScore) bestScore = score, best = d, aim = p->Position().xy();
  }
  if (bestScore > 1e8f) return;
  Vec2 to = (aim - me) / std::max(best, 0.001f);
  Vec2 side = (frame / 300) % 2 ? Vec2{to.y, -to.x} : Vec2{-to.y, to.x};
  Vec2 dir = best > 4 ? to : side * 0.9f + to * 0.3f;
  horizontal = std::clamp(dir.x, -1.0f, 1.0f);
  vertical = std::clamp(dir.y, -1.0f, 1.0f);
}

// The same hero against whichever bot stands, also those not in the manager's list (survival's
// bots, and an arena's later enemies that come one after another).
inline void ChargeAnyBot(World& w, int64_t frame, ChargeStyle style = {}) {
  ObjectRef manager = w.Find("_MainConfig");
  if (!manager) return;
  auto& players = manager->GetComponent<MainConfig>()->players;
  const std::vector<ObjectRef> listed = players;
  for (GameObject* o : w.AllObjects())
    if (o->Name() == "_BodyMain" && o->ParentPtr() && o->ParentPtr()->Name() != "HERO" && o->ActiveInHierarchy() &&
        std::find(players.begin(), players.end(), o->Ref()) == players.end())
      players.push_back(o->Ref());
  ChargeWeakest(w, frame, style);
  players = listed;
}

// A newcomer in the introductory battle, steering as a player would. Until the hint has shown he
// flies straight at his opponent and leans on him, as one does who has only been told to swing
// his weapon into him; while the hint is up he chases its arrow round the opponent; once he has
// read it he goes on flying round the opponent as it taught (the hero above).
class Newcomer {
 public:
  void Steer(World& w, int64_t frame) {
    if (w.Find("introHint")) readHint_ = true;
    if (readHint_ && !w.Find("hintGuide")) {
      ChargeWeakest(w, frame);
      return;
    }
    Input& in = w.mutableInput();
    in.horizontal = in.vertical = 0;
    ObjectRef body = w.FindPath("HERO/_BodyMain");
    ObjectRef toward = readHint_ ? w.FindPath("hintGuide/arrow") : w.FindPath("Enemy1/_BodyMain");
    if (!body || !toward) return;
    Vec2 to = toward->Position().xy() - body->Position().xy();
    to = to / std::max(Distance(toward->Position().xy(), body->Position().xy()), 0.001f);
    in.horizontal = std::clamp(to.x, -1.0f, 1.0f);
    in.vertical = std::clamp(to.y, -1.0f, 1.0f);
  }
  bool ReadHint() const { return readHint_; }

 private:
  bool readHint_ = false;
};

}  // namespace tf::support
