// Reminders: our local notification service (ids, cancelling, the list kept in the profile,
// due reminders shown once on the desktop or as a banner, a faulty stored list), NotyManager's
// four reminders rescheduled by every start and never doubled, the menu's own rescheduling,
// their texts in both languages, and "tetherfight notifications" after real runs.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "MenuFixture.h"
#include "platform/base/Errors.h"
#include "platform/controls/Ui.h"
#include "platform/overlays/Notifications.h"
#include "platform/services/AppServices.h"
#include "services/NotyManager.h"
#include "support/RunExe.h"
#include "support/TempDir.h"

namespace tf::test {
namespace {

namespace fs = std::filesystem;

// Follows reminders from scheduling to showing at three levels. The first tests build
// LocalNotifications on a profile store and call Send, Cancel and Pump with times of their own
// choosing. The Reminders fixture then puts the service behind a menu world with a fixed clock,
// where starting a scene schedules the reminders and leaves their ids under profile keys. The last
// tests run the executable, whose separate runs hand reminders on through one profile file, and
// look at how the desktop notifier is found and started. Reminder times are never waited for: the
// time is passed in, fixed or given on the command line.
LocalDateTime At(const char* iso) { return *LocalDateTime::ParseIso(iso); }

// The text is derived from the title, so a test can tell whose text it reads back. The id is not
// set here, since Send returns the one it gives.
Notification Reminder(const char* title, const char* fire) {
  Notification n;
  n.title = title;
  n.text = std::string(title) + " text";
  n.largeIcon = "icon_1";
  n.fireTime = At(fire);
  return n;
}

TEST(LocalNotifications, IdsAreNeverZeroNorGivenTwiceAndCancellingTakesOneOut) {
  auto store = ProfileStore::InMemory();
  LocalNotifications service(*store);
  service.RegisterChannel({"channel_id", "Default Channel", "Generic notifications", 4});
  const int a = service.Send(Reminder("A", "2026-02-05T09:00:00"), "channel_id");
  // Sent second but due a day before A, so that the order of sending and the order of firing
  // differ.
  const int b = service.Send(Reminder("B", "2026-02-04T09:00:00"), "channel_id");
  EXPECT_GT(a, 0);
  EXPECT_NE(a, b);
  service.Cancel(a);
  service.Cancel(a);     // already gone: no fault
  service.Cancel(9999);  // never was
  const int c = service.Send(Reminder("C", "2026-02-06T09:00:00"), "channel_id");
  EXPECT_NE(c, a) << "a cancelled id is not given out again";

  // Another run on the same profile sees what is pending, earliest first.
  LocalNotifications again(*store);
  // This second service shares nothing with the first but the store, so the reminders, the channel
  // and the last id must all have been written there.
  auto pending = again.Pending();
  ASSERT_EQ(pending.size(), 2u);
  EXPECT_EQ(pending[0].id, b);
  EXPECT_EQ(pending[0].title, "B");
  EXPECT_EQ(pending[0].text, "B text");
  EXPECT_EQ(pending[0].largeIcon, "icon_1");
  EXPECT_EQ(pending[0].channel, "channel_id");
  EXPECT_EQ(pending[1].id, c);
  EXPECT_EQ(again.Channels(),
            (std::vector<NotificationChannel>{{"channel_id", "Default Channel", "Generic notifications", 4}}));
  // Numbering goes on from the stored state; a service that began again at 1 could give out an id
  // that is still pending.
  EXPECT_GT(again.Send(Reminder("D", "2026-02-07T09:00:00"), "channel_id"), c);
}

TEST(LocalNotifications, ADueReminderShowsOnceOnTheDesktopWhenItCanElseAsABanner) {
  Fixture f;
  std::vector<std::string> desktop;
  bool desktopWorks = true;
  // The return value tells the service whether the desktop took the reminder; on false it falls
  // back to the banner. The flag is captured by reference, so the test can switch the desktop off
  // later.
  LocalNotifications service(*f.profile, [&](const Notification& n) {
    desktop.push_back(n.title);
    return desktopWorks;
  });
  service.Send(Reminder("soon", "2026-02-03T10:00:00"), "channel_id");
  service.Send(Reminder("later", "2026-02-03T11:00:00"), "channel_id");
  service.Pump(*f.world, At("2026-02-03T09:59:59"), kFrame);
  EXPECT_TRUE(desktop.empty());
  // A reminder is due at its exact fire time, not a second before. The pump one second later
  // proves that showing it took it off the list.
  service.Pump(*f.world, At("2026-02-03T10:00:00"), kFrame);
  service.Pump(*f.world, At("2026-02-03T10:00:01"), kFrame);
  EXPECT_EQ(desktop, (std::vector<std::string>{"soon"})) << "once";
  EXPECT_FALSE(service.BannerShowing());
  ASSERT_EQ(service.Pending().size(), 1u);

  desktopWorks = false;  // the desktop has no notification service: the game shows it
  // An hour past its time, the reminder is still shown rather than dropped.
  service.Pump(*f.world, At("2026-02-03T12:00:00"), kFrame);
  EXPECT_TRUE(service.BannerShowing());
  f.Frames(1);
  EXPECT_EQ(f.Get<Text>("notificationTitle").text, "later");
  EXPECT_EQ(f.Get<Text>("notificationText").text, "later text");
  // The reminder leaves the pending list when its banner goes up, not when the banner ends.
  EXPECT_TRUE(service.Pending().empty());
  // The clock stands still here, so the banner's time must be counted from the frame lengths given
  // to Pump. The extra frame allows for rounding in that sum.
  for (int i = 0; i < 60 * LocalNotifications::kBannerSeconds + 1; ++i)
    service.Pump(*f.world, At("2026-02-03T12:00:00"), kFrame);
  EXPECT_FALSE(service.BannerShowing());
  f.Frames(1);
  EXPECT_FALSE(f.Find("NotificationBanner")) << "hidden once its time is up";
  ASSERT_EQ(service.ShownSoFar().size(), 2u);
  EXPECT_TRUE(service.ShownSoFar()[0].onDesktop);
  EXPECT_FALSE(service.ShownSoFar()[1].onDesktop);
}

TEST(LocalNotifications, AFaultyStoredListIsReportedAndKeptAsideNotLost) {
  auto store = ProfileStore::InMemory();
  // This reminder has an id and a title but no channel, text, icon or fire time, so it cannot be
  // read. The error counts reminders from 1.
  store->SetString(kNotificationsKey, R"({"lastId": 3, "pending": [{"id": 3, "title": "x"}]})");
  std::string error;
  EXPECT_TRUE(LocalNotifications::ReadPending(*store, error).empty());
  EXPECT_NE(error.find("reminder 1"), std::string::npos) << error;
  EXPECT_NE(error.find(kNotificationsKey), std::string::npos) << error;
  LocalNotifications service(*store);
  EXPECT_GT(service.Send(Reminder("new", "2026-02-05T09:00:00"), "channel_id"), 0);
  // Sending has to write a new list under the same key, so the unreadable text is first moved,
  // unchanged, to a key of its own.
  EXPECT_EQ(store->GetString(std::string(kNotificationsKey) + ".damaged"),
            R"({"lastId": 3, "pending": [{"id": 3, "title": "x"}]})");
  EXPECT_EQ(service.Pending().size(), 1u);
}

// A tampered list whose identifiers reach the 32-bit limit: the last identifier left is still
// given, after it scheduling stops with the key named and the stored list stays as it was.
TEST(LocalNotifications, IdentifiersAtTheLimitStopWithTheKeyNamed) {
  struct Case {
    const char* name;
    const char* stored;
    std::optional<int> given;  // nullopt: Send stops
  };
  // A new id must lie above both "lastId" and the pending ids. 2147483646 leaves exactly one,
  // 2147483647, the largest 32-bit int; in the last case "lastId" alone would allow 5, but the
  // pending reminder already holds the largest.
  const Case cases[] = {
      {"one below the limit", R"({"lastId": 2147483646})", 2147483647},
      {"last id at the limit", R"({"lastId": 2147483647})", std::nullopt},
      {"a pending reminder at the limit",
       R"({"lastId": 4, "pending": [{"id": 2147483647, "channel": "c", "title": "t", "text": "x", "icon": "i",
           "fire": "2026-02-05T09:00:00"}]})",
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto store = ProfileStore::InMemory();
    store->SetString(kNotificationsKey, c.stored);
    LocalNotifications service(*store);
    if (c.given) {
      EXPECT_EQ(service.Send(Reminder("last", "2026-02-05T09:00:00"), "c"), *c.given);
      continue;
    }
    try {
      service.Send(Reminder("over", "2026-02-05T09:00:00"), "c");
      ADD_FAILURE() << "an identifier past the limit was given";
    } catch (const OperationStopped& stopped) {
      EXPECT_NE(std::string(stopped.what()).find(kNotificationsKey), std::string::npos) << stopped.what();
      EXPECT_NE(std::string(stopped.what()).find("2147483647"), std::string::npos) << stopped.what();
    }
    // Send must stop before it writes anything, otherwise the stored text would differ from the
    // case's.
    EXPECT_EQ(store->GetString(kNotificationsKey), c.stored);
  }
}

