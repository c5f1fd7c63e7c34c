/*
 * Reads and checks the ads settings, and plays banners, interstitials and rewarded videos locally
 * on a clock that Pump moves. Initialize must get the settings' app id before a load is accepted.
 * Loads set a due time and shows change the state; Pump then takes the player's press, ends an ad
 * whose time is up, answers due loads, hands queued events to the rewarded handler and calls Draw.
 * Draw builds the overlay once and afterwards only updates it from that state. SaveState and
 * RestoreState carry the clock, the random generator, pending loads and queued events, so a
 * restored run can go on from the same point.
 */
#include "platform/overlays/Ads.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/base/Log.h"
#include "platform/controls/Ui.h"
#include "platform/scene/World.h"
#include "platform/services/AppServices.h"

namespace tf {

AdsService::~AdsService() = default;

const char* AdEventName(AdEvent e) {
  switch (e) {
    case AdEvent::Loaded:
      return "loaded";
    case AdEvent::FailedToLoad:
      return "failed to load";
    case AdEvent::Opening:
      return "opening";
    case AdEvent::Started:
      return "started";
    case AdEvent::Rewarded:
      return "rewarded";
    case AdEvent::Closed:
      return "closed";
    case AdEvent::LeftApplication:
      return "left the app";
  }
  // Reached by a value outside the enum, which RestoreState can produce because it casts saved
  // integers to AdEvent. The switch has no default, so a compiler that checks enum switches can
  // report an enumerator left out.
  return "?";
}

// --- settings ------------------------------------------------------------------------

AdsSettings AdsSettings::Instant(AdsSettings s) {
  // `s` is a copy, so the caller's settings stay as they were; ids, seed and `showBanner` are
  // kept. With a length of 0 a video shown between two Pumps gives Opening, Started, Rewarded and
  // Closed in the next one.
  s.fillRate = 1;
  s.loadDelay = 0;
  s.interstitialLength = 0;
  s.videoLength = 0;
  s.autoClose = true;
  return s;
}

std::optional<AdsSettings> AdsSettings::Load(const std::filesystem::path& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = fmt::format("{}: cannot read the ads settings", path.string());
    return std::nullopt;
  }
  // The whole file is read first, and its path becomes the source name that starts each of Parse's
  // error messages.
  std::stringstream text;
  text << in.rdbuf();
  return Parse(text.str(), path.string(), error);
}

