// A declared field of a component, found by its name. For the few places that reach a
// component of another area by type name only (a tutorial's step, an input field's text).
#pragma once

#include <string_view>
#include <type_traits>

#include "platform/scene/Component.h"

namespace tf {

namespace detail {
template <class T>
class FieldFinder final : public FieldVisitor {
 public:
  explicit FieldFinder(std::string_view name) : name_(name) {}
  T* found = nullptr;
  void Visit(std::string_view n, bool& v) override { Take(n, v); }
  void Visit(std::string_view n, int& v) override { Take(n, v); }
  void Visit(std::string_view n, float& v) override { Take(n, v); }
  void Visit(std::string_view n, std::string& v) override { Take(n, v); }
  void Visit(std::string_view n, Vec2& v) override { Take(n, v); }
  void Visit(std::string_view n, Vec3& v) override { Take(n, v); }
  void Visit(std::string_view n, Color& v) override { Take(n, v); }
  void Visit(std::string_view n, Sprite& v) override { Take(n, v); }
  void Visit(std::string_view n, ObjectRef& v) override { Take(n, v); }
  void Visit(std::string_view n, CompRefBase& v, const CompRefType&) override { Take(n, v); }
  void Visit(std::string_view n, std::vector<ObjectRef>& v) override { Take(n, v); }
  void Visit(std::string_view n, std::vector<int>& v) override { Take(n, v); }
  void Visit(std::string_view n, std::vector<float>& v) override { Take(n, v); }
  void Visit(std::string_view n, std::vector<std::string>& v) override { Take(n, v); }
  void Visit(std::string_view n, std::vector<Sprite>& v) override { Take(n, v); }
  void Visit(std::string_view n, std::vector<Vec2>& v) override { Take(n, v); }

 private:
  template <class U>
  void Take(std::string_view n, U& v) {
    if constexpr (std::is_same_v<T, U>)
      if (!found && n == name_) found = &v;
  }
  std::string_view name_;
};
}  // namespace detail

// The field of that name and type, or nullptr when the component declares none.
template <class T>
T* FieldByName(Component& component, std::string_view name) {
  detail::FieldFinder<T> finder(name);
  component.VisitFields(finder);
  return finder.found;
}

}  // namespace tf
