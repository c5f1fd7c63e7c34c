/*
 * Owns the objects and components of the running game in slot arrays, runs the frame and swaps
 * scenes. A handle is a slot index plus a generation; freeing a slot raises its generation, so old
 * handles stop resolving. Objects are built staged, then CommitStaged makes them live, attaches
 * their components and wakes them, and RunStarts calls Start in a later pass. Destroy only queues,
 * and EndOfFrame does the removing, which keeps the raw pointers in behaviours_ and toStart_ valid
 * while the frame loops over them. A requested scene is loaded after those removals.
 */
#include "platform/core/World.h"

#include <algorithm>
#include <fmt/format.h>

#include "platform/core/Physics.h"
#include "platform/core/ProfileStore.h"
#include "platform/core/SceneLibrary.h"

namespace tf {

std::string fmt_missing_component(std::string_view type, const GameObject& o) {
  return fmt::format("object \"{}\" has no {}", o.Path(), type);
}

World& Component::GetWorld() const { return owner_->GetWorld(); }

// The flag changes at once, but OnEnabledChanged runs only for an attached component, so settings
// made while an object is still being built do not trigger it.
void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (attached_) OnEnabledChanged();
}

std::string Component::Describe() const {
  return fmt::format("{} on {}", TypeName(), owner_ ? owner_->Path() : std::string("?"));
}

GameObject* ObjectRef::Get() const { return world_ ? world_->Resolve(index_, generation_) : nullptr; }

Component* CompRefBase::GetBase() const { return world_ ? world_->ResolveComponent(index_, generation_) : nullptr; }

GameObject* ObjectRef::operator->() const {
  GameObject* o = Get();
  if (!o) Stop("the object no longer exists");
  return o;
}

// Compares what the handles resolve to, not their slots: two handles to different removed objects
// are equal, and either equals an empty handle.
bool ObjectRef::operator==(const ObjectRef& o) const {
  GameObject* a = Get();
  GameObject* b = o.Get();
  return a == b;
}

World::World(const ComponentRegistry& registry, Services& services)
    : registry_(registry), services_(services), physics_(std::make_unique<Physics>(*this)) {
  objects_.emplace_back();  // slot 0 stays empty so a default handle never resolves
  components_.emplace_back();
}

// Marks the whole world dead first, then detaches while all the objects still exist. OnDestroy is
// not called on this path, unlike in RemoveNow.
World::~World() {
  // Tear everything down through the normal path so physics objects go in order.
  std::vector<GameObject*> all;
  for (auto& s : objects_)
    if (s.object && !s.object->ParentPtr()) CollectSubtree(*s.object, all);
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
  uint32_t index;
  if (!freeObjects_.empty()) {
    index = freeObjects_.back();
    freeObjects_.pop_back();
  } else {
    index = static_cast<uint32_t>(objects_.size());
    objects_.emplace_back();
  }
  // The handle copies the slot's current generation, which was raised when the slot was last
  // freed, so handles to the former occupant do not match the new one.
  ObjectRef ref(this, index, objects_[index].generation);
  objects_[index].object = std::make_unique<GameObject>(*this, ref, serial);
  objects_[index].object->name_ = std::move(name);
  return ref;
}

// Keeps each list in creation order, whatever order the names were given in: with serials 3 and 9
// listed, an object of serial 5 renamed to this key lands between them. The comparison reads
// serials through the slots, so an entry must leave the index before its object is freed.
void World::IndexInsert(Index& index, const std::string& key, uint32_t slot) {
  auto& list = index[key];
  uint64_t serial = objects_[slot].object->serial_;
  auto pos = std::upper_bound(list.begin(), list.end(), serial,
                              [&](uint64_t s, uint32_t i) { return s < objects_[i].object->serial_; });
  list.insert(pos, slot);
}

void World::IndexErase(Index& index, const std::string& key, uint32_t slot) {
  auto it = index.find(key);
  if (it == index.end()) return;
  auto& list = it->second;
  list.erase(std::remove(list.begin(), list.end(), slot), list.end());
  // Dropping the empty list keeps the map from growing with names that are no longer used.
  if (list.empty()) index.erase(it);
}

// Gives the oldest match that is active and not queued for removal. Hidden objects stay in the
// index but are passed over, so they cannot be found by name.
ObjectRef World::FirstActive(const Index& index, std::string_view key) const {
  auto it = index.find(key);
  if (it == index.end()) return {};
  for (uint32_t i : it->second) {
    const GameObject& o = *objects_[i].object;
    if (o.activeInHierarchy_ && !o.removing_) return o.self_;
  }
  return {};
}