std::optional<AdsSettings> AdsSettings::Parse(const std::string& text, const std::string& source, std::string& error) {
  using nlohmann::json;
  // With exceptions turned off, broken JSON comes back as a discarded value, so it ends in the
  // same error as a document that is not an object.
  json doc = json::parse(text, nullptr, false, /*ignore_comments=*/true);
  if (doc.is_discarded() || !doc.is_object()) {
    error = fmt::format("{}: not a JSON object", source);
    return std::nullopt;
  }
  AdsSettings s;
  // Fills `error` and returns nullopt, so a check can report and leave in one statement. The first
  // fault ends the parse, and `error` is not touched on success.
  auto fault = [&](const std::string& field, const std::string& what) {
    error = fmt::format("{}: \"{}\": {}", source, field, what);
    return std::nullopt;
  };
  // "" when the field holds a non-empty string (then in `out`), else what is wrong with it.
  auto text_of = [&](const json& parent, const char* key, std::string& out) -> std::string {
    auto it = parent.find(key);
    if (it == parent.end()) return "missing (a non-empty string)";
    if (!it->is_string() || it->get<std::string>().empty()) return "expected a non-empty string";
    out = it->get<std::string>();
    return "";
  };
  // Unknown names are refused, because a misspelt optional field would otherwise leave its default
  // in force without a word. A new setting must be added to `known` as well as read below.
  // "comment" is accepted and ignored.
  for (auto& [key, value] : doc.items()) {
    static const char* known[] = {
        "comment",     "appId",     "units", "showBanner", "fillRate", "loadDelay", "interstitialLength",
        "videoLength", "autoClose", "seed"};
    bool ok = false;
    for (const char* k : known) ok = ok || key == k;
    if (!ok) return fault(key, "unknown field");
  }
  if (auto m = text_of(doc, "appId", s.appId); !m.empty()) return fault("appId", m);
  auto units = doc.find("units");
  if (units == doc.end() || !units->is_object())
    return fault("units", "expected an object with \"banner\", \"interstitial\" and \"rewarded\"");
  for (auto& [key, value] : units->items())
    if (key != "banner" && key != "interstitial" && key != "rewarded" && key != "comment")
      return fault("units." + key, "unknown unit");
  if (auto m = text_of(*units, "banner", s.bannerUnit); !m.empty()) return fault("units.banner", m);
  if (auto m = text_of(*units, "interstitial", s.interstitialUnit); !m.empty()) return fault("units.interstitial", m);
  if (auto m = text_of(*units, "rewarded", s.rewardedUnit); !m.empty()) return fault("units.rewarded", m);
  // An absent flag is fine and keeps the default from AdsSettings; false means the field is there
  // but is not a boolean.
  auto flag = [&](const char* key, bool& out) -> bool {
    auto it = doc.find(key);
    if (it == doc.end()) return true;
    if (!it->is_boolean()) return false;
    out = it->get<bool>();
    return true;
  };
  if (!flag("showBanner", s.showBanner)) return fault("showBanner", "expected true or false");
  if (!flag("autoClose", s.autoClose)) return fault("autoClose", "expected true or false");
  // Works like `flag`, with both bounds included: for `fillRate`, 0 and 1 pass while 50 is
  // refused. `out` is written only after every check.
  auto number = [&](const char* key, double& out, double lo, double hi) -> bool {
    auto it = doc.find(key);
    if (it == doc.end()) return true;
    if (!it->is_number()) return false;
    double v = it->get<double>();
    if (!std::isfinite(v) || v < lo || v > hi) return false;
    out = v;
    return true;
  };
  if (!number("fillRate", s.fillRate, 0, 1)) return fault("fillRate", "expected a number from 0 to 1");
  if (!number("loadDelay", s.loadDelay, 0, 600)) return fault("loadDelay", "expected seconds from 0 to 600");
  if (!number("interstitialLength", s.interstitialLength, 0, 600))
    return fault("interstitialLength", "expected seconds from 0 to 600");
  if (!number("videoLength", s.videoLength, 0, 600)) return fault("videoLength", "expected seconds from 0 to 600");
  if (auto it = doc.find("seed"); it != doc.end()) {
    // Only a non-negative integer literal counts as unsigned here, so -1 and 3.0 are both refused.
    if (!it->is_number_unsigned()) return fault("seed", "expected a whole number of 0 or more");
    s.seed = it->get<uint64_t>();
  }
  return s;
}

// --- the local service ---------------------------------------------------------------

