// The base of every component. The engine calls, in creation order: Awake when the object is
// created (or first shown), Start before the first Update, then Update, LateUpdate and
// FixedUpdate, and the contact calls after each physics step. See docs/architecture.md.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Fields.h"
#include "platform/core/Ref.h"

namespace tf {

class World;
class GameObject;
class Collider2D;
struct ComponentType;

// Runtime state that a copy does not carry (a copy starts with a fresh value).
template <class T>
struct Transient {
  T value{};
  Transient() = default;
  Transient(const Transient&) {}
  Transient& operator=(const Transient&) { return *this; }
};

struct Collision2D {
  CompRef<Collider2D> collider;  // the other collider
  ObjectRef colliderObject;      // the other collider's object (its tag is what hit rules test)
  ObjectRef gameObject;          // the object owning the other collider's rigid body
  Vec2 relativeVelocity;
};

class Component {
 public:
  Component() = default;
  // Copies go through the declared fields (see TF_COMPONENT), never the C++ copy.
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  virtual std::string_view TypeName() const = 0;
  virtual std::unique_ptr<Component> Clone() const = 0;
  // The declared fields, a base's before its subclass's (TF_COMPONENT, TF_FIELDS).
  virtual void VisitFields(FieldVisitor&) {}

  // Game hooks.
  virtual void Awake() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnCollisionEnter2D(const Collision2D&) {}
  virtual void OnTriggerEnter2D(Collider2D&) {}
  virtual void OnDestroy() {}

  // Engine hooks (physics, drawing): the object entered or left the live scene, or was
  // shown or hidden, or this component was enabled or disabled.
  virtual int AttachOrder() const { return 100; }  // bodies, then colliders, then joints
  virtual void OnAttach() {}
  virtual void OnDetach() {}
  virtual void OnActiveChanged(bool /*activeInHierarchy*/) {}
  virtual void OnEnabledChanged() {}

  GameObject& Object() const { return *owner_; }
  World& GetWorld() const;
  CompRefBase RefBase() const { return ref_; }

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool Started() const { return started_; }
  bool BeingRemoved() const { return removing_; }
  // "Component on Object/Path" for messages.
  std::string Describe() const;

 protected:
  // What TF_COMPONENT's copy carries over: the declared fields and the enabled flag.
  void CopyDeclaredInto(Component& copy) const;

 private:
  friend class World;
  friend class Builder;
  friend class GameObject;
  GameObject* owner_ = nullptr;  // the owning object outlives its components
  CompRefBase ref_;
  const ComponentType* type_ = nullptr;  // messages answered; set when adopted
  uint64_t serial_ = 0;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool attached_ = false;
  bool removing_ = false;  // removal asked for; still readable this frame
  bool dead_ = false;      // being torn down at the end of the frame
};

template <class T>
CompRef<T> RefTo(const T& component) {
  return CompRef<T>(component.RefBase());
}

}  // namespace tf
