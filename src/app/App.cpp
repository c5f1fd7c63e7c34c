#include "app/App.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <CLI/CLI.hpp>
#include <csignal>
#include <fstream>
#include <iostream>

#include "app/Balance.h"
#include "app/Components.h"
#include "app/DataChecks.h"
#include "app/Moments.h"
#include "app/NotificationsCommand.h"
#include "app/ProfileCommand.h"
#include "app/Replay.h"
#include "app/ReplayWindow.h"
#include "app/SettingsKeeper.h"
#include "menus/BackBtn.h"
#include "platform/base/Host.h"
#include "platform/base/Log.h"
#include "platform/draw/Render.h"
#include "platform/overlays/Ads.h"
#include "platform/overlays/KeyFocus.h"
#include "platform/overlays/Notifications.h"
#include "platform/sdl/Fonts.h"
#include "platform/sdl/PreferredLocales.h"
#include "platform/sdl/Window.h"
#include "platform/services/AppServices.h"
#include "platform/services/DataPaths.h"
#include "profile/FirstStart.h"
#include "services/ads_go.h"
#include "ui/Language.h"

#ifndef TF_DATA_DIR
#define TF_DATA_DIR "data"
#endif

namespace tf {

namespace {
// The app's first scene: its loading screen writes a fresh profile's first values itself.
constexpr const char* kLoadingScene = "Loading";
constexpr const char* kBackKeyTemplateFile = "ui/backKey.json";
constexpr const char* kNoDisplay =
    "no display found. Run from a desktop session, or headless: "
    "tetherfight --headless --scene NAME --frames N --screenshot 60:shot.png";
constexpr const char* kFontFolder = "fonts";                    // in the data folder
constexpr const char* kGameIcon = "icons/tetherfight-128.png";  // in the data folder: window, notifications
constexpr int kSmallestWindow = 64, kLargestWindow = 8192;
constexpr const char* kCommandsHelp =
    "Commands (each has its own --help):\n"
    "  tetherfight balance ...        the balance report: headless battles on every core\n"
    "  tetherfight profile ...        read or change the profile, bring back a backup\n"
    "  tetherfight notifications      the reminders pending, earliest first\n"
    "Settings: $XDG_CONFIG_HOME/tetherfight/settings.json (default ~/.config/tetherfight); the profile "
    "and recordings: $XDG_DATA_HOME/tetherfight (default ~/.local/share/tetherfight).\n"
    "Data: --data, else $TETHERFIGHT_DATA, else ../share/tetherfight beside the executable, else the "
    "build's source tree.";

// "WxH" with both numbers in the window's range, else nullopt.
std::optional<std::pair<int, int>> ParseWindowSize(const std::string& text) {
  const size_t x = text.find_first_of("xX");
  if (x == std::string::npos || x == 0 || x + 1 == text.size()) return std::nullopt;
  auto number = [](const std::string& part) -> std::optional<int> {
    if (part.empty() || part.size() > 5 || part.find_first_not_of("0123456789") != std::string::npos)
      return std::nullopt;
    return std::stoi(part);
  };
  auto w = number(text.substr(0, x)), h = number(text.substr(x + 1));
  if (!w || !h || *w < kSmallestWindow || *h < kSmallestWindow || *w > kLargestWindow || *h > kLargestWindow)
    return std::nullopt;
  return std::pair{*w, *h};
}

// The player's scene list; a developer run adds the developers' scenes after it.
std::unique_ptr<SceneLibrary> OpenScenes(const AppOptions& options) {
  auto lib = std::make_unique<SceneLibrary>(options.dataDir);
  if (options.developer) lib->AddList(SceneLibrary::kDevelopersList);
  return lib;
}

}  // namespace

std::filesystem::path GameDataDir(const std::filesystem::path& asked) {
  return FindDataDir(asked, std::getenv("TETHERFIGHT_DATA"), ExecutableDir(), TF_DATA_DIR);
}

std::optional<AppOptions> ParseOptions(const std::vector<std::string>& args, std::string& message, bool& helpShown) {
  AppOptions o;
  helpShown = false;
  CLI::App cli("Tetherfight: a physics arena fighting game", "tetherfight");
  cli.footer(kCommandsHelp);
  cli.set_version_flag("--version", fmt::format("tetherfight {}", kGameVersion),
                       "Print the version (the one recordings carry) and exit");
  cli.add_option("--scene", o.scene, "Start at this scene (default: the first of the scene list)");
  cli.add_flag("--list-scenes", o.listScenes, "Print the scene list with each scene's place and exit");
  cli.add_flag("--check-data", o.checkData, "Load every scene of the list, report faults and exit");
  cli.add_flag("--dev", o.developer, "Developer run: the demonstration scenes follow the player's list");
  cli.add_flag("--headless", o.headless, "Run without a window, display or audio device");
  cli.add_option("--frames", o.frames, "Number of frames to run (required with --headless)")
      ->check(CLI::PositiveNumber);
  auto* dtOpt =
      cli.add_option("--dt", o.dt, "Fixed frame time in seconds (default 1/60)")->check(CLI::Range(0.0001, 1.0));
  uint64_t seed = 0;
  auto* seedOpt = cli.add_option("--seed", seed, "Seed of the random source");
  std::string clock;
  cli.add_option("--clock", clock, "Fixed local time, e.g. 2026-02-03T09:07:30");
  cli.add_option("--lang", o.lang, "Language of the player's messages")->check(CLI::IsMember({"en", "ru"}));
  cli.add_option("--profile", o.profile, "Profile database (default: the user's data folder)");
  cli.add_option("--settings", o.settings,
                 "Settings file (default: a window's in the user's config folder; a headless run keeps the "
                 "defaults unless given)");
  cli.add_option("--analytics", o.analytics, "Analytics output, JSON lines (default: the user's data folder)");
  cli.add_option("--dump", o.dump, "Headless: write the final scene as JSON here");
  cli.add_option("--moments", o.moments,
                 "Headless: write the frames of the battle's moments here (fight, crit, disarm, victory, defeat)");
  cli.add_option("--input", o.input, "Input script of frame-numbered lines")->check(CLI::ExistingFile);
  cli.add_option("--record", o.record,
                 "Record the first battle of the run in this file (a window records every "
                 "battle in the user's data folder anyway)");
  cli.add_option("--replay", o.replay,
                 "Play a recorded battle (in a window: Space pauses, 1 2 4 set the speed); "
                 "with --headless and --dump, write its final state");
  cli.add_option("--data", o.dataDir, "Folder of scene data")->check(CLI::ExistingDirectory);
  cli.add_option("--ads", o.ads, "Ads settings: fill rate, load delay, video lengths, ids (default: data/ads.json)")
      ->check(CLI::ExistingFile);
  std::vector<std::string> shots;
  cli.add_option("--screenshot", shots, "F:PATH writes the picture at frame F as a PNG (repeatable)");
  auto* widthOpt = cli.add_option("--width", o.width, "Window or screenshot width")
                       ->check(CLI::Range(kSmallestWindow, kLargestWindow));
  auto* heightOpt = cli.add_option("--height", o.height, "Window or screenshot height")
                        ->check(CLI::Range(kSmallestWindow, kLargestWindow));
  std::string window;
  cli.add_option("--window", window,
                 "This run in a window of W x H pixels, e.g. 1600x900 (the settings keep the last window)");
  cli.add_flag("--fullscreen", o.fullscreen,
               "This run in full screen (F11 toggles it; the settings keep the last choice)");
  cli.add_option("--frame-stats", o.frameStats, "Window: write each frame's processor time here (the render bench)");
  try {
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    cli.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    message = cli.help();
    helpShown = true;
    return std::nullopt;
  } catch (const CLI::CallForVersion& e) {
    message = e.what();
    helpShown = true;
    return std::nullopt;
  } catch (const CLI::ParseError& e) {
    message = fmt::format("tetherfight: {}\n\n{}", e.what(), cli.help());
    return std::nullopt;
  }
  auto usage = [&](const std::string& what) {
    message = fmt::format("tetherfight: {}\n\n{}", what, cli.help());
    return std::nullopt;
  };
  o.dtGiven = dtOpt->count() > 0;
  if (seedOpt->count()) o.seed = seed;
  o.sizeGiven = widthOpt->count() > 0 || heightOpt->count() > 0;
  if (!window.empty()) {
    auto size = ParseWindowSize(window);
    if (!size)
      return usage(fmt::format("--window expects WIDTHxHEIGHT with each from {} to {}, e.g. 1600x900; got \"{}\"",
                               kSmallestWindow, kLargestWindow, window));
    if (o.sizeGiven) return usage("--window and --width/--height say the same; give one of them");
    std::tie(o.width, o.height) = *size;
    o.sizeGiven = true;
  }
  if (!clock.empty()) {
    o.clock = LocalDateTime::ParseIso(clock);
    if (!o.clock) return usage("--clock expects a local time like 2026-02-03T09:07:30, got \"" + clock + "\"");
  }
  for (auto& s : shots) {
    auto colon = s.find(':');
    int64_t f = 0;
    if (colon == std::string::npos || colon == 0 || colon + 1 == s.size())
      return usage("--screenshot expects FRAME:PATH, got \"" + s + "\"");
    try {
      size_t used = 0;
      f = std::stoll(s.substr(0, colon), &used);
      if (used != colon || f < 1) throw std::invalid_argument("frame");
    } catch (const std::exception&) {
      return usage("--screenshot expects a frame number of 1 or more before ':', got \"" + s + "\"");
    }
    o.screenshots.push_back({f, s.substr(colon + 1)});
  }
  if (!o.replay.empty()) {
    for (auto [given, name] : {std::pair{!o.input.empty(), "--input"},
                               {!o.record.empty(), "--record"},
                               {!o.scene.empty(), "--scene"},
                               {seedOpt->count() > 0, "--seed"},
                               {!clock.empty(), "--clock"},
                               {dtOpt->count() > 0, "--dt"},
                               {!o.profile.empty(), "--profile"},
                               {!o.ads.empty(), "--ads"}})
      if (given)
        return usage(
            fmt::format("--replay plays the scene, input, seed, clock, frame times and profile values "
                        "of its recording; {} cannot be given with it",
                        name));
  }
  if (o.headless && o.frames < 0 && o.replay.empty() && !o.listScenes && !o.checkData)
    return usage("--headless needs --frames N");
  if (!o.headless && !o.dump.empty()) return usage("--dump works with --headless only");
  if (!o.headless && !o.moments.empty()) return usage("--moments works with --headless only");
  if (std::string wrong = ProfileStore::NotAProfileFile(o.profile); !o.profile.empty() && !wrong.empty())
    return usage("--profile " + wrong);
  o.dataDir = GameDataDir(o.dataDir);
  return o;
}

Game::Game() = default;
Game::~Game() { Shutdown(); }

// What a run starts from: the first scene, the recording a replay plays and the ads served.
struct Game::Start {
  std::string firstScene;
  std::optional<Recording> recording;
  AdsSettings ads;
  bool adsGiven = false;  // by a settings file or the recording, and so recorded with the battle
};

bool Game::Init(const AppOptions& options, std::string& error) {
  options_ = options;
  Start start;
  if (!OpenSources(start, error) || !ChooseAds(start, error)) return false;
  RegisterAllComponents(registry_, options.developer);
  if (!CheckFirstScene(start, error) || !CheckCanRun(error)) return false;
  OpenProfile(start);
  MakeWorld();
  if (!MakeKeptObjects(start, error)) return false;
  WriteStartValues(start);
  AttachRecording(start);
  return LoadFirstScene(start, error);
}

bool Game::RestartInMemory(const AppOptions& next, std::string& error) {
  const std::string& scene = next.scene;
  if (!options_.memoryProfile || !options_.headless || !world_ || recorder_ || player_ || script_) {
    error = "only a game made headless on a profile in memory, with no script or recording, runs again";
    return false;
  }
  if (library_->PlaceOf(scene) < 0) {
    error = fmt::format("no scene named \"{}\" in the scene list (see --list-scenes)", scene);
    return false;
  }
  options_.scene = scene;
  options_.seed = next.seed;
  options_.profileInts = next.profileInts;
  options_.profileStrings = next.profileStrings;
  services_.random.Seed(next.seed.value_or(0));
  // The reminders keep the profile they were made on: they go with it.
  services_.notifications = nullptr;
  notifications_.reset();
  profile_ = ProfileStore::InMemory();
  services_.profile = profile_.get();
  notifications_ = std::make_unique<LocalNotifications>(*profile_, DesktopNotifier{});
  services_.notifications = notifications_.get();
  Start start;
  start.firstScene = scene;
  WriteStartValues(start);
  frame_ = 0;
  // A battle that ended paused (an offer still open over its end) leaves the clock stopped; a
  // fresh game's runs.
  world_->time().timeScale = 1;
  return LoadFirstScene(start, error);
}

// The scene list, the random source and clock, the input script and the recording to replay.
bool Game::OpenSources(Start& start, std::string& error) {
  library_ = OpenScenes(options_);
  if (!library_->ListFaults().empty()) {
    error = library_->ListFaults().front();
    return false;
  }
  if (options_.seed)
    services_.random.Seed(*options_.seed);
  else
    services_.random.Seed(static_cast<uint64_t>(std::time(nullptr)));
  if (options_.clock) services_.clock.SetFixed(*options_.clock);
  services_.scenes = library_.get();
  if (!options_.input.empty()) {
    script_ = InputScript::Load(options_.input, error);
    if (!script_) return false;
  }
  if (!options_.replay.empty()) {
    start.recording = LoadRecording(options_.replay, error);
    if (!start.recording) return false;
    if (start.recording->dataDigest != DataDigest(options_.dataDir)) {
      error = fmt::format("{}: it was recorded on other scene data than {} holds now; it would not play the same",
                          options_.replay.string(), options_.dataDir.string());
      return false;
    }
    options_.scene = start.recording->scene;
  }
  return true;
}

// Ads: the settings file's ids and serving; a headless run without its own file gets ads
// that load at once, always fill and close by themselves.
// A data folder without an ads settings file (a developer's or a test's) runs without ads.
bool Game::ChooseAds(Start& start, std::string& error) {
  const std::filesystem::path adsPath = options_.ads.empty() ? options_.dataDir / "ads.json" : options_.ads;
  if (const auto& recording = start.recording) {
    // Ads are served as they were in the recorded run.
    if (recording->ads) ads_ = std::make_unique<LocalAds>(*recording->ads);
    start.ads = recording->ads ? *recording->ads : AdsSettings{};
    start.adsGiven = recording->ads.has_value();
  } else if (!options_.ads.empty() || std::filesystem::exists(adsPath)) {
    std::optional<AdsSettings> loaded = AdsSettings::Load(adsPath, error);
    if (!loaded) return false;
    start.ads = options_.headless && options_.ads.empty() ? AdsSettings::Instant(*loaded) : *loaded;
    ads_ = std::make_unique<LocalAds>(start.ads);
    start.adsGiven = true;
  } else {
    LogLine(fmt::format("no ads settings at {}: no ad will load this run", adsPath.string()));
  }
  return true;
}

// The first scene is in the list and builds: it is built once on a scratch world before the
// profile is touched, so that a run that cannot start leaves no profile behind.
bool Game::CheckFirstScene(Start& start, std::string& error) {
  start.firstScene = options_.scene;
  if (start.firstScene.empty()) {
    if (library_->SceneList().empty()) {
      error = "the scene list is empty";
      return false;
    }
    start.firstScene = library_->SceneList().front();
  }
  if (library_->PlaceOf(start.firstScene) < 0) {
    error = fmt::format("no scene named \"{}\" in the scene list (see --list-scenes)", start.firstScene);
    return false;
  }
  Services scratch;
  auto scratchProfile = ProfileStore::InMemory();
  scratch.profile = scratchProfile.get();
  scratch.scenes = library_.get();
  World check(registry_, scratch);
  SceneBuild built = library_->Build(check, start.firstScene);
  check.DiscardStaged(built.roots);
  if (!built.faults.empty()) {
    error = fmt::format("{}", fmt::join(built.faults, "\n"));
    return false;
  }
  return true;
}

// What the run needs from the desktop, found out before it writes anything.
bool Game::CheckCanRun(std::string& error) {
  // A window needs a display (sound falls back to silence by itself and needs no check).
  if (!options_.headless && !sdl::HasDisplay()) {
    error = kNoDisplay;
    return false;
  }
  // The first battle's recording goes to a file; a folder (or a file that cannot be made) would
  // only be found out at the end, after the battle.
  if (!options_.record.empty()) {
    std::string why;
    if (!CanWriteRecording(options_.record, why)) {
      error = why;
      return false;
    }
  }
  return true;
}

void Game::OpenProfile(const Start& start) {
  if (start.recording) {
    // A replay runs on a copy of the recorded values in memory: the player's profile is never
    // opened, and nothing is reported.
    profile_ = ProfileFromRecording(*start.recording);
    services_.analytics.SetOutput({});
  } else if (options_.memoryProfile) {
    profile_ = ProfileStore::InMemory();
    services_.analytics.SetOutput({});
  } else {
    std::filesystem::path profilePath = options_.profile.empty() ? DefaultProfilePath() : options_.profile;
    auto opened = ProfileStore::Open(profilePath);
    profileNotice_ = opened.notice;
    if (!profileNotice_.empty()) LogLine(profileNotice_);
    profile_ = std::move(opened.store);
    services_.analytics.SetOutput(options_.analytics.empty() ? DefaultAnalyticsPath() : options_.analytics);
  }
}

// The services the world runs on, and the world.
void Game::MakeWorld() {
  services_.profile = profile_.get();
  app_ = MakeDesktopAppServices(options_.lang, sdl::PreferredLocales);
  services_.app = app_.get();
  settings_ = std::make_unique<SettingsKeeper>(*app_, !options_.settings.empty() ? options_.settings
                                                      : options_.headless        ? std::filesystem::path{}
                                                                                 : DefaultSettingsPath());
  if (options_.headless) {
    // No device, but the master volume still exists (the sound toggle reads it back).
    silentAudio_ = std::make_unique<SilentAudioOutput>();
    services_.audio = silentAudio_.get();
    services_.input.viewSize = {static_cast<float>(options_.width), static_cast<float>(options_.height)};
  }
  services_.ads = ads_.get();
  // Reminders show on the desktop where it offers notifications; a headless run, or a desktop
  // without them, shows them as a banner in the game.
  notifications_ = std::make_unique<LocalNotifications>(
      *profile_, options_.headless ? DesktopNotifier{}
                                   : MakeDesktopNotifier(std::filesystem::absolute(options_.dataDir / kGameIcon)));
  services_.notifications = notifications_.get();
  world_ = std::make_unique<World>(registry_, services_);
  // A window keeps up with real time and drops physics time after a stall; a window run at a
  // fixed frame time has no real time to keep up with and runs every step, as headless does.
  world_->SetStallPolicy(!options_.headless && !options_.dtGiven ? StallPolicy::DropAfterStall
                                                                 : StallPolicy::RunEveryStep);
}

// The objects made once per run, before the first scene, and kept across loads.
bool Game::MakeKeptObjects(const Start& start, std::string& error) {
  // The ads dispatcher: made first, it hears each frame's press before the scene does (an ad on
  // screen takes it).
  CreateAdsDispatcher(*world_, start.ads);
  // The back key's handler with its quit question and game-over panel (a data folder without
  // its template, as the tests' small one, runs without it).
  std::vector<std::string> backFaults;
  if (std::filesystem::exists(options_.dataDir / "templates" / kBackKeyTemplateFile) &&
      !CreateBackKeyHandler(*world_, *library_, backFaults)) {
    error = fmt::format("{}", fmt::join(backFaults, "\n"));
    return false;
  }
  return true;
}

// The menu writes a fresh profile's first values when it is created, and the loading screen
// when it leads a fresh profile into its first battle; a run that starts straight in an arena
// writes them first so that the arena has a weapon and a level. Then the values the command
// line sets.
void Game::WriteStartValues(const Start& start) {
  const std::string& first = start.firstScene;
  if (!start.recording && first != "MainMenu" && first != kLoadingScene &&
      WriteFirstStartValuesBeforeMenu(*profile_, services_.random))
    profile_->Commit();
  for (auto& [key, value] : options_.profileInts) profile_->SetInt(key, value);
  for (auto& [key, value] : options_.profileStrings) profile_->SetString(key, value);
}

// A replay plays its recording; every battle in a window is kept in the user's data folder,
// and --record names the first.
void Game::AttachRecording(Start& start) {
  if (start.recording) {
    player_ = std::make_unique<ReplayPlayer>(std::move(*start.recording));
    player_->SetUp(*world_);
  } else if (!options_.record.empty() || !options_.headless) {
    recorder_ = std::make_unique<BattleRecorder>(
        options_.record, options_.headless ? std::filesystem::path{} : RecordingsDir(), DataDigest(options_.dataDir),
        start.adsGiven ? std::optional<AdsSettings>(start.ads) : std::nullopt);
    recorder_->Attach(*world_);
  }
}

bool Game::LoadFirstScene(const Start& start, std::string& error) {
  auto faults = world_->LoadSceneNow(start.firstScene);
  if (!faults.empty()) {
    error.clear();
    for (auto& f : faults) error += f + "\n";
    if (!error.empty()) error.pop_back();
    return false;
  }
  return true;
}

void Game::Shutdown() {
  if (recorder_ && world_) recorder_->Finish(*world_);
  services_.analytics.SendBuffered();
  CommitFrame(services_);
}

int Game::RunHeadless() {
  const float dt = options_.dt;
  int status = 0;
  std::ofstream moments;
  if (!options_.moments.empty()) {
    moments.open(options_.moments, std::ios::binary);
    if (!moments) {
      LogLine("cannot write the moments to " + options_.moments.string());
      return 1;
    }
  }
  MomentWatch watch;
  std::vector<Moment> seen;
  KeyFocus focus;  // a script's Tab, arrows and Enter walk the controls as a window's keys do
  for (frame_ = 1; options_.frames < 0 || frame_ <= options_.frames; ++frame_) {
    if (player_) {
      if (player_->Done()) break;
      player_->Step(*world_);
    } else {
      if (script_) script_->Apply(*world_, frame_);
      focus.Apply(*world_);
      PumpNotifications(dt);
      if (recorder_) recorder_->Frame(*world_, dt);
      world_->Frame(dt);
      if (recorder_) recorder_->AfterFrame(*world_);
    }
    SavingNews();
    if (app_->QuitRequested()) break;
    if (moments.is_open()) {
      seen.clear();
      watch.Look(*world_, frame_, seen);
      for (const Moment& m : seen) moments << m.frame << ' ' << m.kind << '\n';
    }
    for (auto& [f, path] : options_.screenshots) {
      if (f != frame_) continue;
      std::string error;
      if (!sdl::SaveScreenshot(*world_, path, options_.width, options_.height, error)) {
        LogLine("screenshot " + path.string() + ": " + error);
        status = 1;
      }
    }
  }
  if (!options_.dump.empty()) {
    std::string dump = player_ ? player_->FinalDump(*world_) : world_->DumpJson();
    if (recorder_) recorder_->Finish(*world_, dump);
    std::ofstream out(options_.dump, std::ios::binary);
    out << dump << '\n';
    if (!out) {
      LogLine("cannot write the dump to " + options_.dump.string());
      status = 1;
    }
  }
  if (player_) {
    std::string how;
    bool same = player_->Matches(*world_, how);
    std::cout << options_.replay.string() << ": " << how << '\n';
    if (!same) status = 1;
  }
  Shutdown();
  if (recorder_ && recorder_->Failed()) status = 1;
  return status;
}

std::string Game::SavingNews() {
  std::string news = saveWatch_.Look(*profile_, PlayerLanguage(*world_));
  if (!news.empty()) LogLine(news);
  std::string settingsNews = settings_ ? settings_->Frame(world_ ? world_->services().audio : services_.audio) : "";
  return news.empty() ? settingsNews : news;
}

void Game::PumpNotifications(float unscaledDeltaTime) {
  if (notifications_) notifications_->Pump(*world_, services_.clock.Now(), unscaledDeltaTime);
}

int Game::RunWindowed() {
  int status = 1;
  RunWindowedThen([&status](int s) { status = s; });
  return status;
}

void Game::RunWindowedThen(std::function<void(int)> ended) {
  sdl::WindowOptions w;
  // The window opens where the settings keep it; the command line wins for this run.
  const sdl::WindowPlace kept = settings_->Window();
  w.width = options_.sizeGiven ? options_.width : kept.width;
  w.height = options_.sizeGiven ? options_.height : kept.height;
  if (!options_.sizeGiven) w.x = kept.x, w.y = kept.y;
  w.fullscreen = options_.fullscreen || kept.fullscreen;
  w.icon = options_.dataDir / kGameIcon;
  w.wantedPlace = [this] { return settings_->WindowWanted(); };
  w.closedAt = [this](const sdl::WindowPlace& place) { settings_->WindowClosedAt(place); };
  w.fixedDt = options_.dtGiven ? options_.dt : 0;
  w.maxFrames = options_.frames;
  w.screenshots = options_.screenshots;
  w.frameStats = options_.frameStats;
  w.notice = profileNotice_.empty() || settings_->Notice().empty() ? profileNotice_ + settings_->Notice()
                                                                   : profileNotice_ + " " + settings_->Notice();
  w.news = [this] { return SavingNews(); };
  std::shared_ptr<ReplayWindow> playback;
  if (player_) {
    playback = std::make_shared<ReplayWindow>(*world_, *player_, options_.replay);
    playback->Install(w);
  } else if (recorder_) {
    const bool realTime = !options_.dtGiven;
    w.runFrame = [this, realTime](World& world, float dt) {
      if (realTime) dt = QuantiseFrameTime(dt);
      recorder_->Frame(world, dt);
      world.Frame(dt);
      recorder_->AfterFrame(world);
    };
  }
  frame_ = 0;
  auto feed = [this](World& world) {
    ++frame_;
    if (script_) script_->Apply(world, frame_);
    PumpNotifications(world.time().unscaledDeltaTime);
  };
  sdl::RunWindowThen(*world_, std::move(w), feed, [this, playback, ended = std::move(ended)](int rc) {
    if (playback) playback->Report();
    Shutdown();
    if (recorder_ && recorder_->Failed()) rc = 1;
    ended(rc);
  });
}

int RunMain(int argc, char** argv) {
  // Past a file size limit a write fails and its caller reports it; the default action would
  // end the game without a word.
  std::signal(SIGXFSZ, SIG_IGN);
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == "profile")
    return RunProfileCommand(std::vector<std::string>(args.begin() + 1, args.end()), std::cout, std::cerr);
  if (!args.empty() && args[0] == "balance" && !HostRunsThreads()) {
    std::cerr << "tetherfight balance: plays its battles on threads, which this build has not\n";
    return 2;
  }
  if (!args.empty() && args[0] == "balance")
    return RunBalanceCommand(std::vector<std::string>(args.begin() + 1, args.end()), std::cout, std::cerr);
  if (!args.empty() && args[0] == "notifications")
    return RunNotificationsCommand(std::vector<std::string>(args.begin() + 1, args.end()), std::cout, std::cerr);
  std::string message;
  bool help = false;
  auto options = ParseOptions(args, message, help);
  if (!options) {
    (help ? std::cout : std::cerr) << message << (message.ends_with('\n') ? "" : "\n");
    return help ? 0 : 2;
  }
  if (options->listScenes) {
    auto scenes = OpenScenes(*options);
    SceneLibrary& lib = *scenes;
    for (auto& f : lib.ListFaults()) std::cerr << f << '\n';
    for (size_t i = 0; i < lib.SceneList().size(); ++i) std::cout << i << '\t' << lib.SceneList()[i] << '\n';
    return lib.ListFaults().empty() ? 0 : 1;
  }
  if (options->checkData) {
    Services services;
    auto profile = ProfileStore::InMemory();
    services.profile = profile.get();
    auto scenes = OpenScenes(*options);
    SceneLibrary& lib = *scenes;
    services.scenes = &lib;
    ComponentRegistry registry;
    RegisterAllComponents(registry, options->developer);
    World world(registry, services);
    auto faults = lib.CheckAll(world, CheckGameData);
    for (auto& f : faults) std::cerr << f << '\n';
    std::cout << (faults.empty() ? fmt::format("all scenes load from {}\n", options->dataDir.string())
                                 : fmt::format("{} fault(s)\n", faults.size()));
    return faults.empty() ? 0 : 1;
  }
  sdl::UseFontFolder(options->dataDir / kFontFolder);
  // Held by its window's last frame too: in the page the frames outlive this call.
  auto game = std::make_shared<Game>();
  std::string error;
  if (!game->Init(*options, error)) {
    std::cerr << "tetherfight: " << error << '\n';
    return 1;
  }
  if (options->headless) return game->RunHeadless();
  auto status = std::make_shared<int>(0);
  game->RunWindowedThen([game, status](int s) { *status = s; });
  return *status;
}

}  // namespace tf
