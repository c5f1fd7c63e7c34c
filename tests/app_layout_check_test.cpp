// Every screen laid out cleanly, at 1280x720 and 800x480, in English and in Russian: every scene
// at its start with the battle's pop-ups over it, the menu's pages, its pop-ups (chests, the back
// key's question, a reminder's banner, an ad) and a playback's caption. On each screen no text
// box leaves the screen or its panel, no two texts and no text and a control overlap unless
// something opaque lies between them, every control is whole on screen, and a press at each
// control goes to it (controls/Tap.h is what takes a press), or to a pop-up that covers it whole.
// A text laid over a picture on purpose (a number on its badge) says so with `LaidOver`.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "MenuFixture.h"
#include "menus/BackBtn.h"
#include "modes/TrainingRoom.h"
#include "platform/controls/Tap.h"
#include "platform/draw/SpriteCatalog.h"
#include "platform/frame/DrawList.h"
#include "platform/overlays/Notifications.h"
#include "platform/sdl/TextBox.h"
#include "platform/sdl/Window.h"
#include "platform/services/AppServices.h"
#include "profile/WeaponItems.h"
#include "ui/LaidOver.h"

namespace tf::test {
namespace {

// What lies between two drawings hides the lower one when it lets through less than this.
constexpr float kHidden = 0.02f;
// A picture's edge behind a text no longer disturbs it when a plate between lets less than this
// of it through.
constexpr float kEdgeShows = 0.25f;
// A picture at least this opaque is a panel whose edge a text may not straddle.
constexpr float kPanelOpacity = 0.5f;
// Boxes meeting by less than this (pixels at 720 lines) do not overlap: the line boxes of a
// font reach above its capitals and below its letters.
constexpr float kSlackAt720 = 3;
// Of a line of the game's font, the parts above its capitals and below its letters' feet.
constexpr float kAboveCapitals = 0.17f, kBelowLetters = 0.12f;
// World objects a press acts on, by tag (the menu, skins, crafting, upgrades, the battle).
const std::set<std::string> kControlTags = {"Button", "Item", "Skin", "CraftItem", "Rune"};

const SpriteCatalog& Catalog() {
  static const SpriteCatalog cat = [] {
    std::vector<std::string> faults;
    return SpriteCatalog::LoadDir(std::filesystem::path(TF_DATA_DIR) / "sprites", faults);
  }();
  return cat;
}

struct Box {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  static Box Of(const ViewRect& r) { return {r.x, r.y, r.x + r.w, r.y + r.h}; }
  static Box Of(const std::array<Vec2, 4>& c) {
    Box b{c[0].x, c[0].y, c[0].x, c[0].y};
    for (Vec2 p : c)
      b.x0 = std::min(b.x0, p.x), b.y0 = std::min(b.y0, p.y), b.x1 = std::max(b.x1, p.x), b.y1 = std::max(b.y1, p.y);
    return b;
  }
  float W() const { return x1 - x0; }
  float H() const { return y1 - y0; }
  Box Meet(const Box& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
  }
  bool Overlaps(const Box& o, float slack) const {
    Box m = Meet(o);
    return m.W() > slack && m.H() > slack;
  }
  bool Holds(const Box& o, float slack) const {
    return o.x0 >= x0 - slack && o.y0 >= y0 - slack && o.x1 <= x1 + slack && o.y1 <= y1 + slack;
  }
  bool Touches(const Box& o) const { return Overlaps(o, 0); }
};

std::string Describe(const Box& b) { return fmt::format("[{:.0f},{:.0f} {:.0f}x{:.0f}]", b.x0, b.y0, b.W(), b.H()); }

// How opaque a sprite's rectangle is at least, everywhere: its shapes that span the whole picture,
// each by its least opaque paint (a picture of smaller shapes hides nothing for sure).
float SpriteOpacity(const std::string& sprite) {
  if (sprite.empty()) return 1;
  const SpriteDef* def = Catalog().Find(sprite);
  if (!def) return 0;
  float through = 1;
  for (const SpriteShape& s : def->shapes) {
    Vec2 span = s.kind == SpriteShape::Kind::Box      ? s.size
                : s.kind == SpriteShape::Kind::Circle ? Vec2{s.radius * 2, s.radius * 2}
                                                      : Vec2{0, 0};
    if (span.x < def->size.x * 0.9f || span.y < def->size.y * 0.9f) continue;
    float a = 0;
    if (s.fill.kind == SpritePaint::Kind::Solid) a = s.fill.color.a;
    if (s.fill.kind == SpritePaint::Kind::Linear || s.fill.kind == SpritePaint::Kind::Radial) {
      a = 1;
      for (auto& [_, c] : s.fill.stops) a = std::min(a, c.a);
    }
    through *= 1 - a;
  }
  return 1 - through;
}

bool Under(const GameObject* o, const GameObject* root) {
  for (; o; o = o->Parent().Get())
    if (o == root) return true;
  return false;
}
bool Related(const GameObject* a, const GameObject* b) { return a && b && (Under(a, b) || Under(b, a)); }
bool LaidOverOnPurpose(const GameObject* o) {
  for (; o; o = o->Parent().Get())
    if (o->GetComponent<LaidOver>()) return true;
  return false;
}

// Part of something solid of the world: an object with a collider that bodies hit, or a part of one.
bool Solid(const GameObject* o) {
  for (; o; o = o->Parent().Get())
    for (auto& c : o->Components())
      if (auto* col = c->AsCollider2D(); col && !col->isTrigger && col->Enabled()) return true;
  return false;
}

struct Control {
  GameObject* object;
  Box box;
  size_t drawn;  // the place of its picture in the list (the list's end when it draws none)
};

struct Screen {
  World& world;
  Vec2 view;
  std::string what;
  DrawList list = {};
  std::vector<std::string> faults = {};
};

void Fault(Screen& s, std::string line) { s.faults.push_back(s.what + ": " + std::move(line)); }

std::string NameOf(const GameObject* o) { return o ? o->Path() : std::string("the window"); }

std::vector<Control> Controls(Screen& s, const std::map<const GameObject*, size_t>& firstQuad) {
  std::vector<Control> out;
  auto drawnAt = [&](GameObject& o) {
    for (GameObject* a = &o; a; a = a->Parent().Get())
      if (auto it = firstQuad.find(a); it != firstQuad.end()) return it->second;
    return s.list.items.size();
  };
  for (UiElement* e : CollectUi(s.world)) {
    if (!e->Interactable() || !(As<Button>(*e) || As<InputField>(*e))) continue;
    if (auto r = e->ScreenRect(s.view)) out.push_back({&e->Object(), Box::Of(*r), drawnAt(e->Object())});
  }
  const Camera* cam = s.world.MainCamera() ? s.world.MainCamera()->GetComponent<Camera>() : nullptr;
  if (!cam) return out;
  for (GameObject* o : s.world.AllObjects()) {
    if (!o->ActiveInHierarchy() || o->BeingRemoved() || !kControlTags.count(o->Tag())) continue;
    auto* box = o->GetComponent<BoxCollider2D>();
    if (!box || !box->Enabled()) continue;
    Vec3 sc = o->LossyScale();
    Vec2 c = box->WorldCenter(), half{std::abs(box->size.x * sc.x) / 2, std::abs(box->size.y * sc.y) / 2};
    Vec2 a = cam->WorldToScreen(c - half, s.view), b = cam->WorldToScreen(c + half, s.view);
    out.push_back({o, {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)}, drawnAt(*o)});
  }
  return out;
}

// The layout of the frame as it would be drawn now.
void CheckScreen(Screen& s) {
  s.list = BuildDrawList(s.world, s.view, Catalog());
  const auto& items = s.list.items;
  const float slack = kSlackAt720 * s.view.y / 720;
  const Box screen{0, 0, s.view.x, s.view.y};

  std::vector<std::optional<Box>> boxes(items.size());
  std::map<const GameObject*, size_t> firstQuad;
  for (size_t i = 0; i < items.size(); ++i) {
    const DrawItem& it = items[i];
    if (it.kind == DrawItem::Kind::Quad) {
      boxes[i] = Box::Of(it.corners);
      if (it.source) firstQuad.emplace(it.source.Get(), i);
    } else if (auto r = sdl::TextItemRect(it)) {
      // The letters, not the line: the font's line reaches above its capitals and below its
      // letters' feet.
      Box b = Box::Of(*r);
      b.y0 += kAboveCapitals * it.fontPixels;
      b.y1 -= kBelowLetters * it.fontPixels;
      boxes[i] = b;
    }
  }
  // How much of what item `below` shows at `area` comes through the items drawn after it up to
  // `above` (not counting those of `skip`).
  auto through = [&](size_t below, size_t above, const Box& area, const GameObject* skip) {
    float t = 1;
    for (size_t k = below + 1; k < above && k < items.size(); ++k) {
      const DrawItem& it = items[k];
      if (it.kind != DrawItem::Kind::Quad || !boxes[k] || !boxes[k]->Holds(area, 0)) continue;
      if (skip && it.source && Under(it.source.Get(), skip)) continue;
      t *= 1 - std::clamp(it.color.a * SpriteOpacity(it.sprite), 0.0f, 1.0f);
    }
    return t;
  };

  std::vector<size_t> texts;
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].kind != DrawItem::Kind::Text || !boxes[i] || !boxes[i]->Touches(screen)) continue;
    const Box& b = *boxes[i];
    texts.push_back(i);
    const GameObject* src = items[i].source.Get();
    if (!screen.Holds(b, 1)) Fault(s, fmt::format("\"{}\" {} runs off the screen", items[i].text, Describe(b)));
    // Its panel: the smallest picture of its group (what its grandparent holds) drawn before it,
    // under its middle, that could hold it, and not itself hidden under a panel that holds it.
    const GameObject* group = src;
    for (int up = 0; up < 2 && group && group->Parent(); ++up) group = group->Parent().Get();
    std::optional<size_t> panel;
    const float mx = (b.x0 + b.x1) / 2, my = (b.y0 + b.y1) / 2;
    for (size_t k = 0; k < i; ++k) {
      if (items[k].kind != DrawItem::Kind::Quad || !items[k].source || !Under(items[k].source.Get(), group)) continue;
      const Box& p = *boxes[k];
      if (mx < p.x0 || mx > p.x1 || my < p.y0 || my > p.y1 || p.W() * p.H() < b.W() * b.H()) continue;
      bool hidden = false;
      for (size_t j = k + 1; j < i && !hidden; ++j)
        hidden = items[j].kind == DrawItem::Kind::Quad && boxes[j] && boxes[j]->Holds(b, 0) &&
                 items[j].color.a * SpriteOpacity(items[j].sprite) >= kPanelOpacity;
      if (hidden) continue;
      if (!panel || p.W() * p.H() < boxes[*panel]->W() * boxes[*panel]->H()) panel = k;
    }
    if (panel && !boxes[*panel]->Holds(b, slack) && !LaidOverOnPurpose(src))
      Fault(s, fmt::format("\"{}\" {} leaves its panel {} {}", items[i].text, Describe(b),
                           NameOf(items[*panel].source.Get()), Describe(*boxes[*panel])));
    // Nor does it straddle the edge of another panel drawn under it.
    for (size_t k = 0; k < i && !LaidOverOnPurpose(src); ++k) {
      if (items[k].kind != DrawItem::Kind::Quad || k == panel || !items[k].source) continue;
      if (items[k].color.a * SpriteOpacity(items[k].sprite) < kPanelOpacity) continue;  // a glow, a shade
      const Box& p = *boxes[k];
      if (p.W() * p.H() < b.W() * b.H() || p.Holds(b, slack) || !p.Overlaps(b, slack)) continue;
      if (Related(src, items[k].source.Get()) || through(k, i, p.Meet(b), nullptr) < kEdgeShows) continue;
      Fault(s, fmt::format("\"{}\" {} straddles the edge of {} {}", items[i].text, Describe(b),
                           NameOf(items[k].source.Get()), Describe(p)));
      break;
    }
    // A line of the overlay on no panel of its own has nothing solid of the world behind it
    // (a wall, a shelf, a weapon lying there): the arena moves under it and would hide it.
    if (!panel && items[i].overlay && !LaidOverOnPurpose(src))
      for (size_t k = 0; k < i; ++k)
        if (items[k].kind == DrawItem::Kind::Quad && !items[k].overlay && Solid(items[k].source.Get()) &&
            boxes[k]->Overlaps(b, slack)) {
          Fault(s, fmt::format("\"{}\" {} lies over {} {}", items[i].text, Describe(b), NameOf(items[k].source.Get()),
                               Describe(*boxes[k])));
          break;
        }
  }
  for (size_t x = 0; x < texts.size(); ++x)
    for (size_t y = x + 1; y < texts.size(); ++y) {
      size_t i = texts[x], j = texts[y];
      const Box &a = *boxes[i], &b = *boxes[j];
      if (!a.Overlaps(b, slack)) continue;
      if (through(i, j, a.Meet(b), nullptr) < kHidden) continue;
      if (LaidOverOnPurpose(items[i].source.Get()) || LaidOverOnPurpose(items[j].source.Get())) continue;
      Fault(s, fmt::format("\"{}\" {} and \"{}\" {} overlap", items[i].text, Describe(a), items[j].text, Describe(b)));
    }

  // A picture of the overlay smaller than the screen (a control's face, a plate) is whole on it.
  for (size_t k = 0; k < items.size(); ++k) {
    const DrawItem& it = items[k];
    if (it.kind != DrawItem::Kind::Quad || !it.overlay || !boxes[k]->Touches(screen)) continue;
    if (boxes[k]->W() < s.view.x && boxes[k]->H() < s.view.y && !screen.Holds(*boxes[k], 1))
      Fault(s, fmt::format("{} {} is not whole on screen", NameOf(it.source.Get()), Describe(*boxes[k])));
  }
  std::vector<Control> controls = Controls(s, firstQuad);
  Camera* cam = s.world.MainCamera() ? s.world.MainCamera()->GetComponent<Camera>() : nullptr;
  for (const Control& c : controls) {
    if (!c.box.Touches(screen)) continue;
    if (!screen.Holds(c.box, 1))
      Fault(s, fmt::format("{} {} is not whole on screen", NameOf(c.object), Describe(c.box)));
    // A control drawn by its parent's picture (a button over its plate) holds what that holds.
    const GameObject* owner = c.drawn < items.size() ? items[c.drawn].source.Get() : c.object;
    for (size_t i : texts) {
      const GameObject* src = items[i].source.Get();
      if (Related(src, c.object) || Related(src, owner) || !boxes[i]->Overlaps(c.box, slack) || LaidOverOnPurpose(src))
        continue;
      Box m = boxes[i]->Meet(c.box);
      float t = c.drawn < i ? through(c.drawn, i, m, c.object) : through(i, c.drawn, m, c.object);
      if (t < kHidden) continue;
      Fault(s, fmt::format("\"{}\" {} overlaps {} {}", items[i].text, Describe(*boxes[i]), NameOf(c.object),
                           Describe(c.box)));
    }
    // A press at its middle goes to it, or to a pop-up's backdrop or panel over the whole of it.
    Vec2 at{std::clamp((c.box.x0 + c.box.x1) / 2, 0.0f, s.view.x - 1),
            std::clamp((c.box.y0 + c.box.y1) / 2, 0.0f, s.view.y - 1)};
    std::optional<Vec2> worldAt;
    if (cam) worldAt = cam->ScreenToWorld(at, s.view);
    TapTarget hit = TapAt(s.world, at, worldAt);
    GameObject* got = hit.Object();
    if (got && Related(got, c.object)) continue;
    // Under a pop-up: what took the press belongs to something drawn over the whole control.
    bool covered = hit.catcher != nullptr;
    const GameObject* top = got;
    while (top && top->Parent()) top = top->Parent().Get();
    for (size_t k = c.drawn + 1; got && !covered && k < items.size(); ++k)
      if (items[k].kind == DrawItem::Kind::Quad && items[k].source && Under(items[k].source.Get(), top) &&
          !Under(items[k].source.Get(), c.object) && boxes[k]->Holds(c.box, slack))
        covered = true;
    if (covered) continue;
    Fault(s, fmt::format("a press on {} {} goes to {}", NameOf(c.object), Describe(c.box), NameOf(got)));
  }
}

