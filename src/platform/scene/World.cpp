/*
 * Keeps the game's objects and components, builds and removes them as whole trees, and runs the
 * frame. New trees are staged first (slots, indices, components); CommitStaged then marks them
 * live, attaches them and wakes them. Frame walks the live components through start, input, fixed
 * steps, update, routines and late update, then EndOfFrame carries out the queued removals, a
 * pending scene load and the profile commit, in that order. Handles hold a slot index and a
 * generation and are resolved again at each use. The busy_ count, raised while lists are walked or
 * trees are built or removed, makes a scene load wait until the frame has finished with them.
 */
#include "platform/scene/World.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

#include "platform/physics/Physics.h"
#include "platform/scene/SceneSource.h"
#include "platform/store/ProfileStore.h"

namespace tf {

std::string fmt_missing_component(std::string_view type, const GameObject& o) {
  return fmt::format("object \"{}\" has no {}", o.Path(), type);
}

World& Component::GetWorld() const { return owner_->GetWorld(); }

// Before attachment only the flag changes; OnEnabledChanged is called for a real change on an
// attached component, so setting the same value twice reports once.
void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (attached_) OnEnabledChanged();
}

std::string Component::Describe() const {
  return fmt::format("{} on {}", TypeName(), owner_ ? owner_->Path() : std::string("?"));
}

// An empty handle has no world and gives null, as does one whose slot no longer matches its
// generation. Don't keep the pointer beyond a point where the object may be removed.
GameObject* ObjectRef::Get() const { return world_ ? world_->Resolve(index_, generation_) : nullptr; }

Component* CompRefBase::GetBase() const { return world_ ? world_->ResolveComponent(index_, generation_) : nullptr; }

GameObject* ObjectRef::operator->() const {
  GameObject* o = Get();
  if (!o) Stop("the object no longer exists");
  return o;
}

// Compares what the handles resolve to now, not their slots: a handle to a removed object equals
// an empty handle, and equals a handle to any other removed object.
bool ObjectRef::operator==(const ObjectRef& o) const {
  GameObject* a = Get();
  GameObject* b = o.Get();
  return a == b;
}

// physics_ is declared before the time, slot and list members, so the Physics constructor gets a
// world in which those are not yet constructed and must not use them.
World::World(const ComponentRegistry& registry, Services& services)
    : registry_(registry), services_(services), physics_(std::make_unique<Physics>(*this)) {}

// Marks every object and component as going before the first OnDetach, so no detach handler meets
// a neighbour that still looks alive. Components get OnDetach here but not OnDestroy. The routines
// go while their owners still exist; the slots are freed after this body, and before physics_, by
// member order.
World::~World() {
  // Tear everything down through the normal path so physics objects go in order.
  std::vector<GameObject*> all;
  // Starting from parentless objects visits each tree once, staged trees and templates included.
  for (auto& s : objects_.Slots())
    if (s.value && !s.value->ParentPtr()) CollectSubtree(*s.value, all);
  for (GameObject* o : all) {
    o->removing_ = true;
    for (auto& c : o->components_) c->dead_ = true;
  }
  for (GameObject* o : all)
    for (auto& c : o->components_)
      if (c->attached_) {
        c->OnDetach();
        c->attached_ = false;
      }
  routines_.clear();
}

ProfileStore& World::profile() {
  if (!services_.profile) Stop("no profile store");
  return *services_.profile;
}

// --- slots and indices ------------------------------------------------------------------

ObjectRef World::NewSlot(std::string name, uint64_t serial) {
  const auto slot = objects_.Acquire();
  ObjectRef ref(this, slot.index, slot.generation);
  objects_[slot.index] = std::make_unique<GameObject>(*this, ref, serial);
  // Written straight to the field because byName_ has no entry for this slot yet; CreateStaged
  // inserts it.
  objects_[slot.index]->name_ = std::move(name);
  return ref;
}

// Keeps each list sorted by serial, that is by creation, which slot numbers can't give because
// slots are reused. With serials 3 and 9 in the list, an object with serial 5 that is renamed to
// this key lands between them. The object must already be in its slot.
void World::IndexInsert(Index& index, const std::string& key, uint32_t slot) {
  auto& list = index[key];
  uint64_t serial = objects_[slot]->serial_;
  auto pos = std::upper_bound(list.begin(), list.end(), serial,
                              [&](uint64_t s, uint32_t i) { return s < objects_[i]->serial_; });
  list.insert(pos, slot);
}

// The key must be the one the slot was inserted under; an unknown key does nothing. Emptied lists
// are dropped so that names no longer used don't pile up in the map.
void World::IndexErase(Index& index, const std::string& key, uint32_t slot) {
  auto it = index.find(key);
  if (it == index.end()) return;
  auto& list = it->second;
  list.erase(std::remove(list.begin(), list.end(), slot), list.end());
  if (list.empty()) index.erase(it);
}

ObjectRef World::FirstActive(const Index& index, std::string_view key) const {
  auto it = index.find(key);
  if (it == index.end()) return {};
  for (uint32_t i : it->second) {
    const GameObject& o = *objects_[i];
    // Destroy sets removing_ at once, so an object queued for removal is no longer found although
    // it lives until the end of the frame.
    if (o.activeInHierarchy_ && !o.removing_) return o.self_;
  }
  return {};
}

