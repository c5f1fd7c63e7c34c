// The ads: the local ads service (its settings file, its events and their order, its overlay),
// and the dispatcher on "ADS": when an interstitial may show, what each rewarded placement
// pays, the reports, and the in-battle weapon offer's count from the start of a run.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "MenuFixture.h"
#include "app/App.h"
#include "battle/Controll.h"
#include "battle/MainConfig.h"
#include "battle/Stats.h"
#include "economy/GetResources.h"
#include "platform/draw/Render.h"
#include "platform/services/AppServices.h"
#include "profile/WeaponCollector.h"
#include "support/TempDir.h"
#include "ui/TextLabel.h"

namespace tf::test {
namespace {

// --- the settings file ---

TEST(AdsSettings, TheGamesFileLoadsAndFaultsNameTheFileAndTheField) {
  // The shipped file is checked first, so a fault in the game's own data shows up here with the
  // loader's message. The test requires the app id and the rewarded unit to be filled in, and
  // leaves their values open.
  std::string error;
  auto game = AdsSettings::Load(std::filesystem::path(TF_DATA_DIR) / "ads.json", error);
  ASSERT_TRUE(game) << error;
  EXPECT_FALSE(game->appId.empty());
  EXPECT_FALSE(game->rewardedUnit.empty());

  const std::string ok = R"("appId": "a", "units": {"banner": "b", "interstitial": "i", "rewarded": "r"})";
  struct Case {
    std::string text;
    std::string field;
  };
  // Apart from the array, each text carries one fault in otherwise acceptable settings, so the
  // error has to come from the field named beside it. Field names are matched by case: "fillrate"
  // is refused as unknown although "fillRate" exists. Faults inside "units" are reported with a
  // dotted path, whether the unit is blank (interstitial) or missing (rewarded).
  for (const Case& c :
       {Case{"[1]", ""}, Case{"{" + ok + R"(, "fillRate": 1.5})", "\"fillRate\""},
        Case{"{" + ok + R"(, "videoLength": "long"})", "\"videoLength\""},
        Case{"{" + ok + R"(, "loadDelay": -1})", "\"loadDelay\""},
        Case{"{" + ok + R"(, "autoClose": 1})", "\"autoClose\""},
        Case{"{" + ok + R"(, "fillrate": 1})", "\"fillrate\": unknown field"},
        Case{R"({"units": {"banner": "b", "interstitial": "i", "rewarded": "r"}})", "\"appId\": missing"},
        Case{R"({"appId": "a", "units": {"banner": "b", "interstitial": ""}})", "\"units.interstitial\""},
        Case{R"({"appId": "a", "units": {"banner": "b", "interstitial": "i"}})", "\"units.rewarded\""}}) {
    SCOPED_TRACE(c.text);
    // The same string serves every case, so it is emptied first; otherwise the message of the case
    // before could satisfy the two searches below.
    error.clear();
    EXPECT_FALSE(AdsSettings::Parse(c.text, "my-ads.json", error));
    EXPECT_NE(error.find("my-ads.json"), std::string::npos) << error;
    EXPECT_NE(error.find(c.field), std::string::npos) << error;
  }
  // The lower end of the range is accepted: a fillRate of 0 is a valid setting, while 1.5 above
  // and 2 in the next test are refused. Zero has to stay legal because the no-fill tests depend on
  // it.
  auto parsed =
      AdsSettings::Parse("{" + ok + R"(, "fillRate": 0, "videoLength": 4, "autoClose": false, "seed": 3})", "x", error);
  ASSERT_TRUE(parsed) << error;
  EXPECT_EQ(parsed->fillRate, 0);
  EXPECT_EQ(parsed->videoLength, 4);
  EXPECT_FALSE(parsed->autoClose);
  EXPECT_EQ(parsed->rewardedUnit, "r");
}

TEST(AdsSettings, TheAppRefusesAFaultySettingsFileByName) {
  const support::TempDir dir("ads-bad");
  const auto path = dir / "ads.json";
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the game opens the file.
  std::ofstream(path)
      << R"({"appId": "a", "units": {"banner": "b", "interstitial": "i", "rewarded": "r"}, "fillRate": 2})";
  std::string message;
  bool help = false;
  // Parsing the options succeeds because the path is merely noted here; the file's content is
  // judged in Init, which has to fail and pass on both the path and the field. The profile goes
  // beside the settings file in the temporary directory, so the test does not touch a real
  // profile.
  auto options = ParseOptions(
      {"--headless", "--frames", "1", "--ads", path.string(), "--profile", (path.string() + ".db")}, message, help);
  ASSERT_TRUE(options) << message;
  Game game;
  std::string error;
  EXPECT_FALSE(game.Init(*options, error));
  EXPECT_NE(error.find(path.string()), std::string::npos) << error;
  EXPECT_NE(error.find("fillRate"), std::string::npos) << error;
}

// --- the local service ---

class LocalService : public ::testing::Test {
 protected:
  // The service builds its overlay in the world it is pumped with, so a scene with nothing but a
  // main camera is enough. No frames run in these tests: time reaches the service through Pump
  // alone, which makes each second explicit.
  LocalService() {
    f.Load(R"({"objects": [{"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
                                         "components": [{"type": "Camera", "orthographicSize": 5}]}]})");
  }
  // May be called again within a test to swap in a service with other settings. Events already
  // collected stay in the list, so call Take first when the next check must see the new service
  // alone.
  void Make(AdsSettings s) {
    ads = std::make_unique<LocalAds>(s);
    ads->Initialize(s.appId);
    ads->SetRewardedHandler([this](AdEvent e) { events.push_back(e); });
  }
  void Pump(float seconds) { ads->Pump(*f.world, seconds); }
  // Hands over the events and leaves the list empty, so each expectation covers just what arrived
  // since the one before.
  std::vector<AdEvent> Take() { return std::exchange(events, {}); }
  std::string Countdown() { return f.Get<Text>("adCountdown").text; }

  Fixture f;
  std::unique_ptr<LocalAds> ads;
  std::vector<AdEvent> events;
};

using E = AdEvent;