TEST(LocalNotifications, AFaultyListIsToldOnceNotEveryFrame) {
  Fixture f;
  f.profile->SetString(kNotificationsKey, "not a list");
  LocalNotifications service(*f.profile);
  // Cleared after the service is built, so that just the lines logged by the pumps are counted.
  ClearRecentLog();
  for (int i = 0; i < 120; ++i) service.Pump(*f.world, At("2026-02-03T10:00:00"), kFrame);
  int told = 0;
  for (const std::string& line : RecentLog()) told += line.find(kNotificationsKey) != std::string::npos;
  EXPECT_EQ(told, 1);
  // Pump alone leaves the faulty text in place; it is Send that moves it aside, as the test of the
  // damaged list shows.
  EXPECT_EQ(f.profile->GetString(kNotificationsKey), "not a list") << "reading changes nothing";
}

// --- the game's reminders ---------------------------------------------------------------

class Reminders : public ::testing::Test {
 protected:
  // The service is built on the profile inside f, so f has to stay declared before it: members are
  // built in the order of their declaration.
  Reminders() : service(*f.profile) { f.services.notifications = &service; }
  // Stands for one start of the game: the app services, the clock and the world are new, while the
  // profile and the notification service carry over from the start before. The clock is set before
  // the frame runs because the reminders are counted from it.
  void Start(const char* at, const char* lang = "en") {
    app = MakeDesktopAppServices(lang);
    f.services.app = app.get();
    f.services.clock.SetFixed(At(at));
    f.NewWorld();
    f.Load(R"({"objects": [{"name": "Notifications", "components": [{"type": "NotyManager"}]}]})");
    f.Frames(1);
  }
  MenuWorld f;
  LocalNotifications service;
  std::unique_ptr<AppServices> app;
};

