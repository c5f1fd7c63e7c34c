/*
 * Runs one subcommand on a player profile: print it all, print one key, write one key, or list and
 * restore backups. The words are parsed into a ProfileCommandLine first, and a usage error or a
 * help request ends the run there; otherwise the chosen subcommand's function gets the path and
 * returns the exit status. Printing goes through a read-only store and a missing file is an error,
 * while writing opens the store for editing and must commit. Results go to `out`, errors and notes
 * to `err`, so output can be piped.
 */
#include "app/ProfileCommand.h"

#include <fmt/format.h>

#include <CLI/CLI.hpp>
#include <charconv>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <system_error>

#include "platform/services/DataPaths.h"
#include "platform/store/ProfileStore.h"

namespace tf {

namespace {

constexpr int kOk = 0;
constexpr int kFailed = 1;
// Separate from kFailed, so a caller can tell a badly formed command from one that was understood
// but could not be carried out.
constexpr int kUsage = 2;

// Plain decimal digits with an optional leading "-", within 32 bits.
std::optional<int> ParseInt(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  if (text.empty() || text.front() == '+') return std::nullopt;
  const auto [stop, ec] = std::from_chars(text.data(), end, value);
  // Both tests are needed: "2147483648" sets the error because it does not fit, while "12a" parses
  // as 12 without an error but stops before the end.
  if (ec != std::errc() || stop != end) return std::nullopt;
  return value;
}

std::string Quoted(const std::filesystem::path& path) { return fmt::format("\"{}\"", path.string()); }

// Reads an existing profile without changing anything; a missing file is reported rather than
// created, so a mistyped --profile does not leave empty profiles behind.
std::unique_ptr<ProfileStore> OpenExisting(const std::filesystem::path& path, std::ostream& err) {
  // The error code keeps the test from throwing; a path that cannot be examined counts as missing.
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    err << fmt::format("error: there is no profile at {} (use --profile PATH to pick another)\n", Quoted(path));
    return nullptr;
  }
  auto read = ProfileStore::ReadOnly(path);
  if (!read.store) {
    err << "error: " << read.error << "; nothing was changed"
        << (read.damaged ? " (the game moves it aside at its next start; see 'restore-backup --list')" : "") << '\n';
    return nullptr;
  }
  return std::move(read.store);
}

// The command line after "profile": one subcommand and what it was given. It keeps the parser,
// whose help texts a later usage error prints.
struct ProfileCommandLine {
  // The options below are bound to this object's members, so parsing fills them in directly. The
  // subcommand pointers refer to objects that `app` owns and are valid as long as it lives.
  CLI::App app{"Reads and edits the player profile.", "tetherfight profile"};
  std::string profilePath = DefaultProfilePath().string();
  CLI::App* dump = nullptr;
  CLI::App* get = nullptr;
  std::string getKey;
  CLI::App* set = nullptr;
  std::string setKey;
  std::string setValue;
  bool asInt = false;
  bool asString = false;
  CLI::App* restore = nullptr;
  bool listBackups = false;
  std::string backupFile;

