// The scripted first battles: the step tables of the tutorials driven by input scripts, and
// the chain elements arenas put together.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "Fixture.h"
#include "app/InputScript.h"
#include "battle/BOT.h"
#include "battle/Controll.h"
#include "battle/MainConfig.h"
#include "battle/Stats.h"
#include "modes/TutorialChain.h"
#include "modes/Tutorials.h"
#include "platform/controls/Ui.h"
#include "platform/draw/SpriteCatalog.h"
#include "platform/frame/DrawList.h"
#include "platform/overlays/Joystick.h"
#include "platform/services/AppServices.h"
#include "support/HeroDriver.h"
#include "ui/TextLabel.h"

namespace tf::test {
namespace {

class TutorialWorld : public Fixture {
 public:
  explicit TutorialWorld(uint64_t seed = 1) : Fixture(seed) {
    services.analytics.SetSink([this](const AnalyticsEvent& e) { written.push_back(e); });
  }

  // Runs `frames` frames with the script's input applied before each, counting from `from_`.
  void Play(const std::string& script, int frames) {
    std::string error;
    std::optional<InputScript> s = InputScript::Parse(script, "test", error);
    ASSERT_TRUE(s) << error;
    for (int i = 0; i < frames; ++i) {
      s->Apply(*world, ++frame_);
      Frames(1);
      world->mutableInput().pressBegan = false;
    }
  }
  void Idle(int frames) { Play("", frames); }
  int Frame() const { return static_cast<int>(frame_); }
  // The step names of the "tutorial" reports written so far.
  std::vector<std::string> Steps() const {
    std::vector<std::string> out;
    for (const auto& e : written)
      if (e.name == "tutorial") out.push_back(std::get<std::string>(e.params.at(0).second));
    return out;
  }
  // Moves the hero so that his body stands at `p`.
  void PutHeroAt(const ObjectRef& body, Vec2 p) {
    GameObject& hero = Get("HERO");
    const Vec3 at = body->Position();
    hero.SetPosition(hero.Position() + Vec3{p.x - at.x, p.y - at.y, 0});
  }
  bool Shown(std::string_view name) const { return static_cast<bool>(Find(name)); }
  float Scale() const { return world->time().timeScale; }

  std::vector<AnalyticsEvent> written;

