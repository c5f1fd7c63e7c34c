// A shop offer that opens a chest. A free offer ("dailyWeaponChest" and its kind: priceGems 0
// or less) costs one rewarded video of the placement prefsName and is taken once per day of
// the month; a priced offer costs priceGems gems, any number of times. The ads dispatcher
// tells a free offer that its video paid by nudging the button off its resting place; the
// button then moves back and pays. The chest's contents are granted in the frame the offer
// is paid; an offer whose chest could not be granted (no weapon item number left) takes no
// payment and stops, naming the counter.
#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "profile/ObjectNames.h"

namespace tf {

class dailyRewardOnButton : public Component {
 public:
  std::string prefsName;  // the offer's profile key; a free offer's placement
  ObjectRef ChestOpen;    // the chest window to open
  int chestType = 0;      // 0: no chest
  int chestAmount = 0;
  int priceGems = 0;     // 0 or less: a free offer
  ObjectRef textPrice;   // "t_priceWeap", found on the first frame of a priced offer
  int curDay = 0;        // today's day of the month (a free offer), taken on the first frame
  Vec3 startedPosLocal;  // the resting local position, taken when created
  static constexpr std::string_view kNeeds[] = {objects::Menu, objects::ADS};
  TF_COMPONENT(dailyRewardOnButton, prefsName, ChestOpen, chestType, chestAmount, priceGems, textPrice, curDay,
               startedPosLocal)
  static void Messages(auto& type) { type.Message("ButtonPress", &dailyRewardOnButton::ButtonPress); }

  void Awake() override;
  void Start() override;
  void Update() override;

  // A tap on the offer (the menu sends "ButtonPress").
  void ButtonPress();
  // Pays the offer: marks it taken today and opens its chest.
  void GetReward();
};

}  // namespace tf
