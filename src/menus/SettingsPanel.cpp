/*
 * Turns a press on a settings row into a changed setting and keeps the rows' texts in step with
 * it. Update finds the pressed row, passes the stored settings through Pressed and stores the
 * result; ShowValues then reads the settings back and writes the texts through RowText. RowText
 * and Pressed hold no state and pick their case by the row object's name, so the names in the
 * scene, in kRows and in both functions must agree.
 */
#include "menus/SettingsPanel.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <utility>

#include "platform/controls/Tap.h"
#include "platform/draw/Render.h"
#include "platform/physics/Physics.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/services/AppServices.h"
#include "ui/Language.h"

namespace tf {

namespace {

constexpr const char* kMenuScene = "MainMenu";
// Update ignores a press on a child whose name is not in this list, even if RowText has a text for
// it.
constexpr const char* kRows[] = {"set_music",    "set_effects",    "set_textSize",
                                 "set_language", "set_fullscreen", "set_window"};
constexpr int kVolumeStep = 25;  // percent; a press turns a volume down a step, from 0 back to full
constexpr int kTextScaleStep = 25;
constexpr std::array<std::pair<int, int>, 4> kWindowSizes{{{1280, 720}, {1600, 900}, {1920, 1080}, {1024, 576}}};

// The members are filled by position and share one type, so a word out of order in a table below
// would compile and label the wrong row.
struct Words {
  const char *music, *effects, *textSize, *language, *fullscreen, *window, *on, *off, *system;
};
constexpr Words kEnglish{"Music", "Effects", "Text size", "Language", "Full screen", "Window", "on", "off", "system"};
constexpr Words kRussian{"Музыка", "Эффекты", "Размер текста", "Язык",     "Полный экран",
                         "Окно",   "вкл",     "выкл",          "системный"};

}  // namespace

std::string SettingsPanel::RowText(const std::string& row, const Settings& s, const std::string& language) {
  const Words& w = language == "ru" ? kRussian : kEnglish;
  if (row == "set_music") return fmt::format("{}: {}%", w.music, s.musicVolume);
  if (row == "set_effects") return fmt::format("{}: {}%", w.effects, s.effectsVolume);
  if (row == "set_textSize") return fmt::format("{}: {}%", w.textSize, s.textScale);
  if (row == "set_language")
    return fmt::format("{}: {}", w.language,
                       s.language == "ru"   ? "Русский"
                       : s.language == "en" ? "English"
                                            : w.system);
  if (row == "set_fullscreen") return fmt::format("{}: {}", w.fullscreen, s.fullscreen ? w.on : w.off);
  if (row == "set_window") return fmt::format("{}: {}×{}", w.window, s.width, s.height);
  // Empty means the name is no settings row; ShowValues leaves such a child's text alone.
  return "";
}

Settings SettingsPanel::Pressed(const std::string& row, Settings s) {
  // Taking 1 off before the whole-number division makes an exact step move on: 75 gives 74 / 25 *
  // 25 = 50, and 60 also falls to 50.
  auto down = [](int volume) { return volume <= 0 ? 100 : std::max(0, (volume - 1) / kVolumeStep * kVolumeStep); };
  if (row == "set_music") s.musicVolume = down(s.musicVolume);
  if (row == "set_effects") s.effectsVolume = down(s.effectsVolume);
  // Rounds down to a step and adds one, so 110 gives 100 + 25 = 125 before the cap; at the largest
  // scale a press wraps to the smallest.
  if (row == "set_textSize")
    s.textScale =
        s.textScale >= Settings::kLargestTextScale
            ? Settings::kSmallestTextScale
            : std::min(Settings::kLargestTextScale, s.textScale / kTextScaleStep * kTextScaleStep + kTextScaleStep);
  if (row == "set_language") s.language = s.language == "auto" ? "en" : s.language == "en" ? "ru" : "auto";
  if (row == "set_fullscreen") s.fullscreen = !s.fullscreen;
  if (row == "set_window") {
    // The next of the sizes offered after the window's own (the first when it is none of them);
    // a window size is asked for in a window.
    auto it = std::find(kWindowSizes.begin(), kWindowSizes.end(), std::pair{s.width, s.height});
    // The test for end comes first because end + 1 must not be formed. The last entry, 1024×576,
    // wraps to 1280×720.
    auto next = it == kWindowSizes.end() || it + 1 == kWindowSizes.end() ? kWindowSizes.begin() : it + 1;
    std::tie(s.width, s.height) = *next;
    s.fullscreen = false;
    s.x.reset();
    s.y.reset();
  }
  return s;
}

void SettingsPanel::Start() { ShowValues(); }

void SettingsPanel::ShowValues() {
  World& w = GetWorld();
  AppServices* app = w.services().app;
  // Without the app services the rows show the default settings.
  const Settings shown = app ? app->settings().Get() : Settings{};
  const std::string language = PlayerLanguage(w);
  for (const ObjectRef& child : Object().Children())
    if (GameObject* row = child.Get())
      if (auto* text = row->GetComponent<TextMesh>(); text && !RowText(row->Name(), shown, language).empty())
        text->text = RowText(row->Name(), shown, language);
}

void SettingsPanel::Update() {
  World& w = GetWorld();
  AppServices* app = w.services().app;
  Collider2D* hit = PressedCollider(w);
  if (!app || !hit || hit->Object().ParentPtr() != &Object()) return;
  const std::string row = hit->Object().Name();
  if (std::find(std::begin(kRows), std::end(kRows), row) == std::end(kRows)) return;
  // Read before the settings change, so the comparison below sees whether the spoken language
  // really changed; a press that leaves it the same loads no scene.
  const std::string spoken = PlayerLanguage(w);
  app->settings().Set(Pressed(row, app->settings().Get()));
  // Texts take their language as they are made: the menu is made again in the new one.
  if (PlayerLanguage(w) != spoken) w.LoadScene(kMenuScene);
  ShowValues();
}

}  // namespace tf
