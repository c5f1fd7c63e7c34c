/*
 * Copies SDL's locale list into strings, in SDL's order, and frees the list on return.
 */
#include "platform/sdl/PreferredLocales.h"

#include <SDL.h>

#include <memory>

namespace tf::sdl {

std::vector<std::string> PreferredLocales() {
  std::vector<std::string> out;
  const std::unique_ptr<SDL_Locale, decltype(&SDL_free)> list(SDL_GetPreferredLocales(), &SDL_free);
  if (!list) return out;
  // An entry without a language ends the array; a missing country leaves the language alone.
  for (const SDL_Locale* l = list.get(); l->language; ++l) {
    std::string locale = l->language;
    if (l->country) locale += std::string("_") + l->country;
    out.push_back(std::move(locale));
  }
  return out;
}

}  // namespace tf::sdl
