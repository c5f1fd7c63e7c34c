// The command line and headless runs: errors exit 2 with a message naming what and where,
// a bad scene is refused, and the same run with the same seed gives the same dump.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "app/App.h"
#include "app/InputScript.h"
#include "support/RunExe.h"
#include "support/TempDir.h"

namespace tf {
namespace {

namespace fs = std::filesystem;
using support::Slurp;
using ExeResult = support::ExeResult;
// A prefix is shell text put ahead of the command: environment settings, or a command of its own
// such as `ulimit -f 64;`, which brings its own semicolon.
support::ExeResult Exe(const std::string& args, const std::string& prefix = "") {
  return support::RunExe(args, prefix);
}

class AppHeadless : public ::testing::Test {
 protected:
  // Points a run at the tests' own scenes and keeps its profile and analytics inside `dir`. The
  // text has no space at either end, so callers add one. Tests that play the game's own scenes
  // spell out their options instead, because `--data` here would hide those scenes.
  std::string Common() {
    return "--data " + std::string(TF_TEST_DIR) + "/data --profile " + (dir / "p.db").string() + " --analytics " +
           (dir / "a.jsonl").string();
  }
  // gtest builds a new fixture for each test, so this is constructed anew each time. Tests that
  // expect no p.db at the start rely on that.
  support::TempDir dir{"app"};
};

TEST_F(AppHeadless, CommandLineFaultsPrintUsageAndExitTwo) {
  // Each entry carries one fault, such as a missing value, a negative count, a zero step or an
  // unknown flag, with valid options around it where needed. An input file that does not exist
  // counts as a command line fault (2), while one that opens but does not parse ends with 1, as a
  // later test checks.
  for (const char* args : {"--frames", "--headless", "--frames -3 --headless", "--dt 0 --headless --frames 2",
                           "--clock yesterday --headless --frames 1", "--lang fr", "--screenshot nope",
                           "--screenshot 0:x.png", "--no-such-flag", "--input /no/such/file"}) {
    ExeResult r = Exe(args);
    EXPECT_EQ(r.status, 2) << args << "\n" << r.output;
    EXPECT_NE(r.output.find("Usage"), std::string::npos) << args;
  }
}

TEST_F(AppHeadless, ListsScenesWithTheirPlaces) {
  ExeResult r = Exe("--list-scenes --data " + std::string(TF_TEST_DIR) + "/data");
  EXPECT_EQ(r.status, 0);
  // The whole output is compared, so a line is exactly index, tab, name. Broken is listed too:
  // listing does not refuse a scene for its faults, only playing it does.
  EXPECT_EQ(r.output, "0\tDrop\n1\tBroken\n");
}

TEST_F(AppHeadless, TheDemonstrationSceneIsForDeveloperRunsOnly) {
  ExeResult player = Exe("--list-scenes");
  EXPECT_EQ(player.status, 0);
  EXPECT_EQ(player.output.find("Demo"), std::string::npos) << player.output;
  ExeResult developer = Exe("--list-scenes --dev");
  // The player's list must be a prefix of the developer's. A scene added for developers in the
  // middle would shift the index of those after it.
  EXPECT_TRUE(developer.output.starts_with(player.output)) << "no player's place moves\n" << developer.output;
  EXPECT_TRUE(developer.output.ends_with("\tDemo\n")) << developer.output;
  // Without `--dev` the scene gets the same answer as a name that does not exist, and the status
  // is 1 because the command line itself is well formed.
  ExeResult refused = Exe("--headless --frames 1 --scene Demo --profile " + (dir / "p.db").string());
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.output.find("no scene named \"Demo\""), std::string::npos) << refused.output;
  ExeResult played = Exe("--headless --frames 2 --dev --scene Demo --profile " + (dir / "p.db").string() +
                         " --analytics " + (dir / "a.jsonl").string());
  EXPECT_EQ(played.status, 0) << played.output;
}

TEST_F(AppHeadless, AFaultySceneIsRefusedWithItsFaultsNamed) {
  ExeResult r = Exe("--headless --frames 1 --scene Broken " + Common());
  EXPECT_EQ(r.status, 1);
  // The message leads from the file to the object, then to the component and field, and ends with
  // the value found there.
  EXPECT_NE(r.output.find("data/scenes/Broken.json: X: RigidBody2D.mass: expected a number, got \"heavy\""),
            std::string::npos)
      << r.output;
  ExeResult missing = Exe("--headless --frames 1 --scene Nowhere " + Common());
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.output.find("no scene named \"Nowhere\""), std::string::npos);
}

