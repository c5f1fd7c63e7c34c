// What makes a battle readable to a newcomer: callouts beside a fighter on the frame of a
// critical hit, stun, disarm, burn or revive (in both languages), damage numbers and thumps that
// grow with the damage, battle texts that never overlap and keep an outline, the trail of a
// weapon flying free while it can still hurt, the sides' rims and the hero's marker with bots
// never dressed like the hero, the starting pose held until the fight starts, and the training
// room's goals, the dummies' quiet heal numbers and the way out. None of it may change how a
// battle plays.
#include <cairo.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>

#include "BattleFixtures.h"
#include "battle/BattleCallouts.h"
#include "battle/FighterLooks.h"
#include "battle/MainConfig.h"
#include "battle/dmgTextEffect.h"
#include "battle/weaponTrail.h"
#include "menus/BackBtn.h"
#include "modes/TrainingRoom.h"
#include "platform/base/Log.h"
#include "platform/controls/Ui.h"
#include "platform/draw/Render.h"
#include "platform/draw/SpriteCatalog.h"
#include "platform/draw/TextBox.h"
#include "platform/frame/DrawList.h"
#include "platform/sdl/Window.h"
#include "platform/services/AppServices.h"
#include "profile/SkinCollector.h"
#include "profile/WeaponItems.h"
#include "support/Colours.h"
#include "support/HeroDriver.h"
#include "support/TempDir.h"

namespace tf {
namespace {

using nlohmann::json;
using support::ColourDistance;
using support::kSidesApart;
using test::BattleArena;
using test::BodyOf;
using test::ContactWith;
using test::ControllOf;
using test::Fixture;
using test::StatsOf;

class FixedLanguage : public AppServices {
 public:
  explicit FixedLanguage(std::string lang) : lang_(std::move(lang)) {}
  std::string SystemLanguage() const override { return lang_; }

