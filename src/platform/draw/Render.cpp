/*
 * Maps between screen and world for the camera, simulates particles and passes sound requests to
 * the audio output. The camera's conversions share one letterboxed viewport, so they undo each
 * other. Particle effects emit a burst in Play and a steady stream in Update, and are cleared when
 * hidden or disabled. Sound calls do nothing when no audio output is present.
 */
#include "platform/draw/Render.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/World.h"

namespace tf {

// --- Camera ---------------------------------------------------------------------------

namespace {
// The largest rectangle of width over height `aspect` centred in `area` (all of it for 0).
ViewRect Letterbox(ViewRect area, float aspect) {
  if (aspect <= 0 || area.w <= 0 || area.h <= 0) return area;
  float w = area.w, h = area.h;
  // An area of 1000 by 500 at aspect 1 becomes 500 by 500 with x moved in by 250.
  if (w / h > aspect)
    w = h * aspect;  // too wide: bars left and right
  else
    h = w / aspect;  // too tall: bars above and below
  return {area.x + (area.w - w) * 0.5f, area.y + (area.h - h) * 0.5f, w, h};
}
}  // namespace

ViewRect Camera::Viewport(Vec2 viewSize) const {
  // ReservedBottom is a share of the view height: at 0.1, an 800 pixel high view leaves 720 for
  // the picture.
  const float kept = viewSize.y * GetWorld().ReservedBottom();
  return Letterbox({0, 0, viewSize.x, viewSize.y - kept}, aspect);
}

float Camera::PixelsPerUnit(Vec2 viewSize) const {
  // The floor keeps a zero or negative size from dividing by zero or flipping the picture.
  float size = orthographicSize > 1e-6f ? orthographicSize : 1e-6f;
  return Viewport(viewSize).h / (2 * size);
}

Vec2 Camera::ScreenToWorld(Vec2 screen, Vec2 viewSize) const {
  ViewRect r = Viewport(viewSize);
  float ppu = PixelsPerUnit(viewSize);
  // An empty viewport has no scale to divide by, so the camera's own position is returned.
  if (ppu <= 0) return Object().Position().xy();
  Vec2 c = r.Center();
  Vec3 cam = Object().Position();
  // Screen y grows downward and world y upward, hence the minus.
  return {cam.x + (screen.x - c.x) / ppu, cam.y - (screen.y - c.y) / ppu};
}

Vec2 Camera::WorldToScreen(Vec2 world, Vec2 viewSize) const {
  ViewRect r = Viewport(viewSize);
  float ppu = PixelsPerUnit(viewSize);
  Vec2 c = r.Center();
  Vec3 cam = Object().Position();
  return {c.x + (world.x - cam.x) * ppu, c.y - (world.y - cam.y) * ppu};
}

// --- ParticleSystem -------------------------------------------------------------------

void ParticleSystem::Awake() {
  // Until this is set the active and enabled hooks do not start playback, so they cannot play the
  // effect ahead of Awake.
  state_.value.awoken = true;
  if (playOnAwake && Enabled()) Play();
}

void ParticleSystem::OnActiveChanged(bool active) {
  // Shown again: effects parked hidden and shown on demand play from the start.
  if (!active)
    Clear();
  else if (state_.value.awoken && playOnAwake && Enabled())
    Play();
}

void ParticleSystem::OnEnabledChanged() {
  if (!Enabled())
    Clear();
  else if (state_.value.awoken && playOnAwake && Object().ActiveInHierarchy())
    Play();
}

void ParticleSystem::Play() {
  State& s = state_.value;
  s.particles.clear();
  s.playing = true;
  s.elapsed = 0;
  s.carry = 0;
  Emit(burstCount);
}

// Ends emission only; particles already out live on in Update, whereas Clear removes them at once.
void ParticleSystem::Stop() { state_.value.playing = false; }

void ParticleSystem::Clear() {
  state_.value.playing = false;
  state_.value.particles.clear();
}

void ParticleSystem::Emit(int count) {
  if (count <= 0) return;
  // A runaway rate in data must not eat the frame.
  constexpr size_t kMaxParticles = 4000;
  State& s = state_.value;
  World& w = GetWorld();
  // World-space particles start at the object's position and stay behind when it moves; the others
  // are kept relative to it and start at zero.
  Vec3 origin = worldSpace ? Object().Position() : Vec3{};
  for (int i = 0; i < count && s.particles.size() < kMaxParticles; ++i) {
    Particle p;
    float angle = (direction + w.randf(-spread * 0.5f, spread * 0.5f)) * kDegToRad;
    float speed = w.randf(speedMin, speedMax);
    p.position = origin;
    p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed, 0};
    // The floor keeps life above zero, even for a zero or negative lifetime.
    p.life = lifetime > 1e-4f ? lifetime : 1e-4f;
    p.angle = w.randf(0, 360);
    s.particles.push_back(p);
  }
}

void ParticleSystem::Update() {
  State& s = state_.value;
  float dt = GetWorld().time().deltaTime;
  if (dt <= 0) return;
  for (auto& p : s.particles) {
    p.age += dt;
    p.velocity.y -= gravity * dt;
    p.position += p.velocity * dt;
  }
  std::erase_if(s.particles, [](const Particle& p) { return p.age >= p.life; });
  // Particles are moved and aged before this test, so they finish their lives after emission has
  // ended.
  if (!s.playing) return;
  s.elapsed += dt;
  bool emitting = duration <= 0 || s.elapsed < duration;
  if (emitting && rate > 0) {
    // The fraction is carried over: a rate of 30 at 0.02 s adds 0.6 a frame, giving no particle,
    // then one with 0.2 left.
    s.carry += rate * dt;
    int n = static_cast<int>(s.carry);
    s.carry -= static_cast<float>(n);
    Emit(n);
  }
  if (!emitting) s.playing = false;
}

// --- AudioSource ----------------------------------------------------------------------

uint64_t AudioSource::SourceId() const {
  CompRefBase r = RefBase();
  // The generation is part of the id, so a new source in a reused slot is not taken for the old
  // one.
  return (static_cast<uint64_t>(r.Index()) << 32) | r.Generation();
}

void AudioSource::Play() {
  // Counts the request even when there is no output to play it.
  ++plays_.value;
  if (AudioOutput* out = GetWorld().services().audio) out->Play(SourceId(), clip, volume, pitch, loop);
}

void AudioSource::Stop() {
  if (AudioOutput* out = GetWorld().services().audio) out->Stop(SourceId());
}

void AudioSource::Start() {
  if (playOnAwake) Play();
}

void AudioSource::OnActiveChanged(bool active) {
  // Showing the object again does not resume the sound; playOnAwake acts once, in Start.
  if (!active) Stop();
}

float MasterVolume(World& world) {
  AudioOutput* out = world.services().audio;
  return out ? out->MasterVolume() : 1.0f;
}

void SetMasterVolume(World& world, float volume) {
  if (AudioOutput* out = world.services().audio) out->SetMasterVolume(std::clamp(volume, 0.0f, 1.0f));
}

}  // namespace tf