TEST_F(LocalService, AWatchedVideoPaysAtItsEndAndClosesWhenThePlayerClosesIt) {
  AdsSettings s = TestAdsSettings();
  // The steps are chosen around these two lengths. The load is pumped 0.5 s and then 0.6 s,
  // passing its 1 s delay at 1.1 s. The video is pumped 0.1, 2.0 and 1.0 s, passing its 3 s end at
  // 3.1 s.
  s.loadDelay = 1;
  s.videoLength = 3;
  s.autoClose = false;
  Make(s);
  ads->LoadRewarded(s.rewardedUnit);
  Pump(0.5f);
  EXPECT_FALSE(ads->RewardedLoaded()) << "a load takes its delay";
  Pump(0.6f);
  EXPECT_TRUE(ads->RewardedLoaded());
  EXPECT_EQ(Take(), (std::vector<E>{E::Loaded}));

  ads->ShowRewarded();
  Pump(0.1f);
  EXPECT_EQ(Take(), (std::vector<E>{E::Opening, E::Started}));
  EXPECT_TRUE(f.Get("adVideo").ActiveInHierarchy()) << "the video covers the screen";
  // With 0.1 s played, 2.9 s are left and the text says 3; at 2.1 s played, 0.9 s are left and it
  // says 1. The fraction is not cut off, so the player does not read 0 while still waiting.
  EXPECT_EQ(Countdown(), "Reward in 3 s");
  Pump(2.0f);
  EXPECT_EQ(Countdown(), "Reward in 1 s");
  EXPECT_TRUE(Take().empty());
  Pump(1.0f);
  EXPECT_EQ(Take(), (std::vector<E>{E::Rewarded}));
  EXPECT_TRUE(ads->Covering()) << "it waits for the player";
  // Both presses fall between two pumps, and the order of their events must still hold: leaving
  // the application first, closing last. No second Rewarded may come with the close.
  ads->PressAd();
  ads->PressClose();
  Pump(0.1f);
  EXPECT_EQ(Take(), (std::vector<E>{E::LeftApplication, E::Closed}));
  EXPECT_FALSE(f.Find("adVideo")) << "the overlay is hidden";
  EXPECT_FALSE(ads->RewardedLoaded()) << "a shown video is used up";
}

TEST_F(LocalService, AVideoClosedBeforeItsEndPaysNothing) {
  AdsSettings s = TestAdsSettings();
  s.videoLength = 5;
  s.autoClose = false;
  Make(s);
  ads->LoadRewarded(s.rewardedUnit);
  Pump(0.1f);
  ads->ShowRewarded();
  // 4 s of a 5 s video: far enough to be playing, and a second short of the reward.
  Pump(4.0f);
  // The player presses the close control on screen; the press is the ad's, not the game's.
  Input& in = f.world->mutableInput();
  // The press is given in screen coordinates with the world position marked invalid, because the
  // close control is found by its rectangle on the screen. The service must clear pressBegan
  // itself; if the flag stayed set, the game would act on the same press.
  in.pressBegan = true;
  in.pointerWorldValid = false;
  in.pointerScreenValid = true;
  auto rect = f.Get<Image>("adClose").ScreenRect(in.viewSize);
  ASSERT_TRUE(rect);
  in.pointerScreen = rect->Center();
  Pump(0.1f);
  EXPECT_FALSE(in.pressBegan) << "taken by the ad";
  // Nothing was taken earlier in this test, so the list spans everything from the load to the
  // close. What matters is the gap: no Rewarded stands between Started and Closed.
  EXPECT_EQ(Take(), (std::vector<E>{E::Loaded, E::Opening, E::Started, E::Closed}));
}

TEST_F(LocalService, FillRateNoneFailsEveryLoadAndAnUnknownUnitFailsToo) {
  AdsSettings s = TestAdsSettings();
  s.fillRate = 0;
  Make(s);
  ads->LoadRewarded(s.rewardedUnit);
  ads->CreateInterstitial(s.interstitialUnit);
  ads->LoadInterstitial();
  Pump(0.1f);
  // Two loads failed but one event arrives, since the handler is registered for rewarded videos;
  // the interstitial's failure can be seen from InterstitialLoaded alone.
  EXPECT_EQ(Take(), (std::vector<E>{E::FailedToLoad}));
  EXPECT_FALSE(ads->RewardedLoaded());
  EXPECT_FALSE(ads->InterstitialLoaded());
  ads->ShowRewarded();
  Pump(0.1f);
  EXPECT_TRUE(Take().empty()) << "nothing to show";

  // A fresh service with the always-filled settings, so the failure that follows can come from the
  // unknown unit and not from the fill rate.
  Make(TestAdsSettings());
  ads->LoadRewarded("someone-elses-unit");
  Pump(0.1f);
  EXPECT_EQ(Take(), (std::vector<E>{E::FailedToLoad}));
}

// --- the dispatcher ---

// A world with the dispatcher and a scene of `objects` (JSON, comma-separated).
class Dispatcher : public ::testing::Test {
 protected:
  explicit Dispatcher(AdsSettings s = TestAdsSettings()) : f(s) {}
  // The dispatcher lets go of a test's own service before the world goes.
  ~Dispatcher() override { f.services.ads = f.ads.get(); }
  // The profile is written before MakeAds, so the dispatcher finds its values from the start. With
  // noads at 0 the banner and interstitials are on; 1 turns them off. The scene is loaded after
  // the dispatcher, which survives the load, and one frame lets everything start.
  void Open(const std::string& objects = "", int noads = 0) {
    f.ArmProfile("3");
    f.profile->SetInt("noads", noads);
    f.MakeAds();
    f.Load(R"({"objects": [{"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
                           "components": [{"type": "Camera", "orthographicSize": 5}]})" +
           (objects.empty() ? "" : ", " + objects) + "]}");
    f.Frames(1);
  }
  ads_go& ads() { return f.Get<ads_go>("ADS"); }
  void Send(const char* message, MessageArg arg = {}) { f.world->SendMessage(f.Find("ADS"), message, arg); }
  // The reports since the last call, each as "name" or "name result".
  std::vector<std::string> Reports() {
    // This frame lets the service deliver its events; with instant ads, a single one carries a
    // video from its start to its close. It also moves the game timer, so tests about exact times
    // set the timer again after calling this.
    f.Frames(1);
    std::vector<std::string> out;
    for (auto& e : f.written) {
      std::string line = e.name;
      for (auto& [k, v] : e.params)
        if (k == "result") line += " " + std::get<std::string>(v);
      out.push_back(line);
    }
    f.written.clear();
    return out;
  }
  MenuWorld f;
};

