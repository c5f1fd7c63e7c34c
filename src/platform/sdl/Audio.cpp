/*
 * Plays clips for numbered sources on SDL_mixer channels. ChunkFor synthesises a clip at the
 * device's rate, resamples it for the pitch, copies it to every output channel and caches the
 * result, so a repeated request is only a lookup. sourceOnChannel_ and channelOf_ mirror each
 * other and have to change together. Nothing sounds until AllowOpen has been called; before that,
 * Play keeps looping requests and drops the rest.
 */
#include "platform/sdl/Audio.h"

#include <SDL.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "platform/base/Log.h"

namespace tf::sdl {

namespace {
constexpr int kChannels = 32;     // sounds at once; more are dropped
constexpr int kPitchSteps = 100;  // pitch is rounded to 0.01 so resampled chunks are reused
}  // namespace

SdlAudio::SdlAudio(const std::filesystem::path& soundsFile) {
  std::vector<std::string> faults;
  bank_ = SoundBank::Load(soundsFile, faults);
  for (auto& f : faults) LogLine(f);
}

// The mixer reads samples straight from each Chunk's pcm, so the order matters: halt the channels,
// free the mixer's chunks, close the device, and only then let clear() release the samples.
SdlAudio::~SdlAudio() {
  if (state_ == State::Open) {
    Mix_HaltChannel(-1);
    for (auto& [_, c] : chunks_)
      if (c->chunk) Mix_FreeChunk(c->chunk);
    Mix_CloseAudio();
  }
  chunks_.clear();
  if (subsystemStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::AllowOpen() {
  if (state_ == State::Waiting) state_ = State::Closed;
  if (!pendingLoops_.empty() && Open()) {
    // Moved out before the loop because Play calls Stop, which erases the source from
    // pendingLoops_; iterating over the member itself would lose the element in hand.
    auto pending = std::move(pendingLoops_);
    pendingLoops_.clear();
    for (auto& [source, p] : pending) Play(source, p.clip, p.volume, p.pitch, true);
  }
}

bool SdlAudio::Open() {
  if (state_ == State::Open) return true;
  if (state_ != State::Closed) return false;
  // Set up front so that every early return below leaves the state at Failed, and later sounds do
  // not try the device again.
  state_ = State::Failed;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    LogLine(fmt::format("no sound: {}", SDL_GetError()));
    return false;
  }
  subsystemStarted_ = true;
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    LogLine(fmt::format("no sound: {}", Mix_GetError()));
    return false;
  }
  Uint16 format = 0;
  // Reads back the rate and channel count really in use, since ChunkFor builds its samples from
  // these and not from the figures asked for.
  if (Mix_QuerySpec(&rate_, &format, &channels_) == 0 || format != AUDIO_S16SYS || channels_ < 1) {
    LogLine("no sound: the device does not take 16-bit samples");
    Mix_CloseAudio();
    return false;
  }
  Mix_AllocateChannels(kChannels);
  sourceOnChannel_.assign(kChannels, 0);
  playingOnChannel_.assign(kChannels, {});
  Mix_MasterVolume(static_cast<int>(std::lround(master_ * MIX_MAX_VOLUME)));
  state_ = State::Open;
  return true;
}

Mix_Chunk* SdlAudio::ChunkFor(const std::string& clip, float pitch) {
  // Pitch 1.234 becomes step 123 and is resampled at 1.23; 0.05 becomes 5 and is raised to 10, so
  // playback stays between 0.1 and 4 times the clip's pitch.
  int step = std::clamp(static_cast<int>(std::lround(pitch * kPitchSteps)), 10, 400);
  auto key = std::make_pair(clip, step);
  if (auto it = chunks_.find(key); it != chunks_.end()) return it->second->chunk;
  const SoundDef* def = bank_.Find(clip);
  if (!def) {
    if (reported_.insert(clip).second) LogLine(fmt::format("sound \"{}\" is not in the sound catalogue", clip));
    // An empty Chunk is cached for an unknown clip, so the next request at this pitch returns null
    // from the lookup above; reported_ keeps other pitches from logging it again.
    chunks_[key] = std::make_unique<Chunk>();
    return nullptr;
  }
  auto base = base_.find(clip);
  if (base == base_.end()) base = base_.emplace(clip, Synthesize(*def, rate_)).first;
  std::vector<float> mono = step == kPitchSteps ? base->second : Resample(base->second, step / float(kPitchSteps));
  auto c = std::make_unique<Chunk>();
  c->pcm.resize(mono.size() * channels_);
  for (size_t i = 0; i < mono.size(); ++i) {
    // Clamping comes before scaling: a sample of 1.5 becomes 32767 instead of overflowing 16 bits.
    auto v = static_cast<int16_t>(std::lround(std::clamp(mono[i], -1.0f, 1.0f) * 32767));
    for (int ch = 0; ch < channels_; ++ch) c->pcm[i * channels_ + ch] = v;
  }
  // The length is in bytes, two per value. The samples are not copied, so pcm must neither be
  // resized nor freed while the chunk exists.
  c->chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(c->pcm.data()), static_cast<Uint32>(c->pcm.size() * 2));
  Mix_Chunk* out = c->chunk;
  chunks_[key] = std::move(c);
  return out;
}

