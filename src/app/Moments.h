// Noteworthy moments of a battle, found by watching the world after each frame of a headless
// run: the fight's start, a critical hit, a disarm, victory and defeat. Tools use them to
// shoot screenshots at the frame something happens instead of guessing frame numbers that
// drift whenever the tuning changes. Only what the main camera shows counts.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/scene/World.h"

namespace tf {

struct Moment {
  int64_t frame = 0;
  std::string kind;  // "fight", "crit", "disarm", "victory", "defeat"
};

class MomentWatch {
 public:
  // Looks at the world as the frame `frame` left it and appends what happened in it.
  void Look(World& world, int64_t frame, std::vector<Moment>& out);

 private:
  struct Fighter {
    ObjectRef body;
    bool armed = false;
    float hp = 0;
  };
  std::vector<Fighter> fighters_;
  std::set<std::pair<uint32_t, uint32_t>> numbersSeen_;  // crit numbers already told
  bool fightSeen_ = false;
  bool endSeen_ = false;
};

}  // namespace tf