namespace {

// The overlay in canvas pixels (1280 x 720, from the centre).
constexpr float kCanvasW = 1280, kCanvasH = 720;
constexpr float kBannerHeight = 44;
// The control's centre lies 56 in from the top and right edges, at (584, 304). With a size of 80
// it reaches to 624 of 640, which leaves a margin of 16.
constexpr Vec2 kClosePosition{kCanvasW / 2 - 56, kCanvasH / 2 - 56};
constexpr Vec2 kCloseSize{80, 80};
constexpr Vec2 kAdBodySize{760, 260};
constexpr int kOverlayOrder = 1000;  // above every canvas of the game

// The overlay's texts in one language. Both tables below are filled by position, so a new field
// must go to the same place in each; one left out at the end would be a null pointer. Only
// `rewardIn` and `closeIn` pass through fmt, the others are shown as they stand.
struct Words {
  const char* banner;
  const char* rewardedTitle;
  const char* interstitialTitle;
  const char* rewardIn;  // {} seconds
  const char* rewardDone;
  const char* closeIn;  // {} seconds
  const char* mayClose;
  const char* visit;
};
constexpr Words kEnglish{"AD  -  a test banner of the local ads service",
                         "REWARDED VIDEO",
                         "ADVERTISEMENT",
                         "Reward in {} s",
                         "Reward earned - close the ad",
                         "You can close the ad in {} s",
                         "Close the ad to go on",
                         "Tap here to visit the advertiser"};
constexpr Words kRussian{"РЕКЛАМА  -  тестовый баннер локального сервиса",
                         "ВИДЕО С НАГРАДОЙ",
                         "РЕКЛАМА",
                         "Награда через {} с",
                         "Награда получена - закройте рекламу",
                         "Закрыть можно через {} с",
                         "Закройте рекламу, чтобы продолжить",
                         "Нажмите, чтобы перейти к рекламодателю"};

ObjectRef Element(World& w, const char* name, ObjectRef parent, Vec2 position) {
  ObjectRef o = w.CreateObject(name, parent);
  o->SetLocalPosition({position.x, position.y, 0});
  return o;
}

// An object without a Text is left alone.
void SetText(GameObject& o, const std::string& text) {
  if (auto* t = o.GetComponent<Text>()) t->text = text;
}

// Returns the new component so that the caller can set further fields in the same statement, as
// Draw does with `catchesPresses`.
Image& AddImage(GameObject& o, Vec2 size, Color color) {
  Image& i = o.AddComponent<Image>();
  i.size = size;
  i.color = color;
  return i;
}

Text& AddText(GameObject& o, Vec2 size, float fontSize, bool bold = false) {
  Text& t = o.AddComponent<Text>();
  t.size = size;
  t.fontSize = fontSize;
  t.bold = bold;
  return t;
}

// Tests a screen point against the element's Image, so an element that must take presses needs
// one; a Text alone is never hit. A missing or inactive element, or one without a screen
// rectangle, counts as not pressed.
bool Inside(World& w, const ObjectRef& element, Vec2 screen) {
  GameObject* o = element.Get();
  if (!o || !o->ActiveInHierarchy()) return false;
  auto* e = o->GetComponent<Image>();
  if (!e) return false;
  auto rect = e->ScreenRect(w.input().viewSize);
  return rect && rect->Contains(screen);
}

}  // namespace

// The seed is read from `settings_` because the parameter has already been moved from. This needs
// `settings_` to be declared before `random_`, as members are initialised in the order of
// declaration.
LocalAds::LocalAds(AdsSettings settings) : settings_(std::move(settings)), random_(settings_.seed) {}
LocalAds::~LocalAds() = default;

void LocalAds::Initialize(const std::string& appId) {
  if (appId != settings_.appId)
    LogLine(fmt::format("ads: the app id \"{}\" is not the one of the ads settings (\"{}\")", appId, settings_.appId));
  // A wrong id leaves the service off, even after an earlier right one, and KnownUnit then refuses
  // the loads.
  initialized_ = appId == settings_.appId;
}

// The draw comes first, so each answered load uses up one random value whatever the rate, and
// changing the rate does not shift later draws. The second test makes a rate of 1 certain even if
// the draw is exactly 1; a rate of 0 never fills.
bool LocalAds::Fill() { return random_.randf(0, 1) < settings_.fillRate || settings_.fillRate >= 1; }

// Gates all three loads: the service must be initialised and the id must be the one in the
// settings. The log key includes `kind`, so a wrong banner id does not silence the message about a
// wrong rewarded id.
bool LocalAds::KnownUnit(const std::string& unitId, const std::string& expected, const char* kind) const {
  if (!initialized_) {
    LogOnce("ads-init", "ads: a load before the service was initialised with its app id");
    return false;
  }
  if (unitId == expected) return true;
  LogOnce(std::string("ads-unit-") + kind,
          fmt::format("ads: \"{}\" is not the {} unit of the ads settings (\"{}\")", unitId, kind, expected));
  return false;
}

