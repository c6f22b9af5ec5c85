// This file defines the C library's own file calls; the checked wrappers that fortified
// headers put in their place would clash with those definitions.
#undef _FORTIFY_SOURCE

#include "support/file_steps.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace zelk::test::file_steps {
namespace {

// Picks the step the process is to die at: the call's recorded name, the end of the path it works
// on, and how many matching steps are let through first. An empty suffix matches every path.
struct Rule {
  std::string call;
  std::string suffix;
  int skip = 0;
};

// Touched from whatever thread makes a call; `active` keeps the common case to one load.
std::atomic<bool> active{false};
// Guards the recording and both rules. It is not recursive, so nothing done while it is held may
// make one of the calls defined below, or the thread would block on itself.
std::mutex mutex;
bool recording = false;
std::vector<Step> steps;
bool hasRule = false;
Rule rule;
// Like Rule, but the matching step returns `error` to its caller and the process lives on. A
// `times` of 0 or less keeps failing without end.
struct FailRule {
  std::string call;
  std::string suffix;
  int error = 0;
  int skip = 0;
  int times = 1;
  // Counts the failures handed out since the rule was set; it is both the limit checked against
  // `times` and what failedSteps reports.
  int failed = 0;
};
bool hasFailRule = false;
FailRule failRule;

bool endsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Joins a relative path to the folder it is resolved against, without normalising it: "./a" in
// "/tmp" becomes "/tmp/./a". Suffix matches still hold on such a path. A null path gives an empty
// string, and an unreadable base leaves the path relative.
std::string absolute(const char* path, int dirFd = AT_FDCWD) {
  if (!path) return {};
  std::string text(path);
  if (!text.empty() && text[0] == '/') return text;
  char base[4096];
  ssize_t n = -1;
  if (dirFd == AT_FDCWD) {
    if (getcwd(base, sizeof base)) n = static_cast<ssize_t>(std::string(base).size());
  } else {
    const std::string link = "/proc/self/fd/" + std::to_string(dirFd);
    // readlink writes no terminating zero, so the string is built from the returned length.
    n = readlink(link.c_str(), base, sizeof base - 1);
  }
  if (n < 0) return text;
  return std::string(base, static_cast<size_t>(n)) + "/" + text;
}

// Asks the kernel for the name behind the descriptor, so the path is absolute and follows a rename
// made since the open. A descriptor that cannot be read gives an empty path.
std::string pathOfFd(int fd) {
  char buffer[4096];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = readlink(link.c_str(), buffer, sizeof buffer - 1);
  return n < 0 ? std::string() : std::string(buffer, static_cast<size_t>(n));
}

// Notes a step; true when the rule says the process ends at it.
bool note(Step step) {
  std::lock_guard lock(mutex);
  if (recording) steps.push_back(step);
  if (!hasRule || rule.call != step.call) return false;
  // Renames and links are matched by their new name, other steps by their only path.
  const std::string& named = step.to.empty() ? step.path : step.to;
  if (!endsWith(named, rule.suffix)) return false;
  // With a skip of 2 the first two matching steps pass, counting it down to 0, and the third ends
  // the process.
  if (rule.skip > 0) {
    --rule.skip;
    return false;
  }
  return true;
}

// SIGKILL cannot be caught, so no destructor, exit handler or buffer flush runs, much as in a real
// crash. The loop keeps the thread from going on until the signal takes effect.
[[noreturn]] void die() {
  ::kill(::getpid(), SIGKILL);
  for (;;) ::pause();
}

// Call with the mutex held, after any change to the three flags; a stale `active` would let calls
// bypass the rules.
void refreshActive() { active = recording || hasRule || hasFailRule; }

// The errno a step fails with under the failure rule, or 0 when it is carried out.
int failureOf(const Step& step) {
  std::lock_guard lock(mutex);
  if (!hasFailRule || failRule.call != step.call) return 0;
  if (failRule.times > 0 && failRule.failed >= failRule.times) return 0;
  if (!endsWith(step.to.empty() ? step.path : step.to, failRule.suffix)) return 0;
  // Skipped steps do not count as failed. With skip 1 and times 2, the first match is carried out,
  // the second and third fail, and the fourth is carried out again.
  if (failRule.skip > 0) {
    --failRule.skip;
    return 0;
  }
  ++failRule.failed;
  return failRule.error;
}

template <class F>
F real(const char* name) {
  // RTLD_NEXT searches the libraries after this program, which finds the C library's function;
  // calling it by its plain name would come straight back to the definition here.
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// Notes an open; answers the errno it fails with, or 0.
int noteOpen(const char* path, int dirFd) {
  if (!active) return 0;
  // The step is noted before the failure rule is asked, so an open that is made to fail still
  // appears in the recording.
  const Step step{"open", absolute(path, dirFd), {}, false};
  if (note(step)) die();
  return failureOf(step);
}

// Answers the errno a step of these paths fails with, or 0; notes it (a crash at it ends the
// process before it is carried out).
int noteNamed(const char* call, std::string path, std::string to = {}) {
  if (!active) return 0;
  const Step step{call, std::move(path), std::move(to), false};
  if (note(step)) die();
  return failureOf(step);
}

Step syncStep(int fd) {
  struct stat info {};
  // Tells a folder's sync from a file's, which folderSyncedBetween relies on.
  const bool folder = ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
  return {"sync", pathOfFd(fd), {}, folder};
}

// A sync is noted once it is done: the step it ends at is the moment after it.
void noteSync(const Step& step) {
  if (note(step)) die();
}

int syncWith(int (*call)(int), int fd) {
  if (!active) return call(fd);
  const Step step = syncStep(fd);
  // A sync failed by the rule never reaches the system and is not recorded.
  if (const int error = failureOf(step)) {
    errno = error;
    return -1;
  }
  const int result = call(fd);
  noteSync(step);
  return result;
}

// Writes are not recorded (a copy makes thousands); only the failure rule looks at them.
int failureOfWrite(int fd) {
  if (!active) return 0;
  return failureOf({"write", pathOfFd(fd), {}, false});
}

}  // namespace

void startRecording() {
  std::lock_guard lock(mutex);
  steps.clear();
  recording = true;
  refreshActive();
}

std::vector<Step> stopRecording() {
  std::lock_guard lock(mutex);
  recording = false;
  refreshActive();
  return std::move(steps);
}

// Replaces any earlier kill rule; only one is held at a time.
void killAt(const std::string& call, const std::string& suffix, int skip) {
  std::lock_guard lock(mutex);
  rule = Rule{call, suffix, skip};
  hasRule = true;
  refreshActive();
}

void failAt(const std::string& call, const std::string& suffix, int error, int skip, int times) {
  std::lock_guard lock(mutex);
  failRule = FailRule{call, suffix, error, skip, times, 0};
  hasFailRule = true;
  refreshActive();
}

// Leaves the rule's count in place, so failedSteps can still be read afterwards.
void stopFailing() {
  std::lock_guard lock(mutex);
  hasFailRule = false;
  refreshActive();
}

int failedSteps() {
  std::lock_guard lock(mutex);
  return failRule.failed;
}

// Reads "call:suffix" or "call:suffix:skip". For "rename:.db:2" the colons are at 6 and 10, giving
// the suffix ".db" and skip 2. Without a first colon no rule is set, and a suffix cannot itself
// hold a colon.
void killAtFromEnvironment() {
  const char* text = std::getenv(kKillAtVariable);
  if (!text || !*text) return;
  const std::string spec(text);
  const size_t first = spec.find(':');
  if (first == std::string::npos) return;
  const size_t second = spec.find(':', first + 1);
  const std::string call = spec.substr(0, first);
  const std::string suffix = spec.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
  const int skip = second == std::string::npos ? 0 : std::atoi(spec.c_str() + second + 1);
  killAt(call, suffix, skip);
}

// Returns the index of the first match at or after `from`, or -1; passing the last result plus one
// finds the next.
int find(const std::vector<Step>& list, const std::string& call, const std::string& pathSuffix, int from) {
  for (int i = std::max(from, 0); i < static_cast<int>(list.size()); ++i) {
    const Step& s = list[static_cast<size_t>(i)];
    if (s.call == call && endsWith(s.to.empty() ? s.path : s.to, pathSuffix)) return i;
  }
  return -1;
}

// Both bounds are exclusive, and a negative `before` means the end of the list. The folder must
// equal the kernel's form of the path: absolute, links resolved, no trailing slash.
bool folderSyncedBetween(const std::vector<Step>& list, const std::string& folder, int after, int before) {
  const int end = before < 0 ? static_cast<int>(list.size()) : before;
  for (int i = after + 1; i < end; ++i) {
    const Step& s = list[static_cast<size_t>(i)];
    if (s.call == "sync" && s.folder && s.path == folder) return true;
  }
  return false;
}

}  // namespace zelk::test::file_steps

