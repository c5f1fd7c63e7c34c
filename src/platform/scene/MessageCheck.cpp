#include "platform/scene/MessageCheck.h"

#include <fmt/format.h>

#include "platform/scene/GameObject.h"
#include "platform/scene/Registry.h"

namespace tf {

std::string_view ParamName(MessageParam p) {
  switch (p) {
    case MessageParam::None:
      return "no argument";
    case MessageParam::Int:
      return "an int";
    case MessageParam::Float:
      return "a float";
    case MessageParam::String:
      return "a string";
    case MessageParam::Object:
      return "an object";
  }
  return "?";
}

// As the handlers convert: an int serves a float, none serves an object (an empty handle),
// and an operation without argument ignores whatever comes.
bool ParamFits(MessageParam sent, MessageParam taken) {
  switch (taken) {
    case MessageParam::None:
      return true;
    case MessageParam::Float:
      return sent == MessageParam::Float || sent == MessageParam::Int;
    case MessageParam::Object:
      return sent == MessageParam::Object || sent == MessageParam::None;
    default:
      return sent == taken;
  }
}

namespace {

// One message `at` names: its target answers it, with an operation that takes the argument.
void CheckMessage(const ComponentRegistry& registry, const std::string& at, const DataMessage& m,
                  std::vector<std::string>& faults) {
  if (!m.argumentFault.empty()) faults.push_back(at + m.argumentFault);
  if (m.message.empty()) return;
  GameObject* to = m.target.Get();
  if (!to) {
    faults.push_back(fmt::format("{}{}: no object to send \"{}\" to", at, m.messageField, m.message));
    return;
  }
  bool answered = false;
  std::string has;
  for (auto& other : to->Components()) {
    has += (has.empty() ? "" : ", ") + std::string(other->TypeName());
    const ComponentType* t = registry.Find(other->TypeName());
    if (!t) continue;
    auto it = t->params.find(m.message);
    if (it == t->params.end()) continue;
    answered = true;
    if (m.argumentFault.empty() && !ParamFits(m.argument, it->second))
      faults.push_back(fmt::format("{}{}: \"{}\" of {} on {} takes {}, the data sends {}", at, m.argumentField,
                                   m.message, other->TypeName(), to->Path(), ParamName(it->second),
                                   ParamName(m.argument)));
  }
  if (!answered)
    faults.push_back(fmt::format("{}{}: no component of {} answers \"{}\" ({})", at, m.messageField, to->Path(),
                                 m.message, has.empty() ? "it has none" : "it has " + has));
}

}  // namespace

void CheckDataMessages(const ComponentRegistry& registry, const std::vector<DataSender>& senders,
                       const std::vector<ObjectRef>& roots, std::vector<std::string>& faults) {
  for (const DataSender& s : senders) {
    Component* c = s.component.GetBase();
    const ComponentType* type = c ? registry.Find(c->TypeName()) : nullptr;
    if (!type || (!type->sends && !type->sendsInScene)) continue;
    // A fault already found here (a target path that names nothing) is not repeated as a
    // message its fallback does not answer.
    bool faulty = false;
    for (const std::string& f : faults) faulty = faulty || f.rfind(s.where + ":", 0) == 0;
    if (faulty) continue;

    std::string at = fmt::format("{}: {}.", s.where, c->TypeName());
    if (type->sends) CheckMessage(registry, at, type->sends(*c), faults);
    if (type->sendsInScene)
      for (const DataMessage& m : type->sendsInScene(*c, roots)) CheckMessage(registry, at, m, faults);
  }
}

}  // namespace tf
