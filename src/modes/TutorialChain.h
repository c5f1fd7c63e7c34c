// The links arenas put together into tutorial sequences without code: a dialog that holds the
// game until it is tapped, a zone the hero walks into, and a wait until objects have been
// pushed past a line. Each shows its `nextObject` when it is done.
#pragma once

#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "profile/ObjectNames.h"

namespace tf {

class dialogTexts : public Component {
 public:
  ObjectRef dialogText;  // not used
  ObjectRef nextObject;
  bool falseActive = false;  // hidden until an earlier link shows it
  bool alwaysOn = false;     // never pauses, never closes
  bool finishStage = false;  // closing it wins the battle
  std::string eng, rus;      // not used: the texts are the dialog's own labels
  float timer = -0.1f;
  static constexpr std::string_view kNeeds[] = {objects::MainConfig};
  TF_COMPONENT(dialogTexts, dialogText, nextObject, falseActive, alwaysOn, finishStage, eng, rus, timer)

  // Seconds of `timer` before a tap closes the dialog.
  static constexpr float kTapAfter = 0.5f;

  void Start() override;
  void Update() override;
};

class triggerAction : public Component {
 public:
  ObjectRef nextObject;
  bool falseActive = false;
  ObjectRef positionObject;  // followed when set
  TF_COMPONENT(triggerAction, nextObject, falseActive, positionObject)

  void Start() override;
  void Update() override;
  void OnTriggerEnter2D(Collider2D& other) override;
};

class tutorialOne : public Component {
 public:
  ObjectRef nextObject;
  ObjectRef destObject;
  std::vector<ObjectRef> items;
  float posX = 0;
  TF_COMPONENT(tutorialOne, nextObject, destObject, items, posX)

  void Update() override;
};

}  // namespace tf
