// The one short message every action answers with: a strip of text over the screen, above
// the game and its pop-ups and below a shown ad, that takes no press and goes after a few
// seconds of real time (a paused game shows it as long), at the top over a screen's title. A
// new message takes the place of the one showing. Each message has its English and its Russian
// text; the player's language picks (ui/Language.h). A battle's result stays until the scene
// changes, low, under the end screen's panel.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "platform/scene/Component.h"
#include "profile/Currency.h"

namespace tf {

// A message in both languages.
struct Said {
  std::string en;
  std::string ru;
  Said& operator+=(const Said& more);
};
Said operator+(Said a, const Said& b);

class Toast : public Component {
 public:
  float left = 0;  // real seconds it still shows; 0 or less: until the scene changes
  TF_COMPONENT(Toast, left)
  void Update() override;
};

inline constexpr float kToastSeconds = 2.5f;
inline constexpr float kToastStays = 0;

// A purchase refused for want of gems or gold: the shop's resources page shows where to get them.
inline const Said kShortOfGems{"Not enough gems: get more here", "Не хватает кристаллов: получите их здесь"};
inline const Said kShortOfGold{"Not enough gold", "Не хватает золота"};

// Shows `said` in the player's language (over the message showing, if any).
void ShowToast(World& world, const Said& said, float seconds = kToastSeconds);
// The text the toast shows now, "" when none shows.
std::string ToastText(World& world);

// What a stock is called: the goods of the profile's integer keys ("gold", "gem", the six
// crafting resources, the five runes, "scrollUpgrade"); other keys are named as they are.
Said GoodsName(std::string_view key);
// "+50 wood" for a grant, "-12 gems" for a payment.
Said Amount(std::string_view key, int amount);
// ", -12 gems" for each part of a price above 0, in its order; "" for a free one.
Said CostSaid(std::span<const currency::Cost> price);
inline Said CostSaid(std::initializer_list<currency::Cost> price) {
  return CostSaid(std::span<const currency::Cost>(price.begin(), price.size()));
}

}  // namespace tf
