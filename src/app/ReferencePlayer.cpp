#include "app/ReferencePlayer.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "app/InputScript.h"
#include "battle/Controll.h"
#include "battle/MainConfig.h"
#include "battle/Stats.h"
#include "battle/WeaponMain.h"
#include "economy/Crafting.h"
#include "economy/characterUpgrade.h"
#include "economy/weaponUpgradePanel.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/scene/SceneLibrary.h"
#include "platform/scene/World.h"
#include "profile/Currency.h"
#include "profile/Keys.h"
#include "profile/ObjectNames.h"
#include "profile/SkinCollector.h"
#include "profile/WeaponItems.h"
#include "services/rewardRevive.h"

namespace tf {

namespace {

constexpr float kDt = 1.0f / 60;
// Reaction delay from a beginner's to a good player's, and the spread of the steering's error.
constexpr float kSlowestReaction = 0.6f, kFastestReaction = 0.1f;
constexpr float kWidestAimNoise = 1.6f;
// How far a beginner pushes the stick; a good player pushes it all the way.
constexpr float kWeakestPush = 0.55f;
// A beginner now and then loses the thread for a moment and leaves the stick alone: the share
// of such moments at skill 0, and how long one lasts.
constexpr float kMostLapses = 0.5f;
constexpr int64_t kLapseFrames = 40;
// The reaction, aim, push and lapses follow the skill steeper than it runs: a player above the
// middle one (0.5) is that much better, one below that much worse (less steeply: a weak player
// is still no beginner who has not finished the tutorials), and the middle one plays as the
// levels were tuned against.
constexpr float kMiddleSkill = 0.5f;
constexpr float kSpreadAbove = 1.8f, kSpreadBelow = 1.4f;
constexpr int64_t kAimHold = 30;       // frames one steering error lasts
constexpr int64_t kTurnEvery = 300;    // frames between changes of the circling's direction
constexpr float kCloseIn = 4;          // from this far the hero circles instead of flying at it
constexpr float kHurtShare = 0.35f;    // below this share of its health the hero keeps away
constexpr float kKeepAway = 7;         // ... circling this far out
constexpr int64_t kDeadlock = 8 * 60;  // frames without a hit before it breaks away
constexpr int64_t kBreakAway = 90;     // frames it flies toward the middle then
constexpr int64_t kTapEvery = 15;      // frames between two taps on what is shown
constexpr float kPastTheLedge = 4;     // metres right of the marked circle the hero flies for

GameObject* HeroBody(World& w) {
  ObjectRef hero = w.Find(objects::HERO);
  ObjectRef body = hero ? hero->FindChild("_BodyMain") : ObjectRef{};
  return body.Get();
}

Stats* StatsOf(GameObject* body) {
  return body && body->ParentPtr() ? body->ParentPtr()->GetComponent<Stats>() : nullptr;
}

bool UnderCamera(World& w, std::string_view name) {
  ObjectRef o = w.Find(name);
  return o && o->Parent() == w.MainCamera();
}

// A press as the input script's "tapobj NAME" or "tap X Y" makes it.
bool Tap(World& w, const std::string& line) {
  std::string error;
  auto script = InputScript::Parse("1 " + line + "\n", "reference player", error);
  if (!script) return false;
  script->Apply(w, 1);
  return true;
}

// A player above the middle one also keeps out of the path of an enemy weapon that swings fast
// near it: it steers to the side of the weapon's flight it is on, the harder the nearer the
// weapon. How much of its steering this care takes grows with the skill above the middle one,
// all of it from skill 0.75 up. A player below the middle one does the reverse and blunders into
// such a weapon's path, the more the weaker it is. At the middle skill it is off.
constexpr float kCarePerSkill = 4;      // share of the steering per skill above the middle one
constexpr float kCarelessPerSkill = 2;  // ... and per skill below it
constexpr float kDodgeNear = 8;         // metres: an enemy weapon this near ...
constexpr float kDodgeFast = 4;         // ... and this fast (metres per second) is kept out of
constexpr float kDodgeWeight = 6;       // against the steering's own direction (length 1)

float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

Vec2 Unit(Vec2 v) {
  const float l = v.Length();
  return l > 1e-4f ? v / l : Vec2{};
}

// The skill the reaction, aim, push and lapses are read at.
float Steepened(float skill) {
  const float spread = skill > kMiddleSkill ? kSpreadAbove : kSpreadBelow;
  return std::clamp(kMiddleSkill + (skill - kMiddleSkill) * spread, 0.0f, 1.0f);
}

// The share of the steering that keeps out of fast enemy weapons' paths (above 0) or runs into
// them (below 0).
float Care(float skill) {
  const float ahead = skill - kMiddleSkill;
  return ahead > 0 ? std::min(1.0f, ahead * kCarePerSkill) : std::max(-1.0f, ahead * kCarelessPerSkill);
}

}  // namespace

ReferencePlayer::ReferencePlayer(float skill, uint64_t seed)
    : skill_(std::clamp(skill, 0.0f, 1.0f)),
      steep_(Steepened(skill_)),
      care_(Care(skill_)),
      reactionFrames_(
          static_cast<int>(std::lround((kSlowestReaction + (kFastestReaction - kSlowestReaction) * steep_) / kDt))),
      aimNoise_(kWidestAimNoise * (1 - steep_)),
      push_(kWeakestPush + (1 - kWeakestPush) * steep_),
      random_(seed) {}

Vec2 ReferencePlayer::Seen(Vec2 now) {
  seen_.push_back(now);
  while (static_cast<int>(seen_.size()) > reactionFrames_ + 1) seen_.pop_front();
  return seen_.front();
}

Vec2 ReferencePlayer::Noisy(Vec2 dir, int64_t frame) {
  if (frame >= nextAim_) {
    // A bell-shaped error: the sum of three even draws.
    float sum = 0;
    for (int i = 0; i < 3; ++i) sum += random_.randf(-1, 1);
    aimError_ = sum / 3 * aimNoise_ * 1.7f;
    nextAim_ = frame + kAimHold;
  }
  const float c = std::cos(aimError_), s = std::sin(aimError_);
  return {dir.x * c - dir.y * s, dir.x * s + dir.y * c};
}

void ReferencePlayer::Steer(World& w, Vec2 dir) {
  Input& in = w.mutableInput();
  dir = dir * push_;
  in.horizontal = std::clamp(dir.x, -1.0f, 1.0f);
  in.vertical = std::clamp(dir.y, -1.0f, 1.0f);
}

bool ReferencePlayer::AnswerScreens(World& w, int64_t frame) {
  const bool mayTap = frame - lastTap_ > kTapEvery;
  auto tap = [&](const std::string& line) {
    if (mayTap && Tap(w, line)) lastTap_ = frame;
    return true;
  };
  // An offer pauses the battle whatever step a tutorial is at: it is answered first. The revive
  // offer's button is pressed only while the offer shows; parked out of view it waits unseen.
  if (UnderCamera(w, "weaponOffer") && w.Find("b_notNeed")) return tap("tapobj b_notNeed");
  if (ReviveOfferWaits(w) && w.Find(objects::b_notNeedRevive)) return tap("tapobj b_notNeedRevive");
  for (const char* notice : {"tapToContin", "tapContin1", "tapContin2"})
    if (w.Find(notice)) return tap("tap 0 0");
  if (w.Find("tapReleaseHand")) return tap("tapobj releaseButton");
  if (ObjectRef circle = w.Find("ARROW_move")) {  // into the marked circle
    ObjectRef area = circle->FindChild("area");
    // Its right side: the ledge the circle stands on is flown past, not into.
    if (GameObject* body = HeroBody(w))
      Steer(w, (area ? area : circle)->Position().xy() + Vec2{kPastTheLedge, 0} - body->Position().xy());
    return true;
  }
  if (ObjectRef arrow = w.Find("weaponArrow")) {  // it lies on the new weapon
    GameObject* body = HeroBody(w);
    const Controll* control = body ? body->GetComponent<Controll>() : nullptr;
    // Still (or again) holding a weapon, the hero cannot take the new one: it lets go first.
    if (control && control->weapon) return tap("tapobj releaseButton");
    if (body) Steer(w, arrow->Position().xy() - body->Position().xy());
    return true;
  }
  return false;
}

void ReferencePlayer::Drive(World& w, int64_t frame) {
  Input& in = w.mutableInput();
  in.horizontal = in.vertical = 0;
  GameObject* body = HeroBody(w);
  ObjectRef manager = w.Find(objects::MainConfig);
  Stats* mine = StatsOf(body);
  if (!body || !manager || !mine || mine->hp <= 0) return;
  const Vec2 me = body->Position().xy();
  if (frame >= nextLapse_) {
    lapsing_ = random_.randf(0, 1) < kMostLapses * (1 - steep_);
    nextLapse_ = frame + kLapseFrames;
  }
  if (lapsing_) return;

  // Disarmed: to the nearest free weapon first.
  const Controll* control = body->GetComponent<Controll>();
  if (control && !control->weapon) {
    float best = 1e9f;
    Vec2 at;
    for (const ObjectRef& weapon : w.FindWithTag("WeaponFree")) {
      if (!weapon || !weapon->ActiveInHierarchy()) continue;
      // A weapon keeps that tag once picked up: one in an enemy's hands is not free.
      const WeaponMain* held = weapon->GetComponent<WeaponMain>();
      if (held && held->player) continue;
      float d = Distance(weapon->Position().xy(), me);
      if (d < best) best = d, at = weapon->Position().xy();
    }
    if (best < 1e8f) {
      Steer(w, Noisy(Careful(*body, (at - me) / std::max(best, 0.001f)), frame));
      return;
    }
  }

  // The weakest enemy standing (the nearest of equals): the manager's fighters and the bots
  // that come one after another.
  std::vector<GameObject*> enemies;
  for (const ObjectRef& p : manager->GetComponent<MainConfig>()->players)
    if (p && p.Get() != body) enemies.push_back(p.Get());
  if (w.Creations() != creations_) {
    creations_ = w.Creations();
    bodies_.clear();
    for (GameObject* o : w.AllObjects())
      if (o->Name() == "_BodyMain") bodies_.push_back(o->Ref());
  }
  for (const ObjectRef& b : bodies_)
    if (b && b.Get() != body && b->ActiveInHierarchy() &&
        std::find(enemies.begin(), enemies.end(), b.Get()) == enemies.end())
      enemies.push_back(b.Get());
  float bestScore = 1e9f, enemiesHp = 0;
  GameObject* target = nullptr;
  for (GameObject* e : enemies) {
    Stats* s = StatsOf(e);
    if (!s || s->hp <= 0) continue;
    enemiesHp += s->hp;
    float score = s->hp * 100 + Distance(e->Position().xy(), me);
    if (score < bestScore) bestScore = score, target = e;
  }
  if (enemiesHp < lastEnemiesHp_ - 0.01f) lastHit_ = frame;
  lastEnemiesHp_ = enemiesHp;
  if (!target) return;

  // Nothing hit for a while: the enemy is pinned where the weapon cannot swing; away and again.
  const int64_t since = frame - lastHit_;
  if (since > kDeadlock + kBreakAway) lastHit_ = frame;
  if (since > kDeadlock) {
    const float d = std::max(Distance(Vec2{}, me), 0.001f);
    Steer(w, Vec2{-me.x / d, -me.y / d});
    return;
  }

  const Vec2 aim = Seen(target->Position().xy());
  const float d = std::max(Distance(aim, me), 0.001f);
  const Vec2 to = (aim - me) / d;
  const Vec2 side = (frame / kTurnEvery) % 2 ? Vec2{to.y, -to.x} : Vec2{-to.y, to.x};
  const bool hurt = mine->maxHp > 0 && mine->hp < mine->maxHp * kHurtShare;
  Vec2 dir;
  if (hurt)
    dir = d < kKeepAway ? side * 0.9f - to * 0.4f : d > kKeepAway * 1.4f ? to : side;
  else
    dir = d > kCloseIn ? to : side * 0.9f + to * 0.3f;
  Steer(w, Noisy(Careful(*body, dir), frame));
}

Vec2 ReferencePlayer::Careful(const GameObject& body, Vec2 dir) const {
  if (care_ == 0) return dir;
  const float share = std::abs(care_), way = care_ > 0 ? kDodgeWeight : -kDodgeWeight;
  return dir * (1 - share) + Unit(Unit(dir) + OutOfTheWay(body) * way) * share;
}

Vec2 ReferencePlayer::OutOfTheWay(const GameObject& body) const {
  const Vec2 me = body.Position().xy();
  Vec2 away;
  for (const ObjectRef& b : bodies_) {
    if (!b || b.Get() == &body || !b->ActiveInHierarchy()) continue;
    const Controll* control = b->GetComponent<Controll>();
    GameObject* weapon = control ? control->weapon.Get() : nullptr;
    const RigidBody2D* wb = weapon ? weapon->Body() : nullptr;
    if (!wb) continue;
    const Vec2 at = weapon->Position().xy(), v = wb->Velocity();
    const float near = Distance(at, me);
    if (near > kDodgeNear || v.Length() < kDodgeFast) continue;
    // Out of its path: to the side of its flight that the body is on, more the nearer it is.
    const Vec2 path = Unit(v);
    Vec2 side = Vec2{-path.y, path.x};
    if (Cross(path, me - at) < 0) side = -side;
    away += side * (1 - near / kDodgeNear);
  }
  return away;
}

// --- the progression ----------------------------------------------------------------------

void Progression::ReadRecipes(World& w) {
  recipes_.clear();
  SceneBuild built = w.services().scenes->Build(w, "MainMenu");
  std::vector<GameObject*> stack;
  for (const ObjectRef& r : built.roots)
    if (r) stack.push_back(r.Get());
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    for (const ObjectRef& c : o->Children())
      if (c) stack.push_back(c.Get());
    const craftItem* c = o->GetComponent<craftItem>();
    if (!c || c->itsResource) continue;
    WeaponRecipe r{.templateIndex = std::atoi(c->identificator.c_str()),
                   .wood = c->wood,
                   .iron = c->iron,
                   .rock = c->rock,
                   .powder = c->powder,
                   .lava = c->lava,
                   .diamond = c->diamond,
                   .gold = c->gold,
                   .gem = c->gem};
    recipes_.push_back(r);
  }
  w.DiscardStaged(built.roots);
  std::sort(recipes_.begin(), recipes_.end(),
            [](const WeaponRecipe& a, const WeaponRecipe& b) { return a.templateIndex < b.templateIndex; });
}

