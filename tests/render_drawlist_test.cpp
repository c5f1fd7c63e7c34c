// What a frame shows and in which order: depth, then sorting order, then creation; hidden
// objects and disabled renderers show nothing; full transforms are projected; the overlay
// comes last; particles restart when shown again.
#include <gtest/gtest.h>

#include <algorithm>

#include "Fixture.h"
#include "platform/controls/Ui.h"
#include "platform/draw/SpriteCatalog.h"
#include "platform/frame/DrawList.h"

namespace tf {
namespace {

// At this size the 16:9 picture fills the window without bars, so expected places need no offset.
constexpr Vec2 kView{1280, 720};

// A camera at the origin showing 10 units of height: 72 pixels per unit, centre (640, 360).
constexpr const char* kCamera = R"({"name": "Cam", "tag": "MainCamera", "position": [0, 0, -10],
  "components": [{"type": "Camera", "orthographicSize": 5}]})";

// Builds a fresh catalogue on each call with two plain boxes whose sizes, 1 x 1 and 2 x 1, are
// easy to follow through a projection.
SpriteCatalog TestCatalog() {
  SpriteCatalog cat;
  std::vector<std::string> faults;
  cat.AddFromText(R"({"sprites": {
      "sq": {"size": [1, 1], "shapes": [{"box": {"center": [0, 0], "size": [1, 1]}, "fill": "#ffffff"}]},
      "wide": {"size": [2, 1], "shapes": [{"box": {"center": [0, 0], "size": [2, 1]}, "fill": "#ffffff"}]}}})",
                  "test", faults);
  // EXPECT and not ASSERT, since ASSERT returns without a value and cannot be used in a function
  // that returns one.
  EXPECT_TRUE(faults.empty());
  return cat;
}

// The camera always comes first and is followed by a comma, so objects must hold at least one
// object or the JSON is not valid.
std::string Scene(const std::string& objects) {
  return std::string(R"({"objects": [)") + kCamera + "," + objects + "]}";
}

// Reduces a list to its quads in drawing order and skips text items. A line is a quad without a
// sprite name and shows as "", and an overlay image without a sprite shows as "@ui".
std::vector<std::string> SpriteOrder(const DrawList& list) {
  std::vector<std::string> names;
  for (auto& it : list.items)
    if (it.kind == DrawItem::Kind::Quad) names.push_back(it.sprite + (it.overlay ? "@ui" : ""));
  return names;
}

void ExpectPoint(Vec2 a, Vec2 b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 0.05f) << what;
  EXPECT_NEAR(a.y, b.y, 0.05f) << what;
}

