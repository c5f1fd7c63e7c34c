/*
 * Builds the keys whose names depend on data and answers two questions that need more than one
 * plain read. These keys own their name as a string, so they stay valid after the argument is
 * gone.
 */
#include "profile/Keys.h"

#include "platform/base/Errors.h"

namespace tf::keys {

BasicStringKey<std::string> ItemRecord(std::string_view number) {
  return BasicStringKey<std::string>(std::string(number));
}
// Gives the same key as the text form: 12 and "12" both name the key "12".
BasicStringKey<std::string> ItemRecord(int number) { return BasicStringKey<std::string>(std::to_string(number)); }
BasicIntKey<std::string> FireUpgrades(std::string_view number) {
  return BasicIntKey<std::string>("f" + std::string(number));
}
BasicIntKey<std::string> AchievementState(std::string_view pref) { return BasicIntKey<std::string>(std::string(pref)); }
// Skin 0, which a new profile owns, is stored under "s0".
BasicIntKey<std::string> SkinOwned(int skin) { return BasicIntKey<std::string>("s" + std::to_string(skin)); }

BasicIntKey<std::string> DailyOffer(std::string_view prefsName) {
  return BasicIntKey<std::string>(std::string(prefsName));
}

int StoryLevelNumber(const ProfileStore& store) { return ParseInt(StoryLevel.Get(store), StoryLevel.Name()); }

bool AdsOff(const ProfileStore& store) { return noads.Get(store) == 1 || noadsBought.Get(store) == 1; }

}  // namespace tf::keys
