#pragma once

#include "models/row_map.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace zelk {

// Tells a full JSON backup of this program from anything else by its first bytes, before the
// whole file is read.
struct SniffedBackup {
  bool json = false;
  QByteArray text;  // the whole file as UTF-8 text, for JSON only
};

// Bytes already in memory: JSON when the first 512 bytes (malformed sequences replaced) open
// with "{" after blanks. Throws when JSON text is not valid UTF-8 as a whole.
SniffedBackup sniffBackupBytes(const QByteArray& bytes);
// A file on disk: a missing file is never JSON; otherwise its first 512 bytes decide, whatever
// its size. Throws when the file cannot be read.
SniffedBackup sniffBackupFile(const QString& path);

// What the summary of a new backup shows, read without decoding the whole backup text.
struct BackupSummary {
  qint64 totalRecords = 0;
  RowMap tableCounts = RowMap::object();
  QStringList companies;
  qint64 count(const char* table) const;
};
BackupSummary backupSummaryOf(const QByteArray& utf8);
// The same of a backup file, from its two ends alone; an empty summary when it cannot be read.
BackupSummary backupSummaryOfFile(const QString& path);

}  // namespace zelk