TEST_F(Dispatcher, TheStartCapsTheRatePromptAndStartsTheWeaponOfferCountAfresh) {
  // Both values are stored before Open because the dispatcher corrects them as it starts: 40 comes
  // down to 3, and -2 is brought up to 0, from where the story battles of this run are counted.
  f.profile->SetInt("RateIts", 40);
  f.profile->SetInt("DoWeapRew", -2);
  Open();
  EXPECT_EQ(f.profile->GetInt("RateIts"), 3);
  EXPECT_EQ(f.profile->GetInt("DoWeapRew"), 0);
  EXPECT_TRUE(f.ads->Initialized());
  EXPECT_TRUE(f.ads->RewardedLoaded());
  EXPECT_TRUE(f.ads->InterstitialLoaded());
  EXPECT_TRUE(f.ads->BannerShown());
  // Kept across scene loads.
  f.LoadScene("3");
  EXPECT_TRUE(f.Find("ADS"));
}

TEST_F(Dispatcher, ANewPlayerSeesNoBannerAndNoInterstitialButRewardedVideosWork) {
  Open("", /*noads=*/1);
  EXPECT_FALSE(f.ads->BannerShown());
  // 20 s of play is beyond the 15 s an interstitial has to wait, so it is noads and not the timer
  // that holds it back here.
  f.Frames(60 * 20);
  Send("ShowInterstitial");
  EXPECT_TRUE(Reports().empty());
  EXPECT_FALSE(f.ads->Covering());
  Send("ShowRewarded", std::string("somewhere"));
  // "somewhere" is no paying placement, so no Reward line appears. The final "canceled" is sent
  // when the video closes, even after it was watched to the end, so it does not by itself mean an
  // unpaid video.
  EXPECT_EQ(Reports(), (std::vector<std::string>{"video_ads_started start", "video_ads_available success",
                                                 "video_ads_watch watched", "video_ads_watch canceled"}));
}

TEST_F(Dispatcher, AnInterstitialShowsAtMostOnceInFifteenSecondsOfPlay) {
  Open();
  f.Frames(60 * 10);
  EXPECT_NEAR(ads().gameTimer, 10, 0.05) << "game time counts";
  // The timer is set by hand because the limit is strict and sixtieths of a second do not add up
  // to exactly 15. At 15 the request is ignored without a report; at 15.02 it goes through.
  ads().gameTimer = 15;  // not more than 15
  Send("ShowInterstitial");
  EXPECT_TRUE(Reports().empty());
  ads().gameTimer = 15.02f;
  Send("ShowInterstitial");
  // The order differs from a rewarded video's: here the watch is reported before the availability.
  EXPECT_EQ(Reports(), (std::vector<std::string>{"video_ads_started start", "video_ads_watch watched",
                                                 "video_ads_available success"}));
  EXPECT_EQ(ads().gameTimer, 0) << "reset by the shown one, and no game time passes under it";
  f.Frames(60 * 10);
  Send("ShowInterstitial");
  EXPECT_TRUE(Reports().empty()) << "10 s later: nothing, not even a report";
  // A paused battle does not count.
  f.world->time().timeScale = 0;
  const float before = ads().gameTimer;
  // Half a minute of real frames at scale 0. If the timer counted real time it would pass 15 s
  // during a pause, and an interstitial would become due without any play.
  f.Frames(60 * 30);
  EXPECT_EQ(ads().gameTimer, before);
}

class DispatcherNoFill : public Dispatcher {
 protected:
  // Static because its result is an argument to the base class constructor, which runs before this
  // object's own members exist.
  static AdsSettings NoFill() {
    AdsSettings s = TestAdsSettings();
    s.fillRate = 0;
    return s;
  }
  DispatcherNoFill() : Dispatcher(NoFill()) {}
};

TEST_F(DispatcherNoFill, AnAdNotLoadedIsReportedNotAvailableAndTheTimerRunsOn) {
  Open();
  // 16 s puts the timer past its limit, so the request gets as far as asking for an ad and the
  // missing fill is what stops it.
  f.Frames(60 * 16);
  const float before = ads().gameTimer;
  Send("ShowInterstitial");
  EXPECT_EQ(Reports(), (std::vector<std::string>{"video_ads_available not_availabe"}));
  EXPECT_GT(ads().gameTimer, before) << "a failed attempt does not reset the timer";
  Send("ShowRewarded", std::string("ReceiveRevive"));
  EXPECT_EQ(Reports(), (std::vector<std::string>{"video_ads_available not_available"}));
  // The placement's name is stored even though no video could be shown. The next request
  // overwrites it, so the stored name alone does not tell that a video is playing.
  EXPECT_EQ(ads().paramReward, "ReceiveRevive");
}

// An ads service whose video loads answer on the next pump: the first `failures` fail, the
// later ones fill. It notes the time of every request.
class ScriptedVideos final : public AdsService {
 public:
  // Compared with the total number of requests, not with those still to come. With 7, requests one
  // to seven fail and the eighth fills; raising it to 9 later makes the ninth fail and the tenth
  // fill.
  int failures = 0;
  std::vector<double> requestedAt;
  void Initialize(const std::string&) override {}
  void CreateBanner(const std::string&) override {}
  void LoadBanner() override {}
  void ShowBanner() override {}
  void HideBanner() override {}
  void CreateInterstitial(const std::string&) override {}
  void LoadInterstitial() override {}
  bool InterstitialLoaded() const override { return false; }
  void ShowInterstitial() override {}
  void SetRewardedHandler(Handler h) override { handler_ = std::move(h); }
  // Every request is timed, but one made while a video is already loaded is left without an
  // answer, so it sends no event.
  void LoadRewarded(const std::string&) override {
    requestedAt.push_back(now_);
    pending_ = !loaded_;
  }
  bool RewardedLoaded() const override { return loaded_; }
  // Uses the video up and sends no events at all: nothing opens, pays or closes. Tests with this
  // service can therefore check requests and notices, but not rewards.
  void ShowRewarded() override { loaded_ = false; }
  void Pump(World&, float seconds) override {
    now_ += seconds;
    if (!pending_) return;
    // Cleared before the handler is called, because the handler may ask for the next load right
    // away. Clearing it afterwards would wipe out that new request and the retries would stop.
    pending_ = false;
    loaded_ = static_cast<int>(requestedAt.size()) > failures;
    if (handler_) handler_(loaded_ ? AdEvent::Loaded : AdEvent::FailedToLoad);
  }
  bool Covering() const override { return false; }

