// The typefaces text is drawn with: DejaVu Sans and DejaVu Sans Bold, shipped in the data
// folder's fonts/ with their licence. A run names its data folder's fonts once (UseFontFolder);
// a file missing there is taken from the system's copy of the same typeface, and when that is
// missing too the text is not drawn (the pictures and the game go on) and the run says which
// file it looked for where.
#pragma once

#include <filesystem>
#include <string>

namespace tf::sdl {

// Where Debian's fonts-dejavu-core puts the same typefaces.
inline constexpr const char* kSystemFontFolder = "/usr/share/fonts/truetype/dejavu";
inline constexpr const char* kRegularFontFile = "DejaVuSans.ttf";
inline constexpr const char* kBoldFontFile = "DejaVuSans-Bold.ttf";

struct FontFiles {
  std::filesystem::path regular, bold;  // empty: none found (bold then draws as regular)
  std::string notice;                   // what is missing and what is drawn instead; empty when all is there
};

// Each typeface from `folder`, else from `systemFolder`.
FontFiles FindFonts(const std::filesystem::path& folder, const std::filesystem::path& systemFolder = kSystemFontFolder);
// Text drawn from now on uses the fonts of `folder` (a data folder's fonts/); returns the notice
// (also logged) when something is missing.
std::string UseFontFolder(const std::filesystem::path& folder);
// The fonts in use: those of the last UseFontFolder, else the system's.
const FontFiles& CurrentFonts();

}  // namespace tf::sdl