// A new banner starts unloaded and hidden, so ShowBanner has to come after this call.
void LocalAds::CreateBanner(const std::string& unitId) {
  bannerUnit_ = unitId;
  bannerCreated_ = true;
  bannerLoaded_ = false;
  bannerShown_ = false;
}

void LocalAds::LoadBanner() {
  if (!bannerCreated_ || !KnownUnit(bannerUnit_, settings_.bannerUnit, "banner")) return;
  // A repeated call starts the wait again, unlike the other two loads, which ignore a call while
  // one is pending.
  bannerLoad_ = {now_ + settings_.loadDelay, true};
}

// Before CreateBanner this does nothing. The wish to show is kept apart from `bannerLoaded_`, so
// it may be made before the load is answered.
void LocalAds::ShowBanner() { bannerShown_ = bannerCreated_; }
void LocalAds::HideBanner() { bannerShown_ = false; }

void LocalAds::CreateInterstitial(const std::string& unitId) {
  interstitialUnit_ = unitId;
  interstitialLoaded_ = false;
}

void LocalAds::LoadInterstitial() {
  if (!KnownUnit(interstitialUnit_, settings_.interstitialUnit, "interstitial")) return;
  // Asking again while an ad is ready or on its way changes nothing, so calling this each frame
  // does not push the due time back. The result raises no event; callers ask InterstitialLoaded.
  if (interstitialLoaded_ || interstitialLoad_.active) return;
  interstitialLoad_ = {now_ + settings_.loadDelay, true};
}
bool LocalAds::InterstitialLoaded() const { return interstitialLoaded_; }

void LocalAds::ShowInterstitial() {
  // Showing uses the loaded ad up, so each show needs a new load. An ad already on screen is
  // closed first, which queues Closed if it was a rewarded video.
  if (!interstitialLoaded_) return;
  if (Covering()) Close();
  interstitialLoaded_ = false;
  showing_ = Showing::Interstitial;
  shownAt_ = now_;
  length_ = settings_.interstitialLength;
}

void LocalAds::SetRewardedHandler(Handler handler) { rewardedHandler_ = std::move(handler); }

// A refused unit is answered with FailedToLoad, so a caller waiting on its handler still hears
// back. The event goes through the queue and is delivered by Pump, not from inside this call.
void LocalAds::LoadRewarded(const std::string& unitId) {
  if (!KnownUnit(unitId, settings_.rewardedUnit, "rewarded")) {
    rewardedLoaded_ = false;
    Queue(AdEvent::FailedToLoad);
    return;
  }
  if (rewardedLoaded_ || rewardedLoad_.active) return;  // one video at a time
  rewardedLoad_ = {now_ + settings_.loadDelay, true};
}

bool LocalAds::RewardedLoaded() const { return rewardedLoaded_; }

void LocalAds::ShowRewarded() {
  if (!rewardedLoaded_) return;
  // Closing the old ad first puts its Closed ahead of the new video's Opening in the queue.
  if (Covering()) Close();
  rewardedLoaded_ = false;
  showing_ = Showing::Rewarded;
  shownAt_ = now_;
  length_ = settings_.videoLength;
  // Cleared for each show, since Pump uses it to pay a video only once while it stays open after
  // its end.
  rewardPaid_ = false;
  Queue(AdEvent::Opening);
  Queue(AdEvent::Started);
}

// With a length of 5 shown at 10, a clock of 12.3 gives 2.7; past 15 it stays at 0.
double LocalAds::SecondsLeft() const {
  if (!Covering()) return 0;
  return std::max(0.0, shownAt_ + length_ - now_);
}

// Only a rewarded video reports its closing; an interstitial ends without an event.
void LocalAds::Close() {
  if (showing_ == Showing::Rewarded) Queue(AdEvent::Closed);
  showing_ = Showing::None;
}

// A rewarded video may be closed at any time (before its end it pays nothing); an
// interstitial only once its time is up.
void LocalAds::PressClose() {
  if (showing_ == Showing::Rewarded || (showing_ == Showing::Interstitial && SecondsLeft() <= 0)) Close();
}

