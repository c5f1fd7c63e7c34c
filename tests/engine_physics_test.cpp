// Physics as the game relies on it: bodies move their objects, moving an object moves its
// body, contacts arrive after the step with the other collider and its body's object,
// sensors report entries, hidden objects leave the simulation, point queries pick the
// collider nearest the camera, joints hold and can be switched off and reconnected.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include "Fixture.h"
#include "platform/physics/Physics.h"

namespace tf {
namespace {

struct Hit {
  std::string self, colliderObject, bodyObject;
  bool trigger;
  bool inStep;
};
std::vector<Hit> gHits;

class ContactProbe : public Component {
 public:
  TF_COMPONENT(ContactProbe)
  void OnCollisionEnter2D(const Collision2D& c) override {
    gHits.push_back(
        {Object().Name(), c.colliderObject->Name(), c.gameObject->Name(), false, GetWorld().time().inFixedStep});
    // Handlers may create and remove things.
    GetWorld().CreateObject("made in contact");
  }
  void OnTriggerEnter2D(Collider2D& other) override {
    gHits.push_back({Object().Name(), other.Object().Name(), "", true, false});
  }
};

class EnginePhysics : public ::testing::Test {
 protected:
  void SetUp() override {
    gHits.clear();
    f.registry.Register<ContactProbe>();
  }
  test::Fixture f;
};

TEST_F(EnginePhysics, BodiesMoveTheirObjectsAndMovingAnObjectMovesItsBody) {
  f.Load(R"({"gravity": [0, -10], "objects": [
    {"name": "Ball", "position": [0, 10], "components": [{"type": "RigidBody2D", "mass": 2},
                                                        {"type": "CircleCollider2D", "radius": 0.5}]}]})");
  f.Frames(30);
  GameObject& ball = f.Get("Ball");
  EXPECT_LT(ball.Position().y, 9.0f) << "falls under gravity";
  auto* rb = ball.GetComponent<RigidBody2D>();
  EXPECT_FLOAT_EQ(rb->Mass(), 2.0f) << "mass is set directly, not from the shape";
  ball.SetPosition({5, 20, 0});
  EXPECT_EQ(rb->Position(), (Vec2{5, 20}));
  rb->SetVelocity({3, 0});
  rb->SetGravityScale(0);
  f.Frames(2);
  EXPECT_GT(ball.Position().x, 5.0f);
}

TEST_F(EnginePhysics, ContactsArriveAfterTheStepOnBothSidesWithTheBodyObject) {
  f.Load(R"({"gravity": [0, -10], "objects": [
    {"name": "Floor", "tag": "Ground", "components": [{"type": "BoxCollider2D", "size": [20, 1]}, {"type": "ContactProbe"}]},
    {"name": "Fighter", "position": [0, 3], "components": [{"type": "RigidBody2D"}, {"type": "ContactProbe"}],
     "children": [{"name": "Foot", "tag": "Hero", "position": [0, -1],
                   "components": [{"type": "CircleCollider2D", "radius": 0.5}, {"type": "ContactProbe"}]}]}]})");
  for (int i = 0; i < 120 && gHits.empty(); ++i) f.Frames(1);
  ASSERT_FALSE(gHits.empty());
  for (auto& h : gHits) EXPECT_FALSE(h.inStep) << "delivered after the step";
  auto find = [&](const std::string& self) {
    for (auto& h : gHits)
      if (h.self == self) return h;
    return Hit{};
  };
  EXPECT_EQ(find("Floor").colliderObject, "Foot");
  EXPECT_EQ(find("Floor").bodyObject, "Fighter") << "the object owning the other collider's body";
  EXPECT_EQ(find("Foot").colliderObject, "Floor");
  EXPECT_EQ(find("Fighter").colliderObject, "Floor") << "the body's object hears its colliders' contacts";
  EXPECT_TRUE(f.Find("made in contact"));
}

