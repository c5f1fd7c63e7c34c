/*
 * Shows one stored item's characteristics by writing into the panel's labels, found by their
 * object names. SetSelected joins three sources: the item's record in the profile, its weapon
 * template in the catalogue, and its fire upgrade count, kept under a key of its own. The panel
 * and the help text change places by position: one is moved far off while the other stands at its
 * local origin, and neither is deactivated here.
 */
#include "menus/itemSelected.h"

#include <algorithm>

#include "battle/WeaponMain.h"
#include "platform/base/Errors.h"
#include "platform/draw/Render.h"
#include "platform/physics/Physics.h"
#include "platform/scene/World.h"
#include "profile/Keys.h"
#include "profile/ObjectNames.h"
#include "profile/WeaponCollector.h"
#include "profile/WeaponItems.h"
#include "ui/Language.h"
#include "ui/TextLabel.h"

namespace tf {

namespace {
constexpr Vec3 kPanelAway{999, 999, 0};     // local
constexpr Vec3 kLegendAway{999, 999, 999};  // world
constexpr Color kDeleteOn{1, 0, 0, 1}, kDeleteOff{0.5f, 0.5f, 0.5f, 1};
constexpr float kLeastDrag = 0.001f;  // a weapon never flies without drag
constexpr float kFireShown = 1.75f;   // the fire label's weight of the first burn tick
constexpr int kFirePerUpgrade = 3;
}  // namespace

void itemSelected::SetSelected(const std::string& ss) {
  World& w = GetWorld();
  GameObject& panel = Object();
  if (ss.empty()) {
    panel.SetLocalPosition(kPanelAway);
    w.Require(objects::helpLegend)->SetLocalPosition({0, 0, 0});
    return;
  }
  ProfileStore& p = w.profile();
  GameObject& del = *w.Require(objects::b_delete);
  const bool equipped = ss == keys::weapon.Get(p);
  // Colour and tag change together, so a greyed delete control does not carry the "Button" tag.
  if (auto* sprite = del.GetComponent<SpriteRenderer>()) sprite->color = equipped ? kDeleteOff : kDeleteOn;
  del.SetTag(equipped ? "Untagged" : "Button");
  w.Require(objects::helpLegend)->SetPosition(kLegendAway);
  panel.SetLocalPosition({0, 0, 0});

  const std::string stored = keys::ItemRecord(ss).Get(p);
  // The level is shown as the stored text of its field, while the bonuses below need the parsed
  // numbers.
  const std::vector<std::string> field = items::SplitRecord(stored);
  const items::Record r = items::ParseRecord(stored, ss);
  ObjectRef weaponTemplate = w.Require<WeaponCollector>(objects::WeaponCollector).TemplateAt(r.templateIndex);
  const auto& weapon = World::RequireOn<WeaponMain>(*weaponTemplate);
  const auto& body = World::RequireOn<RigidBody2D>(*weaponTemplate);
  const int f = keys::FireUpgrades(ss).Get(p);
  // With 3 upgrades this is 9, and the fire label adds 9 + 9 / 2 + 9 / 4 = 9 + 4 + 2 = 15, in
  // whole numbers, to the template's share.
  const int fire = kFirePerUpgrade * f;
  std::string name = weapon.weaponName;
  if (PlayerLanguage(w) == "ru" && r.templateIndex >= 0 &&
      static_cast<size_t>(r.templateIndex) < weaponNamesRu.size() && !weaponNamesRu[r.templateIndex].empty())
    name = weaponNamesRu[r.templateIndex];

  for (const ObjectRef& c : panel.Children()) {
    GameObject* child = c.Get();
    if (!child) continue;
    const std::string& n = child->Name();
    std::string text;
    // Some bonuses are scaled for their label: a stun of 25 adds 0.25, a drag of 50 adds 0.05, and
    // a weight of 7 adds 7 to ten times the mass. Children with other names keep their text.
    if (n == "t_weapName")
      text = name;
    else if (n == "t_weaponLevel")
      text = field[2];
    else if (n == "t_dmg")
      text = FormatReal(weapon.damage + static_cast<float>(r.damage));
    else if (n == "t_crit")
      text = FormatReal(weapon.chanceCrit + static_cast<float>(r.crit)) + "%";
    else if (n == "t_stun")
      text = "x " + FormatReal(weapon.stunCoeficient + static_cast<float>(r.stun) / 100);
    else if (n == "t_disarm")
      text = FormatReal(weapon.chanceDisarm + static_cast<float>(r.disarm)) + "%";
    else if (n == "t_fly")
      text = FormatReal(std::max(body.linearDrag + static_cast<float>(r.drag) / 1000, kLeastDrag));
    else if (n == "t_weight")
      text = FormatReal(10 * body.mass + (static_cast<float>(r.weight) / 10) * 10);
    else if (n == "t_fireDmg")
      text = FormatReal(kFireShown * weapon.fireDamage + static_cast<float>(fire + fire / 2 + fire / 4));
    else if (n == "t_lifeSteal")
      text = FormatReal(weapon.lifeSteal) + "%";
    else
      continue;
    SetLabelText(*child, text);
  }
}

}  // namespace tf
