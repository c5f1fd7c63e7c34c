/*
 * Grants a chest's contents and plays its opening. The sign of chestType picks the route: types
 * from 0 up look for a row in kResourceChests and message the reward panel, negative ones choose a
 * weapon template, show its picture and add the item. The creator's early call to Grant and the
 * later one from Open share the granted flag, so the contents are written once between them.
 * Update waits out the delay, opens the chest and then slides the closed picture away.
 */
#include "economy/ChestAnimOpen.h"

#include "platform/draw/Render.h"
#include "platform/scene/World.h"
#include "profile/ObjectNames.h"
#include "profile/WeaponCollector.h"
#include "profile/WeaponItems.h"

namespace tf {

namespace {

constexpr float kOpensAfter = 1.5f;  // seconds
constexpr float kSlideSpeed = 25;    // world units per second, downward
constexpr int kRandomWeapon = -1, kRandomBetterWeapon = -2;
constexpr int kTemplate3 = -20, kTemplate6 = -21, kWeekDay5 = -105, kWeekDay10 = -110;
constexpr int kBetterWeaponAmount = 21;  // with this amount the draw is 7 to 20
constexpr int kBetterWeaponLo = 7;

struct ResourceChest {
  int type;
  int defaultAmount;
  const char* draw;           // the panel's draw message
  const char* refreshObject;  // the screen to refresh after the grant, and how
  const char* refreshMessage;
};
constexpr ResourceChest kResourceChests[] = {
    {1, 85, "RandomCraftSource", "200.Craft", "UpdateResourceViewSelected"},
    {2, 5, "RandomRunes100p", nullptr, nullptr},
    {3, 40, "RandomGem100p", "Menu", "ShowGoldGem"},
    {4, 1, "ScrollGet", "Menu", "ShowGoldGem"},
};

// Gives null for type 0 and for 5 and above; Grant then writes nothing and the panel alone is
// shown.
const ResourceChest* ResourceChestOf(int type) {
  for (const ResourceChest& c : kResourceChests)
    if (c.type == type) return &c;
  return nullptr;
}

}  // namespace

int ChestAnimOpen::DefaultAmount(int type) {
  if (const ResourceChest* c = ResourceChestOf(type)) return c->defaultAmount;
  switch (type) {
    case kRandomWeapon:
      return 15;
    case kRandomBetterWeapon:
      return kBetterWeaponAmount;
    // For this type and those below, the amount is only recorded in chestAmount: Grant passes its
    // own template numbers to NewWeaponBonus.
    case kTemplate3:
      return 3;
    case kTemplate6:
      return 6;
    case kWeekDay5:
    case kWeekDay10:
      return 6;
    default:
      return 0;
  }
}

// Zero means unset, so the first non-zero amount stays and later calls change nothing.
void ChestAnimOpen::SetAmount(int am) {
  if (chestAmount == 0) chestAmount = am;
}

void ChestAnimOpen::Start() {
  GetResorces->SetActive(false);
  GetWeapon->SetActive(false);
}

void ChestAnimOpen::Update() {
  const float dt = GetWorld().time().deltaTime;
  timer += dt;
  if (timer <= kOpensAfter) return;
  if (step == 0) {
    // The show happens once, whatever stops on the way.
    step = 1;
    Open();
  }
  // Runs in the opening frame and each one after it; at 60 frames a second a step is about 0.42
  // units.
  ChestAnim->Translate({0, -kSlideSpeed * dt, 0}, Space::Self);
}

void ChestAnimOpen::UseDefaultAmount() {
  if (chestAmount == 0) chestAmount = DefaultAmount(chestType);
}

bool ChestAnimOpen::GrantsWeapon(int type) {
  switch (type) {
    case kRandomWeapon:
    case kRandomBetterWeapon:
    case kTemplate3:
    case kTemplate6:
    case kWeekDay5:
    case kWeekDay10:
      return true;
    default:
      return false;
  }
}

// Resource chests pass without a check, since they use up no item number.
void ChestAnimOpen::RequireGrantable(const ProfileStore& store, int type) {
  if (GrantsWeapon(type)) items::RequireItemNumberLeft(store);
}

void ChestAnimOpen::Grant() {
  if (granted.value) return;
  // Set before the type is looked at, so a type with no contents also counts as granted and the
  // call from Open returns at once.
  granted.value = true;
  World& w = GetWorld();
  if (chestType >= 0) {
    const ResourceChest* chest = ResourceChestOf(chestType);
    if (!chest) return;
    UseDefaultAmount();
    w.SendMessage(GetResorces, chest->draw, chestAmount);
    w.SendMessage(GetResorces, "SetResource");
    // The screen shown elsewhere learns of the grant; without it the grant stands.
    if (chest->refreshObject)
      if (ObjectRef screen = w.Find(chest->refreshObject)) w.SendMessage(screen, chest->refreshMessage);
    return;
  }
  switch (chestType) {
    case kRandomWeapon:
    case kRandomBetterWeapon:
      UseDefaultAmount();
      NewWeapon(chestAmount);
      break;
    case kTemplate3:
      UseDefaultAmount();
      NewWeaponBonus(3);
      break;
    case kTemplate6:
      UseDefaultAmount();
      NewWeaponBonus(6);
      break;
    case kWeekDay5:
      UseDefaultAmount();
      NewWeaponBonus(w.rand(15, 21));
      break;
    case kWeekDay10:
      UseDefaultAmount();
      NewWeaponBonus(w.rand(18, 25));
      break;
    default:
      break;  // the template's own picture, no grant
  }
}

void ChestAnimOpen::Open() {
  if (chestType >= 0)
    GetResorces->SetActive(true);
  else
    GetWeapon->SetActive(true);
  Grant();  // a chest nobody granted (one placed by scene data) grants as it opens
}

// Takes the sprite from the template's child "weap2"; when there is none, the picture keeps the
// sprite it had.
void ChestAnimOpen::ShowWeaponPicture(int index) {
  World& w = GetWorld();
  ObjectRef weaponTemplate = w.Require<WeaponCollector>(objects::WeaponCollector).TemplateAt(index);
  auto& picture = World::RequireOn<SpriteRenderer>(*GetWeapon);
  for (const ObjectRef& c : weaponTemplate->Children())
    if (GameObject* child = c.Get(); child && child->Name() == "weap2")
      if (auto* sr = child->GetComponent<SpriteRenderer>()) picture.sprite = sr->sprite;
}

void ChestAnimOpen::NewWeapon(int maxWeap) {
  World& w = GetWorld();
  // The upper end is excluded: an amount of 15 gives 0 to 14. At 21 this first draw is replaced by
  // one from 7 to 20, so two numbers are taken from the random sequence.
  int index = w.rand(0, maxWeap);
  if (maxWeap == kBetterWeaponAmount) index = w.rand(kBetterWeaponLo, kBetterWeaponAmount);
  ShowWeaponPicture(index);
  // Granted by the main menu; where there is none (a battle) the chest grants nothing.
  if (ObjectRef menu = w.Find(objects::Menu)) w.SendMessage(menu, "AddWeaponItem", index);
}

// Here maxWeap is an index, not a limit as in NewWeapon. The item is written without the menu, so
// this also grants in a battle.
void ChestAnimOpen::NewWeaponBonus(int maxWeap) {
  ShowWeaponPicture(maxWeap);
  AddWeaponItemHere(maxWeap);
}

void ChestAnimOpen::AddWeaponItemHere(int numItem) {
  items::AddRecord(GetWorld().profile(), items::NewRecord(numItem));
}

}  // namespace tf
