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
// The same, for the value stored under `key`: the message names the key and what it holds.
int ParseInt(std::string_view text, std::string_view key);
// The same rule, without stopping: false when the text is not such an integer.
bool TryParseInt(std::string_view text, int& out);

// Reals shown to the player or written as text: the fewest significant digits (at most 7)
// that read back as the same float, laid out without an exponent ("2000", "0.001", "-3.25").
// Whole values print exactly, without a decimal point; zero of either sign is "0".
std::string FormatReal(float value);

}  // namespace tf
