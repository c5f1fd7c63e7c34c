// The battle camera: a follow whose catch-up grows with the distance, inside bounds, and a
// shake that jumps left and right, is capped and is replaced by the next one.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Fixture.h"
#include "battle/CameraComponents.h"

namespace tf {
namespace {

using nlohmann::json;
using test::Fixture;

// Builds a scene with a target at the origin and a camera at (0, 1, -10). With follow off there is
// no CameraMovement, so the shake tests see only the shake's own movement.
std::string CameraScene(json movement, bool follow = true) {
  json cam = {{"name", "Main Camera"},
              {"tag", "MainCamera"},
              {"position", {0, 1, -10}},
              {"components", {{{"type", "Camera"}}, {{"type", "CameraShake"}}}}};
  if (follow) {
    json m = {{"type", "CameraMovement"},
              {"hero", "Target"},
              {"minX", -1000},
              {"maxX", 1000},
              {"minY", -1000},
              {"maxY", 1000}};
    // Given keys replace the wide default bounds, so minX -5 overrides -1000. The argument must be
    // a JSON object here; a plain {} is null, which update rejects, and is fine only with follow
    // off.
    m.update(movement);
    cam["components"].push_back(m);
  }
  return json{{"gravity", {0, 0}}, {"objects", {{{"name", "Target"}, {"position", {0, 0, 0}}}, cam}}}.dump();
}

TEST(CameraFollow, TheCatchUpFactorIsFrameTimeTimesDistanceOverOneAndAHalfAtMostOne) {
  struct Row {
    float distance, dt;
    float covered;  // share of the distance covered in that frame
  };
  // The share is dt * distance / 1.5, at most 1: 0.02 * 30 / 1.5 = 0.4, while 0.02 * 100 / 1.5 =
  // 1.33 is cut to 1.
  const Row rows[] = {{30, 0.02f, 0.4f}, {100, 0.02f, 1}, {3, 0.1f, 0.2f}, {15, 0.05f, 0.5f}};
  for (const Row& r : rows) {
    Fixture f;
    f.Load(CameraScene(json::object()));
    // The first frame fixes the offset while the target is still at the origin; moving the target
    // earlier would change it.
    f.Frames(1, r.dt);
    GameObject& cam = f.Get("Main Camera");
    EXPECT_EQ(f.Get<CameraMovement>("Main Camera").posCorrection, (Vec3{0, 1, -10})) << "offset from the hero";
    f.Get("Target").SetPosition({r.distance, 0, 0});
    f.Frames(1, r.dt);
    EXPECT_NEAR(cam.Position().x, r.distance * r.covered, 1e-3f) << r.distance << " at " << r.dt;
    EXPECT_NEAR(cam.Position().y, 1, 1e-5f);
    EXPECT_FLOAT_EQ(cam.Position().z, -10);
  }
}

TEST(CameraFollow, BoundsHoldTheCameraAndAMissingHeroLeavesItWhereItIs) {
  Fixture f;
  f.Load(CameraScene({{"minX", -5}, {"maxX", 5}, {"minY", -2}, {"maxY", 3}}));
  f.Frames(1);
  GameObject& cam = f.Get("Main Camera");
  f.Get("Target").SetPosition({500, -500, 0});
  f.Frames(30);
  EXPECT_EQ(cam.Position(), (Vec3{5, -2, -10}));
  f.Get("Target").SetPosition({-500, 500, 0});
  f.Frames(30);
  EXPECT_EQ(cam.Position(), (Vec3{-5, 3, -10}));
  // The camera rests in a corner, so a jump back to its start at (0, 1), which is inside the
  // bounds, would show.
  f.world->Destroy(f.Find("Target"));
  f.Frames(1);
  f.Frames(10);
  EXPECT_EQ(cam.Position(), (Vec3{-5, 3, -10}));
}

TEST(CameraShakeTest, AShakeIsCappedAndTheNextOneReplacesIt) {
  struct Row {
    std::vector<float> shakes;
    float strength;
  };
  // The row 0.5 then 0.2 ends at 0.2, so shakes are neither added up nor is the stronger one kept.
  const Row rows[] = {{{2}, 0.55f}, {{0.3f}, 0.3f}, {{0.5f, 0.2f}, 0.2f}, {{0.1f, 5}, 0.55f}};
  for (const Row& r : rows) {
    Fixture f;
    f.Load(CameraScene({}, false));
    CameraShake& shake = f.Get<CameraShake>("Main Camera");
    for (float s : r.shakes) f.world->SendMessage(f.Find("Main Camera"), "ShakeCamera", s);
    EXPECT_FLOAT_EQ(shake.shakeStrange, r.strength) << r.shakes.size() << " shakes, last " << r.shakes.back();
  }
}

TEST(CameraShakeTest, TheCameraJumpsSideToSideEveryThreeHundredthsUntilTheShakeFades) {
  Fixture f;
  f.Load(CameraScene({}, false));
  f.Frames(1);
  GameObject& cam = f.Get("Main Camera");
  f.Get<CameraShake>("Main Camera").ShakeCamera(0.55f);
  const float dt = 1.0f / 60;  // a jump once the 0.03 s timer runs below 0: every second frame
  int jumps = 0, left = 0, right = 0;
  float x = cam.Position().x;
  float lastMove = 0;
  // 80 frames last 1.33 s, about twice the fade time, so a late jump would be noticed.
  for (int i = 0; i < 80; ++i) {
    f.Frames(1, dt);
    float dx = cam.Position().x - x;
    x = cam.Position().x;
    if (dx != 0) {
      ++jumps;
      (dx < 0 ? left : right) += 1;
      lastMove = static_cast<float>(i + 1) * dt;
    }
  }
  EXPECT_GT(left, 0);
  EXPECT_GT(right, 0);
  EXPECT_LE(std::abs(left - right), 1) << "sides alternate";
  // 0.611 s at one jump per 0.0333 s gives 18.3, so 17 to 19 jumps pass.
  EXPECT_NEAR(jumps, (0.55f / 0.9f) / (2 * dt), 1.5f);
  // The fade ends at 0.611 s, inside frame 37, which ends at 0.617 s; a move in frame 38 would
  // fail.
  EXPECT_LE(lastMove, 0.62f) << "faded out within 0.55 / 0.9 s";
  EXPECT_FLOAT_EQ(cam.Position().y, 0 + 1);
}

}  // namespace
}  // namespace tf
