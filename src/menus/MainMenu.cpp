/*
 * Answers overlay buttons by object name: the pressed name arrives as a string, its group is
 * repainted idle, then the pressed button is painted as chosen and its panel, list or place
 * changes. Start looks up the list that CharacterMode shows or hides. SingleType and StartGame
 * share sceneName.
 */
#include "menus/MainMenu.h"

#include "platform/controls/Ui.h"
#include "platform/draw/Render.h"
#include "platform/scene/World.h"
#include "profile/ObjectNames.h"

namespace tf {

namespace {
constexpr Color kModeIdle{1, 0.7f, 0, 1}, kModeChosen{1, 1, 1, 1};
constexpr Color kTabIdle{0, 0.5f, 0.55f, 1}, kTabChosen{1, 0.5f, 0, 1};
constexpr Color kSingleIdle{0.6f, 0, 0.8f, 1}, kSingleChosen{1, 0, 0.3f, 1};
constexpr float kSingleIdleY = 250, kSingleChosenY = 140;
// Taken by SingleType when the pressed name is not in kSingles.
constexpr float kOtherSingleX = 0.01f;
struct SingleButton {
  const char* name;
  float x;
};
constexpr SingleButton kSingles[] = {{"bb_training", -31}, {"bb_story", 107}, {"bb_endless", 244}};
// The index here is also the panel's index in GameModes, so the two orders must agree: b_online is
// 2 and shows GameModes[2].
constexpr const char* kModeButtons[] = {"b_shop", "b_story", "b_online", "b_items"};
constexpr const char* kTabButtons[] = {"b_weapon", "b_character", "b_craft"};
constexpr size_t kStoryPanel = 1;

// The colour of an object's image (an overlay image, or a sprite); a missing object stops.
void Colour(World& w, std::string_view name, Color c) {
  GameObject& o = *w.Require(name);
  if (auto* image = o.GetComponent<Image>())
    image->color = c;
  else if (auto* sprite = o.GetComponent<SpriteRenderer>())
    sprite->color = c;
}
}  // namespace

void MainMenu::Start() {
  World& w = GetWorld();
  t_mode = w.Find(objects::t_mode);
  ScrollViewWeapon = w.Find(objects::ScrollViewWeapon);
  for (size_t i = 0; i < GameModes.size(); ++i)
    if (GameObject* panel = GameModes[i].Get()) panel->SetActive(i == kStoryPanel);
}

void MainMenu::StartGame() { GetWorld().LoadScene(sceneName); }

void MainMenu::ModeType(const std::string& str) {
  World& w = GetWorld();
  for (const char* b : kModeButtons) Colour(w, b, kModeIdle);
  Colour(w, str, kModeChosen);
  for (const ObjectRef& panel : GameModes)
    if (GameObject* p = panel.Get()) p->SetActive(false);
  // A name outside kModeButtons falls back to the story panel.
  size_t shown = kStoryPanel;
  for (size_t i = 0; i < std::size(kModeButtons); ++i)
    if (str == kModeButtons[i]) shown = i;
  if (shown < GameModes.size())
    if (GameObject* p = GameModes[shown].Get()) p->SetActive(true);
}

void MainMenu::CharacterMode(const std::string& str) {
  World& w = GetWorld();
  for (const char* b : kTabButtons) Colour(w, b, kTabIdle);
  Colour(w, str, kTabChosen);
  if (GameObject* list = ScrollViewWeapon.Get()) {
    if (str == "b_weapon") list->SetActive(true);
    if (str == "b_character" || str == "b_craft") list->SetActive(false);
  }
}

void MainMenu::SingleType(const std::string& str) {
  World& w = GetWorld();
  // The whole group goes back to idle first, so an earlier choice returns to y 250 before the new
  // one moves to 140. Each button has a partner object, its name with "2" added, which must exist
  // because Colour stops on a missing one.
  for (const SingleButton& b : kSingles) {
    w.Require(b.name)->SetLocalPosition({b.x, kSingleIdleY, 0});
    Colour(w, b.name, kSingleIdle);
    Colour(w, std::string(b.name) + "2", kSingleIdle);
  }
  if (str == "bb_training") sceneName = "TrainingRoom";
  float x = kOtherSingleX;
  for (const SingleButton& b : kSingles)
    if (str == b.name) x = b.x;
  w.Require(str)->SetLocalPosition({x, kSingleChosenY, 0});
  Colour(w, str, kSingleChosen);
  Colour(w, str + "2", kSingleChosen);
}

}  // namespace tf
