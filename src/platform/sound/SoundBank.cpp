/*
 * Turns a JSON catalogue into checked sound definitions and renders a definition into samples.
 * Load reads the file and AddFromText checks each sound through a Reader, storing it only when
 * neither the sound nor a layer of it has a fault. Faults are collected in the caller's list
 * instead of ending the pass, so the remaining sounds are still read. Synthesize mixes the layers
 * of one definition and Resample changes the pitch of finished samples; both work without the
 * bank.
 */
#include "platform/sound/SoundBank.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "platform/base/CatalogueFile.h"
#include "platform/base/Math.h"

namespace tf {

using nlohmann::json;

namespace {

constexpr float kMaxDuration = 30;  // seconds; longer would only eat memory at load
constexpr float kMinFreq = 1, kMaxFreq = 20000;

// Checks the fields of one sound or layer. `where` heads its messages, `faults` is the caller's
// list shared by the Readers, and `ok` stays false after the first fault.
struct Reader {
  std::string where;
  std::vector<std::string>& faults;
  bool ok = true;
  void Fault(const std::string& what) {
    faults.push_back(where + ": " + what);
    ok = false;
  }
  // A missing key is no fault and leaves `out` at its default; so does a faulty value, after
  // noting it. Both bounds are allowed.
  void Num(const json& j, const char* key, float& out, float lo, float hi) {
    if (!j.contains(key)) return;
    const json& v = j[key];
    if (!v.is_number() || v.get<float>() < lo || v.get<float>() > hi) {
      Fault(fmt::format("\"{}\" must be a number from {} to {}, got {}", key, lo, hi, v.dump()));
      return;
    }
    out = v.get<float>();
  }
  // One number fills both ends. In a pair the order is kept and may fall, so [880, 220] sweeps
  // downwards.
  void Pair(const json& j, const char* key, float& a, float& b, float lo, float hi) {
    if (!j.contains(key)) return;
    const json& v = j[key];
    if (v.is_number() && v.get<float>() >= lo && v.get<float>() <= hi) {
      a = b = v.get<float>();
      return;
    }
    if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number() && v[0].get<float>() >= lo &&
        v[0].get<float>() <= hi && v[1].get<float>() >= lo && v[1].get<float>() <= hi) {
      a = v[0].get<float>();
      b = v[1].get<float>();
      return;
    }
    Fault(fmt::format("\"{}\" must be a number or [a, b], each from {} to {}, got {}", key, lo, hi, v.dump()));
  }
};

void ReadLayer(const json& j, SoundLayer& l, Reader& r) {
  if (!j.is_object()) {
    r.Fault("a layer must be an object");
    return;
  }
  static const std::set<std::string> kKeys = {"wave",   "freq",  "gain",    "delay",   "length",
                                              "attack", "decay", "tremolo", "vibrato", "comment"};
  // A misspelt key is a fault, since it would otherwise leave a default in force unnoticed.
  for (auto& [k, _] : j.items())
    if (!kKeys.count(k)) r.Fault("unknown key \"" + k + "\"");
  // Tested beforehand because `value` throws when the key holds something other than a string.
  const bool waveIsText = !j.contains("wave") || j["wave"].is_string();
  std::string wave = waveIsText ? j.value("wave", std::string("sine")) : std::string();
  static const std::map<std::string, SoundLayer::Wave> kWaves = {{"sine", SoundLayer::Wave::Sine},
                                                                 {"square", SoundLayer::Wave::Square},
                                                                 {"saw", SoundLayer::Wave::Saw},
                                                                 {"triangle", SoundLayer::Wave::Triangle},
                                                                 {"noise", SoundLayer::Wave::Noise}};
  if (!waveIsText)
    r.Fault("\"wave\" must be a string");
  else if (auto it = kWaves.find(wave); it != kWaves.end())
    l.wave = it->second;
  else
    r.Fault("\"wave\" must be sine, square, saw, triangle or noise, got \"" + wave + "\"");
  r.Pair(j, "freq", l.freqStart, l.freqEnd, kMinFreq, kMaxFreq);
  r.Num(j, "gain", l.gain, 0, 1);
  r.Num(j, "delay", l.delay, 0, kMaxDuration);
  r.Num(j, "length", l.length, 0, kMaxDuration);
  r.Num(j, "attack", l.attack, 0, kMaxDuration);
  r.Num(j, "decay", l.decay, 0, kMaxDuration);
  float a = 0, b = 0;
  // Pair has one range for both numbers, so the depth gets its own ceiling afterwards: [6, 3]
  // gives rate 6 and depth 1. A single 5 sets rate 5 and, through the same ceiling, depth 1.
  if (j.contains("tremolo")) {
    r.Pair(j, "tremolo", a, b, 0, 100);
    l.tremoloRate = a;
    l.tremoloDepth = std::min(b, 1.0f);
  }
  if (j.contains("vibrato")) {
    r.Pair(j, "vibrato", a, b, 0, 100);
    l.vibratoRate = a;
    l.vibratoDepth = std::min(b, 24.0f);
  }
}

}  // namespace

