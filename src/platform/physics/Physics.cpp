/*
 * Ties scene components to a Box2D world: on attaching, each component builds its body, fixtures
 * or joint there and stores a packed component id in the Box2D user data. The way back from Box2D
 * goes through these ids, so one whose component is gone leads to nothing. A step lets Box2D run
 * while the listener only records touching pairs, then copies the bodies' poses to their objects,
 * and only then calls the contact handlers. Objects moved by hand reach Box2D through the sync
 * methods. Bodies must exist before the colliders and joints that look for them, which the attach
 * orders see to.
 */
#include "platform/physics/Physics.h"

#include <box2d/box2d.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "platform/scene/World.h"

namespace tf {

namespace {

// Whether two floats are the same bit for bit (-0 is not 0), where std::bit_cast may be missing.
bool SameBits(float a, float b) {
  // Copying the bytes is the defined way to read a float's bits; a pointer cast would break the
  // aliasing rules. A NaN equals itself here, unlike with ==.
  uint32_t x = 0, y = 0;
  std::memcpy(&x, &a, sizeof x);
  std::memcpy(&y, &b, sizeof y);
  return x == y;
}
b2Vec2 B(Vec2 v) { return {v.x, v.y}; }
Vec2 V(b2Vec2 v) { return {v.x, v.y}; }
// Solver passes per step: more make stacks and joints stiffer, at a higher cost for each step.
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// The component a fixture, body or joint was made for, if it is still there.
Collider2D* AsCollider2D(CompRefBase ref) {
  // Null comes out in two cases: the reference no longer reaches a component, or it reaches one of
  // another kind.
  Component* c = ref.GetBase();
  return c ? c->AsCollider2D() : nullptr;
}
RigidBody2D* AsRigidBody2D(CompRefBase ref) {
  Component* c = ref.GetBase();
  return c ? c->AsRigidBody2D() : nullptr;
}
Joint2D* AsJoint2D(CompRefBase ref) {
  Component* c = ref.GetBase();
  return c ? c->AsJoint2D() : nullptr;
}
}  // namespace

template <class Word>
Word Physics::PackAs(CompRefBase ref) {
  static_assert(std::is_unsigned_v<Word> && (sizeof(Word) == 4 || sizeof(Word) == 8));
  if constexpr (sizeof(Word) == 8) {
    // Index 5 with generation 3 packs to 0x0000000300000005.
    return static_cast<Word>(ref.Index()) | (static_cast<Word>(ref.Generation()) << 32);
  } else {
    constexpr uint32_t kIndexEnd = uint32_t{1} << kNarrowIndexBits;
    // A larger index would spill into the generation bits and name another component, so the
    // program stops instead.
    if (ref.Index() >= kIndexEnd)
      Stop(fmt::format("component slot {} is beyond the {} a 32-bit build tells apart in its physics", ref.Index(),
                       kIndexEnd));
    // The shift pushes all but the low ten generation bits out of the word. Index 5 with
    // generation 1027 keeps 1027 - 1024 = 3, giving 3 * 4194304 + 5 = 12582917.
    return static_cast<Word>(ref.Index() | ref.Generation() << kNarrowIndexBits);
  }
}

template <class Word>
CompRefBase Physics::UnpackAs(Word data) const {
  if constexpr (sizeof(Word) == 8) {
    return CompRefBase(&owner_, static_cast<uint32_t>(data & 0xffffffffu), static_cast<uint32_t>(data >> 32));
  } else {
    const auto packed = static_cast<uint32_t>(data);
    const uint32_t index = packed & ((uint32_t{1} << kNarrowIndexBits) - 1);
    const uint32_t generation = owner_.ComponentGeneration(index);
    // Only the low ten bits can be compared. An id packed at generation 1027 holds 3; once the
    // slot is at 1028 its low bits are 4, and the id is refused.
    const bool current = (generation << kNarrowIndexBits) == (packed & ~((uint32_t{1} << kNarrowIndexBits) - 1));
    return CompRefBase(&owner_, index, current ? generation : 0);  // generation 0 is never handed out
  }
}

// The template bodies live in this file, so callers elsewhere can link only against the widths
// instantiated here.
template uint32_t Physics::PackAs<uint32_t>(CompRefBase);
template uint64_t Physics::PackAs<uint64_t>(CompRefBase);
template CompRefBase Physics::UnpackAs<uint32_t>(uint32_t) const;
template CompRefBase Physics::UnpackAs<uint64_t>(uint64_t) const;

// Contacts are gathered during the step and delivered after it, so handlers may create,
// move and remove things freely.
struct Physics::Listener : b2ContactListener, b2DestructionListener, b2ContactFilter {
  explicit Listener(Physics& p) : physics(p) {}
  // Installed only once a fixture's top object lies beyond the group indices (see
  // SameRootGroup); the group indices answer the rest as before.
  bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
    // Box2D's own test of group, category and mask bits goes first, so the parent walk in MayTouch
    // is made only for pairs that would otherwise touch.
    if (!b2ContactFilter::ShouldCollide(fa, fb)) return false;
    auto* a = AsCollider2D(physics.Unpack(fa->GetUserData().pointer));
    auto* b = AsCollider2D(physics.Unpack(fb->GetUserData().pointer));
    return !a || !b || MayTouch(*a, *b);
  }
  // Holds ids, not fixture pointers: a handler may destroy a fixture before its pair's turn comes.
  struct Pair {
    uintptr_t a, b;
    bool sensor;
  };
  void BeginContact(b2Contact* contact) override {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    // One sensor is enough to make the whole pair a trigger contact, for both sides.
    pairs.push_back({fa->GetUserData().pointer, fb->GetUserData().pointer, fa->IsSensor() || fb->IsSensor()});
  }
  // Box2D calls this when destroying a body takes its joints along, not for a direct DestroyJoint.
  // Without it the component would later destroy a joint that is already freed.
  void SayGoodbye(b2Joint* joint) override {
    if (auto* j = AsJoint2D(physics.Unpack(joint->GetUserData().pointer))) j->Forget();
  }
  // The same for fixtures that go with their body: the collider must drop the pointer before
  // DestroyFixtures uses it.
  void SayGoodbye(b2Fixture* fixture) override {
    if (auto* c = AsCollider2D(physics.Unpack(fixture->GetUserData().pointer))) std::erase(c->fixtures_.value, fixture);
  }
  Physics& physics;
  std::vector<Pair> pairs;
};

