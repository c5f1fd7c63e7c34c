// A player for the hero's seat in headless battles (the balance report): it fights as someone
// does who has played the tutorials, and after each battle spends what it earned by a plain
// policy.
//
// The fighter (ReferencePlayer) flies at the weakest enemy and circles it so the weapon on its
// rope whips round into it, keeps its distance while it is hurt, flies to a free weapon after a
// disarm and gets out of a corner where nothing has been hit for a while. Its skill, 0 to 1,
// sets how late it sees where its enemy is (reaction delay), how far off its steering is (aim
// noise), how far it pushes the stick and how often it leaves the stick alone for a moment,
// steeper than linearly on both sides of the middle skill 0.5. Above 0.5 it also keeps out of
// the path of a fast enemy weapon near it, below 0.5 it blunders into it; the middle player does
// neither, and plays as the levels were tuned against. It draws from a random source of its own,
// never from the game's.
//
// The progression (Progression) buys, in its order, as long as something is affordable: the
// best weapon it can craft that beats the equipped one, an upgrade of the equipped weapon, a
// character level, and, when nothing else is, the cheapest skin it does not own, paid from gold
// beyond what it saves for the next better weapon.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/base/Math.h"
#include "platform/scene/Ref.h"
#include "platform/services/Random.h"

namespace tf {

class World;
class ProfileStore;

class ReferencePlayer {
 public:
  ReferencePlayer(float skill, uint64_t seed);
  float Skill() const { return skill_; }
  // Sets this frame's stick. `frame` counts the battle's frames from 1.
  void Drive(World& w, int64_t frame);

  // The hero's share of the fight begins only after what is shown over it: the tutorials'
  // steps (tap to continue, fly into the marked circle, drop the weapon, pick up the new one),
  // the weapon offer (turned down) and the revive offer (turned down, as a player without
  // videos would). True while one of them is answered this frame.
  bool AnswerScreens(World& w, int64_t frame);

 private:
  // Where the enemy was `reactionFrames_` frames ago, as the player sees it now.
  Vec2 Seen(Vec2 now);
  Vec2 Noisy(Vec2 dir, int64_t frame);
  void Steer(World& w, Vec2 dir);
  // Where to steer to keep out of the path of the fast enemy weapons near `body`: zero when
  // none is, longer the nearer they are.
  Vec2 OutOfTheWay(const GameObject& body) const;
  // `dir` with the skill's care (or carelessness) for those paths.
  Vec2 Careful(const GameObject& body, Vec2 dir) const;

  float skill_;
  float steep_;  // the skill the reaction, aim, push and lapses are read at
  float care_;   // -1 to 1: the share of the steering that runs into (below 0) or keeps out of
                 // the paths of fast enemy weapons near it
  int reactionFrames_;
  float aimNoise_;  // radians, the spread of the steering's error
  float push_;      // how far the stick is pushed, 0 to 1
  Random random_;
  std::deque<Vec2> seen_;
  float aimError_ = 0;
  int64_t nextAim_ = 0;
  int64_t lastTap_ = -1000;
  int64_t nextLapse_ = 0;
  bool lapsing_ = false;  // the stick is left alone for this moment
  float lastEnemiesHp_ = 0;
  int64_t lastHit_ = 0;
  uint64_t creations_ = 0;
  std::vector<ObjectRef> bodies_;  // every fighter's body, found again when objects were made
};

// A weapon recipe of the crafting screen, as the scene data has it.
struct WeaponRecipe {
  int templateIndex = 0;
  int wood = 0, iron = 0, rock = 0, powder = 0, lava = 0, diamond = 0, gold = 0, gem = 0;
};

class Progression {
 public:
  // The recipes are read from the menu scene's crafting screen, the skin prices from the
  // arenas' skin catalogue (SkinPrices after a battle).
  void ReadRecipes(World& w);
  void ReadSkinPrices(World& w);
  const std::vector<WeaponRecipe>& Recipes() const { return recipes_; }

  // Spends as the policy says; returns what it bought, one line each ("craft weapon 12",
  // "upgrade weapon to level 3 with fireRune", "character level 4 (maxHp)", "skin 2").
  std::vector<std::string> Spend(ProfileStore& p, Random& random);
  // What the policy would buy next and cannot afford yet, with its price ("craft weapon 12:
  // 2500 gold, 45 wood ...").
  std::string Next(const ProfileStore& p) const;

  void SetRecipes(std::vector<WeaponRecipe> r) { recipes_ = std::move(r); }
  void SetSkinPrices(std::vector<int> prices) { skinPrices_ = std::move(prices); }

 private:
  const WeaponRecipe* BestCraft(const ProfileStore& p, bool affordableOnly) const;
  bool CanUpgrade(const ProfileStore& p, std::string* rune) const;
  int CheapestSkin(const ProfileStore& p) const;

  std::vector<WeaponRecipe> recipes_;
  std::vector<int> skinPrices_;
  int nextSkill_ = 0;
};

}  // namespace tf
