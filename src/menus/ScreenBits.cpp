/*
 * Small components that mostly act on the object carrying them and share no state with each other.
 * The delayed ones count a timer down by game time in Update and end by destroying themselves or
 * their object. The rest finish their work in Start, except the pulsing button, which runs on.
 */
#include "menus/ScreenBits.h"

#include <cmath>

#include "platform/controls/Ui.h"
#include "platform/draw/Render.h"
#include "platform/scene/World.h"
#include "profile/Keys.h"

namespace tf {

void rateIt::Start() {
  World& w = GetWorld();
  ProfileStore& p = w.profile();
  keys::RateIts.Add(p, 1);
  // Only a count of exactly five goes on; it is then set back to 0, so the prompt returns after
  // five more openings.
  if (keys::RateIts.Get(p) != kOpeningsBeforePrompt) return;
  keys::RateIts.Set(p, 0);
  Object().SetPosition({0, 0, 0});
  w.analytics().Report("rate us");
  w.analytics().SendBuffered();
}

void ExitButtonShow::Start() { Object().SetPosition(Object().Position() + Object().Right() * kAway); }

void ExitButtonShow::Update() {
  timer -= GetWorld().time().deltaTime;
  if (timer >= 0) return;
  Object().SetPosition(Object().Position() - Object().Right() * kAway);
  // Removes just this component; the control itself stays in view.
  GetWorld().Destroy(*this);
}

void redMarker::Start() { nullNum = static_cast<int>(objects.size()); }

void redMarker::Update() {
  World& w = GetWorld();
  timer -= w.time().deltaTime;
  if (timer >= 0.5f) return;
  // One object still alive keeps the marker. With an empty list it goes as soon as the timer is
  // under half a second.
  for (const ObjectRef& o : objects)
    if (o) return;
  w.Destroy(Object().Ref());
  if (gift) w.Destroy(gift);
}

void OnTextLayer::Start() {
  if (Order == 0) Order = kDefaultOrder;
  World::RequireOn<TextMesh>(Object()).sortingOrder = Order;
}

// The hue picks one of six sectors and f is the position inside it. HsvColor(0.5, 1, 1) gives
// sector 3 with f 0, so p is 0, q is 1 and the result is {0, 1, 1}, cyan. Hue 1 wraps to 0.
Color HsvColor(float h, float s, float v) {
  float hh = std::fmod(h, 1.0f) * 6;
  int sector = static_cast<int>(hh) % 6;
  float f = hh - std::floor(hh);
  float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  switch (sector) {
    case 0:
      return {v, t, p, 1};
    case 1:
      return {q, v, p, 1};
    case 2:
      return {p, v, t, 1};
    case 3:
      return {p, q, v, 1};
    case 4:
      return {t, p, v, 1};
    default:
      return {v, p, q, 1};
  }
}

void weaponUifiller::Start() {
  World& w = GetWorld();
  for (int i = 0; i < numberToCreate; ++i) {
    ObjectRef copy = w.Instantiate(fillTemplate, std::nullopt, std::nullopt, Object().Ref());
    float h = w.randf(0, 1), s = w.randf(0, 1), v = w.randf(0, 1);
    Color c = HsvColor(h, s, v);
    if (auto* image = copy->GetComponent<Image>())
      image->color = c;
    else if (auto* sprite = copy->GetComponent<SpriteRenderer>())
      sprite->color = c;
  }
}

void ButtonZfix::Start() {
  sc = startSc = Object().LocalScale().x;
  if (speed == 0) speed = kDefaultSpeed;
  if (scale == 0) scale = kDefaultScale;
  // Begins in the shrinking phase, so the first step dips just under the start size and turns to
  // growing.
  step = 1;
}

void ButtonZfix::Update() {
  float d = GetWorld().time().deltaTime * speed;
  if (step == 0) {
    sc += d;
    Object().SetLocalScale({sc, sc, 1});
    if (sc > startSc * scale) step = 1;
  } else if (step == 1) {
    sc -= d;
    Object().SetLocalScale({sc, sc, 1});
    if (sc < startSc) step = 0;
  }
}

}  // namespace tf