Physics::Physics(World& world)
    : owner_(world),
      world_(std::make_unique<b2World>(b2Vec2(0, -9.81f))),
      listener_(std::make_unique<Listener>(*this)) {
  // No contact filter is set here; Box2D's default one serves until SameRootGroup needs the
  // callback.
  world_->SetContactListener(listener_.get());
  world_->SetDestructionListener(listener_.get());
}

// Defined here because the unique_ptr members need the complete b2World and Listener types to
// delete them.
Physics::~Physics() = default;

void Physics::ResetIfEmpty() {
  // The ground body does not count as content, but static bodies made for colliders do.
  if (world_->GetBodyCount() > (ground_ ? 1 : 0) || world_->GetJointCount() > 0) return;
  const b2Vec2 gravity = world_->GetGravity();
  listener_->pairs.clear();
  // The ground body dies with the old world, and the new world starts with the default filter, so
  // both must be forgotten or Ground would return a freed body and the callback would never be
  // installed again.
  ground_ = nullptr;
  filterByCallback_ = false;
  world_ = std::make_unique<b2World>(gravity);
  world_->SetContactListener(listener_.get());
  world_->SetDestructionListener(listener_.get());
}

b2Body* Physics::Ground() {
  if (!ground_) {
    // A default body is static, at the origin and unturned, so a joint's local anchor on it is
    // also a world point.
    b2BodyDef def;
    ground_ = world_->CreateBody(&def);
  }
  return ground_;
}

void Physics::SetGravity(Vec2 g) { world_->SetGravity(B(g)); }
Vec2 Physics::Gravity() const { return V(world_->GetGravity()); }

namespace {
void Deliver(GameObject& target, GameObject* bodyObject, auto&& call) {
  // Both the collider's object and the object owning its body hear about the contact; components
  // a handler adds hear the next one.
  auto run = [&](GameObject& o) {
    // The count taken first leaves out components added by a handler; the size test in the loop
    // keeps the index in range when a handler removes some.
    const size_t n = o.Components().size();
    for (size_t i = 0; i < n && i < o.Components().size(); ++i) {
      Component& c = *o.Components()[i];
      call(c);
    }
  };
  run(target);
  // A collider on the body's own object would otherwise hear the same contact twice.
  if (bodyObject && bodyObject != &target) run(*bodyObject);
}
}  // namespace