TEST_F(AppHeadless, ABrokenInputScriptNamesFileAndLine) {
  struct Case {
    const char* script;
    const char* message;
  };
  for (auto c :
       {Case{"1 tap 1 2\n2 jump\n", ":2: unknown command \"jump\""},
        Case{"# fine\nx tap 1 2\n", ":2: expected a frame number"},
        Case{"3 axis 2 0\n", ":1: axis values lie in [-1, 1]"}, Case{"3 key space\n", ":1: unknown key \"space\""},
        Case{"3 tap 1\n", ":1: tap takes two numbers"}, Case{"3 seek now\n", ":1: seek takes nothing"}}) {
    std::string error;
    auto s = InputScript::Parse(c.script, "in.txt", error);
    EXPECT_FALSE(s) << c.script;
    // The name given to Parse comes straight before the message, so the first case must contain
    // `in.txt:2: unknown command "jump"`.
    EXPECT_NE(error.find(std::string("in.txt") + c.message), std::string::npos) << error;
  }
  // The stream is a temporary, destroyed at the end of this statement, so the script is flushed
  // and closed before the run reads it.
  std::ofstream(dir / "bad.txt") << "1 tap 0 0\n2 wiggle\n";
  ExeResult r = Exe("--headless --frames 3 --scene Drop --input " + (dir / "bad.txt").string() + " " + Common());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("bad.txt:2: unknown command \"wiggle\""), std::string::npos) << r.output;
}

TEST_F(AppHeadless, TheSameRunWithTheSameSeedGivesAByteIdenticalDump) {
  std::ofstream(dir / "in.txt") << "5 tapobj Target\n10 axis 0.5 -1\n20 key mouse2down\n";
  // Only the dump's name and the seed vary. The clock is fixed so that the time of day cannot make
  // two dumps differ. Both runs use the same p.db, so the second starts with the profile the first
  // one left.
  auto run = [&](const std::string& dump, int seed) {
    return Exe("--headless --frames 240 --scene Drop --seed " + std::to_string(seed) +
               " --clock 2026-02-03T09:07:30 --input " + (dir / "in.txt").string() + " --dump " +
               (dir / dump).string() + " " + Common());
  };
  ASSERT_EQ(run("a.json", 3).status, 0);
  ASSERT_EQ(run("b.json", 3).status, 0);
  std::string a = Slurp(dir / "a.json"), b = Slurp(dir / "b.json");
  // Two empty dumps would compare equal, so this has to hold before the comparison means anything.
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a, b);
  EXPECT_NE(a.find("\"name\": \"Ball\""), std::string::npos);
  EXPECT_NE(a.find("\"frame\": 240"), std::string::npos);
  EXPECT_TRUE(fs::exists(dir / "p.db")) << "the profile lives where --profile says";
}

TEST_F(AppHeadless, ScriptedTapsReachOverlayControlsOnScreen) {
  // The tap comes at frame 200 of 210, which leaves some frames for it to take effect before the
  // dump. `tapobj` takes an object's name, so the script holds no screen coordinates.
  std::ofstream(dir / "in.txt") << "200 tapobj ButtonPause\n";
  ExeResult r = Exe("--headless --frames 210 --scene 1multiplayer1v1 --seed 1 --input " + (dir / "in.txt").string() +
                    " --dump " + (dir / "d.json").string() + " --profile " + (dir / "p.db").string() + " --analytics " +
                    (dir / "a.jsonl").string());
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(Slurp(dir / "d.json").find("\"timeScale\": 0.0"), std::string::npos)
      << "the pause control paused the battle";
}

