#pragma once

#include "providers/app_provider.h"

#include <QEventLoop>
#include <QTimer>

namespace zelk::test {

// Lets the event loop run until the state's full load on a worker has brought its books in,
// at most `timeoutMs`. True when no load reads any more; the books are then in the state.
inline bool waitForBooks(AppProvider& state, int timeoutMs = 60000) {
  if (!state.readingBooks()) return true;
  QEventLoop loop;
  QObject::connect(&state, &AppProvider::readingBooksChanged, &loop, [&] {
    if (!state.readingBooks()) loop.quit();
  });
  QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
  loop.exec();
  return !state.readingBooks();
}

}  // namespace zelk::test