void Physics::Step(float dt) {
  listener_->pairs.clear();
  if (watcher_) watcher_->BeforeStep(*world_);
  // RigidBody2D::SyncPoseFromObject compares this count to tell whether a body may have moved
  // since it was last placed.
  ++steps_;
  world_->Step(dt, kVelocityIterations, kPositionIterations);
  if (watcher_) watcher_->AfterStep(*world_);
  for (b2Body* b = world_->GetBodyList(); b; b = b->GetNext()) {
    // Static, disabled and sleeping bodies are passed over; their objects keep the pose they have.
    if (b->GetType() == b2_staticBody || !b->IsEnabled() || !b->IsAwake()) continue;
    auto* rb = AsRigidBody2D(Unpack(b->GetUserData().pointer));
    if (!rb) continue;
    // All poses are written before the first handler runs, so handlers find the objects where the
    // step left them. Box2D's radians become degrees here.
    rb->Object().SetWorldPoseFromBody(V(b->GetPosition()), b->GetAngle() * kRadToDeg);
  }
  // Taken out of the listener so that the loop walks a list of its own, even if a handler causes
  // another step.
  auto pairs = std::move(listener_->pairs);
  listener_->pairs.clear();
  for (auto& p : pairs) {
    auto* ca = AsCollider2D(Unpack(p.a));
    auto* cb = AsCollider2D(Unpack(p.b));
    // A handler of an earlier pair may have removed either collider; the contact is then dropped
    // for both sides.
    if (!ca || !cb) continue;
    // References, not pointers, because the first side's handlers may destroy a collider before
    // the second side is served. Each side looks both up again.
    CompRef<Collider2D> ra = RefTo(*ca), rb = RefTo(*cb);
    auto side = [&](CompRef<Collider2D> self, CompRef<Collider2D> other) {
      Collider2D* s = self.Get();
      Collider2D* o = other.Get();
      if (!s || !o) return;
      GameObject& so = s->Object();
      // Only the listening side has to be active; the other object's state is not asked.
      if (!so.ActiveInHierarchy()) return;
      if (p.sensor) {
        Deliver(so, s->BodyObject(), [&](Component& c) {
          // Looked up anew for each component, since the previous component's handler may have
          // removed the other collider.
          if (Collider2D* oc = other.Get()) owner_.Guard(c, "OnTriggerEnter2D", [&] { c.OnTriggerEnter2D(*oc); });
        });
      } else {
        Collision2D col;
        col.collider = other;
        col.colliderObject = o->Object().Ref();
        GameObject* ob = o->BodyObject();
        // The object with the rigid body stands for the whole; colliderObject still names the
        // exact part that was touched.
        col.gameObject = ob ? ob->Ref() : o->Object().Ref();
        RigidBody2D* sb = s->AttachedBody();
        RigidBody2D* obb = o->AttachedBody();
        // The other's velocity minus one's own, read after the step and so after the solver's
        // response. A collider without a body counts as still: moving at (3, 0) against a wall
        // gives (-3, 0), and the wall's side gets (3, 0).
        col.relativeVelocity = (obb ? obb->Velocity() : Vec2{}) - (sb ? sb->Velocity() : Vec2{});
        Deliver(so, s->BodyObject(),
                [&](Component& c) { owner_.Guard(c, "OnCollisionEnter2D", [&] { c.OnCollisionEnter2D(col); }); });
      }
    };
    side(ra, rb);
    side(rb, ra);
  }
}

bool Physics::MayTouch(const Collider2D& a, const Collider2D& b) {
  // The rule binds only when both colliders ask for it; one without the flag may touch parts of
  // its own top object.
  if (!a.ignoreSameRoot || !b.ignoreSameRoot) return true;
  auto root = [](const GameObject* o) {
    while (o->ParentPtr()) o = o->ParentPtr();
    return o;
  };
  return root(&a.Object()) != root(&b.Object());
}

int16_t Physics::SameRootGroup(uint32_t rootSlot) {
  constexpr uint32_t kGroups = 32768;  // -1 to -32768
  // Slot 0 gives -1 and slot 32767 gives -32768; slot 32768 no longer fits and gets 0. Box2D never
  // lets two fixtures with the same negative group touch.
  if (rootSlot < kGroups) return static_cast<int16_t>(-1 - static_cast<int32_t>(rootSlot));
  if (!filterByCallback_) {
    // Installed at most once per Box2D world, since the filter costs a callback for the pairs
    // Box2D checks.
    filterByCallback_ = true;
    world_->SetContactFilter(listener_.get());
  }
  return 0;
}