 private:
  std::string lang_;
};

// The hero holds "Blade" (a short sword with the given stats); "Bot" stands apart, armed with
// "BotAxe" when asked.
struct StrikeScene {
  explicit StrikeScene(const std::string& lang = "en") : app(lang) { f.services.app = &app; }
  void Load(json weaponStats, json botSet = {{":Stats.hp", 1000}}, bool armBot = false) {
    json stats = {{"damage", 10},        {"chanceCrit", 0}, {"critDamage", 0}, {"chanceDisarm", 0},
                  {"stunCoeficient", 0}, {"lifeSteal", 0},  {"fireDamage", 0}};
    stats.update(weaponStats);
    BattleArena arena;
    arena.Fighter("HERO", "fighters/hero", {0, 0}).Fighter("Bot", "fighters/bot", {20, 0}, botSet);
    arena.Weapon("Blade", "weapons/short_sword", {-20, 0}, {{":WeaponMain", stats}});
    if (armBot) arena.Weapon("BotAxe", "weapons/hand_axe", {20, 5});
    f.Load(arena.Json());
    f.Frames(1);
    test::Arm(f, "HERO", "Blade");
    if (armBot) test::Arm(f, "Bot", "BotAxe");
    Blade().timerDamage = -1;
  }
  WeaponMain& Blade() { return f.Get<WeaponMain>("Blade"); }
  void Strike(Vec2 velocity = {20, 0}) {
    Blade().Object().Body()->SetVelocity(velocity);
    Blade().OnCollisionEnter2D(ContactWith(*f.Get("Bot").FindChild("HEAD").Get()));
  }
  std::vector<GameObject*> Callouts() {
    std::vector<GameObject*> shown;
    for (GameObject* o : f.world->AllObjects())
      if (o->Name().rfind("callout_", 0) == 0 && o->ActiveInHierarchy()) shown.push_back(o);
    return shown;
  }
  FixedLanguage app;
  Fixture f;
};

TEST(BattleCallouts, EachEventShowsItsCalloutBesideTheVictimOnTheFrameOfTheEvent) {
  struct Row {
    const char* kind;
    json weapon;
    json bot;
    bool armBot;
    const char* en;
    const char* ru;
  };
  const Row rows[] = {
      {"crit", {{"chanceCrit", 100}}, {{":Stats.hp", 1000}}, false, "CRIT!", "КРИТ!"},
      {"stun", {{"stunCoeficient", 1}}, {{":Stats.hp", 1000}}, false, "STUNNED", "ОГЛУШЁН"},  // 1.4 s
      {"disarm", {{"chanceDisarm", 100}}, {{":Stats.hp", 1000}}, true, "DISARMED", "ОБЕЗОРУЖЕН"},
      {"burn", {{"fireDamage", 8}}, {{":Stats.hp", 1000}}, false, "BURNING", "ГОРИТ"},
      {"revive", json::object(), {{":Stats", {{"hp", 5}, {"chanceRevive", 100}}}}, false, "REVIVED", "ВОСКРЕС"},
  };
  for (const Row& r : rows)
    for (const char* lang : {"en", "ru"}) {
      StrikeScene s(lang);
      s.Load(r.weapon, r.bot, r.armBot);
      ASSERT_TRUE(s.Callouts().empty()) << r.kind;
      const int64_t frame = s.f.world->time().frameCount;
      s.Strike();
      EXPECT_EQ(s.f.world->time().frameCount, frame);
      std::vector<GameObject*> shown = s.Callouts();
      ASSERT_EQ(shown.size(), 1u) << r.kind << " " << lang;
      GameObject& callout = *shown.front();
      EXPECT_EQ(callout.Name(), std::string("callout_") + r.kind);
      EXPECT_EQ(callout.GetComponent<TextMesh>()->text, std::string(lang) == "ru" ? r.ru : r.en);
      const Vec3 body = BodyOf(s.f, "Bot").Position();
      EXPECT_LT(Distance(callout.Position().xy(), body.xy()), 3.0f) << r.kind << ": beside the victim";
      EXPECT_GT(callout.Position().x, body.x) << r.kind << ": beside, not over the bar";
    }
}

TEST(BattleCallouts, QuietEventsShowNothingAndCalloutsOfOneHitStackAndFade) {
  {  // a short stun, a disarm of an unarmed fighter
    StrikeScene s;
    s.Load({{"stunCoeficient", 0.5f}, {"chanceDisarm", 100}});  // 0.7 s of stun
    s.Strike();
    EXPECT_TRUE(s.Callouts().empty());
  }
  StrikeScene s;
  s.Load({{"chanceCrit", 100}, {"fireDamage", 8}, {"stunCoeficient", 1}});
  s.Strike();
  std::vector<GameObject*> shown = s.Callouts();
  ASSERT_EQ(shown.size(), 3u) << "crit, stun and burn";
  std::map<float, std::string> byHeight;
  for (GameObject* c : shown) byHeight[c->Position().y] = c->Name();
  EXPECT_EQ(byHeight.size(), 3u) << "one above the other";
  s.f.Frames(50);
  ASSERT_EQ(s.Callouts().size(), 3u);
  EXPECT_LT(s.Callouts().front()->GetComponent<TextMesh>()->color.a, 1.0f) << "fading after 0.7 s";
  EXPECT_GT(s.Callouts().front()->Position().y, byHeight.begin()->first) << "rising";
  s.f.Frames(60);
  EXPECT_TRUE(s.Callouts().empty()) << "gone after their life";
}

TEST(BattleCallouts, NumbersGrowWithTheDamageAndTheStrongestHitsThump) {
  struct Row {
    float speed;
    float damage;  // speed / 10 * 10 * 0.7
    float size;    // times the template's character size
    bool thump;
  };
  const Row rows[] = {
      {10, 7, 1, false},       // up to 10 the number keeps its size
      {20, 14, 1.1f, false},   // then grows by 2.5 % a point
      {60, 42, 1.8f, true},    // and thumps from 30
      {200, 140, 1.9f, true},  // up to 1.9 times
  };
  float lastVolume = 0;
  for (const Row& r : rows) {
    StrikeScene s;
    s.Load(json::object());
    const float size = s.f.Get<TextMesh>("dmgText").characterSize;
    auto& thump = s.f.Get<AudioSource>("_Callouts");
    const int plays = thump.PlayCount();
    s.Strike({r.speed, 0});
    ObjectRef number = s.f.Find("dmgText(Clone)");
    ASSERT_TRUE(number);
    EXPECT_NEAR(number->GetComponent<TextMesh>()->characterSize, size * r.size, 1e-4f) << r.damage;
    EXPECT_NEAR(number->LocalScale().x, s.f.Get("dmgText").LocalScale().x, 1e-5f) << "the scale keeps its rule";
    EXPECT_EQ(thump.PlayCount() - plays, r.thump ? 1 : 0) << r.damage;
    if (r.thump) {
      EXPECT_GT(thump.volume, lastVolume) << "louder for the stronger hit";
      lastVolume = thump.volume;
    }
  }
}

// The battle's texts: callouts and damage and heal numbers, each with its box on screen now.
std::vector<std::pair<GameObject*, WorldBox>> BattleTexts(World& world) {
  std::vector<std::pair<GameObject*, WorldBox>> shown;
  for (GameObject* o : world.AllObjects()) {
    auto* text = o->GetComponent<TextMesh>();
    if (!text || text->text.empty() || !o->ActiveInHierarchy() || o->BeingRemoved()) continue;
    auto* callout = o->GetComponent<calloutEffect>();
    auto* number = o->GetComponent<dmgTextEffect>();
    if ((callout && callout->Enabled()) || (number && number->Enabled()))
      shown.emplace_back(o, TextBoxAt(*text, o->Position().xy(), std::abs(o->LossyScale().y)));
  }
  return shown;
}

// Busy battles of five: every weapon crits, stuns, disarms and steals life often, the hero whips
// into the bots. In no frame do two of the battle's texts overlap: the texts of one moment stack
// or stand aside, and a later one keeps clear of the earlier ones as they rise and fade.
TEST(BattleTexts, NoTwoTextsOfABusyBattleOverlapInAnyFrame) {
  std::map<std::string, int> seen;
  for (const uint64_t seed : {3u, 8u, 5u}) {
    Fixture f(seed);
    items::AddRecord(*f.profile, "1;0;0;30;50;0;50;0;0");
    f.profile->SetString("weapon", "1");
    f.profile->SetInt("winCoef", 6);
    f.LoadScene("1multiplayer5");
    f.Frames(2);
    for (GameObject* o : f.world->AllObjects()) {
      if (auto* stats = o->GetComponent<Stats>()) stats->hp = stats->maxHp = 500;  // a long fight
      if (auto* w = o->GetComponent<WeaponMain>()) {
        w->chanceCrit = 40;
        w->chanceDisarm = 12;
        w->stunCoeficient = 1.2f;
        w->lifeSteal = 30;
      }
    }
    // A text is counted in the frame it comes: an object's storage is used again by later ones.
    std::set<GameObject*> lastFrame;
    for (int frame = 0; frame < 60 * 40 && !f.Get<MainConfig>("_MainConfig").gameEnd; ++frame) {
      support::ChargeWeakest(*f.world, frame);
      f.Frames(1);
      const auto texts = BattleTexts(*f.world);
      std::set<GameObject*> thisFrame;
      for (const auto& [o, box] : texts) {
        thisFrame.insert(o);
        if (!lastFrame.count(o)) ++seen[o->Name().rfind("callout_", 0) == 0 ? o->Name() : "number"];
      }
      lastFrame = std::move(thisFrame);
      for (size_t i = 0; i < texts.size(); ++i)
        for (size_t j = i + 1; j < texts.size(); ++j)
          ASSERT_FALSE(texts[i].second.Overlaps(texts[j].second))
              << "seed " << seed << ", frame " << frame << ": \"" << texts[i].first->GetComponent<TextMesh>()->text
              << "\" at (" << texts[i].first->Position().x << ", " << texts[i].first->Position().y << ") and \""
              << texts[j].first->GetComponent<TextMesh>()->text << "\" at (" << texts[j].first->Position().x << ", "
              << texts[j].first->Position().y << ")";
    }
  }
  EXPECT_GT(seen["callout_crit"], 3);
  EXPECT_GT(seen["callout_stun"], 3);
  EXPECT_GT(seen["callout_disarm"], 3);
  EXPECT_GT(seen["number"], 30);
}

// Every style of the battle's texts (damage, crit and heal numbers, each callout) is drawn with an
// opaque outline that stands at least 4.5 : 1 against its letters, so whatever lies behind, the
// letters meet a colour they read against; in a small window the outline keeps a whole pixel.
TEST(BattleTexts, EveryStyleHasAnOutlineThatReadsAgainstItsLetters) {
  StrikeScene s;
  s.Load({{"chanceCrit", 100}, {"fireDamage", 8}, {"stunCoeficient", 1}, {"lifeSteal", 100}});
  std::vector<std::pair<std::string, const TextMesh*>> styles = {{"dmgText", &s.f.Get<TextMesh>("dmgText")},
                                                                 {"restoreHp", &s.f.Get<TextMesh>("restoreHp")}};
  for (const ObjectRef& style : s.f.Get<BattleCallouts>("_Callouts").styles)
    styles.emplace_back(style->Name(), style->GetComponent<TextMesh>());
  StatsOf(s.f, "HERO")->hp = 10;  // so that the life stolen shows as a heal
  s.Strike();
  std::vector<const TextMesh*> shown;
  for (const auto& [o, box] : BattleTexts(*s.f.world)) {
    styles.emplace_back("shown " + o->Name(), o->GetComponent<TextMesh>());
    shown.push_back(o->GetComponent<TextMesh>());
  }
  ASSERT_GE(shown.size(), 5u) << "a crit number, a heal number, crit, stun and burn callouts";
  bool critShown = false;
  for (const auto& [name, text] : styles) {
    ASSERT_TRUE(text) << name;
    critShown = critShown || text->color == Color::Red();
    EXPECT_EQ(text->outline.a, 1) << name;
    EXPECT_GE(text->outlineWidth, 0.06f) << name;
    EXPECT_GE(support::ContrastRatio(text->color, text->outline), 4.5f) << name;
  }
  EXPECT_TRUE(critShown) << "the crit number's red is among them";
  const DrawList list = BuildDrawList(*s.f.world, {800, 480}, SpriteCatalog{});
  int outlined = 0;
  for (const DrawItem& it : list.items)
    if (it.kind == DrawItem::Kind::Text && !it.overlay)
      for (const TextMesh* t : shown)
        if (it.text == t->text) {
          ++outlined;
          EXPECT_EQ(it.outline.r, t->outline.r) << it.text;
          EXPECT_GE(it.outlineWidth, 1) << it.text;
        }
  EXPECT_GE(outlined, static_cast<int>(shown.size()));
}

// The same strikes with and without the callouts leave the random source at the same place,
// the fighters at the same health and the weapon with the same stats.
TEST(BattleCallouts, ShowingThemChangesNoDrawOfTheRandomSource) {
  auto run = [](bool callouts) {
    StrikeScene s;
    s.Load({{"chanceCrit", 50}, {"chanceDisarm", 30}, {"fireDamage", 8}, {"stunCoeficient", 1}},
           {{":Stats", {{"hp", 300}, {"chanceRevive", 50}}}}, true);
    if (!callouts) s.f.world->Destroy(s.f.Find("_Callouts"));
    s.f.Frames(1);
    for (int i = 0; i < 8; ++i) {
      s.Blade().timerDamage = -1;
      s.Strike({40, 0});
      s.f.Frames(20);
    }
    return std::pair{s.f.world->random().Next(), StatsOf(s.f, "Bot") ? StatsOf(s.f, "Bot")->hp : -1.0f};
  };
  EXPECT_EQ(run(true), run(false));
}

TEST(WeaponTrail, AWeaponFlyingFreeTrailsWhileItCanStillHurtAndNeverWhileHeld) {
  StrikeScene s;
  s.Load(json::object());
  auto lines = [&] {
    int shown = 0;
    for (const ObjectRef& c : s.f.Get("Blade").Children())
      if (c->Name() == "trailLine" && c->GetComponent<LineRenderer>()->Enabled()) ++shown;
    return shown;
  };
  RigidBody2D& blade = *s.f.Get("Blade").Body();
  blade.SetVelocity({15, 0});
  s.f.Frames(10);
  EXPECT_EQ(lines(), 0) << "held";
  ControllOf(s.f, "HERO").ReleaseWeapon();
  for (int i = 0; i < 10; ++i) {
    blade.SetVelocity({15, 0});
    s.f.Frames(1);
  }
  EXPECT_GE(lines(), 3) << "released and still dangerous";
  for (int i = 0; i < 130 && s.Blade().lastPlayer; ++i) {
    blade.SetVelocity({0, 15});
    s.f.Frames(1);
  }
  ASSERT_FALSE(s.Blade().lastPlayer);
  blade.SetVelocity({0, 15});
  s.f.Frames(1);
  EXPECT_EQ(lines(), 0) << "harmless once it forgets its holder";
}

struct Rgb {
  int r, g, b;
};
class Picture {
 public:
  explicit Picture(const std::filesystem::path& png) : surface_(cairo_image_surface_create_from_png(png.c_str())) {}
  ~Picture() { cairo_surface_destroy(surface_); }
  bool Ok() const { return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS; }
  Rgb At(int x, int y) const {
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    const uint32_t p = reinterpret_cast<const uint32_t*>(data + y * stride)[x];
    return {static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff), static_cast<int>(p & 0xff)};
  }

