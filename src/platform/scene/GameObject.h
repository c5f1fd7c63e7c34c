// A scene object: name, tag, shown state, place in the tree, transform and components.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/base/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace tf {

class World;
class RigidBody2D;

enum class Space { Self, World };

class GameObject {
 public:
  GameObject(World& world, ObjectRef self, uint64_t serial) : world_(&world), self_(self), serial_(serial) {}
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  World& GetWorld() const { return *world_; }
  ObjectRef Ref() const { return self_; }
  uint64_t Serial() const { return serial_; }

  const std::string& Name() const { return name_; }
  void SetName(std::string name);
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag);
  // "HERO/_BodyMain": the names from the top of the tree, for messages.
  std::string Path() const;

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  bool IsTemplate() const { return template_; }
  bool BeingRemoved() const { return removing_; }

  ObjectRef Parent() const { return parent_; }
  GameObject* ParentPtr() const { return parent_.Get(); }
  // Keeps the world position by default; detach with an empty parent.
  void SetParent(ObjectRef parent, bool worldPositionStays = true);
  const std::vector<ObjectRef>& Children() const { return children_; }
  // First direct child with this name (shown or hidden).
  ObjectRef FindChild(std::string_view name) const;
  // Kept across scene loads (World::DontDestroyOnLoad).
  bool KeptOnLoad() const { return keepOnLoad_; }
  // Drawn over the game by a service (World::KeepAsOverlay): no part of the scene's state.
  bool Overlay() const { return overlay_; }
  // Last direct child with this name ("the last one of that name wins").
  ObjectRef FindLastChild(std::string_view name) const;
  bool IsDescendantOf(const GameObject& ancestor) const;

  // --- transform ---
  Vec3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p);
  Quat LocalRotation() const { return localRotation_; }
  void SetLocalRotation(Quat q);
  Vec3 LocalScale() const { return localScale_; }
  void SetLocalScale(Vec3 s);
  Vec3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalEulerAngles(Vec3 deg) { SetLocalRotation(Quat::Euler(deg)); }

  Vec3 Position() const;
  void SetPosition(Vec3 p);
  Quat Rotation() const;
  void SetRotation(Quat q);
  Vec3 EulerAngles() const { return Rotation().EulerAngles(); }
  void SetEulerAngles(Vec3 deg) { SetRotation(Quat::Euler(deg)); }
  Vec3 LossyScale() const;

  Vec3 Right() const { return Rotation() * Vec3{1, 0, 0}; }
  Vec3 Up() const { return Rotation() * Vec3{0, 1, 0}; }
  Vec3 Forward() const { return Rotation() * Vec3{0, 0, 1}; }
  // Turns forward (+z) toward a world point, with `up` as the up hint.
  void LookAt(Vec3 worldPoint, Vec3 up = {0, 1, 0});
  void Rotate(Vec3 axis, float degrees, Space space = Space::Self);
  void Translate(Vec3 delta, Space space = Space::Self);
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;

  // --- components ---
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = As<T>(*c)) return t;
    return nullptr;
  }
  template <class T>
  T* GetComponentInParent() const;
  Component* GetComponentByTypeName(std::string_view typeName) const;
  // Adds a component now; it wakes at once when the object is live and shown.
  template <class T>
  T& AddComponent();
  Component& AddComponentByTypeName(std::string_view typeName);

  // The rigid body that moves this object, if any (own, not inherited).
  RigidBody2D* Body() const { return body_; }

 private:
  friend class World;
  friend class Builder;
  friend class RigidBody2D;
  friend class Physics;
  Component& AdoptComponent(std::unique_ptr<Component> c);
  void RefreshActive();
  void TransformChanged();  // pushes new poses to bodies in this subtree
  void SetWorldPoseFromBody(Vec2 position, float angleDegrees);

  World* world_;
  ObjectRef self_;
  uint64_t serial_;
  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // true once live in the scene and shown up the tree
  bool live_ = false;               // built and attached (not a template, not staged)
  bool template_ = false;
  bool removing_ = false;
  bool keepOnLoad_ = false;
  bool overlay_ = false;
  ObjectRef parent_;
  std::vector<ObjectRef> children_;
  Vec3 localPosition_;
  Quat localRotation_;
  Vec3 localScale_{1, 1, 1};
  std::vector<std::unique_ptr<Component>> components_;
  RigidBody2D* body_ = nullptr;  // owned by components_
};

template <class T>
Component* FindComponentOfType(const GameObject& o) {
  return o.GetComponent<T>();
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const GameObject* o = this; o; o = o->ParentPtr())
    if (auto* t = o->GetComponent<T>()) return t;
  return nullptr;
}

template <class T>
T& GameObject::AddComponent() {
  return static_cast<T&>(AdoptComponent(std::make_unique<T>()));
}

}  // namespace tf