TEST_F(EnginePhysics, SensorsReportEntriesAndHiddenObjectsLeaveTheSimulation) {
  f.Load(R"({"gravity": [0, -10], "objects": [
    {"name": "Zone", "components": [{"type": "BoxCollider2D", "size": [4, 1], "isTrigger": true}, {"type": "ContactProbe"}]},
    {"name": "Rock", "position": [0, 3], "components": [{"type": "RigidBody2D"}, {"type": "CircleCollider2D"}]},
    {"name": "Ghost", "position": [10, 3], "active": false,
     "components": [{"type": "RigidBody2D"}, {"type": "CircleCollider2D"}]}]})");
  f.Frames(90);
  ASSERT_FALSE(gHits.empty());
  EXPECT_TRUE(gHits.front().trigger);
  EXPECT_EQ(gHits.front().colliderObject, "Rock");
  EXPECT_LT(f.Get("Rock").Position().y, 0.0f) << "a sensor does not hold things up";
  GameObject* ghost = nullptr;
  for (GameObject* o : f.world->AllObjects())
    if (o->Name() == "Ghost") ghost = o;
  ASSERT_TRUE(ghost);
  EXPECT_FLOAT_EQ(ghost->Position().y, 3.0f) << "a hidden body does not fall";
  EXPECT_EQ(f.world->physics().OverlapPoint({10, 3}), nullptr) << "and cannot be hit";
  ghost->SetActive(true);
  f.Frames(30);
  EXPECT_LT(ghost->Position().y, 3.0f);
}

TEST_F(EnginePhysics, PointQueriesReturnTheColliderNearestTheCameraAndFollowMovedControls) {
  f.Load(R"({"gravity": [0, 0], "objects": [
    {"name": "Back", "position": [0, 0, 5], "components": [{"type": "BoxCollider2D", "size": [4, 4]}]},
    {"name": "Popup", "position": [0, 0, -2], "components": [{"type": "BoxCollider2D", "size": [2, 2]}]},
    {"name": "Far", "position": [30, 0, 0], "components": [{"type": "BoxCollider2D"}]}]})");
  ASSERT_NE(f.world->physics().OverlapPoint({0.5f, 0.5f}), nullptr);
  EXPECT_EQ(f.world->physics().OverlapPoint({0.5f, 0.5f})->Object().Name(), "Popup");
  EXPECT_EQ(f.world->physics().OverlapPoint({1.5f, 1.5f})->Object().Name(), "Back");
  EXPECT_EQ(f.world->physics().OverlapPoint({8, 8}), nullptr);
  f.Get("Far").SetPosition({8, 8, 0});  // screens switch by moving controls
  ASSERT_NE(f.world->physics().OverlapPoint({8, 8}), nullptr);
  EXPECT_EQ(f.world->physics().OverlapPoint({8, 8})->Object().Name(), "Far");
}

TEST_F(EnginePhysics, DistanceJointHoldsARopeAndCanBeSwitchedOffAndReconnected) {
  f.Load(R"({"gravity": [0, -10], "objects": [
    {"name": "Anchor", "position": [0, 0], "components": [{"type": "RigidBody2D", "bodyType": "static"}]},
    {"name": "Other", "position": [20, 0], "components": [{"type": "RigidBody2D", "bodyType": "static"}]},
    {"name": "Bob", "position": [2, 0], "components": [{"type": "RigidBody2D"}, {"type": "CircleCollider2D", "radius": 0.2},
       {"type": "DistanceJoint2D", "connectedBody": "Anchor", "distance": 3, "maxDistanceOnly": true}]}]})");
  f.Frames(120);
  GameObject& bob = f.Get("Bob");
  EXPECT_LE(Distance(bob.Position().xy(), Vec2{0, 0}), 3.05f) << "a rope holds at its length";
  auto* joint = bob.GetComponent<DistanceJoint2D>();
  joint->SetEnabled(false);
  f.Frames(60);
  EXPECT_GT(Distance(bob.Position().xy(), Vec2{0, 0}), 3.5f) << "switched off, it falls free";
  bob.SetPosition({20, -1, 0});
  joint->SetConnectedBody(f.Get("Other").GetComponent<RigidBody2D>());
  joint->SetEnabled(true);
  f.Frames(120);
  EXPECT_LE(Distance(bob.Position().xy(), Vec2{20, 0}), 3.05f);
}

