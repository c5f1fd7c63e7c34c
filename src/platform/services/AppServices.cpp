#include "platform/services/AppServices.h"

#include <fmt/format.h>

#include <cstdlib>

#include "platform/base/Host.h"
#include "platform/base/Log.h"

namespace tf {

namespace {

class DesktopAppServices final : public AppServices {
 public:
  DesktopAppServices(std::string lang, LocaleSource preferred)
      : lang_(std::move(lang)), preferred_(std::move(preferred)) {}
  std::string SystemLanguage() const override {
    if (!lang_.empty()) return lang_;
    if (const std::string& chosen = settings().Get().language; chosen == "en" || chosen == "ru") return chosen;
    // A locale variable set on the desktop says what its programs speak; the system's list
    // of preferred locales serves where none is (another system, a browser).
    if (std::string set = LocaleFromEnvironment(); !set.empty()) return LanguageOfLocales({set});
    return LanguageOfLocales(preferred_ ? preferred_() : std::vector<std::string>{});
  }

 private:
  std::string lang_;
  LocaleSource preferred_;
};

}  // namespace

std::string LocaleFromEnvironment() {
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* v = std::getenv(name); v && *v) return v;
  return "";
}

std::string LanguageOfLocales(const std::vector<std::string>& locales) {
  if (locales.empty()) return "en";
  const std::string& s = locales.front();
  return s.size() >= 2 && (s[0] == 'r' || s[0] == 'R') && (s[1] == 'u' || s[1] == 'U') ? "ru" : "en";
}

bool IsWebAddress(const std::string& url) {
  size_t rest;
  if (url.rfind("http://", 0) == 0)
    rest = 7;
  else if (url.rfind("https://", 0) == 0)
    rest = 8;
  else
    return false;
  if (url.size() <= rest || url[rest] == '/' || url.size() > 2048) return false;
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;
  return true;
}

bool AppServices::OpenUrl(const std::string& url) {
  if (!IsWebAddress(url)) {
    LogLine(fmt::format("not opening \"{}\": only http:// and https:// addresses are opened", url));
    return false;
  }
  // The page opens it in a new tab of its browser.
  if (HostOpensWebAddresses()) {
    if (HostOpenWebAddress(url)) return true;
    LogLine(fmt::format("the browser did not open {}", url));
    return false;
  }
  if (!Spawn({"xdg-open", url})) {
    LogLine(fmt::format("could not start xdg-open for {}", url));
    return false;
  }
  return true;
}

bool AppServices::Spawn(const std::vector<std::string>& args) {
  // The browser runs on its own and the game never waits for it; children that have ended
  // are reaped here, without blocking, so none is left behind for long.
  std::erase_if(children_, [](int p) { return ReapEnded(p); });
  const int pid = StartDetached(args, true);
  if (pid < 0) return false;
  children_.push_back(pid);
  return true;
}

AppServices::~AppServices() {
  for (int p : children_) ReapEnded(p);
}

std::unique_ptr<AppServices> MakeDesktopAppServices(const std::string& langOverride, LocaleSource preferred) {
  return std::make_unique<DesktopAppServices>(langOverride, std::move(preferred));
}

}  // namespace tf
