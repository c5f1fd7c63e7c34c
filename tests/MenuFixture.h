// The game's menu scene "MainMenu" in a test world, with the ads dispatcher on "ADS" over a
// local ads service (instant, always-filled ads unless a test gives other settings), and
// taps on the menu's controls as the player makes them (a press at the control's collider).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Fixture.h"
#include "menus/Menu.h"
#include "platform/controls/Ui.h"
#include "platform/overlays/Ads.h"
#include "platform/physics/Physics.h"
#include "profile/Keys.h"
#include "services/ads_go.h"

namespace tf::test {

inline AdsSettings TestAdsSettings() {
  AdsSettings s;
  s.appId = "test-app";
  s.bannerUnit = "test-banner";
  s.interstitialUnit = "test-inter";
  s.rewardedUnit = "test-rewarded";
  return AdsSettings::Instant(s);
}

class MenuWorld : public Fixture {
 public:
  explicit MenuWorld(AdsSettings settings = TestAdsSettings(), uint64_t seed = 1) : Fixture(seed) {
    ads = std::make_unique<LocalAds>(settings);
    services.ads = ads.get();
    services.analytics.SetSink([this](const AnalyticsEvent& e) { written.push_back(e); });
    adsSettings = settings;
  }
  ~MenuWorld() {
    world.reset();  // the dispatcher lets go of the service first
  }

  // The dispatcher, made as the app makes it: once, before the first scene.
  void MakeAds() { CreateAdsDispatcher(*world, adsSettings); }
  // The menu scene as the game loads it (with the dispatcher first when `withAds`). Unless
  // `dayTaken` is cleared, today's daily reward and calendar are already taken, as on a later
  // visit that day: their windows would otherwise cover the screen and pay on the first frame.
  void OpenMenu(bool withAds = true) {
    if (withAds && !Find("ADS")) MakeAds();
    if (dayTaken) TakeTodaysRewards();
    LoadScene("MainMenu");
  }
  void TakeTodaysRewards() {
    const int today = services.clock.DayOfMonth();
    keys::dailyRew5.Set(*profile, today);
    keys::weekDay4.Set(*profile, today);
  }
  bool dayTaken = true;
  Menu& menu() { return Get<Menu>("Menu"); }

  // A press at the named object's collider (or position), then one frame.
  void Tap(std::string_view name) {
    GameObject& o = Get(name);
    Vec2 at = o.Position().xy();
    if (auto* c = o.GetComponent<Collider2D>()) at = c->WorldCenter();
    TapAt(at);
  }
  void TapAt(Vec2 world) {
    Input& in = this->world->mutableInput();
    in.pressBegan = true;
    in.pointerWorld = world;
    in.pointerWorldValid = true;
    in.pointerScreenValid = false;
    Frames(1);
    in.pressBegan = false;
  }
  // Types into an input field and runs a frame.
  void Type(std::string_view field, std::string text) {
    Get<InputField>(field).text = std::move(text);
    Frames(1);
  }
  std::string Label(std::string_view name) {
    GameObject& o = Get(name);
    if (auto* t = o.GetComponent<TextMesh>()) return t->text;
    if (auto* t = o.GetComponent<Text>()) return t->text;
    return "";
  }
  int Count(std::string_view event) const {
    int n = 0;
    for (auto& e : written)
      if (e.name == event) ++n;
    return n;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (auto& e : written) out.push_back(e.name);
    return out;
  }

  std::unique_ptr<LocalAds> ads;
  AdsSettings adsSettings;
  std::vector<AnalyticsEvent> written;
};

}  // namespace tf::test
