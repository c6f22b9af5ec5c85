#include "screens/sync_backup/backup_file_sniffer.h"

#include "screens/sync_backup/sync_backup_rules.h"

#include <QFile>
#include <QFileInfo>
#include <QByteArrayView>

#include <stdexcept>

namespace zelk {

SniffedBackup sniffBackupBytes(const QByteArray& bytes) {
  SniffedBackup sniffed;
  if (!sync_backup::looksLikeJson(bytes.left(512), true)) return sniffed;
  if (!QByteArrayView(bytes).isValidUtf8()) throw std::runtime_error("the backup text is not valid UTF-8");
  sniffed.text = bytes;
  sniffed.json = true;
  return sniffed;
}

SniffedBackup sniffBackupFile(const QString& path) {
  SniffedBackup sniffed;
  const QFileInfo info(path);
  // Size decides nothing: the first bytes tell a backup of large books from another product's
  // file without reading either whole.
  if (!info.exists() || !info.isFile()) return sniffed;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error(file.errorString().toStdString());
  if (!sync_backup::looksLikeJson(file.read(512), false)) return sniffed;
  file.seek(0);
  sniffed.text = file.readAll();
  if (file.error() != QFile::NoError) throw std::runtime_error(file.errorString().toStdString());
  // A file with stray bytes reads as it always has: each malformed sequence replaced.
  if (!QByteArrayView(sniffed.text).isValidUtf8()) sniffed.text = QString::fromUtf8(sniffed.text).toUtf8();
  sniffed.json = true;
  return sniffed;
}

qint64 BackupSummary::count(const char* table) const {
  const auto it = tableCounts.find(table);
  return it != tableCounts.end() && it->is_number() ? it->get<qint64>() : 0;
}

namespace {

void take(BackupSummary& summary, const RowMap& json) {
  if (json.contains("totalRecords") && json["totalRecords"].is_number())
    summary.totalRecords = json["totalRecords"].get<qint64>();
  if (json.contains("tableCounts") && json["tableCounts"].is_object()) summary.tableCounts = json["tableCounts"];
  if (json.contains("companies") && json["companies"].is_array())
    for (const auto& name : json["companies"])
      if (name.is_string()) summary.companies << QString::fromStdString(name.get<std::string>());
}

}  // namespace

BackupSummary backupSummaryOf(const QByteArray& utf8) {
  BackupSummary summary;
  // The export writes "companies" before the tables and the counts after them, each at the
  // top level, so the two ends are read on their own and the rows are never decoded.
  const qsizetype tables = utf8.indexOf("\n  \"tables\": ");
  const qsizetype counts = utf8.lastIndexOf("\n  \"tableCounts\": ");
  if (tables > 0 && counts > tables) {
    QByteArray headText = utf8.left(tables);
    if (headText.endsWith(',')) headText.chop(1);
    const RowMap head = RowMap::parse(headText.toStdString() + "\n}", nullptr, false);
    const RowMap tail = RowMap::parse("{" + utf8.mid(counts).toStdString(), nullptr, false);
    if (head.is_object() && tail.is_object()) {
      take(summary, head);
      take(summary, tail);
      return summary;
    }
  }
  const RowMap whole = RowMap::parse(utf8.begin(), utf8.end(), nullptr, false);
  if (whole.is_object()) take(summary, whole);
  return summary;
}

BackupSummary backupSummaryOfFile(const QString& path) {
  // The company names stand in the first lines and the counts in the last: ends of this size
  // hold them for any books, and the rows between are never read.
  constexpr qint64 kEndBytes = 64 * 1024;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  if (file.size() <= 2 * kEndBytes) return backupSummaryOf(file.readAll());
  QByteArray ends = file.read(kEndBytes);
  if (!file.seek(file.size() - kEndBytes)) return {};
  ends += file.read(kEndBytes);
  return backupSummaryOf(ends);
}

}  // namespace zelk
