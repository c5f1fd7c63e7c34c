/*
 * Adds the physics, drawing, sound and overlay control types to the registry the caller passes in,
 * with one Register call per type. A component type that this function should register needs its
 * own line here, since each is named as a template argument.
 */
#include "platform/frame/PlatformComponents.h"

#include "platform/controls/Tap.h"
#include "platform/controls/Ui.h"
#include "platform/draw/Render.h"
#include "platform/overlays/Joystick.h"
#include "platform/physics/Physics.h"

namespace tf {

void RegisterPlatformComponents(ComponentRegistry& r) {
  r.Register<RigidBody2D>();
  r.Register<BoxCollider2D>();
  r.Register<CircleCollider2D>();
  r.Register<CapsuleCollider2D>();
  r.Register<PolygonCollider2D>();
  r.Register<HingeJoint2D>();
  r.Register<DistanceJoint2D>();
  r.Register<Camera>();
  r.Register<SpriteRenderer>();
  r.Register<TextMesh>();
  r.Register<LineRenderer>();
  r.Register<ParticleSystem>();
  r.Register<AudioSource>();
  r.Register<Canvas>();
  r.Register<Button>();
  r.Register<InputField>();
  r.Register<Image>();
  r.Register<Text>();
  r.Register<Joystick>();
  r.Register<PressCatcher>();
}

}  // namespace tf