 private:
  Handler handler_;
  double now_ = 0;
  bool pending_ = false, loaded_ = false;
};

// After a failed load the video is asked for again, 5 s later, then twice as long after each
// failure up to 2 min; a paused battle does not hold the asking. Once one loads, the next
// failure waits 5 s again.
TEST_F(Dispatcher, AFailedVideoLoadIsAskedForAgainWithAGrowingWait) {
  ScriptedVideos videos;
  videos.failures = 7;
  f.services.ads = &videos;
  Open();
  f.world->time().timeScale = 0;
  // The seven expected waits add up to 395 s, so 400 s is just enough for the eighth request to be
  // made and answered. The pause set above shows that the waits run on real time.
  f.Frames(60 * 400);
  std::vector<double> waits;
  for (size_t i = 1; i < videos.requestedAt.size(); ++i)
    waits.push_back(videos.requestedAt[i] - videos.requestedAt[i - 1]);
  const std::vector<double> expected{5, 10, 20, 40, 80, 120, 120};
  ASSERT_EQ(waits.size(), expected.size()) << "one request at the start and one after each failure";
  // A request can fall only on a frame, so each wait may be off by about one sixtieth; one and a
  // half frames allow for that without hiding a wrong wait.
  for (size_t i = 0; i < waits.size(); ++i) EXPECT_NEAR(waits[i], expected[i], 1.5 / 60) << i;
  ASSERT_TRUE(videos.RewardedLoaded()) << "the eighth load fills";

  // A watched video asks for the next one at once; when that fails, 5 s later again.
  videos.failures = 9;
  // Showing the loaded video triggers request nine, which fails (9 is not more than 9). The tenth
  // must follow after 5 s and not after another 120 s, which proves that the earlier success reset
  // the wait. The 6 s run covers this one wait.
  Send("ShowRewarded", std::string("somewhere"));
  f.Frames(60 * 6);
  ASSERT_EQ(videos.requestedAt.size(), 10u);
  EXPECT_NEAR(videos.requestedAt[9] - videos.requestedAt[8], 5, 1.5 / 60);
}

TEST_F(Dispatcher, APlacementPressedWithNoVideoLoadedSaysSoAndPaysNothing) {
  ScriptedVideos videos;
  videos.failures = 1000;
  f.services.ads = &videos;
  // The scene holds what a paid x3 reward would change: a panel worth 300 gold and its button.
  // Unchanged gold and a button still in place then show that nothing was paid.
  Open(R"({"name": "GetResourcesPlayMode", "components": [{"type": "GetResources", "goldGet": 300}]},
         {"name": "b_receive2"})");
  f.profile->SetInt("gold", 1300);
  // Each pass of the loop owns its app services and destroys them at its end. The fixture's own
  // are kept here and put back after the loop, so the world is not left pointing at a destroyed
  // object.
  AppServices* before = f.services.app;
  for (const std::string lang : {"en", "ru"}) {
    SCOPED_TRACE(lang);
    auto app = MakeDesktopAppServices(lang);
    f.services.app = app.get();
    Send("ShowRewarded", std::string("GetResourcesPlayMode"));
    EXPECT_EQ(Reports(), (std::vector<std::string>{"video_ads_available not_available"}));
    ASSERT_TRUE(f.Find("noVideoNoticeText")) << "the player is told";
    const Text& text = f.Get<Text>("noVideoNoticeText");
    EXPECT_EQ(text.text, lang == "ru" ? "нет доступного видео" : "no video available");
    EXPECT_GE(text.fontSize, 16);
    EXPECT_FALSE(f.Get<Image>("noVideoNoticeStrip").catchesPresses) << "the game under it still takes presses";
    EXPECT_EQ(f.profile->GetInt("gold"), 1300) << "nothing paid";
    EXPECT_TRUE(f.Find("b_receive2"));
    f.world->time().timeScale = 0;  // a paused battle does not keep it up
    // The notice has to be gone within 3 s of real time. That also clears the way for the second
    // language, whose text must come from a notice of its own.
    f.Frames(60 * 3);
    EXPECT_FALSE(f.Find("noVideoNotice")) << "the notice goes after a while";
    f.world->time().timeScale = 1;
  }
  f.services.app = before;
}

TEST_F(Dispatcher, TheTripledRewardGrantsTheBattleRewardTwiceMore) {
  Open(R"({"name": "GetResourcesPlayMode", "components": [{"type": "GetResources", "goldGet": 300, "gemGet": 2,
           "woodGet": 5, "fireGet": 1}]}, {"name": "b_receive2"})");
  f.profile->SetInt("gold", 1300);  // the first grant is in
  Send("ShowRewarded", std::string("GetResourcesPlayMode"));
  // The reward is reported before the watch, and the close comes last. Reward lines carry the
  // placement in the event's name, so a renamed placement changes the report too.
  EXPECT_EQ(Reports(), (std::vector<std::string>{"video_ads_started start", "video_ads_available success",
                                                 "Reward x3 GetResourcesPlayMode", "video_ads_watch watched",
                                                 "video_ads_watch canceled"}));
  // Only the two extra shares are paid by the video: 1300 + 2 * 300 = 1900. The other resources
  // start at zero here, so they end at twice the panel's amount: 2 * 2 = 4 gems, 2 * 5 = 10 wood
  // and 2 * 1 = 2 fire runes.
  EXPECT_EQ(f.profile->GetInt("gold"), 1900);
  EXPECT_EQ(f.profile->GetInt("gem"), 4);
  EXPECT_EQ(f.profile->GetInt("wood"), 10);
  EXPECT_EQ(f.profile->GetInt("fireRune"), 2);
  EXPECT_FALSE(f.Find("b_receive2"));
}

