// The base of every component. The engine calls, in creation order: Awake when the object is
// created (or first shown), Start before the first Update, then Update, LateUpdate and
// FixedUpdate, and the contact calls after each physics step. See docs/architecture.md.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/scene/Fields.h"
#include "platform/scene/Ref.h"

namespace tf {

class World;
class GameObject;
class Collider2D;
class RigidBody2D;
class Joint2D;
class Component;
struct ComponentType;

// What `dynamic_cast` answers for one exact component class, learnt once per target class, so
// finding a component by class (base classes included) costs a pointer compare per component.
// Every component class registered has one (in its ComponentType).
class ClassCasts {
 public:
  template <class T>
  T* Cast(Component& c) const;
  void Forget() { known_.clear(); }

 private:
  template <class T>
  static constexpr char kTag = 0;  // one address per class
  mutable std::vector<std::pair<const void*, bool>> known_;
};

// Runtime state that a copy does not carry (a copy starts with a fresh value).
template <class T>
struct Transient {
  T value{};
  Transient() = default;
  Transient(const Transient&) {}
  Transient& operator=(const Transient&) { return *this; }
};

// The per-frame hooks a component class has a body of its own for: the frame walks, for each
// hook, only the components whose class has it.
enum FrameHook : uint8_t {
  kHookUpdate = 1 << 0,
  kHookLateUpdate = 1 << 1,
  kHookFixedUpdate = 1 << 2,
  kAllFrameHooks = kHookUpdate | kHookLateUpdate | kHookFixedUpdate,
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
  // Called each frame before its fixed steps, for components made with ReadsInput(): they turn
  // the frame's input into state that this frame's physics steps read (the joystick's axes).
  virtual void ReadInput() {}

  // Which of Update, LateUpdate and FixedUpdate this class (or a base below Component) defines;
  // TF_COMPONENT answers it from the class, others are walked for all three.
  virtual uint8_t FrameHooks() const { return kAllFrameHooks; }

  // The engine's own classes, without a dynamic_cast (the physics asks these every step).
  virtual Collider2D* AsCollider2D() { return nullptr; }
  virtual RigidBody2D* AsRigidBody2D() { return nullptr; }
  virtual Joint2D* AsJoint2D() { return nullptr; }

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
  // Makes the engine call ReadInput each frame before the fixed steps (say so in the
  // constructor, so copies made afresh do too).
  void ReadsInput() { readsInput_ = true; }

 private:
  friend class World;
  friend class Builder;
  friend class GameObject;
  GameObject* owner_ = nullptr;  // the owning object outlives its components
  CompRefBase ref_;
  const ComponentType* type_ = nullptr;  // messages answered; set when adopted
  const ClassCasts* casts_ = nullptr;    // with type_
  uint64_t serial_ = 0;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool attached_ = false;
  bool removing_ = false;  // removal asked for; still readable this frame
  bool dead_ = false;      // being torn down at the end of the frame
  bool readsInput_ = false;

  template <class T>
  friend T* As(Component& c);
};

// The component as a T (its class or a base of it), or null: a dynamic_cast, answered from the
// class's ClassCasts once it is known.
template <class T>
T* As(Component& c) {
  if constexpr (std::is_base_of_v<Component, T> && !std::is_same_v<Component, T>) {
    if (c.casts_) return c.casts_->Cast<T>(c);
  }
  return dynamic_cast<T*>(&c);
}

template <class T>
T* ClassCasts::Cast(Component& c) const {
  const void* tag = &kTag<T>;
  for (auto& [t, is] : known_)
    if (t == tag) return is ? static_cast<T*>(&c) : nullptr;
  T* t = dynamic_cast<T*>(&c);
  known_.emplace_back(tag, t != nullptr);
  return t;
}

// The frame hooks class T has, base classes included: a hook T never defines is named through
// T as Component's own.
template <class T>
constexpr uint8_t FrameHooksOf() {
  using Plain = void (Component::*)();
  return (std::is_same_v<decltype(&T::Update), Plain> ? 0 : kHookUpdate) |
         (std::is_same_v<decltype(&T::LateUpdate), Plain> ? 0 : kHookLateUpdate) |
         (std::is_same_v<decltype(&T::FixedUpdate), Plain> ? 0 : kHookFixedUpdate);
}

template <class T>
CompRef<T> RefTo(const T& component) {
  return CompRef<T>(component.RefBase());
}

}  // namespace tf