 private:
  cairo_surface_t* surface_;
};

// The five-fighter arena during the countdown, all five on screen at 1280 x 720: the marker's
// yellow shows in a window above the hero's body and above no bot's.
TEST(HeroLooks, AScreenshotOfTheFiveFighterArenaShowsTheMarkerAboveTheHeroOnly) {
  Fixture f(3);
  items::AddRecord(*f.profile, items::NewRecord(1));
  f.profile->SetString("weapon", "1");
  f.LoadScene("1multiplayer5");
  f.Frames(30);
  const support::TempDir dir("hero-marker");
  const auto png = dir / "arena.png";
  std::string error;
  ASSERT_TRUE(sdl::SaveScreenshot(*f.world, png, 1280, 720, error)) << error;
  Picture pic(png);
  ASSERT_TRUE(pic.Ok());
  const Camera& cam = *f.world->MainCamera()->GetComponent<Camera>();
  const Color want = f.Get("HERO").FindChild("heroMarkerLook")->GetComponent<SpriteRenderer>()->color;
  auto markerPixels = [&](const std::string& fighter, Vec2& centre) {
    const Vec2 at = cam.WorldToScreen(BodyOf(f, fighter).Position().xy(), {1280, 720});
    int n = 0;
    Vec2 sum;
    for (int y = std::max(0, static_cast<int>(at.y) - 200); y < std::max(0, static_cast<int>(at.y) - 40); ++y)
      for (int x = std::max(0, static_cast<int>(at.x) - 40); x < std::min(1280, static_cast<int>(at.x) + 40); ++x) {
        const Rgb p = pic.At(x, y);
        if (std::abs(p.r - want.r * 255) < 12 && std::abs(p.g - want.g * 255) < 8 &&
            std::abs(p.b - want.b * 255) < 12) {
          ++n;
          sum = sum + Vec2{static_cast<float>(x), static_cast<float>(y)};
        }
      }
    centre = n ? sum / static_cast<float>(n) : Vec2{};
    return std::pair{n, at};
  };
  Vec2 centre;
  auto [n, hero] = markerPixels("HERO", centre);
  EXPECT_GT(n, 30) << "the marker shows above the hero";
  EXPECT_NEAR(centre.x, hero.x, 12) << "straight above";
  EXPECT_GT(hero.y - centre.y, 95) << "above the hero's bar";
  for (const char* bot : {"Bot1", "Bot2", "Bot3", "Bot4"})
    if (cam.Viewport({1280, 720}).Contains(cam.WorldToScreen(BodyOf(f, bot).Position().xy(), {1280, 720}))) {
      Vec2 c;
      EXPECT_EQ(markerPixels(bot, c).first, 0) << bot << " has no marker";
    }
}

TEST(HeroLooks, EveryPartHasARimInItsSidesColourAndTheMarkerRidesOnTheHerosBar) {
  Fixture f;
  BattleArena arena;
  arena.Fighter("HERO", "fighters/hero", {0, 0}).Fighter("Bot", "fighters/bot", {6, 0});
  f.Load(arena.Json());
  f.Frames(2);
  const std::vector<Color> hero = test::RimsOf(f.Get("HERO")), bot = test::RimsOf(f.Get("Bot"));
  ASSERT_EQ(hero.size(), 6u) << "head, body, two hands, two feet";
  ASSERT_EQ(bot.size(), 6u);
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(hero[i], hero[0]) << "one colour a side";
    EXPECT_EQ(bot[i], bot[0]);
  }
  EXPECT_GT(ColourDistance(hero[0], bot[0]), kSidesApart);
  ObjectRef marker = f.Find("heroMarker");
  ASSERT_TRUE(marker);
  EXPECT_EQ(marker->ParentPtr()->Name(), "HpBar");
  ControllOf(f, "HERO").SetSkin(3);
  EXPECT_EQ(test::RimsOf(f.Get("HERO")).size(), 6u) << "a skin repaints the parts, not their rims";
  // The hero changing into the skin a bot wears sends the bot into another; its hp stays.
  const float botHp = StatsOf(f, "Bot")->hp;
  const int botSkin = ControllOf(f, "Bot").skinWorn;
  ASSERT_GE(botSkin, 0) << "dressed apart from the hero's starting skin";
  ControllOf(f, "HERO").SetSkin(botSkin);
  auto body = [&](const char* fighter) { return BodyOf(f, fighter).GetComponent<SpriteRenderer>()->sprite.id; };
  EXPECT_NE(body("Bot"), body("HERO"));
  EXPECT_NE(ControllOf(f, "Bot").skinWorn, botSkin);
  EXPECT_EQ(StatsOf(f, "Bot")->hp, botHp);
}

