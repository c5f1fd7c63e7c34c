// What the game asks of the desktop: quit, the system language, and opening a web address.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/Settings.h"

namespace tf {

class AppServices {
 public:
  virtual ~AppServices();
  // Asks the app to stop after this frame (the window closes, the profile is committed).
  virtual void Quit() { quit_ = true; }
  bool QuitRequested() const { return quit_; }
  // "ru" or "en".
  virtual std::string SystemLanguage() const { return "en"; }
  // The player's desktop settings of this run (a settings panel changes them; the app saves and
  // applies them).
  SettingsState& settings() { return settings_; }
  const SettingsState& settings() const { return settings_; }
  // How much larger than their own size texts are drawn (the settings' text size), 1 and up.
  float TextScale() const { return settings_.Get().textScale / 100.0f; }
  // Opens an http:// or https:// address in the browser, without waiting; false (and a log
  // line) for anything else or when the browser cannot be started.
  virtual bool OpenUrl(const std::string& url);

 protected:
  // Starts a program without a shell and without waiting for it.
  virtual bool Spawn(const std::vector<std::string>& argv);

 private:
  bool quit_ = false;
  SettingsState settings_;
  std::vector<int> children_;  // started programs not yet reaped
};

// The system's preferred locales, most wanted first ("ru_RU", "en", "de_DE"), as the window
// side reads them from the system (or a browser).
using LocaleSource = std::function<std::vector<std::string>()>;

// The locale variable a desktop's programs read their messages by: the first non-empty of
// LANGUAGE, LC_ALL, LC_MESSAGES and LANG, as it is set; empty when none is.
std::string LocaleFromEnvironment();
// The language rule: "ru" when the most wanted locale starts with "ru" (of either case),
// else "en" (also when there is none).
std::string LanguageOfLocales(const std::vector<std::string>& locales);
// Whether an address may be handed to the browser: http:// or https://, a host, and no
// control characters or spaces.
bool IsWebAddress(const std::string& url);

// The desktop's services; `langOverride` ("en" or "ru", from --lang) wins over the settings'
// language, and that (unless "auto") over the system's. The system language is that of the
// locale variable set, then of the `preferred` locales.
std::unique_ptr<AppServices> MakeDesktopAppServices(const std::string& langOverride, LocaleSource preferred = {});

}  // namespace tf
