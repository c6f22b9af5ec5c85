/*
 * Gives documents their identities and change stamps, mostly through triggers on the invoices
 * table. Rows that come without an identity get a random one on insert, while rows older than the
 * column get one hashed from their own fields by backfill. The schema has to be in place before
 * backfill or anyWithout runs, since both read the uid column.
 */
#include "core/database/document_identity.h"

#include <QCryptographicHash>
#include <QString>

#include <map>
#include <tuple>

namespace document_identity {
namespace {

// Numbers are written out as JSON text, so a document number stored as an integer still counts in
// the key.
std::string textOf(const RowMap& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_null()) return {};
  return value.dump();
}

}  // namespace

std::string folded(const std::string& text) { return QString::fromStdString(text).trimmed().toLower().toStdString(); }

// SHA-256 gives 64 hex digits and the first 32 are kept, the same length as a random identity.
std::string fromKey(const std::string& key) {
  const QByteArray digest = QCryptographicHash::hash(QByteArray::fromStdString(key), QCryptographicHash::Sha256);
  return digest.toHex().left(32).toStdString();
}

// The layout of this key must not change, or two PCs would make different identities for one
// document. "Acme ", an empty type, "INV-5", "2026-01-02", "Ravi", 100 and 0 become acme, sale,
// inv-5, 2026-01-02, ravi, 100.00 and 0, joined by line breaks.
std::string carried(const std::string& company, const std::string& type, const std::string& number,
                    const std::string& date, const std::string& party, double total, int ordinal) {
  const std::string key = folded(company) + '\n' + (type.empty() ? std::string("sale") : type) + '\n' +
                          folded(number) + '\n' + QString::fromStdString(date).trimmed().toStdString() + '\n' +
                          folded(party) + '\n' + QString::number(total, 'f', 2).toStdString() + '\n' +
                          std::to_string(ordinal);
  return fromKey(key);
}

void ensureSchema(sql::Connection& db) {
  bool hasUid = false, hasStamp = false;
  for (const auto& column : db.query("PRAGMA table_info(invoices)")) {
    const std::string name = textOf(column["name"]);
    hasUid = hasUid || name == "uid";
    hasStamp = hasStamp || name == "updatedAt";
  }
  // SQLite has no ADD COLUMN IF NOT EXISTS, hence the look at table_info first. The columns must
  // come before the index and triggers that use them.
  if (!hasUid) db.exec("ALTER TABLE invoices ADD COLUMN uid TEXT");
  if (!hasStamp) db.exec("ALTER TABLE invoices ADD COLUMN updatedAt TEXT");
  db.exec("CREATE INDEX IF NOT EXISTS idx_invoices_uid ON invoices(uid)");
  // Filling in the identity does not set off the change stamp below, whose condition asks for an
  // old uid that is not empty.
  db.exec(std::string("CREATE TRIGGER IF NOT EXISTS invoices_identity AFTER INSERT ON invoices "
                      "WHEN NEW.uid IS NULL OR NEW.uid = '' BEGIN UPDATE invoices SET uid = ") +
          kFreshSql + " WHERE id = NEW.id; END");
  db.exec(std::string("CREATE TRIGGER IF NOT EXISTS invoices_first_stamp AFTER INSERT ON invoices "
                      "WHEN NEW.updatedAt IS NULL BEGIN UPDATE invoices SET updatedAt = ") +
          kNowSql + " WHERE id = NEW.id; END");
  // A write that sets the stamp itself (a merge taking another PC's copy) keeps that stamp, and
  // giving an older document its identity is no change of the document.
  db.exec(std::string("CREATE TRIGGER IF NOT EXISTS invoices_change_stamp AFTER UPDATE ON invoices "
                      "WHEN NEW.updatedAt IS OLD.updatedAt AND OLD.uid IS NOT NULL AND OLD.uid != '' "
                      "BEGIN UPDATE invoices SET updatedAt = ") +
          kNowSql + " WHERE id = NEW.id; END");
  // An identity once given never changes.
  db.exec("CREATE TRIGGER IF NOT EXISTS invoices_identity_kept AFTER UPDATE OF uid ON invoices "
          "WHEN OLD.uid IS NOT NULL AND OLD.uid != '' AND NEW.uid IS NOT OLD.uid "
          "BEGIN UPDATE invoices SET uid = OLD.uid WHERE id = NEW.id; END");
}

bool anyWithout(sql::Connection& db) {
  return !db.queryOne("SELECT 1 AS x FROM invoices WHERE uid IS NULL OR uid = '' LIMIT 1").is_null();
}

int backfill(sql::Connection& db) {
  std::map<std::tuple<long long, std::string, std::string, std::string, std::string, std::string>, int> seen;
  std::map<long long, std::string> companies;
  for (const auto& row : db.query("SELECT id, name FROM businesses")) companies[row["id"].get<long long>()] = textOf(row["name"]);
  sql::Statement update(db, "UPDATE invoices SET uid = ? WHERE id = ?");
  int given = 0;
  // Every document takes its ordinal among the alike ones in the order they were stored.
  for (const auto& row : db.query("SELECT id, business_id, type, invoiceNumber, date, partyName, grandTotal, uid "
                                  "FROM invoices ORDER BY id")) {
    // A document without a whole-number company is grouped under 0, and its key takes an empty
    // name unless a company 0 exists.
    const long long company = row["business_id"].is_number_integer() ? row["business_id"].get<long long>() : 0;
    const std::string type = textOf(row["type"]);
    const std::string number = textOf(row["invoiceNumber"]);
    const std::string date = textOf(row["date"]);
    const std::string party = textOf(row["partyName"]);
    const double total = row["grandTotal"].is_number() ? row["grandTotal"].get<double>() : 0.0;
    const auto key = std::make_tuple(company, type, folded(number), date, folded(party),
                                     QString::number(total, 'f', 2).toStdString());
    // Counted before the check for an existing identity, so documents that already have one still
    // hold their place. Of three alike where the first has its uid, the others get 1 and 2,
    // however often this runs.
    const int ordinal = seen[key]++;
    if (!textOf(row["uid"]).empty()) continue;
    // SQLite refuses new bindings on a statement that has been stepped and not reset.
    update.reset();
    update.bind(1, carried(companies[company], type, number, date, party, total, ordinal));
    update.bind(2, row["id"].get<long long>());
    update.step();
    ++given;
  }
  return given;
}

}  // namespace document_identity
