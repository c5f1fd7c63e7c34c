// The battle camera: follows the hero with a catch-up that grows with distance, inside
// bounds, and shakes left and right on hits.
#pragma once

#include "platform/scene/Component.h"

namespace tf {

class World;

class CameraMovement : public Component {
 public:
  float speed = 0;     // catch-up rate of the last frame (distance / 1.5)
  Vec3 posCorrection;  // camera offset from the hero, taken on the first frame
  ObjectRef hero;      // the object followed
  float view = 45;     // kept at 45
  float minY = 0, maxY = 0, minX = 0, maxX = 0;
  TF_COMPONENT(CameraMovement, speed, posCorrection, hero, view, minY, maxY, minX, maxX)
  static void Messages(auto& type) { type.Message("FieldView", &CameraMovement::FieldView); }

  void FieldView(float f);

  void Start() override;
  void LateUpdate() override;
};

class CameraShake : public Component {
 public:
  float shakeStrange = 0;  // current amplitude, world units
  int side = 0;            // 0 or 1: the way of the last jump
  float timer = 0;
  TF_COMPONENT(CameraShake, shakeStrange, side, timer)
  static void Messages(auto& type) { type.Message("ShakeCamera", &CameraShake::ShakeCamera); }

  void ShakeCamera(float strange);

  void Update() override;
};

// Shakes the main camera; stops the running operation when the scene has none to shake.
void ShakeMainCamera(World& world, float strength);

}  // namespace tf
