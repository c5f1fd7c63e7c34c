/*
 * Turns the store's last error into a line for the player, but only when saving changes between
 * working and failing. `failing_` carries the state from one call to the next.
 */
#include "profile/SaveNotices.h"

#include <fmt/format.h>

#include "platform/store/ProfileStore.h"

namespace tf {

std::string SaveWatch::Look(const ProfileStore& store, std::string_view language) {
  if (store.Path().empty()) return {};
  const bool failing = !store.LastError().empty();
  // A different error during the same spell of failures gives no second line.
  if (failing == failing_) return {};
  failing_ = failing;
  const bool russian = language == "ru";
  if (failing)
    return russian ? fmt::format("Прогресс не сохраняется ({}); игра пробует снова.", store.LastError())
                   : fmt::format("Progress is not being saved ({}); the game keeps trying.", store.LastError());
  return russian ? "Прогресс снова сохраняется." : "Progress is saved again.";
}

}  // namespace tf