// Expects name_ to hold the new name already; the old one is passed in because the index entry
// still sits under it.
void World::OnNameChanged(GameObject& o, const std::string& oldName) {
  IndexErase(byName_, oldName, o.self_.Index());
  IndexInsert(byName_, o.name_, o.self_.Index());
}

void World::OnTagChanged(GameObject& o, const std::string& oldTag) {
  IndexErase(byTag_, oldTag, o.self_.Index());
  IndexInsert(byTag_, o.tag_, o.self_.Index());
}

ObjectRef World::Find(std::string_view name) const { return FirstActive(byName_, name); }

std::vector<ObjectRef> World::FindWithTag(std::string_view tag) const {
  std::vector<ObjectRef> out;
  auto it = byTag_.find(tag);
  if (it == byTag_.end()) return out;
  for (uint32_t i : it->second) {
    const GameObject& o = *objects_[i].object;
    if (o.activeInHierarchy_ && !o.removing_) out.push_back(o.self_);
  }
  return out;
}

ObjectRef World::Require(std::string_view name) const {
  ObjectRef o = Find(name);
  if (!o) Stop(fmt::format("object \"{}\" not found", name));
  return o;
}

// With several active cameras carrying the tag, the oldest one wins; with none the handle is empty
// and nothing stops.
ObjectRef World::MainCamera() const {
  auto cams = FindWithTag("MainCamera");
  return cams.empty() ? ObjectRef{} : cams.front();
}

std::vector<GameObject*> World::AllObjects() const {
  std::vector<GameObject*> out;
  for (auto& s : objects_)
    if (s.object && s.object->live_ && !s.object->template_) out.push_back(s.object.get());
  // Slots are reused, so slot order is not creation order and the sort is needed for a stable
  // result. Inactive objects are included.
  std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->serial_ < b->serial_; });
  return out;
}

// --- building ---------------------------------------------------------------------------

ObjectRef World::CreateStaged(std::string name, ObjectRef parent, bool asTemplate) {
  // The object is in the name and tag indexes from here on, but it is not live: nothing is
  // attached or woken until CommitStaged. A child of a template becomes a template too, whatever
  // the caller asked for.
  ObjectRef ref = NewSlot(std::move(name), nextSerial_++);
  GameObject& o = *ref.Get();
  o.template_ = asTemplate;
  if (GameObject* p = parent.Get()) {
    o.parent_ = p->self_;
    p->children_.push_back(ref);
    o.template_ = o.template_ || p->template_;
  }
  IndexInsert(byName_, o.name_, ref.Index());
  IndexInsert(byTag_, o.tag_, ref.Index());
  return ref;
}

// Gives the component its slot, handle, owner and serial, the serial coming from the same counter
// as the objects' own. A type missing from the registry leaves type_ null, and SendMessage then
// skips the component.
void World::RegisterComponent(GameObject& o, Component& c) {
  uint32_t index;
  if (!freeComponents_.empty()) {
    index = freeComponents_.back();
    freeComponents_.pop_back();
  } else {
    index = static_cast<uint32_t>(components_.size());
    components_.emplace_back();
  }
  components_[index].component = &c;
  c.ref_ = CompRefBase(this, index, components_[index].generation);
  c.owner_ = &o;
  c.serial_ = nextSerial_++;
  c.type_ = registry_.Find(c.TypeName());
  c.casts_ = c.type_ ? &c.type_->casts : nullptr;
}

Component& World::AddStagedComponent(GameObject& o, std::unique_ptr<Component> c) {
  Component& ref = *c;
  RegisterComponent(o, ref);
  // The first rigid body becomes the object's body_; a second one is kept as a component but does
  // not replace it.
  if (auto* body = ref.AsRigidBody2D(); body && !o.body_) o.body_ = body;
  o.components_.push_back(std::move(c));
  return ref;
}

// Lists a parent before its children. CommitStaged relies on this to compute active flags
// top-down, and the removal code walks the list backwards to free children first.
void World::CollectSubtree(GameObject& o, std::vector<GameObject*>& out) const {
  out.push_back(&o);
  for (auto& c : o.children_)
    if (GameObject* child = c.Get()) CollectSubtree(*child, out);
}

