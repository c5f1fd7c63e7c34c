// The settings panel on the menu's info page: each row's press turns its setting to the next
// value, its text says the value in the player's language, a new language makes the menu again
// in it, and a larger text size draws the texts larger.
#include <gtest/gtest.h>

#include <string>

#include "MenuFixture.h"
#include "menus/SettingsPanel.h"
#include "platform/draw/SpriteCatalog.h"
#include "platform/frame/DrawList.h"
#include "platform/services/AppServices.h"

namespace tf::test {
namespace {

// Checks the settings panel at two levels. The first tests call its static functions on plain
// Settings values: Pressed takes a row name and the current settings and returns the changed ones,
// and RowText turns them into the row's words. The later tests open the real menu on its info
// page, tap the rows and read the result from the app's settings, the labels and the draw list.
TEST(SettingsPanel, EachPressTurnsItsSettingToTheNextValueAndRoundAgain) {
  struct Case {
    const char* row;
    std::vector<std::string> seen;  // the row's English text after each press, from the defaults
  } cases[] = {
      {"set_music", {"Music: 75%", "Music: 50%", "Music: 25%", "Music: 0%", "Music: 100%"}},
      {"set_effects", {"Effects: 75%", "Effects: 50%", "Effects: 25%", "Effects: 0%", "Effects: 100%"}},
      {"set_textSize", {"Text size: 125%", "Text size: 150%", "Text size: 100%"}},
      {"set_language", {"Language: English", "Language: Русский", "Language: system"}},
      {"set_fullscreen", {"Full screen: on", "Full screen: off"}},
      {"set_window", {"Window: 1600×900", "Window: 1920×1080", "Window: 1024×576", "Window: 1280×720"}},
  };
  for (const Case& c : cases) {
    // Every row starts from the defaults, and each press works on the result of the one before:
    // music goes 100, 75, 50, 25, 0 and back to 100 in five presses.
    Settings s;
    for (const std::string& expected : c.seen) {
      s = SettingsPanel::Pressed(c.row, s);
      EXPECT_EQ(SettingsPanel::RowText(c.row, s, "en"), expected) << c.row;
    }
    // Comparing the whole struct also shows that the presses left no other setting changed.
    EXPECT_EQ(s, Settings{}) << c.row << " comes round to its default";
  }
  Settings fullscreen;
  fullscreen.fullscreen = true;
  // A remembered window position, which the press on the window row has to drop.
  fullscreen.x = 10;
  fullscreen.y = 10;
  Settings windowed = SettingsPanel::Pressed("set_window", fullscreen);
  EXPECT_FALSE(windowed.fullscreen) << "a window size is asked for in a window";
  EXPECT_FALSE(windowed.x.has_value()) << "the new size opens centred";
}

TEST(SettingsPanel, RowsSayTheirValueInRussianForARussianPlayer) {
  // The language of the words comes from the argument, not from these settings: their own language
  // is still the default, so its row reads "system" in Russian.
  Settings s;
  s.fullscreen = true;
  EXPECT_EQ(SettingsPanel::RowText("set_music", s, "ru"), "Музыка: 100%");
  EXPECT_EQ(SettingsPanel::RowText("set_effects", s, "ru"), "Эффекты: 100%");
  EXPECT_EQ(SettingsPanel::RowText("set_textSize", s, "ru"), "Размер текста: 100%");
  EXPECT_EQ(SettingsPanel::RowText("set_language", s, "ru"), "Язык: системный");
  EXPECT_EQ(SettingsPanel::RowText("set_fullscreen", s, "ru"), "Полный экран: вкл");
  EXPECT_EQ(SettingsPanel::RowText("set_window", s, "ru"), "Окно: 1280×720");
}

class SettingsPanelInTheMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before the menu opens, so that its texts are built from these settings.
    f.services.app = app.get();
    f.OpenMenu();
    f.Frames(1);
    f.Tap("b_info");
    f.Frames(30);
  }
  // Font size of the page title as drawn at 1280x720, or 0 when no such text is drawn. It matches
  // the English title, so it works only while the menu is in English. The empty catalogue will do
  // because only text items are read.
  float TitleFontPixels() {
    static const SpriteCatalog none;
    for (const DrawItem& it : BuildDrawList(*f.world, {1280, 720}, none).items)
      if (it.kind == DrawItem::Kind::Text && it.text == "ABOUT") return it.fontPixels;
    return 0;
  }
  // The desktop's, whose language follows the settings (no --lang given).
  std::unique_ptr<AppServices> app = MakeDesktopAppServices("");
  // Declared after app and so destroyed before it: the world holds a bare pointer to those
  // services.
  MenuWorld f;
};

TEST_F(SettingsPanelInTheMenu, APressChangesTheSettingAndItsRowSaysSo) {
  EXPECT_EQ(f.Label("settingsPanel/set_music"), "Music: 100%");
  const uint64_t before = app->settings().Generation();
  f.Tap("settingsPanel/set_music");
  EXPECT_EQ(app->settings().Get().musicVolume, 75);
  EXPECT_GT(app->settings().Generation(), before) << "the app hears of the change and saves it";
  EXPECT_EQ(f.Label("settingsPanel/set_music"), "Music: 75%");
  f.Tap("settingsPanel/set_fullscreen");
  EXPECT_TRUE(app->settings().Get().fullscreen);
  EXPECT_EQ(f.Label("settingsPanel/set_fullscreen"), "Full screen: on");
}

TEST_F(SettingsPanelInTheMenu, ALargerTextSizeDrawsTheTextsLarger) {
  const float normal = TitleFontPixels();
  // Guards against the 0 of a title not found, which would make the comparison below meaningless.
  ASSERT_GT(normal, 0);
  f.Tap("settingsPanel/set_textSize");
  // One press goes from 100% to 125%, hence the factor.
  EXPECT_NEAR(TitleFontPixels(), normal * 1.25f, 0.01f);
}

TEST_F(SettingsPanelInTheMenu, ANewLanguageMakesTheMenuAgainInIt) {
  f.Tap("settingsPanel/set_language");  // English: as it was
  EXPECT_EQ(f.Label("settingsPanel/set_language"), "Language: English");
  f.Tap("settingsPanel/set_language");  // Russian
  // The menu is made again after the press, so frames must run before the new labels are read.
  f.Frames(2);
  EXPECT_EQ(app->settings().Get().language, "ru");
  EXPECT_EQ(f.Label("infoScreen/title"), "ОБ ИГРЕ");
  EXPECT_EQ(f.Label("settingsPanel/set_language"), "Язык: Русский");
}

}  // namespace
}  // namespace tf::test
