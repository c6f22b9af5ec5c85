#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QtConcurrent>

#include <functional>

namespace zelk {

// Runs `work` on the shared thread pool and hands its result to `done` on the thread of
// `context`. The watcher belongs to the context: when the context goes first, so does the
// answer (the work itself still ends, on its own copies).
template <typename T>
void runOnWorker(QObject* context, std::function<T()> work, std::function<void(T)> done) {
  auto* watcher = new QFutureWatcher<T>(context);
  QObject::connect(watcher, &QFutureWatcher<T>::finished, watcher, [watcher, done = std::move(done)] {
    const T result = watcher->result();
    watcher->deleteLater();
    if (done) done(result);
  });
  watcher->setFuture(QtConcurrent::run(std::move(work)));
}

}  // namespace zelk