// Sorts over the whole tree rather than object by object, so a component with a low AttachOrder on
// a deep child is attached before a higher one on the root. Equal orders keep tree order.
void World::Attach(const std::vector<GameObject*>& tree) {
  std::vector<Component*> engine;
  for (GameObject* o : tree)
    for (auto& c : o->components_)
      if (!c->attached_) engine.push_back(c.get());
  std::stable_sort(engine.begin(), engine.end(),
                   [](Component* a, Component* b) { return a->AttachOrder() < b->AttachOrder(); });
  for (Component* c : engine) {
    c->attached_ = true;
    c->OnAttach();
  }
}

// Works in passes over all the roots: mark live, compute active flags, attach, enlist, then wake.
// An Awake can therefore reach another object of the same batch and find it attached. Template
// roots are skipped and stay dormant.
void World::CommitStaged(const std::vector<ObjectRef>& roots) {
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
        s->activeInHierarchy_ = s->activeSelf_ && (!p || p->activeInHierarchy_);
      }
    }
  Attach(tree);
  // Components are enlisted even when their object is inactive; the frame loops check the flags on
  // each pass, so showing the object later needs no new entry.
  for (GameObject* o : tree)
    for (auto& c : o->components_) {
      behaviours_.push_back(c.get());
      toStart_.push_back(c.get());
    }
  for (GameObject* o : tree)
    if (o->activeInHierarchy_) Awaken(*o);
}

// Removes children before parents, because RemoveNow frees a whole subtree and starting at a root
// would leave the rest of this list dangling. Components that were never woken or attached get no
// OnDestroy or OnDetach.
void World::DiscardStaged(const std::vector<ObjectRef>& roots) {
  std::vector<GameObject*> tree;
  for (auto& r : roots)
    if (GameObject* o = r.Get()) CollectSubtree(*o, tree);
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) RemoveNow(**it);
}

// Wakes components that have not been woken yet, enabled or not. The loop goes by index and reads
// the size again because an Awake may add components, and it checks the active flag each time
// because an Awake may hide its own object.
void World::Awaken(GameObject& o) {
  for (size_t i = 0; i < o.components_.size(); ++i) {
    Component& c = *o.components_[i];
    if (c.awoken_ || !o.activeInHierarchy_) continue;
    // Set before the call, so an Awake that hides and shows its object does not run a second time.
    c.awoken_ = true;
    Guard(c, "Awake", [&] { c.Awake(); });
  }
}

void World::ActivateComponents(GameObject& o) {
  // A staged object is left alone here; CommitStaged wakes it once its whole tree is attached.
  if (o.live_) Awaken(o);
}

// The counterpart of CommitStaged for one component joining an existing object: attach, enlist,
// then wake if the object is active. Start still waits for RunStarts.
void World::OnComponentAdded(GameObject& o, Component& c) {
  c.attached_ = true;
  c.OnAttach();
  behaviours_.push_back(&c);
  toStart_.push_back(&c);
  if (o.activeInHierarchy_ && !c.awoken_) {
    c.awoken_ = true;
    Guard(c, "Awake", [&] { c.Awake(); });
  }
}

ObjectRef World::CreateObject(std::string name, ObjectRef parent) {
  ObjectRef r = CreateStaged(std::move(name), parent, false);
  // A parent that is not live is itself still staged or a template, so the child stays staged with
  // it and is not committed separately.
  if (GameObject* p = parent.Get(); p && !p->live_) return r;  // building inside a staged tree
  CommitStaged({r});
  return r;
}

