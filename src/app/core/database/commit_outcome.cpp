#include "core/database/commit_outcome.h"

#include "core/utils/debug_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace commit_outcome {
namespace {

OnDisk read(const std::string& path, const std::function<bool(sql::Connection&)>& took) {
  try {
    sql::Connection probe(path, sql::Connection::Access::readOnly);
    return took(probe) ? OnDisk::there : OnDisk::notThere;
  } catch (const std::exception& error) {
    debugLog("Reading the books after a failed commit: ", error);
    return OnDisk::unknown;
  }
}

}  // namespace

OnDisk afterFailedCommit(sql::Connection& db, const std::function<bool(sql::Connection&)>& took) {
  const QString books = QString::fromStdString(db.path());
  const QString log = books + QStringLiteral("-wal");
  try {
    db.queryOne("PRAGMA wal_checkpoint(TRUNCATE)");
  } catch (const std::exception& error) {
    debugLog("Emptying the log after a failed commit: ", error);
  }
  // An empty log leaves nothing for the next opening to find beyond the books file, which
  // every connection of this run reads alike.
  if (QFileInfo(log).size() == 0) return read(db.path(), took);

  // The log could not be emptied (the disk still fails): a write that changes nothing goes
  // where the failed commit's pages begin, which breaks their chain, so that no opening takes
  // them even when this write's own sync fails as well.
  try {
    const RowMap version = db.queryOne("PRAGMA user_version");
    sql::Transaction overwrite(db);
    db.exec("PRAGMA user_version = " + std::to_string(version["user_version"].get<long long>()));
    overwrite.commit();
  } catch (const std::exception& error) {
    debugLog("Overwriting the failed commit in the log: ", error);
  }

  // The log still holds pages: a copy of the files, opened where no connection of this run
  // shares its index, reads the log as the next opening will.
  QTemporaryDir folder;
  if (!folder.isValid()) return OnDisk::unknown;
  const QString copy = QDir(folder.path()).filePath(QStringLiteral("check.db"));
  if (!QFile::copy(books, copy) || !QFile::copy(log, copy + QStringLiteral("-wal"))) {
    debugLog("The books could not be copied to check a failed commit");
    return OnDisk::unknown;
  }
  try {
    sql::Connection probe(copy.toStdString());
    return took(probe) ? OnDisk::there : OnDisk::notThere;
  } catch (const std::exception& error) {
    debugLog("Reading the copy of the books after a failed commit: ", error);
    return OnDisk::unknown;
  }
}

}  // namespace commit_outcome
