#pragma once

#include "services/csv_transfer_service.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class AppProvider;
class QObject;

namespace csv_transfer {

// Reads and stores every good row in one transaction (all or nothing) on this thread; the state
// then follows the records stored, with one change notice. A refused store stores nothing,
// leaves the state as it is and passes the error on.
ImportOutcome importParties(const QByteArray& bytes, AppProvider& provider);
ImportOutcome importItems(const QByteArray& bytes, AppProvider& provider);

// An import running on a worker: how far it has read, and whether the user asked it to stop.
// Only these atomics cross between the threads.
struct ImportJob {
  std::atomic<qint64> done{0};
  std::atomic<qint64> total{0};
  std::atomic<bool> cancelled{false};

  void cancel() { cancelled = true; }
  // Whole percent read; none while the size is not known.
  std::optional<int> percent() const;
};

struct ImportAnswer {
  std::optional<ImportOutcome> outcome;  // none when it failed or was cancelled
  bool cancelled = false;
  QString failure;
};

// Reads the file at `path` and stores its rows on a worker, through a connection of its own,
// into the company active now; the window's thread stays free meanwhile. A cancelled or failed
// import stores nothing. Once the books hold the rows, the state follows them and `done` runs
// on `context`'s thread (not at all when the context has gone; the rows are stored all the same
// and the state follows them).
std::shared_ptr<ImportJob> startImport(ImportKind kind, const QString& path, AppProvider& provider, QObject* context,
                                       std::function<void(const ImportAnswer&)> done);

}  // namespace csv_transfer
