// The analytics reporter buffers events and appends them as JSON lines when asked to send.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Analytics.h"
#include "platform/core/Log.h"

namespace tf {
namespace {

TEST(EngineAnalytics, SendingAppendsTheBufferAsJsonLinesInOrder) {
  auto path = std::filesystem::temp_directory_path() / ("tf-analytics-" + std::to_string(::getpid()) + ".jsonl");
  std::filesystem::remove(path);
  Clock clock;
  clock.SetFixed(*LocalDateTime::ParseIso("2026-02-03T09:07:30"));
  Analytics a(clock);
  a.SetOutput(path);
  a.Report("level_start", {{"level_number", 3}, {"level_name", std::string("Story")}});
  a.Report("Reward RiviveHero");
  EXPECT_EQ(a.Buffered().size(), 2u);
  a.SendBuffered();
  a.Report("level_finish", {{"result", std::string("win")}});
  a.SendBuffered();
  std::ifstream in(path);
  std::string l1, l2, l3, rest;
  std::getline(in, l1), std::getline(in, l2), std::getline(in, l3);
  EXPECT_FALSE(std::getline(in, rest));
  EXPECT_EQ(l1, R"({"time":"2026-02-03T09:07:30","name":"level_start","params":{"level_number":3,"level_name":"Story"}})");
  EXPECT_EQ(l2, R"({"time":"2026-02-03T09:07:30","name":"Reward RiviveHero","params":{}})");
  EXPECT_EQ(l3, R"({"time":"2026-02-03T09:07:30","name":"level_finish","params":{"result":"win"}})");
  EXPECT_TRUE(a.Buffered().empty());
  EXPECT_EQ(a.Sent().size(), 3u);
  std::filesystem::remove(path);
}

TEST(EngineAnalytics, AnUnwritableFileKeepsTheEventsBuffered) {
  SetLogQuiet(true);
  Clock clock;
  Analytics a(clock);
  a.SetOutput("/proc/no-such-dir/analytics.jsonl");
  a.Report("x");
  a.SendBuffered();
  EXPECT_EQ(a.Buffered().size(), 1u);
}

}  // namespace
}  // namespace tf
