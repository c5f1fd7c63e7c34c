// An input script drives the keyboard as a player would: the keys that walk and press the
// controls, the drop key (held until a physics step has read it), and the loss of the window's
// focus; a headless run with such a script walks the menu and presses its buttons.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "Fixture.h"
#include "app/InputScript.h"

namespace tf {
namespace {

TEST(ScriptKeys, EachKeyLineSetsItsKeyForItsFrame) {
  using Nav = Input::Navigation;
  const std::pair<const char*, bool Nav::*> keys[] = {
      {"tab", &Nav::next}, {"backtab", &Nav::previous}, {"left", &Nav::left},      {"right", &Nav::right},
      {"up", &Nav::up},    {"down", &Nav::down},        {"enter", &Nav::activate},
  };
  for (auto [name, field] : keys) {
    test::Fixture f;
    f.Load(R"({"objects": []})");
    std::string error;
    auto script = InputScript::Parse(fmt::format("2 key {}\n", name), "keys.txt", error);
    ASSERT_TRUE(script) << error;
    Input& in = f.world->mutableInput();
    script->Apply(*f.world, 1);
    EXPECT_FALSE(in.navigation.Any()) << name;
    script->Apply(*f.world, 2);
    EXPECT_TRUE(in.navigation.*field) << name;
  }
}

TEST(ScriptKeys, TheDropKeyIsHeldUntilAPhysicsStepRanAndFocusLossLastsOneFrame) {
  test::Fixture f;
  f.Load(R"({"objects": []})");
  std::string error;
  auto script = InputScript::Parse("1 key drop\n3 focuslost\n", "keys.txt", error);
  ASSERT_TRUE(script) << error;
  Input& in = f.world->mutableInput();
  const float step = f.world->time().fixedDeltaTime;
  script->Apply(*f.world, 1);
  EXPECT_TRUE(in.secondaryHeld);
  f.world->Frame(step / 2);  // no step ran yet
  script->Apply(*f.world, 2);
  EXPECT_TRUE(in.secondaryHeld) << "still down: no physics step has read it";
  f.world->Frame(step / 2);
  script->Apply(*f.world, 3);
  EXPECT_FALSE(in.secondaryHeld) << "let go after the step";
  EXPECT_TRUE(in.focusLost);
  f.world->Frame(step);
  EXPECT_FALSE(in.focusLost);
}

TEST(ScriptKeys, AFaultyKeyLineIsNamed) {
  std::string error;
  EXPECT_FALSE(InputScript::Parse("1 key\n", "k.txt", error));
  EXPECT_NE(error.find("k.txt:1: key takes one of"), std::string::npos) << error;
  EXPECT_FALSE(InputScript::Parse("1 key tabb\n", "k.txt", error));
  EXPECT_NE(error.find("unknown key \"tabb\""), std::string::npos) << error;
  EXPECT_FALSE(InputScript::Parse("1 focuslost now\n", "k.txt", error));
  EXPECT_NE(error.find("focuslost takes nothing"), std::string::npos) << error;
}

}  // namespace
}  // namespace tf
