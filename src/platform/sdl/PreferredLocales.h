// The system's preferred locales as SDL reads them: the desktop's settings, or a browser's
// languages in a web build.
#pragma once

#include <string>
#include <vector>

namespace tf::sdl {

// Most wanted first, each as "language" or "language_COUNTRY" ("ru_RU", "en"); empty when the
// system names none.
std::vector<std::string> PreferredLocales();

}  // namespace tf::sdl
