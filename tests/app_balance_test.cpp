// The balance report: a few battles of one step give a well-formed table and chart, the same
// seed gives the same report whatever the number of threads, and wrong arguments are refused.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/App.h"
#include "app/Balance.h"
#include "support/RunExe.h"
#include "support/TempDir.h"

namespace tf {
namespace {

namespace fs = std::filesystem;
using support::Slurp;
using ExeRun = support::ExeResult;
support::ExeResult Exe(const std::string& args, const std::string& prefix = "") {
  return support::RunExe(args, prefix);
}

// Splits text at newlines. getline drops each newline and adds no empty entry for a final one, so
// "a\nb\n" gives two lines and empty text gives none; an empty line in the middle is kept and
// would raise the counts checked below.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream ss(text);
  for (std::string line; std::getline(ss, line);) out.push_back(line);
  return out;
}

// Puts four bytes together, most significant first. char may be signed, so each byte goes through
// uint8_t; otherwise one of 0x80 or more would fill the bits above it with ones. The bytes 00 00
// 05 00 give 5 << 8 = 1280. The caller makes sure that at + 3 lies inside the string.
uint32_t BigEndian(const std::string& s, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(s[at])) << 24 | static_cast<uint8_t>(s[at + 1]) << 16 |
         static_cast<uint8_t>(s[at + 2]) << 8 | static_cast<uint8_t>(s[at + 3]);
}

class Balance : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture object for each test, so no test finds a balance.csv that
  // another one left.
  support::TempDir dir{"balance"};
};

TEST_F(Balance, AFewBattlesOfOneStepGiveAWellFormedReportThatTheSeedRepeats) {
  // The two runs differ only in thread count and output folder; separate folders keep both reports
  // for the comparison at the end.
  ExeRun one = Exe("balance --battles 3 --steps 4 --seed 9 --threads 1 --out " + (dir / "a").string());
  ASSERT_EQ(one.status, 0) << one.output;
  EXPECT_NE(one.output.find("3 of 3 battles played"), std::string::npos) << one.output;
  ExeRun three = Exe("balance --battles 3 --steps 4 --seed 9 --threads 3 --out " + (dir / "b").string());
  ASSERT_EQ(three.status, 0) << three.output;

  const std::string csv = Slurp(dir / "a" / "balance.csv");
  auto lines = Lines(csv);
  ASSERT_EQ(lines.size(), 2u) << csv;
  EXPECT_EQ(lines[0],
            "step,battles,win_rate,win_rate_low95,win_rate_high95,median_seconds,median_damage_per_hit,timeouts");
  int step = -1, battles = -1, timeouts = -1;
  double rate = -1, low = -1, high = -1, seconds = -1, hit = -1;
  // sscanf returns how many fields it converted. Eight means that every column held a number with
  // the commas in place; an empty or wordy column would stop the count early.
  ASSERT_EQ(std::sscanf(lines[1].c_str(), "%d,%d,%lf,%lf,%lf,%lf,%lf,%d", &step, &battles, &rate, &low, &high, &seconds,
                        &hit, &timeouts),
            8)
      << lines[1];
  EXPECT_EQ(step, 4);
  EXPECT_EQ(battles, 3);
  EXPECT_TRUE(low <= rate && rate <= high && low >= 0 && high <= 1) << lines[1];
  EXPECT_GT(seconds, 3) << "a battle lasts past its countdown";
  EXPECT_GT(hit, 0) << "fighters were hit";

  const std::string png = Slurp(dir / "a" / "balance.png");
  // An assertion rather than an expectation, as the fixed offsets read below need a file at least
  // that long.
  ASSERT_GT(png.size(), 1000u);
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  // A PNG starts with an 8-byte signature, then the first chunk's 4-byte length and its type at
  // offset 12. The chunk's data follows at 16, width first and height at 20.
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  EXPECT_EQ(BigEndian(png, 16), 1280u);
  EXPECT_EQ(BigEndian(png, 20), 720u);

  // Compared inside EXPECT_TRUE so that a failure prints the sentence and not two whole files, one
  // of them binary.
  EXPECT_TRUE(csv == Slurp(dir / "b" / "balance.csv")) << "the same seed on three threads gives the same table";
  EXPECT_TRUE(png == Slurp(dir / "b" / "balance.png")) << "and the same chart";
}

