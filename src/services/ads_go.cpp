/*
 * Drives the ads service for the whole run and turns a watched video into its reward. ShowRewarded
 * stores the placement in paramReward, the service sends its events through the handler set in
 * Start, and OnRewardedEvent pays the stored placement through PayPlacement. Update pumps the
 * service in real seconds, retries failed video loads and holds the game's time scale at 0 under a
 * full-screen ad. A run may have no service, so callers test for null; the three Request methods
 * do not, and may only be called after that test.
 */
#include "services/ads_go.h"

#include <algorithm>

#include "battle/Stats.h"
#include "economy/GetResources.h"
#include "economy/ShopGoods.h"
#include "platform/base/Log.h"
#include "platform/controls/Ui.h"
#include "platform/overlays/Ads.h"
#include "platform/scene/World.h"
#include "platform/store/ProfileStore.h"
#include "platform/store/Saturate.h"
#include "profile/Keys.h"
#include "profile/ObjectNames.h"
#include "profile/WeaponCollector.h"
#include "ui/Language.h"

namespace tf {

namespace {
// Compared with gameTimer, which adds scaled time, so a paused battle does not bring the next
// interstitial closer.
constexpr float kSecondsBetweenInterstitials = 15;
constexpr int kRatePromptCap = 3;
constexpr const char* kInterstitialPlacement = "nextLevel";
// The free weapon: an index below b = scene number + 5, held within [16, 24], and above b - 10.
constexpr int kWeaponSceneOffset = 5, kWeaponHighestBound = 24, kWeaponLowestBound = 16, kWeaponSpread = 10;
constexpr Vec3 kFreeWeaponOffset{4.5f, 0, 0};
// A daily offer's button is nudged off its rest place; seeing that, it pays (daily offers).
constexpr float kOfferNudge = 1;
// A placement pressed while no video is loaded says so on screen for a while, above the game
// and below a shown ad, without taking presses.
constexpr float kNoVideoNoticeSeconds = 2.5f;
constexpr int kNoVideoNoticeOrder = 900;
constexpr Vec2 kNoVideoNoticeSize{640, 72};
constexpr float kNoVideoNoticeY = -120;
constexpr float kNoVideoNoticeFont = 36;

AnalyticsParams AdParams(const char* type, const std::string& placement, const char* result) {
  return {{"ad_type", std::string(type)}, {"placement", placement}, {"result", std::string(result)}};
}
}  // namespace

AdsService* ads_go::Service() { return GetWorld().services().ads; }

void ads_go::Report(std::string name, AnalyticsParams params) {
  Analytics& a = GetWorld().analytics();
  a.Report(std::move(name), std::move(params));
  // Sent at once, so that an event does not wait in the buffer for a later one.
  a.SendBuffered();
}

void ads_go::Awake() {
  ProfileStore& p = GetWorld().profile();
  // Only a stored count above the cap changes: 5 becomes 3, while 2 stays 2.
  if (keys::RateIts.Get(p) > kRatePromptCap) keys::RateIts.Set(p, kRatePromptCap);
  // rewardWeaponInGame raises this count in story battles; starting from 0 here means battles of
  // an earlier run do not bring its offer closer.
  keys::DoWeapRew.Set(p, 0);
}

void ads_go::Start() {
  World& w = GetWorld();
  ProfileStore& p = w.profile();
  w.DontDestroyOnLoad(Object().Ref());
  AdsService* ads = Service();
  if (!ads) {
    LogLine("ads: no ads service in this run; no ad will load");
    return;
  }
  ads->Initialize(appId);
  if (showBanner && !keys::AdsOff(p)) {
    RequestBanner();
    ads->ShowBanner();
  }
  // The handler holds a checked reference instead of `this`, so an event that arrives after the
  // component is gone is dropped.
  CompRef<ads_go> self = RefTo(*this);
  ads->SetRewardedHandler([self](AdEvent e) {
    if (ads_go* me = self.Get()) me->GetWorld().Guard(*me, "ad event", [&] { me->OnRewardedEvent(e); });
  });
  // The first loads are requested after the handler is set, so that the video's Loaded or
  // FailedToLoad event has a receiver.
  RequestInterstitial();
  RequestRewarded();
}

void ads_go::OnDestroy() {
  if (AdsService* ads = Service()) ads->SetRewardedHandler({});
}

void ads_go::Update() {
  World& w = GetWorld();
  gameTimer += w.time().deltaTime;
  const float real = w.time().unscaledDeltaTime;
  // Stands before the null test because the notice is also shown in a run without an ads service
  // and must still time out there.
  KeepNoVideoNotice(real);
  AdsService* ads = Service();
  if (!ads) return;
  if (rewardedRetryIn > 0 && (rewardedRetryIn -= real) <= 0) {
    // Cleared before the request: if the load fails during the call, OnRewardedEvent sets a new
    // wait, which a later reset would wipe out.
    rewardedRetryIn = 0;
    RequestRewarded();
  }
  ads->Pump(w, real);
  // Runs after Pump, so an ad that opens or closes during the pump changes the time scale in the
  // same frame.
  HoldTimeUnderAd();
}

// The game stands still under a full-screen ad, as a phone pauses a game when an ad takes the
// screen. A scale set while the ad is shown (a paid revive resumes the battle, a new scene
// starts its battle) is the one given back when the ad closes; otherwise the scale it had.
void ads_go::HoldTimeUnderAd() {
  AdsService* ads = Service();
  float& scale = GetWorld().time().timeScale;
  if (ads && ads->Covering()) {
    if (!pausedUnderAd) {
      pausedUnderAd = true;
      timeScaleUnderAd = scale;
    } else if (scale != 0) {
      // Example: an offer has paused the battle, so 0 was saved when the ad opened. A paid revive
      // sets the scale to 1; this line saves the 1, the scale goes back to 0, and closing the ad
      // gives 1. Without the reward the saved 0 stays and the battle remains paused under the
      // offer.
      timeScaleUnderAd = scale;
    }
    scale = 0;
  } else if (pausedUnderAd) {
    pausedUnderAd = false;
    // A scale that is no longer 0 was set since the last call and is newer than the saved one, so
    // it stays.
    if (scale == 0) scale = timeScaleUnderAd;
  }
}

void ads_go::ShowNoVideoNotice() {
  World& w = GetWorld();
  // Renewed before the lookup, so another press while the notice is up extends it to the full time
  // instead of building a second one.
  noVideoNoticeLeft = kNoVideoNoticeSeconds;
  if (w.Find(objects::noVideoNotice)) return;
  ObjectRef notice = w.CreateObject(std::string(objects::noVideoNotice));
  notice->AddComponent<Canvas>().sortingOrder = kNoVideoNoticeOrder;
  ObjectRef strip = w.CreateObject("noVideoNoticeStrip", notice);
  strip->SetLocalPosition({0, kNoVideoNoticeY, 0});
  Image& back = strip->AddComponent<Image>();
  back.size = kNoVideoNoticeSize;
  back.color = {0.1f, 0.1f, 0.15f, 0.85f};
  back.catchesPresses = false;
  ObjectRef label = w.CreateObject("noVideoNoticeText", strip);
  Text& text = label->AddComponent<Text>();
  text.size = kNoVideoNoticeSize;
  text.fontSize = kNoVideoNoticeFont;
  text.bold = true;
  text.text = PlayerLanguage(w) == "ru" ? "нет доступного видео" : "no video available";
}

void ads_go::KeepNoVideoNotice(float realSeconds) {
  if (noVideoNoticeLeft <= 0) return;
  if ((noVideoNoticeLeft -= realSeconds) > 0) return;
  noVideoNoticeLeft = 0;
  World& w = GetWorld();
  if (ObjectRef notice = w.Find(objects::noVideoNotice)) w.Destroy(notice);
}

void ads_go::RequestBanner() {
  AdsService* ads = Service();
  ads->CreateBanner(adUnitIdBanner);
  ads->LoadBanner();
  // A requested banner stays hidden until ShowBanner, which is why Start calls that right after
  // the request.
  ads->HideBanner();
}

void ads_go::RequestInterstitial() {
  AdsService* ads = Service();
  ads->CreateInterstitial(adUnitIdInter);
  ads->LoadInterstitial();
}

void ads_go::RequestRewarded() { Service()->LoadRewarded(adUnitIdReward); }

void ads_go::ShowBanner() {
  if (keys::AdsOff(GetWorld().profile())) return;
  if (AdsService* ads = Service()) ads->ShowBanner();
}

void ads_go::AdsBought() {
  // Hides without testing AdsOff: once that flag is set, HideBanner returns early and would leave
  // the banner on screen.
  if (AdsService* ads = Service()) ads->HideBanner();
}

void ads_go::HideBanner() {
  if (keys::AdsOff(GetWorld().profile())) return;
  if (AdsService* ads = Service()) {
    ads->HideBanner();
    // Prepares a fresh hidden banner for the next ShowBanner.
    RequestBanner();
  }
}

void ads_go::ShowInterstitial() {
  if (keys::AdsOff(GetWorld().profile()) || !(gameTimer > kSecondsBetweenInterstitials)) return;
  AnalyticsParams available{{"ad_type", std::string("interstitial")},
                            {"placement", std::string(kInterstitialPlacement)}};
  AdsService* ads = Service();
  if (ads && ads->InterstitialLoaded()) {
    available.emplace_back("result", std::string("success"));
    // Reset only when an ad is shown; if none was loaded, the timer keeps its value and the next
    // call may try again at once.
    gameTimer = 0;
    Report("video_ads_started", AdParams("interstitial", kInterstitialPlacement, "start"));
    ads->ShowInterstitial();
    // Stops time now instead of at the next Update, so no game time passes under the ad in
    // between.
    HoldTimeUnderAd();
    Report("video_ads_watch", AdParams("interstitial", kInterstitialPlacement, "watched"));
    RequestInterstitial();
  } else {
    available.emplace_back("result", std::string("not_availabe"));
  }
  Report("video_ads_available", std::move(available));
}

void ads_go::ShowRewarded(const std::string& placement) {
  // Set before the video is shown, because the reward event carries no placement and reads it from
  // here.
  paramReward = placement;
  AnalyticsParams available{{"ad_type", std::string("rewarded")}, {"placement", placement}};
  AdsService* ads = Service();
  if (ads && ads->RewardedLoaded()) {
    available.emplace_back("result", std::string("success"));
    Report("video_ads_started", AdParams("rewarded", placement, "start"));
    ads->ShowRewarded();
    HoldTimeUnderAd();
    RequestRewarded();
  } else {
    // Nothing is paid, and the player is told why nothing happens.
    available.emplace_back("result", std::string("not_available"));
    ShowNoVideoNotice();
  }
  Report("video_ads_available", std::move(available));
}

void ads_go::OnRewardedEvent(AdEvent e) {
  switch (e) {
    case AdEvent::Loaded:
      LogLine("HandleRewardBasedVideoLoaded event received");
      // The next failure starts again from the shortest wait.
      rewardedRetryDelay = 0;
      break;
    case AdEvent::Opening:
      LogLine("HandleRewardBasedVideoOpened event received");
      break;
    case AdEvent::Started:
      LogLine("HandleRewardBasedVideoStarted event received");
      break;
    case AdEvent::FailedToLoad:
      // Asked again later, after 5 s, then twice as long after each failure up to 2 min.
      rewardedRetryDelay =
          rewardedRetryDelay <= 0 ? kFirstRewardedRetry : std::min(rewardedRetryDelay * 2, kLongestRewardedRetry);
      // Update counts this down. Failures in a row wait 5, 10, 20, 40 and 80 seconds, then 120
      // each time, since doubling 80 would pass the limit.
      rewardedRetryIn = rewardedRetryDelay;
      break;
    case AdEvent::Rewarded: {
      // The watch is reported even when the grant cannot be paid in this scene.
      const std::string placement = paramReward;
      GetWorld().Guard(*this, "reward " + placement, [&] { PayPlacement(placement); });
      Report("video_ads_watch", AdParams("rewarded", placement, "watched"));
      break;
    }
    case AdEvent::Closed:
      Report("video_ads_watch", AdParams("rewarded", paramReward, "canceled"));
      break;
    case AdEvent::LeftApplication:
      Report("video_ads_watch", AdParams("rewarded", paramReward, "clicked"));
      break;
  }
}

void ads_go::PayPlacement(const std::string& p) {
  World& w = GetWorld();
  if (p == "GetResourcesPlayMode") {
    w.Require<GetResources>(objects::GetResourcesPlayMode).PayAgain(2);
    w.Destroy(w.Require(objects::b_receive2));
    Report("Reward x3 GetResourcesPlayMode");
  } else if (p == "DailyReward") {
    w.Require<GetResources>(objects::DailyReward).SetResource();
    w.Destroy(w.Require(objects::DailyReward));
    // The menu shows the new totals (the message of Menu.SetGoldGem(0, 0)).
    w.SendMessage(w.Require(objects::Menu), "ShowGoldGem");
    Report("Reward x2 DailyReward");
  } else if (p == "ReceiveRevive") {
    w.Require<Stats>(objects::HERO).Revive();
    // If the ad still covers the screen, HoldTimeUnderAd saves this 1 and gives it back on close.
    w.time().timeScale = 1;
    // Removing the offer runs rewardRevive::OnDestroy, which brings the pause control back.
    w.Destroy(w.Require(objects::reviveHero));
    Report("Reward RiviveHero");
  } else if (p == "ReceiveGameWeapon") {
    GrantGameWeapon();
    Report("Reward ReceiveGameWeapon");
  } else if (p == "dailyWeaponChest" || p == "dailyResourceChest" || p == "dailyRunesChest" || p == "dailyGemChest") {
    SignalDailyOffer(p);
    Report("Reward " + p);
  } else if (ObjectRef holder = w.Find(p)) {
    // A shop good a video pays (the resources page's gems): on a control of the named card.
    for (const ObjectRef& child : holder->Children())
      if (auto* good = child ? child->GetComponent<shopGood>() : nullptr; good && good->placement == p) {
        good->Grant();
        Report("Reward " + p);
      }
  }
}

int FreeWeaponBound(int sceneNumber) {
  // The sum saturates, so a huge scene number ends at the highest bound instead of overflowing.
  // Scene 3 gives 8, raised to 16 (indexes 6 to 15); scene 15 gives 20 (10 to 19); scene 30 gives
  // 35, cut to 24 (14 to 23).
  int b = SaturatingAdd(sceneNumber, kWeaponSceneOffset);
  if (b > kWeaponHighestBound) b = kWeaponHighestBound;
  if (b < kWeaponLowestBound) b = kWeaponLowestBound;
  return b;
}

void ads_go::GrantGameWeapon() {
  World& w = GetWorld();
  // The scene's number is read from its name.
  const int n = ParseInt(w.ActiveSceneName());
  const int b = FreeWeaponBound(n);
  const int index = w.rand(b - kWeaponSpread, b);
  ObjectRef weaponTemplate = w.Require<WeaponCollector>(objects::WeaponCollector).TemplateAt(index);
  const Vec3 at = w.Require(objects::HERO)->Position() + kFreeWeaponOffset;
  ObjectRef weapon = w.Instantiate(weaponTemplate, at, Object().Rotation());
  w.Instantiate(w.Require(objects::weaponHere), weapon->Position(), weapon->Rotation());
}

void ads_go::SignalDailyOffer(const std::string& placement) {
  World& w = GetWorld();
  ObjectRef holder = w.Require(placement);
  for (const ObjectRef& child : holder->Children()) {
    GameObject* c = child.Get();
    if (!c || c->Name() != "b_shopItem") continue;
    // Moves along the button's own axes: unrotated at (2, 3, 0), it goes to (3, 4, 0).
    c->SetPosition(c->Position() + c->Right() * kOfferNudge + c->Up() * kOfferNudge);
  }
}

ObjectRef CreateAdsDispatcher(World& world, const AdsSettings& settings) {
  ObjectRef ads = world.CreateObject(std::string(objects::ADS));
  world.DontDestroyOnLoad(ads);
  ads_go& go = ads->AddComponent<ads_go>();
  // The settings arrive after AddComponent, so Awake must not rely on them; Start is where they
  // are first read.
  go.showBanner = settings.showBanner;
  go.appId = settings.appId;
  go.adUnitIdBanner = settings.bannerUnit;
  go.adUnitIdInter = settings.interstitialUnit;
  go.adUnitIdReward = settings.rewardedUnit;
  return ads;
}

}  // namespace tf
