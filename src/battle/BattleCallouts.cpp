#include "battle/BattleCallouts.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "battle/dmgTextEffect.h"
#include "platform/base/Errors.h"
#include "platform/draw/Render.h"
#include "platform/draw/TextBox.h"
#include "platform/scene/World.h"
#include "profile/ObjectNames.h"
#include "ui/Language.h"

namespace tf {

namespace {
constexpr size_t kHitsKept = 256;
constexpr float kPopShare = 0.1f;  // share of a callout's life spent shrinking from its pop
// The places tried for a new text, in rows and columns of its own size from where it was meant
// to show: the nearest first, a row up counting as near as a row down counts far.
constexpr int kRowsUp = 8, kRowsDown = 2, kColumns = 2;
constexpr float kDownCosts = 2.5f;
constexpr float kWidestPicture = 16.0f / 9.0f;  // a camera that fills any window, taken at its widest
constexpr float kLastFrame = 0.05f;             // seconds: a text shows through the frame its life ends in

// What a shown text will cover from now on: its box at its largest size ahead, at its place now,
// rising `rise` world units a second for `seconds`.
struct Ahead {
  WorldBox box;
  float rise = 0;
  float seconds = 0;
};

std::optional<Ahead> AheadOf(const GameObject& o) {
  if (!o.ActiveInHierarchy() || o.BeingRemoved()) return std::nullopt;
  const auto* text = o.GetComponent<TextMesh>();
  if (!text || text->text.empty()) return std::nullopt;
  const Vec2 at = o.Position().xy();
  if (const auto* c = o.GetComponent<calloutEffect>(); c && c->Enabled())
    return Ahead{TextBoxAt(*text, at, c->LargestScaleAhead()), c->rise, c->SecondsAhead() + kLastFrame};
  if (const auto* d = o.GetComponent<dmgTextEffect>(); d && d->Enabled())
    return Ahead{TextBoxAt(*text, at, d->LargestScaleAhead()), 0, d->SecondsAhead() + kLastFrame};
  return std::nullopt;
}

// What the main camera shows of the world, or none without one.
std::optional<WorldBox> CameraView(World& world) {
  ObjectRef cam = world.MainCamera();
  const auto* camera = cam ? cam->GetComponent<Camera>() : nullptr;
  if (!camera) return std::nullopt;
  const float h = camera->orthographicSize, w = h * (camera->aspect > 0 ? camera->aspect : kWidestPicture);
  const Vec2 c = cam->Position().xy();
  return WorldBox{c.x - w, c.y - h, c.x + w, c.y + h};
}

// Whether two texts touch at some moment while both show (each box moves up at its own speed).
bool Meet(const Ahead& a, const Ahead& b) {
  if (!(a.box.x0 < b.box.x1 && b.box.x0 < a.box.x1)) return false;
  const float until = std::min(a.seconds, b.seconds);
  // They touch at time t when lo(t) = a.y0 - b.y1 + (a.rise - b.rise) t < 0 and
  // hi(t) = b.y0 - a.y1 + (b.rise - a.rise) t < 0; both are straight lines in t.
  float from = 0, to = until;
  auto keepBelowZero = [&](float at0, float slope) {
    if (slope == 0) {
      if (at0 >= 0) to = -1;
      return;
    }
    const float cross = -at0 / slope;
    if (slope > 0)
      to = std::min(to, cross);
    else
      from = std::max(from, cross);
  };
  const float dv = a.rise - b.rise;
  keepBelowZero(a.box.y0 - b.box.y1, dv);
  keepBelowZero(b.box.y0 - a.box.y1, -dv);
  return from < to;
}
}  // namespace

BattleCallouts* Callouts(World& world) {
  ObjectRef o = world.Find(objects::Callouts);
  return o ? o->GetComponent<BattleCallouts>() : nullptr;
}

void ShowCallout(World& world, GameObject* body, std::string_view kind) {
  if (!body) return;
  if (BattleCallouts* c = Callouts(world)) c->Show(*body, kind);
}

void PlaceText(World& world, GameObject& text) {
  if (BattleCallouts* c = Callouts(world)) c->Place(text);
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

  const Vec3 at = body.Position() + Vec3{offset.x, offset.y, 0};
  ObjectRef callout = world.Instantiate(styles[i], at, Quat{});
  callout->SetName(std::string("callout_") + std::string(kind));
  if (PlayerLanguage(world) == "ru" && i < textsRu.size() && !textsRu[i].empty())
    if (auto* text = callout->GetComponent<TextMesh>()) text->text = textsRu[i];
  callout->SetActive(true);
  Place(*callout);
  return callout;
}

void BattleCallouts::Place(GameObject& text) {
  std::vector<ObjectRef>& placed = placed_.value;
  std::erase_if(placed, [&](const ObjectRef& o) { return !o || o == text.Ref() || !AheadOf(*o); });
  const std::optional<Ahead> mine = AheadOf(text);
  if (!mine) return;
  std::vector<Ahead> others;
  for (const ObjectRef& o : placed)
    if (auto a = AheadOf(*o)) others.push_back(*a);
  placed.push_back(text.Ref());
  auto freeAt = [&](Vec2 shift) {
    Ahead moved = *mine;
    moved.box = mine->box.Moved(shift);
    return std::none_of(others.begin(), others.end(), [&](const Ahead& o) { return Meet(moved, o); });
  };
  const Vec2 step{mine->box.Width() + textGap.x, mine->box.Height() + textGap.y};
  std::vector<Vec2> shifts;
  for (int row = -kRowsDown; row <= kRowsUp; ++row)
    for (int col = -kColumns; col <= kColumns; ++col) shifts.push_back({step.x * col, step.y * row});
  auto cost = [&](Vec2 v) { return std::abs(v.x) + (v.y < 0 ? -v.y * kDownCosts : v.y); };
  std::stable_sort(shifts.begin(), shifts.end(), [&](Vec2 a, Vec2 b) { return cost(a) < cost(b); });
  // Wholly in the camera's picture if the text was meant to show in it, else anywhere free.
  std::optional<WorldBox> view = CameraView(GetWorld());
  if (view && !view->Overlaps(mine->box)) view.reset();
  auto shown = [&](Vec2 v) {
    const WorldBox b = mine->box.Moved(v);
    return !view || (b.x0 >= view->x0 && b.x1 <= view->x1 && b.y0 >= view->y0 && b.y1 <= view->y1);
  };
  Vec2 shift{};
  auto found = std::find_if(shifts.begin(), shifts.end(), [&](Vec2 v) { return shown(v) && freeAt(v); });
  if (found == shifts.end()) found = std::find_if(shifts.begin(), shifts.end(), freeAt);
  if (found != shifts.end()) {
    shift = *found;
  } else {
    // Crowded all round: above the highest any other text will ever reach, which nothing meets.
    float top = mine->box.y0;
    for (const Ahead& o : others) top = std::max(top, o.box.y1 + o.rise * o.seconds + textGap.y);
    shift = {0, top - mine->box.y0};
  }
  text.SetPosition(text.Position() + Vec3{shift.x, shift.y, 0});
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

float calloutEffect::LargestScaleAhead() const {
  const float base = std::abs(started_.value ? baseScale_.value.y : Object().LocalScale().y);
  const bool popping = !started_.value || timer < life * kPopShare;
  return base * (popping ? std::max(pop, 1.0f) : 1.0f);
}

void calloutEffect::Start() {
  started_.value = true;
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
