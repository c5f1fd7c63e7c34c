/*
 * Spreads one seed over four state words and takes all its randomness from Next, so equal states
 * followed by equal calls give equal results.
 */
#include "platform/services/Random.h"

namespace tf {

namespace {
uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::Seed(uint64_t seed) {
  // SplitMix advances `seed` through its reference, so the four words differ and cannot all be
  // zero, a state Next would never leave.
  for (auto& s : s_) s = SplitMix(seed);
}

uint64_t Random::Next() {
  uint64_t result = Rotl(s_[1] * 5, 7) * 9;
  uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 45);
  return result;
}

int Random::rand(int a, int b) {
  // Returns without drawing, so the state does not move.
  if (b <= a) return a;
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
  // Rejection keeps every value equally likely.
  uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t r;
  do r = Next();
  while (r >= limit);
  return static_cast<int>(a + static_cast<int64_t>(r % span));
}

float Random::randf(float a, float b) {
  // 24 random bits over [0, 1] inclusive of both ends.
  float t = static_cast<float>(Next() >> 40) / static_cast<float>((1u << 24) - 1);
  float v = a + (b - a) * t;
  float lo = a < b ? a : b, hi = a < b ? b : a;
  // Rounding may carry v just past an end.
  return v < lo ? lo : (v > hi ? hi : v);
}

Color Random::RandomColor() { return {randf(0, 1), randf(0, 1), randf(0, 1), 1}; }

}  // namespace tf