std::vector<Collider2D*> Physics::OverlapPointAll(Vec2 p) const {
  struct Query : b2QueryCallback {
    b2Vec2 point;
    const Physics* self;
    std::vector<Collider2D*> hits;
    bool ReportFixture(b2Fixture* f) override {
      // The query reports fixtures by their bounding boxes, so the shape itself is tested.
      // Returning true keeps the search going.
      if (!f->TestPoint(point)) return true;
      auto* c = AsCollider2D(self->Unpack(f->GetUserData().pointer));
      // A collider could be reported once for each of its fixtures; it is listed only once.
      if (c && c->Enabled() && c->Object().ActiveInHierarchy() && std::find(hits.begin(), hits.end(), c) == hits.end())
        hits.push_back(c);
      return true;
    }
  } q;
  q.point = B(p);
  q.self = this;
  b2AABB box;
  box.lowerBound = {p.x - 0.001f, p.y - 0.001f};
  box.upperBound = {p.x + 0.001f, p.y + 0.001f};
  world_->QueryAABB(&q, box);
  // Smaller z comes first, and at equal z the higher serial: serial 12 goes before serial 7.
  std::stable_sort(q.hits.begin(), q.hits.end(), [](Collider2D* a, Collider2D* b) {
    float za = a->Object().Position().z, zb = b->Object().Position().z;
    if (za != zb) return za < zb;
    return a->Object().Serial() > b->Object().Serial();  // drawn later, on top
  });
  return q.hits;
}

Collider2D* Physics::OverlapPoint(Vec2 p) const {
  auto all = OverlapPointAll(p);
  return all.empty() ? nullptr : all.front();
}

// --- RigidBody2D ------------------------------------------------------------------------

void RigidBody2D::OnAttach() {
  GameObject& o = Object();
  b2BodyDef def;
  // Any text other than "static" or "kinematic" gives a dynamic body.
  def.type = bodyType == "static" ? b2_staticBody : bodyType == "kinematic" ? b2_kinematicBody : b2_dynamicBody;
  def.position = B(o.Position().xy());
  def.angle = o.Rotation().AngleZ() * kDegToRad;
  def.linearVelocity = B(startVelocity);
  def.linearDamping = linearDrag;
  def.angularDamping = angularDrag;
  def.gravityScale = gravityScale;
  def.fixedRotation = fixedRotation;
  def.enabled = o.ActiveInHierarchy();
  def.userData.pointer = Physics::Pack(RefBase());
  body_.value = GetWorld().physics().Native().CreateBody(&def);
  // Back to "none yet", so the first SyncPoseFromObject always writes to the new body.
  placed_.value = {};
  // Colliders attach later; their Rebuild applies the mass again once there are shapes.
  ApplyMass();
}

void RigidBody2D::OnDetach() {
  if (!body_.value) return;
  // Box2D destroys the body's fixtures and joints with it and tells the listener, which clears the
  // pointers held by colliders and joints.
  GetWorld().physics().Native().DestroyBody(body_.value);
  body_.value = nullptr;
}

void RigidBody2D::OnActiveChanged(bool active) {
  if (body_.value) body_.value->SetEnabled(active);
}

void RigidBody2D::ApplyMass() {
  b2Body* b = body_.value;
  if (!b || b->GetType() != b2_dynamicBody) return;
  // Recomputes mass and inertia from the shapes, undoing an earlier SetMassData; otherwise the
  // scaling below would start from values already scaled.
  b->ResetMassData();
  b2MassData md;
  b->GetMassData(&md);
  // Shapes weighing 2 with inertia 4 and a mass set to 6 give inertia 4 * 6 / 2 = 12. If the
  // shapes yield no mass or inertia, a tenth of the mass is used.
  float shapeMass = md.mass;
  // Keep the shapes' distribution of inertia, scaled to the mass set here.
  md.I = shapeMass > 0 && md.I > 0 ? md.I * (mass / shapeMass) : mass * 0.1f;
  // Box2D turns a mass of zero or less into 1 kg, so a tiny positive one is passed instead.
  md.mass = mass > 0 ? mass : 0.0001f;
  b->SetMassData(&md);
}

