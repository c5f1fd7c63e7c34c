// The one seedable random source behind every draw of the game.
#pragma once

#include <array>
#include <cstdint>

#include "platform/base/Math.h"

namespace tf {

class Random {
 public:
  explicit Random(uint64_t seed = 0x7e7e3f19u) { Seed(seed); }
  void Seed(uint64_t seed);
  uint64_t Next();  // 64 random bits (xoshiro256**)
  // The whole state, so that a recorded battle draws the same numbers again.
  std::array<uint64_t, 4> State() const { return {s_[0], s_[1], s_[2], s_[3]}; }
  void SetState(const std::array<uint64_t, 4>& s) {
    for (int i = 0; i < 4; ++i) s_[i] = s[i];
  }

  // A whole number a <= x < b; a when b <= a.
  int rand(int a, int b);
  // A real between a and b, both included; works with a > b.
  float randf(float a, float b);
  // An opaque random colour.
  Color RandomColor();

 private:
  uint64_t s_[4];
};

}  // namespace tf
