// Sound sources: play and stop go to the sound output with the source's settings and count
// plays; hiding or removing a source stops it; without a device every call is harmless.
#include <gtest/gtest.h>

#include <cstdlib>

#include "Fixture.h"
#include "platform/draw/Render.h"
#include "platform/sdl/Audio.h"

namespace tf {
namespace {

// Overrides just Play and Stop, so the master volume still comes from SilentAudioOutput. Each
// request is appended in the order it arrives, and the tests rely on that order when they index
// calls or look at its back.
class RecordingAudio final : public SilentAudioOutput {
 public:
  struct Call {
    std::string what;
    uint64_t source;
    std::string clip;
    float volume, pitch;
    bool loop;
  };
  std::vector<Call> calls;
  void Play(uint64_t s, const std::string& clip, float volume, float pitch, bool loop) override {
    calls.push_back({"play", s, clip, volume, pitch, loop});
  }
  // A stop has no clip or settings, so only "what" and "source" mean anything in its record.
  void Stop(uint64_t s) override { calls.push_back({"stop", s, "", 0, 0, false}); }
};

// Only s_ambient asks for playOnAwake, so one frame gives exactly one play and s_hit stays quiet
// until a test plays it.
constexpr const char* kScene = R"({"objects": [
  {"name": "s_hit", "components": [{"type": "AudioSource", "clip": "hit", "volume": 0.5}]},
  {"name": "s_ambient", "components": [{"type": "AudioSource", "clip": "ambient", "loop": true, "playOnAwake": true}]}]})";

TEST(RenderAudio, SourcesPlayThroughTheOutputWithTheirSettings) {
  test::Fixture f;
  RecordingAudio out;
  f.services.audio = &out;
  f.Load(kScene);
  f.Frames(1);
  ASSERT_EQ(out.calls.size(), 1u) << "the ambient loop starts on its own";
  EXPECT_EQ(out.calls[0].clip, "ambient");
  EXPECT_TRUE(out.calls[0].loop);

  auto& hit = f.Get<AudioSource>("s_hit");
  // Changed on the live component after loading, so calls[1] shows that the pitch is read when the
  // source plays.
  hit.pitch = 1.1f;
  hit.Play();
  // The message reaches the same Play by name: one direct and one sent play make the count 2, and
  // with the ambient loop three records.
  f.world->SendMessage(f.Find("s_hit"), "Play");
  EXPECT_EQ(hit.PlayCount(), 2);
  ASSERT_EQ(out.calls.size(), 3u);
  EXPECT_EQ(out.calls[1].clip, "hit");
  EXPECT_FLOAT_EQ(out.calls[1].volume, 0.5f);
  EXPECT_FLOAT_EQ(out.calls[1].pitch, 1.1f);
  EXPECT_FALSE(out.calls[1].loop);
  EXPECT_NE(out.calls[1].source, out.calls[0].source) << "each source has its own id";

  uint64_t ambient = out.calls[0].source;
  f.Get("s_ambient").SetActive(false);
  ASSERT_EQ(out.calls.back().what, "stop") << "a hidden source falls silent";
  EXPECT_EQ(out.calls.back().source, ambient);
  // Emptied so that a stop found below can only come from the removal, not from the hiding above.
  out.calls.clear();
  f.world->Destroy(f.Find("s_hit"));
  f.Frames(1);
  ASSERT_FALSE(out.calls.empty());
  EXPECT_EQ(out.calls.back().what, "stop") << "a removed source falls silent";
}

TEST(RenderAudio, MasterVolumeLivesInTheOutput) {
  test::Fixture f;
  EXPECT_FLOAT_EQ(MasterVolume(*f.world), 1) << "full volume without an output";
  SetMasterVolume(*f.world, 0);  // nothing to keep it: no failure either
  SilentAudioOutput silent;
  f.services.audio = &silent;
  // Works as a mute switch: from full volume this sets 1 - 1 = 0.
  SetMasterVolume(*f.world, 1 - MasterVolume(*f.world));
  EXPECT_FLOAT_EQ(MasterVolume(*f.world), 0);
  // Out of range on purpose: 7 is held to the top of the range, 1.
  SetMasterVolume(*f.world, 7);
  EXPECT_FLOAT_EQ(MasterVolume(*f.world), 1);
}

TEST(RenderAudio, PlayingWithoutAnOutputOnlyCounts) {
  test::Fixture f;
  f.Load(kScene);
  f.Frames(1);
  auto& hit = f.Get<AudioSource>("s_hit");
  hit.Play();
  // Stopping does not take back the count, which remains 1.
  hit.Stop();
  EXPECT_EQ(hit.PlayCount(), 1);
  EXPECT_EQ(f.Get<AudioSource>("s_ambient").PlayCount(), 1);
}

// The SDL output on this machine's test set-up (dummy driver, or no device at all).
TEST(RenderAudio, TheDeviceOutputIsHarmlessWithoutASoundCard) {
  for (const char* driver : {"dummy", "no-such-driver"}) {
    // SDL reads this variable when its audio starts, so it must be set before the output below is
    // built and allowed to open.
    setenv("SDL_AUDIODRIVER", driver, 1);
    {
      sdl::SdlAudio audio(std::filesystem::path(TF_DATA_DIR) / "sounds.json");
      EXPECT_TRUE(audio.Bank().Find("hit"));
      audio.Play(1, "ambient", 1, 1, true);  // before the window allows the device: kept for later
      audio.AllowOpen();
      audio.Play(2, "hit", 0.5f, 0.79f, false);
      audio.Play(3, "no_such_sound", 1, 1, false);
      audio.Play(4, "", 1, 1, false);
      audio.SetMasterVolume(0.3f);
      EXPECT_FLOAT_EQ(audio.MasterVolume(), 0.3f);
      audio.Stop(1);
      audio.Stop(2);
      // 99 was never played, so this stops a source the output does not know.
      audio.Stop(99);
      if (std::string(driver) == "no-such-driver") {
        EXPECT_FALSE(audio.IsOpen());
      }
    }
  }
  // The environment belongs to the whole process, so later tests in the same run would otherwise
  // inherit the driver that cannot open.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace
}  // namespace tf
