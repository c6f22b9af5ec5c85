#pragma once

#include "screens/sync_backup/sync_backup_store.h"

#include <QString>

#include <atomic>
#include <memory>
#include <optional>

namespace zelk {

// A long export or restore of the page while it runs on a worker: how far it has come and
// whether the user asked it to stop. Only these atomics cross between the threads; the page
// reads them on a timer, the worker writes them through progress().
struct BackgroundJob {
  explicit BackgroundJob(QString what) : label(std::move(what)) {}

  const QString label;  // what the progress line says it is doing ("Creating backup")
  std::atomic<qint64> done{0};
  std::atomic<qint64> total{0};
  std::atomic<bool> cancelled{false};

  void cancel() { cancelled = true; }
  // Whole percent done; none while the total is not known yet.
  std::optional<int> percent() const;
};

// The progress a store's job reports into `job`; it answers false once the job is cancelled.
JobProgress progressInto(std::shared_ptr<BackgroundJob> job);

}  // namespace zelk
