// Recorded battles: a scripted battle played back gives a byte-identical final state, a recording
// changed in one frame goes another way, a recording of another version or platform or a damaged
// one is refused naming the file, and a replay never touches the player's profile.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <tuple>

#include "Fixture.h"
#include "app/Replay.h"
#include "app/ReplayWindow.h"
#include "platform/overlays/Notifications.h"
#include "support/RunExe.h"
#include "support/TempDir.h"

namespace tf {
namespace {

namespace fs = std::filesystem;
using support::Slurp;
using ExeRun = support::ExeResult;
// Passes straight through to RunExe. `prefix` takes what has to come ahead of the command, such as
// the environment assignments Replay gives; it is empty for the runs that name their profile and
// analytics files themselves.
support::ExeResult Exe(const std::string& args, const std::string& prefix = "") {
  return support::RunExe(args, prefix);
}

const std::string kData = std::string(TF_TEST_DIR) + "/../data";

// One scripted training-room battle, recorded once for the whole suite.
class Replays : public ::testing::Test {
 protected:
  // Runs once before the first Replays test. The seed, the clock and the input script are all
  // fixed, so nothing in the battle hangs on when it is run. The outcome is only stored here;
  // tests that read battle.tfreplay assert recorded.status first, so a failed recording shows its
  // own output instead of a puzzling decode error later.
  static void SetUpTestSuite() {
    folder = std::make_unique<support::TempDir>("replay");
    dir = folder->path();
    recorded = Exe("--headless --frames 900 --scene TrainingRoom --seed 12 --clock 2026-02-03T09:07:30 --data " +
                   kData + " --input " + std::string(TF_TEST_DIR) + "/scripts/training_room.txt --profile " +
                   (dir / "p.db").string() + " --analytics " + (dir / "a.jsonl").string() + " --record " +
                   (dir / "battle.tfreplay").string() + " --dump " + (dir / "recorded.json").string());
  }
  // Destroys the TempDir with the suite rather than leaving it to static destruction at exit.
  // `dir` holds its own copy of the path, so it stays a valid path object but should not be used
  // after this.
  static void TearDownTestSuite() { folder.reset(); }

  // Plays `file` headless with the user's data folder in `dir`/home, so a stray profile shows.
  static ExeRun Replay(const fs::path& file, const fs::path& dump) {
    // Both variables point at the same folder because the XDG rules fall back to a path under HOME
    // when XDG_DATA_HOME is not set. No --profile or --analytics is given, so the first test can
    // tell from the missing folder that the playback stored nothing.
    return Exe("--headless --data " + kData + " --replay " + file.string() + " --dump " + dump.string(),
               "XDG_DATA_HOME=" + (dir / "home").string() + " HOME=" + (dir / "home").string());
  }
  // Decodes the file afresh, so a test may edit the result without touching what the others see.
  // EXPECT is used since ASSERT only works in functions returning void; after a failure the caller
  // gets an empty Recording with no frames, not a dereferenced empty optional.
  static Recording Load() {
    std::string error;
    auto r = LoadRecording(dir / "battle.tfreplay", error);
    EXPECT_TRUE(r) << error;
    return r ? *r : Recording{};
  }
  // Writes an edited recording through the real encoder, so its lengths and checksum fit the edit
  // and the file is refused, if at all, for the edit itself. To damage the bytes of a file, tests
  // write them directly instead. The path is returned so the call can stand inside Replay's
  // arguments.
  static fs::path Save(const Recording& r, const std::string& name) {
    std::string error;
    EXPECT_TRUE(SaveRecording(r, dir / name, error)) << error;
    return dir / name;
  }

