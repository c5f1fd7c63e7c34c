/*
 * Reads, checks and saves the player's settings as JSON. ReadSettings parses the text and hands it
 * to FromJson, whose checks throw a Fault; both kinds of failure end in the defaults, a notice and
 * the file being moved aside. WriteSettings builds the whole text first, writes it to a temporary
 * file and renames that over the old one. Whatever ToJson writes has to pass FromJson, or the next
 * start would reject the saved file.
 */
#include "platform/services/Settings.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "platform/base/TimeStamp.h"
#include "platform/services/DataPaths.h"

namespace tf {

namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

constexpr const char* kSettingsFile = "settings.json";
constexpr const char* kFaultyKind = "faulty";

// Thrown by WholeIn and FromJson and caught in ReadSettings, where `what` completes the sentence
// "The settings file ... is faulty: ...".
struct Fault {
  std::string what;
};

// Both ends are allowed. A number with a fraction part, even 80.0, is refused because JSON holds
// it as a float.
int WholeIn(const json& j, const char* key, int low, int high) {
  const json& v = j.at(key);
  if (!v.is_number_integer()) throw Fault{fmt::format("\"{}\" is not a whole number", key)};
  // Read as 64 bits so that 5000000000 reaches the range test whole instead of being cut to an int
  // first.
  const int64_t n = v.get<int64_t>();
  if (n < low || n > high) throw Fault{fmt::format("\"{}\" is {}, outside {} to {}", key, n, low, high)};
  return static_cast<int>(n);
}

Settings FromJson(const json& j) {
  if (!j.is_object()) throw Fault{"it is not a JSON object"};
  Settings s;
  // A null counts as missing, so the field keeps its default. Keys not asked for here pass without
  // a fault.
  auto has = [&](const char* key) { return j.contains(key) && !j.at(key).is_null(); };
  if (has("width")) s.width = WholeIn(j, "width", Settings::kSmallestWindow, Settings::kLargestWindow);
  if (has("height")) s.height = WholeIn(j, "height", Settings::kSmallestWindow, Settings::kLargestWindow);
  // A window may stand partly off the first display (on a second one, left of it).
  if (has("x")) s.x = WholeIn(j, "x", -Settings::kLargestWindow * 4, Settings::kLargestWindow * 4);
  if (has("y")) s.y = WholeIn(j, "y", -Settings::kLargestWindow * 4, Settings::kLargestWindow * 4);
  // Runs after both reads, so a null on one side also counts as one without the other.
  if (s.x.has_value() != s.y.has_value()) throw Fault{"\"x\" and \"y\" are given one without the other"};
  if (has("fullscreen")) {
    if (!j.at("fullscreen").is_boolean()) throw Fault{"\"fullscreen\" is not true or false"};
    s.fullscreen = j.at("fullscreen").get<bool>();
  }
  if (has("musicVolume")) s.musicVolume = WholeIn(j, "musicVolume", 0, 100);
  if (has("effectsVolume")) s.effectsVolume = WholeIn(j, "effectsVolume", 0, 100);
  if (has("language")) {
    const json& l = j.at("language");
    if (!l.is_string() || (l != "auto" && l != "en" && l != "ru"))
      throw Fault{fmt::format("\"language\" is {}, not \"auto\", \"en\" or \"ru\"", l.dump())};
    s.language = l.get<std::string>();
  }
  if (has("textScale"))
    s.textScale = WholeIn(j, "textScale", Settings::kSmallestTextScale, Settings::kLargestTextScale);
  return s;
}

json ToJson(const Settings& s) {
  json j;
  j["width"] = s.width;
  j["height"] = s.height;
  // Written only as a pair, since FromJson refuses a lone coordinate.
  if (s.x && s.y) {
    j["x"] = *s.x;
    j["y"] = *s.y;
  }
  j["fullscreen"] = s.fullscreen;
  j["musicVolume"] = s.musicVolume;
  j["effectsVolume"] = s.effectsVolume;
  j["language"] = s.language;
  j["textScale"] = s.textScale;
  return j;
}

// Moves the file to "<name>.faulty-<time>[-n]", never over a file already there; the new
// name, or empty with `error`.
fs::path MoveAside(const fs::path& file, std::string& error) {
  const std::string stamp = LocalTimeStamp();
  for (int n = 1; n < 1000; ++n) {
    fs::path target = file;
    // The first try has no number and the second ends in "-2", so several faulty files from the
    // same stamp can stand side by side.
    target += n == 1 ? fmt::format(".{}-{}", kFaultyKind, stamp) : fmt::format(".{}-{}-{}", kFaultyKind, stamp, n);
    // A hard link never replaces what is there; the first name goes once the second holds.
    if (::link(file.c_str(), target.c_str()) == 0) {
      ::unlink(file.c_str());
      return target;
    }
    // Only a taken name is worth another try; any other error would meet the next name as well.
    if (errno == EEXIST) continue;
    error = std::strerror(errno);
    return {};
  }
  error = "no free name to move it to";
  return {};
}

}  // namespace

