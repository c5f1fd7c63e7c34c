// How fighters look apart from their skins: the outline of each side, the hero's marker, and the
// starting pose held until the fight starts.
#pragma once

#include <string>
#include <vector>

#include "platform/scene/Component.h"

namespace tf {

// On a fighter's root: a rim in its side's colour behind each of its parts (the hero's own,
// every bot's another), and for the hero a marker above its hp bar, so the hero reads at a glance
// in a still picture whatever skins the fighters wear. The rims sit under the objects that carry
// the parts' sprites (never directly under a part, whose children the skin repaints).
class fighterOutline : public Component {
 public:
  std::vector<std::string> parts;  // names of the root's children that get a rim
  std::vector<ObjectRef> rims;     // per part name: the hidden rim to copy behind its sprite
  Color color{1, 1, 1, 1};         // the side's colour; each rim keeps its own alpha on top
  ObjectRef marker;                // the hidden marker to copy above the hp bar (the hero's)
  Vec2 markerAt{0, 2.95f};         // from the hp bar's root, which follows the body unturned
  TF_COMPONENT(fighterOutline, parts, rims, color, marker, markerAt)
  void Start() override;
};

// On a fighter's root: until its body's fight starts, every part hangs still in the pose the
// scene placed it in rather than collapsing: no gravity, no speed, and put back before every
// physics step and after the frame's steps (a weapon dropped onto it pushes it no further).
// Then gravity comes back and the ragdoll is free. It holds at most `holdAtMost` seconds of
// game time, so a fighter that is never started still ends as the passive ragdoll it would
// have been. Only the looks change: nothing moved before the start before, nor does now.
class startPoseHold : public Component {
 public:
  float holdAtMost = 6;
  float timer = 0;
  bool holding = true;
  TF_COMPONENT(startPoseHold, holdAtMost, timer, holding)
  void Start() override;
  void FixedUpdate() override;
  void Update() override;

 private:
  void Pin();
  void Release();
  struct Part {
    ObjectRef part;
    float gravityScale = 1;  // its own, given back on release
    Vec3 position;
    Quat rotation;
  };
  Transient<std::vector<Part>> parts_;
};

// Bobs its object up and down about where it was placed.
class bobY : public Component {
 public:
  float height = 0.1f;  // world units above and below
  float period = 1;     // seconds per bob
  float timer = 0;
  TF_COMPONENT(bobY, height, period, timer)
  void Start() override;
  void Update() override;

 private:
  Transient<float> baseY_;
};

}  // namespace tf