void LocalAds::PressAd() {
  if (showing_ == Showing::Rewarded) Queue(AdEvent::LeftApplication);
}

void LocalAds::Pump(World& world, float unscaledDeltaTime) {
  // The clock advances only here, so loads and ads wait while Pump is not called. Unscaled time
  // keeps an ad running when the game has slowed or stopped its own time.
  now_ += unscaledDeltaTime;
  if (world.services().app) language_ = world.services().app->SystemLanguage();

  // The player's press on a shown ad (or on the banner) is the ad's, not the game's.
  Input& in = world.mutableInput();
  if (in.pressBegan && (Covering() || BannerShown())) {
    if (auto screen = PointerScreen(world)) {
      // Noted before the press is handled, because PressClose may end the ad and the press must
      // still be kept from the game. While an ad covers the screen, a press anywhere on it is
      // taken, even outside both controls.
      bool taken = Covering();
      if (Covering()) {
        if (Inside(world, closeControl_, *screen))
          PressClose();
        else if (Inside(world, adBody_, *screen))
          PressAd();
      } else {
        // A banner takes only presses on its own strip; the rest of the screen still belongs to
        // the game.
        taken = Inside(world, bannerStrip_, *screen);
      }
      if (taken) in.pressBegan = false;
    }
  }

  // The ad on screen first, then the answers of loads: a video's own events come together.
  if (Covering() && now_ >= shownAt_ + length_) {
    // With `autoClose` off the video stays past its end and this branch runs in every Pump, so
    // `rewardPaid_` keeps the reward to one. Rewarded is queued before Close adds Closed.
    if (showing_ == Showing::Rewarded && !rewardPaid_) {
      rewardPaid_ = true;
      Queue(AdEvent::Rewarded);
    }
    if (settings_.autoClose) Close();
  }
  // Returns true only in the Pump where the load falls due, with the outcome in `loaded`. A load
  // asked for at 10 with a delay of 1.5 is answered by the first Pump whose clock is at least
  // 11.5.
  auto answer = [&](PendingLoad& load, bool& loaded) {
    if (!load.active || now_ < load.due) return false;
    load.active = false;
    loaded = Fill();
    return true;
  };
  answer(bannerLoad_, bannerLoaded_);
  answer(interstitialLoad_, interstitialLoaded_);
  if (answer(rewardedLoad_, rewardedLoaded_)) Queue(rewardedLoaded_ ? AdEvent::Loaded : AdEvent::FailedToLoad);

  // Each event is removed before its handler runs, so the handler may call Show or Load: events it
  // queues are delivered in this same loop, while a load it starts is answered in a later Pump at
  // the earliest. Without a handler the events are dropped.
  while (!queue_.empty()) {
    AdEvent e = queue_.front();
    queue_.pop_front();
    if (rewardedHandler_) rewardedHandler_(e);
  }
  Draw(world);
}

// Settings and the handler are not part of the state. Several entries are arrays read back by
// position, and enums are stored as integers, so a change to either order alters what an older
// recording means.
std::string LocalAds::SaveState() const {
  auto load = [](const PendingLoad& l) { return nlohmann::json{l.due, l.active}; };
  auto r = random_.State();
  nlohmann::json queue = nlohmann::json::array();
  for (AdEvent e : queue_) queue.push_back(static_cast<int>(e));
  nlohmann::json j = {
      {"random", {std::to_string(r[0]), std::to_string(r[1]), std::to_string(r[2]), std::to_string(r[3])}},
      {"initialized", initialized_},
      {"now", now_},
      {"banner", {bannerUnit_, bannerCreated_, bannerLoaded_, bannerShown_}},
      {"bannerLoad", load(bannerLoad_)},
      {"interstitial", {interstitialUnit_, interstitialLoaded_}},
      {"interstitialLoad", load(interstitialLoad_)},
      {"rewardedLoaded", rewardedLoaded_},
      {"rewardedLoad", load(rewardedLoad_)},
      {"queue", queue},
      {"showing", static_cast<int>(showing_)},
      {"shownAt", shownAt_},
      {"length", length_},
      {"rewardPaid", rewardPaid_},
      {"language", language_}};
  return j.dump();
}