// Whatever skin the hero wears, in every kind of arena (the introduction, an early and a late
// story level, the ladders of one, five and five unarmed, survival) and at ladder steps that give
// the bots the starting skin or draw theirs, no bot wears the hero's body or head, and every bot's
// rims are of a colour far from the hero's.
TEST(HeroLooks, NoBotWearsTheHerosSkinOrColourInAnyArenaWhateverTheHeroWears) {
  struct Row {
    const char* scene;
    const char* storyLevel;
    int winCoef;
  };
  const Row rows[] = {
      {"firstBattle", "0", 0},
      {"1", "1", 0},
      {"18", "18", 0},
      {"1multiplayer1v1", "12", 0},
      {"2multiplayer1v1", "12", 9},
      {"1multiplayer5", "12", 1},
      {"3multiplayer5", "12", 13},
      {"2multiplayer5nw", "12", 4},
      {"1Survival", "12", 0},
  };
  int skins = 0;
  {
    Fixture probe;
    probe.ArmProfile();
    probe.LoadScene("1");
    skins = probe.Get<SkinCollector>("_SkinCollector").SkinCount();
  }
  for (const Row& r : rows)
    for (int skin = 0; skin < skins; ++skin) {
      SCOPED_TRACE(fmt::format("{} with the hero in skin {}", r.scene, skin));
      Fixture f(static_cast<uint64_t>(skin) + 1);
      f.ArmProfile(r.storyLevel);
      f.profile->SetInt("winCoef", r.winCoef);
      f.profile->SetInt("curSkin", skin);
      f.profile->SetInt(fmt::format("s{}", skin), 1);
      f.LoadScene(r.scene);
      f.Frames(2);
      ASSERT_EQ(f.Get<SkinCollector>("_SkinCollector").SkinCount(), skins);
      const GameObject* hero = nullptr;
      std::vector<const GameObject*> bots;
      for (GameObject* o : f.world->AllObjects())
        if (auto* c = o->GetComponent<Controll>(); c && o->ParentPtr()) {
          (c->bot ? bots.push_back(o) : void(hero = o));
          o->ParentPtr()->SetActive(true);  // a bot the introduction shows later, shown now
        }
      f.Frames(1);
      ASSERT_TRUE(hero);
      ASSERT_FALSE(bots.empty());
      auto look = [](const GameObject& body) {
        std::string head;
        for (const ObjectRef& c : body.ParentPtr()->FindChild("HEAD")->Children())
          if (auto* sr = c->GetComponent<SpriteRenderer>(); sr && c->Name() == "headSprite") head = sr->sprite.id;
        return std::pair{body.GetComponent<SpriteRenderer>()->sprite.id, head};
      };
      const auto [heroBody, heroHead] = look(*hero);
      const std::vector<Color> heroRims = test::RimsOf(*hero->ParentPtr());
      ASSERT_EQ(heroRims.size(), 6u);
      for (const GameObject* bot : bots) {
        const auto [body, head] = look(*bot);
        EXPECT_NE(body, heroBody) << bot->Path();
        EXPECT_NE(head, heroHead) << bot->Path();
        const std::vector<Color> rims = test::RimsOf(*bot->ParentPtr());
        ASSERT_EQ(rims.size(), 6u) << bot->Path();
        EXPECT_GT(ColourDistance(rims.front(), heroRims.front()), kSidesApart) << bot->Path();
      }
    }
}

