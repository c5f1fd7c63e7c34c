// Overlay controls: a press goes to the topmost shown, interactable element under it; buttons
// send their message with its argument; text fields take focus by a press and typed UTF-8 text
// up to their limit, a backspace removing one whole character.
#include <gtest/gtest.h>

#include "Fixture.h"
#include "platform/controls/Ui.h"

namespace tf {
namespace {

// Records which message arrived, with what.
class Recorder : public Component {
 public:
  // Tests read this to see what arrived last. An empty string means no message came since the last
  // clear, which differs from "none", the mark of a message without an argument.
  std::string got;
  TF_COMPONENT(Recorder, got)
  void GotNone() { got = "none"; }
  void GotString(std::string s) { got = "string " + s; }
  void GotInt(int v) { got = "int " + std::to_string(v); }
  // std::to_string prints a float with six decimals, so 0.5 is recorded as "float 0.500000".
  void GotFloat(float v) { got = "float " + std::to_string(v); }
  // A null reference is recorded as "object none", so the name is read only from an object that is
  // there.
  void GotObject(ObjectRef o) { got = "object " + (o ? o->Name() : std::string("none")); }
};

// The constructor registers Recorder and its messages, so a scene loaded afterwards can name the
// type and buttons can reach its methods by name.
class UiFixture : public test::Fixture {
 public:
  UiFixture() {
    registry.Register<Recorder>()
        .Message("GotNone", &Recorder::GotNone)
        .Message("GotString", &Recorder::GotString)
        .Message("GotInt", &Recorder::GotInt)
        .Message("GotFloat", &Recorder::GotFloat)
        .Message("GotObject", &Recorder::GotObject);
  }
  // A press at a screen point (canvas pixels equal screen pixels at 1280 x 720), then its end.
  void Tap(Vec2 screen) {
    Input& in = world->mutableInput();
    in.pointerScreen = screen;
    in.pointerScreenValid = true;
    // The press takes two frames: it begins and is held in the first, and ends in the second.
    // Checks made after Tap therefore see the effect of both.
    in.pressBegan = in.pressHeld = true;
    Frames(1);
    in.pressHeld = false;
    in.pressEnded = true;
    Frames(1);
  }
  // Text and backspaces arrive in the same frame. The field applies the backspaces first: "abc"
  // with two backspaces and "Z" typed becomes "aZ".
  void Type(const std::string& text, int backspaces = 0) {
    world->mutableInput().typedText = text;
    world->mutableInput().backspaces = backspaces;
    Frames(1);
  }
};

// Canvas centre (640, 360); canvas y grows upward.
constexpr const char* kScene = R"({"objects": [
  {"name": "Cam", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera", "orthographicSize": 5}]},
  {"name": "Sink", "components": [{"type": "Recorder"}]},
  {"name": "Named", "components": []},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "b_low", "position": [0, 0, 0], "components": [
      {"type": "Button", "size": [200, 100], "target": "Sink", "message": "GotString", "argument": "low"}]},
    {"name": "b_high", "position": [50, 0, 0], "components": [
      {"type": "Button", "size": [200, 100], "target": "Sink", "message": "GotString", "argument": "high"}]},
    {"name": "Panel", "position": [-400, 200, 0], "scale": 0.5, "children": [
      {"name": "b_small", "position": [100, 0, 0], "components": [
        {"type": "Button", "size": [100, 100], "target": "Sink", "message": "GotNone"}]}]},
    {"name": "InputField", "position": [0, -250, 0], "components": [
      {"type": "InputField", "size": [400, 60], "characterLimit": 5}]}
  ]}]})";

TEST(UiControls, APressGoesToTheTopmostInteractableElementUnderIt) {
  UiFixture f;
  f.Load(kScene);
  auto& sink = f.Get<Recorder>("Sink");
  // b_low covers x from 540 to 740 and b_high from 590 to 790, so 760 hits only b_high, 560 only
  // b_low, and 660 both.
  f.Tap({640 + 120, 360});  // only b_high reaches this far right
  EXPECT_EQ(sink.got, "string high");
  f.Tap({640 - 80, 360});  // only b_low
  EXPECT_EQ(sink.got, "string low");
  f.Tap({640 + 20, 360});  // both: the later sibling is drawn on top
  EXPECT_EQ(sink.got, "string high");

  f.Get<Button>("b_high").interactable = false;
  f.Tap({640 + 20, 360});
  EXPECT_EQ(sink.got, "string low") << "a switched-off button lets the press through";
  // b_high is still switched off here, so hiding b_low leaves no button to take a press at 660.
  f.Get("b_low").SetActive(false);
  // Without this the earlier "string low" would remain and hide whether the next tap sent
  // anything.
  sink.got.clear();
  f.Tap({640 + 20, 360});
  EXPECT_EQ(sink.got, "") << "hidden and switched-off buttons take nothing";
  // Only the taps at 760 and the first at 660 count; those made after b_high was switched off add
  // nothing.
  EXPECT_EQ(f.Get<Button>("b_high").ClickCount(), 2);
}