 private:
  int64_t frame_ = 0;
};

// The introductory battle from its first frame to the fight, step by step.
TEST(FirstTutorial, LeadsFromTheMarkedAreaThroughTheOpponentToTheFight) {
  TutorialWorld f;
  f.ArmProfile();
  f.LoadScene("firstBattle");
  auto& tut = f.Get<TUTORIAL1new>("_Tutorial");
  f.Idle(2);
  EXPECT_EQ(f.Steps(), std::vector<std::string>{"0 tutorial started"});
  EXPECT_FALSE(f.Shown("Enemy1")) << "the opponent waits hidden";
  EXPECT_FALSE(f.Shown("tutorial2"));
  EXPECT_TRUE(f.Shown("tutorial1"));

  // A held press (the joystick being dragged) hides the instruction; lifting it shows it again.
  f.world->mutableInput().pressHeld = true;
  f.Idle(1);
  EXPECT_FALSE(tut.tutorial1->ActiveSelf());
  f.world->mutableInput().pressHeld = false;
  f.Idle(1);
  EXPECT_TRUE(tut.tutorial1->ActiveSelf());

  // Entering the area pauses at once; the camera still glides, in unscaled time.
  f.Idle(200);  // the countdown lets the hero move
  EXPECT_EQ(tut.step, 0);
  f.PutHeroAt(tut.HeroBody, {-21, 4});
  f.Idle(1);
  EXPECT_EQ(tut.step, 1);
  EXPECT_EQ(f.Scale(), 0);
  EXPECT_FALSE(f.Shown("ARROW_move"));
  EXPECT_TRUE(f.Shown("Enemy1"));
  EXPECT_EQ(f.Steps().back(), "1 Moved in arrow OK");
  GameObject& cam = *f.world->MainCamera();
  const Vec3 target{-14.5f, 6.5f, -5};
  Vec3 before = cam.Position();
  f.Idle(1);
  Vec3 expected = before + (target - before) * (2.5f * kFrame);
  EXPECT_NEAR(cam.Position().x, expected.x, 1e-3);
  EXPECT_NEAR(cam.Position().y, expected.y, 1e-3);
  f.Idle(55);
  EXPECT_LT(Distance(cam.Position(), target), Distance(before, target) / 5) << "paused, and yet it moved";

  // 1.05 s on the opponent, then the sword and the look back at the hero, 1.5 s later the
  // instruction; 2.5 s after it the tap notice; the game stays paused all along.
  f.Idle(10);
  EXPECT_EQ(tut.step, 2);
  EXPECT_TRUE(f.Shown("weapSword"));
  f.Idle(150);
  EXPECT_EQ(tut.step, 3);
  EXPECT_TRUE(f.Shown("tutorial2"));
  EXPECT_FALSE(f.Shown("weapSword"));
  EXPECT_FALSE(f.Shown("tapToContin"));
  f.Play("", 152);
  EXPECT_EQ(tut.step, 4);
  EXPECT_TRUE(f.Shown("tapToContin"));
  EXPECT_EQ(f.Scale(), 0);

  // The tap starts the fight.
  f.Play(std::to_string(f.Frame() + 1) + " tap 0 0\n", 2);
  EXPECT_EQ(tut.step, 5);
  EXPECT_EQ(f.Scale(), 1);
  EXPECT_FALSE(f.Shown("tutorial2"));
  EXPECT_FALSE(f.Get<Joystick>("Joystick").hideOnRelease);
  EXPECT_EQ(f.Steps().back(), "2 Fight started");
}

// The introductory battle up to its fight: the hero flies up and right into the marked circle,
// the camera shows him the opponent, and the tap after the notice starts the fight.
TUTORIAL1new& IntroFight(TutorialWorld& f) {
  f.ArmProfile();
  f.LoadScene("firstBattle");
  auto& tut = f.Get<TUTORIAL1new>("_Tutorial");
  Input& in = f.world->mutableInput();
  for (int i = 0; i < 1200 && tut.step == 0; ++i) {
    in.horizontal = 0.5f, in.vertical = 1;
    f.Idle(1);
  }
  in.horizontal = in.vertical = 0;
  for (int i = 0; i < 600 && tut.step < 4; ++i) f.Idle(1);
  f.Play(std::to_string(f.Frame() + 1) + " tap 0 0\n", 1);
  EXPECT_EQ(tut.step, TUTORIAL1new::kFighting) << "the fight has begun";
  return tut;
}

Stats& Opponent(TutorialWorld& f) { return f.Get<Stats>("Enemy1"); }
// His health, 0 once he has fallen apart.
float OpponentHp(TutorialWorld& f) {
  const Stats* stats = f.Find("Enemy1") ? f.Find("Enemy1")->GetComponent<Stats>() : nullptr;
  return stats ? stats->hp : 0;
}

// Runs the fight on until `seconds` of game time have passed since `from` (a frame number).
void IdleUntil(TutorialWorld& f, int from, float seconds) {
  while (f.Frame() - from < static_cast<int>(seconds * 60)) f.Idle(1);
}

// A hero who does nothing is told how to win: 10 s into the fight the hint comes with its arrow
// going round the opponent, stays 6 s, and comes again 15 s after it came, time after time.
// The opponent keeps still here, far from him: no blow of his own onto the hero's blade counts.
TEST(IntroductoryBattle, AHeroWhoDoesNothingSeesTheHintAfterTenSecondsAndAgainEveryFifteen) {
  TutorialWorld f;
  IntroFight(f);
  f.Get<BOT>("Enemy1/_BodyMain").SetEnabled(false);
  const int start = f.Frame();
  const float hp = Opponent(f).hp;
  struct Row {
    float at;  // seconds into the fight
    bool shown;
  };
  for (Row row : {Row{9.8f, false}, Row{10.2f, true}, Row{15.8f, true}, Row{16.2f, false}, Row{24.8f, false},
                  Row{25.2f, true}, Row{31.2f, false}, Row{39.8f, false}, Row{40.2f, true}}) {
    IdleUntil(f, start, row.at);
    EXPECT_EQ(f.Shown("introHint"), row.shown) << row.at << " s";
    EXPECT_EQ(f.Shown("hintGuide"), row.shown) << "the arrow to follow, " << row.at << " s";
    EXPECT_FALSE(f.Shown("introPraise")) << row.at << " s";
  }
  ASSERT_EQ(Opponent(f).hp, hp) << "nobody hit him";
  // The arrow goes round the opponent on the ring.
  const Vec2 body = Opponent(f).curPlayer->Position().xy();
  const Vec2 was = f.Get("hintGuide/arrow").Position().xy();
  f.Idle(10);
  const Vec2 now = f.Get("hintGuide/arrow").Position().xy();
  const float radius = f.Get<introHints>("_IntroHints").ringRadius;
  EXPECT_GT(Distance(was, now), 1) << "the arrow moves";
  EXPECT_NEAR(Distance(now, Opponent(f).curPlayer->Position().xy()), radius, 0.01f);
  EXPECT_NEAR(Distance(was, body), radius, 0.5f);
}

// A hit that lands takes the hint down and is praised for 2.5 s; the next hint waits 15 s from it.
// A graze (a hero leaning on him) is no hit: it is not praised and leaves the hint up.
TEST(IntroductoryBattle, AHitThatLandsIsPraisedAndPutsTheNextHintOff) {
  TutorialWorld f;
  IntroFight(f);
  f.Get<BOT>("Enemy1/_BodyMain").SetEnabled(false);
  const int start = f.Frame();
  IdleUntil(f, start, 10.5f);
  ASSERT_TRUE(f.Shown("introHint"));
  Opponent(f).DoDamage(1, 0);
  f.Idle(1);
  EXPECT_FALSE(f.Shown("introPraise")) << "a graze";
  EXPECT_TRUE(f.Shown("introHint"));
  IdleUntil(f, start, 11);
  Opponent(f).DoDamage(4, 0);
  f.Idle(1);
  EXPECT_TRUE(f.Shown("introPraise"));
  EXPECT_EQ(LabelText(f.Get("introPraise/t_text")), "Faster swings hit harder!");
  EXPECT_FALSE(f.Shown("introHint")) << "the hint has done its work";
  EXPECT_FALSE(f.Shown("hintGuide"));
  IdleUntil(f, start, 13.4f);
  EXPECT_TRUE(f.Shown("introPraise"));
  IdleUntil(f, start, 13.6f);
  EXPECT_FALSE(f.Shown("introPraise"));
  IdleUntil(f, start, 25.8f);
  EXPECT_FALSE(f.Shown("introHint")) << "15 s after the hit, not 10";
  IdleUntil(f, start, 26.2f);
  EXPECT_TRUE(f.Shown("introHint"));
}

// A newcomer who flies at his opponent until the hint tells him better, then follows its arrow
// round him, wins in well under 90 s whatever the random draws; each hit he lands is praised,
// and the victory line stands on the screen before the fade takes it and story level 1 begins.
TEST(IntroductoryBattle, ANewcomerWhoFollowsTheHintWinsInUnderNinetySecondsOnEverySeed) {
  for (uint64_t seed = 1; seed <= 7; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    TutorialWorld f(seed);
    IntroFight(f);
    const int start = f.Frame();
    auto& manager = f.Get<MainConfig>("_MainConfig");
    support::Newcomer newcomer;
    const float least = f.Get<introHints>("_IntroHints").hitLeast;
    float hp = OpponentHp(f);
    int hits = 0, praised = 0;
    while (!manager.gameEnd && f.Frame() - start < 90 * 60) {
      newcomer.Steer(*f.world, f.Frame());
      f.Idle(1);
      if (hp - OpponentHp(f) >= least && !manager.gameEnd) {
        ++hits;
        praised += f.Shown("introPraise");
      }
      hp = OpponentHp(f);
    }
    const float seconds = (f.Frame() - start) / 60.0f;
    ASSERT_TRUE(manager.gameEnd) << "no victory in 90 s";
    EXPECT_TRUE(manager.Won()) << seconds << " s";
    EXPECT_TRUE(newcomer.ReadHint()) << "leaning on him lands no blow worth the name: the hint came";
    EXPECT_GT(hits, 0);
    EXPECT_EQ(praised, hits) << "every hit before the last praised";
    // The victory line stands before the fade, which then covers it and leads on; the hints go.
    f.Idle(1);
    EXPECT_FALSE(f.Shown("introHint"));
    EXPECT_FALSE(f.Shown("introPraise"));
    ASSERT_TRUE(f.Shown("victoryLine"));
    EXPECT_EQ(LabelText(f.Get("victoryLine")), "YOU WON YOUR FIRST BATTLE!");
    auto& fade = f.Get<SpriteRenderer>("introFade(Clone)");
    f.Idle(170);
    EXPECT_TRUE(f.Shown("victoryLine"));
    EXPECT_EQ(fade.color.a, 0) << "2.9 s after the victory";
    f.Idle(30);
    EXPECT_GT(fade.color.a, 0);
    f.Idle(40);
    EXPECT_EQ(f.world->ActiveSceneName(), "1");
  }
}

// The coaching's texts, in both languages and at both window sizes: 16 px or taller at 720
// lines (proportionally at other heights) and inside the screen.
TEST(IntroductoryBattle, TheHintThePraiseAndTheVictoryLineReadAtBothSizesInBothLanguages) {
  std::vector<std::string> faults;
  const SpriteCatalog catalog = SpriteCatalog::LoadDir(std::filesystem::path(TF_DATA_DIR) / "sprites", faults);
  for (const std::string lang : {"en", "ru"}) {
    auto app = MakeDesktopAppServices(lang);
    for (Vec2 view : {Vec2{1280, 720}, Vec2{800, 480}}) {
      SCOPED_TRACE(lang + " at " + std::to_string(static_cast<int>(view.x)));
      TutorialWorld f;
      f.services.app = app.get();
      f.world->mutableInput().viewSize = view;
      IntroFight(f);
      auto& hints = f.Get<introHints>("_IntroHints");
      hints.SetEnabled(false);  // both at once, as they never come
      hints.hint->SetActive(true);
      hints.praise->SetActive(true);
      f.Idle(1);
      std::vector<DrawItem> items = BuildDrawList(*f.world, view, catalog).items;
      f.Get<MainConfig>("_MainConfig").Victory();
      f.Idle(2);
      for (DrawItem& it : BuildDrawList(*f.world, view, catalog).items) items.push_back(std::move(it));
      std::vector<std::string> texts;
      for (const char* label : {"introHint/t_text", "introPraise/t_text", "victoryLine"})
        texts.push_back(LabelText(f.Get(label)));
      EXPECT_EQ(texts[1] == "Faster swings hit harder!", lang == "en") << texts[1];
      int found = 0;
      for (const DrawItem& it : items) {
        if (it.kind != DrawItem::Kind::Text || std::find(texts.begin(), texts.end(), it.text) == texts.end()) continue;
        ++found;
        EXPECT_GE(TextHeightPixels(it), 16 * view.y / 720 - 0.01f) << it.text;
        // A wrapped text keeps to its width; a line of capitals is about 0.62 of its height per letter.
        const auto letters = std::count_if(it.text.begin(), it.text.end(), [](char c) { return (c & 0xC0) != 0x80; });
        const float half = it.wrapWidth > 0 ? it.wrapWidth / 2 : it.fontPixels * 0.62f * letters / 2;
        const Vec2 at = it.corners[0];
        EXPECT_GE(at.x - half, 0) << it.text;
        EXPECT_LE(at.x + half, view.x) << it.text;
        EXPECT_GT(at.y, 0) << it.text;
        EXPECT_LT(at.y, view.y) << it.text;
      }
      EXPECT_GE(found, 3);
    }
  }
}

// The overlay texts under an arena's or template's object `under`, by the name of the object
// that holds them (an instruction's words sit in its child "t_text", named here after the
// instruction): the English text and its Russian variant.
struct Said {
  std::string en, ru;
};
void CollectTexts(const nlohmann::json& object, const std::string& parent, std::map<std::string, Said>& out) {
  const std::string name = object.value("name", "");
  Said said;
  for (const auto& c : object.value("components", nlohmann::json::array())) {
    if (c.value("type", "") == "Text") said.en = c.value("text", "");
    if (c.value("type", "") == "translateLanguages") said.ru = c.value("rus", "");
  }
  if (!said.en.empty()) out[name == "t_text" ? parent : name] = said;
  for (const auto& child : object.value("children", nlohmann::json::array())) CollectTexts(child, name, out);
}
std::map<std::string, Said> TextsOf(const std::string& file, const std::string& under) {
  std::ifstream in(std::filesystem::path(TF_DATA_DIR) / file);
  const nlohmann::json data = nlohmann::json::parse(in);
  std::map<std::string, Said> out;
  for (const auto& o : data.contains("objects") ? data["objects"] : nlohmann::json::array({data}))
    if (o.value("name", "") == under) CollectTexts(o, "", out);
  return out;
}

// The words of `text` between stops (. ! ? : ,), each stretch a list of its words; marks that
// are no words (a dash, quotes) are left out.
std::vector<std::vector<std::string>> Stretches(const std::string& text) {
  std::vector<std::vector<std::string>> out(1);
  std::string word;
  auto endWord = [&] {
    for (const char* mark : {"«", "»", "—"})
      for (size_t at; (at = word.find(mark)) != std::string::npos;) word.erase(at, std::string(mark).size());
    if (!word.empty()) out.back().push_back(word);
    word.clear();
  };
  for (char c : text) {
    const bool stop = c == '.' || c == '!' || c == '?' || c == ':' || c == ',';
    if (stop || c == ' ')
      endWord();
    else
      word += c;
    if (stop) out.emplace_back();
  }
  endWord();
  return out;
}
bool HasWord(const std::string& text, const std::string& word) {
  for (const auto& stretch : Stretches(text))
    if (std::find(stretch.begin(), stretch.end(), word) != stretch.end()) return true;
  return false;
}

// The instructions of the introductory battle and of levels 1 and 2 say what to do next in few
// and plain words, in both languages: no stretch between stops runs past eight words; the
// instruction over the fight tells how to hit (fly round him); the tap that starts a fight says
// so; the drop lesson names the drop button by the word written on it.
TEST(TutorialTexts, SayWhatToDoNextInFewPlainWords) {
  const Said drop = TextsOf("templates/ui/battleCanvas.json", "Canvas").at("t_release");
  struct Need {
    const char* scene;
    const char* object;
    std::vector<std::string> en, ru;  // words it holds
  };
  const Need needs[] = {
      {"firstBattle", "tutorial1", {"JOYSTICK", "CIRCLE"}, {"ДЖОЙСТИК", "КРУГ"}},
      {"firstBattle", "tutorial2", {"FLY", "ROUND"}, {"ВОКРУГ"}},
      {"firstBattle", "tapToContin", {"TAP", "FIGHT"}, {"НАЖМИ", "БОЙ"}},
      {"1", "tutorial1", {"FLY", "CIRCLE"}, {"КРУГ"}},
      {"1", "tutorial2", {"FLY", "ROUND"}, {"ВОКРУГ"}},
      {"1", "tapToContin", {"TAP", "FIGHT"}, {"НАЖМИ", "БОЙ"}},
      {"2", "tutorial1", {"PRESS", drop.en}, {"НАЖМИ", drop.ru}},
      {"2", "tutorial3", {"FLY", "ARROW"}, {"СТРЕЛКОЙ"}},
  };
  for (const std::string scene : {"firstBattle", "1", "2"}) {
    const auto texts = TextsOf("scenes/" + scene + ".json", "TutorialCanvas");
    for (const auto& [name, said] : texts) {
      SCOPED_TRACE(scene + " " + name);
      EXPECT_FALSE(said.ru.empty()) << "no Russian";
      for (const std::string& text : {said.en, said.ru})
        for (const auto& stretch : Stretches(text)) EXPECT_LE(stretch.size(), 8u) << "\"" << text << "\"";
    }
    for (const Need& need : needs) {
      if (need.scene != scene) continue;
      SCOPED_TRACE(scene + " " + need.object);
      ASSERT_TRUE(texts.count(need.object)) << "no such text";
      const Said& said = texts.at(need.object);
      for (const std::string& w : need.en) EXPECT_TRUE(HasWord(said.en, w)) << w << " in \"" << said.en << "\"";
      for (const std::string& w : need.ru) EXPECT_TRUE(HasWord(said.ru, w)) << w << " in \"" << said.ru << "\"";
    }
  }
}

// The arrow of the first steps points the way from where it stands to the marked circle.
TEST(FirstTutorial, TheArrowPointsAtTheMarkedCircle) {
  for (const char* scene : {"firstBattle", "1"}) {
    SCOPED_TRACE(scene);
    TutorialWorld f;
    f.ArmProfile();
    f.LoadScene(scene);
    const GameObject& arrow = f.Get("ARROW_move/arrow");
    const Vec2 way = f.Get("ARROW_move/area").Position().xy() - arrow.Position().xy();
    const float wayAngle = std::atan2(way.y, way.x) * 180 / std::numbers::pi_v<float>;
    // The arrow's picture points along its +x.
    const float off = std::remainder(arrow.Rotation().AngleZ() - wayAngle, 360.0f);
    EXPECT_LT(std::abs(off), 15) << "the arrow turned " << arrow.Rotation().AngleZ() << ", the way " << wayAngle;
  }
}

// Level 1's short variant: the first tap after the notice starts the fight; a pause the
// player makes later is his own.
TEST(FirstTutorial, TheShortVariantLeavesLaterPausesAlone) {
  TutorialWorld f;
  f.ArmProfile();
  f.LoadScene("1");
  auto& tut = f.Get<TUTORIAL1>("_Tutorial");
  f.Idle(2);
  f.Play("3 tap 0 0\n", 200);
  EXPECT_EQ(tut.step, 0) << "a tap before the area does nothing";
  f.PutHeroAt(tut.HeroBody, {-14, 8});  // high: his weapon, lying below, pulls him back a little
  f.Idle(1);
  EXPECT_EQ(tut.step, 1);
  EXPECT_EQ(f.Scale(), 0);
  EXPECT_TRUE(f.Shown("tutorial2"));
  EXPECT_TRUE(f.Shown("Enemy1"));
  f.Play(std::to_string(f.Frame() + 60) + " tap 0 0\n", 61);
  EXPECT_EQ(f.Scale(), 0) << "the notice has not come yet";
  f.Idle(100);
  EXPECT_TRUE(f.Shown("tapToContin"));
  f.Play(std::to_string(f.Frame() + 1) + " tap 0 0\n", 2);
  EXPECT_EQ(f.Scale(), 1);
  EXPECT_FALSE(f.Shown("tutorial2"));
  f.world->time().timeScale = 0;  // the player pauses
  f.Play(std::to_string(f.Frame() + 1) + " tap 0 0\n", 2);
  EXPECT_EQ(f.Scale(), 0);
}

// Level 2: a release before the first dialog's tap changes nothing; after it the release
// moves the lesson on; the arrow hands over once a fighter holds the new weapon.
TEST(SecondTutorial, WaitsForTheReleaseAfterTheTapAndForThePickUp) {
  TutorialWorld f;
  f.ArmProfile("2");
  f.LoadScene("2");
  auto& tut = World::RequireOn<TUTORIAL2>(*f.world->MainCamera());
  f.Idle(1);
  EXPECT_EQ(f.Steps(), std::vector<std::string>{"3 tutorial 2lvl started"});
  EXPECT_FALSE(f.Shown("BOT"));
  EXPECT_FALSE(f.Shown("weaponArrow"));
  f.Idle(42);
  EXPECT_EQ(tut.step, 1) << "0.7 s of game time";
  EXPECT_EQ(f.Scale(), 0);
  EXPECT_TRUE(f.Shown("tutorial1"));
  ObjectRef hero = f.Find("_BodyMain");  // the hero's: the opponent is hidden
  f.world->SendMessage(hero, "ReleaseWeapon");
  f.Idle(1);
  EXPECT_EQ(tut.step, 1) << "released too early: the lesson does not move";
  f.Idle(102);
  EXPECT_EQ(tut.step, 2);
  EXPECT_TRUE(f.Shown("tapContin1"));
  f.Play(std::to_string(f.Frame() + 1) + " tap 0 0\n", 2);
  EXPECT_EQ(tut.step, TUTORIAL2::kWaitingForRelease);
  EXPECT_EQ(f.Scale(), 1);
  EXPECT_TRUE(f.Shown("tapReleaseHand"));
  f.Idle(200);  // the countdown ends; the hero holds his weapon again
  ASSERT_TRUE(f.Get<Controll>("_BodyMain").weapon) << "the hero holds a weapon to let go";
  f.world->SendMessage(hero, "ReleaseWeapon");
  f.Idle(1);
  EXPECT_EQ(tut.step, 4);
  EXPECT_EQ(f.Steps().back(), "4 dropped weapon");
  f.Idle(121);
  EXPECT_EQ(tut.step, 5);
  EXPECT_EQ(f.Scale(), 0);
  f.Idle(121);
  EXPECT_EQ(tut.step, 6);
  f.Play(std::to_string(f.Frame() + 1) + " tap 0 0\n", 1);
  EXPECT_EQ(tut.step, TUTORIAL2::kWaitingForPickUp);
  EXPECT_TRUE(f.Shown("weaponArrow"));
  f.Idle(1);
  // Taken up: the weapon's joint to its holder is on.
  f.Get<DistanceJoint2D>("NewWeapon").SetEnabled(true);
  f.Idle(2);
  EXPECT_EQ(tut.step, 8);
  EXPECT_TRUE(f.Shown("BOT"));
  EXPECT_FALSE(f.Shown("weaponArrow"));
  EXPECT_EQ(f.Steps().back(), "5 picked weapon");
}

// The links of a sequence, in small fixture scenes.
constexpr const char* kChain = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
  {"name": "Dialog", "components": [{"type": "dialogTexts", "nextObject": "Next"}]},
  {"name": "Next", "active": false},
  {"name": "Quiet", "components": [{"type": "dialogTexts", "alwaysOn": true}]},
  {"name": "Wait", "components": [{"type": "tutorialOne", "nextObject": "After", "destObject": "Gone"}]},
  {"name": "After", "active": false},
  {"name": "Gone"}
]})";

