/*
 * Picks the regular and bold typeface files and keeps the choice for the whole process. The static
 * inside InUse is the one shared copy: it starts out filled from the system folder, UseFontFolder
 * overwrites it, and CurrentFonts returns a reference to it, so what a caller holds changes with
 * the next UseFontFolder.
 */
#include "platform/sdl/Fonts.h"

#include <fmt/format.h>

#include <system_error>

#include "platform/base/Log.h"

namespace tf::sdl {

namespace {

FontFiles& InUse() {
  static FontFiles fonts = FindFonts(kSystemFontFolder, kSystemFontFolder);
  return fonts;
}

}  // namespace

FontFiles FindFonts(const std::filesystem::path& folder, const std::filesystem::path& systemFolder) {
  FontFiles found;
  std::string& notice = found.notice;
  auto pick = [&](const char* file) -> std::filesystem::path {
    std::error_code ec;
    // The error_code form makes a path that cannot be examined count as missing instead of
    // throwing.
    if (std::filesystem::is_regular_file(folder / file, ec)) return folder / file;
    if (std::filesystem::is_regular_file(systemFolder / file, ec)) {
      notice += fmt::format("{}{} is missing; drawing with the system's {}", notice.empty() ? "" : "; ",
                            (folder / file).string(), (systemFolder / file).string());
      return systemFolder / file;
    }
    notice += fmt::format("{}{} is missing (and so is {})", notice.empty() ? "" : "; ", (folder / file).string(),
                          (systemFolder / file).string());
    return {};
  };
  found.regular = pick(kRegularFontFile);
  found.bold = pick(kBoldFontFile);
  // pick has already added text for each missing file, so these endings can start with a
  // semicolon.
  if (found.regular.empty())
    notice += "; texts are not drawn (put the game's fonts back, or install fonts-dejavu-core)";
  else if (found.bold.empty())
    notice += "; bold texts are drawn regular";
  return found;
}

std::string UseFontFolder(const std::filesystem::path& folder) {
  InUse() = FindFonts(folder);
  if (!InUse().notice.empty()) LogLine("fonts: " + InUse().notice);
  return InUse().notice;
}

const FontFiles& CurrentFonts() { return InUse(); }

}  // namespace tf::sdl