TEST_F(AppHeadless, ABattleRunWritesTheProfileTheAnalyticsAndTheDump) {
  std::ofstream(dir / "in.txt") << "1 axis 1 0\n120 axis -1 0.5\n";
  std::string files = " --profile " + (dir / "p.db").string() + " --analytics " + (dir / "a.jsonl").string();
  ExeResult r = Exe("--headless --frames 240 --scene 1multiplayer1v1 --seed 4 --clock 2026-02-03T09:07:30 --input " +
                    (dir / "in.txt").string() + " --dump " + (dir / "d.json").string() + files);
  ASSERT_EQ(r.status, 0) << r.output;
  std::string analytics = Slurp(dir / "a.jsonl");
  // `rfind` with position 0 can match only at the very start, so this checks that the file begins
  // with the event, stamped with the time given by `--clock`.
  EXPECT_EQ(analytics.rfind(R"({"time":"2026-02-03T09:07:30","name":"level_start","params":{"level_number":0,)"
                            R"("level_name":"Multiplayer","level_count":1,"level_random":0}})",
                            0),
            0u)
      << analytics;
  // The value is read back by a separate process after the run has ended, so it shows what reached
  // the file and not what the run held in memory.
  ExeResult count = Exe("profile get numLvlPlayer --profile " + (dir / "p.db").string());
  EXPECT_EQ(count.output, "1\n") << "the battle was counted";
  ExeResult weapon = Exe("profile get weapon --profile " + (dir / "p.db").string());
  EXPECT_EQ(weapon.output, "1\n") << "a fresh profile got its first weapon";
  EXPECT_NE(Slurp(dir / "d.json").find("\"path\": \"HERO/_BodyMain\""), std::string::npos);
}

// A hero with a strong weapon item who seeks out the bot: the run reports the fight's start,
// crits and the victory at their frames, in order, and the same run reports the same frames.
TEST_F(AppHeadless, ASeekingHeroRunReportsTheBattlesMomentsAtTheirFrames) {
  std::string files = " --profile " + (dir / "p.db").string() + " --analytics " + (dir / "a.jsonl").string();
  std::string fixed = " --scene 1multiplayer1v1 --seed 3 --clock 2026-02-03T09:07:30";
  // A run of one frame creates the profile that the next command edits.
  ASSERT_EQ(Exe("--headless --frames 1" + fixed + files).status, 0);
  // The inner quotes keep the shell from taking the semicolons of the record as ends of commands.
  ASSERT_EQ(Exe("profile set 1 \"1;0;0;30;50;0;50;0;0\" --string --profile " + (dir / "p.db").string()).status, 0);
  // A run writes to its profile, so the prepared state is kept aside and put back before each run.
  // Otherwise the second run would start from the first one's results and the two could differ.
  fs::copy_file(dir / "p.db", dir / "start.db");
  std::ofstream(dir / "in.txt") << "1 seek\n";
  auto run = [&](const std::string& name) {
    // p.db already exists here, and without `overwrite_existing` the copy would throw.
    fs::copy_file(dir / "start.db", dir / "p.db", fs::copy_options::overwrite_existing);
    ExeResult r = Exe("--headless --frames 3000" + fixed + files + " --input " + (dir / "in.txt").string() +
                      " --moments " + (dir / name).string());
    EXPECT_EQ(r.status, 0) << r.output;
    return Slurp(dir / name);
  };
  std::string moments = run("m1.txt");
  EXPECT_EQ(moments, run("m2.txt"));
  std::istringstream lines(moments);
  std::vector<std::pair<int64_t, std::string>> seen;
  int64_t frame;
  std::string kind;
  while (lines >> frame >> kind) seen.push_back({frame, kind});
  // This stops the test before `front` and `back` are called on an empty list. Three is the least
  // that can hold a fight, a crit and a victory.
  ASSERT_GE(seen.size(), 3u) << moments;
  EXPECT_EQ(seen.front().second, "fight") << moments;
  EXPECT_EQ(seen.back().second, "victory") << moments;
  EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](auto& m) { return m.second == "crit"; })) << moments;
  // Equal frames pass: moments at frames 100, 100, 130 count as sorted, while 100, 90 would not.
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end(), [](auto& a, auto& b) { return a.first < b.first; })) << moments;
  EXPECT_GT(seen.front().first, 60) << "the countdown comes before the fight";
}

// The command line, the scene and the script are checked before the profile is touched.
TEST_F(AppHeadless, ARunThatCannotStartLeavesNoProfile) {
  std::ofstream(dir / "bad.txt") << "1 wiggle\n";
  // No run in this test gets far enough to create p.db, so the cases need no cleaning between
  // them.
  for (const std::string& args : std::vector<std::string>{"--scene Bogus", "--scene Broken",
                                                          "--scene Drop --input " + (dir / "bad.txt").string()}) {
    ExeResult r = Exe("--headless --frames 1 " + args + " " + Common());
    EXPECT_EQ(r.status, 1) << args << "\n" << r.output;
    EXPECT_FALSE(fs::exists(dir / "p.db")) << args;
  }
}

