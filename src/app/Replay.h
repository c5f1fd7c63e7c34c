// Recordings of battles and their playback.
//
// A recording holds what a battle read when it began (the scene, the random source's state, the
// local time, the world's clock, the profile's values) and, for every frame, the frame time and
// the input the world saw (pointer, presses, joystick axes, keys, typed text). Played on a fresh
// world with an in-memory copy of those profile values, the same frames give the same battle,
// byte for byte. A recording ends with a digest of the battle's final state, so a playback can
// tell whether it reached the same end.
//
// File: the line "TFREPLAY", a length-prefixed JSON header (game version, data digest, start
// state, frame count, end digest, checksum of the frames) and the frames, each stored as what
// changed since the frame before, compressed.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Host.h"
#include "platform/input/Input.h"
#include "platform/overlays/Ads.h"
#include "platform/scene/World.h"
#include "platform/store/ProfileStore.h"

namespace tf {

// The version a recording is made by and played in; recordings of another version are refused.
// Raise it whenever a change to the game makes an old recording play differently.
inline constexpr const char* kGameVersion = "0.9.0";
// Recordings kept in the user's data folder (the oldest go first).
inline constexpr int kKeptRecordings = 20;

// What the outside changed in the world's input before a frame (the window's events, a
// script): the fields marked in `changed` hold their new values in `input`; the rest stay as
// the previous frame left them. While `worldFollowsScreen`, the pointer's world point is the
// main camera's view of its screen point, as the window computes it, and is not stored.
struct RecordedFrame {
  enum Field : uint16_t {
    kPointerScreen = 1,
    kPointerWorld = 2,
    kAxes = 4,
    kKeyAxes = 8,
    kButtons = 16,
    kViewSize = 32,
    kText = 64,
  };
  float dt = 0;
  uint16_t changed = 0;
  bool worldFollowsScreen = false;
  Input input;
};

// A window frame time kept to whole 10 µs, so that a recording stores it in two bytes.
float QuantiseFrameTime(float dt);

struct Recording {
  std::string gameVersion = kGameVersion;
  std::string platform = HostPlatformTag();  // what its maths ran on; another's play differently
  std::string dataDigest;                    // of the scene data the battle ran on
  std::string scene;
  std::array<uint64_t, 4> random{};
  std::string clock;  // local time at the start, ISO
  Time startTime;     // the world's clock at the start
  bool dropAfterStall = false;
  std::vector<ProfileStore::Entry> profile;
  Input input;  // the world's input when the battle began
  // The plain fields of the objects kept across scene loads (the ads dispatcher), as they were
  // when the battle began: {"path|type|field": value}.
  nlohmann::json kept = nlohmann::json::object();
  std::string adsState;  // the local ads service's state (empty: none)
  // How ads were served in the recorded run (none: the run had no ads settings).
  std::optional<AdsSettings> ads;
  std::vector<RecordedFrame> frames;
  bool hasEnd = false;
  std::string endDigest;   // of the final state's dump
  bool leftScene = false;  // the battle ended by loading another scene
};

// The bytes of a recording file.
std::string EncodeRecording(const Recording& r);
// Reads a recording; on a fault `error` names `source` and what is wrong with it. A recording
// of another game version, or made on another platform, is refused here, before any of it is played.
std::optional<Recording> DecodeRecording(const std::string& bytes, const std::string& source, std::string& error);
std::optional<Recording> LoadRecording(const std::filesystem::path& path, std::string& error);
bool SaveRecording(const Recording& r, const std::filesystem::path& path, std::string& error);
// Whether a recording can go to `path` (not a folder); else `error` says why. Writes nothing.
bool CanWriteRecording(const std::filesystem::path& path, std::string& error);

// A digest of the scene data folder (every file's name and bytes, but for the fonts and the icon).
std::string DataDigest(const std::filesystem::path& dataDir);
// A short digest of a text (a dump).
std::string TextDigest(const std::string& text);

// The user's folder of recordings, and the oldest recordings beyond the kept number removed.
std::filesystem::path RecordingsDir();
void PruneRecordings(const std::filesystem::path& dir, int keep = kKeptRecordings);
// A new file name in `dir` for a battle in `scene`, by the local time.
std::filesystem::path NewRecordingPath(const std::filesystem::path& dir, const std::string& scene);

// Records the battles of a run. Attach() puts it on the world's scene loads: each scene load
// ends the battle being recorded and starts the next. Call Frame() before each World::Frame.
class BattleRecorder {
 public:
  // Where a finished battle goes: `first` for the run's first battle (empty: the folder), the
  // folder for the others (empty: not kept).
  BattleRecorder(std::filesystem::path first, std::filesystem::path folder, std::string dataDigest,
                 std::optional<AdsSettings> ads);
  void Attach(World& world);
  // Before World::Frame (after the window or the script set this frame's input), and after it.
  void Frame(World& world, float dt);
  void AfterFrame(World& world) {
    if (active_) after_ = world.input();
  }
  // Ends the battle being recorded with the world's state as it is now and writes it.
  void Finish(World& world);
  // Same, with the final state's dump already made.
  void Finish(World& world, const std::string& dump);
  bool Active() const { return active_; }
  const Recording& Current() const { return current_; }
  // Files written so far, and whether a recording could not be written.
  const std::vector<std::filesystem::path>& Written() const { return written_; }
  bool Failed() const { return failed_; }

 private:
  void Start(World& world, const std::string& scene);
  void End(World& world, const std::string& dump, bool leftScene);

  std::filesystem::path first_, folder_;
  std::string dataDigest_;
  std::optional<AdsSettings> ads_;
  Recording current_;
  bool active_ = false;
  Input after_;  // the input as the previous frame left it
  bool worldFollowsScreen_ = false;
  bool fixedClock_ = false;  // the clock was fixed for the battle and goes back to real time after
  std::vector<std::filesystem::path> written_;
  bool failed_ = false;
};

// Plays a recording into a world set up from it (see SetUpForReplay).
class ReplayPlayer {
 public:
  explicit ReplayPlayer(Recording r) : rec_(std::move(r)) {}
  const Recording& recording() const { return rec_; }
  // Before the scene is loaded: the world's clock, the random source, the local time and the
  // stall policy as the battle had them. The scene load hook catches the battle's end.
  void SetUp(World& world);
  // Plays the next frame; false once the recording is over or the battle left its scene.
  bool Step(World& world);
  bool Done() const { return next_ >= rec_.frames.size() || left_; }
  size_t FramesPlayed() const { return next_; }
  // The final state (the dump made when the battle left its scene, or the world's now).
  std::string FinalDump(World& world) const { return left_ ? leftDump_ : world.DumpJson(); }
  // Whether the playback ended as the recording did; `message` says how it went.
  bool Matches(World& world, std::string& message) const;

 private:
  Recording rec_;
  size_t next_ = 0;
  bool started_ = false;
  bool left_ = false;
  std::string leftDump_;
};

// The profile values of a recording in a store that lives in memory only.
std::unique_ptr<ProfileStore> ProfileFromRecording(const Recording& r);

}  // namespace tf
