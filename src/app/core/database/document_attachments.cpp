/*
 * Stores the files of documents as blobs in their own table and brings a document's stored set in
 * line with a wanted list. Reads go through prepared statements, so that the bytes can be taken
 * from SQLite's own handle. Listing can leave the bytes out, and they are then fetched one file at
 * a time. Saving deletes first, then copies or inserts, and a throw midway leaves the earlier
 * steps to the caller's transaction to undo.
 */
#include "core/database/document_attachments.h"

#include "models/date_format.h"

#include <QSet>

#include <sqlite3.h>

#include <stdexcept>

namespace document_attachments {

namespace {

// Reads by position, so the column order must match the SELECT in list. Column 5 is there only
// when the content was asked for.
DocumentAttachment fromStatement(const sql::Statement& row, bool withContent) {
  DocumentAttachment file;
  file.id = row.columnInt(0);
  file.kind = QString::fromStdString(row.columnText(1));
  file.fileName = QString::fromStdString(row.columnText(2));
  file.size = row.columnInt(3);
  file.createdAt = QString::fromStdString(row.columnText(4));
  if (withContent) {
    sqlite3_stmt* stmt = row.handle();
    const void* bytes = sqlite3_column_blob(stmt, 5);
    const int length = sqlite3_column_bytes(stmt, 5);
    // SQLite gives a null pointer for a blob of no length, so an empty file keeps its default
    // content.
    if (bytes && length > 0) file.content = QByteArray(static_cast<const char*>(bytes), length);
  }
  return file;
}

}  // namespace

void ensureSchema(sql::Connection& db) {
  db.exec(
      "CREATE TABLE IF NOT EXISTS document_attachments (id INTEGER PRIMARY KEY AUTOINCREMENT, "
      "invoiceId INTEGER NOT NULL, kind TEXT NOT NULL, fileName TEXT NOT NULL, size INTEGER NOT NULL, "
      "content BLOB NOT NULL, createdAt TEXT NOT NULL, business_id INTEGER NOT NULL DEFAULT 1)");
  db.exec("CREATE INDEX IF NOT EXISTS idx_document_attachments_invoice ON document_attachments(invoiceId)");
  // The rows are tied to their document by this trigger alone, as the table declares no foreign
  // key.
  db.exec(
      "CREATE TRIGGER IF NOT EXISTS document_attachments_follow_document AFTER DELETE ON invoices "
      "BEGIN DELETE FROM document_attachments WHERE invoiceId = OLD.id; END");
}

std::vector<DocumentAttachment> list(sql::Connection& db, qint64 invoiceId, qint64 company, bool withContent) {
  std::vector<DocumentAttachment> files;
  sql::Statement rows = db.prepare(std::string("SELECT id, kind, fileName, size, createdAt") +
                                   (withContent ? ", content" : "") +
                                   " FROM document_attachments WHERE invoiceId = ? AND business_id = ? ORDER BY id");
  rows.bindAll({invoiceId, company});
  while (rows.step()) files.push_back(fromStatement(rows, withContent));
  return files;
}

std::optional<QByteArray> content(sql::Connection& db, qint64 attachmentId, qint64 company) {
  sql::Statement row = db.prepare("SELECT content FROM document_attachments WHERE id = ? AND business_id = ?");
  row.bindAll({attachmentId, company});
  // No row means no such file in this company, which differs from a stored file without bytes:
  // that one answers an empty array.
  if (!row.step()) return std::nullopt;
  const void* bytes = sqlite3_column_blob(row.handle(), 0);
  const int length = sqlite3_column_bytes(row.handle(), 0);
  return bytes && length > 0 ? QByteArray(static_cast<const char*>(bytes), length) : QByteArray();
}

// For example, with files 1 and 2 stored and a list of 2, 7 and a new file with bytes, 1 is
// deleted, 2 is left alone, 7 is copied from its own document and the new file is inserted.
void keep(sql::Connection& db, qint64 invoiceId, qint64 company, const std::vector<DocumentAttachment>& files) {
  QSet<qint64> own;
  for (const auto& row : db.query("SELECT id FROM document_attachments WHERE invoiceId = ?", {invoiceId}))
    own.insert(row["id"].get<qint64>());
  QSet<qint64> kept;
  for (const DocumentAttachment& file : files) {
    // An id that is not this document's own is left out here, and the loop below treats it as a
    // file to copy.
    if (file.id && own.contains(*file.id)) kept.insert(*file.id);
  }
  for (const qint64 id : own) {
    if (!kept.contains(id)) db.execute("DELETE FROM document_attachments WHERE id = ?", {id});
  }
  const std::string now = nowIsoText().toStdString();
  for (const DocumentAttachment& file : files) {
    if (file.id && kept.contains(*file.id)) continue;
    // Both sizes are checked because a file listed without its content has only the recorded size
    // to go by.
    if (file.content.size() > kMaxAttachmentBytes || file.size > kMaxAttachmentBytes)
      throw std::runtime_error(attachmentTooLargeMessage(file.fileName).toStdString());
    if (file.content.isEmpty() && file.id) {
      // Another document's file (a copy of that document): copied inside the books.
      const int copied = db.execute(
          "INSERT INTO document_attachments (invoiceId, kind, fileName, size, content, createdAt, business_id) "
          "SELECT ?, kind, fileName, size, content, ?, business_id FROM document_attachments "
          "WHERE id = ? AND business_id = ?",
          {invoiceId, now, *file.id, company});
      // When nothing was copied, the source is gone or belongs to another company. The file then
      // falls through: a recorded size above 0 throws, and a size of 0 is stored as an empty file.
      if (copied == 1) continue;
    }
    if (file.content.isEmpty() && file.size > 0)
      throw std::runtime_error("The attached file \"" + file.fileName.toStdString() + "\" could not be read.");
    sql::Statement insert = db.prepare(
        "INSERT INTO document_attachments (invoiceId, kind, fileName, size, content, createdAt, business_id) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)");
    // The empty RowMap holds the fifth place so that the time and company land on their own marks,
    // and the blob is then bound over it. An empty file binds "" because a null pointer would bind
    // NULL, which the content column refuses.
    insert.bindAll({invoiceId, file.kind.toStdString(), file.fileName.toStdString(),
                    static_cast<qint64>(file.content.size()), RowMap(), now, company});
    // Bound as the bytes they are: text would stop at the first zero of a picture.
    db.check(sqlite3_bind_blob(insert.handle(), 5, file.content.isEmpty() ? "" : file.content.constData(),
                               static_cast<int>(file.content.size()), SQLITE_TRANSIENT),
             "bind");
    while (insert.step()) {
    }
  }
}

}  // namespace document_attachments