Vec2 RigidBody2D::Velocity() const { return body_.value ? V(body_.value->GetLinearVelocity()) : startVelocity; }
// Before the body exists the value goes to startVelocity, from which OnAttach sets the body
// moving.
void RigidBody2D::SetVelocity(Vec2 v) {
  if (body_.value)
    body_.value->SetLinearVelocity(B(v));
  else
    startVelocity = v;
}
float RigidBody2D::AngularVelocity() const { return body_.value ? body_.value->GetAngularVelocity() * kRadToDeg : 0; }
// Spin has no start value: without a body the call is dropped.
void RigidBody2D::SetAngularVelocity(float d) {
  if (body_.value) body_.value->SetAngularVelocity(d * kDegToRad);
}
void RigidBody2D::SetMass(float kilograms) {
  mass = kilograms;
  ApplyMass();
}
void RigidBody2D::SetDrag(float drag) {
  // The field is kept along with the body's value because OnAttach builds a new body from the
  // fields.
  linearDrag = drag;
  if (body_.value) body_.value->SetLinearDamping(drag);
}
void RigidBody2D::SetGravityScale(float g) {
  gravityScale = g;
  if (body_.value) body_.value->SetGravityScale(g);
}
void RigidBody2D::AddImpulse(Vec2 impulse) {
  // Changes the velocity at once: an impulse of 10 on 2 kg adds 5 m/s. The true wakes a sleeping
  // body, which would otherwise ignore it.
  if (body_.value) body_.value->ApplyLinearImpulseToCenter(B(impulse), true);
}
void RigidBody2D::AddForce(Vec2 force) {
  // Acts over the next step only: 10 N on 2 kg for 0.02 s adds 0.1 m/s. A lasting push needs a
  // call before each step.
  if (body_.value) body_.value->ApplyForceToCenter(B(force), true);
}
Vec2 RigidBody2D::Position() const { return body_.value ? V(body_.value->GetPosition()) : Object().Position().xy(); }

void RigidBody2D::SyncPoseFromObject() {
  if (!body_.value) return;
  GameObject& o = Object();
  const Vec2 position = o.Position().xy();
  const float angle = o.Rotation().AngleZ() * kDegToRad;
  // The same pose again before any step: Box2D would rewrite the same transform and sweep and
  // find every proxy inside its box, so the move is left out. Compared bit for bit (-0 is not 0).
  const uint64_t steps = GetWorld().physics().StepsTaken();
  Placed& last = placed_.value;
  // Placed after step 40, the same pose is skipped until step 41 is counted; then it is written
  // again, as the step may have moved the body.
  const bool same = last.steps == steps && SameBits(last.position.x, position.x) &&
                    SameBits(last.position.y, position.y) && SameBits(last.angle, angle);
  if (!same) {
    body_.value->SetTransform(B(position), angle);
    last = {steps, position, angle};
  }
  // Done even when the move was skipped: it also restarts Box2D's sleep timer, so a pinned body
  // does not doze off.
  body_.value->SetAwake(true);
}

// --- colliders --------------------------------------------------------------------------

RigidBody2D* Collider2D::AttachedBody() const {
  // The search starts at the collider's own object, so a body there wins over one further up.
  for (GameObject* o = &Object(); o; o = o->ParentPtr())
    if (RigidBody2D* b = o->Body()) return b;
  return nullptr;
}

GameObject* Collider2D::BodyObject() const {
  RigidBody2D* b = AttachedBody();
  return b ? &b->Object() : nullptr;
}

void Collider2D::OnAttach() { Rebuild(); }
void Collider2D::OnDetach() {
  DestroyFixtures();
  // Only the static body this collider made is destroyed here; a rigid body belongs to its own
  // component.
  if (ownStaticBody_.value) {
    GetWorld().physics().Native().DestroyBody(ownStaticBody_.value);
    ownStaticBody_.value = nullptr;
  }
}

void Collider2D::DestroyFixtures() {
  // Destroying a fixture directly does not call SayGoodbye, so the list does not change under this
  // loop.
  for (b2Fixture* f : fixtures_.value) f->GetBody()->DestroyFixture(f);
  fixtures_.value.clear();
  onBody_.value = nullptr;
}

