// The sound device through SDL2_mixer. The device opens on the first sound after the window
// allows it (so a slow device never delays the first frame); looping sounds asked for before
// then start when it opens. Without a device every call does nothing.
#pragma once

#include <SDL_mixer.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/draw/Render.h"
#include "platform/sound/SoundBank.h"

namespace tf::sdl {

class SdlAudio final : public AudioOutput {
 public:
  // `soundsFile` is the catalogue (data/sounds.json); its faults are logged.
  explicit SdlAudio(const std::filesystem::path& soundsFile);
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  void Play(uint64_t source, const std::string& clip, float volume, float pitch, bool loop) override;
  void Stop(uint64_t source) override;
  void SetMasterVolume(float volume) override;
  float MasterVolume() const override { return master_; }
  void SetVolumes(float music, float effects) override;
  // The volume a source's sound plays at on its channel (0 to 1, before the master volume); -1
  // when it is not playing.
  float PlayingVolume(uint64_t source) const;

  // Lets the device open on the next sound (the window calls this after its first frame).
  void AllowOpen();
  bool IsOpen() const { return state_ == State::Open; }
  const SoundBank& Bank() const { return bank_; }

 private:
  enum class State { Waiting, Closed, Open, Failed };
  struct Chunk {
    std::vector<int16_t> pcm;
    Mix_Chunk* chunk = nullptr;
  };
  struct Pending {
    std::string clip;
    float volume, pitch;
  };
  bool Open();
  Mix_Chunk* ChunkFor(const std::string& clip, float pitch);

  SoundBank bank_;
  State state_ = State::Waiting;
  bool subsystemStarted_ = false;
  int rate_ = 44100, channels_ = 2;
  float master_ = 1;
  float music_ = 1, effects_ = 1;
  struct Playing {
    float volume = 1;  // as the source asked
    bool loop = false;
  };
  std::vector<Playing> playingOnChannel_;
  int ChannelLevel(const Playing& p) const;
  std::map<std::string, std::vector<float>, std::less<>> base_;  // synthesised once per clip
  std::map<std::pair<std::string, int>, std::unique_ptr<Chunk>> chunks_;
  std::vector<uint64_t> sourceOnChannel_;
  std::unordered_map<uint64_t, int> channelOf_;
  std::map<uint64_t, Pending> pendingLoops_;
  std::set<std::string> reported_;
};

}  // namespace tf::sdl