// Expects name_ to hold the new name already, so the old one has to be passed in to find the
// entry. The object keeps its place by creation among its new namesakes.
void World::OnNameChanged(GameObject& o, const std::string& oldName) {
  IndexErase(byName_, oldName, o.self_.Index());
  IndexInsert(byName_, o.name_, o.self_.Index());
}

void World::OnTagChanged(GameObject& o, const std::string& oldTag) {
  IndexErase(byTag_, oldTag, o.self_.Index());
  IndexInsert(byTag_, o.tag_, o.self_.Index());
}

ObjectRef World::Find(std::string_view name) const { return FirstActive(byName_, name); }

// For "a/b/c" this finds "a", cuts the path to "b/c", looks up child "b", then child "c". There is
// no backtracking: if the first shown "a" has no "b", the result is empty even when another "a"
// has one.
ObjectRef World::FindPath(std::string_view path) const {
  size_t slash = path.find('/');
  // With no slash in the path, slash is npos and substr takes the whole string.
  ObjectRef o = Find(path.substr(0, slash));
  while (o && slash != std::string_view::npos) {
    path = path.substr(slash + 1);
    slash = path.find('/');
    o = o->FindChild(path.substr(0, slash));
    if (o && !o->ActiveInHierarchy()) return {};
  }
  return o;
}

// Returns handles in a list of its own, so a caller may create, retag or destroy objects while
// going through it.
std::vector<ObjectRef> World::FindWithTag(std::string_view tag) const {
  std::vector<ObjectRef> out;
  auto it = byTag_.find(tag);
  if (it == byTag_.end()) return out;
  for (uint32_t i : it->second) {
    const GameObject& o = *objects_[i];
    if (o.activeInHierarchy_ && !o.removing_) out.push_back(o.self_);
  }
  return out;
}

ObjectRef World::Require(std::string_view name) const {
  ObjectRef o = Find(name);
  if (!o) Stop(fmt::format("object \"{}\" not found", name));
  return o;
}

ObjectRef World::MainCamera() const {
  // With several tagged objects the oldest shown one wins, as the tag lists are in creation order.
  auto cams = FindWithTag("MainCamera");
  return cams.empty() ? ObjectRef{} : cams.front();
}

// Keeps Start from being called for this component. If RunStarts has already moved it into its own
// list, the started_ test there passes it over.
void World::MarkStarted(Component& c) {
  if (c.started_) return;
  c.started_ = true;
  std::erase(toStart_, &c);
}

// Hidden objects and those waiting for removal are included. The sort is needed because reused
// slots put newer objects before older ones.
std::vector<GameObject*> World::AllObjects() const {
  std::vector<GameObject*> out;
  for (auto& s : objects_.Slots())
    if (s.value && s.value->live_ && !s.value->template_) out.push_back(s.value.get());
  std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->serial_ < b->serial_; });
  return out;
}

// --- building ---------------------------------------------------------------------------

ObjectRef World::CreateStaged(std::string name, ObjectRef parent, bool asTemplate) {
  // Objects and components draw serials from one counter, so Creations() changes when either is
  // added.
  ObjectRef ref = NewSlot(std::move(name), nextSerial_++);
  GameObject& o = *ref.Get();
  o.template_ = asTemplate;
  if (GameObject* p = parent.Get()) {
    o.parent_ = p->self_;
    p->children_.push_back(ref);
    // A child of a template becomes a template whatever the caller asked for, so CommitStaged
    // passes it over if it is given as a root.
    o.template_ = o.template_ || p->template_;
  }
  // Indexed while still staged, so RemoveNow can take staged and live objects out of the indices
  // in the same way.
  IndexInsert(byName_, o.name_, ref.Index());
  IndexInsert(byTag_, o.tag_, ref.Index());
  return ref;
}

// The slot holds a plain pointer; the object's components_ list owns the component. A type the
// registry doesn't know leaves type_ and casts_ null, and SendMessage passes such a component
// over.
void World::RegisterComponent(GameObject& o, Component& c) {
  const auto slot = components_.Acquire(&c);
  c.ref_ = CompRefBase(this, slot.index, slot.generation);
  c.owner_ = &o;
  c.serial_ = nextSerial_++;
  c.type_ = registry_.Find(c.TypeName());
  c.casts_ = c.type_ ? &c.type_->casts : nullptr;
}

Component& World::AddStagedComponent(GameObject& o, std::unique_ptr<Component> c) {
  // Taken before the pointer is moved into the list. The component itself stays where it is on the
  // heap, so the reference holds even when the list grows.
  Component& ref = *c;
  RegisterComponent(o, ref);
  // The first rigid body becomes the object's body; a later one leaves body_ as it is.
  if (auto* body = ref.AsRigidBody2D(); body && !o.body_) o.body_ = body;
  o.components_.push_back(std::move(c));
  return ref;
}

// Lists parents before their children. CommitStaged needs this order to compute activity top-down,
// and removal walks the list backwards to reach children first. Handles to children that are gone
// are skipped.
void World::CollectSubtree(GameObject& o, std::vector<GameObject*>& out) const {
  out.push_back(&o);
  for (auto& c : o.children_)
    if (GameObject* child = c.Get()) CollectSubtree(*child, out);
}

