#pragma once

#include "core/database/backup_migrated_data.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

// Reads the records out of a backup of another accounting product: its SQLite database, or a
// ZIP archive holding one. Writes nothing into the books; the application state imports what it
// answers. Stateless: every read works on its own private copy and its own read-only connection.
class BackupRestoreService {
 public:
  // What an archive may hold before it counts as unreadable.
  struct Limits {
    qint64 maxInflatedBytes = qint64(1) << 30;
    qint64 maxEntries = 10000;
  };
  // `tempRoot` is where the private folder of each read's copy is made; empty is the system's
  // temporary folder.
  BackupRestoreService();
  explicit BackupRestoreService(Limits limits, QString tempRoot = {});
  virtual ~BackupRestoreService() = default;

  // The shared reader: the one installed with setInstance, else the reader itself.
  static BackupRestoreService& instance();
  // Not owned; nullptr puts the shared reader back.
  static void setInstance(BackupRestoreService* service);

  // None when no database can be taken out of the bytes. A database that cannot be opened
  // throws, after its copy has been removed.
  virtual std::optional<BackupMigratedData> parseBackupBytes(const QByteArray& bytes);
  // None when the file does not exist; otherwise parseBackupBytes of its content.
  virtual std::optional<BackupMigratedData> parseBackupFile(const QString& path);

  // The database inside the backup: the bytes themselves when they are one, else the first
  // archive entry named like a database (".vyp", ".db", ".sqlite"), else the first entry.
  // None for bytes that are no archive, an empty archive or one beyond the limits.
  std::optional<QByteArray> extractVypBytes(const QByteArray& bytes) const;
  // Maps the tables of the database file, opened read-only. Throws when it cannot be opened;
  // a table that cannot be read only ends its own step.
  static BackupMigratedData parseVypDatabase(const QString& path);

 private:
  Limits limits_;
  QString tempRoot_;
};
