/*
 * Registers the rigid body, four collider and two joint types; the registry passed in receives
 * them all.
 */
#include "platform/core/EngineComponents.h"

#include "platform/core/Physics.h"

namespace tf {

void RegisterEngineComponents(ComponentRegistry& r) {
  r.Register<RigidBody2D>();
  r.Register<BoxCollider2D>();
  r.Register<CircleCollider2D>();
  r.Register<CapsuleCollider2D>();
  r.Register<PolygonCollider2D>();
  r.Register<HingeJoint2D>();
  r.Register<DistanceJoint2D>();
}

}  // namespace tf
