/*
 * Start frees the bar from its parent and hands the scale object to the fighter's root by message;
 * Update then copies just the parent's position each frame.
 */
#include "battle/hpBar.h"

#include "platform/draw/Render.h"
#include "platform/scene/World.h"

namespace tf {

void hpBar::Start() {
  World& world = GetWorld();
  GameObject& self = Object();
  hpbar->SetLocalScale({1, 1, 1});
  // parnt must be read before SetParent clears the link, since Update finds the body through it.
  parnt = self.Parent();
  self.SetParent({});
  self.SetRotation(Quat{});
  GameObject* body = parnt.Get();
  if (!body) return;
  if (GameObject* root = body->ParentPtr()) world.SendMessage(root->Ref(), "SetHpBar", hpbar);
  // Bots' bars are red; the hero's keeps its own colour.
  if (body->GetComponentByTypeName("BOT"))
    if (ObjectRef fill = hpbar->FindChild("levelbar_shkala"))
      if (auto* sr = fill->GetComponent<SpriteRenderer>()) sr->color = Color::Red();
}

void hpBar::Update() {
  if (GameObject* body = parnt.Get()) Object().SetPosition(body->Position());
}

}  // namespace tf
