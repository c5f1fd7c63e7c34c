// The on-screen joystick: axes from drags, keys and the gamepad stick, exactly 0 at rest, a
// dead zone, presses outside its area or on a button ignored, and script axes left alone.
#include <gtest/gtest.h>

#include <limits>

#include "Fixture.h"
#include "app/InputScript.h"
#include "platform/overlays/Joystick.h"
#include "platform/sdl/InputPump.h"

namespace tf {
namespace {

// The canvas fills 1280 x 720 at one screen pixel per canvas pixel.
constexpr const char* kScene = R"({"objects": [
  {"name": "Cam", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera", "orthographicSize": 5}]},
  {"name": "Sink", "components": []},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Joystick", "position": [-450, -200, 0], "components": [{"type": "Joystick", "radius": 90, "deadZone": 0.12}]},
    {"name": "b_pause", "position": [-560, 300, 0], "components": [{"type": "Button", "size": [100, 80]}]}
  ]}]})";

class Stick : public test::Fixture {
 public:
  Stick() { Load(kScene); }
  Input& in() { return world->mutableInput(); }
  Joystick& joy() { return Get<Joystick>("Joystick"); }
  void Press(Vec2 p) {
    in().pointerScreen = p;
    in().pointerScreenValid = true;
    in().pressBegan = in().pressHeld = true;
    Frames(1);
  }
  void Drag(Vec2 p) {
    in().pointerScreen = p;
    Frames(1);
  }
  void Release() {
    in().pressHeld = false;
    in().pressEnded = true;
    Frames(1);
  }
  Vec2 Axes() { return {in().horizontal, in().vertical}; }
};

struct DragCase {
  Vec2 offset;  // screen pixels from the press, y down
  Vec2 axes;
};

TEST(InputJoystick, DragsTurnIntoAxesWithADeadZone) {
  const DragCase cases[] = {
      {{0, 0}, {0, 0}},
      {{5, 0}, {0, 0}},  // inside the dead zone: exactly rest
      {{0, -10}, {0, 0}},
      {{90, 0}, {1, 0}},   // full deflection at the radius
      {{400, 0}, {1, 0}},  // and no further
      {{0, -90}, {0, 1}},  // screen up is axis up
      {{0, 90}, {0, -1}},
      {{-45, 0}, {-(0.5f - 0.12f) / 0.88f, 0}},
      {{63.6396f, 63.6396f}, {0.70711f, -0.70711f}},
  };
  for (const DragCase& c : cases) {
    Stick s;
    Vec2 start{200, 500};
    s.Press(start);
    s.Drag(start + c.offset);
    EXPECT_NEAR(s.Axes().x, c.axes.x, 1e-4f) << c.offset.x << "," << c.offset.y;
    EXPECT_NEAR(s.Axes().y, c.axes.y, 1e-4f) << c.offset.x << "," << c.offset.y;
    if (c.axes.x == 0 && c.axes.y == 0) {
      EXPECT_EQ(s.Axes().x, 0.0f);
      EXPECT_EQ(s.Axes().y, 0.0f);
    }
  }
}

TEST(InputJoystick, ReleasingReturnsToExactlyZeroAndHidesIt) {
  Stick s;
  EXPECT_FALSE(s.joy().Visible()) << "hidden until pressed";
  s.Press({300, 400});
  EXPECT_TRUE(s.joy().Visible());
  Vec2 base = s.joy().BaseScreen({1280, 720});
  EXPECT_FLOAT_EQ(base.x, 300) << "it appears where the press began";
  EXPECT_FLOAT_EQ(base.y, 400);
  s.Drag({340, 370});
  EXPECT_NE(s.Axes().x, 0.0f);
  Vec2 knob = s.joy().KnobScreen({1280, 720});
  EXPECT_FLOAT_EQ(knob.x, 340);
  s.Release();
  EXPECT_EQ(s.Axes().x, 0.0f);
  EXPECT_EQ(s.Axes().y, 0.0f);
  EXPECT_FALSE(s.joy().Visible());
  s.joy().hideOnRelease = false;
  EXPECT_TRUE(s.joy().Visible()) << "shown at rest at its own place";
  base = s.joy().BaseScreen({1280, 720});
  EXPECT_FLOAT_EQ(base.x, 640 - 450);
  EXPECT_FLOAT_EQ(base.y, 360 + 200);
}

// A joystick with a fixed base stays in its corner while dragged: the knob moves from the base
// by the drag from wherever the press began, and the axes are the same as a floating one's.
TEST(InputJoystick, AFixedBaseStaysAtItsPlaceWhileTheKnobFollowsTheDrag) {
  Stick s;
  s.joy().fixedBase = true;
  s.joy().hideOnRelease = false;
  s.Press({500, 300});
  s.Drag({545, 300});
  Vec2 base = s.joy().BaseScreen({1280, 720});
  EXPECT_FLOAT_EQ(base.x, 640 - 450) << "the base does not jump to the press";
  EXPECT_FLOAT_EQ(base.y, 360 + 200);
  EXPECT_FLOAT_EQ(s.joy().KnobScreen({1280, 720}).x, 640 - 450 + 45);
  EXPECT_NEAR(s.Axes().x, (0.5f - 0.12f) / 0.88f, 1e-4f);
  s.Release();
  EXPECT_EQ(s.Axes().x, 0.0f);
  EXPECT_FLOAT_EQ(s.joy().KnobScreen({1280, 720}).x, 640 - 450) << "the knob rests on the base";
}

