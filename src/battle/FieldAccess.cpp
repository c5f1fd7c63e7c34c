/*
 * Looks up an int field of a component by its declared name and copies it out or overwrites it.
 * Both functions build the same visitor on the stack, hand it to the component's VisitFields and
 * return whether a field matched; they differ only in which of the two pointers is null.
 */
#include "battle/FieldAccess.h"

namespace tf {

namespace {
class IntFieldVisitor final : public FieldVisitor {
 public:
  IntFieldVisitor(std::string_view field, int* read, const int* write) : field_(field), read_(read), write_(write) {}
  bool found = false;
  // Only this overload acts, so a field of the right name but another type is passed over and
  // counts as not found. Without a match, neither the caller's variable nor the component is
  // changed.
  void Visit(std::string_view n, int& v) override {
    if (n != field_) return;
    found = true;
    if (read_) *read_ = v;
    if (write_) v = *write_;
  }
  void Visit(std::string_view, bool&) override {}
  void Visit(std::string_view, float&) override {}
  void Visit(std::string_view, std::string&) override {}
  void Visit(std::string_view, Vec2&) override {}
  void Visit(std::string_view, Vec3&) override {}
  void Visit(std::string_view, Color&) override {}
  void Visit(std::string_view, Sprite&) override {}
  void Visit(std::string_view, ObjectRef&) override {}
  void Visit(std::string_view, CompRefBase&, const CompRefType&) override {}
  void Visit(std::string_view, std::vector<ObjectRef>&) override {}
  void Visit(std::string_view, std::vector<int>&) override {}
  void Visit(std::string_view, std::vector<float>&) override {}
  void Visit(std::string_view, std::vector<std::string>&) override {}
  void Visit(std::string_view, std::vector<Sprite>&) override {}
  void Visit(std::string_view, std::vector<Vec2>&) override {}

 private:
  std::string_view field_;
  int* read_;
  const int* write_;
};
}  // namespace

bool ReadIntField(Component& component, std::string_view field, int& out) {
  IntFieldVisitor v(field, &out, nullptr);
  component.VisitFields(v);
  return v.found;
}

bool WriteIntField(Component& component, std::string_view field, int value) {
  IntFieldVisitor v(field, nullptr, &value);
  component.VisitFields(v);
  return v.found;
}

}  // namespace tf
