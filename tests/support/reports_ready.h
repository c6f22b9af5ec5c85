#pragma once

#include "screens/reports/reports_screen.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>

#include <functional>

namespace zelk::test {

// Lets the event loop run until `done` answers true, at most `timeoutMs`; answers `done`.
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < timeoutMs) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  return done();
}

// Lets the event loop run until no reports page in `root` (or `root` itself) computes a report
// or makes a file any more, at most `timeoutMs`. True when all are done.
inline bool waitForReports(QWidget* root, int timeoutMs = 30000) {
  const auto busy = [root] {
    if (!root) return false;
    if (auto* self = qobject_cast<ReportsScreen*>(root); self && self->busy()) return true;
    for (const ReportsScreen* page : root->findChildren<ReportsScreen*>())
      if (page->busy()) return true;
    return false;
  };
  QCoreApplication::processEvents();
  const bool done = waitUntil([&] { return !busy(); }, timeoutMs);
  QCoreApplication::processEvents();
  return done && !busy();
}

}  // namespace zelk::test
