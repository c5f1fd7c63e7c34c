/*
 * Parses a catalogue's text and checks its outer shape, leaving the entries under the kind
 * unchecked.
 */
#include "platform/base/CatalogueFile.h"

namespace tf {

std::optional<nlohmann::json> ParseCatalogueFile(std::string_view text, const std::string& source,
                                                 const std::string& kind, std::vector<std::string>& faults) {
  nlohmann::json j;
  try {
    // The two flags make bad syntax throw, which the catch relies on, and let the file contain
    // comments.
    j = nlohmann::json::parse(text, nullptr, true, true);
  } catch (const nlohmann::json::parse_error& e) {
    faults.push_back(source + ": not valid JSON: " + e.what());
    return std::nullopt;
  }
  // The order matters: j[kind] would insert a missing key.
  if (!j.is_object() || !j.contains(kind) || !j[kind].is_object()) {
    faults.push_back(source + ": expected {\"" + kind + "\": {\"NAME\": {...}, ...}}");
    return std::nullopt;
  }
  for (auto& [k, _] : j.items())
    if (k != kind && k != "comment") faults.push_back(source + ": unknown key \"" + k + "\"");
  return j;
}

}  // namespace tf