TEST_F(Balance, TheReferencePlayerOrNobodyTakesTheLaddersSeat) {
  for (const char* seat : {"model:0.5", "idle"}) {
    ExeRun r = Exe(std::string("balance --seat ") + seat + " --battles 2 --steps 0 --threads 2 --out " + dir.string());
    ASSERT_EQ(r.status, 0) << seat << "\n" << r.output;
    auto lines = Lines(Slurp(dir / "balance.csv"));
    ASSERT_EQ(lines.size(), 2u) << seat;
    // The row opens with step 0 and its 2 battles, matching the arguments.
    EXPECT_TRUE(lines[1].starts_with("0,2,")) << seat << ": " << lines[1];
  }
}

TEST_F(Balance, SurvivalReportsTheKillsOfEachRun) {
  ExeRun r = Exe("balance --arena survival --battles 2 --threads 2 --out " + dir.string());
  ASSERT_EQ(r.status, 0) << r.output;
  auto lines = Lines(Slurp(dir / "balance.csv"));
  // Survival has a row for each run instead of one for each step, so two battles make three lines
  // with the heading. Runs count from 0, and the second one plays in the next arena.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "run,arena,kills,seconds,median_damage_per_hit");
  EXPECT_TRUE(lines[1].starts_with("0,1Survival,")) << lines[1];
  EXPECT_TRUE(lines[2].starts_with("1,2Survival,")) << lines[2];
  EXPECT_TRUE(fs::exists(dir / "balance.png"));
}

// The number of battles done on the last progress bar in `output` ("] 3/4800 battles"), or 0.
int BattlesDone(const std::string& output) {
  // The bar is printed again as battles finish, so the last one holds the newest count. From "]
  // 3/4800 battles" sscanf converts two numbers and the result is 3; a bar cut off after "] 3"
  // converts one and counts as 0.
  const size_t bar = output.rfind("] ");
  int done = 0, total = 0;
  return bar != std::string::npos && std::sscanf(output.c_str() + bar, "] %d/%d battles", &done, &total) == 2 ? done
                                                                                                              : 0;
}

TEST_F(Balance, CtrlCStopsItWithTheBattlesPlayedSoFarWritten) {
  // 4800 battles, far more than anyone waits for; Ctrl-C (SIGINT) once the bar shows the first
  // battle done, however long the machine takes to get there.
  support::RunningExe run({"balance", "--battles", "300", "--threads", "2", "--out", dir.string()});
  ASSERT_TRUE(run.Started());
  ASSERT_TRUE(run.ReadUntil([](const std::string& output) { return BattlesDone(output) > 0; })) << run.Output();
  // Sent only after a battle is done, since an earlier signal could leave no battle to report.
  run.Signal(SIGINT);
  ExeRun r = run.Wait();
  // 128 plus 2, the number of SIGINT: the shell's usual status for a program ended by Ctrl-C.
  EXPECT_EQ(r.status, 130) << r.output;
  EXPECT_NE(r.output.find("stopped early: the report holds the battles played so far"), std::string::npos) << r.output;
  auto lines = Lines(Slurp(dir / "balance.csv"));
  ASSERT_GE(lines.size(), 2u) << "the heading and step 0, where the first battles are";
  int step = -1, battles = 0;
  ASSERT_EQ(std::sscanf(lines[1].c_str(), "%d,%d", &step, &battles), 2);
  EXPECT_EQ(step, 0);
  EXPECT_GT(battles, 0) << "the battle done before Ctrl-C is in the report";
  // Without --steps the run covers steps 0-15 at 300 battles each, which makes the 4800. Fewer
  // than 300 here shows that the signal cut step 0 short.
  EXPECT_LT(battles, 300);
  EXPECT_TRUE(fs::exists(dir / "balance.png"));
}

