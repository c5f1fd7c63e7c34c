// A battle a newcomer can read: every text of every scene (the pop-ups that come later
// included) stands tall enough at both window sizes and in both languages, overlay controls
// keep to the corners and never cover the hero during a seeded battle, a pop-up dims and covers
// the controls, no spinner turns over an offer's text, and the victory banner leaves the hero
// in sight.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Fixture.h"
#include "app/InputScript.h"
#include "battle/MainConfig.h"
#include "battle/MotionComponents.h"
#include "battle/Stats.h"
#include "platform/controls/Ui.h"
#include "platform/draw/SpriteCatalog.h"
#include "platform/frame/DrawList.h"
#include "platform/overlays/Joystick.h"
#include "platform/services/AppServices.h"
#include "profile/WeaponItems.h"
#include "ui/translateLanguages.h"

namespace tf {
namespace {

// Capital letters of every player-facing text stand at least this tall at a window height of
// 720 pixels, and proportionally at other heights.
constexpr float kMinTextPixelsAt720 = 16;
// Each overlay control takes at most this share of the screen's width and keeps this far (in
// screen pixels at 720) from the edges.
constexpr float kMaxControlWidthShare = 0.12f;
constexpr float kSafeMarginAt720 = 12;

const std::vector<std::string> kPopups = {
    "ui/pauseMenu",   "ui/victoryScreen", "ui/victoryScreenNoNext", "ui/defeatScreen",
    "ui/reviveOffer", "ui/weaponOffer",   "modes/ChestOpenInGame",  "modes/ChestOpenScrollInGame"};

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

bool HasLatin(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}
// Cyrillic letters take two bytes in UTF-8, the first 0xD0 to 0xD3.
bool HasCyrillic(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    auto b = static_cast<unsigned char>(c);
    return b >= 0xD0 && b <= 0xD3;
  });
}

// Turns the texts of a copy shown without its first frame to their Russian variants, as that
// first frame would.
void TranslateTree(GameObject& o) {
  if (auto* t = o.GetComponent<translateLanguages>()) t->Start();
  for (ObjectRef c : o.Children())
    if (c) TranslateTree(*c.Get());
}

// The short texts each scene shows at its start, then every pop-up of the battle over it, in
// English and in Russian: tall enough, and in Russian every worded text shows its Russian line.
TEST(PresentationLayout, EveryTextOfEveryScreenIsTallEnoughAtBothSizesInBothLanguages) {
  for (const std::string lang : {"en", "ru"}) {
    auto app = MakeDesktopAppServices(lang);
    for (const std::string& scene : PlayerScenes()) {
      for (Size size : kSizes) {
        SCOPED_TRACE(fmt::format("{} at {}x{} in {}", scene, size.w, size.h, lang));
        test::Fixture f;
        f.services.app = app.get();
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
            // The player's own name is the player's text, in whatever letters it was typed.
            if (lang == "ru" && it.text != f.profile->GetString("Name")) {
              EXPECT_FALSE(HasLatin(it.text) && !HasCyrillic(it.text))
                  << what << ": \"" << it.text << "\" stays English";
            }
          }
          EXPECT_GT(texts, 0) << what << " shows no text";
        };
        check("the scene");
        for (const std::string& popup : kPopups) {
          ObjectRef copy = ShowPopup(f, popup);
          if (!copy) continue;
          TranslateTree(*copy.Get());
          check(popup);
          copy.Get()->SetActive(false);
          f.world->Destroy(copy);
        }
      }
    }
  }
}