void Collider2D::Rebuild() {
  DestroyFixtures();
  GameObject& o = Object();
  RigidBody2D* rb = AttachedBody();
  // A rigid body component that has no Box2D body yet counts as none, and the collider gets a
  // static body of its own.
  b2Body* body = rb ? rb->Native() : nullptr;
  Vec2 offsetInBody;
  float angleInBody = 0;
  Vec3 ls = o.LossyScale();
  // A mirrored object has a negative scale, which would give negative extents; only the magnitude
  // goes to the shapes.
  Vec2 scale{std::abs(ls.x), std::abs(ls.y)};
  Vec3 worldCenter = o.TransformPoint(Vec3(offset));
  if (body) {
    GameObject& bo = rb->Object();
    Vec2 d = worldCenter.xy() - bo.Position().xy();
    // Turning the world offset back by the body's angle puts it in the body's own axes. For a body
    // turned by 90 degrees, an offset of (1, 0) becomes (0, -1).
    float a = -bo.Rotation().AngleZ() * kDegToRad;
    offsetInBody = {d.x * std::cos(a) - d.y * std::sin(a), d.x * std::sin(a) + d.y * std::cos(a)};
    angleInBody = o.Rotation().AngleZ() - bo.Rotation().AngleZ();
    // A collider that has come under a rigid body no longer needs its static one.
    if (ownStaticBody_.value) {
      GetWorld().physics().Native().DestroyBody(ownStaticBody_.value);
      ownStaticBody_.value = nullptr;
    }
  } else {
    if (!ownStaticBody_.value) {
      b2BodyDef def;
      def.type = b2_staticBody;
      // Word 0 carries generation 0, which no component has, so this body leads to none; its
      // fixtures carry the collider's id.
      def.userData.pointer = 0;
      ownStaticBody_.value = GetWorld().physics().Native().CreateBody(&def);
    }
    body = ownStaticBody_.value;
    // The body itself takes the object's pose, so the shapes need only the scaled offset and no
    // angle.
    body->SetTransform(B(o.Position().xy()), o.Rotation().AngleZ() * kDegToRad);
    body->SetEnabled(o.ActiveInHierarchy());
    offsetInBody = Vec2{offset.x * scale.x, offset.y * scale.y};
  }
  // Box2D puts new fixtures at the head of the list, and other colliders may share the body. With
  // C, B there before, adding D gives D, C, B, and the loop stops at C.
  b2Fixture* oldHead = body->GetFixtureList();
  AddShapes(*body, offsetInBody, angleInBody, scale);
  for (b2Fixture* f = body->GetFixtureList(); f && f != oldHead; f = f->GetNext()) {
    // Setting the id after creation is early enough: Box2D looks for new contacts only in a step.
    f->GetUserData().pointer = Physics::Pack(RefBase());
    f->SetSensor(isTrigger);
    f->SetFriction(friction);
    f->SetRestitution(bounciness);
    fixtures_.value.push_back(f);
  }
  onBody_.value = body;
  UpdateFilter();
  // Adding fixtures made Box2D recompute the mass from the shapes; this restores the mass set on
  // the component.
  if (rb) rb->ApplyMassPublic();
}

void Collider2D::SyncStaticPose() {
  // With a rigid body there is nothing to do, as its own sync moves the fixtures. Only position
  // and rotation follow here; a new scale takes a Rebuild.
  if (!ownStaticBody_.value) return;
  GameObject& o = Object();
  ownStaticBody_.value->SetTransform(B(o.Position().xy()), o.Rotation().AngleZ() * kDegToRad);
}

int16_t Collider2D::SameRootGroup() const {
  if (!ignoreSameRoot) return 0;
  const GameObject* root = &Object();
  while (root->ParentPtr()) root = root->ParentPtr();
  return GetWorld().physics().SameRootGroup(root->Ref().Index());
}

void Collider2D::UpdateFilter() {
  // A hidden or disabled collider neither touches nor is hit.
  bool on = Enabled() && Object().ActiveInHierarchy();
  const int16_t group = SameRootGroup();
  for (b2Fixture* f : fixtures_.value) {
    b2Filter filter;
    if (!on) {
      // Without category and mask bits a fixture matches nothing. The filter is used because a
      // shared rigid body may carry other colliders that must go on touching.
      filter.categoryBits = 0;
      filter.maskBits = 0;
    }
    filter.groupIndex = group;
    f->SetFilterData(filter);
  }
  if (ownStaticBody_.value) ownStaticBody_.value->SetEnabled(on);
}

