/*
 * Picks the message language from the app service; without that service it is English.
 */
#include "ui/Language.h"

#include "platform/scene/World.h"
#include "platform/services/AppServices.h"

namespace tf {

std::string PlayerLanguage(World& world) {
  AppServices* app = world.services().app;
  return app && app->SystemLanguage() == "ru" ? "ru" : "en";
}

}  // namespace tf
