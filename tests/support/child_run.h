#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace zelk::test {

// Called in a forked child before it starts this test program anew: the child's own test report
// would only clutter the parent's. A sanitized child still writes its errors where the parent
// does, so that a memory error or undefined behaviour in it is read beside the failed test.
inline void quietChild() {
  const int quiet = open("/dev/null", O_WRONLY);
  dup2(quiet, STDOUT_FILENO);
#ifndef __SANITIZE_ADDRESS__
  dup2(quiet, STDERR_FILENO);
#endif
}

// Runs the tests `filter` names (disabled ones included) of this test program in a child
// process, with `environment` added to its own, and answers its wait status: a child that a
// crash point ended reads WIFSIGNALED with SIGKILL.
inline int runChildTests(const std::string& filter, const std::vector<std::pair<std::string, std::string>>& environment) {
  const pid_t pid = fork();
  if (pid == 0) {
    quietChild();
    for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
    const std::string filterArgument = "--gtest_filter=" + filter;
    const char* argv[] = {"crash-child", filterArgument.c_str(), "--gtest_also_run_disabled_tests", nullptr};
    execv("/proc/self/exe", const_cast<char* const*>(argv));
    _exit(127);
  }
  int status = 0;
  if (pid > 0) waitpid(pid, &status, 0);
  return status;
}

inline bool killedAtItsCrashPoint(int status) { return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL; }

}  // namespace zelk::test