  // Static because the suite shares one recorded battle. The TempDir sits behind a pointer so that
  // it can be made in SetUpTestSuite and dropped in TearDownTestSuite. Tests add their own files
  // to this folder, so the names they choose must not collide with battle.tfreplay or
  // recorded.json.
  static inline std::unique_ptr<support::TempDir> folder;
  static inline fs::path dir;
  static inline ExeRun recorded;
};

TEST_F(Replays, ARecordedScriptedBattleReplaysToAByteIdenticalDump) {
  ASSERT_EQ(recorded.status, 0) << recorded.output;
  ExeRun r = Replay(dir / "battle.tfreplay", dir / "replayed.json");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("reached the recorded end after 900 frames"), std::string::npos) << r.output;
  std::string a = Slurp(dir / "recorded.json"), b = Slurp(dir / "replayed.json");
  // Guards the comparison below: two dumps that were both missing or empty would also be equal.
  ASSERT_GT(a.size(), 1000u);
  // Compared inside EXPECT_TRUE so that a difference does not print both whole dumps, as EXPECT_EQ
  // would.
  EXPECT_TRUE(a == b) << "the replayed battle's final state differs from the recorded one";
  EXPECT_FALSE(fs::exists(dir / "home")) << "a replay writes no profile, analytics or recording of its own";
  // 8192 bytes over 900 frames leaves about 9 bytes a frame, header included, so storing the full
  // input in each frame would break this limit.
  EXPECT_LT(fs::file_size(dir / "battle.tfreplay"), 8u * 1024) << "15 s of scripted battle";
}

TEST_F(Replays, ABattleEnteredFromTheMainMenuReplaysToTheSameDump) {
  // The menu leaves its traces in the engine (the physics world, the ads dispatcher kept across
  // scenes); the recording of the battle after it must not depend on them.
  std::ofstream(dir / "menu.txt") << "30 tapobj b_play\n60 seek\n";
  for (const char* key : {"dailyRew5", "weekDay4"})  // today's daily window already seen
    ASSERT_EQ(Exe(std::string("profile set ") + key + " 3 --int --profile " + (dir / "menu.db").string()).status, 0);
  // One run covers the menu and the battle after it. --record is given from the start, yet the
  // file must hold the battle alone, which the scene and the frame count below check.
  ExeRun played = Exe("--headless --scene MainMenu --frames 1500 --seed 4 --clock 2026-02-03T09:07:30 --data " + kData +
                      " --input " + (dir / "menu.txt").string() + " --profile " + (dir / "menu.db").string() +
                      " --analytics " + (dir / "menu.jsonl").string() + " --record " +
                      (dir / "menu.tfreplay").string() + " --dump " + (dir / "menu.json").string());
  ASSERT_EQ(played.status, 0) << played.output;
  std::string error;
  auto rec = LoadRecording(dir / "menu.tfreplay", error);
  ASSERT_TRUE(rec) << error;
  EXPECT_EQ(rec->scene, "1") << "the menu is no battle; the first story level is";
  // The script taps the play button at frame 30, so the battle cannot start sooner. The recording
  // has to keep the running frame count it started at; a count reset to 0 for the battle would
  // fail here.
  EXPECT_GT(rec->startTime.frameCount, 29);
  ExeRun r = Replay(dir / "menu.tfreplay", dir / "menu-replayed.json");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(Slurp(dir / "menu.json") == Slurp(dir / "menu-replayed.json"));
}

// A name edited outside the game into bytes that are not UTF-8: the menu shows and dumps it
// replaced, a battle is recorded and replays to its end, and the profile keeps the bytes.
TEST_F(Replays, ProfileTextThatIsNotUtf8IsDumpedAndRecordedReplacedAndKeptAsStored) {
  const std::string profile = " --profile " + (dir / "bad.db").string();
  const std::string files = profile + " --analytics " + (dir / "bad.jsonl").string();
  // The game starts once on bad.db before the name is changed, so the bad bytes land in a profile
  // the game has already set up.
  ASSERT_EQ(Exe("--headless --frames 1 --scene MainMenu --data " + kData + files).status, 0);
  // The shell expands the $(printf ...) part. The doubled backslash leaves printf the octal escape
  // 377, which is the byte 0xFF, and that byte occurs in no valid UTF-8 text.
  ASSERT_EQ(Exe("profile set Name \"$(printf 'Bad\\377Name')\" --string" + profile).status, 0);
  ASSERT_EQ(Exe("profile get Name" + profile).output, "Bad\xffName\n");

  ExeRun menu = Exe("--headless --frames 5 --scene MainMenu --seed 4 --clock 2026-02-03T09:07:30 --data " + kData +
                    files + " --dump " + (dir / "bad-menu.json").string());
  ASSERT_EQ(menu.status, 0) << menu.output;
  // EF BF BD is the UTF-8 form of U+FFFD, the replacement character: one bad byte becomes one such
  // character and the letters around it stay. A C++ hex escape runs on through hex digits, so
  // these literals work only because the N after it is not one.
  EXPECT_NE(Slurp(dir / "bad-menu.json").find("Bad\xEF\xBF\xBDName"), std::string::npos) << "shown replaced";

  ExeRun battle =
      Exe("--headless --frames 120 --scene TrainingRoom --seed 12 --clock 2026-02-03T09:07:30 --data " + kData + files +
          " --record " + (dir / "bad.tfreplay").string() + " --dump " + (dir / "bad-battle.json").string());
  ASSERT_EQ(battle.status, 0) << battle.output;
  ExeRun r = Replay(dir / "bad.tfreplay", dir / "bad-replayed.json");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("reached the recorded end after 120 frames"), std::string::npos) << r.output;
  // Read again after the menu and the battle have both run on this profile: replacing is for
  // output only and must not be written back.
  EXPECT_EQ(Exe("profile get Name" + profile).output, "Bad\xffName\n") << "the stored bytes are kept";
}

