// Component types by their class names, so scene data can name them, and the named
// messages each type answers.
#pragma once

#include <concepts>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace tf {

// A message carries at most one argument.
using MessageArg = std::variant<std::monostate, int, float, std::string, ObjectRef>;
std::string DescribeArg(const MessageArg& arg);

// What an operation answering a message takes, or what a message is sent with.
enum class MessageParam { None, Int, Float, String, Object };
std::string_view ParamName(MessageParam p);
// Whether a message sent with `sent` reaches an operation taking `taken`.
bool ParamFits(MessageParam sent, MessageParam taken);

// A message a component sends as its scene data names it (a button's), checked when the
// scene loads: the target must answer it, with an operation that takes the argument.
struct DataMessage {
  ObjectRef target;                            // where it goes (a field's default resolved)
  std::string message;                         // none when empty
  MessageParam argument = MessageParam::None;  // what it is sent with
  std::string argumentFault;                   // "field: why" when the argument cannot be sent
  std::string messageField = "message";        // the fields that name them, for faults
  std::string argumentField = "argumentType";
};

struct ComponentType {
  std::string name;
  std::function<std::unique_ptr<Component>()> create;
  // Handlers return false when the argument does not fit the operation.
  std::unordered_map<std::string, std::function<bool(Component&, const MessageArg&)>> messages;
  std::unordered_map<std::string, MessageParam> params;  // of each message
  // The message a component of this type names in its data; null for most types.
  DataMessage (*sends)(const Component&) = nullptr;
  // The messages a component of this type sends to objects of the scene it is built into (a
  // menu's to its controls), given the scene's top objects; checked like `sends`. Null for most.
  std::vector<DataMessage> (*sendsInScene)(const Component&, const std::vector<ObjectRef>& roots) = nullptr;
  // The objects a component of this type finds by name and cannot work without, which every
  // scene holding one must hold (its `kNeeds`); empty for most types.
  std::span<const std::string_view> needs;
  ClassCasts casts;  // which classes this one is reached as
};

namespace detail {
template <class A>
bool ConvertArg(const MessageArg& arg, A& out) {
  using D = std::decay_t<A>;
  if constexpr (std::is_same_v<D, int>) {
    if (auto* i = std::get_if<int>(&arg)) return out = *i, true;
  } else if constexpr (std::is_same_v<D, float>) {
    if (auto* f = std::get_if<float>(&arg)) return out = *f, true;
    if (auto* i = std::get_if<int>(&arg)) return out = static_cast<float>(*i), true;
  } else if constexpr (std::is_same_v<D, std::string>) {
    if (auto* s = std::get_if<std::string>(&arg)) return out = *s, true;
  } else if constexpr (std::is_same_v<D, ObjectRef>) {
    if (auto* o = std::get_if<ObjectRef>(&arg)) return out = *o, true;
    if (std::holds_alternative<std::monostate>(arg)) return out = ObjectRef{}, true;
  }
  return false;
}

template <class A>
constexpr MessageParam ParamOf() {
  using D = std::decay_t<A>;
  if constexpr (std::is_same_v<D, int>)
    return MessageParam::Int;
  else if constexpr (std::is_same_v<D, float>)
    return MessageParam::Float;
  else if constexpr (std::is_same_v<D, std::string>)
    return MessageParam::String;
  else {
    static_assert(std::is_same_v<D, ObjectRef>, "a message takes an int, a float, a string or an object");
    return MessageParam::Object;
  }
}
}  // namespace detail

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(ComponentType& type) : type_(type) {}
  // An operation without argument; it also answers a message sent with one (ignored).
  TypeBuilder& Message(std::string name, void (T::*op)()) {
    type_.params[name] = MessageParam::None;
    type_.messages[std::move(name)] = [op](Component& c, const MessageArg&) {
      (static_cast<T&>(c).*op)();
      return true;
    };
    return *this;
  }
  template <class A>
  TypeBuilder& Message(std::string name, void (T::*op)(A)) {
    type_.params[name] = detail::ParamOf<A>();
    type_.messages[std::move(name)] = [op](Component& c, const MessageArg& arg) {
      std::decay_t<A> value{};
      if (!detail::ConvertArg(arg, value)) return false;
      (static_cast<T&>(c).*op)(value);
      return true;
    };
    return *this;
  }

 private:
  ComponentType& type_;
};

// A type lists the messages it answers beside its fields:
//   static void Messages(auto& type) { type.Message("Play", &ParticleSystem::Play); }
// a type whose data names a message to send says which: `DataMessage SentMessage() const`;
// one that sends to objects of its scene lists them: `std::vector<DataMessage> SentMessages(roots) const`;
// and a type that finds objects by name lists those it needs:
//   static constexpr std::string_view kNeeds[] = {"Menu"};
class ComponentRegistry {
 public:
  template <class T>
  TypeBuilder<T> Register() {
    ComponentType& t = types_[std::string(T::kTypeName)];
    t.name = std::string(T::kTypeName);
    t.create = [] { return std::make_unique<T>(); };
    t.casts.Forget();
    TypeBuilder<T> builder(t);
    if constexpr (requires { T::Messages(builder); }) T::Messages(builder);
    if constexpr (requires(const T& c) {
                    { c.SentMessage() } -> std::same_as<DataMessage>;
                  })
      t.sends = [](const Component& c) { return static_cast<const T&>(c).SentMessage(); };
    if constexpr (requires(const T& c, const std::vector<ObjectRef>& roots) {
                    { c.SentMessages(roots) } -> std::same_as<std::vector<DataMessage>>;
                  })
      t.sendsInScene = [](const Component& c, const std::vector<ObjectRef>& roots) {
        return static_cast<const T&>(c).SentMessages(roots);
      };
    if constexpr (requires { std::span<const std::string_view>(T::kNeeds); }) t.needs = T::kNeeds;
    return builder;
  }
  const ComponentType* Find(std::string_view name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : &it->second;
  }
  const std::map<std::string, ComponentType, std::less<>>& Types() const { return types_; }

 private:
  std::map<std::string, ComponentType, std::less<>> types_;
};

}  // namespace tf