TEST_F(Dispatcher, TheDoubledDailyRewardPaysOnceMoreClosesItsWindowAndTheMenuShowsTheTotals) {
  f.ArmProfile("3");
  f.profile->SetInt("firstStart", 1);
  f.profile->SetInt("gold", 1000);
  f.MakeAds();
  // Loaded directly and not through OpenMenu, which by default marks today's reward as taken; the
  // daily window would then not open and there would be nothing to double.
  f.LoadScene("MainMenu");
  f.Frames(1);  // the day's first visit: the window has granted the bundle once
  // The gold in the bundle varies between 4000 and 8000, so the first grant is measured rather
  // than assumed. If it was 5000, the profile holds 6000 now and must hold 11000 after the video:
  // the same bundle again, not a new draw.
  const int once = f.profile->GetInt("gold") - 1000;
  ASSERT_GE(once, 4000);
  ASSERT_LE(once, 8000);
  ASSERT_EQ(f.profile->GetInt("gem"), 25);
  ASSERT_TRUE(f.Find("DailyReward"));
  f.world->SendMessage(f.Find("ADS"), "ShowRewarded", std::string("DailyReward"));
  f.Frames(2);
  EXPECT_EQ(f.profile->GetInt("gold"), 1000 + 2 * once);
  EXPECT_EQ(f.profile->GetInt("gem"), 50);
  EXPECT_FALSE(f.Find("DailyReward"));
  EXPECT_EQ(f.Label("t_gold"), std::to_string(1000 + 2 * once));
  EXPECT_EQ(f.Label("t_gem"), "50");
  EXPECT_EQ(f.Count("Reward x2 DailyReward"), 1);
}

TEST_F(Dispatcher, TheDailyChestSignalNudgesEveryOfferButtonOfItsHolder) {
  Open(R"({"name": "dailyRunesChest", "children": [
            {"name": "b_shopItem", "position": [0, 0, 0]},
            {"name": "b_shopItem", "position": [5, 0, 0], "rotation": 90},
            {"name": "other", "position": [9, 0, 0]}]},
          {"name": "dailyGemChest", "children": [{"name": "b_shopItem"}]})");
  Send("ShowRewarded", std::string("dailyRunesChest"));
  EXPECT_EQ(Reports(), (std::vector<std::string>{"video_ads_started start", "video_ads_available success",
                                                 "Reward dailyRunesChest", "video_ads_watch watched",
                                                 "video_ads_watch canceled"}));
  auto& kids = f.Get("dailyRunesChest").Children();
  EXPECT_NEAR(kids[0]->Position().x, 1, 1e-4);
  EXPECT_NEAR(kids[0]->Position().y, 1, 1e-4);
  // Each button moves one unit along its own right and one along its own up. Turned by 90 degrees,
  // right is (0, 1) and up is (-1, 0), together (-1, 1), so (5, 0) becomes (4, 1). The unturned
  // button goes from (0, 0) to (1, 1).
  EXPECT_NEAR(kids[1]->Position().x, 4, 1e-4) << "along its own right and up";
  EXPECT_NEAR(kids[1]->Position().y, 1, 1e-4);
  EXPECT_EQ(kids[2]->Position().x, 9);
  EXPECT_EQ(f.Get("dailyGemChest").Children()[0]->Position().x, 0) << "another holder stays";
}

TEST_F(Dispatcher, AnUnknownPlacementPaysNothingButIsReportedWatched) {
  Open(R"({"name": "GetResourcesPlayMode", "components": [{"type": "GetResources", "goldGet": 300}]})");
  // The name differs from the scene object's by case alone, which shows that placements are
  // matched exactly. The panel is present, so a looser match would pay 600 gold.
  Send("ShowRewarded", std::string("getresourcesplaymode"));
  EXPECT_EQ(Reports(), (std::vector<std::string>{"video_ads_started start", "video_ads_available success",
                                                 "video_ads_watch watched", "video_ads_watch canceled"}));
  EXPECT_EQ(f.profile->GetInt("gold"), 0);
}

TEST_F(Dispatcher, ASecondRequestBeforeTheRewardMakesTheFirstVideoPayTheSecondPlacement) {
  Open(R"({"name": "GetResourcesPlayMode", "components": [{"type": "GetResources", "goldGet": 300}]},
          {"name": "b_receive2"})");
  // No frame runs between the two requests, so the first video has not paid yet when the second
  // name replaces the first. The reward looks up the stored name at the moment it is paid, not
  // when the video was asked for.
  Send("ShowRewarded", std::string("nothing"));
  Send("ShowRewarded", std::string("GetResourcesPlayMode"));
  f.Frames(1);
  // 2 * 300 from an empty purse: the second placement was paid once. Two payments would have made
  // 1200.
  EXPECT_EQ(f.profile->GetInt("gold"), 600);
}

TEST(FreeWeapon, TheIndexRangeFollowsTheStoryScene) {
  struct Case {
    int scene, low, high;
  };
  for (const Case& c : {Case{1, 6, 15}, Case{3, 6, 15}, Case{11, 6, 15}, Case{12, 7, 16}, Case{18, 13, 22},
                        Case{19, 14, 23}, Case{22, 14, 23}, Case{-5, 6, 15}}) {
    // The result is the end of a range of ten indices, itself excluded: scene 12 gives 17, so
    // weapons 7 to 16. In these cases the bound is the scene plus 5, with the scene held between
    // 11 and 19: scene 3 counts as 11 and gives 16, scene 22 counts as 19 and gives 24.
    const int b = FreeWeaponBound(c.scene);
    EXPECT_EQ(b - 10, c.low) << c.scene;
    EXPECT_EQ(b - 1, c.high) << c.scene;
  }
}

// In the game's story arena "3", with the dispatcher of a run.
class InArena : public ::testing::Test {
 protected:
  void Open(const char* scene = "3") {
    f.ArmProfile("3");
    f.profile->SetInt("firstStart", 1);
    f.MakeAds();
    f.LoadScene(scene);
    f.Frames(2);
  }
  MenuWorld f;
};