struct Size {
  int w, h;
};
// Frames into a scene at which it is checked: the countdown shows its first number.
constexpr int kStartFrames = 70;
// Weapons of a player some way in: the items page's grid full.
constexpr int kWeaponsOwned = 22;
// The training room's walk, and how often it is checked.
constexpr int kTrainingWalkFrames = 900, kCheckEvery = 30;
// Frames for a chest bought in the menu to open and show what it held.
constexpr int kChestOpenFrames = 150;
// Frames for a pop-up to come in (its slide and fade).
constexpr int kPopupFrames = 30;
const Size kSizes[] = {{1280, 720}, {800, 480}};

// A copy of a template in front of the main camera, shown as the game shows it (its parts as its
// own components decide), once it has come in.
ObjectRef ShowTemplate(Fixture& f, const std::string& name) {
  std::vector<std::string> faults;
  ObjectRef prefab = f.library->Template(*f.world, name, faults);
  for (auto& fault : faults) ADD_FAILURE() << fault;
  if (!prefab) return {};
  Vec3 at = f.world->MainCamera()->Position();
  ObjectRef copy = f.world->Instantiate(prefab, Vec3{at.x, at.y, 0});
  copy->SetActive(true);
  f.Frames(kPopupFrames);
  return copy;
}

void Report(const std::vector<std::string>& faults) {
  for (const std::string& f : faults) ADD_FAILURE() << f;
}

