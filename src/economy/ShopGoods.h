// A good the shop's resources and other pages sell, on its buy control (tag "Button"; the menu
// sends "Buy" when it is pressed): `amount` more of the integer profile key `good`, priced in
// gold and gems (scene data). The price is taken and the good written in the same frame, or
// nothing is written and the player is told what is short. A good bought `once` ("no ads")
// shows as owned from then on. A free good (`placement` set) costs one rewarded video of that
// placement; the ads dispatcher calls Grant() when the video pays.
#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "profile/ObjectNames.h"

namespace tf {

class shopGood : public Component {
 public:
  std::string good;  // the integer profile key the good adds to
  int amount = 0;
  int priceGold = 0;
  int priceGems = 0;
  bool once = false;      // a good owned for good: it is written 1 and sold no more
  std::string placement;  // a free good: the rewarded video that pays it
  static constexpr std::string_view kNeeds[] = {objects::Menu, objects::ADS};
  TF_COMPONENT(shopGood, good, amount, priceGold, priceGems, once, placement)
  static void Messages(auto& type) { type.Message("Buy", &shopGood::Buy); }

  void Start() override;
  // A press on the buy control.
  void Buy();
  // Adds the good (a paid purchase, or the video of a free one has paid) and says so.
  void Grant();
  // Whether a good sold once is already the player's.
  bool Owned() const;

 private:
  void ShowOwned();
};

// Shows the shop's resources page (where gems come from) in the shop's tab pages, its tab
// highlighted: a purchase short of gems leads there. Pages or tab not in the scene: nothing.
void OpenShopResourcesPage(World& world);

}  // namespace tf
