// The prize wheel on "400.Ruletka": eight sectors (an upgrade scroll, 50 of each crafting
// resource, 4000 gold). DoSpin draws the prize and grants it at once, in the frame the menu
// takes the spin's price (so one profile commit holds both), then turns the disc "spinCircle"
// for 2.5 seconds of game time at a constant 1500 degrees per second; then the disc jumps to
// the angle drawn with the prize, inside its sector. The turn only shows what is already
// granted. The cost panel "spinCostPlane" is held away during the spin and 2.5 seconds after
// it. The menu decides whether a spin is allowed (free once an hour, else 12 gems).
#pragma once

#include "platform/scene/Component.h"
#include "profile/ObjectNames.h"

namespace tf {

class Spin : public Component {
 public:
  float timer = 0;       // seconds; below 0 while the wheel turns
  float timer2 = 0;      // seconds; below 0 while the cost panel is held away after a spin
  ObjectRef EffectSpin;  // shown when the wheel stops
  ObjectRef spinCircle;  // the disc, found on the first frame; carries the wheel's sound
  static constexpr std::string_view kNeeds[] = {objects::spinCircle, objects::spinCostPlane, objects::redMarkerSpin,
                                                objects::Menu};
  TF_COMPONENT(Spin, timer, timer2, EffectSpin, spinCircle)
  Transient<int> won;      // the prize the turn shows, already granted
  Transient<float> angle;  // the disc's angle inside that prize's sector
  static void Messages(auto& type) { type.Message("DoSpin", &Spin::DoSpin); }

  void Start() override;
  void Update() override;

  // Draws and grants the prize, then starts the turn that shows it.
  void DoSpin();
  // The end of the turn: the disc stops in the won sector.
  void ShowPrize();

  // The prize k a draw lands on (the scroll is rare: 1 in 192) and the disc's angle for it.
  static int DrawPrize(World& w);
  static float DrawAngle(World& w, int prize);
  // Adds prize k to the profile (gold through the menu's display as well).
  static void GrantPrize(World& w, int prize);

  static constexpr int kPrizes = 8;
  static constexpr float kSpinSeconds = 2.5f;
  static constexpr float kDegreesPerSecond = 1500;
  static constexpr float kCostPlaneHeldSeconds = 2.5f;
  static constexpr float kEffectScale = 2.5f;
  static constexpr int kResourcePrize = 50, kGoldPrize = 4000;
  // The sector of each prize: the disc's angle is drawn as rand(lo, hi) degrees.
  struct Sector {
    int lo, hi;
  };
  static constexpr Sector kSectors[kPrizes] = {{5, 40},    {50, 85},   {95, 130},  {138, 175},
                                               {185, 220}, {225, 265}, {275, 310}, {320, 355}};
};

}  // namespace tf
