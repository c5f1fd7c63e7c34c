// One declaration of a component's fields serves loading from scene data, copying with
// reference remapping, and the dump. A component lists its fields once with TF_COMPONENT;
// every consumer is a FieldVisitor.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/base/Math.h"
#include "platform/scene/Ref.h"

namespace tf {

// A picture named in data (a vector shape of the sprite catalogue).
struct Sprite {
  std::string id;
  bool operator==(const Sprite&) const = default;
  bool Empty() const { return id.empty(); }
};

// What a component reference field needs to bind: its type's name and a finder.
struct CompRefType {
  std::string_view typeName;
  Component* (*find)(const GameObject&);
};

class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;
  virtual void Visit(std::string_view name, bool& v) = 0;
  virtual void Visit(std::string_view name, int& v) = 0;
  virtual void Visit(std::string_view name, float& v) = 0;
  virtual void Visit(std::string_view name, std::string& v) = 0;
  virtual void Visit(std::string_view name, Vec2& v) = 0;
  virtual void Visit(std::string_view name, Vec3& v) = 0;
  virtual void Visit(std::string_view name, Color& v) = 0;
  virtual void Visit(std::string_view name, Sprite& v) = 0;
  virtual void Visit(std::string_view name, ObjectRef& v) = 0;
  virtual void Visit(std::string_view name, CompRefBase& v, const CompRefType& type) = 0;
  virtual void Visit(std::string_view name, std::vector<ObjectRef>& v) = 0;
  virtual void Visit(std::string_view name, std::vector<int>& v) = 0;
  virtual void Visit(std::string_view name, std::vector<float>& v) = 0;
  virtual void Visit(std::string_view name, std::vector<std::string>& v) = 0;
  virtual void Visit(std::string_view name, std::vector<Sprite>& v) = 0;
  virtual void Visit(std::string_view name, std::vector<Vec2>& v) = 0;
};

// A visitor for references only: every value field passes by.
class ReferenceVisitor : public FieldVisitor {
 public:
  void Visit(std::string_view, bool&) override {}
  void Visit(std::string_view, int&) override {}
  void Visit(std::string_view, float&) override {}
  void Visit(std::string_view, std::string&) override {}
  void Visit(std::string_view, Vec2&) override {}
  void Visit(std::string_view, Vec3&) override {}
  void Visit(std::string_view, Color&) override {}
  void Visit(std::string_view, Sprite&) override {}
  void Visit(std::string_view, std::vector<int>&) override {}
  void Visit(std::string_view, std::vector<float>&) override {}
  void Visit(std::string_view, std::vector<std::string>&) override {}
  void Visit(std::string_view, std::vector<Sprite>&) override {}
  void Visit(std::string_view, std::vector<Vec2>&) override {}
  using FieldVisitor::Visit;
};

template <class T>
Component* FindComponentOfType(const GameObject& o);

template <class T>
inline void VisitField(FieldVisitor& v, std::string_view name, T& field) {
  v.Visit(name, field);
}
template <class T>
inline void VisitField(FieldVisitor& v, std::string_view name, CompRef<T>& field) {
  static const CompRefType type{T::kTypeName, &FindComponentOfType<T>};
  v.Visit(name, static_cast<CompRefBase&>(field), type);
}

}  // namespace tf

// --- TF_COMPONENT(Type, field, field, ...) ---------------------------------------------
#define TF_PARENS ()
#define TF_EXPAND(...) TF_EXPAND4(TF_EXPAND4(TF_EXPAND4(TF_EXPAND4(__VA_ARGS__))))
#define TF_EXPAND4(...) TF_EXPAND3(TF_EXPAND3(TF_EXPAND3(TF_EXPAND3(__VA_ARGS__))))
#define TF_EXPAND3(...) TF_EXPAND2(TF_EXPAND2(TF_EXPAND2(TF_EXPAND2(__VA_ARGS__))))
#define TF_EXPAND2(...) TF_EXPAND1(TF_EXPAND1(TF_EXPAND1(TF_EXPAND1(__VA_ARGS__))))
#define TF_EXPAND1(...) __VA_ARGS__
#define TF_FOR_EACH(macro, ...) __VA_OPT__(TF_EXPAND(TF_FOR_EACH_HELPER(macro, __VA_ARGS__)))
#define TF_FOR_EACH_HELPER(macro, a1, ...) macro(a1) __VA_OPT__(TF_FOR_EACH_AGAIN TF_PARENS(macro, __VA_ARGS__))
#define TF_FOR_EACH_AGAIN() TF_FOR_EACH_HELPER
#define TF_VISIT_ONE_FIELD(f) ::tf::VisitField(visitor, #f, f);

// Declares a component's type name, its copy and its fields in declaration order. The copy is
// made from the declared fields alone (and the enabled flag): components have no C++ copy, so
// a member left out of the list starts fresh in a copy instead of pointing into the original.
#define TF_COMPONENT(Type, ...) TF_COMPONENT_OF(Type, ::tf::Component __VA_OPT__(, ) __VA_ARGS__)

// The same for a component whose base declares fields of its own (TF_FIELDS): the base is named
// once, its fields come first, then these.
#define TF_COMPONENT_OF(Type, Base, ...)                                                \
 public:                                                                                \
  static constexpr std::string_view kTypeName = #Type;                                  \
  std::string_view TypeName() const override { return kTypeName; }                      \
  uint8_t FrameHooks() const override { return ::tf::FrameHooksOf<Type>(); }            \
  std::unique_ptr<::tf::Component> Clone() const override {                             \
    static_assert(std::is_base_of_v<Base, Type>, #Type " does not derive from " #Base); \
    auto copy = std::make_unique<Type>();                                               \
    CopyDeclaredInto(*copy);                                                            \
    return copy;                                                                        \
  }                                                                                     \
  TF_FIELDS_OF(Base, __VA_ARGS__)

// The fields of a base shared by several components (a collider, an overlay element), which
// is not itself a type of the registry.
#define TF_FIELDS(...) TF_FIELDS_OF(::tf::Component __VA_OPT__(, ) __VA_ARGS__)
#define TF_FIELDS_OF(Base, ...)                                             \
 public:                                                                    \
  void VisitFields([[maybe_unused]] ::tf::FieldVisitor& visitor) override { \
    Base::VisitFields(visitor);                                             \
    TF_FOR_EACH(TF_VISIT_ONE_FIELD, __VA_ARGS__)                            \
  }