TEST_F(EnginePhysics, RemovingABodyWithAJointToItLeavesNothingDangling) {
  f.Load(R"({"gravity": [0, -10], "objects": [
    {"name": "Holder", "components": [{"type": "RigidBody2D"}, {"type": "CircleCollider2D"}]},
    {"name": "Weapon", "position": [1, 0], "components": [{"type": "RigidBody2D"}, {"type": "CircleCollider2D"},
       {"type": "DistanceJoint2D", "connectedBody": "Holder", "distance": 2}]}]})");
  f.Frames(5);
  f.world->Destroy(f.Find("Holder"));
  f.Frames(5);
  auto* joint = f.Get("Weapon").GetComponent<DistanceJoint2D>();
  EXPECT_EQ(joint->Native(), nullptr);
  EXPECT_FALSE(joint->connectedBody.Alive());
  joint->SetEnabled(false);
  joint->SetEnabled(true);  // rebuilding against a gone body is harmless
  f.Frames(5);
}

TEST_F(EnginePhysics, IdsInBox2DUserDataHoldGenerationsAboveTwoToTheSixteenInWordsOfEitherWidth) {
  f.Load(R"({"objects": [{"name": "Holder"}]})");
  ObjectRef holder = f.Find("Holder");
  // One slot handed out and taken back again and again, so that its generation climbs past 2^16.
  CompRefBase ref;
  for (;;) {
    Component& c = holder->AddComponent<ContactProbe>();
    ref = c.RefBase();
    if (ref.Generation() > (1u << 16) + 3) break;
    f.world->Destroy(c);
    f.world->Frame(support::kFrame);
  }
  Physics& physics = f.world->physics();
  Component* live = ref.GetBase();
  ASSERT_NE(live, nullptr);
  const uint32_t narrow = Physics::PackAs<uint32_t>(ref);
  const uint64_t wide = Physics::PackAs<uint64_t>(ref);
  EXPECT_EQ(physics.UnpackAs<uint32_t>(narrow).GetBase(), live) << "a 32-bit build";
  EXPECT_EQ(physics.UnpackAs<uint64_t>(wide).GetBase(), live) << "a 64-bit build";
  EXPECT_EQ(physics.Unpack(Physics::Pack(ref)).GetBase(), live) << "this build";
  // An id of the slot's earlier occupant reaches nothing, nor one of a slot never handed out.
  CompRefBase earlier(f.world.get(), ref.Index(), ref.Generation() - 1);
  EXPECT_EQ(physics.UnpackAs<uint32_t>(Physics::PackAs<uint32_t>(earlier)).GetBase(), nullptr);
  EXPECT_EQ(physics.UnpackAs<uint64_t>(Physics::PackAs<uint64_t>(earlier)).GetBase(), nullptr);
  EXPECT_EQ(physics.UnpackAs<uint32_t>(uint32_t{0}).GetBase(), nullptr);
  // Once the component is gone, its ids reach nothing either.
  f.world->Destroy(*live);
  f.world->Frame(support::kFrame);
  EXPECT_EQ(physics.UnpackAs<uint32_t>(narrow).GetBase(), nullptr);
  EXPECT_EQ(physics.UnpackAs<uint64_t>(wide).GetBase(), nullptr);
}