void World::Attach(const std::vector<GameObject*>& tree) {
  std::vector<Component*> engine;
  for (GameObject* o : tree)
    for (auto& c : o->components_)
      if (!c->attached_) engine.push_back(c.get());
  // Lower AttachOrder goes first, across the whole tree and not object by object. Equal values
  // keep tree order: components with orders 1, 0, 1 attach as second, first, third.
  std::stable_sort(engine.begin(), engine.end(),
                   [](Component* a, Component* b) { return a->AttachOrder() < b->AttachOrder(); });
  for (Component* c : engine) {
    // Set before the call, so a SetEnabled made from inside OnAttach already reports its change.
    c->attached_ = true;
    c->OnAttach();
  }
}

// Takes the whole set of trees through each phase before the next: live, activity, attach, lists,
// Awake. An Awake can therefore reach any other object of the set and find it attached with its
// activity known. Roots that are gone or are templates are skipped.
void World::CommitStaged(const std::vector<ObjectRef>& roots) {
  // An Awake may call LoadSceneNow; with the count raised that waits, where it would otherwise
  // free the tree walked here.
  Busy busy(*this);
  std::vector<GameObject*> tree;
  for (auto& r : roots)
    if (GameObject* o = r.Get(); o && !o->template_) CollectSubtree(*o, tree);
  for (GameObject* o : tree) {
    o->live_ = true;
    ++liveObjects_;
  }
  for (auto& r : roots)
    if (GameObject* o = r.Get(); o && !o->template_) {
      // activeInHierarchy is computed top-down; RefreshActive would also wake components, which
      // must wait until every object of the tree is attached.
      std::vector<GameObject*> sub;
      CollectSubtree(*o, sub);
      for (GameObject* s : sub) {
        GameObject* p = s->ParentPtr();
        // The parent's flag is already final, as it comes earlier in sub or, for a root, lies
        // outside the tree. Under a hidden parent, activeSelf_ true still gives false.
        s->activeInHierarchy_ = s->activeSelf_ && (!p || p->activeInHierarchy_);
      }
    }
  Attach(tree);
  for (GameObject* o : tree)
    for (auto& c : o->components_) {
      walkers_.Add(*c);
      // Queued even when the object is hidden; RunStarts holds the component back until it is
      // awake, enabled and shown.
      toStart_.push_back(c.get());
    }
  for (GameObject* o : tree)
    if (o->activeInHierarchy_) Awaken(*o);
}

void World::DiscardStaged(const std::vector<ObjectRef>& roots) {
  std::vector<GameObject*> tree;
  for (auto& r : roots)
    if (GameObject* o = r.Get()) CollectSubtree(*o, tree);
  // Children go before their parents, so each pointer is still valid when reached; starting at the
  // root would free its whole subtree under the rest of the list. Components that were not
  // attached or awoken get no OnDetach or OnDestroy from RemoveNow.
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) RemoveNow(**it);
}

// Walks by index because an Awake may add components and make the list reallocate. The activity
// test is repeated for each component: if one Awake hides the object, the rest stay asleep until
// it is activated again.
void World::Awaken(GameObject& o) {
  for (size_t i = 0; i < o.components_.size(); ++i) {
    Component& c = *o.components_[i];
    if (c.awoken_ || !o.activeInHierarchy_) continue;
    // Set before the call, so Awake runs once even if it causes another Awaken of this object or
    // is stopped halfway.
    c.awoken_ = true;
    Guard(c, "Awake", [&] { c.Awake(); });
  }
}

// A staged object is left asleep here; CommitStaged wakes it once its whole tree is attached.
void World::ActivateComponents(GameObject& o) {
  if (o.live_) Awaken(o);
}

// Does for one component what CommitStaged does for a tree, in the same order. Start follows at a
// later RunStarts, not here.
void World::OnComponentAdded(GameObject& o, Component& c) {
  c.attached_ = true;
  c.OnAttach();
  walkers_.Add(c);
  toStart_.push_back(&c);
  if (o.activeInHierarchy_ && !c.awoken_) {
    c.awoken_ = true;
    Guard(c, "Awake", [&] { c.Awake(); });
  }
}

ObjectRef World::CreateObject(std::string name, ObjectRef parent) {
  ObjectRef r = CreateStaged(std::move(name), parent, false);
  // The new object goes live with its parent, when the commit of the staged tree's root collects
  // it.
  if (GameObject* p = parent.Get(); p && !p->live_) return r;  // building inside a staged tree
  CommitStaged({r});
  return r;
}