TEST_F(Reminders, TwoStartsAMinuteApartLeaveFourRemindersCountedFromTheLatest) {
  Start("2026-02-03T09:00:00");
  EXPECT_EQ(service.Pending().size(), 4u);
  Start("2026-02-03T09:01:00");
  auto pending = service.Pending();
  ASSERT_EQ(pending.size(), 4u) << "rescheduled, not doubled";
  // Counted from the second start at 09:01 these are 24, 48, 100 and 140 hours. They are listed in
  // firing order, which is also the order Pending returns, so the two can be compared by index.
  const struct {
    const char* key;
    const char* fires;
    const char* title;
    const char* icon;
  } expected[] = {{"Notify", "2026-02-04T09:01:00", "FREE CHEST!", "icon_1"},
                  {"Notify2", "2026-02-05T09:01:00", "Someone crafted epic weapon!", "icon_2"},
                  {"Notify4", "2026-02-07T13:01:00", "FREE EPIC WEAPON!", "icon_1"},
                  {"Notify6", "2026-02-09T05:01:00", "YOU ARE CALLED TO FIGHT!", "icon_3"}};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(expected[i].key);
    EXPECT_EQ(pending[i].fireTime.ToIso(), expected[i].fires);
    EXPECT_EQ(pending[i].title, expected[i].title);
    EXPECT_EQ(pending[i].largeIcon, expected[i].icon);
    EXPECT_EQ(pending[i].channel, "channel_id");
    // A key still holding the id from the first start would name a reminder that is no longer
    // pending.
    EXPECT_EQ(f.profile->GetInt(expected[i].key), pending[i].id) << "the key holds the pending reminder";
  }
  EXPECT_EQ(service.Channels(),
            (std::vector<NotificationChannel>{{"channel_id", "Default Channel", "Generic notifications", 4}}));
}

