/*
 * Runs one achievement button through its saved states, from locked to reached to collected. Start
 * finds the achievement by `pref`, shows progress and dresses the button for the stored state; a
 * locked one whose condition now holds becomes reached in the same pass. GetAchiv then pays the
 * reward and saves the last state. The "Button" tag, the tint and the reward picture follow the
 * state, so a change to one step has to keep them together.
 */
#include "economy/buttonAchivements.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "platform/base/Errors.h"
#include "platform/draw/Render.h"
#include "platform/scene/World.h"
#include "profile/Currency.h"
#include "profile/Keys.h"
#include "profile/ObjectNames.h"
#include "ui/TextLabel.h"

namespace tf {

namespace {
// Story thresholds are compared with the next level, so 21 means 20 levels won. Survival
// thresholds are the kill count itself.
constexpr std::array<Achievement, 12> kAchievements = {{
    {"ach1", true, 21, 5000, 20},
    {"ach2", true, 36, 10000, 30},
    {"ach3", true, 51, 20000, 40},
    {"ach4", true, 66, 34000, 55},
    {"ach5", true, 81, 50000, 75},
    {"ach6", true, 101, 100000, 100},
    {"ach7", false, 5, 3000, 10},
    {"ach8", false, 10, 6000, 15},
    {"ach9", false, 15, 10000, 20},
    {"ach10", false, 20, 15000, 30},
    {"ach11", false, 25, 30000, 50},
    {"ach12", false, 35, 50000, 70},
}};
constexpr int kLocked = 0, kReached = 1, kCollected = 2;
constexpr Color kReachedTint{0, 0.7f, 0, 1}, kCollectedTint{0.5f, 0.5f, 0.5f, 1};
constexpr Vec3 kRewardAway{1.3f, 9999.15f, 0};
constexpr Vec3 kRedNoticeShown{1.7f, -0.66f, 0};

void Tint(ObjectRef o, Color c) {
  // The sprite reference may be unset, in which case the button simply goes without a tint.
  if (!o) return;
  if (auto* sprite = o->GetComponent<SpriteRenderer>()) sprite->color = c;
}
}  // namespace

std::optional<Achievement> AchievementOf(std::string_view pref) {
  for (const Achievement& a : kAchievements)
    if (a.pref == pref) return a;
  return std::nullopt;
}

int AchievementValue(const ProfileStore& p, const Achievement& a) {
  return a.story ? keys::StoryLevelNumber(p) : keys::SurvDeath.Get(p);
}

void buttonAchivements::Start() {
  World& w = GetWorld();
  ProfileStore& p = w.profile();
  Object().SetName("b_achi");
  const std::optional<Achievement> a = AchievementOf(pref);
  if (!a) Stop(fmt::format("{}: \"{}\" is no achievement (ach1 to ach12)", Object().Path(), pref));
  const auto state = keys::AchievementState(pref);
  const int s = state.Get(p);
  // Story levels won are one less than the next level; progress stops at the goal. A story
  // level that is no number shows no progress (and stops the test of the condition below).
  int value = keys::SurvDeath.Get(p);
  if (t_progress && (!a->story || TryParseInt(keys::StoryLevel.Get(p), value))) {
    // For "ach1" with next level 13: won 12, goal 20, shown as "12/20". Level 30 is held at
    // "20/20", and a stored level below 1 shows 0.
    const int won = value - (a->story ? 1 : 0), goal = a->threshold - (a->story ? 1 : 0);
    SetLabelText(*t_progress, fmt::format("{}/{}", std::clamp(won, 0, goal), goal));
  }
  // Covers both reached and collected; a lock still standing is removed further down if the
  // condition holds now.
  if (s >= kReached && locks) w.Destroy(locks);
  if (s >= kCollected) {
    Tint(buttn, kCollectedTint);
    if (img_reward) img_reward->SetLocalPosition(kRewardAway);
    return;
  }
  if (s == kReached) {
    Tint(buttn, kReachedTint);
    Object().SetTag("Button");
    // All reached buttons move the same marker to the same place, so their order does not matter.
    w.Require(objects::redMarkerAchi)->SetLocalPosition(kRedNoticeShown);
    return;
  }
  // Only a locked achievement gets this far. Once saved as reached it is not tested again, so it
  // stays reached even if the value later drops.
  if (AchievementValue(p, *a) >= a->threshold) {
    state.Set(p, kReached);
    if (locks) w.Destroy(locks);
    Tint(buttn, kReachedTint);
    Object().SetTag("Button");
  }
}

// Pays on every call without reading the saved state. Start puts the "Button" tag on a reached
// achievement and this method takes it off, so the message belongs only to a control that bears
// the tag.
void buttonAchivements::GetAchiv() {
  World& w = GetWorld();
  ProfileStore& p = w.profile();
  const std::optional<Achievement> a = AchievementOf(pref);
  if (!a) Stop(fmt::format("{}: \"{}\" is no achievement (ach1 to ach12)", Object().Path(), pref));
  // Looked up before the payment, so a failed lookup leaves the profile unchanged.
  ObjectRef menu = w.Require(objects::Menu);
  currency::AddGoldGem(p, a->gold, a->gems);
  w.SendMessage(menu, "ShowGoldGem");
  w.analytics().Report("b_GET_Achievement");
  w.analytics().SendBuffered();
  if (auto* sound = Object().GetComponent<AudioSource>()) sound->Play();
  // Written in the same call as the payment; on the next setup Start finds it and leaves the
  // button grey and without the tag.
  keys::AchievementState(pref).Set(p, kCollected);
  Object().SetTag("Untagged");
  if (img_reward) img_reward->SetLocalPosition(kRewardAway);
  Tint(buttn, kCollectedTint);
}

}  // namespace tf