void Collider2D::RootChanged() {
  if (!ignoreSameRoot || fixtures_.value.empty()) return;
  // Box2D asks again about the contacts of a fixture whose filter data is set (the callback
  // too, for a fixture without a group of its own).
  const int16_t group = SameRootGroup();
  // Group 0 tells nothing about the root: moving from root slot 40000 to 50000 leaves it at 0, so
  // the contacts must be asked about again regardless. Otherwise the first fixture speaks for all,
  // since UpdateFilter gives them the same group.
  if (group == 0 || fixtures_.value.front()->GetFilterData().groupIndex != group) UpdateFilter();
}

void Collider2D::OnActiveChanged(bool) { UpdateFilter(); }
void Collider2D::OnEnabledChanged() { UpdateFilter(); }

bool Collider2D::OverlapPoint(Vec2 p) const {
  // Tests the shapes alone; unlike Physics::OverlapPointAll, it does not ask whether the collider
  // is enabled or active.
  for (b2Fixture* f : fixtures_.value)
    if (f->TestPoint(B(p))) return true;
  return false;
}

Vec2 Collider2D::WorldCenter() const {
  if (fixtures_.value.empty()) return Object().Position().xy();
  // Polygons and circles have a single child, 0. The result is the middle of the box around all
  // fixtures: spans 0 to 2 and 4 to 6 give 3.
  b2AABB box = fixtures_.value.front()->GetAABB(0);
  for (b2Fixture* f : fixtures_.value) box.Combine(f->GetAABB(0));
  return V(box.GetCenter());
}

namespace {
b2Fixture* AddShape(b2Body& body, const b2Shape& shape) {
  b2FixtureDef def;
  def.shape = &shape;
  // An even density gives the shapes an inertia for ApplyMass to scale; the mass itself comes from
  // the component.
  def.density = 1;
  return body.CreateFixture(&def);
}
// Counter-clockwise for positive degrees: (1, 0) turned by 90 gives (0, 1).
b2Vec2 Turn(Vec2 v, float deg) {
  float a = deg * kDegToRad;
  return {v.x * std::cos(a) - v.y * std::sin(a), v.x * std::sin(a) + v.y * std::cos(a)};
}
}  // namespace

void BoxCollider2D::AddShapes(b2Body& body, Vec2 at, float angle, Vec2 scale) {
  b2PolygonShape s;
  // SetAsBox takes half extents: a size of 2 at scale 1.5 gives 1.5. The lower bound keeps a flat
  // or zero size from making a degenerate polygon.
  s.SetAsBox(std::max(0.005f, size.x * scale.x * 0.5f), std::max(0.005f, size.y * scale.y * 0.5f), B(at),
             angle * kDegToRad);
  // The radius is a skin outside the box, so it adds to the size.
  if (edgeRadius > 0) s.m_radius = edgeRadius;
  AddShape(body, s);
}

void CircleCollider2D::AddShapes(b2Body& body, Vec2 at, float, Vec2 scale) {
  b2CircleShape s;
  s.m_p = B(at);
  // A circle cannot be stretched, so the larger scale decides: radius 0.5 at scale (2, 3) gives
  // 1.5.
  s.m_radius = std::max(0.005f, radius * std::max(scale.x, scale.y));
  AddShape(body, s);
}

void CapsuleCollider2D::AddShapes(b2Body& body, Vec2 at, float angle, Vec2 scale) {
  // One rounded box: a thin core with a skin of nearly the capsule's radius. One fixture
  // instead of two circles and a box keeps the broad phase light for ragdolls.
  bool vertical = direction != "horizontal";
  float w = size.x * scale.x, h = size.y * scale.y;
  // The default 0.5 by 1 at scale 1 gives r 0.25, core 0.05, skin 0.2 and half length 0.5 - 0.2 =
  // 0.3. Core plus skin is again 0.25 by 0.5.
  float r = std::max(0.01f, (vertical ? w : h) * 0.5f);
  float core = std::max(0.005f, r * 0.2f);  // half width of the core
  float skin = r - core;
  // For a capsule shorter than it is wide the difference could fall below zero; the core then
  // becomes a square.
  float halfLength = std::max(core, (vertical ? h : w) * 0.5f - skin);
  b2PolygonShape s;
  s.SetAsBox(vertical ? core : halfLength, vertical ? halfLength : core, B(at), angle * kDegToRad);
  s.m_radius = std::max(s.m_radius, skin);
  AddShape(body, s);
}

