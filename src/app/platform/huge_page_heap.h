#pragma once

// Header only: the host calls it before the library is loaded, and the benchmarks that time a
// start call it as the host does.

#ifdef __linux__
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>
#endif

namespace zelk {

// Books of 100,000 documents make a state of about 150 MB. On the virtual machines that many
// offices run, the first touch of each fresh 4 KiB page of it costs more than reading the books
// themselves; in huge pages that cost nearly goes. The C library asks for huge pages only when
// its `glibc.malloc.hugetlb` setting is given before the process starts, and the kernel gives
// them only to memory that asks while it is in "madvise" mode, so in that mode the program
// starts itself once more with the setting. The setting is taken back out of the environment
// after the restart, so the programs it opens start as they would have. Returns when the
// process is not restarted (the restart is done, not needed, or failed).
inline void restartWithHugePageHeap(char** argv) {
#ifdef __linux__
  static const char* const kRestarted = "ZELK_HUGE_PAGE_HEAP";
  static const char* const kTunables = "GLIBC_TUNABLES";
  if (const char* before = std::getenv(kRestarted)) {
    // "+" and what the variable held before the restart.
    const std::string earlier = before[0] == '+' ? std::string(before + 1) : std::string();
    if (earlier.empty()) {
      ::unsetenv(kTunables);
    } else {
      ::setenv(kTunables, earlier.c_str(), 1);
    }
    ::unsetenv(kRestarted);
    return;
  }
  if (!argv || !argv[0]) return;
  std::string mode;
  std::getline(std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled"), mode);
  if (mode.find("[madvise]") == std::string::npos) return;
  const char* current = std::getenv(kTunables);
  const std::string earlier = current ? current : "";
  if (earlier.find("glibc.malloc.hugetlb") != std::string::npos) return;
  const std::string tunables = (earlier.empty() ? std::string() : earlier + ":") + "glibc.malloc.hugetlb=1";
  ::setenv(kTunables, tunables.c_str(), 1);
  ::setenv(kRestarted, ("+" + earlier).c_str(), 1);
  ::execv("/proc/self/exe", argv);
  // The restart failed: the program goes on as it was started.
  if (earlier.empty()) {
    ::unsetenv(kTunables);
  } else {
    ::setenv(kTunables, earlier.c_str(), 1);
  }
  ::unsetenv(kRestarted);
#else
  (void)argv;
#endif
}

}  // namespace zelk