// A shown banner takes the bottom strip of the window: the arena's picture and its controls
// keep above it, so the banner hides neither a control nor a fighter; without it they fill
// the window again.
TEST_F(InArena, ABannerKeepsTheArenaAndItsControlsAboveIt) {
  // Set before Open, because the dispatcher is made in there and the banner must be on from its
  // start.
  f.profile->SetInt("noads", 0);
  Open("1multiplayer1v1");
  f.Frames(60 * 5);  // the controls show once the countdown is over
  ASSERT_TRUE(f.ads->BannerShown());
  for (Vec2 view : {Vec2{1280, 720}, Vec2{800, 480}}) {
    SCOPED_TRACE(view.x);
    // The strip is 44 parts of 720 of the window's height and scales with it: its top is at 676 in
    // a 720 high window and at about 450.7 in a 480 high one. Screen y grows downwards, so "above"
    // means a smaller y.
    const float bannerTop = view.y * (1 - 44.0f / 720);
    auto banner = f.Get("adBanner").GetComponent<Image>()->ScreenRect(view);
    ASSERT_TRUE(banner);
    EXPECT_NEAR(banner->y, bannerTop, 0.5f);
    EXPECT_LE(f.Get<Camera>("Main Camera").Viewport(view).y + f.Get<Camera>("Main Camera").Viewport(view).h,
              bannerTop + 0.01f);
    int controls = 0;  // every shown element of the game's canvases
    for (GameObject* o : f.world->AllObjects()) {
      // Skipped are hidden elements, those without a canvas, and canvases marked to lie over the
      // reserved strip, where the banner itself belongs. Everything else must end at or above the
      // banner's top.
      auto* element = o->GetComponent<UiElement>();
      if (!element || !o->ActiveInHierarchy() || !element->OwnerCanvas() || element->OwnerCanvas()->overReservedStrip)
        continue;
      auto r = element->ScreenRect(view);
      ASSERT_TRUE(r) << o->Path();
      EXPECT_LE(r->y + r->h, bannerTop + 0.01f) << o->Path();
      ++controls;
    }
    // Guards the loop: if every element had been skipped, the checks above would pass without
    // having tested anything.
    EXPECT_GT(controls, 0);
  }
  f.ads->HideBanner();
  f.Frames(1);
  const ViewRect full = f.Get<Camera>("Main Camera").Viewport({1280, 720});
  EXPECT_NEAR(full.y + full.h, 720, 0.01f);
}

TEST_F(InArena, TheFreeWeaponLiesRightOfTheHeroAndComesFromScenesThreeRange) {
  Open();
  WeaponCollector& catalogue = f.Get<WeaponCollector>("_WeaponCollector");
  std::set<std::string> allowed;
  // Indices 6 to 15 are the ten that FreeWeaponBound gives for scene 3. Instantiated objects carry
  // "(Clone)" after the name of their original, so the names are compared in that form.
  for (int i = 6; i <= 15; ++i) allowed.insert(catalogue.Weapons[i]->Name() + "(Clone)");
  std::set<std::string> seen;
  for (int i = 0; i < 40; ++i) {
    // The weapon's name is not known beforehand, so new objects are found by comparison: whatever
    // was not in this list and has no parent is either the marker, known by its name, or the
    // weapon.
    const auto before = f.world->AllObjects();
    const Vec3 hero = f.Get("HERO").Position();
    f.world->SendMessage(f.Find("ADS"), "ShowRewarded", std::string("ReceiveGameWeapon"));
    f.Frames(1);
    GameObject* weapon = nullptr;
    GameObject* marker = nullptr;
    std::set<GameObject*> old(before.begin(), before.end());
    for (GameObject* o : f.world->AllObjects())
      if (!old.count(o) && !o->ParentPtr()) (o->Name() == "weaponHere(Clone)" ? marker : weapon) = o;
    ASSERT_TRUE(weapon && marker);
    EXPECT_TRUE(allowed.count(weapon->Name())) << weapon->Name();
    seen.insert(weapon->Name());
    EXPECT_NEAR(weapon->Position().x, hero.x + 4.5f, 1e-3);
    EXPECT_NEAR(weapon->Position().y, hero.y, 1e-3);
    EXPECT_EQ(marker->Position(), weapon->Position());
    // Both are removed so that a new round starts without the last one's weapon and marker lying
    // beside the hero.
    f.world->Destroy(weapon->Ref());
    f.world->Destroy(marker->Ref());
  }
  // Forty draws from ten weapons; more than four different ones show that the choice really varies
  // and does not settle on one index.
  EXPECT_GT(seen.size(), 4u);
  EXPECT_EQ(f.Count("Reward ReceiveGameWeapon"), 40);
}

TEST_F(InArena, TheReviveVideoRevivesTheHeroAndResumesTheBattle) {
  Open();
  Stats& hero = f.Get<Stats>("HERO");
  // The hero's health is set directly and the offer is opened by its message, so the test does not
  // depend on how a battle is lost. Opening the offer is what stops the time, as the next check
  // shows.
  hero.hp = 0;
  f.world->SendMessage(f.Find("reviveHero"), "DoScript");
  EXPECT_EQ(f.world->time().timeScale, 0);
  f.Tap("b_receiveRevive");
  f.Frames(1);
  EXPECT_EQ(hero.hp, hero.maxHp);
  EXPECT_EQ(f.world->time().timeScale, 1);
  EXPECT_FALSE(f.Find("reviveHero"));
  EXPECT_EQ(f.Count("Reward RiviveHero"), 1);
  EXPECT_TRUE(f.Find("ButtonPause")) << "the offer is closed: the battle can be paused again";
}

// The end screen of a won story battle in arena "3": what the x3 video pays is what its
// panel shows, and a video closed before its end leaves the button as it was.
class EndScreen : public ::testing::Test {
 protected:
  explicit EndScreen(AdsSettings s = TestAdsSettings()) : f(s) {}
  void WinAndWaitForThePanel() {
    f.ArmProfile("3");
    f.profile->SetInt("firstStart", 1);
    f.MakeAds();
    f.LoadScene("3");
    f.Frames(2);
    MainConfig& battle = f.Get<MainConfig>("_MainConfig");
    // Far more damage than needed, so the battle ends in one blow. The Stats component sits on the
    // parent of the player's object, not on the object itself.
    battle.players[1]->ParentPtr()->GetComponent<Stats>()->DoDamage(100000, 0);
    f.Frames(60 * 6);  // the reward panel slides in and shows its contents
    ASSERT_TRUE(battle.gameEnd);
    ASSERT_TRUE(f.Find("b_receive2"));
  }
  MenuWorld f;
};

TEST_F(EndScreen, TheTripledRewardShowsWhatWasPaid) {
  WinAndWaitForThePanel();
  GetResources& panel = f.Get<GetResources>("GetResourcesPlayMode");
  // Read after the battle's own grant is in, so the differences below are the video's payment
  // alone.
  const int gold = f.profile->GetInt("gold"), wood = f.profile->GetInt("wood");
  ASSERT_GT(panel.goldGet, 0);
  ASSERT_GT(panel.woodGet, 0);
  EXPECT_EQ(LabelText(*panel.gold), std::to_string(panel.goldGet));
  f.Tap("b_receive2");
  f.Frames(2);
  EXPECT_EQ(f.Count("Reward x3 GetResourcesPlayMode"), 1);
  // Payment and label differ on purpose: with 100 gold on the panel, the video adds 200 to the
  // profile while the label goes to 300, the first grant included.
  EXPECT_EQ(f.profile->GetInt("gold") - gold, 2 * panel.goldGet);
  EXPECT_EQ(f.profile->GetInt("wood") - wood, 2 * panel.woodGet);
  EXPECT_EQ(LabelText(*panel.gold), std::to_string(3 * panel.goldGet)) << "the panel shows the whole pay";
  EXPECT_EQ(LabelText(*panel.wood), std::to_string(3 * panel.woodGet));
}