  ProfileCommandLine() {
    app.fallthrough();  // --profile may follow the subcommand too
    // Exactly one subcommand must be given, which lets RunProfileCommand treat restore-backup as
    // the case left over.
    app.require_subcommand(1, 1);
    app.footer("A VALUE that starts with '-' and is not a number goes after \"--\".");

    app.add_option("--profile", profilePath, "Profile file to use")->capture_default_str();

    dump = app.add_subcommand("dump", "Prints every key as a JSON object, sorted by key");

    get = app.add_subcommand("get", "Prints one key's value (0 or an empty line when never written)");
    get->add_option("KEY", getKey, "Key name (case-sensitive)")->required();

    set = app.add_subcommand("set", "Writes one key, as an integer or as a string");
    set->add_option("KEY", setKey, "Key name (case-sensitive)")->required();
    set->add_option("VALUE", setValue, "Value to write")->required();
    CLI::Option* intFlag = set->add_flag("--int", asInt, "VALUE is a 32-bit decimal integer");
    CLI::Option* stringFlag = set->add_flag("--string", asString, "VALUE is a string");
    // The parser refuses both flags together, but it accepts neither of them; RunSet catches that
    // case.
    intFlag->excludes(stringFlag);

    restore = app.add_subcommand(
        "restore-backup", "Moves the profile aside and puts a backup in its place (by default its last good one)");
    restore->add_flag("--list", listBackups, "Lists the backups with their time and contents, newest first");
    restore->add_option("FILE", backupFile, "Backup to restore, as listed by --list");
  }
  // A copy's options would still write into the members of the object they were bound to, so
  // copying is ruled out.
  ProfileCommandLine(const ProfileCommandLine&) = delete;
  ProfileCommandLine& operator=(const ProfileCommandLine&) = delete;
};

int UsageError(std::ostream& err, std::string_view message, const CLI::App& scope) {
  err << "error: " << message << "\n\n" << scope.help();
  return kUsage;
}

// Fills `line` from `args`; returns the exit status when the words do not make a command (help
// asked for, or a usage error), nothing when the subcommand is to run.
std::optional<int> ParseProfileCommandLine(ProfileCommandLine& line, const std::vector<std::string>& args,
                                           std::ostream& out, std::ostream& err) {
  CLI::App& app = line.app;
  // CLI11 consumes its argument list from the back.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e, out, err);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e, out, err);
  } catch (const CLI::ParseError& e) {
    // Help is printed for the subcommand the words had reached, or for the whole command if there
    // was none: "set" without a KEY shows the help of set.
    const CLI::App* scope = &app;
    for (const CLI::App* sub : {line.dump, line.get, line.set, line.restore})
      if (sub->parsed()) scope = sub;
    // "A subcommand is required" alone would hide a mistyped one.
    if (scope == &app && !app.remaining().empty())
      return UsageError(
          err,
          fmt::format("unknown subcommand \"{}\" (expected dump, get, set or restore-backup)", app.remaining().front()),
          app);
    return UsageError(err, e.what(), *scope);
  }

  // An empty path can still be given explicitly, as in --profile "", which replaces the default.
  if (line.profilePath.empty()) return UsageError(err, "--profile needs a file path", app);
  if (std::string wrong = ProfileStore::NotAProfileFile(line.profilePath); !wrong.empty())
    return UsageError(err, fmt::format("--profile {}; nothing was read or changed", wrong), app);
  return std::nullopt;
}

int RunDump(const std::filesystem::path& path, std::ostream& out, std::ostream& err) {
  const auto store = OpenExisting(path, err);
  if (!store) return kFailed;
  // This JSON type keeps its keys in order, which gives the sorted output whatever order the
  // entries come in.
  nlohmann::json object = nlohmann::json::object();
  for (const auto& entry : store->Entries())
    object[entry.key] = entry.isInt ? nlohmann::json(entry.intValue) : nlohmann::json(entry.stringValue);
  // Bytes that are not UTF-8 (only possible from outside editing) are shown replaced, not fatal.
  out << object.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  return kOk;
}

int RunGet(const std::filesystem::path& path, const std::string& key, std::ostream& out, std::ostream& err) {
  const auto store = OpenExisting(path, err);
  if (!store) return kFailed;
  const ProfileStore::Value* value = store->Find(key);
  // A missing key is not a failure: the note goes to `err`, `out` still gets its one line, and the
  // status is 0.
  if (value == nullptr) {
    // The kind of a never-written key is not recorded: it reads as 0 or "" alike.
    err << fmt::format("note: \"{}\" was never written; it reads as 0 or \"\"\n", key);
    out << '\n';
  } else if (value->isInt) {
    out << value->intValue << '\n';
  } else {
    out << value->stringValue << '\n';
  }
  return kOk;
}

