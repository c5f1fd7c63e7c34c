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
// "firstStart" is 1. Returns whether it wrote them.
bool WriteFirstStartValues(ProfileStore& store, Random& random);
// The same, with the first item added by `addFirstItem` (the menu adds it through its own
// operation, which also shows the new-items marker and keeps its item cache).
bool WriteFirstStartValues(ProfileStore& store, Random& random, const std::function<void()>& addFirstItem);

// A fresh profile that meets a battle before the menu (the loading screen's introductory
// battle, a run started straight in an arena) gets its first values then, so the battle has a
// weapon and a level, and "noads" before the ads dispatcher's first frame reads it; the menu's
// first visit still runs its first start, and the introductory battle stays due until played.
bool WriteFirstStartValuesBeforeMenu(ProfileStore& store, Random& random);
// Whether the menu's creation runs the first start: on a fresh profile, and on the first visit
// of one whose values were written before it met the menu.
bool MenuFirstStartDue(const ProfileStore& store);
// The values of the menu's first start: the whole table on a fresh profile; on one written
// before, only the weapon offer's count of a new player (the app's start counted afresh since).
// Nothing that battles before the menu earned is reset.
void WriteMenuFirstStart(ProfileStore& store, Random& random, const std::function<void()>& addFirstItem);
// Whether the introductory battle is still to come, and that it has been played.
bool FirstBattleDue(const ProfileStore& store);
void FirstBattlePlayed(ProfileStore& store);

}  // namespace tf