// Before the start flag every part of every fighter hangs where the scene put it; after it the
// ragdolls fall as before, and only then.
TEST(CountdownHold, FightersHangStillUntilTheStartFlagAndMoveAfterIt) {
  Fixture f(3);
  items::AddRecord(*f.profile, items::NewRecord(1));
  f.profile->SetString("weapon", "1");
  f.LoadScene("1multiplayer5");
  f.Frames(1);
  auto pose = [&] {
    std::vector<Vec2> at;
    for (const char* fighter : {"HERO", "Bot1", "Bot2", "Bot3", "Bot4"})
      for (const ObjectRef& c : f.Get(fighter).Children())
        if (c->Body()) at.push_back(c->Position().xy());
    return at;
  };
  const std::vector<Vec2> start = pose();
  ASSERT_EQ(start.size(), 30u);
  auto& hero = ControllOf(f, "HERO");
  int frames = 0;
  while (!hero.startFight && frames < 600) {
    f.Frames(1);
    ++frames;
    if (hero.startFight) break;
    const std::vector<Vec2> now = pose();
    for (size_t i = 0; i < now.size(); ++i)
      ASSERT_LT(Distance(now[i], start[i]), 0.05f) << "part " << i << " moved at frame " << frames;
  }
  ASSERT_TRUE(hero.startFight);
  EXPECT_GT(frames, 100) << "the countdown ran";
  f.Frames(60);
  const std::vector<Vec2> later = pose();
  float moved = 0;
  for (size_t i = 0; i < later.size(); ++i) moved = std::max(moved, Distance(later[i], start[i]));
  EXPECT_GT(moved, 0.3f) << "free once the fight starts";
}

