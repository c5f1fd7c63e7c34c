// A window paints a frame only when it shows something new: the same draw list on a picture of
// the same size is skipped, any change of an item, of the list or of the size is painted, and
// so is the frame after the window was uncovered. And which GL counts as a graphics card.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "Fixture.h"
#include "platform/draw/SpriteCatalog.h"
#include "platform/sdl/FrameSkip.h"
#include "platform/sdl/PaintTargets.h"
#include "platform/sdl/Painter.h"
#include "platform/sdl/RendererChoice.h"
#include "platform/sdl/Window.h"

namespace tf {
namespace {

DrawList AList() {
  DrawList list;
  list.viewSize = {320, 180};
  list.viewport = {0, 0, 320, 180};
  DrawItem quad;
  quad.sprite = "circle";
  quad.corners = {Vec2{10, 10}, Vec2{40, 10}, Vec2{40, 40}, Vec2{10, 40}};
  DrawItem text;
  text.kind = DrawItem::Kind::Text;
  text.text = "PLAY";
  list.items = {quad, text};
  return list;
}

TEST(FrameSkip, TheSameListOnTheSameSizeIsNotPaintedAgainAndAnyChangeIs) {
  struct Row {
    const char* change;
    std::function<void(DrawList&)> apply;
  };
  const Row rows[] = {
      {"an item moved", [](DrawList& l) { l.items[0].corners[1].x += 0.5f; }},
      {"a colour", [](DrawList& l) { l.items[0].color.a = 0.5f; }},
      {"a text", [](DrawList& l) { l.items[1].text = "PLAY!"; }},
      {"a fill bar", [](DrawList& l) { l.items[0].uMax = 0.9f; }},
      {"an item more", [](DrawList& l) { l.items.push_back(l.items[0]); }},
      {"the background", [](DrawList& l) { l.background.r = 0.2f; }},
      {"the viewport", [](DrawList& l) { l.viewport.h = 170; }},
  };
  for (const Row& r : rows) {
    sdl::FrameSkip skip;
    DrawList list = AList();
    EXPECT_TRUE(skip.NeedsPaint(list, 320, 180)) << "the first frame";
    DrawList same = AList();
    EXPECT_FALSE(skip.NeedsPaint(same, 320, 180)) << "nothing changed";
    DrawList changed = AList();
    r.apply(changed);
    EXPECT_TRUE(skip.NeedsPaint(changed, 320, 180)) << r.change;
    EXPECT_FALSE(skip.NeedsPaint(changed, 320, 180)) << r.change << ", once painted";
  }
  sdl::FrameSkip skip;
  DrawList list = AList();
  skip.NeedsPaint(list, 320, 180);
  EXPECT_TRUE(skip.NeedsPaint(list, 321, 180)) << "another size";
  skip.Invalidate();
  EXPECT_TRUE(skip.NeedsPaint(list, 321, 180)) << "the window was uncovered";
}

// The window on SDL's dummy driver, its frame costs written as the render bench reads them: a
// still scene is painted on its first frame and then only where a screenshot is to be read.
TEST(FrameSkip, AStillWindowIsPaintedOnceAndAgainOnlyForItsScreenshot) {
  test::Fixture f;
  f.Load(R"({"objects": [{"name": "Box", "components": [{"type": "SpriteRenderer"}]}]})");
  const auto dir = std::filesystem::temp_directory_path() / ("tf-frameskip-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  sdl::WindowOptions options;
  options.width = 320;
  options.height = 180;
  options.fixedDt = 1.0f / 60;
  options.maxFrames = 6;
  options.screenshots = {{4, dir / "four.png"}};
  options.frameStats = dir / "stats.txt";
  ASSERT_EQ(sdl::RunWindow(*f.world, options, {}), 0);
  std::vector<int> painted;
  std::ifstream in(options.frameStats);
  for (std::string word; in >> word;) {
    if (word == "frame") {
      int64_t frame = 0, ns = 0;
      int p = 0;
      in >> frame >> ns >> p;
      painted.push_back(p);
    } else if (word == "first" || word == "rss") {
      int64_t value = 0;
      in >> value;
    }
  }
  EXPECT_EQ(painted, (std::vector<int>{1, 0, 0, 1, 0, 0}));
  EXPECT_TRUE(std::filesystem::exists(dir / "four.png"));
  std::filesystem::remove_all(dir);
}

// A sprite wholly outside the picture (the menu's other screens) is neither painted nor
// rasterised; the picture is the one painted without it.
TEST(OffPictureSprites, AreNeitherRasterisedNorChangeThePicture) {
  std::vector<std::string> faults;
  const SpriteCatalog catalog = SpriteCatalog::LoadDir(std::filesystem::path(TF_DATA_DIR) / "sprites", faults);
  auto quad = [](const char* sprite, float x, float y) {
    DrawItem it;
    it.sprite = sprite;
    it.corners = {Vec2{x, y}, Vec2{x + 30, y}, Vec2{x + 30, y + 30}, Vec2{x, y + 30}};
    it.pixelSize = 30;
    return it;
  };
  DrawList only = AList();
  only.items = {quad("disc", 20, 20)};
  DrawList withOthers = only;
  for (Vec2 away : {Vec2{-31.5f, 20}, Vec2{400, 20}, Vec2{20, -32}, Vec2{20, 181.5f}})
    withOthers.items.push_back(quad("ui_panel", away.x, away.y));
  sdl::SoftwareTarget a(320, 180), b(320, 180);
  sdl::Painter pa(a, catalog), pb(b, catalog);
  pa.Paint(only);
  pb.Paint(withOthers);
  EXPECT_EQ(pb.CachedSprites(), 1u) << "only the sprite on the picture was rasterised";
  EXPECT_TRUE(std::equal(a.Pixels(), a.Pixels() + 320 * 180, b.Pixels()));
}

TEST(RendererChoice, ASoftwareGlCountsAsNoGraphicsCard) {
  const std::pair<const char*, bool> rows[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Google SwiftShader", true},
      {"Software Rasterizer", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"AMD Radeon RX 6800 (navi21, LLVM 15.0.7, DRM 3.49, 6.1.0-13-amd64)", false},
      {"NVIDIA GeForce RTX 3070/PCIe/SSE2", false},
      {"", false},
  };
  for (auto [name, software] : rows) EXPECT_EQ(sdl::IsSoftwareGl(name), software) << name;
}

}  // namespace
}  // namespace tf