// Copies parents before children and records, by the original's slot index, which copy stands for
// it. References are still those of the original afterwards; Instantiate redirects them once both
// maps are complete.
ObjectRef World::CloneTree(const GameObject& src, ObjectRef parent, std::unordered_map<uint32_t, ObjectRef>& objectMap,
                           std::unordered_map<uint32_t, CompRefBase>& compMap) {
  ObjectRef r = CreateStaged(src.name_, parent, false);
  GameObject& o = *r.Get();
  o.template_ = false;
  // Goes through SetTag and not the field because CreateStaged has already indexed the object
  // under its initial tag.
  if (o.tag_ != src.tag_) o.SetTag(src.tag_);
  o.activeSelf_ = src.activeSelf_;
  o.localPosition_ = src.localPosition_;
  o.localRotation_ = src.localRotation_;
  o.localScale_ = src.localScale_;
  objectMap[src.self_.Index()] = r;
  for (auto& c : src.components_) {
    // Dead components, and children being removed, get no copy and no map entry, so a reference to
    // one is left unchanged.
    if (c->dead_) continue;
    Component& copy = AddStagedComponent(o, c->Clone());
    compMap[c->ref_.Index()] = copy.ref_;
  }
  for (auto& child : src.children_)
    if (GameObject* ch = child.Get(); ch && !ch->removing_) CloneTree(*ch, r, objectMap, compMap);
  return r;
}

namespace {
// Points references into the copied tree at the copies.
class RemapVisitor final : public ReferenceVisitor {
 public:
  // Holds the maps by reference, so they must outlive the visitor. They must also be full before
  // the first Visit, as a field may point at an object copied after its own.
  RemapVisitor(const std::unordered_map<uint32_t, ObjectRef>& objects,
               const std::unordered_map<uint32_t, CompRefBase>& comps, World& world)
      : objects_(objects), comps_(comps), world_(world) {}
  void Visit(std::string_view, ObjectRef& v) override { Map(v); }
  void Visit(std::string_view, CompRefBase& v, const CompRefType&) override {
    if (!v.Alive()) return;
    if (auto it = comps_.find(v.Index()); it != comps_.end() && world_.ResolveComponent(v.Index(), v.Generation()))
      v = it->second;
  }
  void Visit(std::string_view, std::vector<ObjectRef>& v) override {
    for (auto& r : v) Map(r);
  }

 private:
  void Map(ObjectRef& r) {
    // The maps are keyed by slot index alone. A stale handle must be turned away first, since its
    // old slot may now hold a copied object it did not refer to.
    if (!r.Alive()) return;
    if (auto it = objects_.find(r.Index()); it != objects_.end()) r = it->second;
  }
  const std::unordered_map<uint32_t, ObjectRef>& objects_;
  const std::unordered_map<uint32_t, CompRefBase>& comps_;
  World& world_;
};
}  // namespace

ObjectRef World::Instantiate(ObjectRef original, std::optional<Vec3> position, std::optional<Quat> rotation,
                             ObjectRef parent) {
  GameObject* src = original.Get();
  if (!src) Stop("cannot copy an object that no longer exists");
  // Position and rotation are world values, with or without a parent; left out, they are the
  // source's own world pose.
  Vec3 wp = position ? *position : src->Position();
  Quat wr = rotation ? *rotation : src->Rotation();
  std::unordered_map<uint32_t, ObjectRef> objectMap;
  std::unordered_map<uint32_t, CompRefBase> compMap;
  // Cloned without the parent, which is joined below. If the source itself is the parent, adding
  // the copy here would change the children_ list CloneTree is walking.
  ObjectRef root = CloneTree(*src, {}, objectMap, compMap);
  GameObject& r = *root.Get();
  r.SetName(src->name_ + "(Clone)");
  RemapVisitor remap(objectMap, compMap, *this);
  for (auto& [_, ref] : objectMap)
    for (auto& c : ref.Get()->components_) c->VisitFields(remap);
  r.localPosition_ = wp;
  r.localRotation_ = wr;
  if (GameObject* p = parent.Get()) {
    r.parent_ = p->self_;
    p->children_.push_back(root);
    // Turns the world position into the parent's space: under an unrotated, unscaled parent at x =
    // 10, a requested x of 12 becomes a local 2. The local scale is kept as copied, so the
    // parent's scale acts on the copy.
    r.localPosition_ = p->InverseTransformPoint(wp);
    r.localRotation_ = p->Rotation().Inverse() * wr;
  }
  // No Awake has run on the copy until now, so the first one sees the final name, pose, parent and
  // redirected references.
  CommitStaged({root});
  return root;
}

// --- removal ----------------------------------------------------------------------------

void World::Destroy(ObjectRef object, float delaySeconds) {
  GameObject* o = object.Get();
  if (!o) return;
  // Due times use scaled time: at time 10 a delay of 2.5 falls due in the first frame that reaches
  // 12.5, and timeScale 0 holds it back. A delay of zero or less queues the removal at once.
  if (delaySeconds > 0) {
    delayed_.push_back({object, time_.time + delaySeconds});
    return;
  }
  if (o->removing_) return;
  o->removing_ = true;
  removeObjects_.push_back(object);
}

// removing_ only turns away a second request. Walk tests dead_ instead, so the component goes on
// getting its callbacks until EndOfFrame.
void World::Destroy(Component& component) {
  if (component.removing_) return;
  component.removing_ = true;
  removeComponents_.push_back(component.ref_);
}

void World::DontDestroyOnLoad(ObjectRef object) {
  GameObject* o = object.Get();
  if (!o) return;
  while (o->ParentPtr()) o = o->ParentPtr();  // only whole trees are kept
  // UnloadScene reads this flag on roots only, so setting it on a child would keep nothing.
  o->keepOnLoad_ = true;
}