// Videos that play for a while and wait for the player's close.
AdsSettings LongVideos() {
  AdsSettings s = TestAdsSettings();
  // The test closes the video after 30 frames, half a second in, so 30 s leaves no doubt that the
  // reward was not reached.
  s.videoLength = 30;
  s.autoClose = false;
  return s;
}
class EndScreenLongVideo : public EndScreen {
 protected:
  EndScreenLongVideo() : EndScreen(LongVideos()) {}
};

TEST_F(EndScreenLongVideo, AClosedX3VideoLeavesItsButtonAsItWas) {
  WinAndWaitForThePanel();
  GameObject& button = f.Get("b_receive2");
  const Vec3 scale = button.LocalScale();
  // The check needs a button whose width and height differ. One that was put back with the same
  // factor on both axes would look right if it were square, and would come out too tall here.
  ASSERT_NE(scale.x, scale.y) << "a wide button";
  const std::string gold = LabelText(*f.Get<GetResources>("GetResourcesPlayMode").gold);
  f.Tap("b_receive2");
  ASSERT_TRUE(f.ads->Covering());
  f.Frames(30);
  f.ads->PressClose();
  f.Frames(60);
  EXPECT_FALSE(f.ads->Covering());
  EXPECT_EQ(f.Count("Reward x3 GetResourcesPlayMode"), 0);
  ASSERT_TRUE(f.Find("b_receive2")) << "unpaid: the offer stays";
  EXPECT_FLOAT_EQ(button.LocalScale().x, scale.x);
  EXPECT_FLOAT_EQ(button.LocalScale().y, scale.y) << "no taller than it was";
  EXPECT_FLOAT_EQ(button.LocalScale().z, scale.z);
  EXPECT_EQ(LabelText(*f.Get<GetResources>("GetResourcesPlayMode").gold), gold);
}

// With the videos of the game's own settings (seconds long, closed by the player), the offer
// pays once the video has run to its end; the video then waits for the player to close it.
TEST(InArenaWithRealVideos, TheReviveAndTheWeaponOfferPayAfterTheWholeVideo) {
  std::string error;
  auto settings = AdsSettings::Load(std::filesystem::path(TF_DATA_DIR) / "ads.json", error);
  ASSERT_TRUE(settings) << error;
  settings->fillRate = 1;  // this test is about watching, not about filling
  MenuWorld f(*settings);
  f.ArmProfile("3");
  f.profile->SetInt("firstStart", 1);
  f.MakeAds();
  f.Frames(1);
  f.LoadScene("3");
  // The first video is asked for when the dispatcher starts; half a second beyond the configured
  // delay makes sure it is loaded before the offer is pressed.
  f.Frames(static_cast<int>(60 * (settings->loadDelay + 0.5)));
  ASSERT_TRUE(f.ads->RewardedLoaded());

  Stats& hero = f.Get<Stats>("HERO");
  hero.hp = 0;
  f.world->SendMessage(f.Find("reviveHero"), "DoScript");
  f.Tap("b_receiveRevive");
  EXPECT_TRUE(f.ads->Covering());
  // Stops about half a second before the end, and the 60 frames further down cross it. Lengths are
  // taken from the settings, so the test follows the file when its values change.
  f.Frames(static_cast<int>(60 * (settings->videoLength - 0.5)));
  EXPECT_EQ(hero.hp, 0) << "not before the end of the video";
  EXPECT_EQ(f.world->time().timeScale, 0);
  // On this control a press would turn the revive down and close the offer. The offer is still
  // there, so the video took the press.
  f.Tap("b_notNeedRevive");
  EXPECT_TRUE(f.Find("reviveHero")) << "a press on the video does not reach the battle";
  f.Frames(60);
  EXPECT_EQ(hero.hp, hero.maxHp);
  EXPECT_EQ(f.world->time().timeScale, 0) << "the battle stands still until the video is closed";
  EXPECT_TRUE(f.ads->Covering()) << "the video waits to be closed";
  Input& in = f.world->mutableInput();
  // Tap works with world positions and marks the screen position invalid, so the ad's close
  // control needs this press in screen coordinates instead.
  in.pointerScreen = f.Get<Image>("adClose").ScreenRect(in.viewSize)->Center();
  in.pointerScreenValid = true;
  in.pressBegan = true;
  f.Frames(1);
  EXPECT_FALSE(f.ads->Covering());
  EXPECT_EQ(f.world->time().timeScale, 1) << "the paid revive resumes the battle once the video is closed";
  EXPECT_EQ(f.Count("Reward RiviveHero"), 1);

  // The weapon offer of a fourth story battle, through a whole video.
  f.profile->SetInt("DoWeapRew", 3);
  f.LoadScene("3");
  f.Frames(2);
  // An offer that is being made hangs on the main camera; the parent tells it apart from one that
  // merely exists in the scene.
  ASSERT_EQ(f.Get("weaponOffer").Parent(), f.world->MainCamera());
  // The revive used up the loaded video, so another has to load before this offer can be taken.
  // Loading goes on although the offer has stopped the game's time.
  f.Frames(static_cast<int>(60 * (settings->loadDelay + 0.5)));
  f.Tap("b_receiveWeapon");
  EXPECT_TRUE(f.ads->Covering());
  f.Frames(static_cast<int>(60 * (settings->videoLength - 0.5)));
  EXPECT_FALSE(f.Find("weaponHere(Clone)")) << "not before the end of the video";
  f.Frames(60);
  EXPECT_TRUE(f.Find("weaponHere(Clone)"));
  EXPECT_EQ(f.Count("Reward ReceiveGameWeapon"), 1);
}