TEST_F(Replays, ARecordingChangedInOneFrameGoesAnotherWay) {
  ASSERT_EQ(recorded.status, 0) << recorded.output;
  Recording r = Load();
  ASSERT_GT(r.frames.size(), 200u);
  // The hero pushes the other way for a single frame, once the fight is on.
  RecordedFrame& f = r.frames[400];
  // Turning the sign keeps both axes within -1 to 1, so the decoder accepts the frame and the
  // change is met in play, not at loading.
  f.input.horizontal = -f.input.horizontal;
  f.input.vertical = -f.input.vertical;
  // `changed` says which input fields a frame carries, so new axes need their flag to count.
  // Or-ing it in keeps the fields the frame already carried.
  f.changed |= RecordedFrame::kAxes;
  ExeRun played = Replay(Save(r, "edited.tfreplay"), dir / "edited.json");
  // The recorded end comes through Load and Save unchanged, so the playback still has the original
  // final state to disagree with. Unlike a refused file, this one is played to the end and writes
  // its dump.
  EXPECT_EQ(played.status, 1) << played.output;
  EXPECT_NE(played.output.find("edited.tfreplay: the replay ended differently"), std::string::npos) << played.output;
  EXPECT_TRUE(Slurp(dir / "edited.json") != Slurp(dir / "recorded.json"));
}

TEST_F(Replays, ARecordingOfAnotherVersionIsRefusedBeforeAnyOfItPlays) {
  ASSERT_EQ(recorded.status, 0) << recorded.output;
  Recording r = Load();
  r.gameVersion = "0.0.1";
  ExeRun played = Replay(Save(r, "old.tfreplay"), dir / "old.json");
  EXPECT_EQ(played.status, 1);
  // The expected text stops before the running game's own version, which changes from build to
  // build.
  EXPECT_NE(played.output.find("old.tfreplay: it was recorded by Tetherfight 0.0.1 and this is"), std::string::npos)
      << played.output;
  EXPECT_FALSE(fs::exists(dir / "old.json")) << "nothing is played";
}

// A recording keeps playing after a new font or icon, and stops at any change of what steers a battle.
TEST(DataDigest, FollowsTheScenesAndSoundsButNotTheFontsOrTheIcon) {
  support::TempDir data("digest");
  // Makes the parent folders first and replaces the whole file if it exists. The stream is a
  // temporary, closed at the end of the statement, so the text is on disk before the next
  // DataDigest reads it.
  auto write = [&](const fs::path& name, const std::string& text) {
    fs::create_directories((data / name).parent_path());
    std::ofstream(data / name, std::ios::binary) << text;
  };
  write("scenes/Arena.json", "{}");
  write("sounds.json", "[]");
  write("fonts/Sans.ttf", "font");
  write("icons/icon.svg", "<svg/>");
  const std::string before = DataDigest(data);
  write("fonts/Sans.ttf", "another font");
  write("icons/48.png", "png");
  EXPECT_EQ(DataDigest(data), before);
  // The same JSON with one more space: the digest follows the bytes of the file, not its parsed
  // meaning.
  write("scenes/Arena.json", "{ }");
  const std::string scenesChanged = DataDigest(data);
  EXPECT_NE(scenesChanged, before);
  write("sounds.json", "[ ]");
  // Compared with the digest taken after the scene change, not with `before`, which would differ
  // already and prove nothing about the sounds.
  EXPECT_NE(DataDigest(data), scenesChanged);
}

