/*
 * Records deletions as one row per company and document identity, and reads them back as a map. A
 * local deletion is copied straight from the invoices row, so it has to be noted while that row
 * still exists. Deletions learned from elsewhere pass through an upsert that weighs the stamps.
 */
#include "core/database/deleted_documents.h"

#include "core/database/document_identity.h"

namespace deleted_documents {
namespace {

std::string textOf(const RowMap& value) { return value.is_string() ? value.get<std::string>() : std::string(); }

}  // namespace

void ensureSchema(sql::Connection& db) {
  db.exec(std::string("CREATE TABLE IF NOT EXISTS ") + kTable +
          " (id INTEGER PRIMARY KEY AUTOINCREMENT, uid TEXT NOT NULL, updatedAt TEXT, deletedAt TEXT NOT NULL, "
          "business_id INTEGER NOT NULL DEFAULT 1)");
  // ON CONFLICT in keep needs a unique index on exactly these two columns, and without it the OR
  // REPLACE in note would add a second row instead of replacing the first.
  db.exec(std::string("CREATE UNIQUE INDEX IF NOT EXISTS idx_deleted_documents_uid ON ") + kTable + "(business_id, uid)");
}

void note(sql::Connection& db, long long invoiceId) {
  // A document without an identity was never in any snapshot: nothing elsewhere to remove.
  db.execute(std::string("INSERT OR REPLACE INTO ") + kTable +
                 " (uid, updatedAt, deletedAt, business_id) SELECT uid, updatedAt, " + document_identity::kNowSql +
                 ", business_id FROM invoices WHERE id = ? AND uid IS NOT NULL AND uid != ''",
             {invoiceId});
}

std::map<std::string, Deletion> of(sql::Connection& db, long long company) {
  std::map<std::string, Deletion> out;
  for (const auto& row :
       db.query(std::string("SELECT uid, updatedAt, deletedAt FROM ") + kTable + " WHERE business_id = ?", {company}))
    out.emplace(textOf(row["uid"]), Deletion{textOf(row["updatedAt"]), textOf(row["deletedAt"])});
  return out;
}

// Stamps compare as text, a missing one counting as empty. With 2026-01-05 stored, 2026-01-07
// replaces both stamp and deletion time, while 2026-01-05 or earlier leaves the row untouched.
void keep(sql::Connection& db, long long company, const std::string& uid, const Deletion& deletion) {
  db.execute(std::string("INSERT INTO ") + kTable +
                 " (uid, updatedAt, deletedAt, business_id) VALUES (?, ?, ?, ?) ON CONFLICT(business_id, uid) DO "
                 "UPDATE SET updatedAt = excluded.updatedAt, deletedAt = excluded.deletedAt "
                 "WHERE COALESCE(excluded.updatedAt, '') > COALESCE(updatedAt, '')",
             {uid, deletion.stamp, deletion.deletedAt, company});
}

void forget(sql::Connection& db, long long company, const std::string& uid) {
  db.execute(std::string("DELETE FROM ") + kTable + " WHERE business_id = ? AND uid = ?", {company, uid});
}

}  // namespace deleted_documents
