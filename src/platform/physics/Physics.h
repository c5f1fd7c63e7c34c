// 2D physics over Box2D: rigid bodies, colliders and sensors, hinge and distance joints,
// contacts delivered after the step, and point queries. Game code sees only these
// components; Box2D types stay inside Physics.cpp.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/Math.h"
#include "platform/scene/Component.h"

class b2Body;
class b2Fixture;
class b2Joint;
class b2World;

namespace tf {

class World;
class Collider2D;

class RigidBody2D : public Component {
 public:
  std::string bodyType = "dynamic";  // "dynamic", "kinematic" or "static"
  float mass = 1;                    // kilograms, set directly (the shapes do not change it)
  float linearDrag = 0;              // linear damping
  float angularDrag = 0.05f;
  float gravityScale = 1;
  bool fixedRotation = false;
  Vec2 startVelocity;  // velocity when the body enters the scene
  TF_COMPONENT(RigidBody2D, bodyType, mass, linearDrag, angularDrag, gravityScale, fixedRotation, startVelocity)

  Vec2 Velocity() const;
  void SetVelocity(Vec2 v);
  float AngularVelocity() const;
  void SetAngularVelocity(float degreesPerSecond);
  float Mass() const { return mass; }
  void SetMass(float kilograms);
  float Drag() const { return linearDrag; }
  void SetDrag(float drag);
  void SetGravityScale(float g);
  void AddImpulse(Vec2 impulse);
  void AddForce(Vec2 force);
  Vec2 Position() const;

  RigidBody2D* AsRigidBody2D() override { return this; }
  int AttachOrder() const override { return 10; }
  void OnAttach() override;
  void OnDetach() override;
  void OnActiveChanged(bool active) override;
  b2Body* Native() const { return body_.value; }
  void SyncPoseFromObject();               // the object was moved: move the body there
  void ApplyMassPublic() { ApplyMass(); }  // colliders changed the shapes

 private:
  void ApplyMass();
  Transient<b2Body*> body_;
  // Where SyncPoseFromObject last put the body, and after how many physics steps: putting it
  // there again before the next step would change nothing in Box2D (the limbs are pinned every
  // frame, and a frame without a step pins them where they already are).
  struct Placed {
    uint64_t steps = ~uint64_t{0};  // none yet
    Vec2 position;
    float angle = 0;
  };
  Transient<Placed> placed_;
};

// Common part of every collider. The collider belongs to the rigid body on its own object or
// the nearest one above it; without one it is a static collider of its own.
class Collider2D : public Component {
 public:
  bool isTrigger = false;
  Vec2 offset;
  float friction = 0.4f;
  float bounciness = 0;
  // Colliders with this set never touch one another inside the same top-level object: the
  // limbs of one ragdoll, pinned to their anchors, would otherwise push each other apart. Box2D
  // keeps the rule itself: such fixtures share a negative group index of their top object.
  bool ignoreSameRoot = false;
  TF_FIELDS(isTrigger, offset, friction, bounciness, ignoreSameRoot)

  RigidBody2D* AttachedBody() const;
  GameObject* BodyObject() const;  // the object owning the collider's rigid body
  bool OverlapPoint(Vec2 worldPoint) const;
  Vec2 WorldCenter() const;

  Collider2D* AsCollider2D() override { return this; }
  int AttachOrder() const override { return 20; }
  void OnAttach() override;
  void OnDetach() override;
  void OnActiveChanged(bool active) override;
  void OnEnabledChanged() override;
  void Rebuild();         // shapes changed, or the body was recreated
  void SyncStaticPose();  // a collider without a body follows its object
  void RootChanged();     // its object moved under another top-level object

 protected:
  Collider2D() = default;
  virtual void AddShapes(b2Body& body, Vec2 offsetInBody, float angleInBody, Vec2 scale) = 0;

 private:
  friend class Physics;
  void DestroyFixtures();
  void UpdateFilter();
  int16_t SameRootGroup() const;  // the group index its fixtures carry
  Transient<std::vector<b2Fixture*>> fixtures_;
  Transient<b2Body*> ownStaticBody_;
  Transient<b2Body*> onBody_;
};

class BoxCollider2D : public Collider2D {
 public:
  Vec2 size{1, 1};
  float edgeRadius = 0;
  TF_COMPONENT_OF(BoxCollider2D, Collider2D, size, edgeRadius)
 protected:
  void AddShapes(b2Body& body, Vec2 offsetInBody, float angleInBody, Vec2 scale) override;
};

class CircleCollider2D : public Collider2D {
 public:
  float radius = 0.5f;
  TF_COMPONENT_OF(CircleCollider2D, Collider2D, radius)
 protected:
  void AddShapes(b2Body& body, Vec2 offsetInBody, float angleInBody, Vec2 scale) override;
};

// A capsule along x ("horizontal") or y ("vertical"), size being the full extent.
class CapsuleCollider2D : public Collider2D {
 public:
  Vec2 size{0.5f, 1};
  std::string direction = "vertical";
  TF_COMPONENT_OF(CapsuleCollider2D, Collider2D, size, direction)
 protected:
  void AddShapes(b2Body& body, Vec2 offsetInBody, float angleInBody, Vec2 scale) override;
};

class PolygonCollider2D : public Collider2D {
 public:
  std::vector<Vec2> points;  // convex, counter-clockwise, at most 8
  TF_COMPONENT_OF(PolygonCollider2D, Collider2D, points)
 protected:
  void AddShapes(b2Body& body, Vec2 offsetInBody, float angleInBody, Vec2 scale) override;
};

class Joint2D : public Component {
 public:
  CompRef<RigidBody2D> connectedBody;        // none: joined to a fixed point of the world
  Vec2 anchor;                               // on this object's body, local
  Vec2 connectedAnchor;                      // on the connected body, local (world point when none)
  bool autoConfigureConnectedAnchor = true;  // the connected anchor starts where the anchor is
  bool enableCollision = false;
  TF_FIELDS(connectedBody, anchor, connectedAnchor, autoConfigureConnectedAnchor, enableCollision)

