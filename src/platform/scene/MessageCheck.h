// Scene data that names a message to send (a button's target, message and argument) is
// checked once a scene or template is built: the target answers the message, with an
// operation that takes the argument. Faults name file, object path and field. A type may also
// send to objects of the scene by their names (a menu to its controls): those are checked
// against the scene's top objects `roots`.
#pragma once

#include <string>
#include <vector>

#include "platform/scene/Ref.h"

namespace tf {

class ComponentRegistry;

// A component built from data whose type names a message to send; `where` is "file: path".
struct DataSender {
  CompRefBase component;
  std::string where;
};

void CheckDataMessages(const ComponentRegistry& registry, const std::vector<DataSender>& senders,
                       const std::vector<ObjectRef>& roots, std::vector<std::string>& faults);

}  // namespace tf