void World::KeepAsOverlay(ObjectRef object) {
  DontDestroyOnLoad(object);
  GameObject* o = object.Get();
  if (!o) return;
  while (o->ParentPtr()) o = o->ParentPtr();
  o->overlay_ = true;
}

bool World::InOverlay(const GameObject& o) {
  const GameObject* root = &o;
  while (root->ParentPtr()) root = root->ParentPtr();
  return root->overlay_;
}

// Removes a tree at once: OnDestroy first, then routines, OnDetach, the parent's list, the walk
// lists and last the slots. Handles into the tree thus still resolve during OnDestroy. For
// example, three components end in round one, a handler adds a child with one component, round two
// ends that one, and round three finds nothing and leaves the loop.
void World::RemoveNow(GameObject& root) {
  Busy busy(*this);
  // Removal handlers may add components or children to the tree that is going; those go
  // with it, so gather again until a round adds nothing.
  std::vector<GameObject*> tree;
  std::vector<GameObject*> round;
  std::vector<Component*> ending;
  CollectSubtree(root, round);
  for (;;) {
    ending.clear();
    for (GameObject* o : round) {
      o->removing_ = true;
      tree.push_back(o);
    }
    for (GameObject* o : tree)
      for (auto& c : o->components_)
        if (!c->dead_) {
          // The whole round is marked before its first handler runs, so a message sent from one
          // OnDestroy no longer reaches the others.
          c->dead_ = true;
          ending.push_back(c.get());
        }
    if (ending.empty()) break;
    for (Component* c : ending)
      if (c->awoken_) Guard(*c, "OnDestroy", [&] { c->OnDestroy(); });
    round.clear();
    std::vector<GameObject*> now;
    CollectSubtree(root, now);
    for (GameObject* o : now)
      if (!o->removing_) round.push_back(o);
  }
  SweepRoutines();  // their routines end while the components can still be read
  std::vector<Component*> engine;
  for (GameObject* o : tree)
    for (auto& c : o->components_)
      if (c->attached_) engine.push_back(c.get());
  // Detaches in descending AttachOrder, the reverse of Attach, so whatever was attached first goes
  // last.
  std::stable_sort(engine.begin(), engine.end(),
                   [](Component* a, Component* b) { return a->AttachOrder() > b->AttachOrder(); });
  for (Component* c : engine) {
    c->OnDetach();
    c->attached_ = false;
  }
  if (GameObject* p = root.ParentPtr()) {
    auto& siblings = p->children_;
    siblings.erase(
        std::remove_if(siblings.begin(), siblings.end(), [&](const ObjectRef& r) { return r.SameSlot(root.self_); }),
        siblings.end());
  }
  // These lists hold plain pointers and must let go of the components before the slots below free
  // them.
  walkers_.RemoveDead();
  std::erase_if(toStart_, [](Component* c) { return c && c->dead_; });
  // Children are freed before their parents. The index entries are erased before the object's slot
  // is released because the name and tag are read from the object.
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
    GameObject* o = *it;
    for (auto& c : o->components_) components_.Release(c->ref_.Index());
    IndexErase(byName_, o->name_, o->self_.Index());
    IndexErase(byTag_, o->tag_, o->self_.Index());
    // Staged objects were not counted when created, so only live ones are taken off.
    if (o->live_) --liveObjects_;
    objects_.Release(o->self_.Index());
  }
}

void World::EndOfFrame() {
  {
    Busy busy(*this);
    // Removals may remove more (OnDestroy handlers), so drain until nothing is left.
    while (!removeComponents_.empty() || !removeObjects_.empty()) {
      // Moved to a local list because an OnDestroy handler may queue further removals while this
      // one is walked; the outer loop picks those up.
      auto comps = std::move(removeComponents_);
      removeComponents_.clear();
      for (auto& ref : comps) {
        Component* c = ref.GetBase();
        // The component may already have gone with its object, in which case the handle gives
        // null.
        if (!c || c->dead_) continue;
        GameObject& o = c->Object();
        c->dead_ = true;
        if (c->awoken_) Guard(*c, "OnDestroy", [&] { c->OnDestroy(); });
        SweepRoutines();  // its routines end while it can still be read
        if (c->attached_) {
          c->OnDetach();
          c->attached_ = false;
        }
        walkers_.Remove(*c);
        std::erase(toStart_, c);
        if (o.body_ == c) o.body_ = nullptr;
        components_.Release(ref.Index());
        // Frees the component, so it has to come after every list, slot and body_ that pointed at
        // it has been cleared.
        std::erase_if(o.components_, [&](const std::unique_ptr<Component>& p) { return p.get() == c; });
      }
      auto objs = std::move(removeObjects_);
      removeObjects_.clear();
      for (auto& ref : objs)
        if (GameObject* o = ref.Get()) RemoveNow(*o);
    }
  }
  // Runs after the Busy scope above has closed; with the count still raised LoadSceneNow would
  // only postpone the load again.
  if (pendingScene_) {
    std::string name = std::move(*pendingScene_);
    // Cleared before the load, so a scene requested while the new one is being created is kept for
    // the next frame and not wiped afterwards.
    pendingScene_.reset();
    auto faults = LoadSceneNow(name);
    for (auto& f : faults) LogLine(f);
  }
  // Comes after the scene load, so profile changes made while the new scene is created go into
  // this same commit.
  CommitFrame(services_);
  services_.input.EndFrame();
}