  void SetConnectedBody(RigidBody2D* body);
  b2Joint* Native() const { return joint_.value; }

  Joint2D* AsJoint2D() override { return this; }
  int AttachOrder() const override { return 30; }
  void OnAttach() override { Rebuild(); }
  void OnDetach() override { DestroyJoint(); }
  void OnEnabledChanged() override { Rebuild(); }
  void Rebuild();
  void Forget() { joint_.value = nullptr; }  // Box2D destroyed it with a body

 protected:
  Joint2D() = default;
  virtual b2Joint* Create(b2World& w, b2Body& a, b2Body* b) = 0;
  void DestroyJoint();
  Transient<b2Joint*> joint_;
};

class HingeJoint2D : public Joint2D {
 public:
  bool useLimits = false;
  float lowerAngle = 0;  // degrees
  float upperAngle = 0;
  TF_COMPONENT_OF(HingeJoint2D, Joint2D, useLimits, lowerAngle, upperAngle)
 protected:
  b2Joint* Create(b2World& w, b2Body& a, b2Body* b) override;
};

// Holds two bodies at most `distance` apart (a rope), or exactly `distance` (a rod) when
// maxDistanceOnly is false. A distance of 0 takes the distance when the joint is made.
class DistanceJoint2D : public Joint2D {
 public:
  float distance = 0;
  bool maxDistanceOnly = true;
  float frequency = 0;  // spring stiffness in hertz for a rod; 0 is rigid
  float dampingRatio = 0;
  TF_COMPONENT_OF(DistanceJoint2D, Joint2D, distance, maxDistanceOnly, frequency, dampingRatio)
 protected:
  b2Joint* Create(b2World& w, b2Body& a, b2Body* b) override;
};

class Physics {
 public:
  explicit Physics(World& world);
  ~Physics();
  b2World& Native() { return *world_; }
  void SetGravity(Vec2 g);
  Vec2 Gravity() const;
  // With no body or joint left (a scene gone and nothing kept that has one), starts over on a
  // new Box2D world, so that a scene behaves the same whatever was loaded before it: Box2D
  // reuses the slots of removed bodies and contacts in an order that depends on them.
  void ResetIfEmpty();
  // One step, then the contact calls for everything that began touching in it.
  void Step(float dt);
  uint64_t StepsTaken() const { return steps_; }  // steps of this Physics, on any Box2D world
  // Told just before and just after each Box2D step of Step (the benchmarks time the engine's
  // own share of a frame with it, and read the bodies' motion). None by default; the watcher
  // outlives its use.
  struct StepWatcher {
    virtual ~StepWatcher() = default;
    virtual void BeforeStep(b2World& world) = 0;
    virtual void AfterStep(b2World& world) = 0;
  };
  void SetStepWatcher(StepWatcher* watcher) { watcher_ = watcher; }
  // The collider at a world point nearest the camera (smallest z), or none.
  Collider2D* OverlapPoint(Vec2 worldPoint) const;
  // All colliders at a world point, nearest the camera first.
  std::vector<Collider2D*> OverlapPointAll(Vec2 worldPoint) const;

  // Whether two colliders may touch at all (see Collider2D::ignoreSameRoot).
  static bool MayTouch(const Collider2D& a, const Collider2D& b);
  // The group index of the fixtures of ignoreSameRoot colliders under the top-level object in
  // object slot `rootSlot`: one negative group per top object. A slot beyond what a
  // 16-bit group tells apart gets none (0) and the rule goes to a contact filter callback.
  int16_t SameRootGroup(uint32_t rootSlot);
  // Internal: ids kept in Box2D user data, one pointer-sized word per body, fixture and joint.
  static uintptr_t Pack(CompRefBase ref) { return PackAs<uintptr_t>(ref); }
  CompRefBase Unpack(uintptr_t data) const { return UnpackAs<uintptr_t>(data); }
  // The same for a word of either width. A 64-bit word holds the component's index and
  // generation whole. A 32-bit word holds the index and the generation's low bits; unpacking
  // takes the slot's current generation when those bits match it, and an id that reaches no
  // component otherwise. A component's bodies, fixtures and joints go with it, and its slot is
  // handed out again only after the frame it was removed in, so a slot moves on by a multiple
  // of 2^10 generations while an id of it is still in Box2D never.
  template <class Word>
  static Word PackAs(CompRefBase ref);
  template <class Word>
  CompRefBase UnpackAs(Word data) const;
  static constexpr int kNarrowIndexBits = 22;  // at most about four million live components

 private:
  struct Listener;
  friend class Joint2D;
  b2Body* Ground();
  World& owner_;
  b2Body* ground_ = nullptr;
  bool filterByCallback_ = false;  // some ignoreSameRoot fixture has no group of its own
  uint64_t steps_ = 0;
  std::unique_ptr<b2World> world_;
  std::unique_ptr<Listener> listener_;
  StepWatcher* watcher_ = nullptr;
};

}  // namespace tf
