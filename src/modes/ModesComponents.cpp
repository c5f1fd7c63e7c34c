/*
 * Registers the component classes of the game modes with the registry it is given, in one function
 * that keeps no state of its own.
 */
#include "modes/ModesComponents.h"

#include "modes/EffectHolder.h"
#include "modes/NewWeaponBonus.h"
#include "modes/SetBotParams.h"
#include "modes/SetBotStoryMode.h"
#include "modes/SetBotSurvival.h"
#include "modes/StorySpawnEnemy.h"
#include "modes/TrainingRoom.h"
#include "modes/TutorialChain.h"
#include "modes/Tutorials.h"
#include "modes/levelTextNum.h"
#include "modes/showcaseLoop.h"
#include "modes/survivalLeftovers.h"
#include "modes/survivalRespawn.h"
#include "modes/unlockOnline.h"

namespace tf {

void RegisterModesComponents(ComponentRegistry& r) {
  r.Register<EffectHolder>();
  r.Register<TrainingGoals>();
  r.Register<regenNumber>();
  r.Register<unlockOnline>();
  r.Register<SetBotParams>();
  r.Register<SetBotStoryMode>();
  r.Register<StorySpawnEnemy>();
  r.Register<levelTextNum>();
  r.Register<survivalRespawn>();
  r.Register<SetBotSurvival>();
  r.Register<survivalLeftovers>();
  // A header can bring in more than one class, and each needs a line of its own: NewWeaponBonus.h
  // declares both this one and NewWeaponBonusScroll.
  r.Register<NewWeaponBonus>();
  r.Register<NewWeaponBonusScroll>();
  r.Register<showcaseLoop>();
  r.Register<TUTORIAL1new>();
  r.Register<introHints>();
  r.Register<TUTORIAL1>();
  r.Register<TUTORIAL2>();
  r.Register<weaponArrow>();
  r.Register<firstBattleOff>();
  r.Register<dialogTexts>();
  r.Register<triggerAction>();
  r.Register<tutorialOne>();
}

}  // namespace tf
