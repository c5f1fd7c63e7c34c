/*
 * Lets the player turn stocks into a weapon or a counted good. Each frame mainCraftSystem
 * refreshes badges and labels from the profile, then looks for a pressed collider: a recipe
 * becomes selectedItemCraft, and the craft button calls CraftThisItem on that selection. The
 * recipe pays the whole price first, then adds the product and redraws its labels. The kResources
 * table ties each resource key to a recipe field and a label, and drives checking, showing and
 * paying alike.
 */
#include "economy/Crafting.h"

#include <vector>

#include "platform/controls/Tap.h"
#include "platform/draw/Render.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/scene/World.h"
#include "platform/services/Analytics.h"
#include "profile/Currency.h"
#include "profile/Keys.h"
#include "profile/ObjectNames.h"
#include "profile/WeaponItems.h"
#include "ui/TextLabel.h"
#include "ui/Toast.h"

namespace tf {

namespace {

constexpr Color kShort{1, 0.25f, 0.25f, 1}, kEnough{0.3f, 0.9f, 0.35f, 1};
constexpr Color kCraftOn{0.3f, 0.9f, 0.35f, 1}, kCraftOff{0.5f, 0.5f, 0.5f, 1};
constexpr Color kReady{0.3f, 0.9f, 0.35f, 1}, kNotReady{0.5f, 0.5f, 0.5f, 0.45f};
constexpr float kPageStep = 20;   // "_CraftView" moves this far per page
constexpr float kEffectLife = 2;  // seconds

// Drawn characteristics of a crafted weapon: rand(lo, end), end excluded, in field order.
struct Draw {
  int lo, end;
};
// With the end excluded, level is 2 to 11, damage -5 to 20, stun 10 to 109 and weight 0 to 9.
constexpr Draw kLevel{2, 12}, kDamage{-5, 21}, kCrit{0, 11}, kStun{10, 110}, kDisarm{0, 11}, kWeight{0, 10};

struct Cost {
  const keys::IntKey* key;
  // A pointer to a craftItem field, so one loop can read every resource cost as this->*c.cost.
  int craftItem::*cost;
  std::string_view label;
};
const Cost kResources[] = {
    {&keys::wood, &craftItem::wood, objects::t_wood}, {&keys::iron, &craftItem::iron, objects::t_iron},
    {&keys::rock, &craftItem::rock, objects::t_rock}, {&keys::powder, &craftItem::powder, objects::t_powder},
    {&keys::lava, &craftItem::lava, objects::t_lava}, {&keys::diamond, &craftItem::diamond, objects::t_diamond}};

void Colour(GameObject& o, Color c) {
  if (auto* sprite = o.GetComponent<SpriteRenderer>()) sprite->color = c;
}

void Play(World& w, std::string_view sound) {
  if (ObjectRef s = w.Find(sound))
    if (auto* source = s->GetComponent<AudioSource>()) source->Play();
}

}  // namespace

// --- a recipe ---

void craftItem::Start() {
  // All recipes write to the same labels, so only the one marked as first may fill them at start.
  if (!targetFirst) return;
  World& w = GetWorld();
  w.Require(objects::selectCraft)->SetPosition(Object().Position());
  w.Require<mainCraftSystem>(objects::Craft200).selectedItemCraft = Object().Ref();
  UpdateResourceView();
}

bool craftItem::Affordable() const {
  const ProfileStore& p = GetWorld().profile();
  for (const Cost& c : kResources)
    if (c.key->Get(p) < this->*c.cost) return false;
  return keys::gold.Get(p) >= gold && keys::gem.Get(p) >= gem;
}

void craftItem::UpdateResourceView() {
  World& w = GetWorld();
  const ProfileStore& p = w.profile();
  // Starts true, and any shortfall below turns it false. A stock equal to its cost is enough: "5 /
  // 5" is green, "4 / 5" red.
  canCreate = true;
  for (const Cost& c : kResources) {
    const int stock = c.key->Get(p), cost = this->*c.cost;
    GameObject& label = *w.Require(c.label);
    SetLabelText(label, std::to_string(stock) + " / " + std::to_string(cost));
    SetLabelColor(label, stock < cost ? kShort : kEnough);
    if (stock < cost) canCreate = false;
  }
  // Gold and gem labels show the cost alone, without the stock; the colour tells whether it is
  // covered.
  auto money = [&](std::string_view labelName, const keys::IntKey& key, int cost) {
    GameObject& label = *w.Require(labelName);
    SetLabelText(label, std::to_string(cost));
    const bool shortOf = key.Get(p) < cost;
    SetLabelColor(label, shortOf ? kShort : kEnough);
    if (shortOf) canCreate = false;
  };
  money(objects::t_goldNeed, keys::gold, gold);
  money(objects::t_gemNeed, keys::gem, gem);
  GameObject& craft = *w.Require(objects::b_craftItem);
  Colour(craft, canCreate ? kCraftOn : kCraftOff);
  // The tag is the real switch: mainCraftSystem::Update ignores a pressed control that is not
  // tagged "Button".
  craft.SetTag(canCreate ? "Button" : "Untagged");
}

// Joins nine fields with semicolons: template, crafted mark, level, damage, crit, stun, disarm,
// drag, weight. After the mark a record may end in 7;12;4;55;0;0;6. Position alone tells the
// fields apart, so their order must stay fixed.
std::string DrawCraftedWeaponRecord(Random& random, std::string_view identificator) {
  std::string record = std::string(identificator) + ";" + std::string(items::kCraftedMark);
  for (const Draw& d : {kLevel, kDamage, kCrit, kStun, kDisarm})
    record += ";" + std::to_string(random.rand(d.lo, d.end));
  record += ";0";  // no drag bonus
  record += ";" + std::to_string(random.rand(kWeight.lo, kWeight.end));
  return record;
}

std::string craftItem::DrawCraftedRecord() {
  return DrawCraftedWeaponRecord(GetWorld().services().random, identificator);
}

bool craftItem::CraftThisItem() {
  World& w = GetWorld();
  ProfileStore& p = w.profile();
  if (!itsResource) items::RequireItemNumberLeft(p);  // nothing is paid for an item that cannot be written
  // The stocks are checked as they are paid: the player may have spent elsewhere since the
  // recipe's badge was coloured.
  std::vector<currency::Cost> price;
  for (const Cost& c : kResources) price.push_back({c.key->Name(), this->*c.cost});
  price.push_back({keys::gold.Name(), gold});
  price.push_back({keys::gem.Name(), gem});
  if (!currency::Pay(p, price)) {
    // The payment was refused, so the labels are redrawn to show which stock falls short.
    UpdateResourceView();
    return false;
  }
  // The menu shows the new totals; without one the payment stands.
  if (ObjectRef menu = w.Find(objects::Menu)) w.SendMessage(menu, "ShowGoldGem");
  // A counted good is added to the profile directly, while a weapon needs the menu, which gets the
  // drawn record by message.
  if (itsResource)
    keys::IntKey(identificator).Add(p, 1);
  else
    w.SendMessage(w.Require(objects::Menu), "CreateWeaponItem", DrawCraftedRecord());
  UpdateResourceView();
  const Said made = itsResource ? Amount(identificator, 1) : Said{"a new weapon in ITEMS", "новое оружие в ПРЕДМЕТАХ"};
  ShowToast(w, Said{"Crafted: ", "Создано: "} + made + CostSaid(price));
  return true;
}

// --- the screen ---

void mainCraftSystem::Start() { ShowAffordable(); }

// Does nothing while no recipe is selected or the selected object is gone.
void mainCraftSystem::UpdateResourceViewSelected() {
  if (GameObject* recipe = selectedItemCraft.Get())
    if (auto* c = recipe->GetComponent<craftItem>()) c->UpdateResourceView();
}

void mainCraftSystem::CraftViewMain() {
  World& w = GetWorld();
  // Pages wrap around: left from page 0 gives -1 and lands on 2, right from 2 gives 3 and lands on
  // 0. The view then sits at x = 0, 20 or 40.
  if (craftView < 0) craftView = kPages - 1;
  if (craftView >= kPages) craftView = 0;
  SetLabelText(*w.Require(objects::t_craftListNum), std::to_string(craftView + 1) + " / " + std::to_string(kPages));
  w.Require(objects::CraftView)->SetLocalPosition({kPageStep * static_cast<float>(craftView), 0, 0});
}

void mainCraftSystem::ShowAffordable() {
  for (const ObjectRef& r : GetWorld().FindWithTag("CraftItem")) {
    auto* recipe = r->GetComponent<craftItem>();
    ObjectRef badge = r->FindChild("ready");
    if (!recipe || !badge) continue;
    Colour(*badge, recipe->Affordable() ? kReady : kNotReady);
  }
}

void mainCraftSystem::Update() {
  World& w = GetWorld();
  // Stocks change from many places (chests, the wheel, daily rewards, codes), not all of which
  // refresh this screen: the badges and the selected recipe's view follow every frame, so the
  // craft control is never left on for a recipe the player can no longer pay.
  ShowAffordable();
  UpdateResourceViewSelected();
  Collider2D* hit = PressedCollider(w);
  if (!hit) return;
  GameObject& o = hit->Object();
  Analytics& a = w.analytics();
  if (o.Tag() == "CraftItem") {
    a.Report("i_seeCraftItems");
    a.SendBuffered();
    Play(w, objects::s_click);
    selectedItemCraft = o.Ref();
    w.Require(objects::selectCraft)->SetPosition(o.Position());
    World::RequireOn<craftItem>(o).UpdateResourceView();
  }
  // The craft control's tag was refreshed earlier in this frame, so one that just became too dear
  // stops here.
  if (o.Tag() != "Button") return;
  if (o.Name() == "b_craftItem") {
    a.Report("b_craftItem");
    a.SendBuffered();
    GameObject& recipe = *selectedItemCraft;
    // A refused payment leaves before the effect and the blacksmith sound.
    if (!World::RequireOn<craftItem>(recipe).CraftThisItem()) return;
    if (createEffect) {
      ObjectRef fx = w.Instantiate(createEffect, recipe.Position(), createEffect->Rotation());
      w.Destroy(fx, kEffectLife);
    }
    Play(w, objects::s_blacksmith);
  }
  if (o.Name() == "b_craftListR") {
    // May step outside 0 to 2 for a moment; CraftViewMain brings it back into range.
    ++craftView;
    CraftViewMain();
  }
  if (o.Name() == "b_craftListL") {
    --craftView;
    CraftViewMain();
  }
}

}  // namespace tf