// Copies the tree top-down and records in the two maps which source slot became which copy.
// References inside the copies still point at the source until Instantiate remaps them. Dead
// components and children queued for removal are left out.
ObjectRef World::CloneTree(const GameObject& src, ObjectRef parent,
                           std::unordered_map<uint32_t, ObjectRef>& objectMap,
                           std::unordered_map<uint32_t, CompRefBase>& compMap) {
  ObjectRef r = CreateStaged(src.name_, parent, false);
  GameObject& o = *r.Get();
  o.template_ = false;
  if (o.tag_ != src.tag_) o.SetTag(src.tag_);
  o.activeSelf_ = src.activeSelf_;
  o.localPosition_ = src.localPosition_;
  o.localRotation_ = src.localRotation_;
  o.localScale_ = src.localScale_;
  objectMap[src.self_.Index()] = r;
  for (auto& c : src.components_) {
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
  RemapVisitor(const std::unordered_map<uint32_t, ObjectRef>& objects,
               const std::unordered_map<uint32_t, CompRefBase>& comps, World& world)
      : objects_(objects), comps_(comps), world_(world) {}
  void Visit(std::string_view, ObjectRef& v) override { Map(v); }
  void Visit(std::string_view, CompRefBase& v, const CompRefType&) override {
    if (!v.Alive()) return;
    // References to components outside the copied tree are not in the map and keep their target,
    // so a copy can share an outside object with its source.
    if (auto it = comps_.find(v.Index()); it != comps_.end() && world_.ResolveComponent(v.Index(), v.Generation()))
      v = it->second;
  }
  void Visit(std::string_view, std::vector<ObjectRef>& v) override {
    for (auto& r : v) Map(r);
  }

 private:
  void Map(ObjectRef& r) {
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
  // Without a given position or rotation the copy takes the source's world placement, not its
  // local one, so it appears in the same spot under another parent.
  Vec3 wp = position ? *position : src->Position();
  Quat wr = rotation ? *rotation : src->Rotation();
  std::unordered_map<uint32_t, ObjectRef> objectMap;
  std::unordered_map<uint32_t, CompRefBase> compMap;
  ObjectRef root = CloneTree(*src, {}, objectMap, compMap);
  GameObject& r = *root.Get();
  r.SetName(src->name_ + "(Clone)");
  // Runs after the whole tree is cloned, since a field may point at an object that is copied later
  // than its holder.
  RemapVisitor remap(objectMap, compMap, *this);
  for (auto& [_, ref] : objectMap)
    for (auto& c : ref.Get()->components_) c->VisitFields(remap);
  r.localPosition_ = wp;
  r.localRotation_ = wr;
  // The placement is a world one, so it is converted into the parent's space. The scale is not
  // converted: the copy keeps the source's local scale and is affected by the parent's.
  if (GameObject* p = parent.Get()) {
    r.parent_ = p->self_;
    p->children_.push_back(root);
    r.localPosition_ = p->InverseTransformPoint(wp);
    r.localRotation_ = p->Rotation().Inverse() * wr;
  }
  CommitStaged({root});
  return root;
}

// --- removal ----------------------------------------------------------------------------

void World::Destroy(ObjectRef object, float delaySeconds) {
  GameObject* o = object.Get();
  if (!o) return;
  // The delay counts scaled game time, so it stands still at time scale 0. Until it is due the
  // object is not marked and can still be found. Zero or a negative delay queues it for the end of
  // this frame.
  if (delaySeconds > 0) {
    delayed_.push_back({object, time_.time + delaySeconds});
    return;
  }
  if (o->removing_) return;
  o->removing_ = true;
  removeObjects_.push_back(object);
}

// The component keeps getting its frame calls until EndOfFrame, because the loops test dead_ and
// not removing_.
void World::Destroy(Component& component) {
  if (component.removing_) return;
  component.removing_ = true;
  removeComponents_.push_back(component.ref_);
}

void World::DontDestroyOnLoad(ObjectRef object) {
  GameObject* o = object.Get();
  if (!o) return;
  while (o->ParentPtr()) o = o->ParentPtr();  // only whole trees are kept
  o->keepOnLoad_ = true;
}

// Removes a tree at once, in an order that matters: mark all dead, run OnDestroy, detach, unlink
// from the parent, drop the raw pointers, and last free the slots. The OnDestroy handlers thus run
// while the whole tree still exists.
void World::RemoveNow(GameObject& root) {
  std::vector<GameObject*> tree;
  CollectSubtree(root, tree);
  for (GameObject* o : tree) {
    o->removing_ = true;
    for (auto& c : o->components_) c->dead_ = true;
  }
  // A component that was never woken gets no OnDestroy, which keeps Awake and OnDestroy paired.
  for (GameObject* o : tree)
    for (auto& c : o->components_)
      if (c->awoken_) Guard(*c, "OnDestroy", [&] { c->OnDestroy(); });
  std::vector<Component*> engine;
  for (GameObject* o : tree)
    for (auto& c : o->components_)
      if (c->attached_) engine.push_back(c.get());
  // The reverse of the sort in Attach, so what was attached last over the whole tree is detached
  // first.
  std::stable_sort(engine.begin(), engine.end(),
                   [](Component* a, Component* b) { return a->AttachOrder() > b->AttachOrder(); });
  for (Component* c : engine) {
    c->OnDetach();
    c->attached_ = false;
  }
  if (GameObject* p = root.ParentPtr()) {
    auto& siblings = p->children_;
    siblings.erase(std::remove_if(siblings.begin(), siblings.end(),
                                  [&](const ObjectRef& r) { return r.SameSlot(root.self_); }),
                   siblings.end());
  }
  // These lists hold plain pointers and must be purged before the objects are freed below.
  std::erase_if(behaviours_, [](Component* c) { return c && c->dead_; });
  std::erase_if(toStart_, [](Component* c) { return c && c->dead_; });
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
    GameObject* o = *it;
    for (auto& c : o->components_) {
      auto& slot = components_[c->ref_.Index()];
      slot.component = nullptr;
      // Raising the generation is what turns the remaining handles to this component into null
      // before the slot is used again.
      ++slot.generation;
      freeComponents_.push_back(c->ref_.Index());
    }
    // The index keys are the object's own name and tag, so this must come before the object is
    // freed.
    IndexErase(byName_, o->name_, o->self_.Index());
    IndexErase(byTag_, o->tag_, o->self_.Index());
    if (o->live_) --liveObjects_;
    uint32_t index = o->self_.Index();
    objects_[index].object.reset();
    ++objects_[index].generation;
    freeObjects_.push_back(index);
  }
}

void World::EndOfFrame() {
  // Removals may remove more (OnDestroy handlers), so drain until nothing is left.
  while (!removeComponents_.empty() || !removeObjects_.empty()) {
    // Takes the batch out first, so removals queued by an OnDestroy go into a fresh list and are
    // handled in the next turn of the loop.
    auto comps = std::move(removeComponents_);
    removeComponents_.clear();
    for (auto& ref : comps) {
      Component* c = ref.GetBase();
      if (!c) continue;
      GameObject& o = c->Object();
      c->dead_ = true;
      if (c->awoken_) Guard(*c, "OnDestroy", [&] { c->OnDestroy(); });
      if (c->attached_) {
        c->OnDetach();
        c->attached_ = false;
      }
      std::erase(behaviours_, c);
      std::erase(toStart_, c);
      if (o.body_ == c) o.body_ = nullptr;
      auto& slot = components_[ref.Index()];
      slot.component = nullptr;
      ++slot.generation;
      freeComponents_.push_back(ref.Index());
      // Frees the component, so it comes last; the lines above still need the pointer.
      std::erase_if(o.components_, [&](const std::unique_ptr<Component>& p) { return p.get() == c; });
    }
    auto objs = std::move(removeObjects_);
    removeObjects_.clear();
    // An object queued together with its ancestor is already gone by its turn; its handle no
    // longer resolves and is skipped.
    for (auto& ref : objs)
      if (GameObject* o = ref.Get()) RemoveNow(*o);
  }
  // Switching here, after the removals and outside the component loops, means no frame call is
  // running on an object that the switch frees.
  if (pendingScene_) {
    std::string name = std::move(*pendingScene_);
    pendingScene_.reset();
    auto faults = LoadSceneNow(name);
    for (auto& f : faults) LogLine(f);
  }
  // Comes after the removals and the scene change, whose handlers may still write to the profile.
  if (services_.profile) services_.profile->Commit();
  services_.input.EndFrame();
}

// --- messages and routines --------------------------------------------------------------

std::string DescribeArg(const MessageArg& arg) {
  return std::visit(
      [](auto& v) -> std::string {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, std::monostate>) return "none";
        else if constexpr (std::is_same_v<V, int>) return fmt::format("int {}", v);
        else if constexpr (std::is_same_v<V, float>) return fmt::format("float {}", v);
        else if constexpr (std::is_same_v<V, std::string>) return fmt::format("\"{}\"", v);
        else return "an object";
      },
      arg);
}

