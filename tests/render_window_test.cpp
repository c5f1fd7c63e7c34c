// The window run on SDL's dummy video driver: it opens, runs its frames with the world's
// input and writes its screenshots, and on closing gives back everything it took (the world's
// sound output with the volume the player left, SDL's window, renderer and subsystems), so a
// second window opens as the first did.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "Fixture.h"
#include "platform/draw/Render.h"
#include "platform/sdl/Window.h"

namespace tf {
namespace {

TEST(WindowRun, OpensRunsItsFramesAndGivesBackWhatItTookTwice) {
  test::Fixture f;
  f.Load(R"({"objects": [{"name": "Box", "components": [{"type": "SpriteRenderer"}]}]})");
  AudioOutput* ownAudio = f.world->services().audio;
  ASSERT_NE(ownAudio, nullptr);
  ownAudio->SetMasterVolume(0.25f);
  const auto dir = std::filesystem::temp_directory_path() / ("tf-window-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);

  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    const auto png = dir / ("frame2-" + std::to_string(run) + ".png");
    sdl::WindowOptions options;
    options.width = 320;
    options.height = 180;
    options.fixedDt = 1.0f / 60;
    options.maxFrames = 3;
    options.screenshots = {{2, png}};
    int fed = 0;
    const int64_t before = f.world->time().frameCount;
    EXPECT_EQ(sdl::RunWindow(*f.world, options, [&](World&) { ++fed; }), 0);
    EXPECT_EQ(fed, 3);
    EXPECT_EQ(f.world->time().frameCount, before + 3);
    EXPECT_TRUE(std::filesystem::exists(png));
    EXPECT_EQ(f.world->services().audio, ownAudio);
    EXPECT_FLOAT_EQ(ownAudio->MasterVolume(), 0.25f);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tf
