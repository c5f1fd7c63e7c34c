/*
 * Turns the battle's log of hits into goal progress, and a dummy's healing into floating numbers.
 * TrainingGoals compares a running hit count with the one it saw last, replays the new hits
 * through the current goal, and redraws its line once after the batch. regenNumber compares hit
 * points from frame to frame: a loss restarts its quiet time, and a gain after enough quiet puts
 * up a number.
 */
#include "modes/TrainingRoom.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "battle/BattleCallouts.h"
#include "battle/Stats.h"
#include "battle/dmgTextEffect.h"
#include "platform/base/Errors.h"
#include "platform/draw/Render.h"
#include "platform/scene/World.h"
#include "profile/ObjectNames.h"
#include "ui/Language.h"
#include "ui/TextLabel.h"

namespace tf {

namespace {
ObjectRef HeroBody(World& world) {
  ObjectRef hero = world.Find(objects::HERO);
  return hero ? hero->FindLastChild("_BodyMain") : ObjectRef{};
}
}  // namespace

void TrainingGoals::Start() {
  const size_t n = kinds.size();
  if (targets.size() != n || texts.size() != n || textsRu.size() != n)
    Stop(fmt::format("kinds, targets, texts and textsRu must be as long as each other, but hold {}, {}, {} and {}", n,
                     targets.size(), texts.size(), textsRu.size()));
  for (size_t i = 0; i < n; ++i)
    if (kinds[i] != "weapons" && kinds[i] != "hitAbove" && kinds[i] != "crits" && kinds[i] != "hits")
      Stop(fmt::format("goal {}: unknown kind \"{}\" (weapons, hitAbove, crits or hits)", i, kinds[i]));
  // Hits counted before this point are taken as seen, so they do not feed the first goal.
  if (BattleCallouts* c = Callouts(GetWorld())) seen_.value = c->HitCount();
  if (backLabel && !backTextRu.empty() && PlayerLanguage(GetWorld()) == "ru") SetLabelText(*backLabel, backTextRu);
  Show();
}

void TrainingGoals::Count(const HitReport& hit) {
  if (goal < 0 || static_cast<size_t>(goal) >= kinds.size()) return;
  const std::string& kind = kinds[static_cast<size_t>(goal)];
  if (kind == "weapons") {
    auto& seen = weapons_.value;
    // Progress is the number of different names, so hitting again with the same weapon adds
    // nothing.
    if (std::find(seen.begin(), seen.end(), hit.weaponName) == seen.end()) seen.push_back(hit.weaponName);
    progress = static_cast<float>(seen.size());
  } else if (kind == "hitAbove") {
    progress = std::max(progress, hit.damage);  // shown whole, compared as dealt
  } else if (kind == "crits") {
    if (hit.crit) progress += 1;
  } else if (kind == "hits") {
    progress += 1;
  }
}

void TrainingGoals::Update() {
  World& world = GetWorld();
  BattleCallouts* callouts = Callouts(world);
  if (!callouts) return;
  const uint64_t count = callouts->HitCount();
  if (count == seen_.value) return;
  const auto& hits = callouts->Hits();
  // The log may hold fewer hits than were counted since the last look. With 10 seen, 14 counted
  // and 3 kept, the 3 newest are read; without the limit the start index would wrap below zero.
  const uint64_t fresh = std::min<uint64_t>(count - seen_.value, hits.size());
  seen_.value = count;
  const ObjectRef hero = HeroBody(world);
  bool changed = false;
  for (size_t i = hits.size() - fresh; i < hits.size(); ++i) {
    const HitReport& hit = hits[i];
    if (!hero || hit.attackerBody != hero) continue;
    Count(hit);
    changed = true;
    const size_t g = static_cast<size_t>(goal);
    const float target = g < targets.size() ? targets[g] : 0;
    // A best hit of exactly 30 does not meet a hitAbove target of 30; the other kinds are met on
    // reaching theirs. The test runs after each hit, so one batch can finish several goals.
    const bool done = g < kinds.size() && (kinds[g] == "hitAbove" ? progress > target : progress >= target);
    if (done) {
      ++goal;
      progress = 0;
      weapons_.value.clear();
    }
  }
  if (changed) Show();
}

std::string TrainingGoals::Line() const {
  const bool ru = PlayerLanguage(GetWorld()) == "ru";
  const size_t g = static_cast<size_t>(std::max(goal, 0));
  if (g >= kinds.size()) return ru ? doneTextRu : doneText;
  // Russian falls back to the other text, and that to the kind's own name.
  const std::string& text = ru && g < textsRu.size() ? textsRu[g] : (g < texts.size() ? texts[g] : kinds[g]);
  const float target = g < targets.size() ? targets[g] : 0;
  return text + " (" + FormatReal(std::trunc(std::min(progress, target))) + "/" + FormatReal(target) + ")";
}

void TrainingGoals::Show() {
  if (!label) return;
  SetLabelText(*label, Line());
  if (static_cast<size_t>(std::max(goal, 0)) >= kinds.size()) SetLabelColor(*label, doneColor);
}

void regenNumber::Start() {
  // Without this baseline the first update could take the dummy's whole health for a heal.
  if (auto* stats = Object().GetComponent<Stats>()) lastHp_.value = stats->hp;
}

void regenNumber::Update() {
  auto* stats = Object().GetComponent<Stats>();
  if (!stats) return;
  World& world = GetWorld();
  const float gained = stats->hp - lastHp_.value;
  // Moved on before the later returns, so a gain is one frame's worth. Gains under 1 are dropped,
  // not saved up for a later number.
  lastHp_.value = stats->hp;
  if (gained < 0) {
    quiet = 0;
    return;
  }
  quiet += world.time().deltaTime;
  if (gained < 1 || quiet < quietFor || !stats->curPlayer) return;
  ObjectRef style = world.Find(objects::restoreHp);
  if (!style) return;
  ObjectRef number =
      world.Instantiate(style, stats->curPlayer->Position() + Vec3{offset.x, offset.y, 0}, Object().Rotation());
  number->SetName("regenNumber");
  auto& text = World::RequireOn<TextMesh>(*number);
  text.text = "+" + FormatReal(std::trunc(gained));
  text.characterSize *= size;
  World::RequireOn<dmgTextEffect>(*number).SetEnabled(true);
  PlaceText(world, *number);
}

}  // namespace tf
