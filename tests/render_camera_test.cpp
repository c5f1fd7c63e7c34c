// The camera shows a fixed world height and keeps its aspect in any window: bars fill the rest,
// and screen and world points convert both ways at every size.
#include <gtest/gtest.h>

#include "Fixture.h"
#include "platform/draw/Render.h"

namespace tf {
namespace {

struct ViewCase {
  const char* name;
  Vec2 view;
  float aspect;
  ViewRect expected;  // the camera's picture inside the window
};

void PrintTo(const ViewCase& c, std::ostream* os) { *os << c.name; }

class CameraViews : public ::testing::TestWithParam<ViewCase> {};

TEST_P(CameraViews, PictureFitsTheWindowAndPointsConvertBothWays) {
  const ViewCase& c = GetParam();
  test::Fixture f;
  f.Load(R"({"objects": [{"name": "Cam", "tag": "MainCamera", "position": [3, -2, -10],
             "components": [{"type": "Camera", "orthographicSize": 5}]}]})");
  Camera& cam = f.Get<Camera>("Cam");
  cam.aspect = c.aspect;
  ViewRect r = cam.Viewport(c.view);
  EXPECT_NEAR(r.x, c.expected.x, 0.01f) << c.name;
  EXPECT_NEAR(r.y, c.expected.y, 0.01f) << c.name;
  EXPECT_NEAR(r.w, c.expected.w, 0.01f) << c.name;
  EXPECT_NEAR(r.h, c.expected.h, 0.01f) << c.name;

  // The picture's centre is the camera; its top and bottom edges are orthographicSize away.
  Vec2 centre = cam.ScreenToWorld(r.Center(), c.view);
  EXPECT_NEAR(centre.x, 3, 1e-4f) << c.name;
  EXPECT_NEAR(centre.y, -2, 1e-4f) << c.name;
  EXPECT_NEAR(cam.ScreenToWorld({r.Center().x, r.y}, c.view).y, 3, 1e-3f) << c.name;
  EXPECT_NEAR(cam.ScreenToWorld({r.Center().x, r.y + r.h}, c.view).y, -7, 1e-3f) << c.name;
  // Square pixels: a unit is as wide as it is tall.
  EXPECT_NEAR(cam.PixelsPerUnit(c.view), r.h / 10, 1e-3f) << c.name;
  EXPECT_NEAR(cam.ScreenToWorld({r.x + r.w, r.Center().y}, c.view).x, 3 + r.w / r.h * 5, 1e-3f) << c.name;

  for (Vec2 w : {Vec2{3, -2}, Vec2{0, 0}, Vec2{-4.5f, 1.25f}, Vec2{7, -6.5f}}) {
    Vec2 back = cam.ScreenToWorld(cam.WorldToScreen(w, c.view), c.view);
    EXPECT_NEAR(back.x, w.x, 1e-3f) << c.name;
    EXPECT_NEAR(back.y, w.y, 1e-3f) << c.name;
  }
  // Screen y grows downward, world y upward.
  EXPECT_LT(cam.WorldToScreen({3, 0}, c.view).y, cam.WorldToScreen({3, -1}, c.view).y) << c.name;
}

constexpr float k169 = 16.0f / 9.0f;
INSTANTIATE_TEST_SUITE_P(Sizes, CameraViews,
                         ::testing::Values(ViewCase{"720p", {1280, 720}, k169, {0, 0, 1280, 720}},
                                           ViewCase{"1080p", {1920, 1080}, k169, {0, 0, 1920, 1080}},
                                           ViewCase{"4:3 bars above and below", {800, 600}, k169, {0, 75, 800, 450}},
                                           ViewCase{
                                               "ultrawide bars at the sides", {2560, 1080}, k169, {320, 0, 1920, 1080}},
                                           ViewCase{"portrait", {720, 1280}, k169, {0, 437.5f, 720, 405}},
                                           ViewCase{"fill the window", {1000, 700}, 0, {0, 0, 1000, 700}},
                                           ViewCase{"tiny", {64, 36}, k169, {0, 0, 64, 36}}),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

}  // namespace
}  // namespace tf