TEST_F(Balance, WrongArgumentsAreRefusedSayingWhatIsWrong) {
  struct Case {
    const char* args;
    const char* message;
  };
  // Each message is only a fragment to be found in the output. The allowed range of --steps
  // depends on the arena: 16 is refused by default, while story goes up to 40.
  for (auto c : {Case{"--steps 16", "--steps expects a step or a range within 0-15, got \"16\""},
                 Case{"--steps 5-3", "got \"5-3\""}, Case{"--steps two", "got \"two\""},
                 Case{"--arena storey", "--arena: storey not in"}, Case{"--battles 0", "--battles"},
                 Case{"--seat robot", "--seat expects bot, idle or model:S with S from 0 to 1, got \"robot\""},
                 Case{"--seat model:1.5", "got \"model:1.5\""}, Case{"--seat model:", "got \"model:\""},
                 Case{"--arena story --steps 41", "--steps expects a level or a range within 0-40, got \"41\""},
                 Case{"--kit 41", "--kit"}, Case{"--threads 0", "--threads"}, Case{"--frobnicate", "frobnicate"}}) {
    ExeRun r = Exe(std::string("balance ") + c.args + " --out " + dir.string());
    EXPECT_EQ(r.status, 2) << c.args << "\n" << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << "\n" << r.output;
    // A refusal comes before any report is written, which is also why one folder can serve all the
    // cases.
    EXPECT_FALSE(fs::exists(dir / "balance.csv")) << c.args;
  }
}

// The report's workers play battle after battle on one game each: a battle on a game that has
// played others is the battle a fresh game plays, hit for hit.
TEST(BalanceBattles, AGamePlayedAgainGivesTheBattleOfAFreshGame) {
  struct Case {
    const char* arena;
    int step, index;
  };
  for (auto c : {Case{"multiplayer1v1", 2, 1}, Case{"survival", 0, 3}}) {
    SCOPED_TRACE(c.arena);
    BalanceOptions o;
    o.arena = c.arena;
    o.seed = 11;
    std::atomic<bool> stop{false};
    const BalanceBattle fresh = PlayBalanceBattle(o, c.step, c.index, stop);
    ASSERT_TRUE(fresh.played) << fresh.error;
    std::unique_ptr<Game> game;
    // The game pointer goes in empty and must come back filled. This battle uses another step and
    // index, 6 and 3 against 2 and 1 in the first case, so anything it leaves behind in the game
    // would show in the replay.
    const BalanceBattle other = PlayBalanceBattle(o, c.step + 4, c.index + 2, stop, game);
    ASSERT_TRUE(other.played && game) << other.error;
    // The battle before ended paused, as one does with an offer still open over its end.
    game->world().time().timeScale = 0;
    const BalanceBattle again = PlayBalanceBattle(o, c.step, c.index, stop, game);
    ASSERT_TRUE(again.played) << again.error;
    EXPECT_EQ(again.scene, fresh.scene);
    EXPECT_EQ(again.won, fresh.won);
    EXPECT_EQ(again.kills, fresh.kills);
    // Exact equality without a tolerance: a reused game must repeat the battle bit for bit, or the
    // report would depend on which worker played what.
    EXPECT_EQ(again.seconds, fresh.seconds);
    EXPECT_EQ(again.hits, fresh.hits);
  }
}

TEST(BalanceInterval, WilsonsIntervalHoldsTheRateAndStaysWithinZeroAndOne) {
  struct Case {
    int wins, n;
    double low, high;
  };
  // With z = 1.96, no wins in 10 gives a high end of 3.8416 / 13.8416 = 0.2775, and 10 of 10 is
  // its mirror image, 1 - 0.2775 = 0.7225. With no battles nothing is known, so the interval is
  // the whole of 0 to 1 and not a division by zero.
  for (auto c : {Case{0, 10, 0.0, 0.2775}, Case{5, 10, 0.2366, 0.7634}, Case{10, 10, 0.7225, 1.0},
                 Case{1, 4, 0.0456, 0.6994}, Case{0, 0, 0.0, 1.0}}) {
    // Starts outside every expected value, so a bound that is never set fails the check.
    double low = -1, high = -1;
    WilsonInterval(c.wins, c.n, low, high);
    EXPECT_NEAR(low, c.low, 1e-4) << c.wins << "/" << c.n;
    EXPECT_NEAR(high, c.high, 1e-4) << c.wins << "/" << c.n;
  }
}

}  // namespace
}  // namespace tf