void Progression::ReadSkinPrices(World& w) {
  ObjectRef o = w.Find(objects::SkinCollector);
  const SkinCollector* c = o ? o->GetComponent<SkinCollector>() : nullptr;
  if (c) skinPrices_ = c->skinPrice;
}

namespace {

int EquippedTemplate(const ProfileStore& p) {
  const std::string record = items::EquippedRecord(p);
  return record.empty() ? -1 : items::TemplateIndexOf(record);
}

std::vector<currency::Cost> Price(const WeaponRecipe& r) {
  return {{keys::wood.Name(), r.wood},     {keys::iron.Name(), r.iron}, {keys::rock.Name(), r.rock},
          {keys::powder.Name(), r.powder}, {keys::lava.Name(), r.lava}, {keys::diamond.Name(), r.diamond},
          {keys::gold.Name(), r.gold},     {keys::gem.Name(), r.gem}};
}

bool Covers(const ProfileStore& p, const std::vector<currency::Cost>& price) {
  return std::all_of(price.begin(), price.end(), [&](const currency::Cost& c) { return p.GetInt(c.key) >= c.amount; });
}

std::string Describe(const std::vector<currency::Cost>& price) {
  std::string out;
  for (const currency::Cost& c : price)
    if (c.amount > 0) out += fmt::format("{}{} {}", out.empty() ? "" : ", ", c.amount, c.key);
  return out;
}

}  // namespace

