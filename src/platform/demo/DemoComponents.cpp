/*
 * Moves an object by input, shows or hides a target, and mirrors a field's text onto a label,
 * reading input and time through World.
 */
#include "platform/demo/DemoComponents.h"

#include <algorithm>

#include "platform/controls/Ui.h"
#include "platform/scene/World.h"

namespace tf {

void DemoMover::Start() { home_.value = Object().LocalPosition(); }

void DemoMover::Update() {
  const Input& in = GetWorld().input();
  float dt = GetWorld().time().deltaTime;
  if (in.horizontal == 0 && in.vertical == 0) return;
  Vec3 p = Object().LocalPosition();
  Vec3 h = home_.value;
  // The box is centred on the start position: with home x 2 and bounds x 7, x stays between -5 and
  // 9.
  p.x = std::clamp(p.x + in.horizontal * speed * dt, h.x - bounds.x, h.x + bounds.x);
  p.y = std::clamp(p.y + in.vertical * speed * dt, h.y - bounds.y, h.y + bounds.y);
  Object().SetLocalPosition(p);
  if (spin != 0) Object().Rotate({0, 0, 1}, -spin * in.horizontal * dt);
}

void DemoToggle::Toggle() {
  GameObject* t = target.Get();
  // Without a live target it toggles its own object, which can be shown again because SendMessage
  // also reaches inactive objects.
  if (!t) t = &Object();
  t->SetActive(!t->ActiveSelf());
}

void DemoEcho::Update() {
  auto* f = field ? field->GetComponent<InputField>() : nullptr;
  auto* t = label ? label->GetComponent<Text>() : nullptr;
  if (!f || !t) return;
  t->text = prefix + f->text;
}

void RegisterDemoComponents(ComponentRegistry& r) {
  r.Register<DemoMover>();
  r.Register<DemoToggle>();
  r.Register<DemoEcho>();
}

}  // namespace tf
