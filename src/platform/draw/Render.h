// What a scene shows and plays: the camera, sprites, world texts, lines, particles and sound
// sources. These components hold data and a few operations; the window layer draws them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/Math.h"
#include "platform/scene/Component.h"

namespace tf {

class World;

// A rectangle of screen pixels (origin top left).
struct ViewRect {
  float x = 0, y = 0, w = 0, h = 0;
  bool Contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
  Vec2 Center() const { return {x + w * 0.5f, y + h * 0.5f}; }
  bool operator==(const ViewRect&) const = default;
};

// The orthographic camera. The main camera is the shown object tagged "MainCamera".
class Camera : public Component {
 public:
  float orthographicSize = 10;  // half the visible world height
  Color backgroundColor{0.1f, 0.12f, 0.16f, 1};
  // Width over height of the picture, kept in any window by bars at the sides or at the top
  // and bottom; 0 fills the whole window (the world width then follows the window).
  float aspect = 16.0f / 9.0f;
  TF_COMPONENT(Camera, orthographicSize, backgroundColor, aspect)

  // The part of a view of this size that shows the world (the rest is bars), above the
  // strip the world keeps at the bottom (World::ReservedBottom).
  ViewRect Viewport(Vec2 viewSize) const;

  // Screen pixels (origin top left) to world, and back, for a view of the given size. The
  // world height shown is fixed; the aspect is kept (letterboxed).
  Vec2 ScreenToWorld(Vec2 screen, Vec2 viewSize) const;
  Vec2 WorldToScreen(Vec2 world, Vec2 viewSize) const;
  // Pixels per world unit for a view of this size.
  float PixelsPerUnit(Vec2 viewSize) const;
};

class SpriteRenderer : public Component {
 public:
  Sprite sprite;
  Color color{1, 1, 1, 1};  // tint
  int sortingOrder = 0;     // drawing order among objects at the same depth
  bool flipX = false;
  TF_COMPONENT(SpriteRenderer, sprite, color, sortingOrder, flipX)
};

// Text drawn in the world (damage numbers, labels on objects).
class TextMesh : public Component {
 public:
  std::string text;
  Color color{1, 1, 1, 1};
  float characterSize = 1;           // world units of one line's height
  std::string alignment = "center";  // "left", "center" or "right"
  int sortingOrder = 10;
  bool bold = false;
  Color outline{0, 0, 0, 0};   // drawn around the letters (fading with the text); clear: none
  float outlineWidth = 0.09f;  // the outline's width in ems of the text's font
  TF_COMPONENT(TextMesh, text, color, characterSize, alignment, sortingOrder, bold, outline, outlineWidth)
};

// A line between two world points.
class LineRenderer : public Component {
 public:
  Vec3 position0, position1;
  float width = 0.1f;
  Color color{1, 1, 1, 1};
  int sortingOrder = -1;
  bool useWorldSpace = true;  // false: the points are in the object's own space
  TF_COMPONENT(LineRenderer, position0, position1, width, color, sortingOrder, useWorldSpace)
  void SetPosition(int index, Vec3 p) { (index == 0 ? position0 : position1) = p; }
};

// Bursts and continuous emitters. A system restarts whenever its object is shown again.
class ParticleSystem : public Component {
 public:
  Sprite texture;         // material texture of each particle
  int burstCount = 12;    // particles emitted at once when (re)started
  float rate = 0;         // particles per second while playing (0: bursts only)
  float duration = 0.5f;  // seconds of emission after a start; 0 emits for ever
  float lifetime = 0.5f;
  float speedMin = 2, speedMax = 5;
  float sizeStart = 0.3f, sizeEnd = 0.05f;
  Color colorStart{1, 0.9f, 0.4f, 1};
  Color colorEnd{1, 0.3f, 0.1f, 0};
  float gravity = 0;     // world units per second squared, downward
  float spread = 360;    // degrees around `direction`
  float direction = 90;  // degrees, 90 is up
  bool playOnAwake = true;
  bool worldSpace = true;  // particles stay where they were emitted
  int sortingOrder = 5;
  TF_COMPONENT(ParticleSystem, texture, burstCount, rate, duration, lifetime, speedMin, speedMax, sizeStart, sizeEnd,
               colorStart, colorEnd, gravity, spread, direction, playOnAwake, worldSpace, sortingOrder)
  static void Messages(auto& type) {
    type.Message("Play", &ParticleSystem::Play).Message("Stop", &ParticleSystem::Stop);
  }

  struct Particle {
    Vec3 position;
    Vec3 velocity;
    float age = 0, life = 1;
    float angle = 0;
  };
  // Starts again from the beginning: a burst, then `rate` for `duration` seconds.
  void Play();
  // Ends emission; particles in flight live out their lifetime.
  void Stop();
  // Ends emission and removes every particle.
  void Clear();
  bool IsPlaying() const { return state_.value.playing; }
  const std::vector<Particle>& Particles() const { return state_.value.particles; }

  void Awake() override;
  void Update() override;
  void OnActiveChanged(bool active) override;
  void OnEnabledChanged() override;

 private:
  void Emit(int count);
  struct State {
    std::vector<Particle> particles;
    bool playing = false;
    bool awoken = false;
    float elapsed = 0, carry = 0;
  };
  Transient<State> state_;
};

// Plays one synthesised effect; nothing happens (and nothing fails) without an audio device.
class AudioSource : public Component {
 public:
  std::string clip;  // a sound of the sound catalogue
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  bool playOnAwake = false;
  TF_COMPONENT(AudioSource, clip, volume, pitch, loop, playOnAwake)
  static void Messages(auto& type) { type.Message("Play", &AudioSource::Play).Message("Stop", &AudioSource::Stop); }

  void Play();
  void Stop();
  int PlayCount() const { return plays_.value; }
  void Start() override;
  void OnDestroy() override { Stop(); }
  void OnActiveChanged(bool active) override;  // hiding the object stops its sound
  // The id the sound output knows this source by.
  uint64_t SourceId() const;

 private:
  Transient<int> plays_;
};

// The sound device, when there is one.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual void Play(uint64_t source, const std::string& clip, float volume, float pitch, bool loop) = 0;
  virtual void Stop(uint64_t source) = 0;
  virtual void SetMasterVolume(float volume) = 0;
  virtual float MasterVolume() const = 0;
  // The player's volumes (0 to 1) under the master volume: of the music (looping sounds) and of
  // the effects (every other sound).
  virtual void SetVolumes(float music, float effects) {}
};

// An output without a device: plays nothing, keeps the master volume (headless runs, tests).
class SilentAudioOutput : public AudioOutput {
 public:
  void Play(uint64_t, const std::string&, float, float, bool) override {}
  void Stop(uint64_t) override {}
  void SetMasterVolume(float volume) override { master_ = volume; }
  float MasterVolume() const override { return master_; }

 private:
  float master_ = 1;
};

// The master volume (0 to 1) of the world's sound output; 1 when there is none.
float MasterVolume(World& world);
void SetMasterVolume(World& world, float volume);

}  // namespace tf
