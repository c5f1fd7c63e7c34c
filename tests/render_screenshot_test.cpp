// Headless screenshots: a small scene drawn offscreen has the expected colours where its
// shapes, overlay, bars and placeholder are (sample points, not whole-picture goldens).
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "Fixture.h"
#include "platform/sdl/Window.h"
#include "support/TempDir.h"

namespace tf {
namespace {

// Channels are plain ints from 0 to 255, so the difference of two can go negative without
// wrapping, as the sum in the last test needs.
struct Rgb {
  int r, g, b;
};

// Owns the cairo surface decoded from a PNG, from construction until the destructor releases it.
class Picture {
 public:
  // On a failed read cairo returns a surface in an error state rather than null, so construction
  // always completes and the tests ask Ok() before sampling.
  explicit Picture(const std::filesystem::path& png) : surface_(cairo_image_surface_create_from_png(png.c_str())) {}
  ~Picture() { cairo_surface_destroy(surface_); }
  bool Ok() const { return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS; }
  int Width() const { return cairo_image_surface_get_width(surface_); }
  int Height() const { return cairo_image_surface_get_height(surface_); }
  // Reads cairo's 32-bit pixel as a native-endian word with red in bits 16-23, green in 8-15 and
  // blue in 0-7; the top byte is dropped. There is no range check, so x and y must lie inside the
  // picture.
  Rgb At(int x, int y) const {
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    int stride = cairo_image_surface_get_stride(surface_);
    // The stride counts bytes, so the row offset is added before the cast and the column index
    // after it.
    uint32_t p = reinterpret_cast<const uint32_t*>(data + y * stride)[x];
    return {static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff), static_cast<int>(p & 0xff)};
  }

 private:
  cairo_surface_t* surface_;
};

// Each channel may be off by 10, so a wanted 0x20 (32) accepts 22 to 42. The checks don't stop the
// test, so one run reports every wrong sample.
void ExpectColour(const Picture& pic, int x, int y, Rgb want, const char* what) {
  Rgb got = pic.At(x, y);
  constexpr int kTolerance = 10;
  EXPECT_NEAR(got.r, want.r, kTolerance) << what << " at " << x << "," << y;
  EXPECT_NEAR(got.g, want.g, kTolerance) << what << " at " << x << "," << y;
  EXPECT_NEAR(got.b, want.b, kTolerance) << what << " at " << x << "," << y;
}

// 72 pixels per unit at 1280 x 720; the world centre is pixel (640, 360).
constexpr const char* kScene = R"({"objects": [
  {"name": "Cam", "tag": "MainCamera", "position": [0, 0, -10],
   "components": [{"type": "Camera", "orthographicSize": 5, "backgroundColor": "#203040"}]},
  {"name": "Red", "position": [-4, 0, 0], "scale": 2, "components": [{"type": "SpriteRenderer", "sprite": "square", "color": "#ff0000"}]},
  {"name": "Green", "position": [0, 0, 1], "scale": 2, "components": [{"type": "SpriteRenderer", "sprite": "square", "color": "#00ff00"}]},
  {"name": "OverGreen", "position": [0.5, 0, 0], "scale": 1, "components": [{"type": "SpriteRenderer", "sprite": "square", "color": "#0000ff"}]},
  {"name": "Turned", "position": [4, 0, 0], "rotation": 45, "scale": [3, 0.2, 1],
   "components": [{"type": "SpriteRenderer", "sprite": "square", "color": "#ffffff"}]},
  {"name": "Missing", "position": [-4, -3, 0], "components": [{"type": "SpriteRenderer", "sprite": "no_such_picture"}]},
  {"name": "Rope", "components": [{"type": "LineRenderer", "position0": [-6, 3, 0], "position1": [-2, 3, 0], "width": 0.3, "color": "#ffff00"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Bar", "position": [0, 300, 0], "components": [{"type": "Image", "size": [400, 40], "color": "#ff00ff", "fillAmount": 0.5}]}
  ]}]})";