TEST_F(Reminders, TheTextsFollowThePlayersLanguageAndTheWeaponReminderCarriesTheMenusCode) {
  const struct {
    const char* lang;
    std::vector<std::pair<std::string, std::string>> texts;  // in the order they fire
  } cases[] = {
      {"en",
       {{"FREE CHEST!", "The reward is waiting for you. Take quick!"},
        {"Someone crafted epic weapon!", "Hurry, challenge this impudent man!"},
        {"FREE EPIC WEAPON!", "Take it quick! Use promo code: quokkabonus42"},
        {"YOU ARE CALLED TO FIGHT!", "Punish this loser! He thinks he is stronger than you!"}}},
      {"ru",
       {{"БЕСПЛАТНЫЙ СУНДУК!", "Награда ждет тебя. Забирай скорей!"},
        {"Кто-то скрафтил эпик оружие!", "Скорей, брось вызов этому наглецу!"},
        {"БЕСПЛАТНОЕ СУПЕР ОРУЖИЕ!", "Забери скорей! Используй промо-код: quokkabonus42"},
        {"ТЕБЕ БРОСИЛИ ВЫЗОВ!", "Накажи этого неудачника! Он не на того напал!"}}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.lang);
    // The second round starts on the profile the first one left, so the Russian texts must replace
    // the English reminders and not join them.
    Start("2026-02-03T09:00:00", c.lang);
    auto pending = service.Pending();
    ASSERT_EQ(pending.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(pending[i].title, c.texts[i].first);
      EXPECT_EQ(pending[i].text, c.texts[i].second);
    }
    auto& noty = f.Get<NotyManager>("Notifications");
    EXPECT_EQ(noty.Titles(), c.texts[0].first);
    EXPECT_EQ(noty.Descript2(), c.texts[2].second);
  }
  // The code in the text is the one the menu's code field takes.
  f.profile->SetInt("quokkabonus42", 0);
  f.ArmProfile("3");
  f.profile->SetInt("firstStart", 1);
  f.OpenMenu();
  f.Type("InputField2", "quokkabonus42");
  EXPECT_EQ(f.Get<InputField>("InputField2").text, "CORRECT!");
}

TEST_F(Reminders, EachMenuStartMovesTheFirstTwoOnAndLeavesFourPending) {
  f.ArmProfile("3");
  f.profile->SetInt("firstStart", 1);
  f.services.clock.SetFixed(At("2026-02-03T09:00:00"));
  f.OpenMenu();
  f.Frames(1);
  ASSERT_EQ(service.Pending().size(), 4u);
  f.services.clock.SetFixed(At("2026-02-03T12:00:00"));
  f.OpenMenu();  // the menu, made again, schedules the 24- and 100-hour reminders first
  f.Frames(1);
  auto pending = service.Pending();
  ASSERT_EQ(pending.size(), 4u);
  // The first opening put this reminder at 09:00 on the same day; had it been left behind, it
  // would stand first here.
  EXPECT_EQ(pending[0].fireTime.ToIso(), "2026-02-04T12:00:00");
  EXPECT_EQ(f.profile->GetInt("Notify"), pending[0].id);
}

// --- the command line, after real runs -------------------------------------------------

using support::ExeResult;
ExeResult Exe(const std::string& args) { return support::RunExe(args); }

// Counts line ends, so a last line without one would not be counted.
int Lines(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')); }

TEST(NotificationsCommand, ListsWhatTheMenuScheduledAndAReminderDueAtTheNextStartShowsInTheGame) {
  const support::TempDir dir("notify");
  const std::string profile = " --profile " + (dir / "p.db").string();
  const std::string run =
      "--headless --scene MainMenu --frames 5 --seed 1 --analytics " + (dir / "a.jsonl").string() + profile;
  ExeResult none = Exe("notifications" + profile);
  EXPECT_EQ(none.status, 1) << none.output;
  EXPECT_NE(none.output.find("there is no profile"), std::string::npos) << none.output;

  // These are two separate processes, so the second can know the first one's reminders just from
  // the profile file.
  ASSERT_EQ(Exe(run + " --clock 2026-02-03T09:00:00").status, 0);
  ASSERT_EQ(Exe(run + " --clock 2026-02-03T09:01:00").status, 0);
  ExeResult listed = Exe("notifications" + profile);
  ASSERT_EQ(listed.status, 0) << listed.output;
  EXPECT_EQ(Lines(listed.output), 5) << listed.output;  // a heading and four reminders
  // The columns are separated by tabs, and the time is 24 hours after the second run, not the
  // first.
  EXPECT_NE(listed.output.find("2026-02-04T09:01:00\tchannel_id\ticon_1\tFREE CHEST!"), std::string::npos)
      << listed.output;

  // Two days later the 24- and 48-hour reminders have fallen due: the start shows them.
  ExeResult later = Exe(run + " --clock 2026-02-05T10:00:00");
  // By now the reminders of 4 February 09:01 and 5 February 09:01 have passed, while the next, on
  // 7 February at 13:01, is still to come.
  ASSERT_EQ(later.status, 0);
  EXPECT_NE(later.output.find("\"FREE CHEST!\" shown in the game"), std::string::npos) << later.output;
  EXPECT_NE(later.output.find("\"Someone crafted epic weapon!\" shown in the game"), std::string::npos) << later.output;
  ExeResult after = Exe("notifications" + profile);
  EXPECT_EQ(Lines(after.output), 5) << "scheduled again from this start: " << after.output;
  // 24 hours after this third start.
  EXPECT_NE(after.output.find("2026-02-06T10:00:00"), std::string::npos) << after.output;
}

TEST(DesktopNotifier, FindsOnlyExecutablesOnThePath) {
  // An empty result means that no such program was found.
  EXPECT_EQ(FindOnPath(""), "");
  EXPECT_EQ(FindOnPath("/bin/sh"), "") << "a path is not a program name";
  EXPECT_NE(FindOnPath("sh"), "");
  EXPECT_EQ(FindOnPath("surely-no-such-program-here"), "");
}

}  // namespace
}  // namespace tf::test