void CommitFrame(Services& services) {
  ProfileStore* profile = services.profile;
  if (profile) profile->Commit();
  // A failed commit keeps its changes queued; the events that go with them wait too.
  const bool stored = !profile || !profile->HasPendingWrites() || profile->Path().empty();
  if (stored) services.analytics.Write();
}

// --- messages and routines --------------------------------------------------------------

std::string DescribeArg(const MessageArg& arg) {
  // std::visit needs one return type for all alternatives, hence the explicit std::string for
  // branches that return plain literals.
  return std::visit(
      [](auto& v) -> std::string {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, std::monostate>)
          return "none";
        else if constexpr (std::is_same_v<V, int>)
          return fmt::format("int {}", v);
        else if constexpr (std::is_same_v<V, float>)
          return fmt::format("float {}", v);
        else if constexpr (std::is_same_v<V, std::string>)
          return fmt::format("\"{}\"", v);
        else
          return "an object";
      },
      arg);
}

// Reaches hidden, disabled and not yet started components too; only dead ones and those of
// unregistered types are passed over. A target that is gone stops the sender.
void World::SendMessage(ObjectRef target, std::string_view message, MessageArg arg) {
  GameObject* o = target.Get();
  if (!o) Stop(fmt::format("message \"{}\" sent to an object that no longer exists", message));
  std::string key(message);
  // Components a handler adds hear the next message, not this one.
  const size_t n = o->components_.size();
  // The first bound leaves out components added by a handler, the second guards against a list
  // that has become shorter meanwhile.
  for (size_t i = 0; i < n && i < o->components_.size(); ++i) {
    Component& c = *o->components_[i];
    if (!c.type_ || c.dead_) continue;
    auto it = c.type_->messages.find(key);
    if (it == c.type_->messages.end()) continue;
    bool ok = true;
    // A handler returns false when it can't take this kind of argument. If it is stopped by an
    // error, ok stays true and only Guard's line is logged.
    Guard(c, key, [&] { ok = it->second(c, arg); });
    if (!ok)
      LogOnce(c.Describe() + key,
              fmt::format("{}: message \"{}\" does not take {}", c.Describe(), key, DescribeArg(arg)));
  }
}

RoutineId World::StartRoutine(Component& owner, Routine routine) {
  // An empty id means nothing was started; StopRoutine ignores it.
  if (routine.Done() || owner.dead_) return {};
  const uint64_t id = nextRoutineId_++;
  routines_.push_back(
      std::make_unique<RoutineEntry>(RoutineEntry{owner.ref_, std::move(routine), time_.frameCount, id}));
  // Runs at once up to its first wait.
  ResumeRoutine(owner, *routines_.back());
  // Lets go of a routine that finished without waiting. The id returned is then already out of
  // use, and since ids are not reused, stopping it does nothing.
  SweepRoutines();
  return {id};
}

// Only marks the entry. A routine that stops itself runs on to its next wait or its end, because
// the sweep does nothing while one is running.
void World::StopRoutine(RoutineId id) {
  if (!id) return;
  for (auto& e : routines_)
    if (e->id == id.value) e->stopped = true;
  SweepRoutines();
}

void World::StopRoutines(const Component& owner) {
  const CompRefBase ref = owner.ref_;
  for (auto& e : routines_)
    if (e->owner.Index() == ref.Index() && e->owner.Generation() == ref.Generation()) e->stopped = true;
  SweepRoutines();
}

void World::ResumeRoutine(Component& owner, RoutineEntry& entry) {
  // Entries are held by pointer, so `entry` stays valid however the list grows meanwhile.
  ++routineDepth_;
  Guard(owner, "routine", [&] { entry.routine.Resume(); });
  --routineDepth_;
  // An error raised inside the routine is held in its promise. It is cleared and rethrown under
  // Guard, so an OperationStopped is logged once with the owner's description; other exception
  // types pass on to the caller.
  if (auto e = entry.routine.Promise().error) {
    entry.routine.Promise().error = nullptr;
    Guard(owner, "routine", [&] { std::rethrow_exception(e); });
  }
}

void World::SweepRoutines() {
  // A routine may be running (and stop itself, or have its owner go): its frame must stay.
  if (routineDepth_ > 0) return;
  auto ended = [](const std::unique_ptr<RoutineEntry>& e) {
    Component* c = e->owner.GetBase();
    return e->stopped || !c || c->dead_ || e->routine.Done();
  };
  // Stable, so the routines that stay keep the order they were started in and resume in that
  // order.
  auto keep = std::stable_partition(routines_.begin(), routines_.end(), [&](auto& e) { return !ended(e); });
  // The list is whole again before the frames go (their locals may call back into the world).
  std::vector<std::unique_ptr<RoutineEntry>> gone(std::make_move_iterator(keep),
                                                  std::make_move_iterator(routines_.end()));
  routines_.erase(keep, routines_.end());
}

