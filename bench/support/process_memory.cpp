/*
 * Reads and resets this process's own memory figures through Linux's /proc files.
 */
#include "support/process_memory.h"

#include <fstream>
#include <string>

namespace bench_memory {

long long statusBytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == field) {
      long long kb = 0;
      status >> kb;
      // The kernel lists these sizes in kB: 2048 becomes 2097152 bytes.
      return kb * 1024;
    }
  }
  return 0;
}

void resetPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
}

}  // namespace bench_memory