// A full-screen ad stops the game's time while it is shown, as a phone pauses the game under
// it, and gives back the scale it found; the interstitial that covers the next arena holds
// that arena's countdown until it is closed.
TEST(UnderAFullScreenAd, TheGameStandsStillAndTheNextArenasCountdownWaitsForTheClose) {
  AdsSettings s = TestAdsSettings();
  s.interstitialLength = 3;
  s.videoLength = 4;
  s.autoClose = false;
  MenuWorld f(s);
  f.ArmProfile("3");
  f.profile->SetInt("firstStart", 1);
  f.profile->SetInt("noads", 0);
  f.MakeAds();
  f.LoadScene("3");
  // Looks the hero up at each call, because loading a scene replaces him; a reference kept from
  // the first arena would not be valid in the second.
  auto fightOn = [&] { return f.Get("HERO").FindChild("_BodyMain")->GetComponent<Controll>()->startFight; };
  f.Frames(60 * 4);
  ASSERT_TRUE(fightOn());
  auto send = [&](const char* message, MessageArg arg = {}) { f.world->SendMessage(f.Find("ADS"), message, arg); };

  // The scale of 0 is the telling case: an ad that simply set the scale to 1 on closing would set
  // a paused battle running again.
  for (const float scale : {1.0f, 0.0f}) {  // a running battle, and one paused before the video
    SCOPED_TRACE(scale);
    f.world->time().timeScale = scale;
    const double before = f.world->time().time;
    send("ShowRewarded", std::string("somewhere"));
    ASSERT_TRUE(f.ads->Covering());
    f.Frames(60 * 2);
    EXPECT_EQ(f.world->time().timeScale, 0);
    // Compared for equality without a tolerance: under the ad not even one frame's worth of game
    // time may be added.
    EXPECT_EQ(f.world->time().time, before) << "no game time passes under the video";
    f.ads->PressClose();
    f.Frames(1);
    EXPECT_FALSE(f.ads->Covering());
    EXPECT_EQ(f.world->time().timeScale, scale) << "the scale it found";
  }
  // The last pass left the game paused, so the scale is set back before the interstitial;
  // otherwise that ad would find 0 and give back 0.
  f.world->time().timeScale = 1;

  // NEXT LEVEL: the interstitial, then the next arena under it.
  f.Get<ads_go>("ADS").gameTimer = 20;
  send("ShowInterstitial");
  ASSERT_TRUE(f.ads->Covering());
  f.LoadScene("3");
  // 5 s is longer than the 3 s interstitial and also longer than the countdown. The ad still
  // covers the screen because autoClose is off, and the fight has not begun because the countdown
  // has not run.
  f.Frames(60 * 5);
  ASSERT_TRUE(f.ads->Covering()) << "an interstitial waits to be closed";
  EXPECT_FALSE(fightOn()) << "no fight under the ad";
  f.ads->PressClose();
  f.Frames(1);
  ASSERT_FALSE(f.ads->Covering());
  EXPECT_EQ(f.world->time().timeScale, 1);
  // The countdown takes between 2 and 3 s: no fight after 2 s from the close, a fight one second
  // later. Had part of it run under the ad, the first check would already find the fight on.
  f.Frames(60 * 2);
  EXPECT_FALSE(fightOn()) << "the countdown runs its whole length after the close";
  f.Frames(60);
  EXPECT_TRUE(fightOn());
}

// The countdown itself waits for the screen: an arena opened under a shown ad keeps its
// opening for after the close even where nothing stops the game's time.
TEST(UnderAFullScreenAd, AnArenasCountdownBeginsOnlyOnceNoAdCoversTheScreen) {
  AdsSettings s = TestAdsSettings();
  s.autoClose = false;
  MenuWorld f(s);
  f.ArmProfile("3");
  f.profile->SetInt("firstStart", 1);
  // No dispatcher is made here; the service is driven by hand. Nothing then sets the time scale to
  // 0 under the ad, so the arena itself has to notice that the screen is covered. The pump of 0 s
  // is enough to finish a load without delay.
  f.ads->Initialize(s.appId);
  f.ads->CreateInterstitial(s.interstitialUnit);
  f.ads->LoadInterstitial();
  f.ads->Pump(*f.world, 0);
  f.ads->ShowInterstitial();
  ASSERT_TRUE(f.ads->Covering());
  f.LoadScene("3");
  auto fightOn = [&] { return f.Get("HERO").FindChild("_BodyMain")->GetComponent<Controll>()->startFight; };
  f.Frames(60 * 4);
  EXPECT_FALSE(fightOn());
  f.ads->PressClose();
  // The same two checks as with a stopped clock, at 2 s and 3 s after the close. The 4 s under the
  // ad must not have counted, although game time was running.
  f.Frames(60 * 2);
  EXPECT_FALSE(fightOn());
  f.Frames(60);
  EXPECT_TRUE(fightOn());
}

// The weapon offer comes in the 4th and the 8th story battle after a start of the app, and
// never in other modes (which do not count).
TEST_F(InArena, TheWeaponOfferComesInTheFourthAndEighthStoryBattleOfARun) {
  f.ArmProfile("3");
  f.profile->SetInt("firstStart", 1);
  f.profile->SetInt("DoWeapRew", -2);  // a fresh profile's value
  f.MakeAds();
  std::vector<int> shown;
  for (int battle = 1; battle <= 9; ++battle) {
    // The ladder battle is put between the two offers on purpose. If it were counted, the second
    // offer would come in the seventh story battle instead of the eighth.
    if (battle == 5) {
      f.LoadScene("1multiplayer1v1");
      f.Frames(2);
      EXPECT_FALSE(f.Find("weaponOffer")) << "no offer in a ladder battle";
    }
    f.LoadScene("3");
    f.Frames(2);
    // Finding the object is not enough: it counts as shown when it hangs on the main camera, which
    // is where an offer is placed when it is made.
    if (ObjectRef offer = f.Find("weaponOffer"); offer && offer->Parent() == f.world->MainCamera()) {
      shown.push_back(battle);
      EXPECT_EQ(f.world->time().timeScale, 0);
      f.Tap("b_receiveWeapon");
      f.Frames(2);
      // Reports are not cleared in this test, so the number of payments must keep step with the
      // number of offers: one after battle 4, two after battle 8.
      EXPECT_EQ(f.Count("Reward ReceiveGameWeapon"), static_cast<int>(shown.size())) << "the offer pays";
    }
  }
  EXPECT_EQ(shown, (std::vector<int>{4, 8}));
}

}  // namespace
}  // namespace tf::test