using namespace zelk::test::file_steps;

// ---- The calls this program stands in for ------------------------------------------------

extern "C" {

static int openWith(bool large, const char* path, int flags, va_list args) {
  using Open = int (*)(const char*, int, ...);
  mode_t mode = 0;
  // The mode argument is passed only with these flags, and reading it otherwise is undefined.
  // O_TMPFILE shares a bit with O_DIRECTORY, so its whole mask is compared.
  if ((flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE) mode = static_cast<mode_t>(va_arg(args, int));
  if (const int error = noteOpen(path, AT_FDCWD)) {
    errno = error;
    return -1;
  }
  static const Open plain = real<Open>("open");
  static const Open wide = real<Open>("open64");
  return (large ? wide : plain)(path, flags, mode);
}

int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const int fd = openWith(false, path, flags, args);
  va_end(args);
  return fd;
}

int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const int fd = openWith(true, path, flags, args);
  va_end(args);
  return fd;
}

static int openAtWith(bool large, int dirFd, const char* path, int flags, va_list args) {
  using OpenAt = int (*)(int, const char*, int, ...);
  mode_t mode = 0;
  if ((flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE) mode = static_cast<mode_t>(va_arg(args, int));
  if (const int error = noteOpen(path, dirFd)) {
    errno = error;
    return -1;
  }
  static const OpenAt plain = real<OpenAt>("openat");
  static const OpenAt wide = real<OpenAt>("openat64");
  return (large ? wide : plain)(dirFd, path, flags, mode);
}

int openat(int dirFd, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const int fd = openAtWith(false, dirFd, path, flags, args);
  va_end(args);
  return fd;
}

int openat64(int dirFd, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const int fd = openAtWith(true, dirFd, path, flags, args);
  va_end(args);
  return fd;
}

int rename(const char* from, const char* to) noexcept {
  using Rename = int (*)(const char*, const char*);
  static const Rename call = real<Rename>("rename");
  if (const int error = noteNamed("rename", absolute(from), absolute(to))) {
    errno = error;
    return -1;
  }
  return call(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to) noexcept {
  using RenameAt = int (*)(int, const char*, int, const char*);
  static const RenameAt call = real<RenameAt>("renameat");
  if (const int error = noteNamed("rename", absolute(from, fromDir), absolute(to, toDir))) {
    errno = error;
    return -1;
  }
  return call(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags) noexcept {
  using RenameAt2 = int (*)(int, const char*, int, const char*, unsigned int);
  static const RenameAt2 call = real<RenameAt2>("renameat2");
  // All three rename calls are recorded as "rename", whatever their flags, so one rule covers
  // them.
  if (const int error = noteNamed("rename", absolute(from, fromDir), absolute(to, toDir))) {
    errno = error;
    return -1;
  }
  return call(fromDir, from, toDir, to, flags);
}

int link(const char* from, const char* to) noexcept {
  using Link = int (*)(const char*, const char*);
  static const Link call = real<Link>("link");
  // Links and unlinks are recorded and can end the process, but the failure rule is not asked
  // about them.
  if (active && note({"link", absolute(from), absolute(to), false})) die();
  return call(from, to);
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) noexcept {
  using LinkAt = int (*)(int, const char*, int, const char*, int);
  static const LinkAt call = real<LinkAt>("linkat");
  if (active && note({"link", absolute(from, fromDir), absolute(to, toDir), false})) die();
  return call(fromDir, from, toDir, to, flags);
}

int unlink(const char* path) noexcept {
  using Unlink = int (*)(const char*);
  static const Unlink call = real<Unlink>("unlink");
  // Noted before the call, so a process killed here leaves the file in place.
  if (active && note({"unlink", absolute(path), {}, false})) die();
  return call(path);
}

int unlinkat(int dirFd, const char* path, int flags) noexcept {
  using UnlinkAt = int (*)(int, const char*, int);
  static const UnlinkAt call = real<UnlinkAt>("unlinkat");
  if (active && note({"unlink", absolute(path, dirFd), {}, false})) die();
  return call(dirFd, path, flags);
}

int fsync(int fd) {
  using Sync = int (*)(int);
  static const Sync call = real<Sync>("fsync");
  // Recorded as "sync", the same as fdatasync.
  return syncWith(call, fd);
}

int fdatasync(int fd) {
  using Sync = int (*)(int);
  static const Sync call = real<Sync>("fdatasync");
  return syncWith(call, fd);
}

ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset) {
  using Write = ssize_t (*)(int, const void*, size_t, off_t);
  static const Write call = real<Write>("pwrite");
  // Only the failure rule applies to writes; a kill rule naming "write" never matches.
  if (const int error = failureOfWrite(fd)) {
    errno = error;
    return -1;
  }
  return call(fd, buffer, count, offset);
}

ssize_t pwrite64(int fd, const void* buffer, size_t count, off64_t offset) {
  using Write = ssize_t (*)(int, const void*, size_t, off64_t);
  static const Write call = real<Write>("pwrite64");
  if (const int error = failureOfWrite(fd)) {
    errno = error;
    return -1;
  }
  return call(fd, buffer, count, offset);
}

}  // extern "C"