// A run stopped by what it needs (a display, a file to record to) stops before it writes a
// profile, a recording or a part of one.
TEST_F(AppHeadless, ARunThatLacksWhatItNeedsStopsBeforeWritingAnything) {
  fs::create_directories(dir / "folder");
  const std::string home = (dir / "home").string();
  // Unsetting both variables gives the same result on a desktop as on a machine with no display.
  // The home folder is moved to a path that does not exist yet, so a write to the user's folder
  // shows as that path appearing.
  const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME=" + home + " HOME=" + home;
  struct Case {
    const char* what;
    std::string prefix, args, message;
  };
  // The second case has two faults, no display and a folder as the target, and expects the message
  // about the display, which fixes the order of the checks.
  const Case cases[] = {
      {"a window without a display", noDisplay, "--scene Drop --frames 5", "no display found"},
      {"a window recording into a folder", noDisplay, "--scene Drop --frames 5 --record " + (dir / "folder").string(),
       "no display found"},
      {"a headless run recording into a folder", "XDG_DATA_HOME=" + home + " HOME=" + home,
       "--headless --scene Drop --frames 5 --record " + (dir / "folder").string(),
       "cannot record to " + (dir / "folder").string() + ": it is a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Leftovers of one case would fail the next, so both paths are cleared first. Removing a path
    // that is not there is no error.
    fs::remove(dir / "p.db");
    fs::remove_all(dir / "home");
    ExeResult r = Exe(c.args + " " + Common(), c.prefix);
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    EXPECT_FALSE(fs::exists(dir / "p.db")) << "no profile";
    EXPECT_FALSE(fs::exists(dir / "home")) << "no recording in the user's folder";
    EXPECT_FALSE(fs::exists(dir / "folder.part")) << "no part of a recording";
    EXPECT_TRUE(fs::is_empty(dir / "folder"));
  }
}

// Under a file size limit the dump cannot be written whole: the run says so and ends with 1
// instead of being ended by the system's signal.
TEST_F(AppHeadless, AFileSizeLimitMakesAWriteFailWithAMessage) {
  // The dump has to be larger than the limit for this test to work, so it uses a scene from the
  // game's own data.
  const std::string data = " --data " + std::string(TF_TEST_DIR) + "/../data";
  ExeResult r = Exe("--headless --frames 5 --scene MainMenu" + data + " --profile " + (dir / "p.db").string() +
                        " --analytics " + (dir / "a.jsonl").string() + " --dump " + (dir / "d.json").string(),
                    "ulimit -f 64;");
  // A process ended by the signal for exceeding the limit would not exit with 1, so this status
  // shows that the run handled the failed write itself.
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("cannot write the dump to " + (dir / "d.json").string()), std::string::npos) << r.output;
}

TEST_F(AppHeadless, AProfileThatCannotBeOpenedIsLeftInPlaceAndReportedOnce) {
  const std::string profile = (dir / "p.db").string();
  // A known value is stored while the profile still opens, so that the last check can tell an
  // untouched file from one that was replaced.
  ASSERT_EQ(Exe("profile set gold 777 --int --profile " + profile).status, 0);
  fs::create_directory(profile + "-wal");  // SQLite cannot keep its log there
  ExeResult r = Exe("--headless --frames 5 --scene Drop " + Common());
  // The run plays on without saving, so the lost profile is a warning in the output and not a
  // failure.
  EXPECT_EQ(r.status, 0) << r.output;
  const auto first = r.output.find("will not be saved");
  ASSERT_NE(first, std::string::npos) << r.output;
  // The search resumes one character past the first match, so a second warning anywhere later in
  // the output is found.
  EXPECT_EQ(r.output.find("will not be saved", first + 1), std::string::npos) << r.output;
  EXPECT_TRUE(fs::is_directory(profile + "-wal"));
  // With the folder gone the same file opens again and must still hold 777.
  fs::remove(profile + "-wal");
  EXPECT_EQ(Exe("profile get gold --profile " + profile).output, "777\n");
}

}  // namespace
}  // namespace tf