void SoundBank::AddFromText(std::string_view text, const std::string& source, std::vector<std::string>& faults) {
  auto file = ParseCatalogueFile(text, source, "sounds", faults);
  if (!file) return;
  json& j = *file;
  for (auto& [name, def] : j["sounds"].items()) {
    Reader r{source + ": sound \"" + name + "\"", faults};
    if (!def.is_object()) {
      r.Fault("must be an object with \"duration\" and \"layers\"");
      continue;
    }
    static const std::set<std::string> kKeys = {"duration", "volume", "loop", "layers", "comment"};
    for (auto& [k, _] : def.items())
      if (!kKeys.count(k)) r.Fault("unknown key \"" + k + "\" (duration, volume, loop, layers)");
    SoundDef d;
    d.name = name;
    // Num passes over a missing key, so the one required number is asked for here.
    if (!def.contains("duration")) r.Fault("needs \"duration\" in seconds");
    r.Num(def, "duration", d.duration, 0.01f, kMaxDuration);
    r.Num(def, "volume", d.volume, 0, 1);
    if (def.contains("loop")) {
      if (def["loop"].is_boolean())
        d.loop = def["loop"].get<bool>();
      else
        r.Fault("\"loop\" must be true or false");
    }
    if (!def.contains("layers") || !def["layers"].is_array() || def["layers"].empty()) {
      r.Fault("needs \"layers\": a list of at least one layer");
    } else {
      int i = 0;
      for (auto& lj : def["layers"]) {
        // Layers are numbered from 0 in the messages.
        Reader lr{fmt::format("{}: sound \"{}\" layer {}", source, name, i++), faults};
        SoundLayer l;
        ReadLayer(lj, l, lr);
        if (lr.ok)
          d.layers.push_back(l);
        else
          r.ok = false;
      }
    }
    // A later sound of the same name replaces the earlier one, while a faulty one leaves the
    // earlier in place.
    if (r.ok) sounds_[name] = std::move(d);
  }
}

SoundBank SoundBank::Load(const std::filesystem::path& file, std::vector<std::string>& faults) {
  SoundBank bank;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    faults.push_back(file.string() + ": cannot read the sound catalogue");
    return bank;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  bank.AddFromText(ss.str(), file.string(), faults);
  return bank;
}

const SoundDef* SoundBank::Find(std::string_view name) const {
  // std::less<> lets the map be searched by string_view without building a string. The pointer
  // returned leads into the map, so it must not outlive the bank.
  auto it = sounds_.find(name);
  return it == sounds_.end() ? nullptr : &it->second;
}