const std::vector<std::string> kBattlePopups = {
    "ui/pauseMenu",   "ui/victoryScreen", "ui/victoryScreenNoNext", "ui/defeatScreen",
    "ui/reviveOffer", "ui/weaponOffer",   "modes/ChestOpenInGame",  "modes/ChestOpenScrollInGame"};

// The battle's pop-ups, each over an arena of every kind (they are the same templates in
// every arena); the training room, never won nor lost, has its pause menu only.
std::vector<std::string> PopupsOver(const std::string& scene) {
  if (scene == "TrainingRoom") return {"ui/pauseMenu"};
  static const std::set<std::string> kinds = {"3", "1Survival", "1multiplayer1v1", "1multiplayer5"};
  return kinds.count(scene) ? kBattlePopups : std::vector<std::string>{};
}

// Every scene of the player's list at its start (the countdown's first number), then each of the
// battle's pop-ups over it.
TEST(LayoutCheck, EveryScreenAndPopupOfTheScenes) {
  ASSERT_GT(sdl::TextBlockSize("A", 20, false, 0).x, 0) << "texts are measured in the game's font (fonts-dejavu-core)";
  for (const std::string lang : {"en", "ru"}) {
    auto app = MakeDesktopAppServices(lang);
    const SceneLibrary library(TF_DATA_DIR);
    for (const std::string& scene : library.SceneList()) {
      if (scene == "MainMenu") continue;  // walked page by page below
      for (Size size : kSizes) {
        Fixture f;
        f.services.app = app.get();
        Vec2 view{static_cast<float>(size.w), static_cast<float>(size.h)};
        f.world->mutableInput().viewSize = view;
        f.LoadScene(scene);
        f.Frames(kStartFrames);
        Screen s{*f.world, view, fmt::format("{} at {}x{} in {}", scene, size.w, size.h, lang)};
        CheckScreen(s);
        for (const std::string& popup : PopupsOver(scene)) {
          ObjectRef copy = ShowTemplate(f, popup);
          if (!copy) continue;
          Screen p{*f.world, view, s.what + " under " + popup};
          CheckScreen(p);
          s.faults.insert(s.faults.end(), p.faults.begin(), p.faults.end());
          copy.Get()->SetActive(false);
          f.world->Destroy(copy);
          f.Frames(1);
        }
        Report(s.faults);
      }
    }
  }
}

