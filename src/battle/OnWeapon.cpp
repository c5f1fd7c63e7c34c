/*
 * Sorts a weapon into held or free when it starts, and gives a free one to a fighter whose "Hero"
 * part touches it. An enabled joint means held, so the component removes itself at once. A pick-up
 * tells the fighter through "SetWeapon", ties the joint to the body, records the holder in
 * WeaponMain and ends the component, so each release needs a new one.
 */
#include "battle/OnWeapon.h"

#include <vector>

#include "battle/Controll.h"
#include "battle/WeaponMain.h"
#include "platform/physics/Physics.h"
#include "platform/scene/World.h"

namespace tf {

void OnWeapon::Start() {
  auto* joint = Object().GetComponent<DistanceJoint2D>();
  if (joint && joint->Enabled()) {
    Object().SetTag("Weapon");
    GetWorld().Destroy(*this);
  } else {
    Object().SetTag("WeaponFree");
  }
}

void OnWeapon::OnCollisionEnter2D(const Collision2D& collision) {
  if (BeingRemoved()) return;  // already picked up in an earlier step of this frame
  GameObject* touching = collision.colliderObject.Get();
  if (!touching || touching->Tag() != "Hero") return;
  World& world = GetWorld();
  GameObject& self = Object();
  WeaponMain& main = World::RequireOn<WeaponMain>(self);
  // A living last holder is remembered for about 2 seconds after a release, and until that clears
  // nobody can pick the weapon up.
  if (main.lastPlayer) return;
  GameObject* owner = collision.gameObject.Get();
  GameObject* root = owner ? owner->ParentPtr() : nullptr;
  if (!root) return;
  const std::vector<ObjectRef> children = root->Children();
  for (const ObjectRef& c : children) {
    GameObject* body = c.Get();
    if (!body || body->Name() != "_BodyMain") continue;
    Controll& controll = World::RequireOn<Controll>(*body);
    if (controll.weapon) continue;
    self.SetPosition(body->Position());
    world.SendMessage(c, "SetWeapon", self.Ref());
    auto& joint = World::RequireOn<DistanceJoint2D>(self);
    joint.SetConnectedBody(&World::RequireOn<RigidBody2D>(*body));
    joint.SetEnabled(true);
    main.player = c;
    main.lastPlayer = c;
    world.Destroy(*this);
    return;  // a fighter has one body: the weapon goes to the first that can take it
  }
}

}  // namespace tf
