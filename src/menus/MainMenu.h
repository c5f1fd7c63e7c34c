// A simpler menu controller for overlay controls that call it directly: one panel per main
// button, the character screen's tabs, and the story/endless/training chooser.
#pragma once

#include <string>
#include <vector>

#include "platform/scene/Component.h"

namespace tf {

class MainMenu : public Component {
 public:
  std::string sceneName;             // the scene StartGame loads
  std::vector<ObjectRef> GameModes;  // panels: 0 shop, 1 story, 2 multiplayer, 3 items
  ObjectRef t_mode;
  ObjectRef ScrollViewWeapon;
  TF_COMPONENT(MainMenu, sceneName, GameModes, t_mode, ScrollViewWeapon)
  static void Messages(auto& type) {
    type.Message("StartGame", &MainMenu::StartGame)
        .Message("ModeType", &MainMenu::ModeType)
        .Message("CharacterMode", &MainMenu::CharacterMode)
        .Message("SingleType", &MainMenu::SingleType);
  }

  void Start() override;
  void StartGame();
  void ModeType(const std::string& str);
  void CharacterMode(const std::string& str);
  void SingleType(const std::string& str);
};

}  // namespace tf
