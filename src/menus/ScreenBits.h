// Small pieces many screens share: the rate prompt, a control that comes into view late, a red
// notice that goes once its objects are gone, the drawing order of a text, a row of tinted
// pictures, and a button that breathes.
#pragma once

#include <vector>

#include "platform/scene/Component.h"

namespace tf {

// On the rate prompt "RateItPanel": each opening of the menu counts; the fifth brings it into view.
class rateIt : public Component {
 public:
  TF_COMPONENT(rateIt)
  static constexpr int kOpeningsBeforePrompt = 5;
  void Start() override;
};

class ExitButtonShow : public Component {
 public:
  float timer = 0;  // seconds of game time out of view
  TF_COMPONENT(ExitButtonShow, timer)
  static constexpr float kAway = 999;
  void Start() override;
  void Update() override;
};

class redMarker : public Component {
 public:
  float timer = 0;
  std::vector<ObjectRef> objects;
  int nullNum = 0;
  ObjectRef gift;
  TF_COMPONENT(redMarker, timer, objects, nullNum, gift)
  void Start() override;
  void Update() override;
};

class OnTextLayer : public Component {
 public:
  int Order = 0;  // 0: 500, above the sprites
  TF_COMPONENT(OnTextLayer, Order)
  static constexpr int kDefaultOrder = 500;
  void Start() override;
};

class weaponUifiller : public Component {
 public:
  ObjectRef fillTemplate;
  int numberToCreate = 0;
  TF_COMPONENT(weaponUifiller, fillTemplate, numberToCreate)
  void Start() override;
};

class ButtonZfix : public Component {
 public:
  float sc = 0, startSc = 0;
  int step = 0;
  float scale = 0, speed = 0;  // 0: 1.2 times the size, 0.3 units a second
  TF_COMPONENT(ButtonZfix, sc, startSc, step, scale, speed)
  static constexpr float kDefaultScale = 1.2f;
  static constexpr float kDefaultSpeed = 0.3f;
  void Start() override;
  void Update() override;
};

// A colour from hue, saturation and value, each 0 to 1.
struct Color HsvColor(float h, float s, float v);

}  // namespace tf
