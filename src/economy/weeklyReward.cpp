#include "economy/weeklyReward.h"

#include <algorithm>

#include "economy/ChestWindow.h"
#include "economy/GetResources.h"
#include "platform/controls/Tap.h"
#include "platform/draw/Render.h"
#include "platform/physics/Physics.h"
#include "platform/scene/World.h"
#include "profile/Keys.h"
#include "profile/ObjectNames.h"

namespace tf {

namespace {
constexpr Color kPastDay{1, 1, 0, 1};  // yellow
constexpr Color kToday{0, 1, 0, 1};    // green

void Paint(World& w, int cell, Color c) {
  World::RequireOn<SpriteRenderer>(*w.Require(objects::DayCell(cell))).color = c;
}
}  // namespace

void weeklyReward::Start() {
  World& w = GetWorld();
  ProfileStore& p = w.profile();
  // The first start removes the calendar while the menu is created; removal waits for the end
  // of the frame, so its first frame still comes. It neither advances nor shows then.
  if (Object().BeingRemoved()) return;
  day = keys::dayNum2.Get(p);
  const int today = w.clock().DayOfMonth();
  if (today == keys::weekDay4.Get(p)) {
    w.Destroy(Object().Ref());  // shown today already
    return;
  }
  Object().SetPosition({0, 0, 0});  // into view
  keys::weekDay4.Set(p, today);
  day = day >= kLastDay ? 1 : day + 1;  // eleven days, then the first again
  keys::dayNum2.Set(p, day);
  ColorPlaneDay();
}

void weeklyReward::ColorPlaneDay() {
  World& w = GetWorld();
  for (int cell = 1; cell <= std::min(day - 1, kLastPaintedPastDay); ++cell) Paint(w, cell, kPastDay);
  Paint(w, day, kToday);
  w.Require(objects::daySelecter)->SetPosition(w.Require(objects::DayCell(day))->Position());
}

void weeklyReward::Update() {
  World& w = GetWorld();
  Collider2D* hit = PressedCollider(w);
  if (!hit || hit->Object().Tag() != "Button" || hit->Object().Name() != "b_getRewards") return;
  GetRewards();
  w.Destroy(Object().Ref());
}

void weeklyReward::GetRewards() {
  World& w = GetWorld();
  if (day == kChestDayA || day == kChestDayB) {
    // The amount stays as the chest template has it; the chest is granted with the tap.
    OpenChestWindow(w, ChestOpen, kChestTypeBase - day, std::nullopt);
    return;
  }
  ObjectRef panel = w.Instantiate(dailyReward, Object().Position(), Object().Rotation());
  World::RequireOn<GetResources>(*panel).DailyReward();
}

}  // namespace tf
