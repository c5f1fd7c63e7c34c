// A bot's steering pivot: it rides on the bot's body and either faces the target (the bot
// runs at it) or sweeps around the bot (the bot runs in circles, whipping its weapon).
#pragma once

#include "platform/scene/Component.h"

namespace tf {

class BotMovePivot : public Component {
 public:
  ObjectRef target;    // the target's body
  ObjectRef parents;   // the bot's body
  ObjectRef pivot;     // the steering point, a child placed along the pivot's forward axis
  float speedRot = 0;  // sweep speed, degrees per second
  int side = 0;        // sweep direction: 0 forward turns downward first, 1 upward first
  float timer = 0;     // > 0 faces the target, < 0 sweeps
  TF_COMPONENT(BotMovePivot, target, parents, pivot, speedRot, side, timer)
  static void Messages(auto& type) {
    type.Message("SetParent", &BotMovePivot::SetParent).Message("SetMove", &BotMovePivot::SetMove);
  }

  void SetParent(ObjectRef pr);
  void SetMove(float t);

  void Start() override;
  void Update() override;
};

}  // namespace tf
