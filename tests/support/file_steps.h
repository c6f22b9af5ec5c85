#pragma once

#include <string>
#include <vector>

// The steps the program takes on files, as the C library sees them: this test program stands
// in for the library's open, rename, link, unlink, sync and positioned write calls (every
// library of the process calls through it, the engine and Qt included), notes them while
// recording (writes excepted), can end the process at a chosen step the way a crash or a power
// cut would, with nothing run after it, and can make chosen steps fail the way a full or
// failing disk does.
namespace zelk::test::file_steps {

struct Step {
  // "open", "rename", "link", "unlink", "sync" (fsync and fdatasync alike) or "write" (pwrite,
  // as the engine writes its pages).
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

// From now on, steps of `call` whose path (for a rename or a link: its new name) ends with
// `suffix` are not carried out but answer -1 with `error` in errno: `times` of them (0: every
// one) once `skip` such steps have been let through. A failed sync leaves what was written
// unsynced, as a failing disk does.
void failAt(const std::string& call, const std::string& suffix, int error, int skip = 0, int times = 1);
// Every step is carried out again.
void stopFailing();
// How many steps the failure rule has failed since it was set.
int failedSteps();

// The index of the first step at or after `from` that matches, or -1.
int find(const std::vector<Step>& steps, const std::string& call, const std::string& pathSuffix, int from = 0);
// Whether a sync of the folder `folder` comes after step `after` and before step `before`
// (-1: the end).
bool folderSyncedBetween(const std::vector<Step>& steps, const std::string& folder, int after, int before = -1);

}  // namespace zelk::test::file_steps
