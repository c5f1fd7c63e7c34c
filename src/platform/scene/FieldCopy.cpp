// A component's copy, made field by field from its declaration.
#include <variant>
#include <vector>

#include "platform/scene/Component.h"

namespace tf {

namespace {
using FieldPtr = std::variant<bool*, int*, float*, std::string*, Vec2*, Vec3*, Color*, Sprite*, ObjectRef*,
                              CompRefBase*, std::vector<ObjectRef>*, std::vector<int>*, std::vector<float>*,
                              std::vector<std::string>*, std::vector<Sprite>*, std::vector<Vec2>*>;

// The declared fields of the original, in order.
class Collector final : public FieldVisitor {
 public:
  // Each entry points into the original's own member, so the list holds only while the original
  // stays alive and in place. Names are dropped: a field is known by its position in the list and
  // its pointer type.
  std::vector<FieldPtr> fields;
  void Visit(std::string_view, bool& v) override { fields.emplace_back(&v); }
  void Visit(std::string_view, int& v) override { fields.emplace_back(&v); }
  void Visit(std::string_view, float& v) override { fields.emplace_back(&v); }
  void Visit(std::string_view, std::string& v) override { fields.emplace_back(&v); }
  void Visit(std::string_view, Vec2& v) override { fields.emplace_back(&v); }
  void Visit(std::string_view, Vec3& v) override { fields.emplace_back(&v); }
  void Visit(std::string_view, Color& v) override { fields.emplace_back(&v); }
  void Visit(std::string_view, Sprite& v) override { fields.emplace_back(&v); }
  void Visit(std::string_view, ObjectRef& v) override { fields.emplace_back(&v); }
  // A component reference is held as its CompRefBase whatever class it targets, so one variant
  // entry covers every CompRef.
  void Visit(std::string_view, CompRefBase& v, const CompRefType&) override { fields.emplace_back(&v); }
  void Visit(std::string_view, std::vector<ObjectRef>& v) override { fields.emplace_back(&v); }
  void Visit(std::string_view, std::vector<int>& v) override { fields.emplace_back(&v); }
  void Visit(std::string_view, std::vector<float>& v) override { fields.emplace_back(&v); }
  void Visit(std::string_view, std::vector<std::string>& v) override { fields.emplace_back(&v); }
  void Visit(std::string_view, std::vector<Sprite>& v) override { fields.emplace_back(&v); }
  void Visit(std::string_view, std::vector<Vec2>& v) override { fields.emplace_back(&v); }
};

// Sets the copy's fields from the original's, one for one (both are of the same type).
class Assigner final : public FieldVisitor {
 public:
  // Only a reference to the list is kept, so the Collector must outlive this visitor.
  explicit Assigner(const std::vector<FieldPtr>& from) : from_(from) {}
  void Visit(std::string_view, bool& v) override { Take(v); }
  void Visit(std::string_view, int& v) override { Take(v); }
  void Visit(std::string_view, float& v) override { Take(v); }
  void Visit(std::string_view, std::string& v) override { Take(v); }
  void Visit(std::string_view, Vec2& v) override { Take(v); }
  void Visit(std::string_view, Vec3& v) override { Take(v); }
  void Visit(std::string_view, Color& v) override { Take(v); }
  void Visit(std::string_view, Sprite& v) override { Take(v); }
  void Visit(std::string_view, ObjectRef& v) override { Take(v); }
  void Visit(std::string_view, CompRefBase& v, const CompRefType&) override { Take(v); }
  void Visit(std::string_view, std::vector<ObjectRef>& v) override { Take(v); }
  void Visit(std::string_view, std::vector<int>& v) override { Take(v); }
  void Visit(std::string_view, std::vector<float>& v) override { Take(v); }
  void Visit(std::string_view, std::vector<std::string>& v) override { Take(v); }
  void Visit(std::string_view, std::vector<Sprite>& v) override { Take(v); }
  void Visit(std::string_view, std::vector<Vec2>& v) override { Take(v); }

 private:
  // Pairs fields by visit order alone. If the original listed an int and then a string, the first
  // call must come from an int field and the second from a string field. A different type at that
  // position makes std::get throw, and a field too many makes at() throw.
  template <class T>
  void Take(T& v) {
    v = *std::get<T*>(from_.at(next_++));
  }
  const std::vector<FieldPtr>& from_;
  // Position of the next field to take. It only moves forward, so one Assigner serves one visit of
  // one copy.
  size_t next_ = 0;
};
}  // namespace

// Works in two passes over the same VisitFields: the first gathers pointers to this component's
// fields, the second assigns through them. Both must list the same fields in the same order, so
// the copy has to be of the same class.
void Component::CopyDeclaredInto(Component& copy) const {
  // The flag is no declared field, so neither pass would carry it. It is set directly, without
  // going through SetEnabled.
  copy.enabled_ = enabled_;
  // Visiting only reads the original here; VisitFields is not const because loading writes.
  Collector original;
  const_cast<Component&>(*this).VisitFields(original);
  Assigner assign(original.fields);
  // Reference fields arrive with the original's targets, as nothing here remaps them.
  copy.VisitFields(assign);
}

}  // namespace tf
