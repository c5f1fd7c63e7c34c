// The balance report: many headless battles of a ladder, the hero's seat taken by a bot of a
// fixed middle difficulty, played in parallel on every core, and a table and a chart of how the
// ladder's steps go (win rate with its 95 % interval, battle length, damage per hit). The
// survival arenas report the kills each run reaches.
//
// The story report plays the levels in order with the reference player, which spends its
// rewards between battles.
//
//   tetherfight balance [--arena KIND] [--seat bot|idle|model:S] [--battles N] [--steps A-B]
//                       [--out DIR] [--threads T] [--seed S]
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tf {

class Game;

// The ladder's steps, from the first to the top one (higher steps count as the top).
inline constexpr int kLadderFirstStep = 0, kLadderTopStep = 15;
// The difficulty of the bot in the hero's seat: the middle of the bots' 0 to 10.
inline constexpr int kSeatBotDifficulty = 5;
// A battle still going after this much game time is stopped and counts as not won.
inline constexpr double kBalanceBattleSeconds = 8 * 60;

// The story report's levels: 0 is the introductory battle, then the story's numbered levels.
inline constexpr int kStoryFirstLevel = 0, kStoryLastLevel = 40;
// A story level not won after this many tries is left, as a player would ask for help.
inline constexpr int kStoryMaxTries = 8;

// The reference player's skill for the story and for the kits.
inline constexpr float kReferenceSkill = 0.5f;

// One profile value of a kit.
struct KitValue {
  std::string key;
  bool isInt = true;
  int intValue = 0;
  std::string stringValue;
};

// Who takes the hero's seat: a bot of kSeatBotDifficulty, the reference player at a skill, or
// nobody (the hero stands idle).
struct BalanceSeat {
  enum class Kind { Bot, Model, Idle };
  Kind kind = Kind::Bot;
  float skill = kReferenceSkill;
  // "bot", "idle" or "model:S" with S from 0 to 1; nullopt for anything else.
  static std::optional<BalanceSeat> Parse(std::string_view text);
  std::string Name() const;
};

struct BalanceOptions {
  std::string arena = "multiplayer1v1";  // multiplayer1v1, multiplayer5, multiplayer5nw, survival or story
  int battles = 20;                      // per step (survival: runs; story: runs through the levels)
  int firstStep = kLadderFirstStep, lastStep = kLadderTopStep;  // story: levels
  BalanceSeat seat;  // the story: the reference player, or nobody (the command seats model:0.5 for bot)
  // The ladder and survival: 0 plays on a fresh profile; L on the kit of story level L, the
  // profile the reference player's progression holds when it reaches level L (RunBalance
  // makes it once, by a story run, before the battles).
  int kitLevel = 0;
  std::vector<KitValue> kit;
  std::filesystem::path out = ".";
  int threads = 0;  // 0: every core
  uint64_t seed = 1;
  std::filesystem::path dataDir;  // empty: the game's data
  bool progress = true;           // the bar on the terminal
};

struct BalanceBattle {
  int step = 0;
  int index = 0;
  std::string scene;
  bool played = false;  // false: stopped before its end, or it could not start
  bool won = false;
  bool timedOut = false;
  double seconds = 0;
  int kills = 0;
  std::vector<float> hits;  // damage of every hit any fighter took
  std::string error;
  // The story: the run's try at its level (1 the first), what it earned, what it held after
  // spending, what it bought and what it would buy next.
  int attempt = 1;
  int goldEarned = 0, gemsEarned = 0, goldAfter = 0, gemsAfter = 0;
  std::vector<std::string> bought;
  std::string next;
};

// One battle of the report (also used by the benchmark): deterministic for its step, index
// and seed. `stop` ends it early (then `played` is false).
BalanceBattle PlayBalanceBattle(const BalanceOptions& options, int step, int index, const std::atomic<bool>& stop);
// The same on `game`: made on the first call (null), played again by the later ones, as the
// report's workers do; a battle that cannot start lets it go.
BalanceBattle PlayBalanceBattle(const BalanceOptions& options, int step, int index, const std::atomic<bool>& stop,
                                std::unique_ptr<Game>& game);

struct BalanceRun {
  std::vector<BalanceBattle> battles;  // in step and index order, played or not
  int played = 0;
  bool stopped = false;
  double wallSeconds = 0;
};

// Plays every battle on `threads` workers; `onProgress(done, total)` is called from the
// calling thread now and then. `stop` (set from a signal handler) ends it early.
BalanceRun RunBalance(const BalanceOptions& options, const std::atomic<bool>& stop,
                      const std::function<void(int done, int total)>& onProgress = {});

// The story: `options.battles` runs, each from the introductory battle up through the levels
// with the reference player and its progression; the battles of run i follow those of run i-1.
BalanceRun RunStoryBalance(const BalanceOptions& options, const std::atomic<bool>& stop,
                           const std::function<void(int done, int total)>& onProgress = {});

// balance.csv and balance.png in options.out (the story also balance-economy.png and
// balance-choices.txt, the progression's purchases); false with `error` naming the file.
bool WriteBalanceReport(const BalanceOptions& options, const BalanceRun& run, std::string& error);

// The 95 % interval of a rate of `wins` in `n` (Wilson's score interval).
void WilsonInterval(int wins, int n, double& low, double& high);

// The command: arguments after "balance". Returns the exit status.
int RunBalanceCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace tf
