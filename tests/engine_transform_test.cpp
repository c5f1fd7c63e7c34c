// Transforms: parenting keeps world positions, face-a-point and turning about the own right
// axis (the bots' steering pivot sweeps in the screen plane), Euler angles.
#include <gtest/gtest.h>

#include "Fixture.h"

namespace tf {
namespace {

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(EngineTransform, ChildrenFollowParentsAndParentingKeepsTheWorldPosition) {
  test::Fixture f;
  ObjectRef parent = f.world->CreateObject("P");
  parent->SetPosition({10, 0, 0});
  parent->SetLocalEulerAngles({0, 0, 90});
  parent->SetLocalScale({2, 2, 2});
  ObjectRef child = f.world->CreateObject("C", parent);
  child->SetLocalPosition({1, 0, 0});
  ExpectNear(child->Position(), {10, 2, 0});
  child->SetParent({});
  ExpectNear(child->Position(), {10, 2, 0});
  child->SetParent(parent);
  ExpectNear(child->LocalPosition(), {1, 0, 0});
  ExpectNear(parent->InverseTransformPoint(parent->TransformPoint({3, -1, 0.5f})), {3, -1, 0.5f});
  child->SetParent(parent, false);
  child->SetLocalPosition({0, 0, 0});  // a local position set just after parenting wins
  ExpectNear(child->Position(), {10, 0, 0});
}

TEST(EngineTransform, FacingAPointThenTurningAboutTheRightAxisSweepsInTheScreenPlane) {
  test::Fixture f;
  ObjectRef pivot = f.world->CreateObject("Pivot");
  ObjectRef tip = f.world->CreateObject("pivot", pivot);
  tip->SetLocalPosition({0, 0, 3});  // some distance along the pivot's forward
  pivot->SetPosition({1, 1, 0});
  pivot->LookAt({4, 5, 0});
  ExpectNear(pivot->Forward(), {0.6f, 0.8f, 0});
  ExpectNear(tip->Position(), {1 + 1.8f, 1 + 2.4f, 0});
  EXPECT_NEAR(std::abs(pivot->Right().z), 1.0f, 1e-4f) << "the right axis is perpendicular to the screen";
  Vec3 before = pivot->Forward();
  for (int i = 0; i < 10; ++i) pivot->Rotate({1, 0, 0}, 30);  // about its own right axis
  Vec3 fwd = pivot->Forward();
  EXPECT_NEAR(fwd.z, 0.0f, 1e-4f) << "forward stays in the screen plane";
  EXPECT_NEAR(fwd.Length(), 1.0f, 1e-4f);
  EXPECT_GT(Distance(fwd, before), 0.5f);
  EXPECT_NEAR(tip->Position().z, 0.0f, 1e-4f);
  // A positive turn about the right axis first turns forward downward (toward -y) here.
  pivot->LookAt({4, 1, 0});
  pivot->Rotate({1, 0, 0}, 10);
  EXPECT_LT(pivot->Forward().y, 0.0f);
}

TEST(EngineTransform, EulerAnglesRoundTrip) {
  for (Vec3 e : {Vec3{0, 0, 45}, Vec3{10, 20, 30}, Vec3{0, 90, 0}, Vec3{300, 0, 15}}) {
    Quat q = Quat::Euler(e);
    Quat back = Quat::Euler(q.EulerAngles());
    ExpectNear(q * Vec3{1, 2, 3}, back * Vec3{1, 2, 3}, 1e-3f);
  }
  EXPECT_NEAR(Quat::Euler({0, 0, 30}).AngleZ(), 30.0f, 1e-4f);
}

}  // namespace
}  // namespace tf
