// The day's screens as the player sees them, at both window sizes and in both languages: the
// daily reward window, the reward calendar and its prize panel, the prize wheel (at rest and
// turning) and the shop's chest offers. Every text stands 16 pixels in capitals at 720 lines
// (proportionally at 480), and in Russian no worded text stays English.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "MenuFixture.h"
#include "platform/draw/SpriteCatalog.h"
#include "platform/frame/DrawList.h"
#include "platform/overlays/Notifications.h"
#include "platform/services/AppServices.h"
#include "services/NotyManager.h"

namespace tf::test {
namespace {

constexpr float kMinTextPixelsAt720 = 16;

const SpriteCatalog& Catalog() {
  static const SpriteCatalog cat = [] {
    std::vector<std::string> faults;
    return SpriteCatalog::LoadDir(std::filesystem::path(TF_DATA_DIR) / "sprites", faults);
  }();
  return cat;
}

bool HasLatin(const std::string& t) {
  return std::any_of(t.begin(), t.end(), [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}
bool HasCyrillic(const std::string& t) {
  return std::any_of(t.begin(), t.end(), [](char c) {
    auto b = static_cast<unsigned char>(c);
    return b >= 0xD0 && b <= 0xD3;
  });
}

TEST(DayScreens, EveryTextIsTallEnoughAndRussianAtBothSizes) {
  for (const std::string lang : {"en", "ru"}) {
    auto app = MakeDesktopAppServices(lang);
    for (Vec2 view : {Vec2{1280, 720}, Vec2{800, 480}}) {
      MenuWorld f;
      f.services.app = app.get();
      f.dayTaken = false;
      f.ArmProfile("3");
      f.profile->SetInt("firstStart", 1);
      f.profile->SetString("spine", "99123123595959");  // the paid spin's panel in place
      f.world->mutableInput().viewSize = view;
      f.OpenMenu();
      f.Frames(2);
      const float least = kMinTextPixelsAt720 * view.y / 720;
      auto check = [&](const std::string& what) {
        SCOPED_TRACE(fmt::format("{} at {}x{} in {}", what, view.x, view.y, lang));
        f.Frames(30);  // a tapped button's click effect is over
        int texts = 0;
        for (const DrawItem& it : BuildDrawList(*f.world, view, Catalog()).items) {
          if (it.kind != DrawItem::Kind::Text || it.text.empty()) continue;
          Vec2 a = it.corners[0];
          if (a.x < 0 || a.y < 0 || a.x > view.x || a.y > view.y) continue;
          ++texts;
          EXPECT_GE(TextHeightPixels(it), least - 0.01f) << "\"" << it.text << "\"";
          if (lang == "ru" && it.text.find("Player") == std::string::npos) {
            EXPECT_FALSE(HasLatin(it.text) && !HasCyrillic(it.text)) << "\"" << it.text << "\" stays English";
          }
        }
        EXPECT_GT(texts, 10);
      };
      check("the daily reward window");
      f.Tap("b_destroyParent2");
      check("the reward calendar");
      f.Tap("b_getRewards");
      f.Frames(1);
      check("the calendar's prize");
      f.Tap("b_destroyParent2");
      f.Tap("b_spinMenu");
      check("the prize wheel");
      f.profile->SetInt("gem", 12);
      f.Tap("b_spin");
      check("the prize wheel turning");
      f.Tap("b_shop");
      f.Tap("b_chests");
      check("the shop's chest offers");
    }
  }
}

}  // namespace
}  // namespace tf::test

namespace tf::test {
namespace {

// A reminder that falls due while the daily reward window is up speaks over it.
TEST(DayScreens, AReminderBannerDrawsAboveTheDayWindows) {
  MenuWorld f;
  LocalNotifications service(*f.profile);
  f.services.notifications = &service;
  f.dayTaken = false;
  f.ArmProfile("3");
  f.profile->SetInt("firstStart", 1);
  f.OpenMenu();
  f.Frames(2);
  ASSERT_TRUE(f.Find("DailyReward"));
  Notification n;
  n.title = "FREE CHEST!";
  n.text = "The reward is waiting for you. Take quick!";
  n.fireTime = f.services.clock.Now();
  service.Send(n, NotyManager::kChannelId);
  service.Pump(*f.world, f.services.clock.Now(), kFrame);
  const Vec2 view{1280, 720};
  auto indexOf = [&](const std::string& text) {
    auto items = BuildDrawList(*f.world, view, Catalog()).items;
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i].kind == DrawItem::Kind::Text && items[i].text == text) return static_cast<int>(i);
    return -1;
  };
  const int window = indexOf("DAILY REWARD");
  const int banner = indexOf("FREE CHEST!");
  ASSERT_GE(window, 0);
  ASSERT_GE(banner, 0);
  EXPECT_GT(banner, window);
}

}  // namespace
}  // namespace tf::test