// Offers the message to each live component of the target whose type declares it, so several may
// answer. Inactive objects and disabled components receive it too. No taker is not an error, but a
// target that is gone stops the caller.
void World::SendMessage(ObjectRef target, std::string_view message, MessageArg arg) {
  GameObject* o = target.Get();
  if (!o) Stop(fmt::format("message \"{}\" sent to an object that no longer exists", message));
  std::string key(message);
  for (size_t i = 0; i < o->components_.size(); ++i) {
    Component& c = *o->components_[i];
    if (!c.type_ || c.dead_) continue;
    auto it = c.type_->messages.find(key);
    if (it == c.type_->messages.end()) continue;
    // Starts as true so that a handler that stops with an error is logged by Guard alone and not
    // also reported as refusing the argument.
    bool ok = true;
    Guard(c, key, [&] { ok = it->second(c, arg); });
    if (!ok) LogOnce(c.Describe() + key, fmt::format("{}: message \"{}\" does not take {}", c.Describe(), key, DescribeArg(arg)));
  }
}

void World::StartRoutine(Component& owner, Routine routine) {
  if (routine.Done()) return;
  // Runs at once up to its first wait.
  Guard(owner, "routine", [&] { routine.Resume(); });
  // An error inside a routine is kept in its promise instead of leaving Resume, so it is thrown
  // again under Guard to be logged against the owner.
  if (auto e = routine.Promise().error) {
    routine.Promise().error = nullptr;
    Guard(owner, "routine", [&] { std::rethrow_exception(e); });
  }
  // The start frame is stored so that RunRoutines skips the routine in this same frame; otherwise
  // its first wait would be shortened by a frame that had already begun.
  if (!routine.Done()) routines_.push_back({owner.ref_, std::move(routine), time_.frameCount});
}

