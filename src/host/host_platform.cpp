/*
 * Carries two sets of the same start, end and window steps, chosen by Q_OS_WIN. On Windows,
 * preparing sets up a console and a COM apartment, and releasing leaves that apartment. Elsewhere
 * a termination signal travels from its handler through a socket pair to a notifier in the event
 * loop, which closes the window there.
 */
#include "host/host_platform.h"

#include "app/platform/huge_page_heap.h"

#include <QPointer>
#include <QSocketNotifier>
#include <QWidget>

#if defined(Q_OS_WIN)
#include <windows.h>
#include <dwmapi.h>
#include <objbase.h>

#include <cstdio>
#include <iostream>
#else
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace zelk::host {

#if defined(Q_OS_WIN)

void prepareProcess(char**) {
  if (!AttachConsole(ATTACH_PARENT_PROCESS) && IsDebuggerPresent()) {
    if (AllocConsole()) {
      FILE* unused = nullptr;
      if (freopen_s(&unused, "CONOUT$", "w", stdout)) _dup2(_fileno(stdout), 1);
      if (freopen_s(&unused, "CONOUT$", "w", stderr)) _dup2(_fileno(stdout), 2);
      std::ios::sync_with_stdio();
    }
  }
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
}

void releaseProcess() { CoUninitialize(); }

void applyTitleBarTheme(QWidget* window) {
  DWORD light = 1;
  DWORD size = sizeof(light);
  if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                   L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &light, &size) != ERROR_SUCCESS) {
    return;
  }
  // The value tells whether apps use the light theme, so 0 gives dark and 1 gives light.
  const BOOL dark = light == 0;
  DwmSetWindowAttribute(reinterpret_cast<HWND>(window->winId()), 20, &dark, sizeof(dark));
}

void closeOnTerminationRequest(QWidget*) {}

#else

namespace {
int signalPipe[2] = {-1, -1};

void onSignal(int) {
  const char byte = 1;
  // Only async-signal-safe work here; the window is closed from the event loop.
  [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}
}  // namespace

void prepareProcess(char** argv) { restartWithHugePageHeap(argv); }
void releaseProcess() {}
void applyTitleBarTheme(QWidget*) {}

void closeOnTerminationRequest(QWidget* window) {
  // An open pair means an earlier call did the work: a second call changes nothing, and the first
  // window stays the one closed.
  if (signalPipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) return;
  auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, window);
  QObject::connect(notifier, &QSocketNotifier::activated, window, [window = QPointer<QWidget>(window)] {
    char byte = 0;
    // One byte is taken per activation, so two signals ask for two closes.
    [[maybe_unused]] const auto got = ::read(signalPipe[0], &byte, 1);
    if (window) window->close();
  });
  // The handlers go in last, so onSignal finds an open descriptor to write to.
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  // SA_RESTART lets system calls that support it resume after the signal instead of failing with
  // EINTR.
  action.sa_flags = SA_RESTART;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &action, nullptr);
}

#endif

}  // namespace zelk::host