TEST_F(Replays, FaultyRecordingsAreRefusedNamingFileAndFault) {
  ASSERT_EQ(recorded.status, 0) << recorded.output;
  const std::string good = Slurp(dir / "battle.tfreplay");
  std::string flipped = good;
  // The frames come last in the file, so the fifth byte from the end is theirs. XOR with a nonzero
  // value changes the byte whatever it was, and the length stays the same, so only a check of the
  // content can notice.
  flipped[flipped.size() - 5] ^= 0x5a;  // inside the packed frames
  std::string otherData = good;
  struct Case {
    std::string name, bytes, message;
  };
  // Each message is looked for as a part of the output, so the file cut in half may stop in the
  // header or the frames, while the one missing 3 bytes must be reported as cut in its frames. The
  // broken header declares 5 bytes and has the 5 of "{oops"; its explicit length of 9 is needed
  // because the literal contains zero bytes.
  for (const Case& c :
       {Case{"empty.tfreplay", "", "not a Tetherfight recording"},
        Case{"text.tfreplay", "1 axis 1 0\n", "not a Tetherfight recording"},
        Case{"cut.tfreplay", good.substr(0, good.size() / 2), "the recording is cut short"},
        Case{"tail.tfreplay", good.substr(0, good.size() - 3), "the recording is cut short in its frames"},
        Case{"header.tfreplay", std::string("TFREPLAY\n") + std::string("\x05\0\0\0{oops", 9),
             "its header is not JSON"},
        Case{"flipped.tfreplay", flipped, "its frames are damaged"}}) {
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the program opens it.
    std::ofstream(dir / c.name, std::ios::binary) << c.bytes;
    ExeRun r = Replay(dir / c.name, dir / "x.json");
    EXPECT_EQ(r.status, 1) << c.name << "\n" << r.output;
    EXPECT_NE(r.output.find(c.name + ": " + c.message), std::string::npos) << c.name << "\n" << r.output;
  }
  ExeRun missing = Replay(dir / "nowhere.tfreplay", dir / "x.json");
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.output.find("nowhere.tfreplay: cannot be read (no such file)"), std::string::npos)
      << missing.output;

  Recording r = Load();
  r.dataDigest = "0000000000000000";
  ExeRun changed = Replay(Save(r, "data.tfreplay"), dir / "x.json");
  EXPECT_EQ(changed.status, 1);
  EXPECT_NE(changed.output.find("data.tfreplay: it was recorded on other scene data"), std::string::npos)
      << changed.output;
}

// The bytes of `file` with its header changed by `edit` (the frames stay as they are).
std::string WithHeader(const std::string& file, const std::function<void(nlohmann::json&)>& edit) {
  // A file is the 9 bytes of the magic line, a 4-byte header length, the JSON header and then the
  // packed frames. With a header of 500 bytes the JSON takes bytes 13 to 512 and the frames start
  // at 513. `file` must be a whole recording, since nothing here checks its length.
  const size_t magic = std::string_view("TFREPLAY\n").size();
  uint32_t size = 0;
  // Copied rather than read through a cast pointer, because offset 9 is not aligned for a
  // uint32_t.
  std::memcpy(&size, file.data() + magic, 4);
  nlohmann::json h = nlohmann::json::parse(file.substr(magic + 4, size));
  edit(h);
  std::string head = h.dump();
  std::string out = file.substr(0, magic);
  // An edit can change the header's length, as erasing "platform" does, so the length is written
  // anew. A stale one would make the decoder cut the JSON in the wrong place.
  const auto n = static_cast<uint32_t>(head.size());
  out.append(reinterpret_cast<const char*>(&n), 4);
  // `size` is still the old header's length here, which is what finds the frames in the old file.
  return out + head + file.substr(magic + 4 + size);
}

// The maths of the page and of the desktop differ in their last digits: a battle recorded on one
// is refused on the other with that reason, before any of it plays. A recording made before they
// carried their platform was made on the desktop.
TEST_F(Replays, ARecordingOfAnotherPlatformIsRefusedAndAnUntaggedOneIsTheDesktops) {
  ASSERT_EQ(recorded.status, 0) << recorded.output;
  const std::string good = Slurp(dir / "battle.tfreplay");
  ASSERT_NE(good.find("\"platform\":\"" + HostPlatformTag() + "\""), std::string::npos) << "a recording carries it";
  // Picks a tag that differs from the host's on either platform, so the refusal is tested wherever
  // the suite runs.
  const std::string other = HostPlatformTag() == "web-wasm32" ? "linux-x86_64" : "web-wasm32";
  std::ofstream(dir / "other.tfreplay", std::ios::binary)
      << WithHeader(good, [&](nlohmann::json& h) { h["platform"] = other; });
  ExeRun refused = Replay(dir / "other.tfreplay", dir / "other.json");
  EXPECT_EQ(refused.status, 1) << refused.output;
  EXPECT_NE(refused.output.find("other.tfreplay: it was recorded on " + other + " and this game runs on " +
                                HostPlatformTag()),
            std::string::npos)
      << refused.output;
  EXPECT_FALSE(fs::exists(dir / "other.json")) << "nothing is played";

  std::ofstream(dir / "untagged.tfreplay", std::ios::binary)
      << WithHeader(good, [](nlohmann::json& h) { h.erase("platform"); });
  ExeRun untagged = Replay(dir / "untagged.tfreplay", dir / "untagged.json");
  // Without a tag the file counts as the desktop's: a host with that tag plays it to the same
  // dump, and a host with another tag must refuse it.
  if (HostPlatformTag() == kPlatformOfUntaggedRecordings) {
    EXPECT_EQ(untagged.status, 0) << untagged.output;
    EXPECT_TRUE(Slurp(dir / "untagged.json") == Slurp(dir / "recorded.json"));
  } else {
    EXPECT_EQ(untagged.status, 1) << untagged.output;
  }
}

