// What the host system offers beyond the standard library, in one place: a rename that never
// replaces, starting a program on its own, opening a web address. A host without one of them (the
// web page) answers that it has not, and callers take their other way.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tf {

// Renames `from` to `to` unless `to` exists, in one step of the file system. 0 when done, else
// the errno; ENOSYS or EINVAL where the file system (or the host) has no such rename.
int RenameNoReplaceAtOnce(const char* from, const char* to);

// Starts args[0] (looked up on PATH when `searchPath`) with `args`, not waiting for it; its
// process id, or -1 when it could not be started or the host starts no programs. Ended children
// are reaped with ReapEnded.
int StartDetached(const std::vector<std::string>& args, bool searchPath);
// Whether the child `pid` has ended (or is unknown), never blocking.
bool ReapEnded(int pid);

// The kind of machine the game's maths run on, as recordings carry it: "linux-x86_64" and the
// like natively, "web-wasm32" in the page. The C libraries' maths differ in their last digits
// between them, so a battle recorded on one plays differently on another.
std::string HostPlatformTag();
// What a recording made before recordings carried their platform was made on: the desktop.
inline constexpr const char* kPlatformOfUntaggedRecordings = "linux-x86_64";

// Whether the game draws into a page of a browser (its canvas is the window, always there).
bool HostDrawsInAPage();

// Whether the host runs threads (the page runs none: its game is one loop of the browser's).
bool HostRunsThreads();

// Whether SQLite may keep a write-ahead log beside a database: it needs memory shared between
// processes, which the page's file system has not (there the journal is deleted at each commit).
bool HostKeepsWriteAheadLogs();

// Tells the host that files of the user's data folder were written (a profile commit, a
// recording): the page copies its folder into the browser's lasting storage soon after.
void HostFilesWritten();

// Runs `frame` again and again until it answers false. Natively in a loop, returning after the
// last; in the page once per display refresh of the browser, returning at once (so whatever the
// frames use lives on the heap, owned by `frame`).
void HostRunFrames(std::function<bool()> frame);

// Whether the host opens web addresses itself (the page: a new browser tab), and opens one.
bool HostOpensWebAddresses();
bool HostOpenWebAddress(const std::string& url);

}  // namespace tf