void SdlAudio::Play(uint64_t source, const std::string& clip, float volume, float pitch, bool loop) {
  if (clip.empty()) return;
  if (state_ == State::Waiting) {
    if (loop) pendingLoops_[source] = {clip, volume, pitch};
    return;
  }
  if (!Open()) return;
  Stop(source);  // playing again starts over
  Mix_Chunk* chunk = ChunkFor(clip, pitch);
  if (!chunk) return;
  int ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  if (ch < 0 || ch >= static_cast<int>(sourceOnChannel_.size())) return;  // every channel busy
  playingOnChannel_[ch] = {volume, loop};
  Mix_Volume(ch, ChannelLevel(playingOnChannel_[ch]));
  // A sound that ends by itself leaves its source mapped to the channel. Without this erase,
  // PlayingVolume would report the new sound's level for the old source.
  if (uint64_t old = sourceOnChannel_[ch]) channelOf_.erase(old);
  sourceOnChannel_[ch] = source;
  channelOf_[source] = ch;
}

void SdlAudio::Stop(uint64_t source) {
  pendingLoops_.erase(source);
  auto it = channelOf_.find(source);
  if (it == channelOf_.end()) return;
  int ch = it->second;
  channelOf_.erase(it);
  if (state_ != State::Open) return;
  if (sourceOnChannel_[ch] == source) {
    sourceOnChannel_[ch] = 0;
    if (Mix_Playing(ch)) Mix_HaltChannel(ch);
  }
}

int SdlAudio::ChannelLevel(const Playing& p) const {
  // Loops follow the music setting and one-shots the effects setting. A loop asked for at 0.5 with
  // music at 0.5 gets 0.25 * 128 = 32.
  const float kind = p.loop ? music_ : effects_;
  return static_cast<int>(std::lround(std::clamp(p.volume, 0.0f, 1.0f) * kind * MIX_MAX_VOLUME));
}

void SdlAudio::SetVolumes(float music, float effects) {
  music_ = std::clamp(music, 0.0f, 1.0f);
  effects_ = std::clamp(effects, 0.0f, 1.0f);
  if (state_ != State::Open) return;
  // Levels are worked out again from the volume each source asked for, so music turned to 0 and
  // back to 1 returns to its former level.
  for (size_t ch = 0; ch < sourceOnChannel_.size(); ++ch)
    if (sourceOnChannel_[ch] != 0) Mix_Volume(static_cast<int>(ch), ChannelLevel(playingOnChannel_[ch]));
}

float SdlAudio::PlayingVolume(uint64_t source) const {
  auto it = channelOf_.find(source);
  if (it == channelOf_.end() || state_ != State::Open || !Mix_Playing(it->second)) return -1;
  // A volume of -1 only queries the channel. The result includes the music or effects setting.
  return static_cast<float>(Mix_Volume(it->second, -1)) / MIX_MAX_VOLUME;
}

void SdlAudio::SetMasterVolume(float volume) {
  master_ = std::clamp(volume, 0.0f, 1.0f);
  if (state_ == State::Open) Mix_MasterVolume(static_cast<int>(std::lround(master_ * MIX_MAX_VOLUME)));
}

}  // namespace tf::sdl
