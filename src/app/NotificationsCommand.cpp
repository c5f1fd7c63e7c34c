/*
 * Checks the command line and the profile path, opens the profile read-only and prints its pending
 * reminders as tab-separated rows under a header. Each step returns early on failure, with its
 * message on `err`, so `out` holds only results or the help text.
 */
#include "app/NotificationsCommand.h"

#include <fmt/format.h>

#include <CLI/CLI.hpp>
#include <filesystem>

#include "platform/overlays/Notifications.h"
#include "platform/services/DataPaths.h"
#include "platform/store/ProfileStore.h"

namespace tf {

int RunNotificationsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  CLI::App app{"Lists the reminders the game has scheduled, earliest first.", "tetherfight notifications"};
  std::string profilePath = DefaultProfilePath().string();
  app.add_option("--profile", profilePath, "Profile file to read")->capture_default_str();
  // CLI11 takes its argument vector from the back, so the words are handed over in reverse.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e, out, err);
  } catch (const CLI::ParseError& e) {
    err << "error: " << e.what() << "\n\n" << app.help();
    return 2;
  }
  if (profilePath.empty()) {
    err << "error: --profile needs a file path\n\n" << app.help();
    return 2;
  }
  const std::filesystem::path path(profilePath);
  if (std::string wrong = ProfileStore::NotAProfileFile(path); !wrong.empty()) {
    err << "error: --profile " << wrong << "\n\n" << app.help();
    return 2;
  }
  // With an error code the test does not throw; a path that cannot be examined is reported as
  // missing.
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    err << fmt::format("error: there is no profile at \"{}\" (use --profile PATH to pick another)\n", path.string());
    return 1;
  }
  auto read = ProfileStore::ReadOnly(path);
  if (!read.store) {
    err << "error: " << read.error << "; nothing was changed\n";
    return 1;
  }
  std::string fault;
  const std::vector<Notification> pending = LocalNotifications::ReadPending(*read.store, fault);
  // Tested before the empty list, so a failed read is not shown as "no reminders pending".
  if (!fault.empty()) {
    err << "error: " << fault << '\n';
    return 1;
  }
  if (pending.empty()) {
    out << "no reminders pending\n";
    return 0;
  }
  out << "id\tfires at\tchannel\ticon\ttitle\ttext\n";
  for (const Notification& n : pending)
    out << fmt::format("{}\t{}\t{}\t{}\t{}\t{}\n", n.id, n.fireTime.ToIso(), n.channel, n.largeIcon, n.title, n.text);
  return 0;
}

}  // namespace tf
