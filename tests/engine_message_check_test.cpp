// Messages named in scene data: a type lists the messages it answers beside its fields, and
// a button's target, message and argument are checked when the scene loads.
#include <gtest/gtest.h>

#include "Fixture.h"
#include "platform/controls/Ui.h"

namespace tf {
namespace {

// Buttons are wired by scene data to a component, then either clicked to see the message arrive or
// loaded to collect the faults found. Taker answers four messages that differ in argument: int,
// float, none and object. SceneWithButton puts the button fields under test into one fixed scene,
// so fault texts can be compared whole, including the object path.
class Taker : public Component {
 public:
  // Take overwrites this and Poke adds one.
  int got = 0;
  float scaled = 0;
  TF_COMPONENT(Taker, got, scaled)
  static void Messages(auto& type) {
    // The handler's parameter decides which argument the check accepts: Take(int) is why a fault
    // says "takes an int".
    type.Message("Take", &Taker::Take)
        .Message("Scale", &Taker::Scale)
        .Message("Poke", &Taker::Poke)
        .Message("Aim", &Taker::Aim);
  }
  void Take(int v) { got = v; }
  void Scale(float f) { scaled = f; }
  void Poke() { ++got; }
  // Empty because the cases need just its parameter type.
  void Aim(ObjectRef) {}
};

// A scene with a "Box" answering Taker's messages and a button "B" on a canvas.
std::string SceneWithButton(const std::string& button) {
  // The button text is pasted straight after a comma inside the component's braces, so it must be
  // a list of JSON fields with no comma at either end.
  return R"({"objects": [{"name": "Box", "components": [{"type": "Taker"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "B", "components": [{"type": "Button", )" +
         button + R"(}]}]}]})";
}

TEST(MessageCheck, ATypesOwnMessageListIsWhatItAnswers) {
  test::Fixture f;
  f.registry.Register<Taker>();
  // The argument is written as text and argumentType says how to read it, so "7" reaches Take as
  // the number 7.
  f.Load(SceneWithButton(R"("target": "Box", "message": "Take", "argument": "7", "argumentType": "int")"));
  f.Get<Button>("B").Click();
  EXPECT_EQ(f.Get<Taker>("Box").got, 7);
  f.world->SendMessage(f.Find("Box"), "Scale", 2.5f);
  EXPECT_FLOAT_EQ(f.Get<Taker>("Box").scaled, 2.5f);
}

TEST(MessageCheck, ButtonsWhoseTargetCannotTakeTheMessageAreLoadFaults) {
  struct Case {
    const char* button;
    std::string fault;  // empty: loads
  };
  // Faults start with the source's name, the object's path and the component; each case adds the
  // field at fault.
  const std::string at = "fixture: Canvas/B: Button.";
  // An int is accepted where a float is wanted, but not the reverse. Poke ignores whatever is
  // sent, and Aim may go without an argument while Take may not. An argument with no argumentType
  // counts as a string.
  const Case cases[] = {
      {R"("target": "Box", "message": "Take", "argument": "3", "argumentType": "int")", ""},
      {R"("target": "Box", "message": "Scale", "argument": "3", "argumentType": "int")", ""},
      {R"("target": "Box", "message": "Scale", "argument": "0.5", "argumentType": "float")", ""},
      {R"("target": "Box", "message": "Poke", "argument": "anything")", ""},
      {R"("target": "Box", "message": "Aim", "argument": "Box", "argumentType": "object")", ""},
      {R"("target": "Box", "message": "Aim")", ""},
      {R"("message": "Click")", ""},  // without a target, to its own object
      {R"("target": "Box")", ""},     // sends nothing
      {R"("target": "Box", "message": "Nope")", at + R"(message: no component of Box answers "Nope" (it has Taker))"},
      {R"("message": "Take", "argument": "1", "argumentType": "int")",
       at + R"(message: no component of Canvas/B answers "Take" (it has Button))"},
      {R"("target": "Box", "message": "Take", "argument": "abc")",
       at + R"(argumentType: "Take" of Taker on Box takes an int, the data sends a string)"},
      {R"("target": "Box", "message": "Take")",
       at + R"(argumentType: "Take" of Taker on Box takes an int, the data sends no argument)"},
      {R"("target": "Box", "message": "Take", "argument": "1.5", "argumentType": "float")",
       at + R"(argumentType: "Take" of Taker on Box takes an int, the data sends a float)"},
      {R"("target": "Box", "message": "Aim", "argument": "Box")",
       at + R"(argumentType: "Aim" of Taker on Box takes an object, the data sends a string)"},
      {R"("target": "Box", "message": "Take", "argument": "x", "argumentType": "int")",
       at + R"(argument: "x" is not a whole number)"},
      {R"("target": "Box", "message": "Scale", "argument": "1.5m", "argumentType": "float")",
       at + R"(argument: "1.5m" is not a number)"},
      {R"("target": "Box", "message": "Poke", "argumentType": "bool")",
       at + R"(argumentType: "bool" is not one of string, int, float, object)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // A fresh world for each case keeps objects of the previous scene from answering the message.
    test::Fixture f;
    f.registry.Register<Taker>();
    auto faults = f.Faults(SceneWithButton(c.button));
    if (c.fault.empty())
      EXPECT_EQ(faults, std::vector<std::string>{});
    else
      EXPECT_EQ(faults, std::vector<std::string>{c.fault});
  }
}

TEST(MessageCheck, AFaultInATemplateNamesTheTemplateFileAndTheSceneCanFixIt) {
  test::Fixture f;
  // The battle overlay's release button has no target of its own: placed as it is, its
  // message goes to itself, which does not answer it.
  auto faults = f.Faults(R"({"objects": [{"template": "ui/battleCanvas"}]})");
  // Stops the test here on any other count, since the lines below index both entries.
  ASSERT_EQ(faults.size(), 2u);
  // The fault begins with the template's file rather than "fixture", as the button's data comes
  // from there.
  EXPECT_EQ(faults[0],
            "data/templates/ui/battleCanvas.json: Canvas/ButtonReleaseWeap/releaseButton: Button.message: no "
            "component of Canvas/ButtonReleaseWeap/releaseButton answers \"ReleaseWeapon\" (it has Button)");
  EXPECT_EQ(faults[1],
            "data/templates/ui/battleCanvas.json: Canvas/ButtonPause: Button.message: no component of "
            "Canvas/ButtonPause answers \"PauseStart\" (it has Image, Button)");

  // Each "set" key is a path below the template's root, then component and field. The root's own
  // name is left out: the fault says Canvas/ButtonPause, the key ButtonPause. With targets that
  // answer the messages, both faults disappear.
  EXPECT_EQ(f.Faults(R"({"objects": [{"name": "Hero", "components": [{"type": "Controll"}]},
      {"name": "_MainConfig", "components": [{"type": "MainConfig"}]},
      {"template": "ui/battleCanvas", "set": {"ButtonReleaseWeap/releaseButton:Button.target": "Hero",
                                               "ButtonPause:Button.target": "_MainConfig"}}]})"),
            std::vector<std::string>{});
}

}  // namespace
}  // namespace tf
