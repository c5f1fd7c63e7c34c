#include "battle/BattleCallouts.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/base/Errors.h"
#include "platform/draw/Render.h"
#include "platform/scene/World.h"
#include "profile/ObjectNames.h"
#include "ui/Language.h"

namespace tf {

namespace {
constexpr size_t kHitsKept = 256;
constexpr float kPopShare = 0.1f;  // share of a callout's life spent shrinking from its pop
}  // namespace

BattleCallouts* Callouts(World& world) {
  ObjectRef o = world.Find(objects::Callouts);
  return o ? o->GetComponent<BattleCallouts>() : nullptr;
}

void ShowCallout(World& world, GameObject* body, std::string_view kind) {
  if (!body) return;
  if (BattleCallouts* c = Callouts(world)) c->Show(*body, kind);
}

void BattleCallouts::Start() {
  if (styles.size() != kinds.size() || (!textsRu.empty() && textsRu.size() != kinds.size()))
    Stop(fmt::format("kinds, styles and textsRu must be as long as each other, but hold {}, {} and {}", kinds.size(),
                     styles.size(), textsRu.size()));
}

ObjectRef BattleCallouts::Show(GameObject& body, std::string_view kind) {
  const auto it = std::find(kinds.begin(), kinds.end(), kind);
  const size_t i = static_cast<size_t>(it - kinds.begin());
  if (it == kinds.end() || i >= styles.size() || !styles[i]) return {};
  World& world = GetWorld();

  // Callouts of one fighter in one frame stand one above the other.
  Stack& s = stack_.value;
  if (s.frame != world.time().frameCount) {
    s.frame = world.time().frameCount;
    s.shown.clear();
  }
  int row = 0;
  auto mine = std::find_if(s.shown.begin(), s.shown.end(), [&](const auto& e) { return e.first == body.Ref(); });
  if (mine == s.shown.end())
    s.shown.emplace_back(body.Ref(), 1);
  else
    row = mine->second++;

  const Vec3 at = body.Position() + Vec3{offset.x, offset.y + stackStep * static_cast<float>(row), 0};
  ObjectRef callout = world.Instantiate(styles[i], at, Quat{});
  callout->SetName(std::string("callout_") + std::string(kind));
  if (PlayerLanguage(world) == "ru" && i < textsRu.size() && !textsRu[i].empty())
    if (auto* text = callout->GetComponent<TextMesh>()) text->text = textsRu[i];
  callout->SetActive(true);
  return callout;
}

float BattleCallouts::NumberScale(float damage) const {
  if (!(damage > numberFrom)) return 1;
  return std::min(1 + (damage - numberFrom) * numberGrowth, std::max(numberLargest, 1.0f));
}

void BattleCallouts::Heavy(float damage) {
  if (!(damage >= heavyFrom)) return;
  auto* thump = Object().GetComponent<AudioSource>();
  if (!thump) return;
  const float span = std::max(heavyFull - heavyFrom, 0.001f);
  const float t = std::clamp((damage - heavyFrom) / span, 0.0f, 1.0f);
  thump->volume = heavyQuietest + (1 - heavyQuietest) * t;
  thump->Play();
}

void BattleCallouts::Log(HitReport hit) {
  LogState& l = log_.value;
  l.hits.push_back(std::move(hit));
  ++l.count;
  if (l.hits.size() > kHitsKept) l.hits.pop_front();
}

void calloutEffect::Start() {
  baseScale_.value = Object().LocalScale();
  if (auto* text = Object().GetComponent<TextMesh>()) baseColor_.value = text->color;
  Object().SetLocalScale(baseScale_.value * pop);
}

void calloutEffect::Update() {
  World& world = GetWorld();
  const float dt = world.time().deltaTime;
  timer += dt;
  GameObject& o = Object();
  o.SetPosition(o.Position() + Vec3{0, rise * dt, 0});
  const float popTime = life * kPopShare;
  const float shrink = timer < popTime ? pop + (1 - pop) * (timer / popTime) : 1;
  o.SetLocalScale(baseScale_.value * shrink);
  if (auto* text = o.GetComponent<TextMesh>()) {
    const float fade = timer > fadeFrom ? 1 - (timer - fadeFrom) / std::max(life - fadeFrom, 0.001f) : 1;
    text->color.a = baseColor_.value.a * std::clamp(fade, 0.0f, 1.0f);
  }
  if (timer >= life) world.Destroy(o.Ref());
}

}  // namespace tf
