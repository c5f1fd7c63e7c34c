// The desktop's files: where the data is found, where the settings live and how they are read
// and written, the fonts texts are drawn with, the window's icon, and the sound's two volumes.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/sdl/Audio.h"
#include "platform/sdl/Fonts.h"
#include "platform/sdl/WindowPlace.h"
#include "platform/services/AppServices.h"
#include "platform/services/DataPaths.h"
#include "platform/services/Settings.h"
#include "support/RunExe.h"
#include "support/TempDir.h"

namespace tf::test {
namespace {

namespace fs = std::filesystem;
using namespace tf::sdl;

// Makes the missing parent folders first, so a test can name a deep path directly. Binary mode
// keeps the bytes as given, and the temporary stream is closed at the end of the statement, so the
// file is complete when this returns.
void Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// Sets an environment variable for the test's length and puts the old value back after.
class EnvFor {
 public:
  EnvFor(const char* name, const char* value) : name_(name) {
    // The old value is copied into a string, because the pointer from getenv may not outlive the
    // setenv below.
    if (const char* old = std::getenv(name)) old_ = old;
    // Kept apart from the text, since a variable set to nothing and one not set at all both leave
    // old_ empty but must be put back differently.
    had_ = std::getenv(name) != nullptr;
    // A null value removes the variable for the length of the test.
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~EnvFor() {
    if (had_)
      setenv(name_.c_str(), old_.c_str(), 1);
    else
      unsetenv(name_.c_str());
  }

 private:
  std::string name_, old_;
  bool had_ = false;
};

// The rows drop the sources one by one, strongest first, so each row shows which source wins once
// those above it are gone.
TEST(DataFolder, AnExplicitFolderWinsThenTheEnvironmentThenTheInstalledTreeThenTheBuildTree) {
  const support::TempDir dir("data-folder");
  // The installed data is found relative to the executable's folder: from prefix/bin it is
  // prefix/share/tetherfight.
  const fs::path installedExe = dir / "prefix" / "bin";
  Write(dir / "prefix" / "share" / "tetherfight" / "scenes.json", "{}");
  const fs::path bareExe = dir / "bare" / "bin";  // no installed data beside it
  fs::create_directories(bareExe);
  struct Case {
    const char* what;
    fs::path asked;
    const char* environment;
    fs::path exe;
    fs::path expected;
  } cases[] = {
      {"--data", dir / "asked", "/env/data", installedExe, dir / "asked"},
      {"TETHERFIGHT_DATA", "", "/env/data", installedExe, "/env/data"},
      {"an empty TETHERFIGHT_DATA counts as none", "", "", installedExe, dir / "prefix" / "share" / "tetherfight"},
      {"the installed tree", "", nullptr, installedExe, dir / "prefix" / "share" / "tetherfight"},
      {"no installed data: the build tree", "", nullptr, bareExe, "/build/tree/data"},
      {"no executable folder known: the build tree", "", nullptr, "", "/build/tree/data"},
  };
  // The folder asked for is never created here, so an explicit choice is returned as given,
  // whether or not it exists.
  for (const Case& c : cases)
    EXPECT_EQ(FindDataDir(c.asked, c.environment, c.exe, "/build/tree/data"), c.expected) << c.what;
}

TEST(DataFolder, TheExecutablesFolderIsTheOneItRunsFrom) {
  // The tests' executables lie beside the game's.
  EXPECT_EQ(ExecutableDir(), fs::canonical(fs::path(TF_EXE).parent_path()));
}

TEST(SettingsFile, LivesInTheXdgConfigFolderElseInDotConfig) {
  const support::TempDir dir("config-home");
  {
    // The inner blocks end each EnvFor before the next begins, so the old value is back between
    // the two cases.
    EnvFor config("XDG_CONFIG_HOME", dir.string().c_str());
    EXPECT_EQ(DefaultSettingsPath(), dir / "tetherfight" / "settings.json");
  }
  {
    // The XDG rules accept only absolute paths, so a relative one counts as not set and the home
    // folder is used.
    EnvFor config("XDG_CONFIG_HOME", "relative/is/ignored");
    // HOME points into the temporary folder, so the result does not depend on who runs the test.
    EnvFor home("HOME", dir.string().c_str());
    EXPECT_EQ(DefaultSettingsPath(), dir / ".config" / "tetherfight" / "settings.json");
  }
}

TEST(SettingsFile, KeepsEveryValueAndLeavesNoTemporaryFileBehind) {
  const support::TempDir dir("settings");
  // Neither "made" nor "here" exists yet; WriteSettings() has to create both.
  const fs::path file = dir / "made" / "here" / "settings.json";
  Settings s;
  s.width = 1600;
  s.height = 900;
  // A negative position is valid and must survive the round trip, as must a volume of 0.
  s.x = -20;
  s.y = 40;
  s.fullscreen = true;
  s.musicVolume = 0;
  s.effectsVolume = 35;
  s.language = "ru";
  s.textScale = 125;
  std::string error;
  ASSERT_TRUE(WriteSettings(file, s, error)) << error;
  SettingsRead read = ReadSettings(file);
  EXPECT_EQ(read.notice, "");
  EXPECT_EQ(read.settings, s);
  // Lists the whole folder, so a temporary file left over from the write would show up as a second
  // name.
  std::vector<std::string> names;
  for (auto& e : fs::directory_iterator(file.parent_path())) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"settings.json"});
  // Written again over itself, the file is whole each time.
  s.textScale = 150;
  ASSERT_TRUE(WriteSettings(file, s, error)) << error;
  EXPECT_EQ(ReadSettings(file).settings, s);
}

// A missing file is the normal first start, so it gives no notice, unlike a faulty one.
TEST(SettingsFile, NoneThereGivesTheDefaultsWithoutAWord) {
  const support::TempDir dir("settings");
  SettingsRead read = ReadSettings(dir / "settings.json");
  EXPECT_EQ(read.notice, "");
  EXPECT_EQ(read.settings, Settings{});
}

// One bad value rejects the whole file. The notice must name the file, the fault and the place it
// was moved to, so the player can find and mend it.
TEST(SettingsFile, AFaultyFileIsNamedMovedAsideWholeAndTheDefaultsAreUsed) {
  struct Case {
    std::string text, fault;
  } cases[] = {
      {"{\"width\": 1600,", "not JSON"},
      {"[1, 2]", "not a JSON object"},
      {R"({"width": "wide"})", "\"width\" is not a whole number"},
      {R"({"width": 10})", "\"width\" is 10, outside 320 to 8192"},
      {R"({"musicVolume": 101})", "\"musicVolume\" is 101"},
      {R"({"effectsVolume": -1})", "\"effectsVolume\" is -1"},
      {R"({"language": "de"})", "\"language\" is \"de\""},
      {R"({"fullscreen": 1})", "\"fullscreen\" is not true or false"},
      {R"({"x": 5})", "\"x\" and \"y\" are given one without the other"},
      {R"({"textScale": 90})", "\"textScale\" is 90, outside 100 to 150"},
  };
  for (const Case& c : cases) {
    // A new folder for each case, so exactly one file is expected in it afterwards.
    const support::TempDir dir("settings");
    const fs::path file = dir / "settings.json";
    Write(file, c.text);
    SettingsRead read = ReadSettings(file);
    EXPECT_EQ(read.settings, Settings{}) << c.text;
    EXPECT_NE(read.notice.find(file.string()), std::string::npos) << read.notice;
    EXPECT_NE(read.notice.find(c.fault), std::string::npos) << read.notice;
    // The name must be free again, or the next start would meet the same fault.
    EXPECT_FALSE(fs::exists(file)) << c.text;
    std::vector<fs::path> aside;
    for (auto& e : fs::directory_iterator(dir.path())) aside.push_back(e.path());
    // Asserted, because aside[0] is read right after.
    ASSERT_EQ(aside.size(), 1u) << c.text;
    // rfind from position 0 tests the start of the name; what follows "faulty-" is left open.
    EXPECT_EQ(aside[0].filename().string().rfind("settings.json.faulty-", 0), 0u) << aside[0];
    EXPECT_NE(read.notice.find(aside[0].string()), std::string::npos) << read.notice;
    EXPECT_EQ(support::Slurp(aside[0]), c.text) << "nothing of it is lost";
  }
}

TEST(SettingsFile, AFolderThatCannotBeMadeIsToldByName) {
  const support::TempDir dir("settings");
  // A plain file stands where a folder is needed, so making the folder fails for any user, even
  // one whom permissions would not stop.
  Write(dir / "a-file", "not a folder");
  std::string error;
  EXPECT_FALSE(WriteSettings(dir / "a-file" / "tetherfight" / "settings.json", Settings{}, error));
  // The error names the folder that could not be made, not the settings file.
  EXPECT_NE(error.find((dir / "a-file" / "tetherfight").string()), std::string::npos) << error;
}

TEST(SettingsFile, TheSettingsLanguageComesAfterTheCommandLineAndBeforeTheSystem) {
  // Fixes the system's language, so the first expectation does not depend on the machine.
  EnvFor language("LANGUAGE", "ru_RU.UTF-8");
  auto system = MakeDesktopAppServices("");
  EXPECT_EQ(system->SystemLanguage(), "ru") << "auto: the system's";
  Settings english;
  english.language = "en";
  system->settings().Set(english);
  EXPECT_EQ(system->SystemLanguage(), "en");
  auto asked = MakeDesktopAppServices("ru");
  // The same English settings as above, so the Russian answer can only come from the language
  // asked for on the command line.
  asked->settings().Set(english);
  EXPECT_EQ(asked->SystemLanguage(), "ru") << "--lang wins";
}

// The notice is empty only when the shipped fonts are found. Falling back to the system's still
// works, but says which shipped file is missing.
TEST(Fonts, ShippedFontsAreUsedElseTheSystemsElseNoTextAndEachMissingFileIsNamed) {
  const support::TempDir dir("fonts");
  const fs::path shipped = dir / "data" / "fonts", system = dir / "system", none = dir / "none";
  // One letter is enough as content: FindFonts() looks for the files and does not parse them.
  Write(shipped / kRegularFontFile, "r");
  Write(shipped / kBoldFontFile, "b");
  Write(system / kRegularFontFile, "r");
  Write(system / kBoldFontFile, "b");
  FontFiles all = FindFonts(shipped, system);
  EXPECT_EQ(all.regular, shipped / kRegularFontFile);
  EXPECT_EQ(all.bold, shipped / kBoldFontFile);
  EXPECT_EQ(all.notice, "");

  FontFiles fallback = FindFonts(none, system);
  EXPECT_EQ(fallback.regular, system / kRegularFontFile);
  EXPECT_NE(fallback.notice.find((none / kRegularFontFile).string() + " is missing; drawing with the system's"),
            std::string::npos)
      << fallback.notice;

  FontFiles nothing = FindFonts(none, none / "also");
  EXPECT_TRUE(nothing.regular.empty());
  EXPECT_TRUE(nothing.bold.empty());
  EXPECT_NE(nothing.notice.find((none / kBoldFontFile).string() + " is missing"), std::string::npos) << nothing.notice;
  EXPECT_NE(nothing.notice.find("texts are not drawn"), std::string::npos) << nothing.notice;
}

TEST(Fonts, TheGameShipsTheFontsItDrawsWithAndTheirLicence) {
  const fs::path fonts = fs::path(TF_DATA_DIR) / "fonts";
  // The same folder is given as both the shipped and the system's, so no font installed on the
  // machine can stand in for a missing one.
  FontFiles shipped = FindFonts(fonts, fonts);
  EXPECT_EQ(shipped.notice, "");
  EXPECT_NE(support::Slurp(fonts / "LICENSE").find("Permission is hereby granted"), std::string::npos);
}

TEST(WindowIcon, EachSizeOfTheGamesIconReadsAtItsSizeWithClearCorners) {
  for (int size : {48, 64, 128, 256, 512}) {
    std::string error;
    const fs::path png = fs::path(TF_DATA_DIR) / "icons" / ("tetherfight-" + std::to_string(size) + ".png");
    IconPixels icon = ReadIconPng(png, error);
    ASSERT_EQ(error, "") << png;
    EXPECT_EQ(icon.width, size);
    EXPECT_EQ(icon.height, size);
    // The top byte of a pixel is its alpha: 0 is clear, 255 solid.
    EXPECT_EQ(icon.pixels.front() >> 24, 0u) << "a rounded square: its corner is see-through";
    // Half the pixels plus half a row is the centre: at size 48 that is 1152 + 24 = 1176, row 24,
    // column 24.
    EXPECT_EQ(icon.pixels[icon.pixels.size() / 2 + size / 2] >> 24, 255u) << "its middle is solid";
  }
  std::string error;
  // A file that cannot be read gives no pixels and an error with its path, rather than an
  // exception.
  EXPECT_TRUE(ReadIconPng("/no/such/icon.png", error).pixels.empty());
  EXPECT_NE(error.find("/no/such/icon.png"), std::string::npos) << error;
}

// Looping sounds are the music, the rest effects; each kind plays at its own volume, and a
// change reaches what is playing.
TEST(SoundVolumes, MusicAndEffectsEachPlayAtTheirVolumeAndAChangeReachesWhatPlays) {
  SdlAudio audio(fs::path(TF_DATA_DIR) / "sounds.json");
  // Comes before the first Play(), as the device may be opened only once this is called.
  audio.AllowOpen();
  audio.Play(1, "ambient", 1.0f, 1, /*loop=*/true);
  audio.Play(2, "click", 0.5f, 1, /*loop=*/false);
  // Asked after the first sounds were played, when the device has had its chance to open. Without
  // one there are no volumes to compare.
  if (!audio.IsOpen()) GTEST_SKIP() << "no sound device, not even SDL's dummy one";
  EXPECT_NEAR(audio.PlayingVolume(1), 1.0f, 0.01f);
  // The arguments are the music's volume and then the effects'. Sound 1 loops, so it follows the
  // first and drops to 0.5.
  audio.SetVolumes(0.5f, 0);
  EXPECT_NEAR(audio.PlayingVolume(1), 0.5f, 0.01f) << "the music, already playing";
  audio.Play(3, "click", 1.0f, 1, false);
  EXPECT_NEAR(audio.PlayingVolume(3), 0.0f, 0.01f) << "an effect at volume 0 is silent";
  audio.SetVolumes(1, 1);
  // Sound 3 comes back from silence to its full 1.0, so a change is worked out from the volume it
  // was played with, not from the one it last had.
  EXPECT_NEAR(audio.PlayingVolume(3), 1.0f, 0.01f);
}

}  // namespace
}  // namespace tf::test
