#include "core/database/db_helper.h"

#include "core/database/db_rows.h"
#include "core/utils/date_format.h"

namespace {

RowMap stamped(RowMap row, qint64 company) {
  row["business_id"] = company;
  return row;
}

RowMap idOf(const std::optional<qint64>& id) { return id ? RowMap(*id) : RowMap(nullptr); }

}  // namespace

qint64 DBHelper::insertItem(const Item& item) {
  sql::Connection& db = database();
  RowMap row = stamped(item.toMap(), getActiveBusinessId(&db));
  return db_rows::insert(db, "items", row);
}

int DBHelper::updateItem(const Item& item) {
  sql::Connection& db = database();
  return db_rows::updateById(db, "items", stamped(item.toMap(), getActiveBusinessId(&db)), idOf(item.id));
}

int DBHelper::adjustItemStock(qint64 id, double delta) {
  sql::Connection& db = database();
  return db.execute("UPDATE items SET stockQuantity = COALESCE(stockQuantity, 0) + ? WHERE id = ? AND business_id = ?",
                    {delta, id, getActiveBusinessId(&db)});
}

int DBHelper::deleteItem(qint64 id) { return database().execute("DELETE FROM items WHERE id = ?", {id}); }

qint64 DBHelper::insertParty(const Party& party) {
  sql::Connection& db = database();
  RowMap row = stamped(party.toMap(), getActiveBusinessId(&db));
  row.erase("id");
  return db_rows::insert(db, "parties", row);
}

int DBHelper::updateParty(const Party& party) {
  sql::Connection& db = database();
  const qint64 company = getActiveBusinessId(&db);
  // The caller's copy may predate a posting or a points change: the balance is derived again
  // from the books and the points stay as stored.
  RowMap row = stamped(party.toMap(), company);
  row.erase("currentBalance");
  row.erase("loyaltyPoints");
  sql::Transaction transaction(db);
  const int changed = db_rows::updateById(db, "parties", row, idOf(party.id));
  if (changed > 0 && party.id) recalculatePartyBalance(*party.id, db);
  transaction.commit();
  return changed;
}

int DBHelper::deleteParty(qint64 id) { return database().execute("DELETE FROM parties WHERE id = ?", {id}); }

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

int DBHelper::deleteCategory(const QString& name) {
  sql::Connection& db = database();
  return db.execute("DELETE FROM categories WHERE name = ? AND business_id = ?",
                    {name.trimmed().toStdString(), getActiveBusinessId(&db)});
}

qint64 DBHelper::insertGodown(const Godown& godown) {
  sql::Connection& db = database();
  const qint64 company = getActiveBusinessId(&db);
  const RowMap found = db.queryOne("SELECT id FROM godowns WHERE business_id = ? AND LOWER(name) = ? LIMIT 1",
                                   {company, godown.name.trimmed().toLower().toStdString()});
  RowMap row = stamped(godown.toMap(), company);
  if (!found.is_null()) {
    row.erase("id");
    db_rows::updateById(db, "godowns", row, found["id"]);
    return found["id"].get<qint64>();
  }
  return db_rows::insert(db, "godowns", row);
}

int DBHelper::updateGodown(const Godown& godown) {
  sql::Connection& db = database();
  return db_rows::updateById(db, "godowns", stamped(godown.toMap(), getActiveBusinessId(&db)), idOf(godown.id));
}

int DBHelper::deleteGodown(qint64 id) { return database().execute("DELETE FROM godowns WHERE id = ?", {id}); }

qint64 DBHelper::recordStockTransfer(const StockTransfer& transfer) {
  sql::Connection& db = database();
  return db_rows::insert(db, "stock_transfers", stamped(transfer.toMap(), getActiveBusinessId(&db)));
}
