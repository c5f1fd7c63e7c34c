/*
 * Keeps scheduled reminders and their channels as one JSON text under a profile key and shows each
 * reminder once its time has come. A change loads the whole state, edits that copy and saves it
 * back, while Load reuses its last parse as long as the text is the same. Pump takes the due
 * reminders off the stored list, offers each to the desktop notifier and queues for the in-game
 * banner those the notifier did not take. The functions at the end look up notify-send and wrap it
 * as that notifier.
 */
#include "platform/overlays/Notifications.h"

#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/base/Host.h"
#include "platform/base/Log.h"
#include "platform/controls/Ui.h"
#include "platform/scene/World.h"
#include "platform/store/ProfileStore.h"
#include "platform/store/Saturate.h"

namespace tf {

NotificationService::~NotificationService() = default;

namespace {

using nlohmann::json;

constexpr float kCanvasW = 1280, kCanvasH = 720;
// A strip across the top no taller than the menu's top bar, so it never covers a screen's
// title; opaque, and it takes the presses on it (the top bar's controls under it are hidden).
constexpr Vec2 kBannerSize{kCanvasW, 80};
constexpr float kBannerTop = 0;    // pixels below the top edge
constexpr int kBannerOrder = 990;  // above the game's canvases, below an ad that covers all
const std::string kDamagedSuffix = ".damaged";

// Fills the outputs as it reads, so after a false return they may hold part of the lists and must
// be dropped. `error` has to be empty on entry, because the checks for entries that are not
// objects write their message only then. A missing "channels" or "pending" counts as an empty
// list, but one of another type is a fault.
bool ParseState(const std::string& text, int& lastId, std::vector<NotificationChannel>& channels,
                std::vector<Notification>& pending, std::string& error) {
  // The last argument turns exceptions off: broken text comes back as a discarded value, which the
  // next line tests.
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = "not a JSON object";
    return false;
  }
  auto str = [&](const json& o, const char* k, std::string& out, const std::string& where) {
    auto it = o.find(k);
    if (it == o.end() || !it->is_string()) {
      error = fmt::format("{}: \"{}\" is missing or not a string", where, k);
      return false;
    }
    out = it->get<std::string>();
    return true;
  };
  auto num = [&](const json& o, const char* k, int& out, const std::string& where) {
    auto it = o.find(k);
    if (it == o.end() || !it->is_number_integer()) {
      error = fmt::format("{}: \"{}\" is missing or not a whole number", where, k);
      return false;
    }
    out = it->get<int>();
    return true;
  };
  if (!num(doc, "lastId", lastId, "the list")) return false;
  const json& ch = doc.value("channels", json::array());
  const json& pe = doc.value("pending", json::array());
  if (!ch.is_array() || !pe.is_array()) {
    error = "\"channels\" and \"pending\" must be lists";
    return false;
  }
  for (size_t i = 0; i < ch.size(); ++i) {
    NotificationChannel c;
    const std::string where = fmt::format("channel {}", i + 1);
    if (!ch[i].is_object() || !str(ch[i], "id", c.id, where) || !str(ch[i], "name", c.name, where) ||
        !str(ch[i], "description", c.description, where) || !num(ch[i], "importance", c.importance, where)) {
      // The two helpers write their own message; `error` is still empty here only when the entry
      // was not an object and neither helper ran.
      if (error.empty()) error = where + ": not an object";
      return false;
    }
    channels.push_back(std::move(c));
  }
  for (size_t i = 0; i < pe.size(); ++i) {
    Notification n;
    std::string fire;
    const std::string where = fmt::format("reminder {}", i + 1);
    if (!pe[i].is_object() || !num(pe[i], "id", n.id, where) || !str(pe[i], "channel", n.channel, where) ||
        !str(pe[i], "title", n.title, where) || !str(pe[i], "text", n.text, where) ||
        !str(pe[i], "icon", n.largeIcon, where) || !str(pe[i], "fire", fire, where)) {
      if (error.empty()) error = where + ": not an object";
      return false;
    }
    auto t = LocalDateTime::ParseIso(fire);
    if (!t) {
      error = fmt::format("{}: fire time \"{}\" is not a local time like 2026-02-03T09:07:30", where, fire);
      return false;
    }
    n.fireTime = *t;
    pending.push_back(std::move(n));
  }
  return true;
}

// The identifier breaks ties, since std::sort does not keep the order of equal elements and
// reminders due at the same second would otherwise have no fixed order.
void SortPending(std::vector<Notification>& v) {
  std::sort(v.begin(), v.end(), [](const Notification& a, const Notification& b) {
    return a.fireTime != b.fireTime ? a.fireTime < b.fireTime : a.id < b.id;
  });
}

}  // namespace

