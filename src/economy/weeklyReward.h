// The reward calendar on "WeekReward": a strip of day cells "d1" to "d11". On the first menu
// visit of a new day of the month it comes into view, moves on one day (1, 2, ..., 11, then 1
// again) and paints the cells; a tap on "b_getRewards" collects the day's prize (a weapon chest
// on days 5 and 10, the daily bundle on the others) and closes it. A day not collected during
// that visit is lost; days the game is not opened are skipped without resetting the count.
#pragma once

#include "platform/scene/Component.h"
#include "profile/ObjectNames.h"

namespace tf {

class weeklyReward : public Component {
 public:
  ObjectRef dailyReward;  // reward panel template (GetResources) of the ordinary days
  ObjectRef ChestOpen;    // the chest window of days 5 and 10
  int day = 0;            // the calendar's current day, 1 to 11
  static constexpr std::string_view kNeeds[] = {objects::daySelecter};
  TF_COMPONENT(weeklyReward, dailyReward, ChestOpen, day)

  void Start() override;
  void Update() override;

  // Paints the past cells yellow (never beyond "d9"), today's green, and puts "daySelecter" on it.
  void ColorPlaneDay();
  // Grants today's prize.
  void GetRewards();

  static constexpr int kLastDay = 11;
  static constexpr int kLastPaintedPastDay = 9;
  static constexpr int kChestDayA = 5, kChestDayB = 10;
  static constexpr int kChestTypeBase = -100;  // the chest of day d is of type -100 - d
};

}  // namespace tf
