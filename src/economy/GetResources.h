// A reward panel: draws amounts of gold, gems, the five runes, upgrade scrolls and the six
// crafting resources, adds them to the profile and writes each granted amount on its label.
// End screens, the daily reward and chests each hold one.
#pragma once

#include <string>
#include <string_view>

#include "platform/scene/Component.h"

namespace tf {

class GetResources : public Component {
 public:
  bool ShowReward = false;  // the panel offers the rewarded-video multiplier
  // Amounts of the last draw; a second grant repeats them.
  int goldGet = 0, gemGet = 0, fireGet = 0, starGet = 0, sunGet = 0, lightningGet = 0, waterGet = 0, scrollGet = 0,
      woodGet = 0, rockGet = 0, ironGet = 0, powderGet = 0, lavaGet = 0, diamondGet = 0;
  // Label objects, one per amount.
  ObjectRef gold, gem, fire, star, sun, lightning, water, scroll, wood, rock, iron, powder, lava, diamond;
  ObjectRef buttonOk;      // plain confirm control, removed when the panel offers the video
  ObjectRef buttonReward;  // the video offer, removed when it does not
  TF_COMPONENT(GetResources, ShowReward, goldGet, gemGet, fireGet, starGet, sunGet, lightningGet, waterGet, scrollGet,
               woodGet, rockGet, ironGet, powderGet, lavaGet, diamondGet, gold, gem, fire, star, sun, lightning, water,
               scroll, wood, rock, iron, powder, lava, diamond, buttonOk, buttonReward)
  // Chests drive their panel by these messages (one draw, then the grant).
  static void Messages(auto& type) {
    type.Message("RandomCraftSource", &GetResources::RandomCraftSource)
        .Message("RandomRunes100p", &GetResources::RandomRunes100p)
        .Message("RandomGem100p", &GetResources::RandomGem100p)
        .Message("ScrollGet", &GetResources::ScrollGet)
        .Message("SetResource", &GetResources::SetResource)
        .Message("StoryModeRes", &GetResources::StoryModeRes)
        .Message("StoryModeResDefeat", &GetResources::StoryModeResDefeat)
        .Message("MultiplayerModeRes", &GetResources::MultiplayerModeRes)
        .Message("SurvivalModeRes", &GetResources::SurvivalModeRes)
        .Message("DailyReward", &GetResources::DailyReward);
  }

  // Mode operations: each draws, then grants once.
  void StoryModeRes();
  void StoryModeResDefeat();
  void MultiplayerModeRes(int wins);  // 1 after a victory, 2 after a defeat
  void SurvivalModeRes(int death);    // bots killed in the battle
  void DailyReward();

  // Grants.
  void SetResource();
  // The rewarded-video multiplier: the amounts of the draw granted `more` times again, and
  // each granted label shows all that was paid for the draw (the first grant and these).
  void PayAgain(int more);
  void SavePref(ObjectRef textGo, int num, std::string_view prefName);  // adds to that integer key

  // Draws (set amounts, grant nothing).
  void RandomGoldSource(int num);
  void RandomGemSource(int num);
  void RandomGem100p(int num);
  void RandomCraftSource(int num);
  void RandomRunes100p(int num);
  void RandomRunesSource(int num);
  void RandomScrollChance();
  void ScrollGet(int num);

  // The half-to-full draw of n: a whole number from n / 2 (truncated) to n.
  int HalfToFull(int n);

  void Start() override;
};

}  // namespace tf