LocalNotifications::LocalNotifications(ProfileStore& store, DesktopNotifier desktop)
    : store_(store), desktop_(std::move(desktop)) {}

// Hands out a copy, so a caller's edits count only once they go through Save. An empty text gives
// a default State.
LocalNotifications::State LocalNotifications::Load() const {
  const std::string& text = store_.GetString(kNotificationsKey);
  // Comparing the text itself, not a flag set by Save, also notices a change made to the key from
  // elsewhere. A faulty text is cached too, as the empty state, so Pump does not log the same
  // fault every frame.
  if (cacheValid_ && text == cachedText_) return cached_;
  State s;
  std::string error;
  if (!text.empty() && !ParseState(text, s.lastId, s.channels, s.pending, error)) {
    // Kept aside (once) by the next save, so nothing the player had is overwritten unseen.
    LogLine(
        fmt::format("notifications: the profile key \"{}\" is faulty ({}); its reminders are dropped and the "
                    "text is kept under \"{}{}\"",
                    kNotificationsKey, error, kNotificationsKey, kDamagedSuffix));
    // ParseState may have stored some entries before it met the fault; none of them is kept.
    s = State{};
  }
  cachedText_ = text;
  cached_ = s;
  cacheValid_ = true;
  return s;
}

// Parses the old text again before replacing it and copies it to the suffixed key if it is faulty.
// An empty old text is skipped, as it would fail the parse and be set aside as damaged. The cache
// needs no update here: the next Load sees the new text and parses it.
void LocalNotifications::Save(const State& s) {
  const std::string& old = store_.GetString(kNotificationsKey);
  if (!old.empty()) {
    int lastId = 0;
    std::vector<NotificationChannel> c;
    std::vector<Notification> p;
    std::string error;
    if (!ParseState(old, lastId, c, p, error)) store_.SetString(std::string(kNotificationsKey) + kDamagedSuffix, old);
  }
  json doc{{"lastId", s.lastId}, {"channels", json::array()}, {"pending", json::array()}};
  for (auto& c : s.channels)
    doc["channels"].push_back(
        {{"id", c.id}, {"name", c.name}, {"description", c.description}, {"importance", c.importance}});
  for (auto& n : s.pending)
    doc["pending"].push_back({{"id", n.id},
                              {"channel", n.channel},
                              {"title", n.title},
                              {"text", n.text},
                              {"icon", n.largeIcon},
                              {"fire", n.fireTime.ToIso()}});
  store_.SetString(kNotificationsKey, doc.dump());
}

// A known identifier is replaced in place, and an identical channel writes nothing, so registering
// the same channels at every start costs no save.
void LocalNotifications::RegisterChannel(const NotificationChannel& channel) {
  State s = Load();
  auto it = std::find_if(s.channels.begin(), s.channels.end(), [&](auto& c) { return c.id == channel.id; });
  if (it != s.channels.end()) {
    if (*it == channel) return;
    *it = channel;
  } else {
    s.channels.push_back(channel);
  }
  Save(s);
}

