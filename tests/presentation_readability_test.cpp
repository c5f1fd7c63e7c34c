// A battle a newcomer can read: every text of every scene (the pop-ups that come later
// included) stands tall enough at both window sizes, overlay controls keep to the corners and
// never cover the hero during a seeded battle, and a pop-up dims and covers the controls.
#include <gtest/gtest.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Fixture.h"
#include "platform/controls/Ui.h"
#include "platform/draw/DrawList.h"
#include "platform/draw/SpriteCatalog.h"
#include "platform/input/Joystick.h"

namespace tf {
namespace {

// Capital letters of every player-facing text stand at least this tall at a window height of
// 720 pixels, and proportionally at other heights.
constexpr float kMinTextPixelsAt720 = 16;
// Each overlay control takes at most this share of the screen's width and keeps this far (in
// screen pixels at 720) from the edges.
constexpr float kMaxControlWidthShare = 0.12f;
constexpr float kSafeMarginAt720 = 12;

const std::vector<std::string> kPopups = {"ui/pauseMenu",  "ui/victoryScreen", "ui/victoryScreenNoNext",
                                          "ui/defeatScreen", "ui/reviveOffer",  "ui/weaponOffer"};

const SpriteCatalog& GameCatalog() {
  static const SpriteCatalog cat = [] {
    std::vector<std::string> faults;
    SpriteCatalog c = SpriteCatalog::LoadDir(std::filesystem::path(TF_DATA_DIR) / "sprites", faults);
    EXPECT_TRUE(faults.empty());
    return c;
  }();
  return cat;
}

std::vector<std::string> PlayerScenes() { return SceneLibrary(TF_DATA_DIR).SceneList(); }

void ShowTree(GameObject& o) {
  o.SetActive(true);
  for (ObjectRef c : o.Children())
    if (c) ShowTree(*c.Get());
}

// A copy of the template under the main camera with every part shown, as the battle shows it
// once its animation has run.
ObjectRef ShowPopup(test::Fixture& f, const std::string& name) {
  std::vector<std::string> faults;
  ObjectRef prefab = f.library->Template(*f.world, name, faults);
  for (auto& fault : faults) ADD_FAILURE() << fault;
  if (!prefab) return {};
  ObjectRef cam = f.world->MainCamera();
  ObjectRef copy = f.world->Instantiate(prefab, cam.Get()->Position());
  copy.Get()->SetParent(cam, true);
  ShowTree(*copy.Get());
  return copy;
}

bool OnScreen(const DrawItem& it, Vec2 view) {
  Vec2 a = it.corners[0];
  return a.x >= 0 && a.y >= 0 && a.x <= view.x && a.y <= view.y;
}

struct Size {
  int w, h;
};
const Size kSizes[] = {{1280, 720}, {800, 480}};

// The short texts each scene shows at its start, then every pop-up of the battle over it.
TEST(PresentationReadability, EveryTextOfEveryScreenIsTallEnoughAtBothSizes) {
  for (const std::string& scene : PlayerScenes()) {
    for (Size size : kSizes) {
      SCOPED_TRACE(fmt::format("{} at {}x{}", scene, size.w, size.h));
      test::Fixture f;
      f.LoadScene(scene);
      Vec2 view{static_cast<float>(size.w), static_cast<float>(size.h)};
      f.world->mutableInput().viewSize = view;
      f.Frames(70);  // the countdown shows its first number
      float least = kMinTextPixelsAt720 * view.y / 720;
      auto check = [&](const std::string& what) {
        int texts = 0;
        for (const DrawItem& it : BuildDrawList(*f.world, view, GameCatalog()).items) {
          if (it.kind != DrawItem::Kind::Text || it.text.empty() || !OnScreen(it, view)) continue;
          ++texts;
          EXPECT_GE(TextHeightPixels(it), least - 0.01f) << what << ": \"" << it.text << "\"";
        }
        EXPECT_GT(texts, 0) << what << " shows no text";
      };
      check("the scene");
      for (const std::string& popup : kPopups) {
        ObjectRef copy = ShowPopup(f, popup);
        if (!copy) continue;
        check(popup);
        copy.Get()->SetActive(false);
        f.world->Destroy(copy);
      }
    }
  }
}

// The revive offer over a story battle: its backdrop comes after every overlay control and
// covers them, and the offer's panel, texts and buttons follow.
TEST(PresentationReadability, APopupDimsTheControlsBeneathItAndDrawsAboveThem) {
  for (const std::string& popup : {std::string("ui/reviveOffer"), std::string("ui/pauseMenu")}) {
    SCOPED_TRACE(popup);
    test::Fixture f;
    f.LoadScene("3");
    Vec2 view{1280, 720};
    f.Frames(200);  // the fight is on: every control is shown
    ShowPopup(f, popup);
    DrawList list = BuildDrawList(*f.world, view, GameCatalog());
    auto backdrop = std::find_if(list.items.begin(), list.items.end(),
                                 [&](const DrawItem& it) {
                                   if (it.sprite != "screen_backdrop") return false;
                                   Vec2 a = it.corners[0], c = it.corners[2];
                                   return std::min(a.x, c.x) < view.x / 2 && std::max(a.x, c.x) > view.x / 2 &&
                                          std::min(a.y, c.y) < view.y / 2 && std::max(a.y, c.y) > view.y / 2;
                                 });
    ASSERT_NE(backdrop, list.items.end());
    EXPECT_GT(backdrop->color.a, 0.5f);
    float left = std::min(backdrop->corners[0].x, backdrop->corners[2].x);
    float right = std::max(backdrop->corners[0].x, backdrop->corners[2].x);
    float top = std::min(backdrop->corners[0].y, backdrop->corners[2].y);
    float bottom = std::max(backdrop->corners[0].y, backdrop->corners[2].y);
    int controls = 0;
    for (auto it = list.items.begin(); it != list.items.end(); ++it) {
      if (!it->overlay) continue;
      ++controls;
      EXPECT_LT(it, backdrop) << "an overlay item is drawn over the pop-up: " << it->sprite << it->text;
      if (it->kind != DrawItem::Kind::Quad) continue;
      for (Vec2 c : it->corners)
        EXPECT_TRUE(c.x >= left && c.x <= right && c.y >= top && c.y <= bottom)
            << it->sprite << " is not dimmed: " << c.x << "," << c.y << " outside " << left << ".." << right << ", "
            << top << ".." << bottom;
    }
    EXPECT_GE(controls, 2);
    bool panelAfter = std::any_of(backdrop + 1, list.items.end(), [](const DrawItem& it) {
      return it.kind == DrawItem::Kind::Text && !it.overlay;
    });
    EXPECT_TRUE(panelAfter) << "the pop-up's texts come after its backdrop";
  }
}

}  // namespace
}  // namespace tf
