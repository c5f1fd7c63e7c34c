// The ads dispatcher on "ADS": the one owner of the banner, the interstitial and the rewarded
// video. Everyone else sends it "ShowInterstitial" or "ShowRewarded" with a placement; it
// decides whether an interstitial may show, reports every ad, and pays a watched video's
// placement. It is made once per run, before the first scene, and kept across scene loads.
#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/services/Analytics.h"

namespace tf {

class AdsService;
enum class AdEvent;
struct AdsSettings;

class ads_go : public Component {
 public:
  bool showBanner = true;
  std::string appId;
  std::string adUnitIdBanner;
  std::string adUnitIdInter;
  std::string adUnitIdReward;
  float gameTimer = 0;      // game seconds since the last interstitial
  std::string paramReward;  // the placement of the last rewarded request
  // After a failed video load the dispatcher asks again, waiting longer after each failure
  // (real seconds: a paused battle still gets its next video).
  float rewardedRetryIn = 0;     // seconds to the next request; 0: none due
  float rewardedRetryDelay = 0;  // the wait after the last failure; 0 once a video loaded
  // While a full-screen ad is shown the game's time stands still; its scale comes back on close.
  bool pausedUnderAd = false;
  float timeScaleUnderAd = 1;
  float noVideoNoticeLeft = 0;  // real seconds the "no video available" notice stays
  TF_COMPONENT(ads_go, showBanner, appId, adUnitIdBanner, adUnitIdInter, adUnitIdReward, gameTimer, paramReward,
               rewardedRetryIn, rewardedRetryDelay, pausedUnderAd, timeScaleUnderAd, noVideoNoticeLeft)
  static void Messages(auto& type) {
    type.Message("ShowInterstitial", &ads_go::ShowInterstitial)
        .Message("ShowRewarded", &ads_go::ShowRewarded)
        .Message("ShowBanner", &ads_go::ShowBanner)
        .Message("HideBanner", &ads_go::HideBanner)
        .Message("AdsBought", &ads_go::AdsBought);
  }

  // The app's start of the counts it keeps, as the dispatcher is made: before any scene's first
  // start (a new player's count of the weapon offer is written after it).
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void ShowInterstitial();
  void ShowRewarded(const std::string& placement);
  void ShowBanner();
  void HideBanner();
  // "no ads" was bought: the banner goes now (no later request brings one back).
  void AdsBought();

  // The rewarded video's events (the service calls them through the handler set at start).
  void OnRewardedEvent(AdEvent e);
  // Pays the grant of `placement` and reports its own event; nothing for an unknown one.
  void PayPlacement(const std::string& placement);

 private:
  AdsService* Service();
  void RequestBanner();
  void RequestInterstitial();
  void RequestRewarded();
  void Report(std::string name, AnalyticsParams params = {});
  void GrantGameWeapon();
  void SignalDailyOffer(const std::string& placement);
  void HoldTimeUnderAd();
  void ShowNoVideoNotice();
  void KeepNoVideoNotice(float realSeconds);
};

// The waits between the requests after failed video loads: the first, and the longest the
// doubling reaches.
inline constexpr float kFirstRewardedRetry = 5, kLongestRewardedRetry = 120;

// The bound b of the free weapon's index in story scene `sceneNumber`: the index is drawn
// from b - 10 to b - 1.
int FreeWeaponBound(int sceneNumber);

// The dispatcher's object "ADS", made and kept across scene loads; its unit ids and app id
// from the ads settings.
ObjectRef CreateAdsDispatcher(World& world, const AdsSettings& settings);

}  // namespace tf
