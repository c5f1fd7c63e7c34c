// One button of the achievements page. An achievement is reached when its condition holds
// as the page is set up (the menu being opened); a tap on it then collects its gold and gems
// once. Its state lives under its own key `pref`: 0 locked, 1 reached, 2 collected.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/scene/Component.h"
#include "profile/ObjectNames.h"

namespace tf {

class ProfileStore;

class buttonAchivements : public Component {
 public:
  std::string pref;      // "ach1" to "ach12"
  ObjectRef locks;       // the lock over a locked achievement
  ObjectRef buttn;       // the button's sprite, tinted by state
  ObjectRef img_reward;  // the reward picture, moved out of view once collected
  ObjectRef t_progress;  // optional: how far the player has come, "12/20"
  static constexpr std::string_view kNeeds[] = {objects::redMarkerAchi, objects::Menu};
  TF_COMPONENT(buttonAchivements, pref, locks, buttn, img_reward, t_progress)
  static void Messages(auto& type) { type.Message("GetAchiv", &buttonAchivements::GetAchiv); }

  void Start() override;
  // Pays the achievement's gold and gems and marks it collected.
  void GetAchiv();
};

// The twelve achievements: six on the story's next level ("StoryLevel"), six on the best
// survival run ("SurvDeath").
struct Achievement {
  std::string_view pref;
  bool story;     // on "StoryLevel"; otherwise on "SurvDeath"
  int threshold;  // reached at this value or more
  int gold, gems;
};
// The achievement of `pref`, none for an unknown key.
std::optional<Achievement> AchievementOf(std::string_view pref);
// The value its condition reads. Stops the operation when "StoryLevel" is not a number.
int AchievementValue(const ProfileStore& p, const Achievement& a);

}  // namespace tf