TEST_F(Replays, CraftedHeadersAreRefusedNamingTheFieldBeforeAnythingIsMadeOfThem) {
  ASSERT_EQ(recorded.status, 0) << recorded.output;
  const std::string good = Slurp(dir / "battle.tfreplay");
  using nlohmann::json;
  // `field` is the piece of the error that names the field, written as a dotted path with array
  // places counted from 0, so "random.2" is the third number. `edit` spoils just that field.
  struct Case {
    const char* field;
    std::function<void(json&)> edit;
  };
  // The values cover wrong types, missing fields and numbers out of range. 1 << 40 is
  // 1099511627776, too big for 32 bits. 100000 frames is refused for another reason: the count is
  // compared with the frames' actual bytes before it is relied on.
  const Case cases[] = {
      {"\"frames\" is -1", [](json& h) { h["frames"] = -1; }},
      {"\"frames\" is 1099511627776", [](json& h) { h["frames"] = uint64_t{1} << 40; }},
      {"its \"frames\" is 100000 but its frames take", [](json& h) { h["frames"] = 100000; }},
      {"\"frames\" is \"900\"", [](json& h) { h["frames"] = "900"; }},
      {"\"framesCrc\" is -5", [](json& h) { h["framesCrc"] = -5; }},
      {"\"start.timeScale\" is 1000000000.0", [](json& h) { h["start"]["timeScale"] = 1e9; }},
      {"\"start.timeScale\" is -1", [](json& h) { h["start"]["timeScale"] = -1; }},
      {"\"start.frameCount\" is 9223372036854775807",
       [](json& h) { h["start"]["frameCount"] = std::numeric_limits<int64_t>::max(); }},
      {"\"start.fixedDeltaTime\" is 0", [](json& h) { h["start"]["fixedDeltaTime"] = 0; }},
      {"\"start.time\" is null", [](json& h) { h["start"]["time"] = nullptr; }},
      {"\"start.unscaledTime\" is missing", [](json& h) { h["start"].erase("unscaledTime"); }},
      {"\"input.axes\" is 2.0 (-1 to 1 expected)",
       [](json& h) {
         h["input"]["axes"] = {2.0, 0.0};
       }},
      {"\"input.keyAxes\" is null",
       [](json& h) {
         h["input"]["keyAxes"] = {nullptr, 0.0};
       }},
      {"\"input.viewSize\" is 0.0 (1 to 16384 expected)",
       [](json& h) {
         h["input"]["viewSize"] = {0.0, 720.0};
       }},
      {"\"input.buttons\" is 300", [](json& h) { h["input"]["buttons"] = 300; }},
      {"\"random.2\" is \"zz\"", [](json& h) { h["random"][2] = "zz"; }},
      {"\"profile.gold\" is 1099511627776",
       [](json& h) {
         h["profile"].push_back({"gold", uint64_t{1} << 40});
       }},
      {"\"scene\" is missing", [](json& h) { h.erase("scene"); }},
      {"\"dropAfterStall\" is 1, not true or false", [](json& h) { h["dropAfterStall"] = 1; }},
      {"\"end.digest\" is 7, not a text", [](json& h) { h["end"]["digest"] = 7; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    std::string error;
    // Decodes from memory; the name serves only the error text. Each case starts again from
    // `good`, so faults do not add up.
    EXPECT_FALSE(DecodeRecording(WithHeader(good, c.edit), "crafted.tfreplay", error));
    EXPECT_TRUE(error.starts_with("crafted.tfreplay: ")) << error;
    EXPECT_NE(error.find(c.field), std::string::npos) << error;
  }
  std::string error;
  // The control: a header parsed and written back without an edit still decodes, so the refusals
  // above come from the edits and not from WithHeader's rewriting.
  EXPECT_TRUE(DecodeRecording(WithHeader(good, [](json&) {}), "same.tfreplay", error)) << error;
}

TEST_F(Replays, AFrameWhoseAxesAreNoNumbersOrOutOfRangeIsRefused) {
  ASSERT_EQ(recorded.status, 0) << recorded.output;
  using F = RecordedFrame;
  // `what` is the wording the error uses for the group of fields, and `field` is the flag that
  // makes the frame carry that group.
  struct Case {
    const char* what;
    std::function<void(Input&)> edit;
    uint16_t field;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {"joystick axes", [&](Input& in) { in.horizontal = nan; }, F::kAxes},
      {"joystick axes", [&](Input& in) { in.vertical = -inf; }, F::kAxes},
      {"joystick axes", [&](Input& in) { in.vertical = 1.5f; }, F::kAxes},
      {"key axes", [&](Input& in) { in.keyHorizontal = inf; }, F::kKeyAxes},
      {"pointer's world point", [&](Input& in) { in.pointerWorld.x = nan; }, F::kPointerWorld},
      {"view size", [&](Input& in) { in.viewSize.y = nan; }, F::kViewSize},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Recording r = Load();
    // Index 400 is the 401st frame, and the errors count frames from 1. The encoder writes the bad
    // value as it is, so it is the decoder that must refuse it. Without the flag below, the frame
    // need not carry the value at all.
    c.edit(r.frames[400].input);
    r.frames[400].changed |= c.field;
    std::string error;
    EXPECT_FALSE(DecodeRecording(EncodeRecording(r), "nan.tfreplay", error));
    EXPECT_NE(error.find("nan.tfreplay: frame 401 has its " + std::string(c.what) + " out of range or not a number"),
              std::string::npos)
        << error;
  }
  // Played, such a file is refused with the same words, and nothing is played.
  Recording r = Load();
  r.frames[400].input.horizontal = nan;
  r.frames[400].changed |= F::kAxes;
  ExeRun played = Replay(Save(r, "nan.tfreplay"), dir / "nan.json");
  EXPECT_EQ(played.status, 1) << played.output;
  EXPECT_NE(played.output.find("nan.tfreplay: frame 401 has its joystick axes out of range"), std::string::npos)
      << played.output;
  EXPECT_FALSE(fs::exists(dir / "nan.json"));
}

TEST_F(Replays, ARecordingBringsItsOwnInputSoScriptsAndSeedsAreWrongArguments) {
  const std::string script = "--input " + std::string(TF_TEST_DIR) + "/scripts/training_room.txt";
  for (const std::string& extra :
       {script, std::string("--seed 3"), std::string("--scene Drop"), std::string("--clock 2026-02-03T09:07:30"),
        std::string("--dt 0.1"), std::string("--record y.tfreplay"), std::string("--profile p.db")}) {
    // Status 2 stands for wrong arguments, where a recording that cannot be played ends with 1.
    // The recording is named without its folder, so the refusal must come from the arguments, not
    // from opening the file.
    ExeRun r = Exe("--headless --replay battle.tfreplay " + std::string(extra));
    EXPECT_EQ(r.status, 2) << extra << "\n" << r.output;
    EXPECT_NE(r.output.find("cannot be given with it"), std::string::npos) << extra << "\n" << r.output;
  }
}

// A battle recorded as a window records it: the reminders pumped before each frame and the
// frame times kept to whole ticks. A reminder falls due two seconds in, and its banner shows
// over the battle; the playback, headless (no reminders at all) or in a window (reminders pumped
// on its copy of the profile), reaches the recorded end.
TEST(WindowRecording, ABattleWithAReminderBannerOverItReplaysToItsRecordedEnd) {
  // The times go round 16.7, 18.0 and 19.3 ms before they are rounded to ticks. 300 such frames
  // make about 5.4 s, well past the reminder's two seconds. The function depends on `i` alone, so
  // the three calls in a frame agree.
  auto frameTime = [](int i) { return QuantiseFrameTime(1 / 60.0f + 0.0013f * static_cast<float>(i % 3)); };
  Recording rec;
  {
    support::GameWorld g(5);
    g.ArmProfile();
    LocalNotifications reminders(*g.profile);
    g.services.notifications = &reminders;
    Notification n;
    n.title = "FREE CHEST!";
    n.text = "Open it now";
    n.fireTime = g.services.clock.Now().AddSeconds(2);
    reminders.Send(n, "channel_id");
    BattleRecorder recorder({}, {}, "data", std::nullopt);
    // Attached before the scene is loaded, so that the recorder is in place when the battle
    // begins; the playback likewise calls SetUp before LoadScene.
    recorder.Attach(*g.world);
    ASSERT_EQ(g.LoadScene("TrainingRoom"), std::vector<std::string>{});
    for (int i = 0; i < 300; ++i) {
      reminders.Pump(*g.world, g.services.clock.Now(), frameTime(i));
      // The recorder takes the frame's time and input before the world uses them, and AfterFrame
      // follows once the world has moved. The reminders come first, as the playback pumps them
      // before Step.
      recorder.Frame(*g.world, frameTime(i));
      g.world->Frame(frameTime(i));
      recorder.AfterFrame(*g.world);
    }
    ASSERT_EQ(reminders.ShownSoFar().size(), 1u);
    ASSERT_TRUE(reminders.BannerShowing()) << "the banner is over the battle when it ends";
    recorder.Finish(*g.world);
    rec = recorder.Current();
  }
  ASSERT_TRUE(rec.hasEnd);
  for (bool window : {false, true}) {
    SCOPED_TRACE(window ? "played in a window" : "played headless");
    // The seed differs from the recording's 5 on purpose: the playback has to take its random
    // state from the recording, not from the world it is played in.
    support::GameWorld g(99);
    g.profile = ProfileFromRecording(rec);
    // The services still point at the profile just replaced, so they are given the new one, and
    // NewWorld comes only after both the profile and the reminders are set.
    g.services.profile = g.profile.get();
    LocalNotifications reminders(*g.profile);
    g.services.notifications = &reminders;
    g.NewWorld();
    ReplayPlayer player(rec);
    player.SetUp(*g.world);
    ASSERT_EQ(g.LoadScene(rec.scene), std::vector<std::string>{});
    while (!player.Done()) {
      // Step has not run yet, so this is the frame time left from the step before, not that of the
      // frame about to play.
      if (window) reminders.Pump(*g.world, g.services.clock.Now(), g.world->time().unscaledDeltaTime);
      player.Step(*g.world);
    }
    std::string how;
    EXPECT_TRUE(player.Matches(*g.world, how)) << how;
  }
}

TEST(RecordingFile, EveryKindOfInputComesBackBitForBit) {
  using F = RecordedFrame;
  Recording r;
  r.scene = "Arena";
  // The largest 64-bit value would be rounded if it ever went through a double, so it shows that
  // the random state keeps all its bits.
  r.random = {1, 2, 0xffffffffffffffffull, 4};
  r.clock = "2026-02-03T09:07:30";
  r.startTime.frameCount = 1234;
  r.startTime.time = 20.56666666666667;
  r.profile = {{"gold", true, 777, ""}, {"weapon", false, 0, "katana"}};
  r.input.viewSize = {800, 480};
  r.input.pressHeld = true;
  for (int i = 0; i < 300; ++i) {
    RecordedFrame f;
    // A window's frame times, a fixed one, and one that is no whole number of ticks.
    f.dt = i % 7 ? QuantiseFrameTime(0.016f + 0.0001f * (i % 13)) : (i % 2 ? 1.0f / 60 : 0.0213456f);
    // 37 shares no factor with 128, so any 128 frames in a row go through all 128 combinations of
    // the low seven bits once, and 300 frames cover them all. It starts with 11, 48 and 85.
    f.changed = static_cast<uint16_t>((i * 37 + 11) % 128);
    f.worldFollowsScreen = (i / 10) % 2;
    f.input.horizontal = i > 100 ? 0.31f : 0;
    // Negative zero equals 0 under ==, so only the comparison of bits below can tell whether its
    // sign survived.
    f.input.vertical = -0.0f;
    f.input.pressBegan = i % 3 == 0;
    f.input.pressHeld = i % 5 < 3;
    f.input.pointerScreen = {100.5f + i, i % 4 ? 300.0f + i * 0.125f : 12.3456f};
    f.input.pointerScreenValid = true;
    f.input.pointerWorld = {-3.25f, 1e-7f * i};
    f.input.pointerWorldValid = i % 2;
    f.input.secondaryHeld = i > 200;
    f.input.backPressed = i == 299;
    f.input.keyHorizontal = i % 3 ? 0.70710677f : 0;
    f.input.viewSize = i < 150 ? Vec2{1280, 720} : Vec2{1920, 1080};
    // The comma joins both assignments under the one condition, so a frame without the flag has
    // neither text nor backspaces. The Cyrillic name tests letters of more than one byte.
    if (f.changed & F::kText) f.input.typedText = i % 2 ? "Игрок 1" : "", f.input.backspaces = i % 3;
    r.frames.push_back(f);
  }
  r.hasEnd = true;
  r.endDigest = "0123456789abcdef";
  std::string error;
  auto back = DecodeRecording(EncodeRecording(r), "mem", error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->random, r.random);
  EXPECT_EQ(back->startTime.frameCount, 1234);
  EXPECT_EQ(back->startTime.time, r.startTime.time);
  EXPECT_EQ(back->input.viewSize.x, 800);
  EXPECT_TRUE(back->input.pressHeld);
  ASSERT_EQ(back->profile.size(), 2u);
  EXPECT_EQ(back->profile[1].stringValue, "katana");
  ASSERT_EQ(back->frames.size(), r.frames.size());
  auto bits = [](float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
  };
  for (size_t i = 0; i < r.frames.size(); ++i) {
    const RecordedFrame &want = r.frames[i], &got = back->frames[i];
    const Input &a = want.input, &b = got.input;
    ASSERT_EQ(bits(want.dt), bits(got.dt)) << i;
    ASSERT_EQ(want.changed, got.changed) << i;
    ASSERT_EQ(want.worldFollowsScreen, got.worldFollowsScreen) << i;
    // Input fields are compared only where their flag is set; for the others the frame promises no
    // value. The frame time and the flags themselves are compared in all frames.
    if (want.changed & F::kAxes) {
      ASSERT_EQ(std::pair(bits(a.horizontal), bits(a.vertical)), std::pair(bits(b.horizontal), bits(b.vertical))) << i;
    }
    if (want.changed & F::kPointerWorld) {
      ASSERT_EQ(bits(a.pointerWorld.y), bits(b.pointerWorld.y)) << i;
    }
    if (want.changed & F::kPointerScreen) {
      ASSERT_EQ(std::pair(bits(a.pointerScreen.x), bits(a.pointerScreen.y)),
                std::pair(bits(b.pointerScreen.x), bits(b.pointerScreen.y)))
          << i;
    }
    if (want.changed & F::kKeyAxes) {
      ASSERT_EQ(a.keyHorizontal, b.keyHorizontal) << i;
    }
    if (want.changed & F::kViewSize) {
      ASSERT_EQ(a.viewSize.x, b.viewSize.x) << i;
    }
    if (want.changed & F::kButtons) {
      ASSERT_EQ(
          std::tuple(a.pressBegan, a.pressHeld, a.pressEnded, a.pointerWorldValid, a.secondaryHeld, a.backPressed),
          std::tuple(b.pressBegan, b.pressHeld, b.pressEnded, b.pointerWorldValid, b.secondaryHeld, b.backPressed))
          << i;
    }
    if (want.changed & F::kText) {
      ASSERT_EQ(a.typedText, b.typedText) << i;
      ASSERT_EQ(a.backspaces, b.backspaces) << i;
    }
  }
}

TEST(RecordingFile, TheFolderKeepsTheLastTwentyBattles) {
  const support::TempDir dir("replays");
  // The names end in 10 to 34, always two digits, so sorting them as text also sorts them by time.
  // Of the 25 files, 10 to 14 must go and 15 to 34 stay.
  for (int i = 0; i < 25; ++i) std::ofstream(dir / ("202602030907" + std::to_string(10 + i) + "-0-A.tfreplay")) << i;
  std::ofstream(dir / "notes.txt") << "kept";
  PruneRecordings(dir);
  int left = 0;
  // The comparison adds 1 for a recording and 0 for another file, so notes.txt is not counted.
  for (auto& e : fs::directory_iterator(dir)) left += e.path().extension() == ".tfreplay";
  EXPECT_EQ(left, 20);
  EXPECT_FALSE(fs::exists(dir / "20260203090710-0-A.tfreplay")) << "the oldest go";
  EXPECT_TRUE(fs::exists(dir / "20260203090734-0-A.tfreplay"));
  EXPECT_TRUE(fs::exists(dir / "notes.txt"));
}

TEST(ReplayWindowControls, SpaceOneTwoAndFourSteerThePlaybackAndTheLineSaysSoInBothLanguages) {
  test::Fixture f;
  Recording r;
  // Three frames, though empty, keep the player from being done, so the status line speaks of
  // speed and pause.
  r.frames.resize(3);
  ReplayPlayer player(r);
  ReplayWindow window(*f.world, player, "x.tfreplay");
  struct Step {
    char key;
    int speed;
    bool paused;
    const char* en;
    const char* ru;
  };
  // The steps build on one another. Space pauses and keeps speed 2; 4 changes the speed without
  // ending the pause; 3 is no control and changes nothing; the next space goes on at 4. The lines
  // are compared by their start only, so the hints after it are checked just where they are
  // written out.
  for (auto s :
       {Step{'2', 2, false, "Replay ×2 · Space: pause", "Повтор ×2 · Пробел: пауза"},
        Step{' ', 2, true, "Replay paused · Space: play", "Повтор на паузе · Пробел: дальше"},
        Step{'4', 4, true, "Replay paused", "Повтор на паузе"}, Step{'3', 4, true, "Replay paused", "Повтор на паузе"},
        Step{' ', 4, false, "Replay ×4", "Повтор ×4"}, Step{'1', 1, false, "Replay ×1", "Повтор ×1"}}) {
    window.Key(s.key);
    EXPECT_EQ(window.Speed(), s.speed) << s.key;
    EXPECT_EQ(window.Paused(), s.paused) << s.key;
    EXPECT_TRUE(window.StatusLine("en").starts_with(s.en)) << window.StatusLine("en");
    EXPECT_TRUE(window.StatusLine("ru").starts_with(s.ru)) << window.StatusLine("ru");
  }
  // A recording with no frames is over before its first step, which gives the closing line without
  // playing anything.
  ReplayPlayer over(Recording{});
  ReplayWindow done(*f.world, over, "y.tfreplay");
  EXPECT_EQ(done.StatusLine("en"), "Replay over · Esc: leave");
  EXPECT_EQ(done.StatusLine("ru"), "Повтор окончен · Esc: выход");
}

}  // namespace
}  // namespace tf
