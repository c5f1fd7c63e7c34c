// The game as a desktop installs and runs it: an installed tree moved elsewhere still plays from
// any folder, its desktop entry and metainfo validate, the command line answers --version and
// --help, and a faulty settings file, a settings folder that cannot be written and a missing font
// each get a clear message while the game runs on.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/App.h"
#include "app/Replay.h"
#include "platform/services/AppServices.h"
#include "support/RunExe.h"
#include "support/TempDir.h"

namespace tf::test {
namespace {

namespace fs = std::filesystem;
using support::ExeResult;

// The installed desktop entry, icons and metainfo all carry this id as their file name.
constexpr const char* kAppId = "org.tetherfight.Tetherfight";
// SDL's dummy drivers let the game run on a machine without display or sound. The text is placed
// before a command as environment assignments.
constexpr const char* kHeadless = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy";

// Runs a command line through the shell and gathers what it prints, with error output merged in so
// that the tests can search both. The status stays -1 when the shell cannot be started or ends by
// a signal, so it can't be mistaken for an exit code.
ExeResult Shell(const std::string& command) {
  ExeResult r{-1, {}};
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
  // pclose waits for the command and returns a wait status, not the exit code, which has to be
  // unpacked from it.
  const int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

// Single quotes keep spaces and dollar signs in a path from being read by the shell. The path
// itself must contain no single quote.
std::string Quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// A short headless battle's arguments, its files in `dir`.
std::string Battle(const fs::path& dir) {
  // Seed and clock are fixed so that runs repeat, and the profile and analytics files are named so
  // that a test never touches those of the person running it.
  return "--headless --scene 1multiplayer1v1 --frames 240 --seed 3 --clock 2026-02-03T09:07:30 --profile " +
         Quoted(dir / "p.db") + " --analytics " + Quoted(dir / "a.jsonl");
}

TEST(DesktopInstall, AMovedInstalledTreeRunsFromAnotherFolderAndItsDesktopFilesValidate) {
  const support::TempDir dir("install");
  ExeResult installed = Shell("cmake --install " + Quoted(TF_BUILD_DIR) + " --prefix " + Quoted(dir / "first"));
  ASSERT_EQ(installed.status, 0) << installed.output;
  // The rename leaves nothing at the prefix given to the install, so a path to it kept in the
  // executable or data would now fail.
  fs::rename(dir / "first", dir / "moved");
  const fs::path prefix = dir / "moved", exe = prefix / "bin" / "tetherfight";
  fs::create_directories(dir / "elsewhere");
  // Starting in an unrelated folder exposes paths relative to the current one, and env -u removes
  // a data folder set by the caller, which could hide a failure to find the installed data. env
  // also takes the driver assignments that follow. The trailing space lets arguments be appended.
  const std::string run =
      "cd " + Quoted(dir / "elsewhere") + " && env -u TETHERFIGHT_DATA " + kHeadless + " " + Quoted(exe) + " ";

  ExeResult check = Shell(run + "--check-data");
  EXPECT_EQ(check.status, 0) << check.output;
  EXPECT_NE(check.output.find("all scenes load from " + (prefix / "share" / "tetherfight").string()), std::string::npos)
      << "the installed data beside the executable, not the build's\n"
      << check.output;
  ExeResult battle = Shell(run + Battle(dir) + " --dump " + Quoted(dir / "end.json"));
  EXPECT_EQ(battle.status, 0) << battle.output;
  EXPECT_TRUE(fs::exists(dir / "end.json"));
  ExeResult version = Shell(run + "--version");
  EXPECT_EQ(version.status, 0);
  // The whole output is compared, error output included, so a stray warning fails as well.
  EXPECT_EQ(version.output, std::string("tetherfight ") + kGameVersion + "\n");

  const fs::path share = prefix / "share";
  for (const char* file : {"fonts/DejaVuSans.ttf", "fonts/DejaVuSans-Bold.ttf", "fonts/LICENSE"})
    EXPECT_TRUE(fs::is_regular_file(share / "tetherfight" / file)) << file;
  for (const char* size : {"48x48", "64x64", "128x128", "256x256", "512x512"})
    EXPECT_TRUE(fs::is_regular_file(share / "icons" / "hicolor" / size / "apps" / (std::string(kAppId) + ".png")))
        << size;
  EXPECT_TRUE(fs::is_regular_file(share / "icons" / "hicolor" / "scalable" / "apps" / (std::string(kAppId) + ".svg")));

  const fs::path desktop = share / "applications" / (std::string(kAppId) + ".desktop");
  const fs::path metainfo = share / "metainfo" / (std::string(kAppId) + ".metainfo.xml");
  ExeResult entry = Shell("desktop-file-validate " + Quoted(desktop));
  EXPECT_EQ(entry.status, 0) << entry.output;
  EXPECT_EQ(entry.output, "") << "no warnings either";
  // --no-net keeps the validator from fetching the addresses in the file, so the result doesn't
  // hang on a connection.
  ExeResult meta = Shell("appstreamcli validate --no-net " + Quoted(metainfo));
  EXPECT_EQ(meta.status, 0) << meta.output;
  EXPECT_NE(support::Slurp(metainfo).find(std::string("<release version=\"") + kGameVersion + "\""), std::string::npos)
      << "the release is the version recordings carry";
}

// Where the screenshots are published the metainfo lists them, and still validates.
TEST(DesktopInstall, TheMetainfoWithScreenshotsValidates) {
  const support::TempDir dir("metainfo");
  const fs::path out = dir / "m.metainfo.xml";
  const fs::path packaging = fs::path(TF_SOURCE_DIR) / "packaging";
  // Runs the packaging script on its own, outside a build. The -D definitions must stand before
  // -P, or the script does not see them.
  ExeResult made =
      Shell("cmake -DTEMPLATE=" + Quoted(packaging / (std::string(kAppId) + ".metainfo.xml.in")) +
            " -DOUT=" + Quoted(out) + " -DVERSION=" + kGameVersion +
            " -DSCREENSHOTS_URL=https://localhost/tetherfight/screenshots -P " + Quoted(packaging / "metainfo.cmake"));
  ASSERT_EQ(made.status, 0) << made.output;
  const std::string text = support::Slurp(out);
  // Each picture must be both listed in the metainfo and present in the source tree, so renaming
  // one in a single place is caught.
  for (const char* shot : {"3-800x480-midfight.png", "3-800x480-crit.png", "3-800x480-victory.png"}) {
    EXPECT_NE(text.find(std::string("https://localhost/tetherfight/screenshots/") + shot), std::string::npos) << shot;
    EXPECT_TRUE(fs::exists(fs::path(TF_SOURCE_DIR) / "docs" / "screenshots" / shot)) << shot;
  }
  ExeResult meta = Shell("appstreamcli validate --no-net " + Quoted(out));
  EXPECT_EQ(meta.status, 0) << meta.output;
}

TEST(DesktopCommandLine, VersionIsTheOneRecordingsCarryAndHelpNamesEveryCommand) {
  ExeResult version = support::RunExe("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.output, std::string("tetherfight ") + kGameVersion + "\n");
  ExeResult help = support::RunExe("--help");
  EXPECT_EQ(help.status, 0);
  // The help text is searched for these words only, so its wording may change freely as long as
  // every one of them stays.
  for (const char* word : {"tetherfight balance", "tetherfight profile", "tetherfight notifications", "--version",
                           "--fullscreen", "--window", "--settings", "settings.json", "TETHERFIGHT_DATA"})
    EXPECT_NE(help.output.find(word), std::string::npos) << word;
}

TEST(DesktopCommandLine, AWindowSizeThatIsNoSizeIsNamedWithTheOption) {
  // The sizes lack a number, have one too many, fall outside the limits (63 is too small, 99999
  // too large) or are no numbers at all. They are joined with "=" so that "-800x600" stays the
  // option's value and is not taken for an option itself.
  for (const char* bad : {"12x", "x600", "800", "800x600x2", "0x600", "63x600", "800x99999", "abcxdef", "-800x600"}) {
    ExeResult r = support::RunExe(std::string("--window=") + bad);
    EXPECT_EQ(r.status, 2) << bad << "\n" << r.output;
    EXPECT_NE(r.output.find(std::string("--window expects WIDTHxHEIGHT")), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(std::string("\"") + bad + "\""), std::string::npos) << r.output;
  }
  // Each value is fine alone, but together they state the width twice, so the run is refused
  // instead of one quietly winning.
  ExeResult both = support::RunExe("--window 800x600 --width 900");
  EXPECT_EQ(both.status, 2);
  EXPECT_NE(both.output.find("--window and --width/--height"), std::string::npos) << both.output;
}

TEST(DesktopCommandLine, AGoodWindowSizeIsTheRunsSize) {
  std::string message;
  bool help = false;
  // Parsed inside the test, with no game started. The result is empty when the arguments are
  // refused, so it is asserted before being read.
  auto o = ParseOptions({"--window", "1600x900", "--fullscreen"}, message, help);
  ASSERT_TRUE(o) << message;
  EXPECT_EQ(o->width, 1600);
  EXPECT_EQ(o->height, 900);
  EXPECT_TRUE(o->sizeGiven);
  EXPECT_TRUE(o->fullscreen);
}

class DesktopRuns : public ::testing::Test {
 protected:
  support::TempDir dir{"desktop-run"};
};

TEST_F(DesktopRuns, AFaultySettingsFileIsNamedReplacedByTheDefaultsAndTheGameRuns) {
  const fs::path settings = dir / "config" / "settings.json";
  fs::create_directories(settings.parent_path());
  // Well-formed JSON with text where a number belongs, so the value is what gets refused and not
  // the syntax. The unnamed stream closes at the end of the statement, which puts the text on disk
  // before the game starts.
  std::ofstream(settings) << R"({"musicVolume": "loud"})";
  ExeResult r = support::RunExe(Battle(dir) + " --settings " + Quoted(settings), kHeadless);
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("The settings file " + settings.string() + " is faulty: \"musicVolume\""), std::string::npos)
      << r.output;
  // Counts the copies set aside; each comparison adds 0 or 1. Exactly one means the player's
  // faulty file was kept, and kept once.
  int aside = 0;
  for (auto& e : fs::directory_iterator(settings.parent_path()))
    aside += e.path().filename().string().starts_with("settings.json.faulty-");
  EXPECT_EQ(aside, 1);
  // The original path holds a new file with the default of 100 in place of "loud".
  EXPECT_NE(support::Slurp(settings).find("\"musicVolume\": 100"), std::string::npos) << "the defaults, written";
}

TEST_F(DesktopRuns, ASettingsFolderThatCannotBeWrittenIsToldAndTheGameRuns) {
  // A plain file named like the parent folder makes creating anything below it fail for every
  // user, even root, whom permission bits would not stop.
  std::ofstream(dir / "config") << "a file where the folder should be";
  const fs::path settings = dir / "config" / "tetherfight" / "settings.json";
  ExeResult r = support::RunExe(Battle(dir) + " --settings " + Quoted(settings), kHeadless);
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("The settings cannot be saved"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find((dir / "config" / "tetherfight").string()), std::string::npos) << r.output;
}

// Without the shipped fonts the run says which file is missing, draws with the system's copy,
// and plays on; its picture is still made.
TEST_F(DesktopRuns, AMissingFontIsNamedAndTheGameRunsAndDraws) {
  const fs::path data = dir / "data";
  // The font is removed from a copy, since other tests read the shared data folder.
  fs::copy(TF_DATA_DIR, data, fs::copy_options::recursive);
  fs::remove(data / "fonts" / "DejaVuSans-Bold.ttf");
  ExeResult r = support::RunExe(
      Battle(dir) + " --data " + Quoted(data) + " --screenshot 60:" + Quoted(dir / "shot.png"), kHeadless);
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find((data / "fonts" / "DejaVuSans-Bold.ttf").string() + " is missing"), std::string::npos)
      << r.output;
  EXPECT_TRUE(fs::exists(dir / "shot.png"));
}

// The settings reach the run: its language and text size (--lang still wins).
TEST_F(DesktopRuns, TheSettingsLanguageAndTextSizeReachTheRun) {
  const fs::path settings = dir / "settings.json";
  std::ofstream(settings) << R"({"language": "ru", "textScale": 125})";
  // An empty language stands for no --lang, so the settings' "ru" must come through; "en" must win
  // over it. Both rounds read the same settings file with a new Game.
  for (const char* lang : {"", "en"}) {
    AppOptions o;
    o.headless = true;
    o.frames = 1;
    o.scene = "1multiplayer1v1";
    o.seed = 1;
    o.lang = lang;
    o.profile = dir / "p.db";
    o.analytics = dir / "a.jsonl";
    o.settings = settings;
    o.dataDir = TF_DATA_DIR;
    Game game;
    std::string error;
    ASSERT_TRUE(game.Init(o, error)) << error;
    // *lang is the string's first character, which is zero for the empty string, so that round
    // expects "ru".
    EXPECT_EQ(game.services().app->SystemLanguage(), *lang ? lang : "ru");
    // The setting is a percentage and the service gives a factor: 125 becomes 1.25, whichever
    // language is chosen.
    EXPECT_FLOAT_EQ(game.services().app->TextScale(), 1.25f);
  }
}

}  // namespace
}  // namespace tf::test
