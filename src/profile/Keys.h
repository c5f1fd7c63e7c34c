// The profile's keys: every key the game reads or writes, by name, with its kind. Game code
// reaches the store through these, so a key's spelling and kind live in one place:
//
//   keys::gold.Add(profile, 500);               // saturating at the 32-bit limits
//   int level = keys::StoryLevelNumber(profile);
//   keys::MultiplayerMode.Set(profile, "multiplayer5");
//
// An integer key is only read and written as an integer and a string key only as a string;
// a key holding the other kind reads as 0 or "" (the store's own rule).
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "platform/store/ProfileStore.h"
#include "platform/store/Saturate.h"

namespace tf::keys {

// An integer key. `N` holds the name: a string_view for the fixed keys below, a string for
// a key built from data (the families at the end).
template <class N>
class BasicIntKey {
 public:
  constexpr explicit BasicIntKey(N name) : name_(std::move(name)) {}
  constexpr std::string_view Name() const { return name_; }
  int Get(const ProfileStore& store) const { return store.GetInt(name_); }  // 0 when never written
  void Set(ProfileStore& store, int value) const { store.SetInt(name_, value); }
  // Adds n (negative to take away), held at the 32-bit limits; returns the new value.
  int Add(ProfileStore& store, int n) const { return AddToStored(store, name_, n); }

 private:
  N name_;
};

template <class N>
class BasicStringKey {
 public:
  constexpr explicit BasicStringKey(N name) : name_(std::move(name)) {}
  constexpr std::string_view Name() const { return name_; }
  // "" when never written; valid until the next write to the key.
  const std::string& Get(const ProfileStore& store) const { return store.GetString(name_); }
  void Set(ProfileStore& store, std::string_view value) const { store.SetString(name_, value); }

 private:
  N name_;
};

using IntKey = BasicIntKey<std::string_view>;
using StringKey = BasicStringKey<std::string_view>;

// --- first start and progress ---
inline constexpr IntKey firstStart{"firstStart"};
// 1 while a profile whose first values were written before it met the menu (its introductory
// battle, a run started straight in an arena) still owes the menu's first start, and while its
// introductory battle is still to be played.
inline constexpr IntKey firstMenuDue{"firstMenuDue"};
inline constexpr IntKey firstBattleDue{"firstBattleDue"};
inline constexpr StringKey StoryLevel{"StoryLevel"};  // a decimal integer, see StoryLevelNumber
inline constexpr StringKey MultiplayerMode{"MultiplayerMode"};
inline constexpr IntKey wins{"wins"};
inline constexpr IntKey lose{"lose"};
inline constexpr IntKey rank{"rank"};
inline constexpr IntKey winCoef{"winCoef"};
inline constexpr IntKey numLvlPlayer{"numLvlPlayer"};
inline constexpr IntKey SurvDeath{"SurvDeath"};
inline constexpr StringKey Name{"Name"};

// --- currencies and materials ---
inline constexpr IntKey gold{"gold"};
inline constexpr IntKey gem{"gem"};
inline constexpr IntKey wood{"wood"};
inline constexpr IntKey iron{"iron"};
inline constexpr IntKey rock{"rock"};
inline constexpr IntKey powder{"powder"};
inline constexpr IntKey lava{"lava"};
inline constexpr IntKey diamond{"diamond"};
inline constexpr IntKey fireRune{"fireRune"};
inline constexpr IntKey starRune{"starRune"};
inline constexpr IntKey sunRune{"sunRune"};
inline constexpr IntKey lightningRune{"lightningRune"};
inline constexpr IntKey waterRune{"waterRune"};
inline constexpr IntKey scrollUpgrade{"scrollUpgrade"};

// --- items (record format and list rules in WeaponItems.h) ---
inline constexpr StringKey items{"items"};
inline constexpr IntKey lastItem{"lastItem"};
inline constexpr StringKey weapon{"weapon"};  // the item number of the equipped item
inline constexpr IntKey HaveNewWeap{"HaveNewWeap"};

// --- character skills and skins ---
inline constexpr IntKey charLevel{"charLevel"};
inline constexpr IntKey maxHp{"maxHp"};
inline constexpr IntKey stunLess{"stunLess"};
inline constexpr IntKey speed{"speed"};
inline constexpr IntKey chanceRevive{"chanceRevive"};
inline constexpr IntKey regenHp{"regenHp"};
inline constexpr IntKey lifeSteal{"lifeSteal"};
inline constexpr IntKey critDamage{"critDamage"};
inline constexpr IntKey backDamage{"backDamage"};
inline constexpr IntKey curSkin{"curSkin"};

// --- time-based offers ---
inline constexpr IntKey dailyRew5{"dailyRew5"};
inline constexpr IntKey dayNum2{"dayNum2"};
inline constexpr IntKey weekDay4{"weekDay4"};
inline constexpr StringKey spine{"spine"};
inline constexpr IntKey weaponChange{"weaponChange"};

// --- ads, prompts and notifications ---
inline constexpr IntKey noads{"noads"};
// 1 once the player bought "no ads": a key of its own, so the battles' writes of "noads" 0 (the
// story's first ads) never take back what was paid for.
inline constexpr IntKey noadsBought{"noadsBought"};
inline constexpr IntKey DoWeapRew{"DoWeapRew"};
inline constexpr IntKey RateIts{"RateIts"};
inline constexpr IntKey instag{"instag"};

// --- daily rewards, the reward calendar, the prize wheel and the reminders ---
// (dailyRew5, dayNum2, weekDay4 and spine are with the time-based offers above.)
// The identifier of the reminder scheduled last under each name; 0 = none.
inline constexpr IntKey Notify{"Notify"};
inline constexpr IntKey Notify2{"Notify2"};
inline constexpr IntKey Notify4{"Notify4"};
inline constexpr IntKey Notify6{"Notify6"};
// A daily shop offer's key, named by its prefsName: the day of the month it was last taken.
BasicIntKey<std::string> DailyOffer(std::string_view prefsName);

// --- one-time menu codes (1 once used) ---
inline constexpr IntKey quokkabonus42{"quokkabonus42"};
inline constexpr IntKey favorq314{"favorq314"};

// --- the weapon shop's offers of the day and the achievements ---
inline constexpr IntKey weaponShop1{"weaponShop1"};  // template index offered in slot 1
inline constexpr IntKey weaponShop2{"weaponShop2"};
inline constexpr IntKey weaponShop3{"weaponShop3"};
inline constexpr IntKey weaponShop4{"weaponShop4"};
// An achievement's state under its own key ("ach1" to "ach12"): 0 locked, 1 reached, 2 collected.
BasicIntKey<std::string> AchievementState(std::string_view pref);

// --- families: the key name depends on data ---
// The record of item `number` is stored under the item number itself.
BasicStringKey<std::string> ItemRecord(std::string_view number);
BasicStringKey<std::string> ItemRecord(int number);
// Fire-rune upgrades applied to item `number` ("f" + the item number).
BasicIntKey<std::string> FireUpgrades(std::string_view number);
// Ownership of skin `skin` ("s" + the skin number), 1 = owned.
BasicIntKey<std::string> SkinOwned(int skin);

// The story level as a number. Stops the running operation, naming the key and what it
// holds, when the stored text is not a decimal integer.
int StoryLevelNumber(const ProfileStore& store);

// No banner and no interstitial: "noads" 1 (a new player) or "no ads" bought.
bool AdsOff(const ProfileStore& store);

}  // namespace tf::keys