TEST(UiControls, PicturesStopPressesOrPassThemToTheirButton) {
  UiFixture f;
  f.Load(R"({"objects": [
    {"name": "Sink", "components": [{"type": "Recorder"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "b_under", "components": [{"type": "Button", "size": [400, 400], "target": "Sink", "message": "GotString", "argument": "under"}]},
      {"name": "b_icon", "position": [-150, 0, 0], "components": [
        {"type": "Button", "size": [80, 80], "target": "Sink", "message": "GotString", "argument": "icon"}],
       "children": [{"name": "icon", "components": [{"type": "Image", "size": [80, 80]}]}]},
      {"name": "Panel", "position": [100, 0, 0], "components": [{"type": "Image", "size": [150, 150]}]},
      {"name": "Glass", "position": [-50, 100, 0], "components": [{"type": "Image", "size": [60, 60], "catchesPresses": false}]}
    ]}]})");
  auto& sink = f.Get<Recorder>("Sink");
  // The icon picture lies over its parent button with the same size, so the press meets the
  // picture first and has to reach the button through it.
  f.Tap({640 - 150, 360});
  EXPECT_EQ(sink.got, "string icon") << "a picture inside a button presses the button";
  sink.got.clear();
  // The panel covers x from 665 to 815, inside b_under's 440 to 840, but has no button above it in
  // the tree to hand the press to.
  f.Tap({640 + 100, 360});
  EXPECT_EQ(sink.got, "") << "a panel over a button keeps the press";
  // Glass sits at canvas y +100, which is screen y 260, since screen y grows downward.
  f.Tap({640 - 50, 360 - 100});
  EXPECT_EQ(sink.got, "string under") << "a picture that catches nothing lets it through";
}

TEST(UiControls, NestedElementsArePlacedThroughTheirParentsScale) {
  UiFixture f;
  f.Load(kScene);
  // Panel at (-400, 200) scaled 0.5: b_small's centre is at (-350, 200), 50 x 50 pixels.
  auto r = f.Get<Button>("b_small").ScreenRect({1280, 720});
  // Stops the test before the rectangle is dereferenced if the button has none.
  ASSERT_TRUE(r);
  // The child's offset of 100 is halved by the panel's scale: -400 + 50 = -350. Half the scaled
  // width, 25, then gives the left edge at 265.
  EXPECT_FLOAT_EQ(r->x, 640 - 350 - 25);
  EXPECT_FLOAT_EQ(r->y, 360 - 200 - 25);
  EXPECT_FLOAT_EQ(r->w, 50);
  f.Tap({640 - 350 + 20, 360 - 200});
  EXPECT_EQ(f.Get<Recorder>("Sink").got, "none");
  f.Get<Recorder>("Sink").got.clear();
  // 30 pixels from the centre is beyond the scaled half width of 25 but within the unscaled 50, so
  // this tap would hit if the scale were ignored.
  f.Tap({640 - 350 + 30, 360 - 200});
  EXPECT_EQ(f.Get<Recorder>("Sink").got, "") << "outside the scaled button";
}

TEST(UiControls, ScriptedWorldTapsReachTheOverlayThroughTheCamera) {
  UiFixture f;
  f.Load(kScene);
  Input& in = f.world->mutableInput();
  in.pointerScreenValid = false;
  // The camera shows 10 units over 720 pixels, 72 pixels a unit, so this point falls on screen x
  // 760, where only b_high lies.
  in.pointerWorld = {120.0f / 72, 0};  // 120 pixels right of the centre
  in.pointerWorldValid = true;
  // No release follows and one frame runs, so the button has to send its message when the press
  // begins.
  in.pressBegan = true;
  f.Frames(1);
  EXPECT_EQ(f.Get<Recorder>("Sink").got, "string high");
}

// An empty argumentType is treated as a string, and an empty expected text means that nothing may
// arrive.
struct ArgCase {
  const char* message;
  const char* argumentType;
  const char* argument;
  const char* expected;
};

