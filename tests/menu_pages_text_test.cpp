// The character, skins, shop (weapons, resources, other) and achievements pages read at both window sizes and in both
// languages: every text they show stands 16 px or more at 720 lines (proportionally at other
// heights), and a Russian player reads no English word on them.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "MenuFixture.h"
#include "platform/draw/SpriteCatalog.h"
#include "platform/frame/DrawList.h"
#include "platform/services/AppServices.h"

namespace tf::test {
namespace {

constexpr float kLeastCapPixelsAt720 = 16;
constexpr float kCapShareOfLine = 0.729f / 1.164f;  // a capital's height in a line of the font

const SpriteCatalog& Catalog() {
  static const SpriteCatalog cat = [] {
    std::vector<std::string> faults;
    return SpriteCatalog::LoadDir(std::filesystem::path(TF_DATA_DIR) / "sprites", faults);
  }();
  return cat;
}

bool HasLatin(const std::string& t) {
  return std::any_of(t.begin(), t.end(), [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

// The texts of the world text meshes under `root`.
void TextsUnder(const GameObject& root, std::set<std::string>& out) {
  if (auto* t = root.GetComponent<TextMesh>(); t && !t->text.empty()) out.insert(t->text);
  for (ObjectRef c : root.Children())
    if (c) TextsUnder(*c, out);
}

TEST(MenuPagesText, EveryTextOfThePagesIsTallEnoughAndRussianForARussianPlayer) {
  struct Page {
    const char* root;
    std::vector<const char*> taps;
  };
  const Page pages[] = {
      {"characterPage", {"b_items", "b_character"}}, {"skinPage", {"b_items", "b_skin", "b_buySkin"}},
      {"shopWeapons", {"b_shop", "b_offerDay"}},     {"shopResources", {"b_shop", "b_resources"}},
      {"shopOther", {"b_shop", "b_other"}},          {"achievementsPage", {"b_story", "b_achievements"}}};
  for (const std::string lang : {"en", "ru"}) {
    auto app = MakeDesktopAppServices(lang);
    for (Vec2 view : {Vec2{1280, 720}, Vec2{800, 480}}) {
      MenuWorld f;
      f.services.app = app.get();
      f.profile->SetInt("firstStart", 1);
      f.ArmProfile("25");  // a reached achievement, shown in green
      f.profile->SetInt("gold", 100);
      f.world->mutableInput().viewSize = view;
      f.OpenMenu();
      f.Frames(1);
      for (const Page& page : pages) {
        SCOPED_TRACE(fmt::format("{} at {}x{} in {}", page.root, view.x, view.y, lang));
        for (const char* tap : page.taps) {
          if (std::string(tap) == "b_buySkin") {  // a skin too dear shows its price and buy control
            f.TapAt(f.Get("skinGrid").Children().back()->Position().xy());
            continue;
          }
          f.Tap(tap);
        }
        std::set<std::string> texts;
        TextsUnder(f.Get(page.root), texts);
        // Only the page: the menu's own bars and buttons are the menu's to check.
        std::vector<ObjectRef> hidden;
        for (ObjectRef c : f.Get("Menu").Children())
          if (c && c->Name() != "Main Camera" && c->ActiveSelf()) c->SetActive(false), hidden.push_back(c);
        int shown = 0;
        for (const DrawItem& it : BuildDrawList(*f.world, view, Catalog()).items) {
          if (it.kind != DrawItem::Kind::Text || !texts.count(it.text)) continue;
          const Vec2 at = it.corners[0];
          if (at.x < 0 || at.y < 0 || at.x > view.x || at.y > view.y) continue;
          ++shown;
          EXPECT_GE(it.fontPixels * kCapShareOfLine, kLeastCapPixelsAt720 * view.y / 720 - 0.01f)
              << "\"" << it.text << "\"";
          if (lang == "ru") {
            EXPECT_FALSE(HasLatin(it.text)) << "\"" << it.text << "\" stays English";
          }
        }
        EXPECT_GT(shown, 8) << "the page is on screen";
        for (ObjectRef c : hidden) c->SetActive(true);
      }
    }
  }
}

}  // namespace
}  // namespace tf::test
