// The daily reward window on "DailyReward": the first time the menu opens on a new day of the
// month it comes into view having already granted the day's bundle through the reward panel on
// the same object; later visits that day find it gone. The doubled reward is the video of the
// placement "DailyReward".
#pragma once

#include "platform/scene/Component.h"

namespace tf {

class dailyReward : public Component {
 public:
  TF_COMPONENT(dailyReward)
  void Start() override;
};

}  // namespace tf