// The menu's pages through its own buttons, for a new player (the ladder locked) and for one past
// level 10, each with gold, gems and a full grid of weapons; and its pop-ups: a good bought and its
// message, the rate prompt, a chest's resources and its weapon, the day's reward and calendar, the
// back key's question, a reminder's banner over every page, and an ad.
TEST(LayoutCheck, EveryPageAndPopupOfTheMenu) {
  // Each page by the taps that lead to it from the page before.
  const std::vector<std::pair<std::string, std::vector<std::string>>> pages = {
      {"home", {}},
      {"survival", {"b_arrowRight"}},
      {"training", {"b_arrowRight"}},
      {"ladder", {"b_online"}},
      {"ladder of five", {"b_5players"}},
      {"shop", {"b_shop"}},
      {"shop offers", {"b_offerDay"}},
      {"shop chests", {"b_chests"}},
      {"shop resources", {"b_resources"}},
      {"shop other", {"b_other"}},
      {"items", {"b_items"}},
      {"hero", {"b_character"}},
      {"skins", {"b_skin"}},
      {"crafting", {"b_craft"}},
      {"wheel", {"b_story", "b_spinMenu"}},
      {"achievements", {"b_story", "b_achievements"}},
      {"info", {"b_story", "b_info"}},
  };
  for (const std::string lang : {"en", "ru"}) {
    auto app = MakeDesktopAppServices(lang);
    for (Size size : kSizes) {
      Vec2 view{static_cast<float>(size.w), static_cast<float>(size.h)};
      std::vector<std::string> faults;
      // A new player (the ladder still locked) or one past level 10.
      auto menu = [&](MenuWorld& f, const char* level) {
        f.services.app = app.get();
        f.profile->SetInt("firstStart", 1);
        f.ArmProfile(level);
        f.profile->SetInt("gold", 3000);
        f.profile->SetInt("gem", 200);
        // Weapons enough to fill the items page's grid to its last row.
        for (int i = 2; i <= kWeaponsOwned; ++i)
          items::AddRecord(*f.profile, fmt::format("{};0;{};{};0;0;0;0;0", i * 5 % 32, i % 5, i % 7));
        f.world->mutableInput().viewSize = view;
        f.OpenMenu();
        f.Frames(2);
      };
      auto go = [](MenuWorld& f, const std::vector<std::string>& taps) {
        for (const std::string& tap : taps) {
          f.Tap(tap);
          f.Frames(3);
        }
        f.Frames(10);
      };
      auto check = [&](MenuWorld& f, const std::string& what) {
        Screen s{*f.world, view, fmt::format("the menu's {} at {}x{} in {}", what, size.w, size.h, lang)};
        CheckScreen(s);
        faults.insert(faults.end(), s.faults.begin(), s.faults.end());
      };
      for (const char* level : {"1", "12"}) {
        MenuWorld f;
        menu(f, level);
        for (const auto& [page, taps] : pages) {
          go(f, taps);
          check(f, fmt::format("{} at level {}", page, level));
        }
      }
      {
        // The first visit of the day: its reward, then the week's calendar.
        MenuWorld f;
        f.dayTaken = false;
        menu(f, "1");
        f.Frames(10);
        ASSERT_TRUE(f.Find("b_destroyParent2")) << "the day's reward shows";
        check(f, "daily reward");
        go(f, {"b_destroyParent2"});
        ASSERT_TRUE(f.Find("b_getRewards")) << "the calendar shows";
        check(f, "calendar");
      }
      {
        // A good bought on the resources page, with its message; then the rate prompt of the
        // menu's fifth opening.
        MenuWorld f;
        menu(f, "12");
        go(f, {"b_buyMoney", "good_wood/b_buyGood"});
        check(f, "message of a good bought");
      }
      {
        MenuWorld f;
        f.MakeAds();  // the start of the run caps the counter first
        f.profile->SetInt("RateIts", 4);
        menu(f, "12");
        ASSERT_LT(f.Get("RateItPanel").Position().Length(), 1) << "the fifth opening shows the rate prompt";
        check(f, "rate prompt");
      }
      // A chest bought in the shop, once it has opened: resources, and a weapon.
      for (const char* offer : {"offerResources", "offerWeapon"}) {
        MenuWorld f;
        menu(f, "12");
        go(f, {"b_shop", "b_chests", std::string(offer) + "/b_shopItem"});
        f.Frames(kChestOpenFrames);
        ASSERT_TRUE(f.Find("ChestOpenMenu(Clone)")) << offer;
        check(f, std::string("chest window of ") + offer);
      }
      {
        MenuWorld f;
        f.services.app = app.get();
        std::vector<std::string> loadFaults;
        ObjectRef back = CreateBackKeyHandler(*f.world, *f.library, loadFaults);
        Report(loadFaults);
        ASSERT_TRUE(back);
        menu(f, "1");
        f.world->mutableInput().backPressed = true;
        f.Frames(1);
        f.world->mutableInput().backPressed = false;
        f.Frames(2);
        ASSERT_TRUE(World::RequireOn<BackBtn>(*back).Asking()) << "the back key asks";
        check(f, "quit question");
      }
      {
        MenuWorld f;
        LocalNotifications reminders(*f.profile, [](const Notification&) { return false; });
        f.services.notifications = &reminders;
        menu(f, "12");
        Notification n;
        n.title = lang == "ru" ? "БЕСПЛАТНЫЙ СУНДУК!" : "FREE CHEST!";
        n.text = lang == "ru" ? "Награда ждёт тебя. Забери скорее!" : "The reward is waiting for you. Take quick!";
        n.fireTime = f.services.clock.Now();
        reminders.Send(n, "channel_id");
        reminders.Pump(*f.world, f.services.clock.Now(), kFrame);
        f.Frames(1);
        ASSERT_TRUE(reminders.BannerShowing());
        check(f, "reminder banner");
        for (const auto& [page, taps] : pages) {
          go(f, taps);
          reminders.Pump(*f.world, f.services.clock.Now(), kFrame);
          ASSERT_TRUE(reminders.BannerShowing());
          check(f, "reminder banner over the " + page);
        }
        f.services.notifications = nullptr;
      }
      {
        AdsSettings settings = TestAdsSettings();
        settings.autoClose = false;
        settings.videoLength = 5;
        MenuWorld f(settings);
        menu(f, "12");
        f.ads->LoadInterstitial();
        f.Frames(1);
        f.ads->ShowInterstitial();
        f.Frames(2);
        ASSERT_TRUE(f.ads->Covering());
        check(f, "ad");
      }
      Report(faults);
    }
  }
}