// The identifier and channel inside `n` are ignored. With lastId 7 and a pending reminder 9,
// `next` goes from 8 to 10, and 10 is stored as the new lastId, so cancelling that reminder does
// not free its number. The fire time is not checked: one already past is accepted and falls due at
// the next Pump.
int LocalNotifications::Send(const Notification& n, const std::string& channel) {
  State s = Load();
  Notification copy = n;
  // Identifiers are never 0 (0 means "none" to the game) and never given out twice. Worked out
  // in 64 bits: a stored identifier at the 32-bit limit leaves none to give, and stops the
  // scheduling with the key named.
  std::int64_t next = s.lastId >= 1 ? std::int64_t{s.lastId} + 1 : 1;
  std::int64_t highest = s.lastId;
  for (auto& p : s.pending) {
    next = std::max(next, std::int64_t{p.id} + 1);
    highest = std::max(highest, std::int64_t{p.id});
  }
  copy.id = FitStored(next, kNotificationsKey, highest, "the next reminder's identifier");
  copy.channel = channel;
  s.lastId = copy.id;
  s.pending.push_back(copy);
  SortPending(s.pending);
  Save(s);
  return copy.id;
}

// An unknown identifier changes nothing and saves nothing. A reminder that is already due and
// queued for the banner has left the pending list, so cancelling it does not take the banner away.
void LocalNotifications::Cancel(int id) {
  State s = Load();
  auto before = s.pending.size();
  std::erase_if(s.pending, [&](const Notification& n) { return n.id == id; });
  if (s.pending.size() != before) Save(s);
}

std::vector<Notification> LocalNotifications::Pending() const { return Load().pending; }
std::vector<NotificationChannel> LocalNotifications::Channels() const { return Load().channels; }

// Reads the given store directly, without the cache, and neither logs nor saves. An empty list
// comes back both for an empty key and for a fault; only the fault writes `error`.
std::vector<Notification> LocalNotifications::ReadPending(const ProfileStore& store, std::string& error) {
  const std::string& text = store.GetString(kNotificationsKey);
  int lastId = 0;
  std::vector<NotificationChannel> channels;
  std::vector<Notification> pending;
  if (text.empty()) return pending;
  if (!ParseState(text, lastId, channels, pending, error)) {
    error = fmt::format("the profile key \"{}\" is faulty: {}", kNotificationsKey, error);
    return {};
  }
  SortPending(pending);
  return pending;
}

// A reminder whose time passed while the game was not running is still pending and shows at the
// first Pump, since the test is `<=` and not a match of the moment.
void LocalNotifications::Pump(World& world, LocalDateTime now, float unscaledDeltaTime) {
  // Reading the profile every frame is a map lookup and a JSON parse of a few hundred bytes;
  // the list is only rewritten when something falls due.
  if (!store_.GetString(kNotificationsKey).empty()) {
    State s = Load();
    std::vector<Notification> due;
    for (auto& n : s.pending)
      if (n.fireTime <= now) due.push_back(n);
    if (!due.empty()) {
      // Uses the same test and the same `now` as the loop above, so exactly the collected
      // reminders leave the list. The shortened list is saved before the first is shown, so the
      // next Pump cannot find them again.
      std::erase_if(s.pending, [&](const Notification& n) { return n.fireTime <= now; });
      Save(s);
      for (auto& n : due) {
        // False both without a notifier and when the notifier could not start; either way the
        // reminder falls back to the banner below.
        const bool desktop = desktop_ && desktop_(n);
        shown_.push_back({n, desktop});
        if (!desktop) banner_.push_back(n);
        LogLine(
            fmt::format("notification {} \"{}\" shown {}", n.id, n.title, desktop ? "on the desktop" : "in the game"));
      }
    }
  }
  // One banner shows at a time and at most one leaves per call, however long the frame was. The
  // clock returns to 0 with each removal, so the next in the queue gets its full time.
  if (!banner_.empty()) {
    bannerTime_ += unscaledDeltaTime;
    if (bannerTime_ >= kBannerSeconds) {
      banner_.pop_front();
      bannerTime_ = 0;
    }
  }
  // Drawn after the removal above, so the next banner's text, or none, appears in the same frame.
  DrawBanner(world);
}