// Limbs marked ignoreSameRoot never touch the other limbs of their own top object, and touch
// those of any other; a limb moved under another top object goes by its new one. The rule lives
// in Box2D's filter data (one negative group per top object), so Box2D alone keeps it; a top
// object in a slot beyond the groups still keeps it.
TEST_F(EnginePhysics, LimbsOfOneTopObjectNeverTouchAndThoseOfOthersDo) {
  struct Case {
    const char* what;
    int slotsBefore;  // objects made first, so that the top objects' slots lie past them
  };
  for (const Case& c : {Case{"near slots", 0}, Case{"slots beyond the groups", 33000}}) {
    SCOPED_TRACE(c.what);
    test::Fixture g;
    for (int i = 0; i < c.slotsBefore; ++i) g.world->CreateObject("filler");
    g.Load(R"({"gravity": [0, 0], "objects": [
      {"name": "A", "children": [
        {"name": "A1", "components": [{"type": "RigidBody2D"}, {"type": "CircleCollider2D", "radius": 0.5, "ignoreSameRoot": true}]},
        {"name": "A2", "position": [0.6, 0], "components": [{"type": "RigidBody2D"}, {"type": "CircleCollider2D", "radius": 0.5, "ignoreSameRoot": true}]}]},
      {"name": "B", "children": [
        {"name": "B1", "position": [0.3, 0.6], "components": [{"type": "RigidBody2D"}, {"type": "CircleCollider2D", "radius": 0.5, "ignoreSameRoot": true}]}]},
      {"name": "Loose", "position": [0, -0.6], "components": [{"type": "RigidBody2D"}, {"type": "CircleCollider2D", "radius": 0.5}]}]})");
    auto touching = [&](const char* a, const char* b) {
      for (b2Contact* k = g.world->physics().Native().GetContactList(); k; k = k->GetNext()) {
        const GameObject* x = &g.world->physics().Unpack(k->GetFixtureA()->GetUserData().pointer).GetBase()->Object();
        const GameObject* y = &g.world->physics().Unpack(k->GetFixtureB()->GetUserData().pointer).GetBase()->Object();
        if (k->IsTouching() && ((x->Name() == a && y->Name() == b) || (x->Name() == b && y->Name() == a))) return true;
      }
      return false;
    };
    auto group = [&](const char* name) {
      return g.Get(name).Body()->Native()->GetFixtureList()->GetFilterData().groupIndex;
    };
    g.world->Frame(0.02f);
    EXPECT_FALSE(touching("A1", "A2"));
    EXPECT_TRUE(touching("A1", "B1"));
    EXPECT_TRUE(touching("A2", "B1"));
    EXPECT_TRUE(touching("A1", "Loose")) << "a collider without the mark touches everything";
    EXPECT_EQ(group("Loose"), 0);
    if (c.slotsBefore == 0) {
      EXPECT_LT(group("A1"), 0);
      EXPECT_EQ(group("A1"), group("A2"));
      EXPECT_NE(group("A1"), group("B1"));
    }
    g.Get("A2").SetParent(g.Find("B"));
    g.Get("B1").SetParent(g.Find("A"));
    g.world->Frame(0.02f);
    EXPECT_TRUE(touching("A1", "A2")) << "A2 now belongs to B";
    EXPECT_FALSE(touching("A1", "B1")) << "B1 now belongs to A";
    EXPECT_TRUE(touching("A2", "B1"));
  }
}

// Puts its object back on one point every frame, as the fighters' limbs are pinned.
class PinToPoint : public Component {
 public:
  Vec2 point;
  TF_COMPONENT(PinToPoint, point)
  void Update() override { Object().SetPosition({point.x, point.y, 0}); }
};

// A body put on the same point every frame is there after every frame, on frames with a physics
// step (which moved it away) and without one (where it already is); moved elsewhere between two
// steps it goes there too.
TEST_F(EnginePhysics, ABodyPinnedEveryFrameIsOnItsPointAfterEachFrameWithOrWithoutAStep) {
  f.registry.Register<PinToPoint>();
  f.Load(R"({"gravity": [0, -10], "objects": [
    {"name": "Limb", "position": [1, 2], "components": [{"type": "RigidBody2D"}, {"type": "CircleCollider2D", "radius": 0.2},
                                                      {"type": "PinToPoint", "point": [1, 2]}]}]})");
  GameObject& limb = f.Get("Limb");
  b2Body& body = *limb.Body()->Native();
  int stepped = 0, still = 0;
  for (int frame = 0; frame < 12; ++frame) {
    SCOPED_TRACE(frame);
    const b2Vec2 v = body.GetLinearVelocity();
    f.world->Frame(support::kFrame);
    (body.GetLinearVelocity() == v ? still : stepped)++;
    EXPECT_EQ(body.GetPosition(), b2Vec2(1, 2));
    EXPECT_EQ(body.GetWorldCenter(), b2Vec2(1, 2));
  }
  EXPECT_GT(stepped, 0);
  EXPECT_GT(still, 0) << "frames of 1/60 s, steps of 0.02 s: some frames have no step";
  limb.GetComponent<PinToPoint>()->SetEnabled(false);
  limb.SetPosition({3, 2, 0});
  limb.SetPosition({1, 2, 0});  // back where the pin last put it, before any step
  limb.SetPosition({3, 2, 0});
  EXPECT_EQ(body.GetPosition(), b2Vec2(3, 2));
}

}  // namespace
}  // namespace tf
