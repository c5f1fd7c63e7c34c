// The settings panel on the menu's info page: a row for each of the player's desktop settings,
// each press turning it to its next value at once (saved by the app, and applied where the run
// can: the sound's volumes, the window; a new language redraws the menu in it). Its rows are the
// panel object's children "set_music", "set_effects", "set_textSize", "set_language",
// "set_fullscreen" and "set_window", each with a text and a collider.
#pragma once

#include <string>

#include "platform/scene/Component.h"

namespace tf {

struct Settings;

class SettingsPanel : public Component {
 public:
  TF_COMPONENT(SettingsPanel)
  void Start() override;
  void Update() override;

  // The row's text for these settings in the player's language ("en" or "ru").
  static std::string RowText(const std::string& row, const Settings& s, const std::string& language);
  // The settings after a press on the row.
  static Settings Pressed(const std::string& row, Settings s);

 private:
  void ShowValues();
};

}  // namespace tf
