// Local notifications: channels, reminders scheduled for a local date and time, and their
// cancelling, as a phone's notification service offers them.
//
// LocalNotifications is our own service. It keeps the scheduled reminders in the profile
// database (one string key, kNotificationsKey, holding the channels, the last identifier given
// out and every pending reminder with its title, text, icon and fire time), so they survive the
// run and a later start finds the ones that fell due meanwhile. Pump shows a due reminder once:
// on the desktop when the run has a desktop notifier that takes it, otherwise as a banner over
// the top of the game's screen. A shown or cancelled reminder leaves the list.
#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/scene/Ref.h"
#include "platform/services/Clock.h"

namespace tf {

class ProfileStore;
class World;

struct NotificationChannel {
  std::string id, name, description;
  int importance = 0;  // 0 none to 5 urgent; 4 is high
  bool operator==(const NotificationChannel&) const = default;
};

struct Notification {
  int id = 0;  // given by Send, never 0
  std::string channel, title, text, largeIcon;
  LocalDateTime fireTime;
  bool operator==(const Notification&) const = default;
};

class NotificationService {
 public:
  virtual ~NotificationService();
  // Registers (or updates) a channel by its identifier.
  virtual void RegisterChannel(const NotificationChannel& channel) = 0;
  // Schedules `n` (its id is ignored) on `channel`; returns the new reminder's identifier.
  virtual int Send(const Notification& n, const std::string& channel) = 0;
  // Cancels a scheduled reminder; an identifier that fired or never was is no fault.
  virtual void Cancel(int id) = 0;
};

// Shows a reminder on the desktop; false when it could not (no desktop service): the game then
// shows it itself.
using DesktopNotifier = std::function<bool(const Notification&)>;

// The profile key that holds the service's state.
inline constexpr const char* kNotificationsKey = "sys.notifications";

class LocalNotifications final : public NotificationService {
 public:
  // `store` outlives the service. Without a desktop notifier every reminder shows as a banner.
  explicit LocalNotifications(ProfileStore& store, DesktopNotifier desktop = {});

  void RegisterChannel(const NotificationChannel& channel) override;
  int Send(const Notification& n, const std::string& channel) override;
  void Cancel(int id) override;

  // Pending reminders, earliest first (then by identifier).
  std::vector<Notification> Pending() const;
  std::vector<NotificationChannel> Channels() const;

  // Once a frame: shows every reminder due at `now` and keeps the banner drawn in `world` for
  // kBannerSeconds of unscaled time per reminder.
  void Pump(World& world, LocalDateTime now, float unscaledDeltaTime);
  // The reminders shown so far this run, in the order shown, and whether the banner showed them.
  struct Shown {
    Notification notification;
    bool onDesktop = false;
  };
  const std::vector<Shown>& ShownSoFar() const { return shown_; }
  bool BannerShowing() const { return !banner_.empty(); }

  static constexpr float kBannerSeconds = 6;

  // The pending reminders kept in a profile (for the command line). On a faulty stored value,
  // an empty list and `error` says what is wrong.
  static std::vector<Notification> ReadPending(const ProfileStore& store, std::string& error);

 private:
  struct State {
    int lastId = 0;
    std::vector<NotificationChannel> channels;
    std::vector<Notification> pending;
  };
  State Load() const;
  void Save(const State& s);
  void DrawBanner(World& world);

  ProfileStore& store_;
  // The last stored text read and what it held: the list is read every frame, parsed (and a
  // fault logged) only when it changed.
  mutable std::string cachedText_;
  mutable State cached_;
  mutable bool cacheValid_ = false;
  DesktopNotifier desktop_;
  std::vector<Shown> shown_;
  std::deque<Notification> banner_;  // front: on screen now
  float bannerTime_ = 0;
  ObjectRef overlay_, title_, body_;
};

// The desktop's notifier: "notify-send" started directly with its arguments, never through a
// shell, when it is on the PATH and a desktop session is there (a display or a session bus);
// otherwise an empty notifier. Each notification shows `icon` (the game's icon file), or, when
// none is given, the icon the notification names.
DesktopNotifier MakeDesktopNotifier(const std::filesystem::path& icon = {});
// The program's path when `name` is an executable file in one of the PATH folders, else "".
std::string FindOnPath(const std::string& name);

}  // namespace tf
