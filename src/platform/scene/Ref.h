// Checked handles to scene objects and components. A handle holds a slot index and the
// slot's generation; once the object is removed the slot's generation moves on and every
// handle to it reads as gone. Nothing dangles.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/base/Errors.h"

namespace tf {

class World;
class GameObject;
class Component;

class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(World* world, uint32_t index, uint32_t generation)
      : world_(world), index_(index), generation_(generation) {}

  // The object, or nullptr once it has been removed (or for an empty handle). Defined with
  // the world, out of line, so a handle works wherever it is used.
  GameObject* Get() const;
  bool Alive() const { return Get() != nullptr; }
  explicit operator bool() const { return Alive(); }
  // Access that stops the running operation when the object no longer exists.
  GameObject* operator->() const;
  GameObject& operator*() const { return *operator->(); }

  // Two handles are equal when they name the same living object, or when both are gone.
  bool operator==(const ObjectRef& o) const;
  bool SameSlot(const ObjectRef& o) const {
    return world_ == o.world_ && index_ == o.index_ && generation_ == o.generation_;
  }
  uint32_t Index() const { return index_; }
  uint32_t Generation() const { return generation_; }
  World* GetWorld() const { return world_; }

 private:
  World* world_ = nullptr;
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

class CompRefBase {
 public:
  CompRefBase() = default;
  CompRefBase(World* world, uint32_t index, uint32_t generation)
      : world_(world), index_(index), generation_(generation) {}
  Component* GetBase() const;
  bool Alive() const { return GetBase() != nullptr; }
  explicit operator bool() const { return Alive(); }
  bool operator==(const CompRefBase& o) const { return GetBase() == o.GetBase(); }
  uint32_t Index() const { return index_; }
  uint32_t Generation() const { return generation_; }
  World* GetWorld() const { return world_; }

 private:
  World* world_ = nullptr;
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

// A handle to a component of type T (for fields such as a body's rigid body).
template <class T>
class CompRef : public CompRefBase {
 public:
  CompRef() = default;
  CompRef(const CompRefBase& b) : CompRefBase(b) {}
  T* Get() const { return static_cast<T*>(GetBase()); }
  T* operator->() const {
    T* t = Get();
    if (!t) Stop(std::string("the ") + std::string(T::kTypeName) + " no longer exists");
    return t;
  }
  T& operator*() const { return *operator->(); }
};

}  // namespace tf
