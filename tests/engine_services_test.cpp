// Random draws, stored-number parsing, real formatting, and the local date and time.
#include <gtest/gtest.h>

#include "platform/base/Errors.h"
#include "platform/services/Clock.h"
#include "platform/services/Random.h"

namespace tf {
namespace {

// Checks random draws, integer parsing, float formatting, and the date-time value with its clock
// against exact expected results. Each test builds its own objects, so none depends on the order
// in which they run. Bad input shows up in two ways: TryParseInt, Parse14 and ParseIso report it
// through their result, while ParseInt throws OperationStopped.
TEST(EngineRandom, RandExcludesTheUpperBoundAndReturnsAWhenTheRangeIsEmpty) {
  Random r(42);
  int lo = 1000, hi = -1000;
  // With 100 possible values, 20000 draws all but surely hit both 0 and 99, and the fixed seed
  // makes every run repeat the same draws.
  for (int i = 0; i < 20000; ++i) {
    int x = r.rand(0, 100);
    lo = std::min(lo, x), hi = std::max(hi, x);
  }
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 99);
  EXPECT_EQ(r.rand(5, 5), 5);
  EXPECT_EQ(r.rand(7, 3), 7);
  EXPECT_EQ(r.rand(-3, -2), -3);
}

TEST(EngineRandom, RandfIncludesBothEndsAndWorksReversed) {
  Random r(7);
  for (auto [a, b] : {std::pair{0.79f, 1.15f}, std::pair{-0.1f, -0.8f}, std::pair{2.0f, 2.0f}}) {
    float lo = std::min(a, b), hi = std::max(a, b);
    for (int i = 0; i < 5000; ++i) {
      float x = r.randf(a, b);
      ASSERT_GE(x, lo);
      ASSERT_LE(x, hi);
    }
  }
}

TEST(EngineRandom, TheSameSeedGivesTheSameDraws) {
  Random a(99), b(99), c(100);
  std::vector<int> da, db, dc;
  for (int i = 0; i < 50; ++i)
    da.push_back(a.rand(0, 1000)), db.push_back(b.rand(0, 1000)), dc.push_back(c.rand(0, 1000));
  EXPECT_EQ(da, db);
  EXPECT_NE(da, dc);
}

TEST(EngineParse, StoredIntegersArePlainDecimalWithAnOptionalMinus) {
  struct Case {
    const char* text;
    bool ok;
    int value;
  };
  // The rows at the int limits show that 2147483648, one past the maximum, is refused rather than
  // wrapped to a negative number.
  for (auto c : {Case{"17", true, 17}, Case{"-5", true, -5}, Case{"0", true, 0}, Case{"2147483647", true, 2147483647},
                 Case{"-2147483648", true, INT32_MIN}, Case{"2147483648", false, 0}, Case{"", false, 0},
                 Case{"-", false, 0}, Case{" 3", false, 0}, Case{"3 ", false, 0}, Case{"+3", false, 0},
                 Case{"1.5", false, 0}, Case{"1e3", false, 0}, Case{"1,000", false, 0}, Case{"abc", false, 0}}) {
    int v = 0;
    EXPECT_EQ(TryParseInt(c.text, v), c.ok) << '"' << c.text << '"';
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    } else {
      EXPECT_THROW(ParseInt(c.text), OperationStopped) << c.text;
    }
  }
}

TEST(EngineParse, RealsShownToThePlayerUseTheShortestForm) {
  struct Case {
    float v;
    const char* shown;
  };
  // Seven significant digits are the most that appear here, so a third ends at 0.3333333, and a
  // whole number carries no decimal point.
  for (auto c : {Case{14.0f, "14"}, Case{0.5f, "0.5"}, Case{-3.0f, "-3"}, Case{2.4f, "2.4"},
                 Case{1.0f / 3, "0.3333333"}, Case{0.1f, "0.1"}, Case{123456.7f, "123456.7"}})
    EXPECT_EQ(FormatReal(c.v), c.shown);
}

TEST(EngineClock, TheStoredPatternWritesTheMinuteTwice) {
  LocalDateTime t{2025, 2, 3, 9, 7, 30};
  // The pairs read year 25, month 02, day 03, hour 09, minute 07, second 30, then minute 07 again.
  EXPECT_EQ(t.Format14(), "25020309073007");
  auto back = LocalDateTime::Parse14("25020309073007");
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, t);
  // Parsing checks the length, the digits, the calendar and the repeated minute: the third string
  // ends in 08 although its minute is 07.
  for (const char* bad :
       {"2502030907300", "250203090730071", "25020309073008", "25130309073007", "25023009073030", "2502030907300x", ""})
    EXPECT_FALSE(LocalDateTime::Parse14(bad)) << bad;
}

TEST(EngineClock, AddingHoursCrossesDaysMonthsAndLeapYears) {
  EXPECT_EQ((LocalDateTime{2024, 2, 28, 23, 0, 0}.AddHours(2)), (LocalDateTime{2024, 2, 29, 1, 0, 0}));
  // 100 hours are 4 days and 4 hours, so 31 December 20:15 becomes 4 January 20:15 and then 5
  // January 00:15.
  EXPECT_EQ((LocalDateTime{2025, 12, 31, 20, 15, 0}.AddHours(100)), (LocalDateTime{2026, 1, 5, 0, 15, 0}));
  EXPECT_EQ((LocalDateTime{2026, 3, 1, 0, 0, 0}.AddHours(-1)), (LocalDateTime{2026, 2, 28, 23, 0, 0}));
}

TEST(EngineClock, AFixedClockMovesOnWithTheRun) {
  Clock c;
  c.SetFixed(*LocalDateTime::ParseIso("2026-02-03T09:07:30"));
  EXPECT_EQ(c.DayOfMonth(), 3);
  c.Advance(15 * 3600.0);
  EXPECT_EQ(c.Now(), (LocalDateTime{2026, 2, 4, 0, 7, 30}));
  EXPECT_FALSE(LocalDateTime::ParseIso("2026-02-30T09:07:30"));
}

}  // namespace
}  // namespace tf
