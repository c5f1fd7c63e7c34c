// Small components of the demonstration scene: they show the drawing, overlay and joystick
// layer at work and are no part of the game's rules.
#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Registry.h"

namespace tf {

// The demonstration components, for developer runs (--dev) and the drawing tests.
void RegisterDemoComponents(ComponentRegistry& registry);

// Moves its object with the joystick axes, inside a box around where it started.
class DemoMover : public Component {
 public:
  float speed = 6;       // world units per second at full deflection
  Vec2 bounds{7, 3.5f};  // half extents of the box it stays in
  float spin = 0;        // degrees per second while moving
  TF_COMPONENT(DemoMover, speed, bounds, spin)

  void Start() override;
  void Update() override;

 private:
  Transient<Vec3> home_;
};

// "Toggle" shows a hidden target and hides a shown one.
class DemoToggle : public Component {
 public:
  ObjectRef target;
  TF_COMPONENT(DemoToggle, target)
  static void Messages(auto& type) { type.Message("Toggle", &DemoToggle::Toggle); }
  void Toggle();
};

// Shows the text of an input field on a label, every frame.
class DemoEcho : public Component {
 public:
  ObjectRef field;  // an object with an InputField
  ObjectRef label;  // an object with a Text
  std::string prefix;
  TF_COMPONENT(DemoEcho, field, label, prefix)
  void Update() override;
};

}  // namespace tf
