// App services: the system language from the locale variable set, else the system's preferred
// locales (Russian when the first starts with "ru", --lang wins), quitting, and web addresses
// opened only for http and https.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>

#include "platform/sdl/PreferredLocales.h"
#include "platform/services/AppServices.h"

namespace tf {
namespace {

// Sets the locale variables for one case and puts them back afterwards.
class LocaleEnv {
 public:
  static constexpr const char* kNames[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
  LocaleEnv() {
    for (const char* n : kNames)
      if (const char* v = std::getenv(n)) saved_[n] = v;
  }
  ~LocaleEnv() {
    for (const char* n : kNames) {
      if (auto it = saved_.find(n); it != saved_.end())
        setenv(n, it->second.c_str(), 1);
      else
        unsetenv(n);
    }
  }
  void Set(const std::map<std::string, std::string>& values) {
    for (const char* n : kNames) unsetenv(n);
    for (auto& [k, v] : values) setenv(k.c_str(), v.c_str(), 1);
  }

 private:
  std::map<std::string, std::string> saved_;
};

struct LangCase {
  std::map<std::string, std::string> env;
  const char* expected;
};

// The desktop's services as the game makes them, fed by SDL's list of preferred locales.
std::unique_ptr<AppServices> Desktop(const std::string& lang) {
  return MakeDesktopAppServices(lang, sdl::PreferredLocales);
}

TEST(UiAppServices, SystemLanguageFollowsTheFirstSetLocaleVariable) {
  const LangCase cases[] = {
      {{}, "en"},
      {{{"LANG", "ru_RU.UTF-8"}}, "ru"},
      {{{"LANG", "en_US.UTF-8"}}, "en"},
      {{{"LANGUAGE", "ru:en"}, {"LANG", "en_US.UTF-8"}}, "ru"},
      {{{"LANGUAGE", ""}, {"LC_ALL", "de_DE.UTF-8"}, {"LANG", "ru_RU.UTF-8"}}, "en"},
      {{{"LC_MESSAGES", "ru_UA"}, {"LANG", "C"}}, "ru"},
      {{{"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANG", "ru"}}, "ru"},
      {{{"LANG", "r"}}, "en"},
      {{{"LANG", "rus"}}, "ru"},
  };
  LocaleEnv env;
  for (const LangCase& c : cases) {
    env.Set(c.env);
    const std::string what = c.env.empty() ? "nothing set" : c.env.begin()->second;
    EXPECT_EQ(Desktop("")->SystemLanguage(), c.expected) << what;
    EXPECT_EQ(MakeDesktopAppServices("")->SystemLanguage(), c.expected) << what << ", without SDL";
  }
  env.Set({{"LANG", "ru_RU.UTF-8"}});
  EXPECT_EQ(Desktop("en")->SystemLanguage(), "en") << "--lang wins";
  env.Set({{"LANG", "en_GB"}});
  EXPECT_EQ(Desktop("ru")->SystemLanguage(), "ru");
}

// Where no locale variable is set (another system, a browser), the system's preferred locales
// say it: the most wanted one decides.
TEST(UiAppServices, SystemLanguageWithoutLocaleVariablesIsTheFirstPreferredLocale) {
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{}, "en"},     {{"ru_RU"}, "ru"},       {{"ru"}, "ru"}, {{"en_US", "ru_RU"}, "en"},
      {{"RU"}, "ru"}, {{"uk_UA", "ru"}, "en"},
  };
  LocaleEnv env;
  env.Set({});
  for (auto& [locales, expected] : cases) {
    auto app = MakeDesktopAppServices("", [&] { return locales; });
    EXPECT_EQ(app->SystemLanguage(), expected) << (locales.empty() ? "none" : locales.front());
  }
  env.Set({{"LANG", "en_US.UTF-8"}});
  EXPECT_EQ(MakeDesktopAppServices("", [] { return std::vector<std::string>{"ru_RU"}; })->SystemLanguage(), "en")
      << "the locale variable set comes first";
}

// SDL's list names each locale by its language and country, without the encoding.
TEST(UiAppServices, PreferredLocalesJoinLanguageAndCountry) {
  LocaleEnv env;
  env.Set({{"LANG", "ru_RU.UTF-8"}});
  EXPECT_EQ(sdl::PreferredLocales(), (std::vector<std::string>{"ru_RU"}));
  env.Set({});
  EXPECT_EQ(sdl::PreferredLocales(), std::vector<std::string>{});
}

// Records what would be started instead of starting it.
class SpyServices final : public AppServices {
 public:
  std::optional<std::vector<std::string>> started;
  bool spawnWorks = true;

 protected:
  bool Spawn(const std::vector<std::string>& argv) override {
    started = argv;
    return spawnWorks;
  }
};

TEST(UiAppServices, OnlyHttpAndHttpsAddressesAreOpened) {
  const std::pair<const char*, bool> cases[] = {
      {"https://example.org/game?id=1", true},
      {"http://example.org", true},
      {"HTTPS://example.org", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https://", false},
      {"https:///path", false},
      {"https://example.org/a b", false},
      {"https://example.org/\n--help", false},
      {"--version", false},
      {"", false},
  };
  for (auto& [url, ok] : cases) {
    SpyServices app;
    EXPECT_EQ(app.OpenUrl(url), ok) << url;
    if (ok) {
      ASSERT_TRUE(app.started) << url;
      EXPECT_EQ(*app.started, (std::vector<std::string>{"xdg-open", url})) << "one argument, no shell";
    } else {
      EXPECT_FALSE(app.started) << url;
    }
  }
  SpyServices broken;
  broken.spawnWorks = false;
  EXPECT_FALSE(broken.OpenUrl("https://example.org")) << "a browser that cannot start is reported";
}

TEST(UiAppServices, QuitIsRemembered) {
  auto app = MakeDesktopAppServices("");
  EXPECT_FALSE(app->QuitRequested());
  app->Quit();
  EXPECT_TRUE(app->QuitRequested());
}

}  // namespace
}  // namespace tf
