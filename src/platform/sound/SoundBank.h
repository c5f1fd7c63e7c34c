// The sound catalogue: we ship no recordings, every effect is synthesised at load from a
// small set of parameters in data/sounds.json. See docs/data-formats.md.
//
// File format:
//   {"sounds": {
//      "NAME": {"duration": seconds, "volume": 0..1 (default 1), "loop": false,
//               "layers": [LAYER, ...]},      // mixed together
//      ...}}
//   LAYER: {"wave": "sine" | "square" | "saw" | "triangle" | "noise",
//           "freq": [start, end] or one number   // Hz, swept exponentially over the layer;
//                                                // for "noise", the low-pass cut-off
//           "gain": 0..1 (default 1),
//           "delay": seconds before the layer starts (default 0),
//           "length": seconds the layer lasts (default: to the end of the sound),
//           "attack": seconds to full level (default 0.005),
//           "decay": seconds for the level to fall to about a third (0: holds; default 0),
//           "tremolo": [rate Hz, depth 0..1], "vibrato": [rate Hz, depth in semitones]}
// A looping sound crossfades its end into its start so that it repeats without a click.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tf {

struct SoundLayer {
  enum class Wave { Sine, Square, Saw, Triangle, Noise };
  Wave wave = Wave::Sine;
  float freqStart = 440, freqEnd = 440;
  float gain = 1;
  float delay = 0, length = 0;
  float attack = 0.005f, decay = 0;
  float tremoloRate = 0, tremoloDepth = 0;
  float vibratoRate = 0, vibratoDepth = 0;
};

struct SoundDef {
  std::string name;
  float duration = 0.2f;
  float volume = 1;
  bool loop = false;
  std::vector<SoundLayer> layers;
};

class SoundBank {
 public:
  // Reads the catalogue file; faults name file, sound and field. A faulty sound is left out.
  static SoundBank Load(const std::filesystem::path& file, std::vector<std::string>& faults);
  void AddFromText(std::string_view jsonText, const std::string& source, std::vector<std::string>& faults);

  const SoundDef* Find(std::string_view name) const;
  const std::map<std::string, SoundDef, std::less<>>& All() const { return sounds_; }

 private:
  std::map<std::string, SoundDef, std::less<>> sounds_;
};

// Mono samples in [-1, 1] at `sampleRate`; the same definition always gives the same samples.
std::vector<float> Synthesize(const SoundDef& def, int sampleRate);
// The samples played `pitch` times faster (higher and shorter), by linear interpolation.
std::vector<float> Resample(const std::vector<float>& samples, float pitch);

}  // namespace tf
