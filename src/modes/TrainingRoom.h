// The training room: goals with their progress on a line of the overlay, the dummies' slow
// regeneration, and the way out.
#pragma once

#include <string>
#include <vector>

#include "platform/scene/Component.h"

namespace tf {

// Goals taken one after another, read from the battle's log of hits (the hero's hits on
// anyone count). Kinds: "weapons" (hits with that many different weapons), "hitAbove" (one hit
// dealing more than the target), "crits" (that many critical hits), "hits" (that many hits).
// The line reads the goal's text, then its progress: "Land a hit above 30 (22/30)".
class TrainingGoals : public Component {
 public:
  std::vector<std::string> kinds;
  std::vector<float> targets;
  std::vector<std::string> texts, textsRu;
  std::string doneText = "All goals done!", doneTextRu = "Все цели выполнены!";
  ObjectRef label;  // the goal line (an overlay or world text)
  Color doneColor{0.43f, 1, 0.54f, 1};
  ObjectRef backLabel;  // the hint of the way out (the back key pauses); its Russian text below
  std::string backTextRu;
  int goal = 0;  // the goal being worked on; past the last: all done
  float progress = 0;
  TF_COMPONENT(TrainingGoals, kinds, targets, texts, textsRu, doneText, doneTextRu, label, doneColor, backLabel,
               backTextRu, goal, progress)

  void Start() override;
  void Update() override;
  // The goal line as it reads now.
  std::string Line() const;

 private:
  void Show();
  void Count(const struct HitReport& hit);
  Transient<uint64_t> seen_;
  Transient<std::vector<std::string>> weapons_;  // of the goal being worked on
};

// On a training dummy's root: shows its regeneration as a small green number, but only once the
// dummy has gone `quietFor` seconds without a hit, so the numbers of a practice never mix with
// heals. The regeneration itself is the dummy's `Stats` (its `regenHp` is too small for the
// number every heal above 4 gets).
class regenNumber : public Component {
 public:
  float quietFor = 4;        // seconds without a hit before heals show
  float size = 0.8f;         // of the heal number's character size
  Vec2 offset{-1.1f, 1.2f};  // from the dummy's body: beside its head, away from the callouts
  float quiet = 0;           // seconds since the last hit
  TF_COMPONENT(regenNumber, quietFor, size, offset, quiet)
  void Start() override;
  void Update() override;

 private:
  Transient<float> lastHp_;
};

}  // namespace tf