namespace tf::test {
namespace {

// A stand-in notify-send on the PATH records the arguments it was started with.
TEST(DesktopNotifier, StartsNotifySendWithTheTextsAsTheirOwnArgumentsNeverThroughAShell) {
  const support::TempDir dir("notify-send");
  const fs::path record = dir / "args.txt";
  {
    // The enclosing block closes the stream, so the script is complete on disk before anything can
    // start it.
    std::ofstream script(dir / "notify-send");
    // Writes one argument per line, which keeps them apart as long as no argument contains a line
    // break.
    script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << record.string() << "'\n";
  }
  // Without the right to execute, the search of the PATH would pass the script over.
  fs::permissions(dir / "notify-send", fs::perms::owner_all);
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  const char* oldDisplay = std::getenv("DISPLAY");
  // The value is copied because setenv may invalidate the pointer getenv returned; afterwards
  // oldDisplay serves just to tell an unset variable from an empty one.
  const std::string keptDisplay = oldDisplay ? oldDisplay : "";
  // Placed first, the test's directory wins over a real notify-send further along the PATH.
  setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);
  // Gives the notifier a desktop session even where the tests run without one; with none, no
  // notifier is made.
  setenv("DISPLAY", ":0", 1);
  // The game's icon file rides on every notification (a reminder's own icon name means nothing to
  // a desktop).
  const fs::path icon = dir / "share" / "icons" / "tetherfight-128.png";
  DesktopNotifier notifier = MakeDesktopNotifier(icon);
  // The PATH is restored before the notifier is called, so it must have kept the program it found
  // when it was made.
  setenv("PATH", oldPath.c_str(), 1);
  if (oldDisplay)
    setenv("DISPLAY", keptDisplay.c_str(), 1);
  else
    unsetenv("DISPLAY");
  ASSERT_TRUE(notifier);
  Notification n;
  n.title = "FREE CHEST!";
  // Were this text to pass through a shell, the command in it would create a file named "pwned".
  n.text = "$(touch pwned); `id` 'quoted' \"and\" ; | &";
  n.largeIcon = "icon_1";
  ASSERT_TRUE(notifier(n));
  // The game does not wait for it; the test does, up to two seconds.
  std::vector<std::string> args;
  // Up to 200 rounds of 10 milliseconds. The whole file is read anew each time, since the script
  // may still be writing it when one round looks.
  for (int i = 0; i < 200 && args.size() < 5; ++i) {
    usleep(10000);
    args.clear();
    std::ifstream in(record);
    for (std::string line; std::getline(in, line);) args.push_back(line);
  }
  // The "--" ends the options, so a title that begins with a dash is still taken as text.
  EXPECT_EQ(args,
            (std::vector<std::string>{"--app-name=Tetherfight", "--icon=" + icon.string(), "--", n.title, n.text}));
  // Looks both beside the script and in the test's working directory, as a command would leave the
  // file wherever it was run.
  EXPECT_FALSE(fs::exists(dir / "pwned"));
  EXPECT_FALSE(fs::exists("pwned"));
}

TEST(DesktopNotifier, NoDesktopSessionMeansNoNotifier) {
  const char* names[] = {"DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS"};
  // Holds copies of the variables that were set, so that restoring them leaves the unset ones
  // unset.
  std::vector<std::pair<std::string, std::string>> kept;
  for (const char* v : names)
    if (const char* s = std::getenv(v)) kept.push_back({v, s});
  for (const char* v : names) unsetenv(v);
  EXPECT_FALSE(MakeDesktopNotifier());
  for (auto& [k, v] : kept) setenv(k.c_str(), v.c_str(), 1);
}

}  // namespace
}  // namespace tf::test
