#pragma once

#include <string>
#include <vector>

// The steps the program takes on files, as the C library sees them: this test program stands
// in for the library's open, rename, link, unlink and sync calls (every library of the process
// calls through it, the engine and Qt included), notes them while recording, and can end the
// process at a chosen step the way a crash or a power cut would, with nothing run after it.
namespace zelk::test::file_steps {

struct Step {
  // "open", "rename", "link", "unlink" or "sync" (fsync and fdatasync alike).
  std::string call;
  // The file or folder the step names; for a rename or a link its source.
  std::string path;
  // A rename's or a link's new name; empty for the others.
  std::string to;
  // A sync of a folder (its names) rather than of a file's bytes.
  bool folder = false;
};

void startRecording();
// The steps since startRecording, in order; recording stops.
std::vector<Step> stopRecording();

// From now on, the first step of `call` whose path (for a rename or a link: its new name)
// ends with `suffix` kills the process with SIGKILL before it is carried out; a "sync" of a
// file or of a folder alike, once it has been carried out. `skip` such steps are let through
// first.
void killAt(const std::string& call, const std::string& suffix, int skip = 0);
// The same from the environment variable ZELK_KILL_AT ("call:suffix" or "call:suffix:skip"),
// for a child process the test starts; nothing when it is not set.
void killAtFromEnvironment();
inline constexpr const char* kKillAtVariable = "ZELK_KILL_AT";

// The index of the first step at or after `from` that matches, or -1.
int find(const std::vector<Step>& steps, const std::string& call, const std::string& pathSuffix, int from = 0);
// Whether a sync of the folder `folder` comes after step `after` and before step `before`
// (-1: the end).
bool folderSyncedBetween(const std::vector<Step>& steps, const std::string& folder, int after, int before = -1);

}  // namespace zelk::test::file_steps