// The training room with the hero flown along its floor to each wall and up past the shelves
// (the camera following): at every half second its title, goal and hint stay clear of the
// shelves and weapons passing under them.
TEST(LayoutCheck, TheTrainingRoomsTextsStayClearOfItsShelves) {
  for (const std::string lang : {"en", "ru"}) {
    auto app = MakeDesktopAppServices(lang);
    for (Size size : kSizes) {
      Fixture f(5);
      f.services.app = app.get();
      Vec2 view{static_cast<float>(size.w), static_cast<float>(size.h)};
      f.world->mutableInput().viewSize = view;
      f.LoadScene("TrainingRoom");
      std::vector<std::string> faults;
      for (int frame = 0; frame < kTrainingWalkFrames; ++frame) {
        Input& in = f.world->mutableInput();
        // Low to the left wall, low to the right wall, then up along it.
        const int leg = frame / (kTrainingWalkFrames / 3);
        in.horizontal = leg == 0 ? -1.0f : 1.0f;
        in.vertical = leg < 2 ? -0.6f : 1.0f;
        f.Frames(1);
        if (frame % kCheckEvery != 0) continue;
        Screen s{*f.world, view,
                 fmt::format("the training room at frame {} at {}x{} in {}", frame, size.w, size.h, lang)};
        CheckScreen(s);
        faults.insert(faults.end(), s.faults.begin(), s.faults.end());
      }
      // Every line the goal shows fits its plate, the last goal's count and the closing line too.
      auto& goals = f.Get<TrainingGoals>("TrainingGoals");
      std::vector<std::string> lines = lang == "ru" ? goals.textsRu : goals.texts;
      for (std::string& line : lines) line += " (30/30)";
      lines.push_back(lang == "ru" ? goals.doneTextRu : goals.doneText);
      for (const std::string& line : lines) {
        World::RequireOn<Text>(*goals.label).text = line;
        Screen s{*f.world, view, fmt::format("the training room's goal at {}x{}", size.w, size.h)};
        CheckScreen(s);
        faults.insert(faults.end(), s.faults.begin(), s.faults.end());
      }
      Report(faults);
    }
  }
}