// The objects are built at the first banner and afterwards only switched on and off. The title and
// text hang under the strip, which hangs under `overlay_`, so that one reference decides whether
// all are built anew.
void LocalNotifications::DrawBanner(World& w) {
  const bool wanted = !banner_.empty();
  if (!overlay_) {
    if (!wanted) return;
    overlay_ = w.CreateObject("NotificationBanner");
    w.KeepAsOverlay(overlay_);
    overlay_->AddComponent<Canvas>().sortingOrder = kBannerOrder;
    ObjectRef strip = w.CreateObject("notificationStrip", overlay_);
    // Positions count from the canvas centre with y up: 720 / 2 - 0 - 80 / 2 = 320, so the strip
    // spans 280 to 360 and touches the top edge.
    strip->SetLocalPosition({0, kCanvasH / 2 - kBannerTop - kBannerSize.y / 2, 0});
    Image& back = strip->AddComponent<Image>();
    back.size = kBannerSize;
    back.color = {0.12f, 0.14f, 0.2f, 1};
    title_ = w.CreateObject("notificationTitle", strip);
    // The title's box spans -1 to 35 and the text's below it -35 to -3, so the two rows do not
    // overlap and both fit the strip's -40 to 40.
    title_->SetLocalPosition({0, 17, 0});
    Text& t = title_->AddComponent<Text>();
    t.size = {kBannerSize.x - 40, 36};
    t.fontSize = 30;
    t.bold = true;
    t.color = {1, 0.85f, 0.3f, 1};
    body_ = w.CreateObject("notificationText", strip);
    body_->SetLocalPosition({0, -19, 0});
    Text& b = body_->AddComponent<Text>();
    b.size = {kBannerSize.x - 40, 32};
    b.fontSize = 26;
  }
  overlay_->SetActive(wanted);
  if (!wanted) return;
  World::RequireOn<Text>(*title_).text = banner_.front().title;
  World::RequireOn<Text>(*body_).text = banner_.front().text;
}

// Returns the first match in PATH order, or an empty string. A name with a slash is refused, as it
// would already be a path and not something to search for.
std::string FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (!path || name.empty() || name.find('/') != std::string::npos) return "";
  std::string_view rest(path);
  while (!rest.empty()) {
    size_t colon = rest.find(':');
    std::string dir(rest.substr(0, colon));
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    // An empty entry, as in "/usr/bin::/bin", conventionally means the current directory; it is
    // skipped here.
    if (dir.empty()) continue;
    std::string candidate = dir + "/" + name;
    struct stat st {};
    // The regular-file test matters because a directory of that name can pass the X_OK check as
    // well.
    if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0)
      return candidate;
  }
  return "";
}

// Returns an empty function when no desktop session shows in the environment or notify-send is not
// found; Pump tests for that before calling it.
DesktopNotifier MakeDesktopNotifier(const std::filesystem::path& icon) {
  auto has = [](const char* v) {
    const char* s = std::getenv(v);
    return s && *s;
  };
  if (!has("DISPLAY") && !has("WAYLAND_DISPLAY") && !has("DBUS_SESSION_BUS_ADDRESS")) return {};
  std::string program = FindOnPath("notify-send");
  if (program.empty()) return {};
  // Shared, because a std::function may be copied: all copies then work on one list of process
  // ids.
  auto children = std::make_shared<std::vector<int>>();
  return [program, children, icon = icon.string()](const Notification& n) {
    // notify-send is started and left to itself: the game never waits on the desktop. Ended
    // ones are reaped here, without blocking.
    std::erase_if(*children, [](int p) { return ReapEnded(p); });
    // Started directly with its argument vector: a title or text is never read by a shell.
    std::vector<std::string> args{
        program, "--app-name=Tetherfight", "--icon=" + (icon.empty() ? n.largeIcon : icon), "--", n.title, n.text};
    // The "--" among the arguments ends the options, so a title that starts with a dash is still
    // read as text. A negative pid means nothing was started, and the false makes Pump use the
    // banner; true says only that the program was started, not that the desktop displayed
    // anything.
    const int pid = StartDetached(args, false);
    if (pid < 0) return false;
    children->push_back(pid);
    return true;
  };
}

}  // namespace tf
