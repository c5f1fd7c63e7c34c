/*
 * Draws a fading chain of line segments through the recent positions of the weapon's striking end.
 * Start gathers one line object per segment, and Update samples the tip while Dangerous holds,
 * laying line i between points i and i + 1. Once it no longer holds, Hide drops the points, so the
 * next flight starts a fresh streak.
 */
#include "battle/weaponTrail.h"

#include <algorithm>
#include <string>

#include "battle/WeaponMain.h"
#include "platform/draw/Render.h"
#include "platform/physics/Physics.h"
#include "platform/scene/World.h"

namespace tf {

namespace {
constexpr Vec3 kStrikingEnd{0, -1, 0};  // where every weapon's hit effect sits
constexpr char kLineName[] = "trailLine";
}  // namespace

void weaponTrail::Start() {
  World& world = GetWorld();
  State& s = state_.value;
  // A copy of a weapon brings its lines along; use those.
  for (const ObjectRef& c : Object().Children())
    if (c && c->Name() == kLineName) s.lines.push_back(c);
  while (static_cast<int>(s.lines.size()) < segments) {
    ObjectRef line = world.CreateObject(kLineName, Object().Ref());
    auto& lr = line->AddComponent<LineRenderer>();
    // World space leaves older points where they were laid while the parent weapon moves on.
    lr.useWorldSpace = true;
    lr.sortingOrder = sortingOrder;
    s.lines.push_back(line);
  }
  Hide();
}

bool weaponTrail::Dangerous() const {
  const auto* weapon = Object().GetComponent<WeaponMain>();
  if (!weapon || weapon->player || !weapon->lastPlayer) return false;
  const RigidBody2D* body = Object().Body();
  return body && body->Velocity().Length() >= minSpeed;
}

void weaponTrail::Hide() {
  State& s = state_.value;
  s.points.clear();
  s.sinceSample = 0;
  for (const ObjectRef& l : s.lines)
    if (l)
      if (auto* lr = l->GetComponent<LineRenderer>()) lr->SetEnabled(false);
}

void weaponTrail::Update() {
  State& s = state_.value;
  if (!Dangerous()) {
    if (!s.points.empty()) Hide();
    return;
  }
  const Vec3 tip = Object().TransformPoint(kStrikingEnd);
  s.sinceSample += GetWorld().time().deltaTime;
  if (s.points.empty() || s.sinceSample >= sampleEvery) {
    s.sinceSample = 0;
    // A streak of n segments needs n + 1 points, 7 for the default 6.
    s.points.push_front(tip);
    while (static_cast<int>(s.points.size()) > segments + 1) s.points.pop_back();
  } else {
    // Between samples the newest point follows the tip, so the streak stays attached to the
    // weapon.
    s.points.front() = tip;
  }
  for (size_t i = 0; i < s.lines.size(); ++i) {
    auto* lr = s.lines[i] ? s.lines[i]->GetComponent<LineRenderer>() : nullptr;
    if (!lr) continue;
    const bool shown = i + 1 < s.points.size();
    lr->SetEnabled(shown);
    if (!shown) continue;
    const float fade = 1 - static_cast<float>(i) / static_cast<float>(std::max(segments, 1));
    lr->SetPosition(0, s.points[i]);
    lr->SetPosition(1, s.points[i + 1]);
    lr->width = width * fade;
    lr->color = {color.r, color.g, color.b, color.a * fade};
  }
}

}  // namespace tf
