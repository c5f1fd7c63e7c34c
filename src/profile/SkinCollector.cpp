/*
 * Checks that a skin number has an entry in head, body, hand, leg and hpBonus, whose lengths are
 * independent of each other. A miss reports all five lengths.
 */
#include "profile/SkinCollector.h"

#include <fmt/format.h>

#include "platform/base/Errors.h"
#include "platform/scene/GameObject.h"

namespace tf {

void SkinCollector::RequireSkin(int skn) const {
  // The sign is tested before the cast, which would turn -1 into a huge number.
  auto covers = [skn](size_t n) { return skn >= 0 && static_cast<size_t>(skn) < n; };
  if (!covers(head.size()) || !covers(body.size()) || !covers(hand.size()) || !covers(leg.size()) ||
      !covers(hpBonus.size()))
    Stop(fmt::format("{} has no complete skin {} (head {}, body {}, hand {}, leg {}, hpBonus {} entries)",
                     Object().Path(), skn, head.size(), body.size(), hand.size(), leg.size(), hpBonus.size()));
}

}  // namespace tf