void World::RunRoutines() {
  // Raised for the whole pass, so a stop or start made by a routine can't erase entries and shift
  // the indices used below.
  ++routineDepth_;
  const size_t n = routines_.size();  // routines started during the pass join the next one
  for (size_t i = 0; i < n; ++i) {
    RoutineEntry& entry = *routines_[i];
    Component* owner = entry.owner.GetBase();
    if (entry.stopped || !owner || owner->dead_ || entry.routine.Done()) continue;
    // The wait stands still while the owner's object is hidden; whether the component is enabled
    // plays no part. A routine started in frame 7 begins counting in frame 8.
    if (!owner->Object().ActiveInHierarchy() || entry.startedFrame == time_.frameCount) continue;
    auto& p = entry.routine.Promise();
    // With frames of 0.2 s a wait of 0.5 goes to 0.3, 0.1 and -0.1 and resumes in the third. At
    // timeScale 0 a positive wait stands still, while a wait of 0 still resumes each frame.
    p.wait -= time_.deltaTime;
    if (p.wait > 0) continue;
    ResumeRoutine(*owner, entry);
  }
  --routineDepth_;
  SweepRoutines();
}

// --- the frame --------------------------------------------------------------------------

void World::Walkers::Add(Component& c) {
  // Hooks and readsInput_ are read once, when the component goes live; changing them later does
  // not move it between the lists.
  const uint8_t hooks = c.FrameHooks();
  if (c.readsInput_) readInput.push_back(&c);
  if (hooks & kHookFixedUpdate) fixedUpdate.push_back(&c);
  if (hooks & kHookUpdate) update.push_back(&c);
  if (hooks & kHookLateUpdate) lateUpdate.push_back(&c);
}

void World::Walkers::Remove(const Component& c) {
  for (auto* list : {&readInput, &fixedUpdate, &update, &lateUpdate}) std::erase(*list, &c);
}

// Clears a whole removed tree in one pass over each list, where Remove would search all four for
// each component.
void World::Walkers::RemoveDead() {
  for (auto* list : {&readInput, &fixedUpdate, &update, &lateUpdate})
    std::erase_if(*list, [](const Component* c) { return c->dead_; });
}

template <class Hook>
void World::Walk(const std::vector<Component*>& list, std::string_view name, Hook hook) {
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    // Tested at each component's turn, so a callback that disables or hides a later component
    // already keeps it out of this pass.
    if (c->dead_ || !c->started_ || !c->enabled_ || !c->owner_->activeInHierarchy_) continue;
    Guard(*c, name, [&] { hook(*c); });
  }
}

// Calls Start on each component that is ready and keeps the others in order. If A, B and C wait, B
// is disabled and A's Start adds D, then A and C start now and B, D are left for the next frame.
void World::RunStarts() {
  if (toStart_.empty()) return;
  std::vector<Component*> pending = std::move(toStart_);
  toStart_.clear();
  std::vector<Component*> later;
  for (size_t i = 0; i < pending.size(); ++i) {
    Component* c = pending[i];
    if (c->dead_ || c->started_) continue;
    if (!c->awoken_ || !c->enabled_ || !c->owner_->activeInHierarchy_) {
      later.push_back(c);
      continue;
    }
    // Set before the call, so a Start that is stopped by an error is not tried again.
    c->started_ = true;
    Guard(*c, "Start", [&] { c->Start(); });
  }
  later.insert(later.end(), toStart_.begin(), toStart_.end());
  toStart_ = std::move(later);
}

void World::RunFixedSteps() {
  // A window that stalls (a hitch, a debugger break, a dragged window) would otherwise
  // spend the next frames catching up, each one slower than the last. After a stall the
  // physics catches up a quarter second of frame time and the rest is dropped. Headless
  // runs have no real time to keep up with and run every step.
  constexpr double kStallSeconds = 0.25;
  fixedAccumulator_ += time_.deltaTime;
  if (stallPolicy_ == StallPolicy::DropAfterStall && time_.unscaledDeltaTime > kStallSeconds) {
    // The limit is in real time and is scaled to game time here. At timeScale 1 with 0.01 s left
    // over, a 1 s frame makes 1.01, of which 0.25 is kept: twelve steps of 0.02, with 0.01 carried
    // on.
    const double kept = kStallSeconds * time_.timeScale;
    if (fixedAccumulator_ > kept) {
      LogOnce("physics-stall", fmt::format("a frame took {:.2f} s; physics dropped {:.2f} s of game time to catch "
                                           "up (later stalls drop time without a word)",
                                           time_.unscaledDeltaTime, fixedAccumulator_ - kept));
      fixedAccumulator_ = kept;
    }
  }
  // Read once, so a step length changed during these steps applies from the next frame.
  const float step = time_.fixedDeltaTime;
  if (!(step > 0)) return;  // no step length, no steps (and no endless loop)
  // The small tolerance runs a step that rounding left a hair short, which would otherwise slip to
  // the next frame. The remainder may then be slightly negative and is carried over.
  while (fixedAccumulator_ + 1e-7 >= step) {
    fixedAccumulator_ -= step;
    time_.inFixedStep = true;
    Walk(walkers_.fixedUpdate, "FixedUpdate", [](Component& c) { c.FixedUpdate(); });
    time_.inFixedStep = false;
    // Steps after the FixedUpdate walk, so what the callbacks change counts in this same step.
    physics_->Step(step);
  }
}

