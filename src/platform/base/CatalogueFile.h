// The common shape of a catalogue file: {"<kind>": {"NAME": {...}, ...}} with an optional
// "comment"; faults name the file.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tf {

// The parsed file when it has that shape; otherwise nullopt with the fault recorded. Unknown
// top-level keys are recorded too but do not refuse the file.
std::optional<nlohmann::json> ParseCatalogueFile(std::string_view text, const std::string& source,
                                                 const std::string& kind, std::vector<std::string>& faults);

}  // namespace tf