const WeaponRecipe* Progression::BestCraft(const ProfileStore& p, bool affordableOnly) const {
  const int equipped = EquippedTemplate(p);
  const WeaponRecipe* best = nullptr;
  for (const WeaponRecipe& r : recipes_) {
    if (r.templateIndex <= equipped) continue;
    if (affordableOnly && !Covers(p, Price(r))) continue;
    // The best it can afford; the cheapest better one when it is saving.
    if (affordableOnly ? !best || r.templateIndex > best->templateIndex : !best) best = &r;
  }
  return best;
}

bool Progression::CanUpgrade(const ProfileStore& p, std::string* rune) const {
  const std::string record = items::EquippedRecord(p);
  if (record.empty()) return false;
  const int cost = weaponUpgradePanel::RuneCost(items::ParseRecord(record).level);
  int most = 0;
  for (const auto& r : weaponUpgradePanel::kRunes) {
    int have = p.GetInt(r.key);
    if (have >= cost && have > most) {
      most = have;
      if (rune) *rune = r.key;
    }
  }
  return most > 0 && keys::gold.Get(p) >= cost * weaponUpgradePanel::kGoldPerRune;
}

int Progression::CheapestSkin(const ProfileStore& p) const {
  int best = -1;
  for (size_t i = 1; i < skinPrices_.size(); ++i)
    if (keys::SkinOwned(static_cast<int>(i)).Get(p) != 1 &&
        (best < 0 || skinPrices_[i] < skinPrices_[static_cast<size_t>(best)]))
      best = static_cast<int>(i);
  return best;
}

