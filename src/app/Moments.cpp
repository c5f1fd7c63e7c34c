/*
 * Compares the world after each frame with what earlier calls remembered and reports the changes
 * as moments. The fight's start and end are each told once, while criticals and disarms must also
 * lie inside the main camera's picture. Look has to run on consecutive frames, because a disarm is
 * judged against the values stored by the previous call.
 */
#include "app/Moments.h"

#include "battle/Controll.h"
#include "battle/MainConfig.h"
#include "battle/Stats.h"
#include "battle/dmgTextEffect.h"
#include "platform/draw/Render.h"
#include "profile/ObjectNames.h"

namespace tf {

namespace {

// A critical hit's number starts with the hit rule's "!".
constexpr char kCritMark = '!';
// How far inside the picture's edge (a share of its height) a moment must be to count as seen.
constexpr float kInsideShare = 0.05f;

bool InView(World& world, Vec3 at) {
  ObjectRef cam = world.MainCamera();
  const Camera* camera = cam ? cam->GetComponent<Camera>() : nullptr;
  if (!camera) return false;
  Vec2 view = world.input().viewSize;
  ViewRect area = camera->Viewport(view);
  Vec2 s = camera->WorldToScreen(at.xy(), view);
  // The margin comes from the height but applies to all four sides: a picture 1000 wide and 600
  // high at the origin counts x from 30 to 970 and y from 30 to 570.
  float m = area.h * kInsideShare;
  return s.x >= area.x + m && s.x <= area.x + area.w - m && s.y >= area.y + m && s.y <= area.y + area.h - m;
}

}  // namespace

void MomentWatch::Look(World& world, int64_t frame, std::vector<Moment>& out) {
  ObjectRef managerObject = world.Find(objects::MainConfig);
  MainConfig* manager = managerObject ? managerObject->GetComponent<MainConfig>() : nullptr;
  if (!manager) return;
  // New entries start as unarmed, so the first look cannot report a disarm.
  if (fighters_.empty())
    for (const ObjectRef& body : manager->players) fighters_.push_back({body});

  ObjectRef hero = manager->players.empty() ? ObjectRef{} : manager->players.front();
  if (!fightSeen_ && hero)
    if (const Controll* c = hero->GetComponent<Controll>(); c && c->startFight) {
      fightSeen_ = true;
      out.push_back({frame, "fight"});
    }

  for (GameObject* o : world.AllObjects()) {
    const dmgTextEffect* effect = o->GetComponent<dmgTextEffect>();
    const TextMesh* text = o->GetComponent<TextMesh>();
    if (!effect || !effect->Enabled() || !text || text->text.empty() || text->text[0] != kCritMark) continue;
    ObjectRef ref = o->Ref();
    // Recorded before the view test, so a number first met out of view is not told later. The
    // generation tells apart objects that reuse an index.
    if (!numbersSeen_.insert({ref.Index(), ref.Generation()}).second) continue;
    if (o->ActiveInHierarchy() && InView(world, o->Position())) out.push_back({frame, "crit"});
  }

  // A fighter that lost its weapon in the frame it was struck was disarmed (a bot's throw
  // comes without a hit).
  for (Fighter& f : fighters_) {
    GameObject* body = f.body.Get();
    const Controll* c = body ? body->GetComponent<Controll>() : nullptr;
    const Stats* stats = body && body->ParentPtr() ? body->ParentPtr()->GetComponent<Stats>() : nullptr;
    if (!c || !stats) continue;
    bool armed = static_cast<bool>(c->weapon);
    // Health must have dropped but stay above 0, so a weapon lost on death is no disarm.
    if (f.armed && !armed && stats->hp < f.hp && stats->hp > 0 && InView(world, body->Position()))
      out.push_back({frame, "disarm"});
    f.armed = armed;
    f.hp = stats->hp;
  }

  if (!endSeen_ && manager->gameEnd) {
    endSeen_ = true;
    const Stats* heroStats = hero && hero->ParentPtr() ? hero->ParentPtr()->GetComponent<Stats>() : nullptr;
    out.push_back({frame, heroStats && heroStats->hp > 0 ? "victory" : "defeat"});
  }
}

}  // namespace tf