TEST(TutorialChain, ADialogClosesOnlyOnATapAfterItsHalfSecond) {
  struct Row {
    int tapFrame;  // frames after the dialog first runs
    bool closes;
  };
  for (Row row : {Row{18, false}, Row{42, true}}) {  // 0.3 s and 0.7 s
    TutorialWorld f;
    f.Load(kChain);
    f.Idle(1);
    EXPECT_EQ(f.Scale(), 0) << "a dialog holds the game";
    f.Play(std::to_string(1 + row.tapFrame) + " tap 0 0\n", row.tapFrame + 1);
    EXPECT_EQ(f.Shown("Dialog"), !row.closes) << row.tapFrame;
    EXPECT_EQ(f.Shown("Next"), row.closes);
    EXPECT_EQ(f.Scale(), row.closes ? 1 : 0);
    EXPECT_TRUE(f.Shown("Quiet")) << "a dialog that is always on never closes";
  }
}

TEST(TutorialChain, AnEmptyListHandsOverOnTheFirstFrameAndAZoneOnTheHero) {
  TutorialWorld f;
  f.Load(kChain);
  f.Idle(1);
  EXPECT_TRUE(f.Shown("After"));
  f.Idle(1);
  EXPECT_FALSE(f.Shown("Wait"));
  EXPECT_FALSE(f.Shown("Gone"));

  TutorialWorld g;  // the dialog above holds the game; the zone's ball has to fall
  g.Load(R"({"gravity": [0, -10], "objects": [
    {"name": "Zone", "components": [{"type": "BoxCollider2D", "isTrigger": true, "size": [2, 2]},
                                    {"type": "triggerAction", "nextObject": "Then"}]},
    {"name": "Then", "active": false},
    {"name": "Ball", "tag": "Hero", "position": [0, 5, 0],
     "components": [{"type": "RigidBody2D"}, {"type": "CircleCollider2D", "radius": 0.3}]}]})");
  g.Idle(5);
  EXPECT_TRUE(g.Shown("Zone")) << "the ball is still above";
  g.Idle(90);
  EXPECT_FALSE(g.Shown("Zone"));
  EXPECT_TRUE(g.Shown("Then"));
}

TEST(TutorialChain, TheIntroductionFadesIntoStoryLevelOne) {
  TutorialWorld f;
  f.Load(R"({"objects": [{"name": "Fade", "components": [
    {"type": "SpriteRenderer", "sprite": "square", "color": [0, 0, 0, 0]}, {"type": "firstBattleOff"}]}]})");
  f.Idle(1 + 3 * 60 + 30);
  EXPECT_NEAR(f.Get<SpriteRenderer>("Fade").color.a, 0.5f, 0.02f);
  EXPECT_NE(f.world->ActiveSceneName(), "1");
  f.Idle(31);
  EXPECT_EQ(f.world->ActiveSceneName(), "1");
}

}  // namespace
}  // namespace tf::test
