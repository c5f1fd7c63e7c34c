#include "economy/dailyReward.h"

#include "economy/GetResources.h"
#include "platform/scene/World.h"
#include "profile/Keys.h"

namespace tf {

void dailyReward::Start() {
  World& w = GetWorld();
  ProfileStore& p = w.profile();
  Object().SetPosition({0, 0, 0});  // into view
  // Only the day of the month is kept: the same day number a month later counts as today.
  const int today = w.clock().DayOfMonth();
  if (today == keys::dailyRew5.Get(p)) {
    w.Destroy(Object().Ref());
    return;
  }
  World::RequireOn<GetResources>(Object()).DailyReward();
  keys::dailyRew5.Set(p, today);
}

}  // namespace tf
