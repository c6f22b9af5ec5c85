#include "providers/csv_import.h"

#include "core/database/db_helper.h"
#include "core/utils/debug_log.h"
#include "core/utils/run_on_worker.h"
#include "providers/app_provider.h"

#include <QBuffer>
#include <QFile>
#include <QPointer>

namespace csv_transfer {

namespace {

// Up to this many records the state reads back just the stored ones; a larger import is read
// with the rest of the books on the full load's worker (a list of ids that long would not fit
// one statement).
constexpr size_t kFollowedRecords = 5000;

void follow(const ImportOutcome& outcome, ImportKind kind, AppProvider& provider) {
  if (outcome.ids.empty()) return;
  if (outcome.ids.size() <= kFollowedRecords) {
    try {
      provider.followStoredRecords([&] {
        AppProvider::StoredRecords stored;
        (kind == ImportKind::items ? stored.items : stored.parties) = outcome.ids;
        return stored;
      });
      return;
    } catch (const std::exception& error) {
      // Stored all the same (a full load was reading meanwhile): the books are read again.
      debugLog(QStringLiteral("Error following an import, reading the books again: "), error);
    }
  }
  provider.loadAllData(true);
  provider.scheduleAutoCloudSync();
}

ImportOutcome importHere(ImportKind kind, const QByteArray& bytes, AppProvider& provider) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  ImportOutcome outcome;
  provider.followStoredRecords([&] {
    outcome = importRows(kind, buffer, DBHelper::instance());
    AppProvider::StoredRecords stored;
    (kind == ImportKind::items ? stored.items : stored.parties) = outcome.ids;
    return stored;
  });
  return outcome;
}

}  // namespace

std::optional<int> ImportJob::percent() const {
  const qint64 all = total.load();
  if (all <= 0) return std::nullopt;
  return static_cast<int>(std::min<qint64>(100, done.load() * 100 / all));
}

ImportOutcome importParties(const QByteArray& bytes, AppProvider& provider) {
  return importHere(ImportKind::parties, bytes, provider);
}

ImportOutcome importItems(const QByteArray& bytes, AppProvider& provider) {
  return importHere(ImportKind::items, bytes, provider);
}

std::shared_ptr<ImportJob> startImport(ImportKind kind, const QString& path, AppProvider& provider, QObject* context,
                                       std::function<void(const ImportAnswer&)> done) {
  auto job = std::make_shared<ImportJob>();
  std::shared_ptr<DBHelper> books;
  try {
    books = DBHelper::instance().beside();
  } catch (const std::exception& error) {
    ImportAnswer answer;
    answer.failure = QString::fromUtf8(error.what());
    if (done) done(answer);
    return job;
  }
  auto work = [kind, path, job, books]() -> ImportAnswer {
    ImportAnswer answer;
    try {
      QFile file(path);
      if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error(file.errorString().toStdString());
      answer.outcome = importRows(kind, file, *books, [job](qint64 read, qint64 size) {
        job->done = read;
        job->total = size;
        return !job->cancelled.load();
      });
    } catch (const ImportCancelled&) {
      answer.cancelled = true;
    } catch (const std::exception& error) {
      answer.failure = QString::fromUtf8(error.what());
    }
    return answer;
  };
  QPointer<AppProvider> state(&provider);
  QPointer<QObject> asker(context);
  // The state is the answer's context: rows that were stored are followed even when the page
  // that asked has gone meanwhile.
  zelk::runOnWorker<ImportAnswer>(&provider, std::move(work), [state, asker, kind, done](ImportAnswer answer) {
    if (state && answer.outcome) follow(*answer.outcome, kind, *state);
    if (asker && done) done(answer);
  });
  return job;
}

}  // namespace csv_transfer
