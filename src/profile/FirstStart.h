// The values a fresh profile starts with.
#pragma once

#include <functional>

namespace tf {

class ProfileStore;
class Random;

// The template of every profile's first weapon item.
inline constexpr int kFirstWeaponTemplate = 1;

// Writes the first-start values when "firstStart" reads 0, in their fixed order, the first
// weapon item (template 1, equipped) before "firstStart" itself so that item exists whenever
// "firstStart" is 1. Returns whether it wrote them. The main menu runs this when it is created;
// a run that starts straight in an arena runs it first, so the arena finds a profile to play.
bool WriteFirstStartValues(ProfileStore& store, Random& random);
// The same, with the first item added by `addFirstItem` (the menu adds it through its own
// operation, which also shows the new-items marker and keeps its item cache).
bool WriteFirstStartValues(ProfileStore& store, Random& random, const std::function<void()>& addFirstItem);

}  // namespace tf