TEST(RenderDrawList, OrderIsDepthThenSortingOrderThenCreation) {
  test::Fixture f;
  // The camera stands at z = -10, so a larger z is farther away and drawn earlier: "far" at 5
  // comes first and "near" at -1 last. The objects between share z = 0, where "front" goes last by
  // its order of 3, and "first" and "second" tie and keep their order of creation.
  f.Load(Scene(R"(
    {"name": "near", "position": [0, 0, -1], "components": [{"type": "SpriteRenderer", "sprite": "near"}]},
    {"name": "far", "position": [0, 0, 5], "components": [{"type": "SpriteRenderer", "sprite": "far"}]},
    {"name": "front", "components": [{"type": "SpriteRenderer", "sprite": "front", "sortingOrder": 3}]},
    {"name": "first", "components": [{"type": "SpriteRenderer", "sprite": "first"}]},
    {"name": "second", "components": [{"type": "SpriteRenderer", "sprite": "second"}]},
    {"name": "line", "components": [{"type": "LineRenderer", "position0": [0, 0, 0], "position1": [1, 0, 0]}]})"));
  f.Frames(1);
  DrawList list = BuildDrawList(*f.world, kView, TestCatalog());
  // The line's default sorting order (-1) puts it below sprites at the same depth.
  EXPECT_EQ(SpriteOrder(list), (std::vector<std::string>{"far", "", "first", "second", "front", "near"}));
}

TEST(RenderDrawList, HiddenObjectsAndDisabledRenderersShowNothing) {
  test::Fixture f;
  f.Load(Scene(R"(
    {"name": "hidden", "active": false, "components": [{"type": "SpriteRenderer", "sprite": "a"}]},
    {"name": "parent", "active": false, "children": [
      {"name": "child", "components": [{"type": "TextMesh", "text": "under a hidden parent"}]}]},
    {"name": "off", "components": [{"type": "SpriteRenderer", "sprite": "b"}]},
    {"name": "shown", "components": [{"type": "SpriteRenderer", "sprite": "c"}]})"));
  // The object itself stays active here, so this covers a switched-off component apart from hidden
  // objects.
  f.Get<SpriteRenderer>("off").SetEnabled(false);
  f.Frames(1);
  DrawList list = BuildDrawList(*f.world, kView, TestCatalog());
  // Counts the items directly, because SpriteOrder skips text and would not notice the label under
  // the hidden parent.
  ASSERT_EQ(list.items.size(), 1u);
  EXPECT_EQ(list.items[0].sprite, "c");
}

TEST(RenderDrawList, SpritesProjectPositionRotationAndScale) {
  test::Fixture f;
  f.Load(Scene(R"(
    {"name": "p", "position": [2, 1, 0], "scale": 2, "children": [
      {"name": "s", "position": [1, 0, 0], "rotation": 90, "scale": [1, 0.5, 1],
       "components": [{"type": "SpriteRenderer", "sprite": "wide"}]}]})"));
  f.Frames(1);
  DrawList list = BuildDrawList(*f.world, kView, TestCatalog());
  ASSERT_EQ(list.items.size(), 1u);
  const DrawItem& it = list.items[0];
  // Centre at world (4, 1); lossy scale (2, 1); turned 90 degrees: the 2 x 1 picture becomes
  // 4 x 1 and stands upright, its top left corner (-2, 0.5) going to (-0.5, -2) from the centre.
  ExpectPoint(it.corners[0], {640 + (4 - 0.5f) * 72, 360 - (1 - 2) * 72}, "top left");
  // Corner 2 lies opposite corner 0. The bottom right (2, -0.5) turns to (0.5, 2) from the centre,
  // which is world (4.5, 3) and so pixel (964, 144).
  ExpectPoint(it.corners[2], {640 + (4 + 0.5f) * 72, 360 - (1 + 2) * 72}, "bottom right");
  // The longer side counts: 2 units wide times a scale of 2 is 4 units, or 288 pixels.
  EXPECT_NEAR(it.pixelSize, 4 * 72, 0.1f);
}

TEST(RenderDrawList, UnknownSpritesKeepTheirNameAtOneUnit) {
  test::Fixture f;
  f.Load(Scene(R"({"name": "x", "components": [{"type": "SpriteRenderer", "sprite": "no_such_sprite"}]})"));
  f.Frames(1);
  DrawList list = BuildDrawList(*f.world, kView, TestCatalog());
  ASSERT_EQ(list.items.size(), 1u);
  EXPECT_EQ(list.items[0].sprite, "no_such_sprite");
  // Without a catalogue entry there is no size to read, so the quad is taken as one unit, 72
  // pixels.
  EXPECT_NEAR(list.items[0].pixelSize, 72, 0.1f);
}

TEST(RenderDrawList, LinesHaveTheirWidthAndWorldTextItsLineHeight) {
  test::Fixture f;
  f.Load(Scene(R"(
    {"name": "l", "components": [{"type": "LineRenderer", "position0": [-1, 0, 0], "position1": [1, 0, 0], "width": 0.5}]},
    {"name": "t", "position": [0, 2, 0], "scale": 2,
     "components": [{"type": "TextMesh", "text": "Привет", "characterSize": 0.5, "alignment": "left"}]})"));
  f.Frames(1);
  DrawList list = BuildDrawList(*f.world, kView, TestCatalog());
  ASSERT_EQ(list.items.size(), 2u);
  const DrawItem& line = list.items[0];
  EXPECT_EQ(line.sprite, "");
  // Corners 0 and 3 span the line's width, 36 pixels, while 0 and 1 run along its length, 144
  // pixels.
  EXPECT_NEAR(Distance(line.corners[0], line.corners[3]), 0.5f * 72, 0.1f);
  EXPECT_NEAR(Distance(line.corners[0], line.corners[1]), 2 * 72, 0.1f);
  const DrawItem& text = list.items[1];
  ASSERT_EQ(text.kind, DrawItem::Kind::Text);
  EXPECT_EQ(text.text, "Привет");
  // The object's scale enlarges the text too: 0.5 units times 2 times 72 gives 72 pixels.
  EXPECT_NEAR(text.fontPixels, 0.5f * 2 * 72, 0.1f);
  EXPECT_EQ(text.align, -1);
  // A text item is placed by corners[0] alone in this check: two units above the centre, pixel
  // (640, 216).
  ExpectPoint(text.corners[0], {640, 360 - 2 * 72}, "anchor");
}

TEST(RenderDrawList, OverlayComesAfterTheWorldInItsCanvasPlace) {
  test::Fixture f;
  f.Load(Scene(R"(
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "bar", "position": [100, 50, 0],
       "components": [{"type": "Image", "size": [200, 40], "fillAmount": 0.25, "color": "#ff0000"}]}]},
    {"name": "w", "components": [{"type": "SpriteRenderer", "sprite": "sq"}]})"));
  f.Frames(1);
  // 800 x 600 letterboxes the camera to 800 x 450; the canvas follows: 0.625 pixels a pixel.
  DrawList list = BuildDrawList(*f.world, {800, 600}, TestCatalog());
  EXPECT_EQ(SpriteOrder(list), (std::vector<std::string>{"sq", "@ui"}));
  const DrawItem& bar = list.items[1];
  // The canvas is 720 units high and is fitted into the camera's 450 pixels, not into the window's
  // 600.
  float k = 450.0f / 720;
  // The position is the bar's middle, measured from the canvas centre with y up. Half its size,
  // 100 and 20, leads to the top left corner: 400 across and 300 - 70 * 0.625 = 256.25 down.
  float left = 400 + (100 - 100) * k, top = 300 - (50 + 20) * k;
  ExpectPoint(bar.corners[0], {left, top}, "top left");
  // Only the width shrinks with the fill: 200 * 0.625 * 0.25 = 31.25 pixels wide, but the full 25
  // high.
  ExpectPoint(bar.corners[2], {left + 200 * k * 0.25f, top + 40 * k}, "a quarter filled");
  // The picture is cut at the same quarter as the quad, so the visible part is not squeezed.
  EXPECT_FLOAT_EQ(bar.uMax, 0.25f);
  // The bars share what is left over: (600 - 450) / 2 = 75.
  EXPECT_EQ(list.viewport.y, 75);
}

// The layers, from the bottom: the world, the game's canvases, the pop-ups stacked by their
// sorting order whatever their depth, then the canvases of the pop-up layer's order and up (the
// back key's question over an end screen) and last the services'.
TEST(RenderDrawList, PopupsStackBySortingOrderUnderTheBackKeysPanelsAndTheServices) {
  test::Fixture f;
  // The objects are listed almost from top to bottom, so creation order cannot give the expected
  // result by chance. Depth cannot either: "upper" at z = 2 is farther than "lower" at z = -3 and
  // would be drawn before it.
  f.Load(Scene(R"(
    {"name": "service", "components": [{"type": "Canvas", "sortingOrder": 1000}], "children": [
      {"name": "ad", "components": [{"type": "Image", "sprite": "ad"}]}]},
    {"name": "question", "components": [{"type": "Canvas", "sortingOrder": 90}], "children": [
      {"name": "panel", "components": [{"type": "Image", "sprite": "question"}]}]},
    {"name": "hud", "components": [{"type": "Canvas"}], "children": [
      {"name": "pause", "components": [{"type": "Image", "sprite": "hud"}]}]},
    {"name": "endScreen", "position": [0, 0, 2], "components": [{"type": "SpriteRenderer", "sprite": "upper", "sortingOrder": 300}]},
    {"name": "offer", "position": [0, 0, -3], "components": [{"type": "SpriteRenderer", "sprite": "lower", "sortingOrder": 60}]},
    {"name": "arena", "components": [{"type": "SpriteRenderer", "sprite": "arena", "sortingOrder": 49}]})"));
  f.Frames(1);
  DrawList list = BuildDrawList(*f.world, kView, TestCatalog());
  // Sorting orders are not compared across all layers: "question" with 90 is drawn over "upper"
  // with 300, because its canvas belongs to a higher layer. Within the pop-ups 60 comes before
  // 300.
  EXPECT_EQ(SpriteOrder(list), (std::vector<std::string>{"arena", "hud@ui", "lower", "upper", "question@ui", "ad@ui"}));
}

TEST(RenderDrawList, ParticlesLiveTheirLifetimeAndRestartWhenShownAgain) {
  test::Fixture f;
  f.Load(Scene(R"({"name": "fx", "position": [1, 1, 0],
    "components": [{"type": "ParticleSystem", "burstCount": 10, "rate": 0, "lifetime": 0.5, "gravity": 0}]})"));
  auto& ps = f.Get<ParticleSystem>("fx");
  // No frame has run yet, so the burst comes from waking during the load and not from an update.
  EXPECT_EQ(ps.Particles().size(), 10u) << "a burst when it wakes";
  f.Frames(10);
  EXPECT_EQ(ps.Particles().size(), 10u);
  // Gravity is 0 in this scene, so the distance from the emitter comes from the particles' own
  // speed.
  for (auto& p : ps.Particles()) EXPECT_GT(Distance(p.position, Vec3{1, 1, 0}), 0.2f) << "they fly apart";
  // With 60 frames a second the total of 40 frames is about 0.67 seconds, past the lifetime of
  // 0.5; the first 10 were only about 0.17.
  f.Frames(30);
  EXPECT_TRUE(ps.Particles().empty()) << "gone after their lifetime";
  EXPECT_FALSE(ps.IsPlaying());

  GameObject& fx = f.Get("fx");
  fx.SetActive(false);
  // Hiding and showing must be enough to start again, with no call to Play and no frame in
  // between.
  fx.SetActive(true);
  EXPECT_EQ(ps.Particles().size(), 10u) << "shown again: a new burst";
  // Each particle is one item and the camera adds none. Building the list a second time below must
  // not use the particles up.
  EXPECT_EQ(BuildDrawList(*f.world, kView, TestCatalog()).items.size(), 10u);
  EXPECT_EQ(BuildDrawList(*f.world, kView, TestCatalog()).items[0].sprite, "particle");
}

TEST(RenderDrawList, ContinuousEmittersFollowTheirRateAndStopAfterTheirDuration) {
  test::Fixture f;
  // The lifetime of 10 seconds outlasts the frames run here, so no particle dies and the number
  // alive equals the number emitted.
  f.Load(Scene(R"({"name": "fx", "components": [{"type": "ParticleSystem", "burstCount": 0, "rate": 60,
    "duration": 0.5, "lifetime": 10}]})"));
  auto& ps = f.Get<ParticleSystem>("fx");
  f.Frames(15);  // a quarter of a second
  // 60 a second for a quarter of a second is 15; one more or less is allowed for rounding at frame
  // borders.
  EXPECT_NEAR(static_cast<int>(ps.Particles().size()), 15, 1);
  f.Frames(60);
  EXPECT_NEAR(static_cast<int>(ps.Particles().size()), 30, 1) << "emission ends after half a second";
  EXPECT_FALSE(ps.IsPlaying());
  // Set before Play, so the restarted emitter never gets any time to emit in.
  f.world->time().timeScale = 0;
  ps.Play();
  f.Frames(30);
  // Also shows that Play drops the 30 particles from before: with time standing still they could
  // not have aged away.
  EXPECT_TRUE(ps.Particles().empty()) << "paused: a playing emitter emits nothing";
}

TEST(RenderDrawList, WithoutACameraOnlyTheOverlayIsDrawn) {
  test::Fixture f;
  // Written out in full because Scene would add the camera that this test has to do without.
  f.Load(R"({"objects": [
    {"name": "w", "components": [{"type": "SpriteRenderer", "sprite": "sq"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "t", "components": [{"type": "Text", "text": "menu"}]}]}]})");
  f.Frames(1);
  DrawList list = BuildDrawList(*f.world, kView, TestCatalog());
  EXPECT_FALSE(list.hasCamera);
  // The sprite "w" is left out, since without a camera there is nothing to project it with; the
  // canvas text needs none.
  ASSERT_EQ(list.items.size(), 1u);
  EXPECT_EQ(list.items[0].text, "menu");
  // The text sets no size of its own, and at 1280 x 720 one canvas pixel is one window pixel, so
  // its default of 32 arrives unscaled.
  EXPECT_NEAR(list.items[0].fontPixels, 32, 0.01f);
}

}  // namespace
}  // namespace tf