// Counts waits down in scaled time and resumes routines that are due. With a step of 0.02 s, a
// wait of 0.03 s drops to 0.01 and then to -0.01, so it resumes on the second frame. While its
// owner's object is inactive a routine is paused with its wait kept; disabling only the component
// does not pause it.
void World::RunRoutines() {
  size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    auto& entry = routines_[i];
    Component* owner = entry.owner.GetBase();
    if (!owner || owner->dead_ || entry.routine.Done()) continue;
    if (!owner->Object().ActiveInHierarchy() || entry.startedFrame == time_.frameCount) continue;
    auto& p = entry.routine.Promise();
    p.wait -= time_.deltaTime;
    if (p.wait > 0) continue;
    Guard(*owner, "routine", [&] { entry.routine.Resume(); });
    if (auto e = entry.routine.Promise().error) {
      entry.routine.Promise().error = nullptr;
      Guard(*owner, "routine", [&] { std::rethrow_exception(e); });
    }
  }
  std::erase_if(routines_, [](RoutineEntry& e) {
    Component* c = e.owner.GetBase();
    return !c || c->dead_ || e.routine.Done();
  });
}

// --- the frame --------------------------------------------------------------------------

void World::RunStarts() {
  if (toStart_.empty()) return;
  // Works on a copy of the list, because a Start may create components; those land in toStart_ and
  // get their Start in a later frame.
  std::vector<Component*> pending = std::move(toStart_);
  toStart_.clear();
  std::vector<Component*> later;
  for (size_t i = 0; i < pending.size(); ++i) {
    Component* c = pending[i];
    if (c->dead_ || c->started_) continue;
    // Not ready yet, so it is kept and tried again each frame until it is awake, enabled and
    // active.
    if (!c->awoken_ || !c->enabled_ || !c->owner_->activeInHierarchy_) {
      later.push_back(c);
      continue;
    }
    c->started_ = true;
    Guard(*c, "Start", [&] { c->Start(); });
  }
  // The ones held back go ahead of the newcomers, which keeps the older components starting first.
  later.insert(later.end(), toStart_.begin(), toStart_.end());
  toStart_ = std::move(later);
}

void World::RunFixedSteps() {
  constexpr int kMaxStepsPerFrame = 8;  // a long hitch must not snowball
  // Time left over carries into the next frame: at a step of 0.02 s, a frame of 0.05 s runs two
  // steps and leaves 0.01 s.
  fixedAccumulator_ += time_.deltaTime;
  int steps = 0;
  const float step = time_.fixedDeltaTime;
  // The small tolerance lets a step run when rounding has left the sum a hair below a full step.
  while (fixedAccumulator_ + 1e-7 >= step && steps < kMaxStepsPerFrame) {
    fixedAccumulator_ -= step;
    ++steps;
    time_.inFixedStep = true;
    // The count is taken before the loop because a handler may append to behaviours_; the
    // newcomers have not started and would be skipped anyway.
    size_t n = behaviours_.size();
    for (size_t i = 0; i < n; ++i) {
      Component* c = behaviours_[i];
      if (c->dead_ || !c->started_ || !c->enabled_ || !c->owner_->activeInHierarchy_) continue;
      Guard(*c, "FixedUpdate", [&] { c->FixedUpdate(); });
    }
    time_.inFixedStep = false;
    physics_->Step(step);
  }
  // At the cap the rest is dropped, not owed: a 1 s hitch at a step of 0.02 s runs eight steps and
  // forgets the other 0.84 s, so physics falls behind game time.
  if (steps == kMaxStepsPerFrame) fixedAccumulator_ = 0;
}

