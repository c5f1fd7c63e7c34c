// The language of the player's messages: Russian when the system's language (or --lang) is
// Russian, English otherwise. Screens and battle texts with a Russian variant pick by it.
#pragma once

#include <string>

namespace tf {

class World;

// "en" or "ru".
std::string PlayerLanguage(World& world);

}  // namespace tf