// Broken JSON, a missing key, a wrong type and a number that stoull cannot read all arrive at the
// one catch, which logs the reason and returns false.
bool LocalAds::RestoreState(World& world, const std::string& state) {
  try {
    auto j = nlohmann::json::parse(state);
    auto load = [](const nlohmann::json& l) { return PendingLoad{l.at(0).get<double>(), l.at(1).get<bool>()}; };
    auto& r = j.at("random");
    random_.SetState({std::stoull(r.at(0).get<std::string>()), std::stoull(r.at(1).get<std::string>()),
                      std::stoull(r.at(2).get<std::string>()), std::stoull(r.at(3).get<std::string>())});
    initialized_ = j.at("initialized").get<bool>();
    now_ = j.at("now").get<double>();
    auto& b = j.at("banner");
    bannerUnit_ = b.at(0).get<std::string>();
    bannerCreated_ = b.at(1).get<bool>(), bannerLoaded_ = b.at(2).get<bool>(), bannerShown_ = b.at(3).get<bool>();
    bannerLoad_ = load(j.at("bannerLoad"));
    interstitialUnit_ = j.at("interstitial").at(0).get<std::string>();
    interstitialLoaded_ = j.at("interstitial").at(1).get<bool>();
    interstitialLoad_ = load(j.at("interstitialLoad"));
    rewardedLoaded_ = j.at("rewardedLoaded").get<bool>();
    rewardedLoad_ = load(j.at("rewardedLoad"));
    queue_.clear();
    for (auto& e : j.at("queue")) queue_.push_back(static_cast<AdEvent>(e.get<int>()));
    showing_ = static_cast<Showing>(j.at("showing").get<int>());
    shownAt_ = j.at("shownAt").get<double>();
    length_ = j.at("length").get<double>();
    rewardPaid_ = j.at("rewardPaid").get<bool>();
    language_ = j.at("language").get<std::string>();
  } catch (const std::exception& e) {
    LogLine(fmt::format("the ads service's recorded state does not fit: {}", e.what()));
    return false;
  }
  // Brings the overlay in line with the restored state at once, without waiting for the next Pump.
  Draw(world);
  return true;
}

