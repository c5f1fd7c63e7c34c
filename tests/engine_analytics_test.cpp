// The analytics reporter buffers events and appends them as JSON lines when asked to send.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "Fixture.h"
#include "platform/base/Log.h"
#include "platform/services/Analytics.h"
#include "platform/store/ProfileStore.h"
#include "support/TempDir.h"

namespace tf {
namespace {

TEST(EngineAnalytics, SendingAppendsTheBufferAsJsonLinesInOrder) {
  const support::TempDir dir("analytics");
  const auto path = dir / "analytics.jsonl";
  Clock clock;
  clock.SetFixed(*LocalDateTime::ParseIso("2026-02-03T09:07:30"));
  Analytics a(clock);
  a.SetOutput(path);
  a.Report("level_start", {{"level_number", 3}, {"level_name", std::string("Story")}});
  a.Report("Reward RiviveHero");
  EXPECT_EQ(a.Buffered().size(), 2u);
  a.SendBuffered();
  EXPECT_TRUE(a.Write());
  a.Report("level_finish", {{"result", std::string("win")}});
  a.SendBuffered();
  EXPECT_TRUE(a.Write());
  std::ifstream in(path);
  std::string l1, l2, l3, rest;
  std::getline(in, l1), std::getline(in, l2), std::getline(in, l3);
  EXPECT_FALSE(std::getline(in, rest));
  EXPECT_EQ(l1,
            R"({"time":"2026-02-03T09:07:30","name":"level_start","params":{"level_number":3,"level_name":"Story"}})");
  EXPECT_EQ(l2, R"({"time":"2026-02-03T09:07:30","name":"Reward RiviveHero","params":{}})");
  EXPECT_EQ(l3, R"({"time":"2026-02-03T09:07:30","name":"level_finish","params":{"result":"win"}})");
  EXPECT_TRUE(a.Pending().empty()) << "written events are not kept";
  std::filesystem::remove(path);
}

TEST(EngineAnalytics, AnUnwritableFileKeepsTheEventsPending) {
  SetLogQuiet(true);
  Clock clock;
  Analytics a(clock);
  a.SetOutput("/proc/no-such-dir/analytics.jsonl");
  a.Report("x");
  a.SendBuffered();
  EXPECT_FALSE(a.Write());
  EXPECT_EQ(a.Pending().size(), 1u);
}

// Reports "level_finish" with the reward it writes to the profile, as a battle's end does.
class Finisher : public Component {
 public:
  int finishes = 0;
  int linesSeenInTheFrame = -1;  // output lines when the frame's last callback ran
  TF_COMPONENT(Finisher, finishes)
  void Update() override {
    if (finishes == 0) return;
    --finishes;
    World& w = GetWorld();
    w.profile().SetInt("gold", w.profile().GetInt("gold") + 10);
    w.analytics().Report("level_finish", {{"result", std::string("win")}});
    w.analytics().SendBuffered();
  }
  void LateUpdate() override { linesSeenInTheFrame = static_cast<int>(Lines().size()); }
  static std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    std::ifstream in(gPath);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
  static inline std::filesystem::path gPath;
};

class EventsAndProfile : public ::testing::Test {
 protected:
  EventsAndProfile() {
    Finisher::gPath = dir_ / "analytics.jsonl";
    f.registry.Register<Finisher>();
    f.services.analytics.SetOutput(Finisher::gPath);
  }
  ~EventsAndProfile() override {
    f.world.reset();
    if (holder_) sqlite3_close(holder_);
  }
  // A profile on disk instead of the fixture's in-memory one.
  void ProfileOnDisk() {
    auto opened = ProfileStore::Open(dir_ / "profile.db");
    ASSERT_TRUE(opened.notice.empty()) << opened.notice;
    f.profile = std::move(opened.store);
    f.services.profile = f.profile.get();
  }
  // Another process holds the profile: commits fail until Release.
  void Lock() {
    ASSERT_EQ(sqlite3_open((dir_ / "profile.db").c_str(), &holder_), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder_, "BEGIN IMMEDIATE; UPDATE profile SET int_value = 0", nullptr, nullptr, nullptr),
              SQLITE_OK);
  }
  void Release() {
    sqlite3_exec(holder_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder_);
    holder_ = nullptr;
  }
  Finisher& Start(int finishes) {
    f.Load(R"({"objects": [{"name": "M", "components": [{"type": "Finisher"}]}]})");
    auto& m = f.Get<Finisher>("M");
    m.finishes = finishes;
    return m;
  }
  test::Fixture f;
  support::TempDir dir_{"events"};
  sqlite3* holder_ = nullptr;
};

TEST_F(EventsAndProfile, AFramesEventsAreWrittenOnceItsProfileCommitHasSucceeded) {
  ProfileOnDisk();
  auto& m = Start(1);
  f.Frames(1);  // reports in its first Update
  EXPECT_EQ(m.linesSeenInTheFrame, 0) << "not written before the frame's commit";
  EXPECT_FALSE(f.profile->HasPendingWrites());
  auto lines = Finisher::Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("level_finish"), std::string::npos);
  EXPECT_TRUE(f.services.analytics.Pending().empty());
}

TEST_F(EventsAndProfile, AFailedCommitHoldsTheFramesEventsBack) {
  ProfileOnDisk();
  auto& m = Start(1);
  Lock();
  f.Frames(1);  // the reward and its event: the commit fails
  EXPECT_TRUE(f.profile->HasPendingWrites());
  EXPECT_TRUE(Finisher::Lines().empty()) << "the event would report a reward the file does not hold";
  EXPECT_EQ(f.services.analytics.Pending().size(), 1u);
  CommitFrame(f.services);  // at exit, still locked: still held
  EXPECT_TRUE(Finisher::Lines().empty());
  Release();
  f.Frames(1);
  EXPECT_FALSE(f.profile->HasPendingWrites());
  EXPECT_EQ(Finisher::Lines().size(), 1u);
  EXPECT_EQ(m.linesSeenInTheFrame, 0);
}

TEST_F(EventsAndProfile, AProfileKeptInMemoryOnlyLetsItsFramesEventsGo) {
  // The fixture's profile: no file can be saved, so the in-memory state is all there is.
  Start(1);
  f.Frames(2);
  EXPECT_EQ(Finisher::Lines().size(), 1u);
}

TEST_F(EventsAndProfile, TheReporterKeepsOnlyEventsNotWrittenYet) {
  Start(1000);
  for (int i = 0; i < 1001; ++i) {
    f.Frames(1);
    ASSERT_TRUE(f.services.analytics.Pending().empty()) << "frame " << i;
  }
  EXPECT_EQ(Finisher::Lines().size(), 1000u);
  // Reported, not released: kept (and still reachable as buffered) until the game sends them.
  f.services.analytics.Report("menu");
  f.Frames(1);
  EXPECT_EQ(f.services.analytics.Buffered().size(), 1u);
  EXPECT_EQ(Finisher::Lines().size(), 1000u);
}

}  // namespace
}  // namespace tf