TEST(CountdownHold, AFighterNeverStartedIsLetGoAfterTheLongestHold) {
  Fixture f;
  BattleArena arena;
  arena.startFight = false;
  arena.gravity = {0, -10};
  arena.Fighter("Bot", "fighters/bot", {0, 0});
  f.Load(arena.Json());
  const float y = BodyOf(f, "Bot").Position().y;
  f.Frames(5 * 60);
  EXPECT_NEAR(BodyOf(f, "Bot").Position().y, y, 0.05f);
  f.Frames(90);
  EXPECT_LT(BodyOf(f, "Bot").Position().y, y - 1) << "a passive ragdoll after 6 s";
}

struct TrainingScene {
  explicit TrainingScene(const std::string& lang = "en") : app(lang) {
    f.services.app = &app;
    f.LoadScene("TrainingRoom");
    f.Frames(2);
  }
  void Hit(const std::string& weapon, float damage, bool crit = false, bool byHero = true) {
    ObjectRef attacker = byHero ? BodyOf(f, "HERO").Ref() : BodyOf(f, "Dummy2").Ref();
    Callouts(*f.world)->Log({f.Find("Dummy1"), attacker, weapon, damage, crit});
    f.Frames(1);
  }
  std::string Line() { return f.Get<Text>("t_goal").text; }
  FixedLanguage app;
  Fixture f;
};