std::vector<float> Synthesize(const SoundDef& def, int rate) {
  const size_t n = static_cast<size_t>(std::max(1.0f, def.duration * rate));
  // The crossfade takes 0.08 s but at most a quarter of the loop: at 44100 Hz a 0.2 s loop has
  // 8820 samples, so fade is 2205 and not 3528.
  const size_t fade = def.loop ? std::min(n / 4, static_cast<size_t>(0.08f * rate)) : 0;
  // A loop is made a little longer; its extra tail is folded into its head below.
  std::vector<float> mix(n + fade, 0.0f);
  // Noise from a fixed generator seeded by the name: the same sound every run.
  uint64_t seed = 1469598103934665603ull;
  // The hash covers the name alone, so renaming a sound changes its noise.
  for (char c : def.name) seed = (seed ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  for (const SoundLayer& l : def.layers) {
    size_t start = static_cast<size_t>(l.delay * rate);
    // Length 0 runs to the end of the mix, which for a loop includes the extra tail that the
    // crossfade needs.
    size_t len = l.length > 0 ? static_cast<size_t>(l.length * rate) : mix.size();
    size_t end = std::min(mix.size(), start + len);
    if (start >= end) continue;
    const float layerSeconds = static_cast<float>(end - start) / rate;
    // kMinFreq keeps freqStart above zero for catalogue sounds; a definition built elsewhere must
    // do the same.
    const float ratio = l.freqEnd / l.freqStart;
    double phase = 0;
    float low = 0;
    // The start sample enters the seed, so noise layers with different delays differ, and those
    // starting together draw the same noise.
    uint64_t s = seed ^ (start * 2654435761u);
    for (size_t i = start; i < end; ++i) {
      float t = static_cast<float>(i - start) / rate;
      float u = layerSeconds > 0 ? t / layerSeconds : 0;
      // Equal times give equal ratios: from 200 to 800 Hz, the halfway point is 400 and not 500.
      float freq = l.freqStart * std::pow(ratio, u);
      // Twelve semitones make an octave, so depth 12 swings between half and twice the frequency.
      if (l.vibratoRate > 0) freq *= std::pow(2.0f, l.vibratoDepth / 12 * std::sin(2 * kPi * l.vibratoRate * t));
      float v;
      if (l.wave == SoundLayer::Wave::Noise) {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        // The top 24 bits, scaled to run from -1 to just under 1.
        float white = static_cast<float>(s >> 40) / static_cast<float>(1ull << 24) * 2 - 1;
        float k = 1 - std::exp(-2 * kPi * freq / rate);  // one-pole low-pass at `freq`
        low += k * (white - low);
        v = low * 1.6f;
      } else {
        // The phase is summed step by step, in cycles, because freq moves; working it out from t
        // and the current freq would make the wave jump.
        phase += freq / rate;
        phase -= std::floor(phase);
        float p = static_cast<float>(phase);
        switch (l.wave) {
          case SoundLayer::Wave::Sine:
            v = std::sin(2 * kPi * p);
            break;
          case SoundLayer::Wave::Square:
            v = p < 0.5f ? 0.7f : -0.7f;
            break;
          case SoundLayer::Wave::Saw:
            v = (2 * p - 1) * 0.8f;
            break;
          default:
            // Triangle: -1 at p = 0, 0 at 0.25, 1 at 0.5 and back towards -1.
            v = (p < 0.5f ? 4 * p - 1 : 3 - 4 * p);
            break;
        }
      }
      float env = l.attack > 0 ? std::min(1.0f, t / l.attack) : 1.0f;
      if (l.decay > 0) env *= std::exp(-t / l.decay);
      // Swings between full level and 1 - depth, never above full: depth 0.5 moves between 1 and
      // 0.5.
      if (l.tremoloRate > 0) env *= 1 - l.tremoloDepth * 0.5f * (1 + std::sin(2 * kPi * l.tremoloRate * t));
      // A short fade at the layer's end keeps one-shots from clicking.
      if (!def.loop) {
        float left = static_cast<float>(end - i) / rate;
        if (left < 0.004f) env *= left / 0.004f;
      }
      mix[i] += v * env * l.gain;
    }
  }
  if (fade > 0) {
    for (size_t i = 0; i < fade; ++i) {
      float w = static_cast<float>(i) / fade;
      // At i = 0 the sample is wholly mix[n], the one that follows mix[n - 1], so the jump back
      // from the end carries on smoothly. The weight then moves over to the head's own samples.
      mix[i] = mix[i] * w + mix[n + i] * (1 - w);
    }
    mix.resize(n);
  }
  // Summed layers can pass 1; tanh bends them back into range, taking 2 to about 0.96, instead of
  // cutting them flat.
  for (float& v : mix) v = std::tanh(v * def.volume);
  return mix;
}

std::vector<float> Resample(const std::vector<float>& in, float pitch) {
  // Written as a negation so that a NaN pitch also returns the samples unchanged.
  if (in.empty() || !(pitch > 0.01f)) return in;
  size_t n = static_cast<size_t>(std::max(1.0, std::floor(in.size() / static_cast<double>(pitch))));
  std::vector<float> out(n);
  for (size_t i = 0; i < n; ++i) {
    double x = i * static_cast<double>(pitch);
    size_t a = static_cast<size_t>(x);
    // No right-hand neighbour is left, so the last sample is held: 4 samples at pitch 0.5 give 8,
    // and the last two, at x = 3 and 3.5, both take in[3].
    if (a + 1 >= in.size()) {
      out[i] = in.back();
      continue;
    }
    float f = static_cast<float>(x - a);
    out[i] = in[a] * (1 - f) + in[a + 1] * f;
  }
  return out;
}

}  // namespace tf