std::vector<std::string> Progression::Spend(ProfileStore& p, Random& random) {
  std::vector<std::string> bought;
  for (bool any = true; any;) {
    any = false;
    if (const WeaponRecipe* r = BestCraft(p, true)) {
      if (currency::Pay(p, Price(*r))) {
        items::Added added = items::CreateItem(p, DrawCraftedWeaponRecord(random, std::to_string(r->templateIndex)));
        keys::weapon.Set(p, std::to_string(added.number));
        bought.push_back(fmt::format("craft weapon {}", r->templateIndex));
        any = true;
        continue;
      }
    }
    std::string rune;
    if (CanUpgrade(p, &rune)) {
      const std::string number = keys::weapon.Get(p);
      items::Record item = items::ParseRecord(keys::ItemRecord(number).Get(p), number);
      const int cost = weaponUpgradePanel::RuneCost(item.level);
      if (currency::Pay(p, {{rune, cost}, {keys::gold.Name(), cost * weaponUpgradePanel::kGoldPerRune}})) {
        for (const auto& r : weaponUpgradePanel::kRunes)
          if (rune == r.key) {
            const items::Record add = items::ParseRecord(r.hash);
            item.level += add.level, item.damage += add.damage, item.crit += add.crit, item.stun += add.stun;
            item.disarm += add.disarm, item.drag += add.drag, item.weight += add.weight;
          }
        keys::ItemRecord(number).Set(p, items::BuildRecord(item));
        bought.push_back(fmt::format("upgrade weapon to level {} with {}", item.level, rune));
        any = true;
        continue;
      }
    }
    const int level = keys::charLevel.Get(p);
    if (keys::gem.Get(p) >= CharacterLevelCost(level) && currency::PayGoldGem(p, 0, CharacterLevelCost(level))) {
      keys::charLevel.Add(p, 1);
      const auto& skill = characterUpgrade::kSkills[static_cast<size_t>(random.rand(1, 9) - 1)];
      skill.key->Add(p, 1);
      bought.push_back(fmt::format("character level {} ({})", level + 1, skill.key->Name()));
      any = true;
      continue;
    }
    // A skin only from gold it is not saving for the next weapon.
    const WeaponRecipe* saving = BestCraft(p, false);
    const int spare = keys::gold.Get(p) - (saving ? saving->gold : 0);
    const int skin = CheapestSkin(p);
    if (skin > 0 && spare >= skinPrices_[static_cast<size_t>(skin)] &&
        currency::PayGoldGem(p, skinPrices_[static_cast<size_t>(skin)], 0)) {
      keys::SkinOwned(skin).Set(p, 1);
      keys::curSkin.Set(p, skin);
      bought.push_back(fmt::format("skin {}", skin));
      any = true;
    }
  }
  return bought;
}

std::string Progression::Next(const ProfileStore& p) const {
  if (const WeaponRecipe* r = BestCraft(p, false))
    return fmt::format("craft weapon {}: {}", r->templateIndex, Describe(Price(*r)));
  const std::string record = items::EquippedRecord(p);
  if (!record.empty()) {
    const int cost = weaponUpgradePanel::RuneCost(items::ParseRecord(record).level);
    return fmt::format("upgrade: {} of a rune, {} gold", cost, cost * weaponUpgradePanel::kGoldPerRune);
  }
  return fmt::format("character level: {} gems", CharacterLevelCost(keys::charLevel.Get(p)));
}

}  // namespace tf
