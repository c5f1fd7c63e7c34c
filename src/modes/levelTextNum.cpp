#include "modes/levelTextNum.h"

#include "battle/MainConfig.h"
#include "platform/scene/World.h"
#include "profile/Keys.h"
#include "profile/ObjectNames.h"
#include "ui/Language.h"
#include "ui/TextLabel.h"

namespace tf {

namespace {
constexpr char kLevelCaption[] = "LEVEL ";
constexpr char kLevelCaptionRu[] = "УРОВЕНЬ ";
}  // namespace

void levelTextNum::Start() {
  World& w = GetWorld();
  if (!w.Require<MainConfig>(objects::MainConfig).StoryMode) {
    w.Destroy(Object().Ref());
    return;
  }
  Object().SetParent(w.MainCamera());
  Object().SetLocalPosition({0, 0, 0});
  const bool russian = PlayerLanguage(w) == "ru";
  keys::StoryLevelNumber(w.profile());  // a level that is no number leaves the editor text
  // The level exactly as stored: at level 23 the arena is one of 18 to 22, the label says 23.
  SetLabelText(*texts, std::string(russian ? kLevelCaptionRu : kLevelCaption) + keys::StoryLevel.Get(w.profile()));
}

}  // namespace tf