int RunSet(const ProfileCommandLine& line, const std::filesystem::path& path, std::ostream& err) {
  // Equal flags mean neither or both were given. Past this line asInt alone decides the kind.
  if (line.asInt == line.asString) return UsageError(err, "set needs exactly one of --int and --string", *line.set);
  std::optional<int> number;
  if (line.asInt) {
    // The number is checked before the profile is opened, so a bad VALUE ends the command without
    // touching the file.
    number = ParseInt(line.setValue);
    if (!number)
      return UsageError(
          err, fmt::format("VALUE \"{}\" is not a 32-bit decimal integer (-2147483648 to 2147483647)", line.setValue),
          *line.set);
  }
  auto opened = ProfileStore::Open(path, ProfileStore::Use::kEdit);
  // Has to come before the store is used; when the game holds the profile, the command stops here
  // without writing.
  if (opened.heldByGame) {
    err << "error: " << opened.notice << '\n';
    return kFailed;
  }
  // A notice on its own does not stop the write; it is passed on and the command continues.
  if (!opened.notice.empty()) err << opened.notice << '\n';
  ProfileStore& store = *opened.store;
  // A store without a path has no file to write to, so going on would report success for a value
  // that was never saved.
  if (store.Path().empty()) {
    err << fmt::format("error: nothing was written to {}\n", Quoted(path));
    return kFailed;
  }
  // Looked up before the write, while the old kind is still known. Changing the kind is allowed
  // and only noted: setting a key that held an integer with --string prints the note and then
  // stores the string.
  if (const auto* old = store.Find(line.setKey); old != nullptr && old->isInt != line.asInt)
    err << fmt::format("note: \"{}\" held {}; it now holds {}\n", line.setKey, old->isInt ? "an integer" : "a string",
                       line.asInt ? "an integer" : "a string");
  if (number)
    store.SetInt(line.setKey, *number);
  else
    store.SetString(line.setKey, line.setValue);
  // The setters return nothing that is checked here, so the outcome is read from LastError after
  // the commit. Without that test a failed write would still end with status 0.
  store.Commit();
  if (!store.LastError().empty()) {
    err << fmt::format("error: writing {} failed: {}\n", Quoted(path), store.LastError());
    return kFailed;
  }
  return kOk;
}

// "restore-backup --list": the backups, newest first.
int RunListBackups(const ProfileCommandLine& line, const std::filesystem::path& path, std::ostream& out,
                   std::ostream& err) {
  if (!line.backupFile.empty()) return UsageError(err, "--list takes no FILE", *line.restore);
  const auto backups = ProfileStore::ListBackups(path);
  // Having no backups counts as a failure, so a script can tell it from a printed list by the
  // status alone.
  if (backups.empty()) {
    err << fmt::format("There are no backups of {}.\n", Quoted(path));
    return kFailed;
  }
  // Backups that cannot be used are listed too, with their summary marked, so the list shows why
  // one is no choice for a restore.
  for (const auto& backup : backups)
    out << fmt::format("{}  {}  {}{}\n", backup.time, backup.path.string(),
                       backup.usable ? "" : "cannot be used: ", backup.summary);
  return kOk;
}

// "restore-backup [FILE]": the named backup, or the last good one.
int RunRestoreBackup(const ProfileCommandLine& line, const std::filesystem::path& path, std::ostream& out,
                     std::ostream& err) {
  std::string message;
  // Without a FILE on the command line backupFile is empty, which asks for the default backup. The
  // message is filled in either way, and the result decides which stream it goes to.
  const bool restored = ProfileStore::RestoreBackup(path, line.backupFile, message);
  (restored ? out : err) << message << '\n';
  return restored ? kOk : kFailed;
}

}  // namespace

int RunProfileCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  ProfileCommandLine line;
  // A status here means the command is already finished, by help or by a usage error; only an
  // empty result lets a subcommand run.
  if (const auto status = ParseProfileCommandLine(line, args, out, err)) return *status;
  const std::filesystem::path path(line.profilePath);
  if (line.dump->parsed()) return RunDump(path, out, err);
  if (line.get->parsed()) return RunGet(path, line.getKey, out, err);
  if (line.set->parsed()) return RunSet(line, path, err);
  // The --list flag belongs to restore-backup alone, so it can be set only when that subcommand
  // was given.
  if (line.listBackups) return RunListBackups(line, path, out, err);
  return RunRestoreBackup(line, path, out, err);
}

}  // namespace tf
