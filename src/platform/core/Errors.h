// The failure model: a failed lookup of a required object or an unparsable stored number
// stops the running operation. Game code throws OperationStopped; the engine catches it at
// every call boundary (lifecycle calls, messages, contacts, routines), logs it once with the
// component and object, and lets the frame go on for everyone else.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace tf {

class OperationStopped : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

[[noreturn]] void Stop(std::string reason);

// Integers in stored strings are plain decimal digits with an optional leading "-".
// Anything else (or a value outside 32 bits) stops the operation that read it.
int ParseInt(std::string_view text);
// The same rule, without stopping: false when the text is not such an integer.
bool TryParseInt(std::string_view text, int& out);

// Reals shown to the player: shortest form, at most 7 significant digits, no ".0".
std::string FormatReal(float value);

}  // namespace tf