// A playback's caption along the bottom of the window keeps clear of the ad banner the world
// keeps a strip for.
TEST(LayoutCheck, APlaybacksCaptionKeepsClearOfTheAdBanner) {
  for (Size size : kSizes) {
    MenuWorld f;
    Vec2 view{static_cast<float>(size.w), static_cast<float>(size.h)};
    f.world->mutableInput().viewSize = view;
    f.MakeAds();
    f.LoadScene("3");
    f.ads->LoadBanner();
    f.ads->ShowBanner();
    f.Frames(70);
    ASSERT_TRUE(f.ads->BannerShown());
    Screen s{*f.world, view, fmt::format("a playback of level 3 at {}x{}", size.w, size.h)};
    CheckScreen(s);
    s.faults.clear();  // the scene itself is checked above; only the caption's place here
    size_t before = s.list.items.size();
    sdl::AddWindowLines(s.list, *f.world, view, "", "Replay ×1 · Space: pause · 1 2 4: speed · Esc: leave");
    ASSERT_GT(s.list.items.size(), before);
    const Box caption = Box::Of(s.list.items[before].corners);
    for (size_t i = 0; i < before; ++i) {
      const DrawItem& it = s.list.items[i];
      if (it.kind == DrawItem::Kind::Quad && it.source && it.source->Name() == "adBanner") {
        EXPECT_FALSE(caption.Overlaps(Box::Of(it.corners), 0.5f))
            << s.what << ": the caption " << Describe(caption) << " covers the ad banner "
            << Describe(Box::Of(it.corners));
      }
    }
  }
}

}  // namespace
}  // namespace tf::test