TEST(UiControls, ButtonsSendTheirArgumentAsTheKindAsked) {
  const ArgCase cases[] = {
      {"GotNone", "", "", "none"},
      {"GotString", "", "b_shop", "string b_shop"},
      {"GotString", "string", "7", "string 7"},
      {"GotInt", "int", "-12", "int -12"},
      {"GotFloat", "float", "0.5", "float 0.500000"},
      {"GotFloat", "int", "3", "float 3.000000"},
      {"GotObject", "object", "Named", "object Named"},
      {"GotInt", "int", "12x", ""},           // not a whole number: the click stops, nothing is sent
      {"GotObject", "object", "Nobody", ""},  // no such object
      {"GotInt", "", "5", ""},                // a string does not fit an integer operation
  };
  for (const ArgCase& c : cases) {
    // A new world for each case starts with an empty record, so a case that sends nothing can't
    // pass or fail on the message of the one before.
    UiFixture f;
    f.Load(kScene);
    auto& b = f.Get<Button>("b_low");
    b.message = c.message;
    b.argumentType = c.argumentType;
    b.argument = c.argument;
    f.Tap({640 - 80, 360});
    EXPECT_EQ(f.Get<Recorder>("Sink").got, c.expected) << c.message << " " << c.argumentType << " " << c.argument;
  }
}

TEST(UiControls, AButtonWithoutTargetMessagesItsOwnObject) {
  UiFixture f;
  f.Load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "b", "components": [{"type": "Recorder"}, {"type": "Button", "message": "GotNone"}]}]}]})");
  // The button gives no size, so the tap goes to its centre.
  f.Tap({640, 360});
  EXPECT_EQ(f.Get<Recorder>("b").got, "none");
}

// A limit of 0 means no limit. The typed text and the backspaces are given to the field in one
// frame.
struct TypingCase {
  const char* name;
  int limit;
  const char* start;
  const char* typed;
  int backspaces;
  const char* expected;
};

TEST(UiControls, TextFieldsTypeWholeCharactersUpToTheirLimit) {
  const TypingCase cases[] = {
      {"plain", 0, "", "abc", 0, "abc"},
      {"cyrillic", 0, "", "Привет", 0, "Привет"},
      {"backspace removes a two-byte letter", 0, "Привет", "", 1, "Приве"},
      {"backspace removes a four-byte sign", 0, "ok\xF0\x9F\x98\x80", "", 1, "ok"},
      {"backspaces then typing", 0, "abc", "Z", 2, "aZ"},
      {"more backspaces than letters", 0, "ab", "", 5, ""},
      {"limit counts letters, not bytes", 3, "", "Жук!", 0, "Жук"},
      {"limit keeps what was there", 4, "abcd", "e", 0, "abcd"},
      {"line breaks and tabs are dropped", 0, "", "a\tb\nc", 0, "abc"},
  };
  for (const TypingCase& c : cases) {
    UiFixture f;
    f.Load(kScene);
    auto& field = f.Get<InputField>("InputField");
    field.characterLimit = c.limit;
    field.text = c.start;
    // Focus is set directly, so these cases test typing alone, without a press.
    field.Focus();
    f.Type(c.typed, c.backspaces);
    EXPECT_EQ(field.text, c.expected) << c.name;
  }
}

TEST(UiControls, TextFieldsTakeFocusByAPressAndLoseItToAPressElsewhere) {
  UiFixture f;
  f.Load(kScene);
  auto& field = f.Get<InputField>("InputField");
  f.Type("lost");
  EXPECT_EQ(field.text, "") << "nothing reaches a field without focus";
  // The field's centre at canvas y -250 is screen y 610.
  f.Tap({640, 360 + 250});
  EXPECT_TRUE(field.IsFocused());
  // The limit of 5 comes from the scene. "héllo" takes six bytes, so a limit counted in bytes
  // would cut it short.
  f.Type("héllo world");
  EXPECT_EQ(field.text, "héllo") << "five characters at most";
  f.Type("", 1);
  EXPECT_EQ(field.text, "héll");
  f.Tap({100, 700});  // empty space
  EXPECT_FALSE(field.IsFocused());
  f.Type("x");
  EXPECT_EQ(field.text, "héll");

  field.interactable = false;
  f.Tap({640, 360 + 250});
  EXPECT_FALSE(field.IsFocused()) << "a switched-off field takes no focus";
  field.interactable = true;
  // Focus is taken again first, so that hiding the field is what ends it. No frame runs before the
  // check, so the field must report the loss at once.
  f.Tap({640, 360 + 250});
  f.Get("InputField").SetActive(false);
  EXPECT_FALSE(field.IsFocused()) << "hiding a field ends typing";
}

TEST(UiControls, Utf8HelpersNeverSplitACharacter) {
  // Nine two-byte letters, a comma and a space: 11 characters in 20 bytes.
  EXPECT_EQ(Utf8Length("Привет, мир"), 11u);
  EXPECT_EQ(Utf8Prefix("Привет", 2), "Пр");
  // A count beyond the end returns the whole text.
  EXPECT_EQ(Utf8Prefix("ab", 5), "ab");
  std::string s = "a\xE2\x82\xAC";  // a, euro sign
  // The euro sign is three bytes long, and all three must go; removing one would leave invalid
  // UTF-8.
  Utf8PopBack(s);
  EXPECT_EQ(s, "a");
}

}  // namespace
}  // namespace tf
