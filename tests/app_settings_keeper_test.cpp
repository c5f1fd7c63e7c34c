// The run's settings keeper: a first run writes the file out, a change is applied to the sound
// and written at once, the window hears of a change of its place once, and the window's last
// place is kept for the next run.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "app/SettingsKeeper.h"
#include "platform/draw/Render.h"
#include "platform/services/AppServices.h"
#include "support/TempDir.h"

namespace tf::test {
namespace {

namespace fs = std::filesystem;

// Stands in for the sound output and keeps the volumes of each call in order, so a test can check
// both what was sent and how often.
struct VolumeEar : SilentAudioOutput {
  std::vector<std::pair<float, float>> heard;
  void SetVolumes(float music, float effects) override { heard.push_back({music, effects}); }
};

TEST(SettingsKeeper, AChangeIsAppliedAndWrittenAtOnceAndTheWindowHearsOfItsPlaceOnce) {
  const support::TempDir dir("keeper");
  const fs::path file = dir / "config" / "settings.json";
  AppServices app;
  SettingsKeeper keeper(app, file);
  EXPECT_EQ(keeper.Notice(), "");
  ASSERT_TRUE(fs::exists(file)) << "a first run writes the file out";
  VolumeEar audio;
  EXPECT_EQ(keeper.Frame(&audio), "");
  EXPECT_EQ(audio.heard, (std::vector<std::pair<float, float>>{{1, 1}})) << "the start's volumes";
  EXPECT_FALSE(keeper.WindowWanted()) << "nothing changed";

  Settings s = app.settings().Get();
  s.musicVolume = 50;
  s.fullscreen = true;
  app.settings().Set(s);
  EXPECT_EQ(keeper.Frame(&audio), "");
  // The settings count volume in percent and the sound output takes a fraction: 50 arrives as 0.5,
  // while the untouched effects volume stays 1.
  EXPECT_EQ(audio.heard.back(), (std::pair<float, float>{0.5f, 1}));
  EXPECT_EQ(ReadSettings(file).settings, s) << "written at once";
  // Asking takes the pending change away, so the answer is kept in a variable here; a second call
  // comes back empty.
  auto wanted = keeper.WindowWanted();
  ASSERT_TRUE(wanted);
  EXPECT_TRUE(wanted->fullscreen);
  EXPECT_FALSE(keeper.WindowWanted()) << "once";
  // Nothing changed since the last frame, so the count stays at two: the start's volumes and the
  // one change.
  keeper.Frame(&audio);
  EXPECT_EQ(audio.heard.size(), 2u) << "applied once a change";

  // The closing window has the last word on its own place: fullscreen, set to true above, is saved
  // as false, while the music volume stays 50.
  keeper.WindowClosedAt({1500, 800, 5, 6, false});
  Settings kept = ReadSettings(file).settings;
  EXPECT_EQ(kept.width, 1500);
  EXPECT_EQ(kept.height, 800);
  EXPECT_EQ(kept.x, 5);
  EXPECT_FALSE(kept.fullscreen);
  EXPECT_EQ(kept.musicVolume, 50);

  // A full-screen window keeps the windowed size it had.
  keeper.WindowClosedAt({3840, 2160, 0, 0, true});
  kept = ReadSettings(file).settings;
  EXPECT_TRUE(kept.fullscreen);
  EXPECT_EQ(kept.width, 1500);
}

TEST(SettingsKeeper, WithoutAFileTheDefaultsStayInMemoryAndNothingIsWritten) {
  AppServices app;
  // An empty path stands for having no settings file.
  SettingsKeeper keeper(app, {});
  Settings s;
  s.textScale = 150;
  app.settings().Set(s);
  // Frame also takes a null sound output.
  EXPECT_EQ(keeper.Frame(nullptr), "");
  EXPECT_EQ(keeper.Window().width, 1280);
}

TEST(SettingsKeeper, SavingThatFailsIsToldOnceAndWorkingAgainIsToo) {
  const support::TempDir dir("keeper");
  // A plain file takes the folder's name, so settings.json cannot be created beneath it and the
  // constructor's first write fails.
  const fs::path blocker = dir / "config";
  { std::ofstream(blocker) << "a file where the folder should be"; }
  AppServices app;
  SettingsKeeper keeper(app, blocker / "settings.json");
  EXPECT_NE(keeper.Notice().find("The settings cannot be saved"), std::string::npos) << keeper.Notice();
  Settings s;
  s.effectsVolume = 0;
  app.settings().Set(s);
  EXPECT_EQ(keeper.Frame(nullptr), "") << "told once already";
  fs::remove(blocker);
  // A value other than the 0 that could not be saved shows that the file ends up with the newest
  // settings.
  s.effectsVolume = 25;
  app.settings().Set(s);
  EXPECT_NE(keeper.Frame(nullptr).find("saved again"), std::string::npos);
  EXPECT_EQ(ReadSettings(blocker / "settings.json").settings.effectsVolume, 25);
}

}  // namespace
}  // namespace tf::test