TEST(InputJoystick, PressesOutsideItsAreaOrOnAButtonAreNotItsOwn) {
  Stick s;
  s.Press({900, 400});  // right half
  s.Drag({990, 400});
  EXPECT_FALSE(s.joy().Dragging());
  EXPECT_EQ(s.Axes().x, 0.0f);
  s.Release();
  s.Press({640 - 560, 360 - 300});  // on the pause button, in the left half
  s.Drag({640 - 560 + 90, 360 - 300});
  EXPECT_FALSE(s.joy().Dragging());
  EXPECT_EQ(s.Get<Button>("b_pause").ClickCount(), 1);
  s.Release();
  // Scripted taps give a world point only: they are taps, never drags.
  s.in().pointerScreenValid = false;
  s.in().pointerWorldValid = true;
  s.in().pressBegan = true;
  s.Frames(1);
  EXPECT_FALSE(s.joy().Dragging());
}

TEST(InputJoystick, KeysAndTheStickFeedTheSameAxes) {
  Stick s;
  s.in().keyHorizontal = -1;
  s.Frames(1);
  EXPECT_EQ(s.Axes().x, -1.0f);
  EXPECT_EQ(s.Axes().y, 0.0f);
  s.in().keyHorizontal = 0;
  s.Frames(1);
  EXPECT_EQ(s.Axes().x, 0.0f) << "keys let go: rest";
  // A drag wins over keys held at the same time.
  s.in().keyVertical = 1;
  s.Press({200, 500});
  s.Drag({290, 500});
  EXPECT_NEAR(s.Axes().x, 1, 1e-5f);
  EXPECT_EQ(s.Axes().y, 0.0f);
  s.Release();
  EXPECT_EQ(s.Axes().y, 1.0f) << "the keys again once the drag ends";
}

TEST(InputJoystick, ScriptAxesAreLeftAloneWhileTheJoystickIsAtRest) {
  Stick s;
  s.in().horizontal = 0.3f;
  s.in().vertical = -0.5f;
  s.Frames(3);
  EXPECT_FLOAT_EQ(s.Axes().x, 0.3f);
  EXPECT_FLOAT_EQ(s.Axes().y, -0.5f);
  s.Press({200, 500});
  s.Drag({200, 500});
  EXPECT_EQ(s.Axes().x, 0.0f) << "a drag owns the axes, even at its centre";
  s.Release();
  s.in().horizontal = 0.8f;
  s.Frames(2);
  EXPECT_FLOAT_EQ(s.Axes().x, 0.8f);
}

TEST(InputJoystick, HidingItDuringADragPutsTheAxesBackToRest) {
  Stick s;
  s.Press({200, 500});
  s.Drag({290, 500});
  EXPECT_NE(s.Axes().x, 0.0f);
  GameObject& joy = s.Get("Joystick");
  joy.SetActive(false);
  EXPECT_EQ(s.Axes().x, 0.0f);
  s.Drag({290, 400});
  EXPECT_EQ(s.Axes().x, 0.0f) << "a hidden joystick reads nothing";
  joy.SetActive(true);
  s.Drag({290, 450});
  EXPECT_EQ(s.Axes().x, 0.0f) << "the old press does not come back";
  s.Release();

  s.Press({200, 500});
  s.Drag({290, 500});
  s.joy().SetEnabled(false);
  EXPECT_EQ(s.Axes().x, 0.0f);
}

struct KeyCase {
  bool left, right, down, up;
  Vec2 axes;
};

TEST(InputJoystick, KeyboardAndStickReadingsBecomeAxes) {
  const float d = 0.70710678f;
  const KeyCase keys[] = {{false, false, false, false, {0, 0}}, {true, false, false, false, {-1, 0}},
                          {false, true, false, true, {d, d}},   {true, true, false, false, {0, 0}},
                          {false, false, true, false, {0, -1}}, {true, false, true, false, {-d, -d}}};
  for (const KeyCase& k : keys) {
    Vec2 a = sdl::KeyAxes(k.left, k.right, k.down, k.up);
    EXPECT_NEAR(a.x, k.axes.x, 1e-5f);
    EXPECT_NEAR(a.y, k.axes.y, 1e-5f);
  }
  EXPECT_EQ(sdl::StickAxes(3000, -3000).x, 0.0f) << "a resting stick is rest";
  EXPECT_NEAR(sdl::StickAxes(32767, 0).x, 1, 1e-4f);
  EXPECT_NEAR(sdl::StickAxes(0, -32768).y, 1, 1e-4f) << "stick up is axis up";
  EXPECT_NEAR(sdl::StickAxes(-32768, 0).x, -1, 1e-4f);
}

TEST(InputJoystick, AxesThatAreNoNumbersOrOutOfRangeAreRefusedWhereverInputComesIn) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  // A gamepad whose reading is no pair of axes pushes nothing; the keys stay in charge.
  for (Vec2 stick : {Vec2{nan, 0}, Vec2{0, -inf}, Vec2{1.5f, 0}}) {
    Vec2 a = sdl::StrongerAxes({-1, 0}, stick);
    EXPECT_EQ(a.x, -1) << stick.x << " " << stick.y;
    EXPECT_EQ(a.y, 0);
  }
  EXPECT_EQ(sdl::StrongerAxes({0, 0}, {0.5f, 0}).x, 0.5f) << "a real push still counts";
  // A script's axis line.
  for (const char* line : {"1 axis nan 0", "1 axis 0 inf", "1 axis -inf 0", "1 axis 1.01 0"}) {
    std::string error;
    EXPECT_FALSE(InputScript::Parse(line, "s.txt", error)) << line;
    EXPECT_TRUE(error.starts_with("s.txt:1: ")) << error;
  }
  EXPECT_TRUE(AxesInRange(-1, 1));
  EXPECT_FALSE(AxesInRange(nan, 0));
}

}  // namespace
}  // namespace tf