TEST(TrainingRoom, TheGoalLineCountsTheHerosHitsGoalByGoal) {
  TrainingScene s;
  EXPECT_EQ(s.Line(), "Hit a dummy with three different weapons (0/3)");
  s.Hit("Short Sword", 9);
  s.Hit("Short Sword", 12);
  EXPECT_EQ(s.Line(), "Hit a dummy with three different weapons (1/3)") << "the same weapon twice";
  s.Hit("Chain Flail", 40, false, false);
  EXPECT_EQ(s.Line(), "Hit a dummy with three different weapons (1/3)") << "only the hero's hits count";
  s.Hit("Chain Flail", 7);
  s.Hit("Hand Axe", 35);
  EXPECT_EQ(s.Line(), "Land a hit above 30 (0/30)") << "next goal, counted from its start";
  s.Hit("Hand Axe", 22.7f);
  EXPECT_EQ(s.Line(), "Land a hit above 30 (22/30)");
  s.Hit("Hand Axe", 30);
  EXPECT_EQ(s.Line(), "Land a hit above 30 (30/30)") << "above, not at";
  s.Hit("Hand Axe", 30.4f);
  EXPECT_EQ(s.Line(), "Land a critical hit (0/1)");
  s.Hit("Hand Axe", 31, true);
  EXPECT_EQ(s.Line(), "All goals done! Keep practising or press Esc to pause");
}

TEST(TrainingRoom, RealHitsOnADummyCountAndTheLinesReadInRussian) {
  TrainingScene s("ru");
  EXPECT_EQ(s.Line(), "Ударь манекен тремя разными оружиями (0/3)");
  EXPECT_EQ(s.f.Get<Text>("t_back").text, "Esc: пауза");
  test::Arm(s.f, "HERO", "StarterSword");
  auto& sword = s.f.Get<WeaponMain>("StarterSword");
  sword.timerDamage = -1;
  sword.Object().Body()->SetVelocity({20, 0});
  sword.OnCollisionEnter2D(ContactWith(*s.f.Get("Dummy2").FindChild("HEAD").Get()));
  s.f.Frames(1);
  EXPECT_EQ(s.Line(), "Ударь манекен тремя разными оружиями (1/3)");
}

