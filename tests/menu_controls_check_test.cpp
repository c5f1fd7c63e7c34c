// The menu's controls: a press is dispatched by the control's name, and what a control of the
// scene sends on its press is checked when the scene loads, like a button's own message.
#include <gtest/gtest.h>

#include "Fixture.h"

namespace tf {
namespace {

// A scene with a bare menu and `objects` beside it.
std::string MenuScene(const std::string& objects) {
  return R"({"objects": [{"name": "Menu", "components": [{"type": "Menu"}]})" +
         (objects.empty() ? std::string() : ", " + objects) + "]}";
}

TEST(MenuControls, WhatAControlsPressSendsIsCheckedWhenTheSceneLoads) {
  struct Case {
    const char* objects;
    std::vector<std::string> faults;  // none: loads
  };
  const std::string at = "fixture: Menu: Menu.HitButton on ";
  const Case cases[] = {
      {"", {}},  // a menu without its controls loads: only the controls there are checked
      {R"({"name": "b_spin"}, {"name": "400.Ruletka", "components": [{"type": "Spin"}]})", {}},
      {R"({"name": "b_spin"})", {at + R"(b_spin: no object to send "DoSpin" to)"}},
      {R"({"name": "b_freeSpin"}, {"name": "400.Ruletka"})",
       {at + R"(b_freeSpin: no component of 400.Ruletka answers "DoSpin" (it has none))"}},
      {R"({"name": "b_shopItem", "components": [{"type": "dailyRewardOnButton"}]})", {}},
      {R"({"name": "b_shopItem"})",
       {at + R"(b_shopItem: no component of b_shopItem answers "ButtonPress" (it has none))"}},
      {R"({"name": "b_buyWeap"})", {}},  // a lone control sends nothing
      {R"({"name": "Offer", "components": [{"type": "itemShopWeapon"}], "children": [{"name": "b_buyWeap"}]})", {}},
      {R"({"name": "Offer", "children": [{"name": "b_buyWeap"}]})",
       {at + R"(Offer/b_buyWeap: no component of Offer answers "BuyItem" (it has none))"}},
      {R"({"name": "b_skillLevelUp"}, {"name": "100.Character", "components": [{"type": "characterUpgrade"}]})", {}},
      {R"({"name": "b_skillLevelUp"})",
       {at + R"(b_skillLevelUp: no object to send "RandomSkill" to)",
        at + R"(b_skillLevelUp: no object to send "UpdateSkillsInfo" to)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.objects);
    test::Fixture f;
    EXPECT_EQ(f.Faults(MenuScene(c.objects)), c.faults);
  }
}

TEST(MenuControls, TheUpgradePanelTheMenuNamesAnswersTheUpgradeControl) {
  test::Fixture f;
  EXPECT_EQ(f.Faults(MenuScene(R"({"name": "b_upgrade"})")),
            std::vector<std::string>{
                R"(fixture: Menu: Menu.HitButton on b_upgrade: no object to send "SetUpgradePanel" to)"});
  EXPECT_EQ(f.Faults(R"({"objects": [{"name": "Menu", "components": [{"type": "Menu", "upgradeWeaponPanel": "Panel"}]},
      {"name": "Panel", "components": [{"type": "weaponUpgradePanel"}]}, {"name": "b_upgrade"}]})"),
            std::vector<std::string>{});
}

TEST(MenuControls, TheMainMenuLoadsWithEveryControlAnswered) {
  test::Fixture f;
  f.LoadScene("MainMenu");
}

}  // namespace
}  // namespace tf