void World::Frame(float unscaledDeltaTime) {
  time_.unscaledDeltaTime = unscaledDeltaTime;
  time_.deltaTime = unscaledDeltaTime * time_.timeScale;
  time_.time += time_.deltaTime;
  time_.unscaledTime += unscaledDeltaTime;
  ++time_.frameCount;
  // The service clock gets unscaled time, so it runs on while the time scale is 0.
  services_.clock.Advance(unscaledDeltaTime);

  RunStarts();
  // Input first, so that this frame's physics steps see this frame's joystick.
  size_t n = behaviours_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = behaviours_[i];
    if (!c->readsInput_ || c->dead_ || !c->started_ || !c->enabled_ || !c->owner_->activeInHierarchy_) continue;
    Guard(*c, "ReadInput", [&] { c->ReadInput(); });
  }
  RunFixedSteps();
  n = behaviours_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = behaviours_[i];
    if (c->dead_ || !c->started_ || !c->enabled_ || !c->owner_->activeInHierarchy_) continue;
    Guard(*c, "Update", [&] { c->Update(); });
  }
  RunRoutines();
  n = behaviours_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = behaviours_[i];
    if (c->dead_ || !c->started_ || !c->enabled_ || !c->owner_->activeInHierarchy_) continue;
    Guard(*c, "LateUpdate", [&] { c->LateUpdate(); });
  }
  if (!delayed_.empty()) {
    // Due entries are passed to Destroy without a delay and leave in the EndOfFrame call below, in
    // this same frame. Clearing the handle lets the filter drop them, along with entries whose
    // object went some other way.
    for (auto& d : delayed_)
      if (d.dueTime <= time_.time) {
        Destroy(d.object);
        d.object = {};
      }
    std::erase_if(delayed_, [](const DelayedRemoval& d) { return !d.object.Alive(); });
  }
  EndOfFrame();
}

// --- scenes -----------------------------------------------------------------------------

bool World::LoadScene(std::string_view name) {
  if (!services_.scenes || services_.scenes->PlaceOf(name) < 0) {
    LogLine(fmt::format("scene \"{}\" is not in the scene list; staying in \"{}\"", name, sceneName_));
    return false;
  }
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

// Removes live trees whose root is not marked to be kept, oldest first, so the OnDestroy order
// does not depend on slot reuse.
void World::UnloadScene() {
  std::vector<GameObject*> roots;
  for (auto& s : objects_)
    if (s.object && s.object->live_ && !s.object->ParentPtr() && !s.object->keepOnLoad_)
      roots.push_back(s.object.get());
  std::sort(roots.begin(), roots.end(), [](auto* a, auto* b) { return a->serial_ < b->serial_; });
  for (GameObject* r : roots) RemoveNow(*r);
  // Routines owned by kept objects survive the switch and go on waiting.
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                 [](RoutineEntry& e) { return !e.owner.Alive(); }),
                  routines_.end());
  delayed_.clear();
  removeObjects_.clear();
  removeComponents_.clear();
}

std::vector<std::string> World::LoadSceneNow(std::string_view name) {
  if (!services_.scenes) return {"no scene library"};
  // The new scene is built staged beside the running one, so on any fault it can be discarded and
  // the old scene plays on untouched.
  SceneBuild build = services_.scenes->Build(*this, name);
  if (!build.faults.empty()) {
    DiscardStaged(build.roots);
    build.faults.insert(build.faults.begin(),
                        fmt::format("scene \"{}\" was not loaded: {} fault(s)", name, build.faults.size()));
    return build.faults;
  }
  UnloadScene();
  sceneName_ = std::string(name);
  scenePlace_ = services_.scenes->PlaceOf(name);
  // Step length and gravity are set before the commit, so the new scene's Awake calls already see
  // them.
  time_.fixedDeltaTime = build.fixedStep;
  physics_->SetGravity(build.gravity);
  fixedAccumulator_ = 0;
  CommitStaged(build.roots);
  return {};
}

}  // namespace tf
