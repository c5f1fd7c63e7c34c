// The ads service: a banner at the bottom of the screen, an interstitial and one shared
// rewarded video, each loaded by unit id. The rewarded video raises its events through one
// handler; every event reaches the game on the main thread, from Pump, in the order the
// usual ads kits keep: loaded or failed to load; then, for a shown video, opening, started,
// rewarded (only when watched to its end), closed; leaving the app when the ad is tapped.
//
// LocalAds is our own service: it "serves" ads drawn by the game as overlays (a strip at the
// bottom, full-screen videos with a countdown and a close control), with the fill rate, the
// load delay and the video lengths of a settings file, so every path can be played.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/scene/Ref.h"
#include "platform/services/Random.h"

namespace tf {

class World;

enum class AdEvent { Loaded, FailedToLoad, Opening, Started, Rewarded, Closed, LeftApplication };
const char* AdEventName(AdEvent e);

class AdsService {
 public:
  using Handler = std::function<void(AdEvent)>;
  virtual ~AdsService();

  virtual void Initialize(const std::string& appId) = 0;

  // A banner of the standard size at the bottom of the screen, created hidden.
  virtual void CreateBanner(const std::string& unitId) = 0;
  virtual void LoadBanner() = 0;
  virtual void ShowBanner() = 0;
  virtual void HideBanner() = 0;

  virtual void CreateInterstitial(const std::string& unitId) = 0;
  virtual void LoadInterstitial() = 0;
  virtual bool InterstitialLoaded() const = 0;
  virtual void ShowInterstitial() = 0;

  // The shared rewarded video. One handler hears all its events.
  virtual void SetRewardedHandler(Handler handler) = 0;
  virtual void LoadRewarded(const std::string& unitId) = 0;
  virtual bool RewardedLoaded() const = 0;
  virtual void ShowRewarded() = 0;

  // Main thread, once a frame, before the game's own per-frame code: counts the service's time
  // (unscaled: a paused battle does not stop an ad), delivers the due events and keeps the
  // service's overlay drawn in `world`. A press that lands while an ad covers the screen is
  // taken by the ad and does not reach the game.
  virtual void Pump(World& world, float unscaledDeltaTime) = 0;
  // An ad covers the screen now.
  virtual bool Covering() const = 0;
};

// How the local service serves ads (data/ads.json, or the file given with --ads).
struct AdsSettings {
  std::string appId;
  std::string bannerUnit, interstitialUnit, rewardedUnit;
  bool showBanner = true;         // the dispatcher asks for a banner at all
  double fillRate = 1;            // chance that a load gets an ad, 0 to 1
  double loadDelay = 0;           // seconds from a load to its answer
  double interstitialLength = 0;  // seconds before the interstitial may be closed
  double videoLength = 0;         // seconds of a rewarded video
  bool autoClose = true;          // an ad closes itself when its time is up
  uint64_t seed = 1;              // the service's own random source (fills), apart from the game's

  // Ads that load at once, always fill and close by themselves: for headless runs.
  static AdsSettings Instant(AdsSettings ids);
  // Reads a settings file; on a fault nullopt and `error` names the file and the field.
  static std::optional<AdsSettings> Load(const std::filesystem::path& path, std::string& error);
  static std::optional<AdsSettings> Parse(const std::string& text, const std::string& source, std::string& error);
};

class LocalAds final : public AdsService {
 public:
  explicit LocalAds(AdsSettings settings);
  ~LocalAds() override;

  void Initialize(const std::string& appId) override;
  void CreateBanner(const std::string& unitId) override;
  void LoadBanner() override;
  void ShowBanner() override;
  void HideBanner() override;
  void CreateInterstitial(const std::string& unitId) override;
  void LoadInterstitial() override;
  bool InterstitialLoaded() const override;
  void ShowInterstitial() override;
  void SetRewardedHandler(Handler handler) override;
  void LoadRewarded(const std::string& unitId) override;
  bool RewardedLoaded() const override;
  void ShowRewarded() override;
  void Pump(World& world, float unscaledDeltaTime) override;
  bool Covering() const override { return showing_ != Showing::None; }

  const AdsSettings& Settings() const { return settings_; }
  bool Initialized() const { return initialized_; }
  bool BannerShown() const { return bannerShown_ && bannerLoaded_; }
  // Seconds left of the video shown now (0 once it may be closed).
  double SecondsLeft() const;
  // What the service holds between frames (loads, the ad on screen, its own random source), as
  // plain values: a recorded battle starts its playback with the service as it was. Restoring
  // draws the overlay at once, as the recorded run had it before the battle's scene.
  std::string SaveState() const;
  bool RestoreState(World& world, const std::string& state);
  // The player's two controls on a shown ad (a press does the same).
  void PressClose();
  void PressAd();

 private:
  enum class Showing { None, Interstitial, Rewarded };
  struct PendingLoad {
    double due = 0;
    bool active = false;
  };
  bool Fill();
  bool KnownUnit(const std::string& unitId, const std::string& expected, const char* kind) const;
  void Queue(AdEvent e) { queue_.push_back(e); }
  void Close();
  void Draw(World& world);

  AdsSettings settings_;
  Random random_;
  bool initialized_ = false;
  double now_ = 0;
  // banner
  std::string bannerUnit_;
  bool bannerCreated_ = false, bannerLoaded_ = false, bannerShown_ = false;
  PendingLoad bannerLoad_;
  // interstitial
  std::string interstitialUnit_;
  bool interstitialLoaded_ = false;
  PendingLoad interstitialLoad_;
  // rewarded
  Handler rewardedHandler_;
  bool rewardedLoaded_ = false;
  PendingLoad rewardedLoad_;
  std::deque<AdEvent> queue_;  // rewarded-video events not delivered yet
  // the ad on screen
  Showing showing_ = Showing::None;
  double shownAt_ = 0;
  double length_ = 0;
  bool rewardPaid_ = false;
  // the overlay drawn in the world
  ObjectRef overlay_, bannerStrip_, video_, countdown_, closeControl_, adBody_;
  std::string language_ = "en";
};

}  // namespace tf
