/*
 * Adds, changes and removes items, parties, categories, godowns and stock transfers. Rows built
 * from a model are stamped with the active company, replacing whatever company the caller's copy
 * held. Updates protect values the caller may hold in an outdated form by erasing them from the
 * map before the write, and a party's balance is then derived anew. Godown names are checked for
 * duplicates inside the same transaction that writes them.
 */
#include "core/database/db_helper.h"

#include "core/database/db_rows.h"
#include "models/date_format.h"

#include <stdexcept>

namespace {

RowMap stampedForCompany(RowMap row, qint64 company) {
  row["business_id"] = company;
  return row;
}

RowMap idCellOf(const std::optional<qint64>& id) { return id ? RowMap(*id) : RowMap(nullptr); }

}  // namespace

qint64 DBHelper::insertItem(const Item& item) {
  sql::Connection& db = database();
  RowMap row = stampedForCompany(item.toMap(), getActiveBusinessId(&db));
  // An import may carry the day the item was first added elsewhere; otherwise it is added now.
  if (!item.createdAt || item.createdAt->trimmed().isEmpty()) row["createdAt"] = nowIsoText().toStdString();
  return db_rows::insert(db, "items", row);
}

int DBHelper::updateItem(const Item& item) {
  sql::Connection& db = database();
  // The date it was added stays as stored, whatever the caller's copy holds.
  RowMap row = stampedForCompany(item.toMap(), getActiveBusinessId(&db));
  // Erasing the key, rather than writing the caller's value, leaves the column out of the update.
  row.erase("createdAt");
  return db_rows::updateById(db, "items", row, idCellOf(item.id));
}

// Takes a change, not a new quantity: a delta of -2 on a stock of 5 leaves 3, and on a null stock
// leaves -2, as there is no floor at zero. Returns 0 when the item is not in the active company.
int DBHelper::adjustItemStock(qint64 id, double delta) {
  sql::Connection& db = database();
  return db.execute("UPDATE items SET stockQuantity = COALESCE(stockQuantity, 0) + ? WHERE id = ? AND business_id = ?",
                    {delta, id, getActiveBusinessId(&db)});
}

int DBHelper::deleteItem(qint64 id) { return database().execute("DELETE FROM items WHERE id = ?", {id}); }

qint64 DBHelper::insertParty(const Party& party) {
  sql::Connection& db = database();
  RowMap row = stampedForCompany(party.toMap(), getActiveBusinessId(&db));
  // Any id the caller's copy holds is ignored, so an insert makes a new party rather than
  // colliding with an existing one.
  row.erase("id");
  return db_rows::insert(db, "parties", row);
}

int DBHelper::updateParty(const Party& party) {
  sql::Connection& db = database();
  const qint64 company = getActiveBusinessId(&db);
  // The caller's copy may predate a posting or a points change: the balance is derived again
  // from the books and the points stay as stored.
  RowMap row = stampedForCompany(party.toMap(), company);
  row.erase("currentBalance");
  row.erase("loyaltyPoints");
  sql::Transaction transaction(db);
  const int changed = db_rows::updateById(db, "parties", row, idCellOf(party.id));
  // Runs on the same connection after the row is written, so it sees the new values, and before
  // the commit, so a failure does not leave a changed party with an old balance. It is skipped
  // when no row matched.
  if (changed > 0 && party.id) recalculatePartyBalance(*party.id, db);
  transaction.commit();
  return changed;
}

int DBHelper::deleteParty(qint64 id) { return database().execute("DELETE FROM parties WHERE id = ?", {id}); }

// Returns the id of an existing category when the name matches regardless of case, so adding
// "tools" where "Tools" exists gives back the old id. Categories with business_id 0 match for
// every company. A blank name returns 0 and writes nothing.
qint64 DBHelper::insertCategory(const QString& name) {
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty()) return 0;
  sql::Connection& db = database();
  const qint64 company = getActiveBusinessId(&db);
  const RowMap found = db.queryOne(
      "SELECT id FROM categories WHERE LOWER(name) = ? AND (business_id = ? OR business_id = 0) LIMIT 1",
      {trimmed.toLower().toStdString(), company});
  if (!found.is_null()) return found["id"].is_number_integer() ? found["id"].get<qint64>() : 0;
  RowMap row = RowMap::object();
  row["name"] = trimmed.toStdString();
  row["business_id"] = company;
  row["createdAt"] = nowIsoText().toStdString();
  return db_rows::insert(db, "categories", row, "IGNORE");
}

// Stricter than the lookup on insert: the name must match in case too, and categories with
// business_id 0 are left in place.
int DBHelper::deleteCategory(const QString& name) {
  sql::Connection& db = database();
  return db.execute("DELETE FROM categories WHERE name = ? AND business_id = ?",
                    {name.trimmed().toStdString(), getActiveBusinessId(&db)});
}

QString DBHelper::duplicateGodownMessage(const QString& name) {
  return QStringLiteral("A godown named \"%1\" already exists.").arg(name.trimmed());
}

namespace {

// Throws when a godown of the company other than `self` already has the name.
void refuseTakenGodownName(sql::Connection& db, qint64 company, const Godown& godown) {
  // Names are compared here rather than in the query, so that blanks around either one and letter
  // case are ignored: " Main " and "main" count as the same. A blank name is not checked.
  const QString name = godown.name.trimmed();
  if (name.isEmpty()) return;
  for (const RowMap& row : db.query("SELECT id, name FROM godowns WHERE business_id = ?", {company})) {
    // A godown being updated would otherwise clash with its own stored name and could not be saved
    // unchanged.
    if (godown.id && row["id"].is_number_integer() && row["id"].get<qint64>() == *godown.id) continue;
    const QString other = row["name"].is_string() ? QString::fromStdString(row["name"].get<std::string>()) : QString();
    if (other.trimmed().compare(name, Qt::CaseInsensitive) == 0)
      throw std::runtime_error(DBHelper::duplicateGodownMessage(name).toStdString());
  }
}

}  // namespace

qint64 DBHelper::insertGodown(const Godown& godown) {
  sql::Connection& db = database();
  const qint64 company = getActiveBusinessId(&db);
  sql::Transaction transaction(db);
  Godown fresh = godown;
  // The id is cleared before the check, not just before the insert: a copy that still had the id
  // of an existing godown would make the check skip that one and let its name be used twice.
  fresh.id.reset();
  refuseTakenGodownName(db, company, fresh);
  RowMap row = stampedForCompany(fresh.toMap(), company);
  row.erase("id");
  const qint64 id = db_rows::insert(db, "godowns", row);
  transaction.commit();
  return id;
}

// The check and the update share a transaction, and a taken name throws before anything is
// written.
int DBHelper::updateGodown(const Godown& godown) {
  sql::Connection& db = database();
  const qint64 company = getActiveBusinessId(&db);
  sql::Transaction transaction(db);
  refuseTakenGodownName(db, company, godown);
  const int changed = db_rows::updateById(db, "godowns", stampedForCompany(godown.toMap(), company), idCellOf(godown.id));
  transaction.commit();
  return changed;
}

int DBHelper::deleteGodown(qint64 id) { return database().execute("DELETE FROM godowns WHERE id = ?", {id}); }

// Records the transfer only; no item's stockQuantity is changed here.
qint64 DBHelper::recordStockTransfer(const StockTransfer& transfer) {
  sql::Connection& db = database();
  return db_rows::insert(db, "stock_transfers", stampedForCompany(transfer.toMap(), getActiveBusinessId(&db)));
}