fs::path DefaultSettingsPath() { return UserConfigDir() / kSettingsFile; }

SettingsRead ReadSettings(const fs::path& file) {
  SettingsRead read;
  std::error_code ec;
  if (!fs::exists(file, ec)) return read;
  std::string fault;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    // The file stays where it is, as nothing is known yet about its content.
    read.notice = fmt::format("The settings file {} cannot be read ({}); the default settings are used this run.",
                              file.string(), std::strerror(errno));
    return read;
  }
  std::stringstream text;
  text << in.rdbuf();
  try {
    read.settings = FromJson(json::parse(text.str()));
    return read;
  } catch (const json::parse_error& e) {
    fault = fmt::format("it is not JSON ({})", e.what());
  } catch (const Fault& f) {
    fault = f.what;
  }
  read.settings = Settings{};
  std::string why;
  // Without this move the next WriteSettings would rename its new file over the faulty one, and
  // the player's text would be lost.
  const fs::path aside = MoveAside(file, why);
  read.notice = aside.empty() ? fmt::format(
                                    "The settings file {} is faulty: {}; it could not be moved aside ({}), and "
                                    "the default settings are used this run.",
                                    file.string(), fault, why)
                              : fmt::format(
                                    "The settings file {} is faulty: {}; it was moved to {}, and the default "
                                    "settings are used.",
                                    file.string(), fault, aside.string());
  return read;
}

bool WriteSettings(const fs::path& file, const Settings& settings, std::string& error) {
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  if (ec) {
    error = fmt::format("The settings cannot be saved: the folder {} cannot be made ({}).", file.parent_path().string(),
                        ec.message());
    return false;
  }
  fs::path temporary = file;
  // In the same folder, so the rename stays within one file system; the process id keeps two
  // running copies off each other's temporary file.
  temporary += fmt::format(".new-{}", ::getpid());
  const std::string text = ToJson(settings).dump(2) + "\n";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = fmt::format("The settings cannot be saved to {} ({}).", file.string(), std::strerror(errno));
    return false;
  }
  size_t done = 0;
  // write may take only part of the text or be interrupted by a signal, so the loop goes on from
  // `done`.
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  const int writeErrno = errno;
  // The content is flushed before the rename; otherwise a crash could leave the settings name on a
  // file whose data never reached the disk.
  const bool written = done == text.size() && ::fsync(fd) == 0;
  ::close(fd);
  // The rename is tried only after a full write, so on failure the old settings file is still in
  // place and just the temporary one is removed.
  if (!written || ::rename(temporary.c_str(), file.c_str()) != 0) {
    error = fmt::format("The settings cannot be saved to {} ({}).", file.string(),
                        std::strerror(written ? errno : writeErrno));
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace tf
