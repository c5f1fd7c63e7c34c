// The skin catalogue: parallel arrays by skin number. The skin count is the length of head.
#pragma once

#include <string>
#include <vector>

#include "platform/scene/Component.h"

namespace tf {

class SkinCollector : public Component {
 public:
  std::vector<Sprite> head, body, hand, leg;  // put on a fighter's parts
  std::vector<std::string> skinName;
  std::vector<int> skinPrice;           // gold
  std::vector<int> hpBonus;             // hp added to a fighter wearing the skin
  std::vector<std::string> skinNameRu;  // the names a Russian player reads (may be shorter)
  TF_COMPONENT(SkinCollector, head, body, hand, leg, skinName, skinPrice, hpBonus, skinNameRu)

  int SkinCount() const { return static_cast<int>(head.size()); }
  // Stops the running operation unless every array has an entry for skin `skn`.
  void RequireSkin(int skn) const;
};

}  // namespace tf
