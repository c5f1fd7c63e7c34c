/*
 * Plays many headless battles and turns their results into CSV tables and charts.
 * RunBalanceCommand reads the options and passes them to RunBalance for the ladder and survival,
 * where a battle starts from a fresh profile in memory, or to RunStoryBalance, where a run carries
 * one profile through its levels. Both hand work to threads through an atomic counter, no two
 * threads share a Game, and both reach Fight, which steps one world frame by frame. Seeds follow
 * from the report's seed, the step and the index, not from the thread that plays.
 * WriteBalanceReport then groups the battles by step or level. The stop flag, which SIGINT sets,
 * is looked at before each frame of a fight, so an interrupted report keeps the battles already
 * finished.
 */
#include "app/Balance.h"

#include <fmt/format.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <fstream>
#include <map>
#include <thread>

#include "app/App.h"
#include "app/InputScript.h"
#include "app/ReferencePlayer.h"
#include "battle/BOT.h"
#include "battle/BotMovePivot.h"
#include "battle/MainConfig.h"
#include "battle/Stats.h"
#include "platform/base/Log.h"
#include "platform/physics/Physics.h"
#include "platform/scene/SceneLibrary.h"
#include "platform/sdl/Window.h"
#include "profile/Keys.h"
#include "profile/ObjectNames.h"

namespace tf {

namespace fs = std::filesystem;

namespace {

// The fixed step of every simulated frame. Battle lengths are counted in frames and multiplied by
// this, so they are game time and do not depend on how fast the machine runs.
constexpr float kDt = 1.0f / 60;
constexpr int kArenasPerKind = 5;  // "1multiplayer1v1" ... "5multiplayer1v1"
// Every game starts at this same local time, so that nothing read from the clock differs between
// two reports with one seed.
constexpr const char* kClock = "2026-02-03T09:07:30";
// The steering pivot every arena bot copies.
constexpr const char* kBotPivotTemplate = "arena/botPivot";
// What --arena accepts. The multiplayer names are also the ends of scene names (SceneFor), while
// "survival" and "story" are told apart by the two tests below and take paths of their own.
constexpr std::array<const char*, 5> kKinds{"multiplayer1v1", "multiplayer5", "multiplayer5nw", "survival", "story"};
// Game time after a story battle's end in which the run opens the chest the level gives.
constexpr int64_t kAfterEndFrames = 6 * 60;
// The first story level played in one of the late arenas, and how many of them there are.
constexpr int kFirstLateLevel = 18, kLateArenas = 5;

bool IsSurvival(const BalanceOptions& o) { return o.arena == "survival"; }
bool IsStory(const BalanceOptions& o) { return o.arena == "story"; }

// Battles go round the five arenas by index: index 0 plays "1multiplayer1v1", index 7 plays 7 % 5
// + 1 = 3, "3multiplayer1v1". Survival's scenes are spelled with a capital, "3Survival", so the
// option's own text cannot be used for them.
std::string SceneFor(const BalanceOptions& o, int index) {
  int n = index % kArenasPerKind + 1;
  return IsSurvival(o) ? fmt::format("{}Survival", n) : fmt::format("{}{}", n, o.arena);
}

// Step and index fill separate halves of the word, and the mixing after that can be undone, so
// under one report seed two different pairs (index not negative) never get the same battle seed.
// Neighbouring pairs still end far apart.
uint64_t BattleSeed(uint64_t seed, int step, int index) {
  uint64_t x = seed * 0x9e3779b97f4a7c15ull ^ (static_cast<uint64_t>(step) << 32) ^ static_cast<uint64_t>(index);
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

// The hero's body gets a bot of its own, steered like any other; the hero's weapon, stats and
// place stay as the arena made them.
bool SeatBot(World& w, std::string& error) {
  // Everything that can be missing is looked up before the component is added, so a failure leaves
  // the hero's body without a half-made bot.
  ObjectRef hero = w.Find(objects::HERO);
  ObjectRef body = hero ? hero->FindChild("_BodyMain") : ObjectRef{};
  if (!body) {
    error = fmt::format("scene \"{}\" has no HERO/_BodyMain", w.ActiveSceneName());
    return false;
  }
  std::vector<std::string> faults;
  ObjectRef pivot = w.services().scenes->Template(w, kBotPivotTemplate, faults);
  if (!pivot) {
    error = fmt::format("the hero's bot has no steering pivot: {}", faults.empty() ? "no template" : faults.front());
    return false;
  }
  // The pivot is handed over here because the bot steers by it; AimAtSurvivalBots later reaches
  // the same pivot through this field.
  BOT& bot = body->AddComponent<BOT>();
  bot.Difficult = kSeatBotDifficulty;
  bot.movePivot = pivot;
  return true;
}

// Survival's stream of bots stays off the battle manager's list of fighters, which is where a
// bot looks for its target; the seat's bot is pointed at the nearest of them instead.
void AimAtSurvivalBots(World& w) {
  ObjectRef hero = w.Find(objects::HERO);
  ObjectRef body = hero ? hero->FindChild("_BodyMain") : ObjectRef{};
  BOT* bot = body ? body->GetComponent<BOT>() : nullptr;
  if (!bot || !bot->movePivot) return;
  // A fighter's Stats sit on the parent of its "_BodyMain", so health is read one level up. A body
  // that is gone, inactive or without a parent counts as dead.
  auto alive = [](const ObjectRef& b) {
    GameObject* o = b.Get();
    Stats* s = o && o->ParentPtr() ? o->ParentPtr()->GetComponent<Stats>() : nullptr;
    return o && o->ActiveInHierarchy() && s && s->hp > 0;
  };
  // A living target is kept even if another bot has come nearer, so the seat does not waver
  // between two, and the search through all objects below runs only when a new target is needed.
  // The hero's own body is not accepted as a target.
  if (bot->targetPlayer && bot->targetPlayer != body && alive(bot->targetPlayer)) return;
  ObjectRef best;
  float bestDistance = 1e9f;
  for (GameObject* o : w.AllObjects()) {
    if (o->Name() != "_BodyMain" || o == body.Get() || !alive(o->Ref())) continue;
    float d = Distance(o->Position(), body->Position());
    if (d < bestDistance) bestDistance = d, best = o->Ref();
  }
  // With nobody alive between two arrivals the old target stays as it is, and the search is made
  // again before the next frame.
  if (!best) return;
  bot->targetPlayer = best;
  // The bot and its pivot each hold a target of their own; setting just one would leave the two
  // pointing at different fighters.
  if (BotMovePivot* pivot = bot->movePivot->GetComponent<BotMovePivot>()) pivot->target = best;
}

// The revive offer stops the battle's time; the seat's bot turns it down, as a player without
// videos would.
void DeclineRevive(World& w) {
  // A stopped clock is the sign that the offer may be open. Without the refusal button in the
  // scene nothing is pressed, so a pause for another reason is left alone.
  if (w.time().timeScale != 0) return;
  ObjectRef no = w.Find(objects::b_notNeedRevive);
  if (!no) return;
  Collider2D* c = no->GetComponent<Collider2D>();
  if (!c) return;
  // The press is written straight into the input in world coordinates, at the centre of the
  // button's collider, so no screen position or camera is needed. It has to be set before
  // World::Frame, which is why Fight calls this first.
  Input& in = w.mutableInput();
  in.pressBegan = true;
  in.pointerWorld = c->WorldCenter();
  in.pointerWorldValid = true;
}

// Takes its list by value, since sorting must not reorder the caller's. An even count gives the
// mean of the middle two, so 2, 4, 7, 9 gives 5.5; an empty list gives zero, which the tables then
// show.
template <class T>
T Median(std::vector<T> v) {
  if (v.empty()) return T{};
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : static_cast<T>((v[n / 2 - 1] + v[n / 2]) / 2);
}

}  // namespace

// Accepts "bot", "idle" and "model:S", and gives nullopt for anything else. A default BalanceSeat
// is the bot's.
std::optional<BalanceSeat> BalanceSeat::Parse(std::string_view text) {
  if (text == "bot") return BalanceSeat{};
  if (text == "idle") return BalanceSeat{.kind = Kind::Idle};
  if (!text.starts_with("model:")) return std::nullopt;
  const std::string number(text.substr(6));
  char* end = nullptr;
  const float skill = std::strtof(number.c_str(), &end);
  // The end pointer must stand at the end of the text, so "model:0.5x" is refused, as is "model:"
  // with no number. The range test is written as a negated "inside" so that NaN, for which every
  // comparison is false, is refused too.
  if (number.empty() || *end != 0 || !(skill >= 0 && skill <= 1)) return std::nullopt;
  return BalanceSeat{.kind = Kind::Model, .skill = skill};
}

// The text Parse reads back, used in chart titles. {:g} drops trailing zeros, so skill 0.5 gives
// "model:0.5".
std::string BalanceSeat::Name() const {
  switch (kind) {
    case Kind::Bot:
      return "bot";
    case Kind::Idle:
      return "idle";
    case Kind::Model:
      break;
  }
  return fmt::format("model:{:g}", skill);
}

// The 95% Wilson score interval of a win rate, which keeps a sensible width for few battles and
// for rates of 0 or 1. Eight wins of ten give a centre of 0.717 and a half width of 0.227, so
// about 0.49 to 0.94.
void WilsonInterval(int wins, int n, double& low, double& high) {
  if (n <= 0) {
    // No battles say nothing about the rate, so the whole range is given, and the division by n
    // below is never reached with zero.
    low = 0, high = 1;
    return;
  }
  constexpr double z = 1.959963984540054;
  const double p = static_cast<double>(wins) / n;
  const double d = 1 + z * z / n;
  const double centre = (p + z * z / (2.0 * n)) / d;
  const double half = z * std::sqrt(p * (1 - p) / n + z * z / (4.0 * n * n)) / d;
  // Rounding can carry a bound just past the end of the range when no battle or every battle was
  // won, hence the clamps.
  low = std::max(0.0, centre - half);
  high = std::min(1.0, centre + half);
}

namespace {

// The fighters' health, read after each frame for the hits they took. The fighters are looked
// for among all objects only after a frame that made objects or components; after any other
// frame the ones found last are all there can be (some may have gone).
class HitWatch {
 public:
  // Appends to `hits` each loss of health since the last call. It must be called once after every
  // frame: damage and healing within one frame are seen only as their sum, and two hits in it as
  // one.
  void Look(World& w, std::vector<float>& hits) {
    if (w.Creations() != creations_) {
      creations_ = w.Creations();
      // Only the list of fighters is rebuilt. `seen_` is kept, so a fighter known before still has
      // its last health to compare with.
      fighters_.clear();
      for (GameObject* o : w.AllObjects())
        if (o->GetComponent<Stats>()) fighters_.push_back(o->Ref());
    }
    for (const ObjectRef& ref : fighters_) {
      GameObject* o = ref.Get();
      Stats* s = o ? o->GetComponent<Stats>() : nullptr;
      // A fighter destroyed since the list was made, or stripped of its Stats, is passed over; its
      // old entry in `seen_` stays and does no harm.
      if (!s) continue;
      auto it = std::find_if(seen_.begin(), seen_.end(), [&](const Seen& e) { return e.fighter == ref; });
      // The first sight of a fighter only sets the value to compare with, so its starting health
      // is not taken for a hit.
      if (it == seen_.end()) {
        seen_.push_back({ref, s->hp});
        continue;
      }
      // Health going 100, 70, 90, 85 gives hits of 30 and 5: the rise to 90 is no hit, but it is
      // stored, and the next loss is measured from it.
      if (s->hp < it->hp) hits.push_back(it->hp - s->hp);
      it->hp = s->hp;
    }
  }

