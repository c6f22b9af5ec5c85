#pragma once

#include "core/database/backup_migrated_data.h"

#include <QByteArray>
#include <QString>

#include <optional>

// Reads the records out of a backup of an earlier version or of another accounting product
// (a SQLite file, or a ZIP archive holding one).
class BackupRestoreService {
 public:
  virtual ~BackupRestoreService() = default;

  // The shared reader: the one installed with setInstance, else one that reads nothing.
  static BackupRestoreService& instance();
  // Not owned; nullptr puts the reader that reads nothing back.
  static void setInstance(BackupRestoreService* service);

  // None when no database can be taken out of the bytes; errors reading the database throw.
  virtual std::optional<BackupMigratedData> parseBackupBytes(const QByteArray& bytes) = 0;
  // None when the file does not exist.
  virtual std::optional<BackupMigratedData> parseBackupFile(const QString& path) = 0;
};

// Stands in until the real reader exists: no backup can be read yet.
class UnavailableBackupRestoreService : public BackupRestoreService {
 public:
  std::optional<BackupMigratedData> parseBackupBytes(const QByteArray&) override { return std::nullopt; }
  std::optional<BackupMigratedData> parseBackupFile(const QString&) override { return std::nullopt; }
};
