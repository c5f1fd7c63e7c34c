/*
 * Keeps an object's place in the tree: its name and tag, whether it is active, its transform and
 * its components. World position, rotation and scale are worked out from the local values by
 * walking up the parents. Changes travel down instead: RefreshActive settles the active state
 * parent before child, and TransformChanged passes a new pose to the body and colliders of each
 * live object below. Poses coming from physics enter through SetWorldPoseFromBody, which skips
 * that pass. The world is told of name and tag changes and of components added to a live object.
 */
#include "platform/scene/GameObject.h"

#include <algorithm>

#include "platform/physics/Physics.h"
#include "platform/scene/World.h"

namespace tf {

void GameObject::SetName(std::string name) {
  if (name == name_) return;
  std::string old = std::move(name_);
  name_ = std::move(name);
  // Called once the new name is in place, with the old one passed along, so the world sees both.
  world_->OnNameChanged(*this, old);
}

void GameObject::SetTag(std::string tag) {
  if (tag == tag_) return;
  std::string old = std::move(tag_);
  tag_ = std::move(tag);
  world_->OnTagChanged(*this, old);
}

// Built from the object upwards, each parent put in front: Hand under Arm under Body gives
// "Body/Arm/Hand".
std::string GameObject::Path() const {
  std::string path = name_;
  for (GameObject* p = ParentPtr(); p; p = p->ParentPtr()) path = p->name_ + "/" + path;
  return path;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshActive();
}

// Reads the parent's cached state, so a parent must be settled before its children. Hiding a
// parent leaves a child's activeSelf_ true, and showing the parent again brings the child back.
void GameObject::RefreshActive() {
  GameObject* p = ParentPtr();
  bool now = live_ && !template_ && activeSelf_ && (!p || p->activeInHierarchy_);
  if (now != activeInHierarchy_) {
    activeInHierarchy_ = now;
    // Walked by index with the size read afresh, so a hook that adds a component does not break
    // the loop.
    for (size_t i = 0; i < components_.size(); ++i) components_[i]->OnActiveChanged(now);
    if (now) world_->ActivateComponents(*this);
  }
  for (size_t i = 0; i < children_.size(); ++i)
    if (GameObject* c = children_[i].Get()) c->RefreshActive();
}

// Moves the object to the end of the new parent's children, or to the top level for an empty
// reference. Naming the current parent changes nothing, not even the sibling order.
void GameObject::SetParent(ObjectRef parent, bool worldPositionStays) {
  GameObject* np = parent.Get();
  if (np == ParentPtr()) return;
  for (GameObject* a = np; a; a = a->ParentPtr())
    if (a == this) return;  // a cycle would lose the subtree
  // The world pose must be read before parent_ changes, since it is computed through the old
  // parent.
  Vec3 wp = Position();
  Quat wr = Rotation();
  Vec3 ws = LossyScale();
  if (GameObject* op = ParentPtr()) {
    auto& siblings = op->children_;
    siblings.erase(
        std::remove_if(siblings.begin(), siblings.end(), [&](const ObjectRef& r) { return r.SameSlot(self_); }),
        siblings.end());
  }
  parent_ = np ? np->self_ : ObjectRef{};
  if (np) np->children_.push_back(self_);
  if (worldPositionStays) {
    localPosition_ = np ? np->InverseTransformPoint(wp) : wp;
    localRotation_ = np ? np->Rotation().Inverse() * wr : wr;
    // A world scale of 2 under a parent of scale 4 becomes a local 0.5. On an axis where the
    // parent's scale is 0, the world value is kept undivided.
    Vec3 ps = np ? np->LossyScale() : Vec3{1, 1, 1};
    auto safe = [](float a, float b) { return b != 0 ? a / b : a; };
    localScale_ = {safe(ws.x, ps.x), safe(ws.y, ps.y), safe(ws.z, ps.z)};
  }
  RefreshActive();
  TransformChanged();
  // Limbs that keep off their own ragdoll know it by their top object.
  std::vector<GameObject*> tree{this};
  // The list grows while it is walked, which takes in the whole subtree and rules out a range-for.
  for (size_t i = 0; i < tree.size(); ++i) {
    for (auto& c : tree[i]->components_)
      if (auto* col = c->AsCollider2D()) col->RootChanged();
    for (auto& child : tree[i]->children_)
      if (GameObject* o = child.Get()) tree.push_back(o);
  }
}

// Looks at direct children only and returns the first match in sibling order, or an empty
// reference.
ObjectRef GameObject::FindChild(std::string_view name) const {
  for (auto& c : children_)
    if (GameObject* o = c.Get(); o && o->name_ == name) return c;
  return {};
}

ObjectRef GameObject::FindLastChild(std::string_view name) const {
  ObjectRef found;
  for (auto& c : children_)
    if (GameObject* o = c.Get(); o && o->name_ == name) found = c;
  return found;
}

// An object does not count as its own descendant.
bool GameObject::IsDescendantOf(const GameObject& ancestor) const {
  for (GameObject* p = ParentPtr(); p; p = p->ParentPtr())
    if (p == &ancestor) return true;
  return false;
}

void GameObject::SetLocalPosition(Vec3 p) {
  localPosition_ = p;
  TransformChanged();
}
void GameObject::SetLocalRotation(Quat q) {
  localRotation_ = q.Normalized();
  TransformChanged();
}
void GameObject::SetLocalScale(Vec3 s) {
  localScale_ = s;
  TransformChanged();
}

// Scale, then rotation, then offset, and the same again in each parent. Unrotated at x 10 with
// scale 2, a local x of 3 becomes 16.
Vec3 GameObject::TransformPoint(Vec3 v) const {
  Vec3 p = localPosition_ + localRotation_ * Vec3::Scale(localScale_, v);
  GameObject* par = ParentPtr();
  return par ? par->TransformPoint(p) : p;
}

// Undoes TransformPoint from the outermost parent inwards: 16 goes back to (16 - 10) / 2 = 3. An
// axis of zero scale is left undivided.
Vec3 GameObject::InverseTransformPoint(Vec3 w) const {
  GameObject* par = ParentPtr();
  Vec3 p = par ? par->InverseTransformPoint(w) : w;
  Vec3 q = localRotation_.Inverse() * (p - localPosition_);
  auto safe = [](float a, float s) { return s != 0 ? a / s : a; };
  return {safe(q.x, localScale_.x), safe(q.y, localScale_.y), safe(q.z, localScale_.z)};
}

Vec3 GameObject::Position() const {
  GameObject* par = ParentPtr();
  return par ? par->TransformPoint(localPosition_) : localPosition_;
}

void GameObject::SetPosition(Vec3 p) {
  GameObject* par = ParentPtr();
  localPosition_ = par ? par->InverseTransformPoint(p) : p;
  TransformChanged();
}

Quat GameObject::Rotation() const {
  GameObject* par = ParentPtr();
  return par ? par->Rotation() * localRotation_ : localRotation_;
}

void GameObject::SetRotation(Quat q) {
  GameObject* par = ParentPtr();
  // The parent's inverse goes on the left so that it cancels when Rotation() multiplies the parent
  // back in.
  localRotation_ = (par ? par->Rotation().Inverse() * q : q).Normalized();
  TransformChanged();
}

// A product axis by axis that takes no account of rotations between the levels.
Vec3 GameObject::LossyScale() const {
  GameObject* par = ParentPtr();
  return par ? Vec3::Scale(par->LossyScale(), localScale_) : localScale_;
}

void GameObject::LookAt(Vec3 worldPoint, Vec3 up) {
  Vec3 d = worldPoint - Position();
  // With the target at the object's own position there is no direction to face, so the rotation
  // stays.
  if (d.Length() < 1e-6f) return;
  SetRotation(Quat::LookRotation(d, up));
}

// Multiplying on the right turns about the object's own axes, on the left about the world's.
void GameObject::Rotate(Vec3 axis, float degrees, Space space) {
  Quat r = Quat::AxisAngle(axis, degrees);
  if (space == Space::Self)
    SetLocalRotation(localRotation_ * r);
  else
    SetRotation(r * Rotation());
}

void GameObject::Translate(Vec3 delta, Space space) {
  // In Self space the delta is rotated but not scaled, so its length is in world units.
  SetPosition(Position() + (space == Space::Self ? Rotation() * delta : delta));
}

void GameObject::TransformChanged() {
  if (!live_) return;
  if (body_) body_->SyncPoseFromObject();
  for (auto& c : components_)
    if (auto* col = c->AsCollider2D()) col->SyncStaticPose();
  for (auto& child : children_)
    if (GameObject* o = child.Get()) o->TransformChanged();
}

// Keeps the object's world z and replaces the rotation with a turn about z alone. TransformChanged
// is not called, so the pose is not sent back to the body it came from.
void GameObject::SetWorldPoseFromBody(Vec2 position, float angleDegrees) {
  GameObject* par = ParentPtr();
  Vec3 world{position.x, position.y, Position().z};
  Quat rot = Quat::AxisAngle({0, 0, 1}, angleDegrees);
  localPosition_ = par ? par->InverseTransformPoint(world) : world;
  localRotation_ = par ? par->Rotation().Inverse() * rot : rot;
}

// Matches the exact class name, so a base class's name finds nothing.
Component* GameObject::GetComponentByTypeName(std::string_view typeName) const {
  for (auto& c : components_)
    if (c->TypeName() == typeName) return c.get();
  return nullptr;
}

Component& GameObject::AdoptComponent(std::unique_ptr<Component> c) {
  Component& ref = world_->AddStagedComponent(*this, std::move(c));
  if (live_) world_->OnComponentAdded(*this, ref);
  return ref;
}

Component& GameObject::AddComponentByTypeName(std::string_view typeName) {
  const ComponentType* t = world_->registry().Find(typeName);
  // An unknown name ends in Stop, whereas GetComponentByTypeName answers null.
  if (!t) Stop("no component type named " + std::string(typeName));
  return AdoptComponent(t->create());
}

}  // namespace tf