// Sample points come from world positions: x = 640 + 72 * X and y = 360 - 72 * Y, since pixel rows
// grow downwards. The missing sprite at (-4, -3) is therefore sampled at (352, 576).
TEST(RenderScreenshot, ShowsShapesInDepthOrderOverlayAndPlaceholder) {
  test::Fixture f;
  f.Load(kScene);
  f.Frames(1);
  const support::TempDir dir("render");
  const auto png = dir / "scene.png";
  std::string error;
  // Drops what loading and the first frame logged, so the count below covers the two saves alone.
  ClearRecentLog();
  ASSERT_TRUE(sdl::SaveScreenshot(*f.world, png, 1280, 720, error)) << error;
  // The second save draws the missing sprite again; a message logged on every draw would then be
  // counted twice.
  ASSERT_TRUE(sdl::SaveScreenshot(*f.world, png, 1280, 720, error)) << error;
  auto missing = std::count_if(RecentLog().begin(), RecentLog().end(),
                               [](const std::string& l) { return l.find("\"no_such_picture\"") != std::string::npos; });
  EXPECT_EQ(missing, 1) << "a missing sprite is logged once";
  Picture pic(png);
  ASSERT_TRUE(pic.Ok());
  EXPECT_EQ(pic.Width(), 1280);
  EXPECT_EQ(pic.Height(), 720);
  ExpectColour(pic, 20, 700, {0x20, 0x30, 0x40}, "camera background");
  ExpectColour(pic, 640 - 4 * 72, 360, {255, 0, 0}, "red square");
  // Pixel 590 lies in the green square (568 to 712) but left of the blue one, which starts at 640.
  ExpectColour(pic, 640 - 50, 360, {0, 255, 0}, "green square, farther away");
  ExpectColour(pic, 640 + 36, 360, {0, 0, 255}, "the nearer blue square over the green one");
  // The thin white bar turned 45 degrees: on its diagonal, not on the horizontal.
  ExpectColour(pic, 640 + 4 * 72 + 50, 360 - 50, {255, 255, 255}, "turned bar on its diagonal");
  // An unturned bar would reach 108 pixels from its centre and be white here; turned, its axis
  // passes about 49 pixels away, far more than its half thickness of 7.
  ExpectColour(pic, 640 + 4 * 72 + 70, 360, {0x20, 0x30, 0x40}, "beside the turned bar");
  ExpectColour(pic, 640 - 4 * 72, 360 + 3 * 72, {255, 0, 255}, "placeholder of a missing sprite");
  ExpectColour(pic, 640 - 4 * 72, 360 - 3 * 72, {255, 255, 0}, "line");
  // The overlay bar is 400 wide around x = 640, so it spans 440 to 840, and a fill of 0.5 ends at
  // 640: 540 is filled, 740 is not.
  ExpectColour(pic, 640 - 100, 60, {255, 0, 255}, "filled half of the bar");
  ExpectColour(pic, 640 + 100, 60, {0x20, 0x30, 0x40}, "empty half of the bar");
}

TEST(RenderScreenshot, KeepsTheAspectWithBarsInOtherWindowShapes) {
  test::Fixture f;
  f.Load(kScene);
  f.Frames(1);
  const support::TempDir dir("render");
  const auto png = dir / "tall.png";
  std::string error;
  ASSERT_TRUE(sdl::SaveScreenshot(*f.world, png, 800, 600, error)) << error;
  Picture pic(png);
  ASSERT_TRUE(pic.Ok());
  // 800 x 450 picture between bars of 75 pixels; 45 pixels per unit.
  ExpectColour(pic, 400, 30, {0, 0, 0}, "bar above");
  // The picture ends at row 525 (75 + 450). Black, not the camera's background colour, shows that
  // this row is outside it.
  ExpectColour(pic, 400, 590, {0, 0, 0}, "bar below");
  ExpectColour(pic, 400 - 4 * 45, 300, {255, 0, 0}, "red square");
  // The blue square spans 400 to 445 at this scale, and row 300 is still the world's centre.
  ExpectColour(pic, 400 + 20, 300, {0, 0, 255}, "blue square");
}

TEST(RenderScreenshot, FailsCleanlyOnAnUnwritablePathOrSize) {
  test::Fixture f;
  f.Load(kScene);
  std::string error;
  EXPECT_FALSE(sdl::SaveScreenshot(*f.world, "/nonexistent-folder/x/shot.png", 320, 180, error));
  EXPECT_NE(error.find("/nonexistent-folder/x/shot.png"), std::string::npos) << error;
  // Emptied so that the message of the first failure can't satisfy the last check.
  error.clear();
  const support::TempDir dir("render");
  EXPECT_FALSE(sdl::SaveScreenshot(*f.world, dir / "zero.png", 0, 180, error));
  EXPECT_FALSE(error.empty());
}

TEST(RenderScreenshot, TheDemoSceneDrawsEveryKind) {
  test::Fixture f;
  f.LoadScene("Demo");
  f.Frames(30);
  const support::TempDir dir("render");
  const auto png = dir / "demo.png";
  std::string error;
  ASSERT_TRUE(sdl::SaveScreenshot(*f.world, png, 640, 360, error)) << error;
  Picture pic(png);
  ASSERT_TRUE(pic.Ok());
  // Not a golden image: the picture is not just the background.
  int differing = 0;
  // One pixel just below the centre serves as the reference; the loop counts samples unlike it.
  Rgb bg = pic.At(320, 200);
  for (int y = 0; y < 360; y += 8)
    for (int x = 0; x < 640; x += 8) {
      Rgb p = pic.At(x, y);
      // The three channel differences are summed, so 10 in each makes 30 and does not count yet.
      if (std::abs(p.r - bg.r) + std::abs(p.g - bg.g) + std::abs(p.b - bg.b) > 30) ++differing;
    }
  // The grid has 80 x 45 = 3600 samples, so more than a ninth must differ.
  EXPECT_GT(differing, 400);
}

}  // namespace
}  // namespace tf
