// What the player is told about saving while the game runs: the first failed commit of a spell
// of failures, once, and the first commit after it that saves again. The window shows these in
// the banner of the start-up notice; a headless run logs them.
#pragma once

#include <string>
#include <string_view>

namespace tf {

class ProfileStore;

class SaveWatch {
 public:
  // After a frame's commit: the line to show now ("" when saving did not change state), in
  // `language` ("ru" or else English). A store kept in memory only says nothing here: the
  // start-up notice already said that progress is not saved.
  std::string Look(const ProfileStore& store, std::string_view language);

 private:
  bool failing_ = false;
};

}  // namespace tf