 private:
  struct Seen {
    ObjectRef fighter;
    float hp;
  };
  // The world's count of creations at the last search. While it stays the same no new fighter can
  // exist, which spares a walk through all objects each frame.
  uint64_t creations_ = 0;
  std::vector<ObjectRef> fighters_;
  std::vector<Seen> seen_;
};

}  // namespace

namespace {

// Plays the battle loaded in `w` to its end (or kBalanceBattleSeconds) with the seat's player.
void Fight(World& w, const BalanceOptions& options, uint64_t seed, BalanceBattle& out,
           const std::atomic<bool>* stop = nullptr) {
  // Filled only for the model's seat. The bot's seat is a component in the world and steers itself
  // within World::Frame; the idle seat has neither, and its hero is left without a driver.
  std::optional<ReferencePlayer> model;
  if (options.seat.kind == BalanceSeat::Kind::Bot) {
    if (!SeatBot(w, out.error)) return;
  } else if (options.seat.kind == BalanceSeat::Kind::Model) {
    // The constant keeps the model's seed different from `seed`, which in a ladder battle also
    // seeds the game, so the two do not draw the same numbers.
    model.emplace(options.seat.skill, seed ^ 0x5eedf00du);
  }
  HitWatch watch;
  // The time limit as a count of frames. The loop counts from 1, so `f` is also the number of
  // frames played once World::Frame returns.
  const int64_t maxFrames = static_cast<int64_t>(kBalanceBattleSeconds / kDt);
  for (int64_t f = 1; f <= maxFrames; ++f) {
    // Leaves `played` unset and `error` empty. Callers tell an interrupted battle from a faulty
    // one by exactly this.
    if (stop && stop->load(std::memory_order_relaxed)) return;
    if (model) {
      // While the model is answering a screen it does not also drive the hero, so one frame never
      // carries both kinds of input.
      if (!model->AnswerScreens(w, f)) model->Drive(w, f);
    } else {
      DeclineRevive(w);
      if (IsSurvival(options) && f > 1 && options.seat.kind == BalanceSeat::Kind::Bot)
        AimAtSurvivalBots(w);  // after the bot took its own pivot
    }
    w.Frame(kDt);
    // Looked up again after each frame, so a battle whose manager has gone ends with an error
    // instead of running on to the time limit.
    ObjectRef managerObj = w.Find(objects::MainConfig);
    MainConfig* mc = managerObj ? managerObj->GetComponent<MainConfig>() : nullptr;
    if (!mc) {
      out.error = fmt::format("scene \"{}\" lost its _MainConfig", out.scene);
      return;
    }
    // Before the test for the end, so that the blow that ended the battle is among the hits.
    watch.Look(w, out.hits);
    if (mc->gameEnd) {
      Stats* hero = w.Find(objects::HERO) ? w.Find(objects::HERO)->GetComponent<Stats>() : nullptr;
      // A ladder battle is won when the hero still has health at its end. Survival is only ever
      // ended by defeat here, and its result is the kills. For story levels above 0 PlayStoryRun
      // replaces this verdict with the profile's.
      out.won = !IsSurvival(options) && hero && hero->hp > 0;
      out.kills = mc->deathNum;
      out.seconds = static_cast<double>(f) * kDt;
      out.played = true;
      return;
    }
  }
  // Reached when no end came within the limit. Such a battle counts as played and not won, so it
  // lowers the win rate, and it is counted in the timeouts column as well.
  ObjectRef managerObj = w.Find(objects::MainConfig);
  out.kills = managerObj ? managerObj->GetComponent<MainConfig>()->deathNum : 0;
  out.timedOut = true;
  out.played = true;
  out.seconds = kBalanceBattleSeconds;
}

}  // namespace

// For a single battle: the game is made for it and destroyed on return.
BalanceBattle PlayBalanceBattle(const BalanceOptions& options, int step, int index, const std::atomic<bool>& stop) {
  std::unique_ptr<Game> game;
  return PlayBalanceBattle(options, step, index, stop, game);
}

// Plays one battle on `game`, which the caller keeps between calls. An empty pointer is filled by
// a full Init; a game already there is only restarted, which keeps its scene list and components.
BalanceBattle PlayBalanceBattle(const BalanceOptions& options, int step, int index, const std::atomic<bool>& stop,
                                std::unique_ptr<Game>& game) {
  BalanceBattle out;
  out.step = step;
  out.index = index;
  out.scene = SceneFor(options, index);
  // The seed comes from the battle's place in the report, so a battle can be played again alone
  // with the same seed, whichever worker had it before.
  const uint64_t seed = BattleSeed(options.seed, step, index);
  AppOptions o;
  o.scene = out.scene;
  o.headless = true;
  o.dt = kDt;
  o.seed = seed;
  o.clock = LocalDateTime::ParseIso(kClock);
  o.memoryProfile = true;
  // Whole numbers and strings travel in separate lists, since the profile stores them as different
  // kinds of value.
  for (const KitValue& v : options.kit) {
    if (v.isInt)
      o.profileInts.emplace_back(v.key, v.intValue);
    else
      o.profileStrings.emplace_back(v.key, v.stringValue);
  }
  // The ladder step is handed to the game as this profile value, which is how one arena becomes
  // harder or easier. It is added after the kit's values, for a kit is copied from a whole story
  // profile. Survival has no step and leaves the value alone.
  if (!IsSurvival(options)) o.profileInts.emplace_back(std::string(keys::winCoef.Name()), step);
  o.dataDir = GameDataDir(options.dataDir);
  if (!game) {
    game = std::make_unique<Game>();
    if (!game->Init(o, out.error)) {
      // A game that failed to start is dropped, so the next battle of this worker begins with a
      // full Init and not on a half-loaded scene. The error goes back in the result.
      game.reset();
      return out;
    }
  } else if (!game->RestartInMemory(o, out.error)) {
    game.reset();
    return out;
  }
  Fight(game->world(), options, seed, out, &stop);
  return out;
}

namespace {
// Declared ahead because RunBalance plays a story to earn the kit, before the story's own code.
std::vector<BalanceBattle> PlayStoryRun(const BalanceOptions& options, int run, const std::atomic<bool>& stop,
                                        std::atomic<int>& done, std::vector<KitValue>* kit = nullptr);
}  // namespace

// Plays every battle of every step and returns them in order of step, then index, whatever order
// the threads finish in. `onProgress` is called from the calling thread only.
BalanceRun RunBalance(const BalanceOptions& options, const std::atomic<bool>& stop,
                      const std::function<void(int, int)>& onProgress) {
  BalanceOptions kitted = options;
  // A kit given by the caller is used as it is. Otherwise one story is played up to the level
  // before the wanted one: kit level 10 plays through level 9 and takes the profile as it stands
  // on reaching 10.
  if (options.kitLevel > 0 && options.kit.empty()) {
    BalanceOptions story = options;
    story.arena = "story";
    story.firstStep = kStoryFirstLevel, story.lastStep = options.kitLevel - 1;
    // The kit is the reference's, whoever then takes the seat, so that seats compare on it.
    story.seat = {.kind = BalanceSeat::Kind::Model, .skill = kReferenceSkill};
    // A counter the story run needs but nobody reads here, as the bar shows the battles only. The
    // story's battles are dropped too; just the profile left at the end is wanted.
    std::atomic<int> played{0};
    PlayStoryRun(story, 0, stop, played, &kitted.kit);
  }
  BalanceRun run;
  // Survival has no ladder, so all its runs fall under the single step 0.
  const int first = IsSurvival(kitted) ? 0 : kitted.firstStep;
  const int last = IsSurvival(kitted) ? 0 : kitted.lastStep;
  // All slots are made before a thread starts, so the vector never moves while workers write to
  // it. With 20 battles a step from step 0, slot 45 is step 2, index 5. Keeping a step's battles
  // together is also what Rows relies on.
  for (int s = first; s <= last; ++s)
    for (int i = 0; i < kitted.battles; ++i) {
      BalanceBattle b;
      b.step = s;
      b.index = i;
      b.scene = SceneFor(kitted, i);
      run.battles.push_back(b);
    }
  const int total = static_cast<int>(run.battles.size());
  // hardware_concurrency may return 0 when the count is unknown, hence at least one. There are
  // never more threads than battles, since a spare one would have nothing to take.
  int threads =
      kitted.threads > 0 ? kitted.threads : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  threads = std::min(threads, std::max(1, total));
  std::atomic<int> next{0}, done{0};
  auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t)
    workers.emplace_back([&] {
      std::unique_ptr<Game> game;  // made by the worker's first battle, played again by the others
      for (;;) {
        // Each index is handed out once, so two workers never write the same slot and the slots
        // need no lock. The counter may run past `total`, which simply ends the workers.
        int i = next.fetch_add(1);
        if (i >= total || stop.load()) return;
        BalanceBattle& slot = run.battles[static_cast<size_t>(i)];
        // The slot's step and index are read as arguments before the result replaces the slot.
        // `done` goes up only after that, so the bar counts finished battles.
        slot = PlayBalanceBattle(kitted, slot.step, slot.index, stop, game);
        done.fetch_add(1);
      }
    });
  // The calling thread only watches. After a stop it leaves at once, and the joins below wait
  // until each worker notices the flag, at the latest before its next frame.
  while (done.load() < total && !stop.load()) {
    if (onProgress) onProgress(done.load(), total);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  for (auto& w : workers) w.join();
  // Shown once more after the joins, when the count can no longer change.
  if (onProgress) onProgress(done.load(), total);
  run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.stopped = stop.load();
  for (auto& b : run.battles) run.played += b.played;
  return run;
}

namespace {

// Level 0 has a scene of its own, levels 1 to 17 use the scene named by their number, and later
// ones draw a late arena. Only those draws advance `random`, which the purchases share, so an
// extra call here would change the rest of the run.
std::string StorySceneFor(int level, Random& random) {
  if (level <= 0) return "firstBattle";
  if (level < kFirstLateLevel) return std::to_string(level);
  return std::to_string(kFirstLateLevel + random.rand(0, kLateArenas));
}

// After the end of a won story battle: the chest the level gives is opened and closed as a
// player does, until the end screen's buttons show.
void CloseChests(World& w) {
  // Steps the world for at most 360 frames, and gives up quietly if the end screen has not come by
  // then. It must run before PlayStoryRun reads the earnings, so that whatever the chest adds is
  // counted with the battle.
  std::string error;
  for (int64_t f = 1; f <= kAfterEndFrames; ++f) {
    const bool chest = w.Find("b_destroyParent") || w.Find("b_destroyParent2");
    // The end screen's buttons count only once no chest is left, as the two could be present
    // together.
    if (!chest && (w.Find("b_nextLevel") || w.Find("b_restart"))) return;
    // One tap every 15 frames, a quarter of a second, so that the chest has time to react before
    // it is tapped again.
    if (chest && f % 15 == 0)
      for (const char* button : {"b_destroyParent", "b_destroyParent2"})
        if (w.Find(button)) {
          // The tap is a one-line input script made for frame 1 and applied as frame 1, whatever
          // `f` is. It takes effect in the World::Frame below. Only the first button found is
          // tapped in a round.
          auto script = InputScript::Parse(fmt::format("1 tapobj {}\n", button), "balance", error);
          if (script) script->Apply(w, 1);
          break;
        }
    w.Frame(kDt);
  }
}

// One run of the story: its battles in order, the tries of each level until it is won.
std::vector<BalanceBattle> PlayStoryRun(const BalanceOptions& options, int run, const std::atomic<bool>& stop,
                                        std::atomic<int>& done, std::vector<KitValue>* kit) {
  // Gold, purchases and the level reached pass from battle to battle in one profile, so a run
  // cannot be split among threads. It returns the battles played so far when stopped or when a
  // scene fails.
  std::vector<BalanceBattle> battles;
  AppOptions o;
  // The 2000 here and the 1000 below stand where BattleSeed expects a step. They lie beyond the
  // story's levels, so these seeds do not meet those of the battles. `choices` serves both the
  // arenas and the purchases.
  Random choices(BattleSeed(options.seed, 2000, run));
  o.scene = StorySceneFor(options.firstStep, choices);
  o.headless = true;
  o.dt = kDt;
  o.seed = BattleSeed(options.seed, 1000, run);
  o.clock = LocalDateTime::ParseIso(kClock);
  o.memoryProfile = true;
  // The first arena is built by Init: it reads the level it is played at.
  if (options.firstStep > 0)
    o.profileStrings = {{std::string(keys::StoryLevel.Name()), std::to_string(options.firstStep)}};
  o.dataDir = GameDataDir(options.dataDir);
  Game game;
  BalanceBattle failed;
  failed.step = options.firstStep, failed.index = run;
  // Without a game there is no battle to report, so one unplayed entry carries the error to the
  // caller.
  if (!game.Init(o, failed.error)) return {failed};
  World& w = game.world();
  Progression progression;
  progression.ReadRecipes(w);
  bool loaded = true;  // Init loaded the first battle's arena
  for (int level = options.firstStep; level <= options.lastStep; ++level) {
    // The first arena was already drawn for Init, so its name is taken from the world; drawing
    // again could name another scene than the one loaded.
    bool won = false;
    // A lost level is played again in the same arena.
    const std::string arena = loaded ? w.ActiveSceneName() : StorySceneFor(level, choices);
    for (int attempt = 1; attempt <= kStoryMaxTries && !won; ++attempt) {
      // Returns before the kit is copied, so an interrupted story gives no kit.
      if (stop.load()) return battles;
      BalanceBattle b;
      b.step = level, b.index = run, b.attempt = attempt;
      ProfileStore& p = game.profile();
      if (level > 0) keys::StoryLevel.Set(p, std::to_string(level));
      b.scene = arena;
      // Every battle but the run's first loads its scene again, also for another try at the same
      // level, so no try starts among the remains of the last.
      if (!loaded) {
        auto faults = w.LoadSceneNow(b.scene);
        if (!faults.empty()) {
          b.error = faults.front();
          battles.push_back(b);
          return battles;
        }
      }
      loaded = false;
      // The try before may have ended paused (the revive offer still open over a victory); the
      // next battle starts running, as after the end screen's buttons.
      w.time().timeScale = 1;
      // Read before the battle, so that the earnings below are the difference the battle and its
      // chest made.
      const int gold = keys::gold.Get(p), gems = keys::gem.Get(p);
      // Run and try share the index: run 2, try 3 gives 2 * 64 + 3 = 131. Up to 63 tries a level,
      // no two battles of a level get the same seed.
      Fight(w, options, BattleSeed(options.seed, level, run * 64 + attempt), b, &stop);
      // An interrupted battle has no error and is left out of the list; a faulty one is kept so
      // that its error can be shown. Either way the run ends.
      if (!b.played) {
        if (!b.error.empty()) battles.push_back(b);
        return battles;
      }
      // The game itself moves the profile to the next level on a victory, so a number above this
      // level is the proof of one. Level 0 keeps Fight's verdict, as no level was written to the
      // profile for it.
      if (level > 0) b.won = keys::StoryLevelNumber(p) > level;
      if (b.won) CloseChests(w);
      won = b.won;
      // Taken before Spend, which lowers both amounts; the `After` values are read once the
      // purchases are made.
      b.goldEarned = keys::gold.Get(p) - gold;
      b.gemsEarned = keys::gem.Get(p) - gems;
      progression.ReadSkinPrices(w);
      b.bought = progression.Spend(p, choices);
      b.goldAfter = keys::gold.Get(p), b.gemsAfter = keys::gem.Get(p);
      b.next = progression.Next(p);
      p.Commit();
      battles.push_back(std::move(b));
      // Counts every try, so a run with defeats adds more than one for a level.
      done.fetch_add(1);
    }
    // Not won after every try: the run goes on at the next level, as a player who was helped.
    if (!won && level > 0) keys::StoryLevel.Set(game.profile(), std::to_string(level + 1));
  }
  // Copies the whole profile as the run leaves it, with each value's kind, for PlayBalanceBattle
  // to write into the ladder's fresh profiles.
  if (kit)
    for (const ProfileStore::Entry& e : game.profile().Entries())
      kit->push_back({.key = e.key, .isInt = e.isInt, .intValue = e.intValue, .stringValue = e.stringValue});
  return battles;
}

}  // namespace

// Shares out whole runs among the threads, since the battles of one run depend on each other.
BalanceRun RunStoryBalance(const BalanceOptions& options, const std::atomic<bool>& stop,
                           const std::function<void(int, int)>& onProgress) {
  BalanceRun run;
  const int runs = options.battles;
  // Every level's first try, for the bar; tries after a defeat come on top.
  const int total = runs * (options.lastStep - options.firstStep + 1);
  int threads =
      options.threads > 0 ? options.threads : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  threads = std::min(threads, std::max(1, runs));
  std::vector<std::vector<BalanceBattle>> results(static_cast<size_t>(runs));
  // `next` hands out runs, `done` counts tries for the bar, and `finished` counts runs. The wait
  // below goes by `finished`, because the number of tries is not known beforehand.
  std::atomic<int> next{0}, done{0}, finished{0};
  auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t)
    workers.emplace_back([&] {
      for (;;) {
        int i = next.fetch_add(1);
        if (i >= runs || stop.load()) return;
        // Each run has its own element of a vector sized beforehand, so workers do not touch each
        // other's results.
        results[static_cast<size_t>(i)] = PlayStoryRun(options, i, stop, done);
        finished.fetch_add(1);
      }
    });
  while (finished.load() < runs && !stop.load()) {
    // Held one below the total while runs are still going, since repeated tries could otherwise
    // fill the bar too early. Ten runs of levels 0 to 40 make a total of 410.
    if (onProgress) onProgress(std::min(done.load(), total - 1), total);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  for (auto& w : workers) w.join();
  if (onProgress) onProgress(stop.load() ? done.load() : total, total);
  run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.stopped = stop.load();
  // Joined in order of run, not of finishing, so the same seed lists the battles in the same
  // order.
  for (auto& r : results)
    for (auto& b : r) run.battles.push_back(std::move(b));
  for (auto& b : run.battles) run.played += b.played;
  return run;
}

namespace {

// One ladder step's line in the table and bar in the chart. The interval starts as 0 to 1, which
// means nothing is known yet.
struct StepRow {
  int step = 0;
  int battles = 0, wins = 0, timeouts = 0;
  double winRate = 0, low = 0, high = 1;
  double medianSeconds = 0, medianHit = 0, medianKills = 0;
};

// Starts a new row whenever the step changes, so battles of one step must lie next to each other;
// a step that came back later would get a second row. WriteStoryReport sorts its battles for this
// reason.
std::vector<StepRow> Rows(const BalanceRun& run) {
  std::vector<StepRow> rows;
  for (const BalanceBattle& b : run.battles) {
    if (rows.empty() || rows.back().step != b.step) rows.push_back({.step = b.step});
  }
  for (StepRow& r : rows) {
    std::vector<double> seconds, kills;
    std::vector<float> hits;
    for (const BalanceBattle& b : run.battles) {
      // Battles that were interrupted or failed count neither as wins nor as losses, so the win
      // rate rests on fewer battles then.
      if (b.step != r.step || !b.played) continue;
      ++r.battles;
      r.wins += b.won;
      r.timeouts += b.timedOut;
      seconds.push_back(b.seconds);
      kills.push_back(b.kills);
      // The hits of all the step's battles go into one list, so the median is that of a hit, and a
      // long battle with many hits weighs more than a short one.
      hits.insert(hits.end(), b.hits.begin(), b.hits.end());
    }
    r.winRate = r.battles ? static_cast<double>(r.wins) / r.battles : 0;
    WilsonInterval(r.wins, r.battles, r.low, r.high);
    r.medianSeconds = Median(seconds);
    r.medianHit = Median(hits);
    r.medianKills = Median(kills);
  }
  // A step none of whose battles was played (stopped early) has nothing to say.
  std::erase_if(rows, [](const StepRow& r) { return r.battles == 0; });
  return rows;
}

// --- the chart -------------------------------------------------------------------------

constexpr int kChartW = 1280, kChartH = 720;
constexpr float kLabelPixels = 26;  // capitals of 16 px

// Collects shapes for one picture in pixels, with y growing downwards. Items are kept in the order
// they are added, so backgrounds must go in before what is to lie over them.
struct Chart {
  DrawList list;
  void Rect(float x0, float y0, float x1, float y1, Color c) {
    DrawItem q;
    q.corners = {Vec2{x0, y0}, Vec2{x1, y0}, Vec2{x1, y1}, Vec2{x0, y1}};
    q.color = c;
    q.overlay = true;
    list.items.push_back(q);
  }
  // A line is a thin rectangle: `n` is half the width, square to the direction. From (0, 0) to
  // (10, 0) with width 4, n is (0, 2) and the corners lie at y = 2 and y = -2. The smallest length
  // keeps two equal points from dividing by zero.
  void Line(Vec2 a, Vec2 b, float width, Color c) {
    Vec2 d = b - a;
    float len = std::max(1e-3f, d.Length());
    Vec2 n{-d.y / len * width / 2, d.x / len * width / 2};
    DrawItem q;
    q.corners = {a + n, b + n, b - n, a - n};
    q.color = c;
    q.overlay = true;
    list.items.push_back(q);
  }
  // A text uses only the first corner, as its anchor. Callers pass align 1 for labels left of an
  // axis, -1 for those right of it and 0 for titles.
  void Text(const std::string& t, Vec2 at, int align, Color c, float px = kLabelPixels, float angle = 0) {
    DrawItem item;
    item.kind = DrawItem::Kind::Text;
    item.text = t;
    item.corners[0] = at;
    item.align = align;
    item.fontPixels = px;
    item.color = c;
    item.angle = angle;
    item.overlay = true;
    list.items.push_back(item);
  }
};

// Draws one bar per run for survival, otherwise one per row with its interval, and the battle
// length over them on a scale of its own. The story hands in its first tries alone.
void DrawChart(Chart& c, const BalanceOptions& options, const BalanceRun& run, const std::vector<StepRow>& rows) {
  const Color ink{0.92f, 0.93f, 0.95f, 1}, grid{0.3f, 0.33f, 0.38f, 1}, win{0.32f, 0.72f, 0.45f, 1},
      whisker{0.85f, 0.95f, 0.88f, 1}, length{0.98f, 0.68f, 0.25f, 1};
  c.list.viewSize = {kChartW, kChartH};
  c.list.viewport = {0, 0, kChartW, kChartH};
  const float left = 110, right = kChartW - 120, top = 90, bottom = kChartH - 100;
  c.Rect(0, 0, kChartW, kChartH, {0.1f, 0.11f, 0.14f, 1});
  const bool survival = IsSurvival(options);
  const bool story = IsStory(options);
  c.Text(survival ? fmt::format("Survival: kills per run ({} runs, seat {})", run.played, options.seat.Name())
         : story
             ? fmt::format("Story: first-try win rate and battle length by level ({} runs, {})", options.battles,
                           options.seat.Name())
             : fmt::format("Ladder {}: win rate and battle length by step ({} battles{})", options.arena, run.played,
                           options.seat.kind == BalanceSeat::Kind::Bot ? "" : ", seat " + options.seat.Name()),
         {kChartW / 2.0f, 40}, 0, ink, 30);
  // Left axis: win rate (kills for survival); right axis: battle length in seconds.
  double maxKills = 1, maxSeconds = 1;
  // Both maxima start at 1, so the divisions below hold even when no battle was played.
  for (auto& b : run.battles)
    if (b.played) maxKills = std::max<double>(maxKills, b.kills), maxSeconds = std::max(maxSeconds, b.seconds);
  for (auto& r : rows) maxSeconds = std::max(maxSeconds, r.medianSeconds);
  // Rounded up to a multiple of 30 so that the axis ends on an even figure: 95 s becomes 120 s,
  // with marks at 0, 30, 60, 90 and 120.
  maxSeconds = std::ceil(maxSeconds / 30) * 30;
  for (int i = 0; i <= 4; ++i) {
    float y = bottom - (bottom - top) * i / 4.0f;
    c.Rect(left, y - 1, right, y + 1, grid);
    c.Text(survival ? fmt::format("{:.0f}", maxKills * i / 4) : fmt::format("{}%", i * 25), {left - 12, y}, 1, win);
    c.Text(fmt::format("{:.0f} s", maxSeconds * i / 4), {right + 12, y}, -1, length);
  }
  if (survival) {
    std::vector<const BalanceBattle*> played;
    for (auto& b : run.battles)
      if (b.played) played.push_back(&b);
    // The width is shared equally, and a count of at least 1 keeps an empty chart from dividing by
    // zero.
    const float slot = (right - left) / std::max<size_t>(1, played.size());
    for (size_t i = 0; i < played.size(); ++i) {
      float x = left + slot * (i + 0.5f);
      float h = static_cast<float>(played[i]->kills / maxKills) * (bottom - top);
      c.Rect(x - slot * 0.35f, bottom - h, x + slot * 0.35f, bottom, win);
      float ly = bottom - static_cast<float>(played[i]->seconds / maxSeconds) * (bottom - top);
      c.Rect(x - 5, ly - 5, x + 5, ly + 5, length);
    }
    c.Text("run", {(left + right) / 2, bottom + 60}, 0, ink);
    c.Text("kills", {40, (top + bottom) / 2}, 0, win, kLabelPixels, -90);
  } else {
    const float slot = (right - left) / std::max<size_t>(1, rows.size());
    Vec2 last{};
    for (size_t i = 0; i < rows.size(); ++i) {
      const StepRow& r = rows[i];
      float x = left + slot * (i + 0.5f);
      // Turns a rate into a height: with top 90 and bottom 620, a rate of 0.5 lies at 620 - 265 =
      // 355.
      auto yOf = [&](double rate) { return bottom - static_cast<float>(rate) * (bottom - top); };
      c.Rect(x - slot * 0.32f, yOf(r.winRate), x + slot * 0.32f, bottom, win);
      // The whisker runs from the upper to the lower bound, and the two short bars close its ends.
      c.Rect(x - 2, yOf(r.high), x + 2, yOf(r.low), whisker);
      c.Rect(x - slot * 0.15f, yOf(r.high) - 2, x + slot * 0.15f, yOf(r.high) + 2, whisker);
      c.Rect(x - slot * 0.15f, yOf(r.low) - 2, x + slot * 0.15f, yOf(r.low) + 2, whisker);
      Vec2 p{x, bottom - static_cast<float>(r.medianSeconds / maxSeconds) * (bottom - top)};
      // The first point has no neighbour to join. The marker is added after the line, so it covers
      // the line's end.
      if (i > 0) c.Line(last, p, 4, length);
      c.Rect(p.x - 6, p.y - 6, p.x + 6, p.y + 6, length);
      last = p;
      c.Text(std::to_string(r.step), {x, bottom + 24}, 0, ink);
    }
    c.Text(story ? "story level (0: the introductory battle)" : "ladder step", {(left + right) / 2, bottom + 66}, 0,
           ink);
    c.Text("win rate (95% interval)", {36, (top + bottom) / 2}, 0, win, kLabelPixels, -90);
  }
  c.Text("median battle length", {kChartW - 36, (top + bottom) / 2}, 0, length, kLabelPixels, 90);
}

}  // namespace

namespace {

// One story level over all runs. `runs` counts first tries and `battles` counts every try, so the
// first-try win rate is firstWins / runs and not wins over battles.
struct LevelRow {
  int level = 0;
  int runs = 0, firstWins = 0, notWon = 0, battles = 0, timeouts = 0;
  double low = 0, high = 1;
  double medianTries = 0, medianSeconds = 0, goldEarned = 0, gemsEarned = 0, goldAfter = 0, gemsAfter = 0;
  int crafts = 0, upgrades = 0, levels = 0, skins = 0;
  std::string next;  // what most runs would buy next
};

std::vector<LevelRow> LevelRows(const BalanceRun& run) {
  // The battles come run after run, so they are gathered by level here; the ordered map also gives
  // the rows in order of level.
  std::map<int, std::vector<const BalanceBattle*>> byLevel;
  for (const BalanceBattle& b : run.battles)
    if (b.played) byLevel[b.step].push_back(&b);
  std::vector<LevelRow> rows;
  for (auto& [level, battles] : byLevel) {
    LevelRow r;
    r.level = level;
    std::vector<double> tries, seconds, goldEarned, gemsEarned, goldAfter, gemsAfter;
    std::map<int, const BalanceBattle*> lastOfRun;
    std::map<std::string, int> nexts;
    for (const BalanceBattle* b : battles) {
      ++r.battles;
      r.timeouts += b->timedOut;
      seconds.push_back(b->seconds);
      goldEarned.push_back(b->goldEarned);
      gemsEarned.push_back(b->gemsEarned);
      if (b->attempt == 1) ++r.runs, r.firstWins += b->won;
      // Only a winning try is noted, so the median tries say how long winning took those who won.
      // Runs that never won are in `notWon` instead.
      if (b->won) tries.push_back(b->attempt);
      // A run's tries come in order, so the last one written stays: it shows whether the level was
      // won in the end and what the run holds on leaving it.
      lastOfRun[b->index] = b;
      // Purchases are told apart by how their text begins. They are summed over all runs and
      // tries, unlike the gold and gems, which are medians.
      for (const std::string& bought : b->bought) {
        r.crafts += bought.starts_with("craft");
        r.upgrades += bought.starts_with("upgrade");
        r.levels += bought.starts_with("character");
        r.skins += bought.starts_with("skin");
      }
    }
    for (auto& [index, b] : lastOfRun) {
      r.notWon += !b->won;
      goldAfter.push_back(b->goldAfter);
      gemsAfter.push_back(b->gemsAfter);
      // Only the part before the first colon is counted, so that runs wanting different items of
      // one kind are counted together. A text without a colon is taken whole.
      ++nexts[b->next.substr(0, b->next.find(':'))];
    }
    WilsonInterval(r.firstWins, r.runs, r.low, r.high);
    r.medianTries = Median(tries), r.medianSeconds = Median(seconds);
    r.goldEarned = Median(goldEarned), r.gemsEarned = Median(gemsEarned);
    r.goldAfter = Median(goldAfter), r.gemsAfter = Median(gemsAfter);
    // The map goes through its texts in alphabetical order and only a larger count replaces the
    // leader, so a tie goes to the first in the alphabet.
    int most = 0;
    for (auto& [what, n] : nexts)
      if (n > most) most = n, r.next = what;
    rows.push_back(r);
  }
  return rows;
}

// The economy of the story: the gold and gems the runs hold after spending, by level.
void DrawEconomy(Chart& c, const BalanceOptions& options, const std::vector<LevelRow>& rows) {
  const Color ink{0.92f, 0.93f, 0.95f, 1}, grid{0.3f, 0.33f, 0.38f, 1}, gold{0.98f, 0.8f, 0.25f, 1},
      gems{0.45f, 0.75f, 0.98f, 1};
  c.list.viewSize = {kChartW, kChartH};
  c.list.viewport = {0, 0, kChartW, kChartH};
  const float left = 120, right = kChartW - 120, top = 90, bottom = kChartH - 100;
  c.Rect(0, 0, kChartW, kChartH, {0.1f, 0.11f, 0.14f, 1});
  c.Text(fmt::format("Story economy: gold and gems held after spending, by level ({} runs, {})", options.battles,
                     options.seat.Name()),
         {kChartW / 2.0f, 40}, 0, ink, 30);
  // The least scales are 1000 gold and 10 gems, and larger ones are rounded up to a multiple of
  // these, so 2300 gold gives an axis to 3000. This also keeps the divisions below from meeting
  // zero.
  double maxGold = 1000, maxGems = 10;
  for (const LevelRow& r : rows) maxGold = std::max(maxGold, r.goldAfter), maxGems = std::max(maxGems, r.gemsAfter);
  maxGold = std::ceil(maxGold / 1000) * 1000, maxGems = std::ceil(maxGems / 10) * 10;
  for (int i = 0; i <= 4; ++i) {
    float y = bottom - (bottom - top) * i / 4.0f;
    c.Rect(left, y - 1, right, y + 1, grid);
    c.Text(fmt::format("{:.0f}", maxGold * i / 4), {left - 12, y}, 1, gold);
    c.Text(fmt::format("{:.0f}", maxGems * i / 4), {right + 12, y}, -1, gems);
  }
  const float slot = (right - left) / std::max<size_t>(1, rows.size());
  Vec2 lastGold{}, lastGems{};
  for (size_t i = 0; i < rows.size(); ++i) {
    const float x = left + slot * (i + 0.5f);
    const Vec2 g{x, bottom - static_cast<float>(rows[i].goldAfter / maxGold) * (bottom - top)};
    const Vec2 m{x, bottom - static_cast<float>(rows[i].gemsAfter / maxGems) * (bottom - top)};
    // Two separate curves, each on its own axis, so a point where they cross does not mean equal
    // amounts.
    if (i > 0) c.Line(lastGold, g, 4, gold), c.Line(lastGems, m, 4, gems);
    c.Rect(g.x - 5, g.y - 5, g.x + 5, g.y + 5, gold);
    c.Rect(m.x - 5, m.y - 5, m.x + 5, m.y + 5, gems);
    lastGold = g, lastGems = m;
    // Up to 20 levels are all labelled; beyond that only multiples of 5, as the numbers would run
    // into each other.
    if (rows.size() <= 20 || rows[i].level % 5 == 0) c.Text(std::to_string(rows[i].level), {x, bottom + 24}, 0, ink);
  }
  c.Text("story level", {(left + right) / 2, bottom + 66}, 0, ink);
  c.Text("gold", {40, (top + bottom) / 2}, 0, gold, kLabelPixels, -90);
  c.Text("gems", {kChartW - 36, (top + bottom) / 2}, 0, gems, kLabelPixels, 90);
}

// Writes the table by level, the list of every battle with its purchases, and two charts. It stops
// at the first file that fails, with `error` set; files written before that stay.
bool WriteStoryReport(const BalanceOptions& options, const BalanceRun& run, std::string& error) {
  const fs::path csv = options.out / "balance.csv", choices = options.out / "balance-choices.txt";
  const std::vector<LevelRow> rows = LevelRows(run);
  {
    std::ofstream f(csv, std::ios::binary | std::ios::trunc);
    f << "level,runs,first_try_win_rate,first_try_low95,first_try_high95,median_tries_to_win,not_won,battles,"
         "median_seconds,timeouts,median_gold_earned,median_gems_earned,median_gold_after,median_gems_after,"
         "crafts,upgrades,character_levels,skins,next_buy\n";
    for (const LevelRow& r : rows)
      f << fmt::format("{},{},{:.4f},{:.4f},{:.4f},{:.1f},{},{},{:.2f},{},{:.0f},{:.0f},{:.0f},{:.0f},{},{},{},{},{}\n",
                       r.level, r.runs, r.runs ? static_cast<double>(r.firstWins) / r.runs : 0.0, r.low, r.high,
                       r.medianTries, r.notWon, r.battles, r.medianSeconds, r.timeouts, r.goldEarned, r.gemsEarned,
                       r.goldAfter, r.gemsAfter, r.crafts, r.upgrades, r.levels, r.skins, r.next);
    // Closed before the test, since buffered text may reach the disk only now. A file that could
    // not be opened fails the same test.
    f.close();
    if (!f) {
      error = fmt::format("cannot write {}", csv.string());
      return false;
    }
  }
  {
    std::ofstream f(choices, std::ios::binary | std::ios::trunc);
    f << "The progression's policy, after every battle and as long as something is affordable: craft the best "
         "weapon that beats the equipped one, upgrade the equipped weapon, buy a character level, and when "
         "nothing else is, the cheapest skin not owned.\n";
    for (const BalanceBattle& b : run.battles) {
      if (!b.played) continue;
      f << fmt::format(
          "run {} level {} try {} ({}): {} in {:.1f} s, +{} gold +{} gems; bought: {}; holds {} gold {} "
          "gems; next: {}\n",
          b.index, b.step, b.attempt, b.scene, b.won ? "won" : "lost", b.seconds, b.goldEarned, b.gemsEarned,
          b.bought.empty() ? "nothing" : fmt::format("{}", fmt::join(b.bought, ", ")), b.goldAfter, b.gemsAfter,
          b.next);
    }
    f.close();
    if (!f) {
      error = fmt::format("cannot write {}", choices.string());
      return false;
    }
  }
  // The win-rate chart asks how hard a level is at first meeting, so later tries, made with more
  // equipment, are left out.
  BalanceRun firstTries;
  for (const BalanceBattle& b : run.battles)
    if (b.attempt == 1) firstTries.battles.push_back(b), firstTries.played += b.played;
  // By level, as the ladder's battles come by step (the runs hold them run after run).
  std::stable_sort(firstTries.battles.begin(), firstTries.battles.end(),
                   [](const BalanceBattle& a, const BalanceBattle& b) { return a.step < b.step; });
  Chart chart;
  DrawChart(chart, options, firstTries, Rows(firstTries));
  if (!sdl::SaveDrawingPng(chart.list, kChartW, kChartH, options.out / "balance.png", error)) return false;
  Chart economy;
  DrawEconomy(economy, options, rows);
  return sdl::SaveDrawingPng(economy.list, kChartW, kChartH, options.out / "balance-economy.png", error);
}

}  // namespace

bool WriteBalanceReport(const BalanceOptions& options, const BalanceRun& run, std::string& error) {
  std::error_code ec;
  // The result is not looked at here: if the folder cannot be made, opening the first file in it
  // fails and reports the path.
  fs::create_directories(options.out, ec);
  if (IsStory(options)) return WriteStoryReport(options, run, error);
  const fs::path csv = options.out / "balance.csv", png = options.out / "balance.png";
  std::vector<StepRow> rows = Rows(run);
  {
    std::ofstream f(csv, std::ios::binary | std::ios::trunc);
    if (IsSurvival(options)) {
      f << "run,arena,kills,seconds,median_damage_per_hit\n";
      // Survival has no steps to sum up, so each run gets its own line, with the median of its own
      // hits.
      for (auto& b : run.battles)
        if (b.played)
          f << fmt::format("{},{},{},{:.2f},{:.2f}\n", b.index, b.scene, b.kills, b.seconds, Median(b.hits));
    } else {
      f << "step,battles,win_rate,win_rate_low95,win_rate_high95,median_seconds,median_damage_per_hit,timeouts\n";
      for (auto& r : rows)
        f << fmt::format("{},{},{:.4f},{:.4f},{:.4f},{:.2f},{:.2f},{}\n", r.step, r.battles, r.winRate, r.low, r.high,
                         r.medianSeconds, r.medianHit, r.timeouts);
    }
    f.close();
    if (!f) {
      error = fmt::format("cannot write {}", csv.string());
      return false;
    }
  }
  Chart chart;
  DrawChart(chart, options, run, rows);
  return sdl::SaveDrawingPng(chart.list, kChartW, kChartH, png, error);
}

namespace {

// Shared with the signal handler, which does nothing but set it, as little else is allowed there.
// The workers and the waiting loops read it and wind down by themselves.
std::atomic<bool> gStop{false};
extern "C" void OnInterrupt(int) { gStop.store(true); }

// The carriage return puts each bar over the last one on the same line. 30 of 120 battles fill 30
// * 40 / 120 = 10 of the 40 places; a total of 0 shows a full bar.
void Bar(std::ostream& err, int done, int total, double seconds) {
  constexpr int kWidth = 40;
  int filled = total ? done * kWidth / total : kWidth;
  double rate = seconds > 0 ? done / seconds : 0;
  err << '\r' << '[' << std::string(static_cast<size_t>(filled), '#')
      << std::string(static_cast<size_t>(kWidth - filled), '.')
      << fmt::format("] {}/{} battles  {:.1f}/s ", done, total, rate) << std::flush;
}

}  // namespace

// Returns 0 on success or after the help, 1 when a battle failed or the report could not be
// written, 2 for a bad command line and 130 when interrupted.
int RunBalanceCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  BalanceOptions o;
  std::string steps;
  CLI::App cli(
      "Plays many headless battles of a ladder with a bot in the hero's seat and writes balance.csv "
      "and balance.png",
      "tetherfight balance");
  std::string seat = "bot";
  cli.add_option("--arena", o.arena, "Ladder kind: multiplayer1v1, multiplayer5, multiplayer5nw, survival, or story")
      ->check(CLI::IsMember(std::vector<std::string>(kKinds.begin(), kKinds.end())));
  cli.add_option("--seat", seat,
                 "The hero's seat: bot (a bot of middle difficulty; default), idle, or model:S (the reference "
                 "player at skill S, 0 to 1; the story plays model:0.5 unless given)");
  cli.add_option("--kit", o.kitLevel,
                 "Ladder and survival: play with the kit of this story level (what the reference player's "
                 "progression holds on reaching it; default 0, a fresh profile)")
      ->check(CLI::Range(0, kStoryLastLevel));
  cli.add_option("--battles", o.battles, "Battles per step (survival: runs; story: runs through the levels)")
      ->check(CLI::Range(1, 100000));
  cli.add_option("--steps", steps,
                 "Ladder steps, one (\"3\") or a range (\"0-15\"; default); story: levels (\"0-40\"; default)");
  cli.add_option("--out", o.out, "Folder of balance.csv and balance.png (default: here)");
  cli.add_option("--threads", o.threads, "Worker threads (default: every core)")->check(CLI::Range(1, 1024));
  cli.add_option("--seed", o.seed, "Seed of the whole report (each battle's own seed follows from it)");
  cli.add_option("--data", o.dataDir, "Folder of scene data")->check(CLI::ExistingDirectory);
  try {
    // CLI11 takes arguments in a vector from its back, so they are handed over in reverse order.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    cli.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    out << cli.help();
    return 0;
  } catch (const CLI::ParseError& e) {
    err << "tetherfight balance: " << e.what() << "\n\n" << cli.help();
    return 2;
  }
  const auto parsedSeat = BalanceSeat::Parse(seat);
  if (!parsedSeat) {
    err << fmt::format("tetherfight balance: --seat expects bot, idle or model:S with S from 0 to 1, got \"{}\"\n",
                       seat);
    return 2;
  }
  o.seat = *parsedSeat;
  const bool story = IsStory(o);
  // In the story the bot's seat, which is also the default, becomes the reference player at the
  // usual skill.
  if (story && o.seat.kind == BalanceSeat::Kind::Bot)
    o.seat = {.kind = BalanceSeat::Kind::Model, .skill = kReferenceSkill};
  // The limits depend on the kind of arena, so --steps is read as text and checked here, after
  // --arena is known.
  const int lowest = story ? kStoryFirstLevel : kLadderFirstStep, highest = story ? kStoryLastLevel : kLadderTopStep;
  o.firstStep = lowest, o.lastStep = highest;
  if (!steps.empty()) {
    int a = -1, b = -1;
    char dash = 0, extra = 0;
    // The count of fields tells the forms apart: "3" gives 1, "0-15" gives 3, "3-" gives 2 and is
    // refused. The last %c catches anything after the range, so "0-15x" gives 4 and is refused
    // too.
    int n = std::sscanf(steps.c_str(), "%d%c%d%c", &a, &dash, &b, &extra);
    if (n == 1) b = a;
    bool ok = (n == 1 || (n == 3 && dash == '-')) && a >= lowest && b <= highest && a <= b;
    if (!ok) {
      err << fmt::format("tetherfight balance: --steps expects a {} or a range within {}-{}, got \"{}\"\n",
                         story ? "level" : "step", lowest, highest, steps);
      return 2;
    }
    o.firstStep = a, o.lastStep = b;
  }
  // The bar rewrites its line, which works on a terminal but would fill a log file with copies, so
  // it is shown only when the error stream is a terminal.
  o.progress = isatty(STDERR_FILENO);
  // The battles' own lines (ads loading, and the like) would bury the bar; faults are reported below.
  SetLogQuiet(true);
  // Cleared before the handler is set, since the flag outlives a call and one left over from an
  // earlier report would end this one at once.
  gStop.store(false);
  auto previous = std::signal(SIGINT, OnInterrupt);
  auto start = std::chrono::steady_clock::now();
  auto bar = [&](int done, int total) {
    if (o.progress)
      Bar(err, done, total, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  };
  BalanceRun run = story ? RunStoryBalance(o, gStop, bar) : RunBalance(o, gStop, bar);
  // The earlier handler is back before the report is written, so an interrupt from here on acts as
  // it did before the command.
  std::signal(SIGINT, previous);
  SetLogQuiet(false);
  if (o.progress) err << '\n';
  int faults = 0;
  // All faults are counted but only the first three are printed, as one missing scene could repeat
  // the same line for hundreds of battles.
  for (auto& b : run.battles)
    if (!b.error.empty() && faults++ < 3) err << "tetherfight balance: " << b.scene << ": " << b.error << '\n';
  // With nothing played there is nothing to draw, so no files are written. If some battles were
  // played, the report is written and the faults show in the exit status.
  if (faults > 0 && run.played == 0) return 1;
  std::string error;
  if (!WriteBalanceReport(o, run, error)) {
    err << "tetherfight balance: " << error << '\n';
    return 1;
  }
  out << fmt::format("{} of {} battles played in {:.1f} s on {} threads; wrote {} and {}\n", run.played,
                     run.battles.size(), run.wallSeconds,
                     o.threads > 0 ? o.threads : static_cast<int>(std::thread::hardware_concurrency()),
                     (o.out / "balance.csv").string(), (o.out / "balance.png").string());
  if (story)
    out << fmt::format("the economy in {}, the progression's purchases in {}\n",
                       (o.out / "balance-economy.png").string(), (o.out / "balance-choices.txt").string());
  // An interrupted run has already written its report by now. 130 is the shell's usual status for
  // a program ended by SIGINT, 128 + 2, so scripts can tell it from a fault.
  if (run.stopped) {
    out << "stopped early: the report holds the battles played so far\n";
    return 130;
  }
  return faults > 0 ? 1 : 0;
}

}  // namespace tf