void PolygonCollider2D::AddShapes(b2Body& body, Vec2 at, float angle, Vec2 scale) {
  // An outline with too few or too many points gets no fixture, so the collider touches nothing.
  if (points.size() < 3 || points.size() > b2_maxPolygonVertices) return;
  std::vector<b2Vec2> pts;
  // Scaled first, in the collider's own axes, then turned and moved into the body's.
  for (auto& p : points) pts.push_back(Turn({p.x * scale.x, p.y * scale.y}, angle) + B(at));
  b2PolygonShape s;
  // Box2D takes the convex hull of the points, so a hollow in the outline is filled.
  s.Set(pts.data(), static_cast<int>(pts.size()));
  AddShape(body, s);
}

// --- joints -----------------------------------------------------------------------------

void Joint2D::SetConnectedBody(RigidBody2D* body) {
  connectedBody = body ? CompRef<RigidBody2D>(body->RefBase()) : CompRef<RigidBody2D>();
  Rebuild();
}

void Joint2D::DestroyJoint() {
  if (joint_.value) GetWorld().physics().Native().DestroyJoint(joint_.value);
  joint_.value = nullptr;
}

void Joint2D::Rebuild() {
  DestroyJoint();
  // The old joint is already gone, so disabling removes it and enabling builds a new one.
  if (!Enabled()) return;
  GameObject& o = Object();
  RigidBody2D* own = o.Body();
  if (!own || !own->Native()) {
    LogOnce(Describe() + "nobody", Describe() + ": a joint needs a rigid body on its own object");
    return;
  }
  RigidBody2D* other = connectedBody.Get();
  if (other && !other->Native()) return;  // not in the scene yet; its attach will not call us, so bodies attach first
  Physics& ph = GetWorld().physics();
  b2Body* b = other ? other->Native() : ph.Ground();
  // Box2D requires a joint's two bodies to differ.
  if (b == own->Native()) return;
  joint_.value = Create(ph.Native(), *own->Native(), b);
  // The id lets the listener find this component when Box2D destroys the joint along with a body.
  if (joint_.value) joint_.value->GetUserData().pointer = Physics::Pack(RefBase());
}

b2Joint* HingeJoint2D::Create(b2World& w, b2Body& a, b2Body* b) {
  b2RevoluteJointDef def;
  def.bodyA = &a;
  def.bodyB = b;
  def.localAnchorA = B(anchor);
  // The anchor's world point is expressed in the other body's frame. With unturned bodies at (2,
  // 0) and (5, 0), anchor (0, 1) lies at (2, 1) and becomes (-3, 1). A rebuild works it out again
  // from the poses of that moment.
  def.localAnchorB = autoConfigureConnectedAnchor ? b->GetLocalPoint(a.GetWorldPoint(B(anchor))) : B(connectedAnchor);
  if (autoConfigureConnectedAnchor) connectedAnchor = V(def.localAnchorB);
  // The angle between the bodies at creation counts as zero, so the limits are measured from that
  // pose, and from a new one after a rebuild.
  def.referenceAngle = b->GetAngle() - a.GetAngle();
  def.enableLimit = useLimits;
  def.lowerAngle = lowerAngle * kDegToRad;
  def.upperAngle = upperAngle * kDegToRad;
  def.collideConnected = enableCollision;
  return w.CreateJoint(&def);
}

b2Joint* DistanceJoint2D::Create(b2World& w, b2Body& a, b2Body* b) {
  b2DistanceJointDef def;
  def.bodyA = &a;
  def.bodyB = b;
  def.localAnchorA = B(anchor);
  def.localAnchorB = B(connectedAnchor);
  float len = distance;
  // The measured length is stored in the field, so a later rebuild keeps it: anchors 3 apart now
  // stay tied to 3.
  if (len <= 0) {
    len = (a.GetWorldPoint(def.localAnchorA) - b->GetWorldPoint(def.localAnchorB)).Length();
    distance = len;
  }
  len = std::max(len, b2_linearSlop * 2);
  def.length = len;
  def.maxLength = len;
  // A rope may shorten freely to 0; a rod has equal minimum and maximum.
  def.minLength = maxDistanceOnly ? 0.0f : len;
  if (frequency > 0)
    b2LinearStiffness(def.stiffness, def.damping, frequency, dampingRatio, &a, b);
  else
    def.stiffness = def.damping = 0;
  def.collideConnected = enableCollision;
  return w.CreateJoint(&def);
}

}  // namespace tf