void LocalAds::Draw(World& w) {
  const bool wanted = Covering() || BannerShown();
  // The overlay is made when an ad is first wanted; until then nothing is created and no strip is
  // reserved.
  if (!overlay_) {
    if (!wanted) return;
    overlay_ = w.CreateObject("AdsOverlay");
    w.DontDestroyOnLoad(overlay_);
    Canvas& canvas = overlay_->AddComponent<Canvas>();
    canvas.sortingOrder = kOverlayOrder;
    canvas.overReservedStrip = true;

    // Half the banner's height above the canvas's bottom edge: -360 + 22 = -338, so the strip
    // fills -360 to -316.
    bannerStrip_ = Element(w, "adBanner", overlay_, {0, -kCanvasH / 2 + kBannerHeight / 2});
    AddImage(*bannerStrip_, {kCanvasW, kBannerHeight}, {0.93f, 0.91f, 0.75f, 1});
    ObjectRef bannerText = Element(w, "adBannerText", bannerStrip_, {0, 0});
    AddText(*bannerText, {kCanvasW, kBannerHeight}, 28, true).color = {0.2f, 0.2f, 0.25f, 1};

    // The order in which this element's children are created matters: title, body, countdown,
    // progress bar, close control. The update below finds the title as child 0 and the bar's
    // background as child 3.
    video_ = Element(w, "adVideo", overlay_, {0, 0});
    AddImage(*video_, {kCanvasW, kCanvasH}, {0.05f, 0.06f, 0.1f, 1});
    ObjectRef title = Element(w, "adTitle", video_, {0, 200});
    AddText(*title, {1000, 80}, 56, true).color = {1, 0.85f, 0.3f, 1};
    adBody_ = Element(w, "adBody", video_, {0, 10});
    AddImage(*adBody_, kAdBodySize, {0.2f, 0.35f, 0.6f, 1});
    ObjectRef visit = Element(w, "adVisit", adBody_, {0, 0});
    AddText(*visit, kAdBodySize, 32).wrap = true;
    countdown_ = Element(w, "adCountdown", video_, {0, -200});
    AddText(*countdown_, {1000, 60}, 36, true);
    ObjectRef barBack = Element(w, "adProgressBack", video_, {0, -270});
    AddImage(*barBack, {800, 16}, {0.3f, 0.3f, 0.35f, 1}).catchesPresses = false;
    ObjectRef bar = Element(w, "adProgress", barBack, {0, 0});
    AddImage(*bar, {800, 16}, {1, 0.85f, 0.3f, 1}).catchesPresses = false;
    closeControl_ = Element(w, "adClose", video_, kClosePosition);
    AddImage(*closeControl_, kCloseSize, {0.85f, 0.2f, 0.2f, 1});
    ObjectRef x = Element(w, "adCloseX", closeControl_, {0, 0});
    AddText(*x, kCloseSize, 48, true);
  }
  const Words& words = language_ == "ru" ? kRussian : kEnglish;
  // The game keeps above a shown banner: no control or fighter is drawn under it.
  const bool banner = BannerShown() && !Covering();
  // A share of the view's height, 44 / 720 or about 0.061. It is set before the early return
  // below, so hiding the banner gives the strip back.
  w.SetReservedBottom(banner ? kBannerHeight / kCanvasH : 0);
  overlay_->SetActive(wanted);
  if (!wanted) return;
  bannerStrip_->SetActive(banner);
  SetText(*bannerStrip_->Children().front(), words.banner);
  video_->SetActive(Covering());
  if (!Covering()) return;
  const bool rewarded = showing_ == Showing::Rewarded;
  // Rounded up, so 2.7 seconds show as 3, and 0 appears only when the time is really over. That is
  // also when PressClose lets an interstitial go.
  const int left = static_cast<int>(std::ceil(SecondsLeft()));
  auto& kids = video_->Children();
  SetText(*kids[0], rewarded ? words.rewardedTitle : words.interstitialTitle);
  SetText(*adBody_->Children().front(), words.visit);
  // The pattern is chosen at run time, so fmt cannot check it while compiling; each of these two
  // must hold exactly one {}.
  std::string count = left > 0 ? fmt::format(fmt::runtime(rewarded ? words.rewardIn : words.closeIn), left)
                               : (rewarded ? words.rewardDone : words.mayClose);
  SetText(*countdown_, count);
  GameObject& barBack = *kids[3];
  // A length of 0 shows a full bar instead of dividing by zero, and the minimum holds the bar at
  // full when an ad stays open past its end.
  if (auto* bar = barBack.Children().front()->GetComponent<Image>())
    bar->fillAmount = length_ > 0 ? static_cast<float>(std::min(1.0, (now_ - shownAt_) / length_)) : 1.0f;
  SetText(*closeControl_->Children().front(), "X");
  // The close control keeps its margin from the window's right edge whatever the window's
  // shape: a window narrower than 16:9 shows less of the canvas's width.
  const Vec2 view = w.input().viewSize;
  if (auto* canvas = overlay_->GetComponent<Canvas>(); canvas && view.x > 0 && view.y > 0) {
    // Half the window's width in canvas units. If that is 480, the control moves to 480 - 56 =
    // 424; from 640 up, the minimum keeps it at 584.
    const float halfShown = view.x / canvas->Scale(view) / 2;
    closeControl_->SetLocalPosition(
        {std::min(kClosePosition.x, halfShown - (kCanvasW / 2 - kClosePosition.x)), kClosePosition.y, 0});
  }
}

}  // namespace tf
