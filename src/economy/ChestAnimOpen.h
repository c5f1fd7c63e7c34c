// A chest that opens: its contents are drawn and written by Grant, which the creator calls in
// the frame of creation, right after setting chestType (and chestAmount): the frame that takes
// the chest's price, so one profile commit holds both. 1.5 seconds after it was created it
// shows what was granted, either its reward panel (filled by the panel's messages) or the
// picture of the won weapon; from then on the closed chest slides away downward. Closing the
// window before that only skips the show. A chest nobody granted grants when it opens.
//
//   chestType  default  grant
//   0, 5+      -        the panel only
//   1          85       half to full of the amount of each of the six crafting resources
//   2          5        half to full of the amount of each of the five runes
//   3          40       exactly the amount of gems
//   4          1        one upgrade scroll, whatever the amount
//   -1, -2     15, 21   a weapon of a random template below the amount (7 to 20 at 21), by
//                       the main menu
//   -20, -21   3, 6     weapon template 3, 6
//   -105       6        a weapon template from 15 to 20
//   -110       6        a weapon template from 18 to 24
//   other < 0  -        the weapon picture only
#pragma once

#include "platform/scene/Component.h"
#include "profile/ObjectNames.h"

namespace tf {

class ProfileStore;

class ChestAnimOpen : public Component {
 public:
  ObjectRef ChestAnim;    // the closed chest picture
  ObjectRef GetResorces;  // the reward panel (GetResources)
  ObjectRef GetWeapon;    // the won weapon's picture (a sprite renderer)
  float timer = 0;        // seconds since the chest was created
  int chestType = 0;
  int chestAmount = 0;  // 0: the type's default, written back here when used
  int step = 0;         // 1 once opened
  static constexpr std::string_view kNeeds[] = {objects::WeaponCollector};
  TF_COMPONENT(ChestAnimOpen, ChestAnim, GetResorces, GetWeapon, timer, chestType, chestAmount, step)
  Transient<bool> granted;  // the contents are written (a copy grants anew)
  static void Messages(auto& type) { type.Message("SetAmount", &ChestAnimOpen::SetAmount); }

  // Sets the amount only while none is set.
  void SetAmount(int am);
  // Draws and writes the contents, once.
  void Grant();
  // Whether a chest of this type adds a weapon item (and so needs an item number).
  static bool GrantsWeapon(int type);
  // Stops, naming the item counter, when a chest of this type could not be granted: call it
  // before taking the chest's price.
  static void RequireGrantable(const ProfileStore& store, int type);
  // A random weapon below `maxWeap` (7 to 20 when it is 21), through the main menu.
  void NewWeapon(int maxWeap);
  // Weapon template `maxWeap` itself, straight into the profile.
  void NewWeaponBonus(int maxWeap);
  // Appends an item of template `numItem` to the profile (not equipped).
  void AddWeaponItemHere(int numItem);

  void Start() override;
  void Update() override;

  // The default amount of a chest type (0 for a type without one).
  static int DefaultAmount(int type);

 private:
  void Open();
  void UseDefaultAmount();
  void ShowWeaponPicture(int index);
};

}  // namespace tf
