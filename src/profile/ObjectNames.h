// The scene objects the game finds by name: every name once, so an object's spelling lives in
// one place, as the profile's keys do in Keys.h:
//
//   MainConfig& manager = w.Require<MainConfig>(objects::MainConfig);   // "_MainConfig"
//   if (ObjectRef menu = w.Find(objects::Menu)) w.SendMessage(menu, "ShowGoldGem");
//
// A component that cannot work without an object lists it beside itself,
//
//   static constexpr std::string_view kNeeds[] = {objects::MainConfig, objects::HERO};
//
// and `--check-data` checks that every scene showing the component holds the object. What a
// component only uses when it is there (a `Find` it checks), or only in one mode's path, is no
// need.
#pragma once

#include <string>
#include <string_view>

namespace tf::objects {

// --- battles: the manager, fighters, weapons and what they show ---
inline constexpr std::string_view ADS{"ADS"};
// Each constant views a string literal, which lives for the whole run, so it can be kept or listed
// in a constexpr `kNeeds` array without copying. The identifier repeats the object's name wherever
// C++ allows it; the exceptions are pointed out where they occur. The text between the quotes is
// what has to match the scene, not the identifier.
inline constexpr std::string_view ButtonReleaseWeap{"ButtonReleaseWeap"};
// Six names in this list start with an underscore that the identifier drops, because C++ reserves
// identifiers that begin with an underscore and a capital letter. The underscore is still part of
// the object's name.
inline constexpr std::string_view Callouts{"_Callouts"};
inline constexpr std::string_view Canvas{"Canvas"};
// The "(Clone)" ending is part of the name looked up. Parentheses cannot stand in an identifier,
// so `_Clone` takes their place.
inline constexpr std::string_view ChestOpenInGame_Clone{"ChestOpenInGame(Clone)"};
// A separate name from the chest above: neither is the start of the other, since "Scroll" comes
// before "InGame".
inline constexpr std::string_view ChestOpenScrollInGame_Clone{"ChestOpenScrollInGame(Clone)"};
inline constexpr std::string_view dmgText{"dmgText"};
inline constexpr std::string_view effectRevive{"effectRevive"};
inline constexpr std::string_view flameEffect{"flameEffect"};
inline constexpr std::string_view HERO{"HERO"};
inline constexpr std::string_view Joystick{"Joystick"};
// The name used in the example at the top of this header, where `MainConfig` is the component type
// and `objects::MainConfig` the object that carries it.
inline constexpr std::string_view MainConfig{"_MainConfig"};
inline constexpr std::string_view pauseMenu{"pauseMenu"};
// Not to be confused with "ButtonReleaseWeap" above; these are two names for two lookups.
inline constexpr std::string_view releaseButton{"releaseButton"};
inline constexpr std::string_view restoreHp{"restoreHp"};
inline constexpr std::string_view reviveHero{"reviveHero"};
// Shares its identifier with the component class `tf::SkinCollector`, and `WeaponCollector` below
// does the same. Keep the `objects::` qualifier: inside namespace tf the bare name means the
// class, and a using-directive for this namespace could make it ambiguous.
inline constexpr std::string_view SkinCollector{"_SkinCollector"};
inline constexpr std::string_view t_death{"t_death"};
inline constexpr std::string_view WeaponCollector{"_WeaponCollector"};

// --- rewards, chests, the wheel, crafting and upgrades ---
inline constexpr std::string_view b_craftItem{"b_craftItem"};
inline constexpr std::string_view b_skillLevelUp{"b_skillLevelUp"};
// This name and the next two each begin with the one before: "bb_upgrade", "bb_upgradeScroll",
// "bb_upgradeScrollIco". They stay distinct only as whole names, so a search by prefix would mix
// them up.
inline constexpr std::string_view bb_upgrade{"bb_upgrade"};
inline constexpr std::string_view bb_upgradeScroll{"bb_upgradeScroll"};
inline constexpr std::string_view bb_upgradeScrollIco{"bb_upgradeScrollIco"};
// An identifier can neither start with a digit nor contain a dot, so the number moves to the end:
// "200.Craft" becomes `Craft200`. `Character100`, `Ruletka400` and `weapon0` follow the same
// pattern.
inline constexpr std::string_view Craft200{"200.Craft"};
inline constexpr std::string_view CraftView{"_CraftView"};
inline constexpr std::string_view daySelecter{"daySelecter"};
inline constexpr std::string_view itemsCharacteristics{"itemsCharacteristics"};
inline constexpr std::string_view itemsView{"itemsView"};
// The whole name is just "Menu"; "_MenuChests", "ShopMenu" and "pauseMenu" are other entries that
// merely contain the word.
inline constexpr std::string_view Menu{"Menu"};
inline constexpr std::string_view MenuChests{"_MenuChests"};
// The third red marker, "redMarkerItems", is listed with the menus further down.
inline constexpr std::string_view redMarkerAchi{"redMarkerAchi"};
inline constexpr std::string_view redMarkerSpin{"redMarkerSpin"};
inline constexpr std::string_view runeSelectBg{"runeSelectBg"};
inline constexpr std::string_view s_blacksmith{"s_blacksmith"};
inline constexpr std::string_view s_click{"s_click"};
inline constexpr std::string_view s_upgradeWeapon{"s_upgradeWeapon"};
inline constexpr std::string_view selectCraft{"selectCraft"};
inline constexpr std::string_view spinCircle{"spinCircle"};
inline constexpr std::string_view spinCostPlane{"spinCostPlane"};
// Made of "t_" and the profile key `charLevel`. Several text names follow this pattern, but not
// all of them, so look the name up here instead of building it from a key.
inline constexpr std::string_view t_charLevel{"t_charLevel"};
inline constexpr std::string_view t_costGemUpgrade{"t_costGemUpgrade"};
inline constexpr std::string_view t_craftListNum{"t_craftListNum"};
inline constexpr std::string_view t_runeCost{"t_runeCost"};
inline constexpr std::string_view t_scrollUpgrade{"t_scrollUpgrade"};
inline constexpr std::string_view t_upgradeLevel{"t_upgradeLevel"};
inline constexpr std::string_view upgradeButtonPanel{"upgradeButtonPanel"};
inline constexpr std::string_view weaponIconUpgrade{"weaponIconUpgrade"};

// the craft screen's stocks and prices, the skills screen's levels
inline constexpr std::string_view t_wood{"t_wood"};
// With "t_wood" above, the names down to "t_diamond" are "t_" plus the material keys in Keys.h:
// wood, iron, rock, powder, lava and diamond. The rune stocks have no such names here.
inline constexpr std::string_view t_iron{"t_iron"};
inline constexpr std::string_view t_rock{"t_rock"};
inline constexpr std::string_view t_powder{"t_powder"};
inline constexpr std::string_view t_lava{"t_lava"};
inline constexpr std::string_view t_diamond{"t_diamond"};
// The price texts end in "Need", which keeps them apart from "t_gold" and "t_gem" in the menus
// section.
inline constexpr std::string_view t_goldNeed{"t_goldNeed"};
inline constexpr std::string_view t_gemNeed{"t_gemNeed"};
// The eight names from here to "t_s_critDamage" are "t_s_" plus the matching skill key in Keys.h,
// so `maxHp` gives "t_s_maxHp". The order differs from the order of the keys, so do not pair the
// two lists by position.
inline constexpr std::string_view t_s_maxHp{"t_s_maxHp"};
inline constexpr std::string_view t_s_stunLess{"t_s_stunLess"};
inline constexpr std::string_view t_s_lifeSteal{"t_s_lifeSteal"};
inline constexpr std::string_view t_s_speed{"t_s_speed"};
inline constexpr std::string_view t_s_backDamage{"t_s_backDamage"};
inline constexpr std::string_view t_s_chanceRevive{"t_s_chanceRevive"};
inline constexpr std::string_view t_s_regenHp{"t_s_regenHp"};
inline constexpr std::string_view t_s_critDamage{"t_s_critDamage"};

// --- ladders, story, survival and tutorials ---
inline constexpr std::string_view ARROW_move{"ARROW_move"};
inline constexpr std::string_view BOT{"BOT"};
inline constexpr std::string_view resp1{"resp1"};
inline constexpr std::string_view resp2{"resp2"};
// Keep the single "g": the spelling has to be the object's own, and correcting it on this side
// alone would make the lookup miss.
inline constexpr std::string_view s_agressive{"s_agressive"};
inline constexpr std::string_view s_ambient{"s_ambient"};
inline constexpr std::string_view s_dialog{"s_dialog"};
inline constexpr std::string_view tapContin1{"tapContin1"};
inline constexpr std::string_view tapContin2{"tapContin2"};
inline constexpr std::string_view tapReleaseHand{"tapReleaseHand"};
// A third name beside "tapContin1" and "tapContin2", with "To" in the middle and no number. The
// short "Contin" belongs to all three.
inline constexpr std::string_view tapToContin{"tapToContin"};
inline constexpr std::string_view tutorial1{"tutorial1"};
inline constexpr std::string_view tutorial2{"tutorial2"};
inline constexpr std::string_view tutorial3{"tutorial3"};
inline constexpr std::string_view weaponArrow{"weaponArrow"};

// --- ads and their rewards ---
inline constexpr std::string_view b_receive2{"b_receive2"};
inline constexpr std::string_view ButtonPause{"ButtonPause"};
inline constexpr std::string_view DailyReward{"DailyReward"};
inline constexpr std::string_view GetResourcesPlayMode{"GetResourcesPlayMode"};
inline constexpr std::string_view noVideoNotice{"noVideoNotice"};
inline constexpr std::string_view weaponHere{"weaponHere"};

// --- the menus ---
inline constexpr std::string_view b_5noweapon{"b_5noweapon"};
// Differs from "b_5noweapon" only after the 5, so check the ending when picking one of the two.
inline constexpr std::string_view b_5players{"b_5players"};
inline constexpr std::string_view b_buySkin{"b_buySkin"};
inline constexpr std::string_view b_delete{"b_delete"};
inline constexpr std::string_view b_equip{"b_equip"};
inline constexpr std::string_view b_insta{"b_insta"};
inline constexpr std::string_view b_notNow{"b_notNow"};
inline constexpr std::string_view b_resources{"b_resources"};
inline constexpr std::string_view b_shop{"b_shop"};
inline constexpr std::string_view b_useSkin{"b_useSkin"};
// Also listed in `keptForTheRun` at the end of this header, together with `ADS`. Both must stay
// declared above that array, which copies their values at compile time.
inline constexpr std::string_view BackBtn{"BackBtn"};
inline constexpr std::string_view bg_buttonMain{"bg_buttonMain"};
inline constexpr std::string_view bodySkin{"bodySkin"};
inline constexpr std::string_view Character100{"100.Character"};
inline constexpr std::string_view currentSkin{"currentSkin"};
// There are two hand names and two leg names here, while SkinCollector has a single `hand` and a
// single `leg` array, so a skin has one entry for each kind of part.
inline constexpr std::string_view hand1Skin{"hand1Skin"};
inline constexpr std::string_view hand2Skin{"hand2Skin"};
inline constexpr std::string_view headSkin{"headSkin"};
inline constexpr std::string_view helpLegend{"helpLegend"};
inline constexpr std::string_view InputField{"InputField"};
// The name without a number is the first of the pair; there is no "InputField1".
inline constexpr std::string_view InputField2{"InputField2"};
inline constexpr std::string_view leg1Skin{"leg1Skin"};
inline constexpr std::string_view leg2Skin{"leg2Skin"};
inline constexpr std::string_view multiplayerSelect{"multiplayerSelect"};
inline constexpr std::string_view Notifications{"Notifications"};
inline constexpr std::string_view pickItem{"pickItem"};
inline constexpr std::string_view pickSkin{"pickSkin"};
inline constexpr std::string_view RateItPanel{"RateItPanel"};
inline constexpr std::string_view redMarkerItems{"redMarkerItems"};
inline constexpr std::string_view Ruletka400{"400.Ruletka"};
inline constexpr std::string_view s_skillUpgrade{"s_skillUpgrade"};
inline constexpr std::string_view ScrollViewWeapon{"ScrollViewWeapon"};
inline constexpr std::string_view shopButtonSelect{"shopButtonSelect"};
inline constexpr std::string_view ShopMenu{"ShopMenu"};
inline constexpr std::string_view storyView{"storyView"};
// Here "t_" goes with the keys `gem`, `gold`, `lose` and `wins`, whose names it repeats exactly.
inline constexpr std::string_view t_gem{"t_gem"};
inline constexpr std::string_view t_gold{"t_gold"};
inline constexpr std::string_view t_hpSkinBonus{"t_hpSkinBonus"};
inline constexpr std::string_view t_lose{"t_lose"};
inline constexpr std::string_view t_mode{"t_mode"};
inline constexpr std::string_view t_numChapter{"t_numChapter"};
inline constexpr std::string_view t_priceSkin{"t_priceSkin"};
// The matching key is `rank`, so "t_" plus the key would give a name that is not in this list.
inline constexpr std::string_view t_rankPlace{"t_rankPlace"};
// Lower-case "s", although the profile key is spelled "SurvDeath". The two strings are unrelated
// to the compiler, so a change to one does not reach the other.
inline constexpr std::string_view t_survDeath{"t_survDeath"};
inline constexpr std::string_view t_wins{"t_wins"};
inline constexpr std::string_view tutorial_Hand{"tutorial_Hand"};
inline constexpr std::string_view weapon0{"0.weapon"};
inline constexpr std::string_view weapSelect{"weapSelect"};
inline constexpr std::string_view WeekReward{"WeekReward"};

// --- what the app watches ---
inline constexpr std::string_view b_notNeedRevive{"b_notNeedRevive"};

// The calendar's day cells, "d1" to "d7".
inline std::string DayCell(int day) { return "d" + std::to_string(day); }

// The objects made before the first scene and kept for the whole run: no scene holds them,
// every scene has them.
inline constexpr std::string_view keptForTheRun[] = {ADS, BackBtn};

}  // namespace tf::objects