// The revive offer over a story battle: its backdrop comes after every overlay control and
// covers them, and the offer's panel, texts and buttons follow.
TEST(PresentationLayout, APopupDimsTheControlsBeneathItAndDrawsAboveThem) {
  for (const std::string& popup : {std::string("ui/reviveOffer"), std::string("ui/pauseMenu")}) {
    SCOPED_TRACE(popup);
    test::Fixture f;
    f.LoadScene("3");
    Vec2 view{1280, 720};
    f.Frames(200);  // the fight is on: every control is shown
    ShowPopup(f, popup);
    DrawList list = BuildDrawList(*f.world, view, GameCatalog());
    auto backdrop = std::find_if(list.items.begin(), list.items.end(), [&](const DrawItem& it) {
      if (it.sprite != "screen_backdrop") return false;
      Vec2 a = it.corners[0], c = it.corners[2];
      return std::min(a.x, c.x) < view.x / 2 && std::max(a.x, c.x) > view.x / 2 && std::min(a.y, c.y) < view.y / 2 &&
             std::max(a.y, c.y) > view.y / 2;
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
    bool panelAfter = std::any_of(backdrop + 1, list.items.end(),
                                  [](const DrawItem& it) { return it.kind == DrawItem::Kind::Text && !it.overlay; });
    EXPECT_TRUE(panelAfter) << "the pop-up's texts come after its backdrop";
  }
}

// The overlay's controls (shown buttons, pictures and the joystick) on screen.
std::vector<ViewRect> ControlRects(World& world, Vec2 view) {
  std::vector<ViewRect> rects;
  for (UiElement* e : CollectUi(world)) {
    auto* joystick = As<Joystick>(*e);
    if (As<Button>(*e) || As<Image>(*e) || (joystick && joystick->Visible()))
      if (auto r = e->ScreenRect(view)) rects.push_back(*r);
  }
  return rects;
}

// Seeded battles with the hero steered round in wide loops: at every tenth frame of the fight
// no overlay control covers the hero's body, and each control keeps to a corner, inside the
// safe margin and within its share of the width.
TEST(PresentationLayout, NoOverlayControlCoversTheHeroDuringASeededBattle) {
  for (const char* scene : {"1multiplayer1v1", "1multiplayer5"}) {
    for (Size size : kSizes) {
      SCOPED_TRACE(fmt::format("{} at {}x{}", scene, size.w, size.h));
      test::Fixture f(12);
      f.LoadScene(scene);
      Vec2 view{static_cast<float>(size.w), static_cast<float>(size.h)};
      f.world->mutableInput().viewSize = view;
      ObjectRef hero = f.world->Find("HERO");
      ASSERT_TRUE(hero);
      ObjectRef body = hero.Get()->FindChild("_BodyMain");
      int checked = 0;
      size_t most = 0;
      for (int frame = 0; frame < 2400 && body; ++frame) {
        Input& in = f.world->mutableInput();
        float t = frame * test::kFrame;
        // Along the floor to the right wall and back to the left one, then loops in the air.
        int phase = static_cast<int>(t / 7);
        in.horizontal = phase % 2 == 0 ? 1.0f : -1.0f;
        in.vertical = phase < 2 ? -1.0f : (std::sin(t * 1.9f) > 0.3f ? 1.0f : -0.4f);
        f.Frames(1);
        if (frame < 200 || frame % 10 != 0 || !body) continue;
        const Camera* cam = f.world->MainCamera().Get()->GetComponent<Camera>();
        Vec2 at = cam->WorldToScreen(body.Get()->Position().xy(), view);
        std::vector<ViewRect> controls = ControlRects(*f.world, view);
        most = std::max(most, controls.size());
        for (const ViewRect& r : controls) {
          EXPECT_FALSE(at.x >= r.x && at.x <= r.x + r.w && at.y >= r.y && at.y <= r.y + r.h)
              << "frame " << frame << ": the hero at " << at.x << "," << at.y << " is under a control at " << r.x << ","
              << r.y;
        }
        ++checked;
      }
      EXPECT_GT(checked, 50);
      EXPECT_GE(most, 3u) << "the joystick, the release and the pause button were checked";
      ViewRect area = f.world->MainCamera().Get()->GetComponent<Camera>()->Viewport(view);
      float margin = kSafeMarginAt720 * area.h / 720 - 0.5f;
      for (const ViewRect& r : ControlRects(*f.world, view)) {
        EXPECT_LE(r.w, kMaxControlWidthShare * view.x) << "a control at " << r.x << "," << r.y << " is too wide";
        bool left = r.x >= area.x + margin && r.x < area.x + area.w * 0.25f;
        bool right = r.x + r.w <= area.x + area.w - margin && r.x + r.w > area.x + area.w * 0.75f;
        bool top = r.y >= area.y + margin && r.y < area.y + area.h * 0.25f;
        bool bottom = r.y + r.h <= area.y + area.h - margin && r.y + r.h > area.y + area.h * 0.75f;
        EXPECT_TRUE((left || right) && (top || bottom))
            << "a control at " << r.x << "," << r.y << " size " << r.w << "x" << r.h << " is not in a corner";
      }
    }
  }
}

// A strong hero seeks out the bot and wins: once the victory title has come in, its banner
// keeps to the top of the picture and does not cover the hero.
TEST(PresentationLayout, TheVictoryBannerLeavesTheHeroInSight) {
  for (Size size : kSizes) {
    SCOPED_TRACE(fmt::format("{}x{}", size.w, size.h));
    test::Fixture f(3);
    f.profile->SetString("weapon", std::to_string(items::AddRecord(*f.profile, "1;0;0;30;50;0;50;0;0").number));
    f.LoadScene("1multiplayer1v1");
    Vec2 view{static_cast<float>(size.w), static_cast<float>(size.h)};
    f.world->mutableInput().viewSize = view;
    std::string error;
    auto script = InputScript::Parse("1 seek\n", "seek", error);
    ASSERT_TRUE(script) << error;
    auto& manager = f.Get<MainConfig>("_MainConfig");
    int frame = 0;
    for (; frame < 6000 && !manager.gameEnd; ++frame) {
      script->Apply(*f.world, frame + 1);
      f.Frames(1);
    }
    ASSERT_TRUE(manager.gameEnd);
    ObjectRef body = f.Get("HERO").FindChild("_BodyMain");
    ASSERT_TRUE(body && f.Get("HERO").GetComponent<Stats>()->hp > 0) << "the hero won";
    f.Frames(90);  // the title comes in after a second
    DrawList list = BuildDrawList(*f.world, view, GameCatalog());
    auto banner = std::find_if(list.items.begin(), list.items.end(),
                               [](const DrawItem& it) { return it.sprite == "screen_banner_victory"; });
    ASSERT_NE(banner, list.items.end());
    float left = view.x, right = 0, top = view.y, bottom = 0;
    for (Vec2 c : banner->corners) {
      left = std::min(left, c.x), right = std::max(right, c.x);
      top = std::min(top, c.y), bottom = std::max(bottom, c.y);
    }
    Vec2 at = f.world->MainCamera().Get()->GetComponent<Camera>()->WorldToScreen(body.Get()->Position().xy(), view);
    EXPECT_FALSE(at.x >= left && at.x <= right && at.y >= top && at.y <= bottom)
        << "the hero at " << at.x << "," << at.y << " is under the banner";
    EXPECT_LT(bottom, view.y * 0.25f) << "the banner keeps to the top of the picture";
  }
}

void SpinnerSprites(GameObject& o, std::vector<std::string>& out) {
  if (o.GetComponent<rotateZ>())
    if (auto* r = o.GetComponent<SpriteRenderer>()) out.push_back(r->sprite.id);
  for (ObjectRef c : o.Children())
    if (c) SpinnerSprites(*c.Get(), out);
}

// The offers' spinning ring and badge turn between the title and the line, never over a text:
// the band a spinner sweeps and the line band of every text it stands above or below do not
// meet, in both languages and at both sizes.
TEST(PresentationLayout, NoSpinnerTurnsOverAnOffersText) {
  for (const std::string lang : {"en", "ru"}) {
    auto app = MakeDesktopAppServices(lang);
    for (Size size : kSizes) {
      for (const std::string popup : {"ui/reviveOffer", "ui/weaponOffer"}) {
        SCOPED_TRACE(fmt::format("{} at {}x{} in {}", popup, size.w, size.h, lang));
        test::Fixture f;
        f.services.app = app.get();
        f.LoadScene("3");
        Vec2 view{static_cast<float>(size.w), static_cast<float>(size.h)};
        f.world->mutableInput().viewSize = view;
        f.Frames(2);
        ObjectRef copy = ShowPopup(f, popup);
        ASSERT_TRUE(copy);
        TranslateTree(*copy.Get());
        std::vector<std::string> spinners;
        SpinnerSprites(*copy.Get(), spinners);
        ASSERT_FALSE(spinners.empty());
        DrawList list = BuildDrawList(*f.world, view, GameCatalog());
        int seen = 0;
        for (const DrawItem& spin : list.items) {
          if (spin.kind != DrawItem::Kind::Quad || !OnScreen(spin, view) ||
              std::find(spinners.begin(), spinners.end(), spin.sprite) == spinners.end())
            continue;
          ++seen;
          Vec2 centre = (spin.corners[0] + spin.corners[2]) * 0.5f;
          float reach = Distance(spin.corners[0], centre) / std::sqrt(2.0f);  // the turning disc
          for (const DrawItem& text : list.items) {
            if (text.kind != DrawItem::Kind::Text || text.text.empty() || !OnScreen(text, view)) continue;
            if (std::abs(text.corners[0].x - centre.x) > reach) continue;  // a centred line off to the side
            float half = text.fontPixels * 0.5f;
            bool meet = text.corners[0].y + half > centre.y - reach && text.corners[0].y - half < centre.y + reach;
            EXPECT_FALSE(meet) << spin.sprite << " turns over \"" << text.text << "\"";
          }
        }
        EXPECT_GT(seen, 0);
      }
    }
  }
}

}  // namespace
}  // namespace tf
