#include "economy/dailyRewardOnButton.h"

#include "economy/ChestAnimOpen.h"
#include "economy/ChestWindow.h"
#include "economy/ShopGoods.h"
#include "platform/scene/World.h"
#include "profile/Currency.h"
#include "profile/Keys.h"
#include "profile/ObjectNames.h"
#include "ui/TextLabel.h"
#include "ui/Toast.h"

namespace tf {

void dailyRewardOnButton::Awake() { startedPosLocal = Object().LocalPosition(); }

void dailyRewardOnButton::Start() {
  World& w = GetWorld();
  if (priceGems <= 0) {
    curDay = w.clock().DayOfMonth();
    if (keys::DailyOffer(prefsName).Get(w.profile()) == curDay) w.Destroy(Object().Ref());
  } else {
    textPrice = Object().FindChild("t_priceWeap");
    if (!textPrice) Stop(Object().Path() + " has no child \"t_priceWeap\" to show its price");
    SetLabelText(*textPrice, std::to_string(priceGems));
  }
}

void dailyRewardOnButton::Update() {
  // The ads dispatcher moves a free offer off x = 0 when its video has paid.
  if (Object().LocalPosition().x != 0) {
    Object().SetLocalPosition(startedPosLocal);
    GetReward();
  }
}

void dailyRewardOnButton::ButtonPress() {
  World& w = GetWorld();
  ProfileStore& p = w.profile();
  ChestAnimOpen::RequireGrantable(p, chestType);  // nothing is paid for a chest that cannot be granted
  if (priceGems >= 1) {
    if (keys::gem.Get(p) < priceGems) {  // too few gems: nothing is paid, and the player is told
      OpenShopResourcesPage(w);
      ShowToast(w, kShortOfGems);
      return;
    }
    GetReward();
    currency::AddGoldGem(p, 0, -priceGems);
    w.SendMessage(w.Require(objects::Menu), "ShowGoldGem");
  } else {
    w.SendMessage(w.Require(objects::ADS), "ShowRewarded", prefsName);
  }
}

void dailyRewardOnButton::GetReward() {
  World& w = GetWorld();
  // The chest is granted as its window opens, in this frame, with the offer's price.
  if (chestType != 0 && ChestOpen) OpenChestWindow(w, ChestOpen, chestType, chestAmount);
  keys::DailyOffer(prefsName).Set(w.profile(), curDay);
  Start();
}

}  // namespace tf