void World::Frame(float unscaledDeltaTime) {
  time_.unscaledDeltaTime = unscaledDeltaTime;
  time_.deltaTime = unscaledDeltaTime * time_.timeScale;
  time_.time += time_.deltaTime;
  time_.unscaledTime += unscaledDeltaTime;
  if (time_.frameCount < std::numeric_limits<int64_t>::max()) ++time_.frameCount;  // stays at the end of its range
  services_.clock.Advance(unscaledDeltaTime);
  {
    // Callbacks may start, stop and remove anything: each walk below reads its list by index
    // up to the length it had when the walk began (new entries join the next pass), removals
    // wait for the end of the frame and a scene load asked for now waits with them.
    Busy busy(*this);
    // Comes before the walks, which skip components that have not started, so one that starts here
    // takes part in this same frame.
    RunStarts();
    // Input first, so that this frame's physics steps see this frame's joystick.
    Walk(walkers_.readInput, "ReadInput", [](Component& c) { c.ReadInput(); });
    RunFixedSteps();
    Walk(walkers_.update, "Update", [](Component& c) { c.Update(); });
    RunRoutines();
    Walk(walkers_.lateUpdate, "LateUpdate", [](Component& c) { c.LateUpdate(); });
    if (!delayed_.empty()) {
      for (auto& d : delayed_)
        if (d.dueTime <= time_.time) {
          Destroy(d.object);
          // Destroy only queues the removal, so the object is still alive here. Emptying the
          // handle is what lets the erase below drop the entry, along with entries whose object
          // went some other way.
          d.object = {};
        }
      std::erase_if(delayed_, [](const DelayedRemoval& d) { return !d.object.Alive(); });
    }
  }
  EndOfFrame();
}

// --- scenes -----------------------------------------------------------------------------

bool World::LoadScene(std::string_view name) {
  if (!services_.scenes || services_.scenes->PlaceOf(name) < 0) {
    LogLine(fmt::format("scene \"{}\" is not in the scene list; staying in \"{}\"", name, sceneName_));
    return false;
  }
  // A later request in the same frame replaces this one; only the last is loaded.
  pendingScene_ = std::string(name);
  return true;
}

bool World::LoadScene(int place) {
  if (!services_.scenes || place < 0 || place >= static_cast<int>(services_.scenes->SceneList().size())) {
    LogLine(fmt::format("no scene at place {} of the scene list", place));
    return false;
  }
  pendingScene_ = services_.scenes->SceneList()[place];
  return true;
}

void World::UnloadScene() {
  std::vector<GameObject*> roots;
  // The live_ test spares templates and also the incoming scene, which Build has already staged by
  // the time PutLive unloads the old one.
  for (auto& s : objects_.Slots())
    if (s.value && s.value->live_ && !s.value->ParentPtr() && !s.value->keepOnLoad_) roots.push_back(s.value.get());
  std::sort(roots.begin(), roots.end(), [](auto* a, auto* b) { return a->serial_ < b->serial_; });
  for (GameObject* r : roots) RemoveNow(*r);
  SweepRoutines();
  delayed_.clear();
  removeObjects_.clear();
  removeComponents_.clear();
}

std::vector<std::string> World::LoadSceneNow(std::string_view name) {
  if (!services_.scenes) return {"no scene library"};
  if (busy_ > 0) {
    // Pulling the scene from under a walk would free what the walk still reads.
    pendingScene_ = std::string(name);
    // An empty list here means postponed, not loaded; faults found at the end of the frame go to
    // the log.
    return {};
  }
  Busy busy(*this);
  return PutLive(services_.scenes->Build(*this, name), name, CommitMode::ReplaceScene);
}

std::vector<std::string> World::CommitScene(SceneBuild build, std::string_view name, CommitMode mode) {
  if (busy_ > 0) {
    // The build was handed over by value, so its staged trees have to be let go here when it is
    // refused.
    DiscardStaged(build.roots);
    return {fmt::format("scene \"{}\" was not loaded: a built scene is put live only between frames", name)};
  }
  Busy busy(*this);
  return PutLive(std::move(build), name, mode);
}

std::vector<std::string> World::PutLive(SceneBuild build, std::string_view name, CommitMode mode) {
  // Checked before anything of the current scene is touched. Two faults give three lines: the
  // heading with the count, then the faults.
  if (!build.faults.empty()) {
    DiscardStaged(build.roots);
    build.faults.insert(build.faults.begin(),
                        fmt::format("scene \"{}\" was not loaded: {} fault(s)", name, build.faults.size()));
    return build.faults;
  }
  if (mode == CommitMode::ReplaceScene) {
    if (sceneLoadHook_) sceneLoadHook_(name);
    UnloadScene();
    physics_->ResetIfEmpty();
    sceneName_ = std::string(name);
    scenePlace_ = services_.scenes ? services_.scenes->PlaceOf(name) : -1;
    // Drops the old scene's unfinished part of a step, which would otherwise bring the new scene's
    // first physics step forward.
    fixedAccumulator_ = 0;
  }
  // Step and gravity are set before the commit, so the new objects' Awake already reads them. With
  // AddToScene they replace the running scene's values too.
  time_.fixedDeltaTime = build.fixedStep;
  physics_->SetGravity(build.gravity);
  CommitStaged(build.roots);
  return {};
}

}  // namespace tf