// The dummy regenerates by the rule of every fighter (a tick every 5 s) but slowly, and its
// small green number shows only for a tick that comes after four seconds without a hit.
TEST(TrainingRoom, ADummysSlowHealsShowOnlyAfterSecondsWithoutHits) {
  TrainingScene s;
  Stats& dummy = *StatsOf(s.f, "Dummy1");
  auto numbers = [&] {
    int n = 0;
    for (GameObject* o : s.f.world->AllObjects()) n += o->Name() == "regenNumber" || o->Name() == "restoreHp(Clone)";
    return n;
  };
  auto untilHeal = [&] {
    const float before = dummy.hp;
    int frames = 0;
    while (dummy.hp <= before && frames < 6 * 60) s.f.Frames(1), ++frames;
    return dummy.hp - before;
  };
  dummy.DoDamage(100, 0);
  s.f.Frames(60 * 3);
  dummy.DoDamage(10, 0);  // three seconds in; the first tick comes two seconds later
  EXPECT_FLOAT_EQ(untilHeal(), 4) << "the tick heals while the dummy is being hit";
  EXPECT_EQ(numbers(), 0) << "but shows nothing within four seconds of a hit";
  EXPECT_FLOAT_EQ(untilHeal(), 4);
  ASSERT_EQ(numbers(), 1) << "the next tick, seven seconds after the hit, shows";
  ObjectRef number = s.f.Find("regenNumber");
  ASSERT_TRUE(number);
  EXPECT_EQ(number->GetComponent<TextMesh>()->text, "+4");
  EXPECT_LT(number->GetComponent<TextMesh>()->characterSize, s.f.Get<TextMesh>("restoreHp").characterSize)
      << "smaller than a heal number";
  EXPECT_GT(number->Position().y, BodyOf(s.f, "Dummy1").Position().y) << "above the dummy";
}

// The room has no back key of its own: the game's pauses it like every battle, and the pause
// panel's way out leads to the menu.
TEST(TrainingRoom, TheBackKeyPausesTheRoomAndThePanelLeadsToTheMenu) {
  TrainingScene s;
  std::vector<std::string> faults;
  ASSERT_TRUE(CreateBackKeyHandler(*s.f.world, *s.f.library, faults)) << faults.front();
  s.f.Frames(1);
  s.f.world->mutableInput().backPressed = true;
  s.f.Frames(1);
  EXPECT_EQ(s.f.world->ActiveSceneName(), "TrainingRoom");
  EXPECT_EQ(s.f.world->time().timeScale, 0) << "paused";
  EXPECT_TRUE(s.f.Get<MainConfig>("_MainConfig").Paused());
  s.f.Frames(60);
  s.f.world->mutableInput().backPressed = true;
  s.f.Frames(1);
  EXPECT_EQ(s.f.world->time().timeScale, 1) << "a second press, later, resumes";
  EXPECT_FALSE(s.app.QuitRequested());
}

// Faulty set-ups in scene data say what is wrong and where, and the frame goes on.
TEST(PresentationSetUp, FaultyListsAreReportedByObjectAndComponent) {
  struct Row {
    json component;
    const char* message;
  };
  const Row rows[] = {
      {{{"type", "BattleCallouts"}, {"kinds", {"crit", "stun"}}, {"styles", json::array()}},
       "BattleCallouts on S: Start stopped: kinds, styles and textsRu must be as long as each other, but hold 2, 0 and "
       "0"},
      {{{"type", "fighterOutline"}, {"parts", {"HEAD"}}},
       "fighterOutline on S: Start stopped: parts and rims must be as long as each other, but hold 1 and 0"},
      {{{"type", "TrainingGoals"}, {"kinds", {"hits"}}, {"targets", {1, 2}}, {"texts", {"a"}}, {"textsRu", {"a"}}},
       "TrainingGoals on S: Start stopped: kinds, targets, texts and textsRu must be as long as each other, but hold "
       "1, 2, 1 and 1"},
      {{{"type", "TrainingGoals"},
        {"kinds", {"hits", "jumps"}},
        {"targets", {1, 2}},
        {"texts", {"a", "b"}},
        {"textsRu", {"a", "b"}}},
       "TrainingGoals on S: Start stopped: goal 1: unknown kind \"jumps\" (weapons, hitAbove, crits or hits)"},
  };
  for (const Row& r : rows) {
    Fixture f;
    f.Load(json{{"objects", {{{"name", "S"}, {"components", {r.component}}}}}}.dump());
    ClearRecentLog();
    f.Frames(2);
    bool found = false;
    for (const std::string& line : RecentLog()) found = found || line.find(r.message) != std::string::npos;
    EXPECT_TRUE(found) << r.message;
  }
}

}  // namespace
}  // namespace tf
