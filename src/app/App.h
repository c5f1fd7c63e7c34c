// The game's command line and its two ways of running: in a window, or headless for tests,
// tools and automation.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/InputScript.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneLibrary.h"
#include "platform/scene/World.h"
#include "platform/store/ProfileStore.h"
#include "profile/SaveNotices.h"

namespace tf {

class AppServices;
class AdsService;
class BattleRecorder;
class ReplayPlayer;
class LocalNotifications;
class SettingsKeeper;

struct AppOptions {
  std::string scene;  // empty: the first scene of the list
  bool listScenes = false;
  bool headless = false;
  bool checkData = false;
  bool developer = false;  // --dev: the developers' scenes and components too
  int64_t frames = -1;     // -1: until the window closes (headless needs a count)
  float dt = 1.0f / 60.0f;
  bool dtGiven = false;
  std::optional<uint64_t> seed;
  std::optional<LocalDateTime> clock;
  std::string lang;  // "", "en" or "ru"
  std::filesystem::path profile;
  // The settings file; empty: a window run's is in the user's config folder, a headless run keeps
  // the defaults and writes none.
  std::filesystem::path settings;
  std::filesystem::path analytics;
  std::filesystem::path dump;
  std::filesystem::path moments;  // headless: the battle's moments, a "FRAME KIND" line each
  std::filesystem::path input;
  std::filesystem::path record;  // the run's first battle is recorded here
  std::filesystem::path replay;  // plays this recording instead of the player's input
  // Runs on a fresh profile in memory (nothing read or written, nothing reported) with these
  // whole-number values written over its first-start values (the balance report's battles).
  bool memoryProfile = false;
  std::vector<std::pair<std::string, int>> profileInts;
  std::vector<std::pair<std::string, std::string>> profileStrings;  // written after the whole numbers
  std::filesystem::path dataDir;
  std::filesystem::path ads;  // the ads settings (default: data/ads.json)
  std::vector<std::pair<int64_t, std::filesystem::path>> screenshots;
  int width = 1280, height = 720;
  bool sizeGiven = false;            // --width/--height or --window: the settings' window size is not used
  bool fullscreen = false;           // --fullscreen
  std::filesystem::path frameStats;  // a window's cost per frame, for the render bench
};

// The data folder of a run: `asked` (--data) when given, else as FindDataDir (DataPaths.h) finds it.
std::filesystem::path GameDataDir(const std::filesystem::path& asked);

// Parses the command line (after the program name). On an error returns nullopt with a
// message that includes the usage; the caller exits with 2.
std::optional<AppOptions> ParseOptions(const std::vector<std::string>& args, std::string& message, bool& helpShown);

// Everything a run needs, wired together; used by the executable, tests and benches.
class Game {
 public:
  // False with `error` set when something needed cannot be had (data, profile, script).
  bool Init(const AppOptions& options, std::string& error);
  // Another run on a game made with `memoryProfile`, begun as Init would begin it with the
  // same options but the `scene`, `seed`, `profileInts` and `profileStrings` of `next`: the
  // random source seeded anew, a fresh profile in memory with its first values, and the scene
  // loaded in place of the current one. The scene list, the components and the world stay (the
  // balance report plays thousands of battles on one game per thread). False with `error` when
  // the scene does not load.
  bool RestartInMemory(const AppOptions& next, std::string& error);
  Game();
  ~Game();

  World& world() { return *world_; }
  Services& services() { return services_; }
  SceneLibrary& library() { return *library_; }
  ProfileStore& profile() { return *profile_; }
  // What the player must know about the profile this run (moved aside, not saved); shown in
  // the log, and as a banner over the window's first seconds.
  const std::string& ProfileNotice() const { return profileNotice_; }

  // Runs N frames headless with the input script; writes screenshots and the dump.
  int RunHeadless();
  int RunWindowed();
  // The same, ending with `ended` called with the status: before it returns natively, after the
  // last frame where the browser calls the frames (the page).
  void RunWindowedThen(std::function<void(int)> ended);
  // Once a frame, before it: shows the reminders that have fallen due (also those found due at
  // the start).
  void PumpNotifications(float unscaledDeltaTime);
  // After a frame: a line for the player when saving the profile or the settings failed or works
  // again (logged too).
  std::string SavingNews();
  void Shutdown();  // commits the profile and sends the analytics buffer

 private:
  // What a run starts from, read and checked before anything is written (App.cpp).
  struct Start;
  // Init's steps, in their order.
  bool OpenSources(Start& start, std::string& error);
  bool ChooseAds(Start& start, std::string& error);
  bool CheckFirstScene(Start& start, std::string& error);
  bool CheckCanRun(std::string& error);
  void OpenProfile(const Start& start);
  void MakeWorld();
  bool MakeKeptObjects(const Start& start, std::string& error);
  void WriteStartValues(const Start& start);
  void AttachRecording(Start& start);
  bool LoadFirstScene(const Start& start, std::string& error);

  AppOptions options_;
  ComponentRegistry registry_;
  Services services_;
  std::unique_ptr<SceneLibrary> library_;
  std::unique_ptr<ProfileStore> profile_;
  std::string profileNotice_;
  SaveWatch saveWatch_;
  std::unique_ptr<AppServices> app_;
  std::unique_ptr<SettingsKeeper> settings_;
  std::unique_ptr<AdsService> ads_;
  std::unique_ptr<LocalNotifications> notifications_;
  std::unique_ptr<AudioOutput> silentAudio_;
  std::unique_ptr<World> world_;
  std::optional<InputScript> script_;
  std::unique_ptr<BattleRecorder> recorder_;
  std::unique_ptr<ReplayPlayer> player_;
  int64_t frame_ = 0;
};

int RunMain(int argc, char** argv);

}  // namespace tf
