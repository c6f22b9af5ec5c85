#include "core/database/migrated_backup_import.h"

#include "core/database/table_writer.h"
#include "core/utils/debug_log.h"

#include <QDateTime>

#include <map>
#include <optional>
#include <set>
#include <string>

namespace {

std::string keyOf(const QString& name) { return name.trimmed().toLower().toStdString(); }

std::string nowIso() { return QDateTime::currentDateTime().toString(Qt::ISODateWithMs).toStdString(); }

using IdMap = std::map<long long, long long>;
using NameIndex = std::map<std::string, long long>;

NameIndex nameIndex(sql::Connection& db, const char* table, long long company) {
  NameIndex index;
  for (const auto& row : db.query(std::string("SELECT id, name FROM ") + table + " WHERE business_id = ? ORDER BY id",
                                  {company})) {
    if (!row["name"].is_string()) continue;
    const std::string key = keyOf(QString::fromStdString(row["name"].get<std::string>()));
    if (!key.empty()) index.emplace(key, row["id"].get<long long>());
  }
  return index;
}

std::optional<long long> find(const std::map<std::string, long long>& index, const std::string& key) {
  const auto found = index.find(key);
  return found == index.end() ? std::nullopt : std::optional<long long>(found->second);
}

std::optional<long long> find(const IdMap& ids, const std::optional<qint64>& id) {
  if (!id) return std::nullopt;
  const auto found = ids.find(*id);
  return found == ids.end() ? std::nullopt : std::optional<long long>(found->second);
}

class Writer {
 public:
  Writer(sql::Connection& db, long long& target) : db_(db), target_(target) {}

  // Writes a record that may carry the backup's id. The id is kept unless a row of another
  // company holds it, a row that stays still names it (`referenced`: a line, a transfer, a
  // cheque of the books, also one whose record was deleted long ago), or an earlier record of
  // this backup took it: then the record gets a new id, and its carried id still maps to the
  // row written for it.
  long long writeCarried(TableWriter& writer, const char* table, RowMap row, std::set<long long>& used, IdMap* ids,
                         const std::set<long long>& referenced) {
    row["business_id"] = target_;
    std::optional<long long> carried;
    if (row.contains("id") && row["id"].is_number_integer()) carried = row["id"].get<long long>();
    bool keep = carried.has_value() && used.count(*carried) == 0 && referenced.count(*carried) == 0;
    if (keep) {
      const RowMap holder =
          db_.queryOne(std::string("SELECT business_id FROM ") + table + " WHERE id = ?", {*carried});
      keep = holder.is_null() || holder["business_id"] == target_;
    }
    if (!keep) row.erase("id");
    const long long id = writer.insert(row, "REPLACE");
    used.insert(id);
    if (ids && carried && ids->count(*carried) == 0) (*ids)[*carried] = id;
    return id;
  }

 private:
  sql::Connection& db_;
  long long& target_;
};

// The ids that the rows of `query` name, nulls left out.
std::set<long long> idsNamedBy(sql::Connection& db, const std::string& query, const std::vector<RowMap>& params = {}) {
  std::set<long long> ids;
  for (const auto& row : db.query(query, params)) {
    if (row["id"].is_number_integer()) ids.insert(row["id"].get<long long>());
  }
  return ids;
}

}  // namespace

RowMap MigratedBackupImport::importBackupMigratedData(const BackupMigratedData& data) {
  long long itemsImported = 0;
  long long partiesImported = 0;
  long long categoriesImported = 0;
  long long invoicesImported = 0;
  try {
    sql::Transaction transaction(db_);
    long long target = target_;
    Writer writer(db_, target);

    if (data.business) {
      TableWriter businesses(db_, "businesses");
      RowMap row = data.business->toMap();
      row.erase("id");
      if (!db_.queryOne("SELECT id FROM businesses WHERE id = ?", {target}).is_null()) {
        businesses.update(row, target);
      } else {
        target = businesses.insert(row);
        db_.execute("INSERT OR REPLACE INTO app_settings (key, value) VALUES ('active_business_id', ?)",
                    {std::to_string(target)});
      }
    }

    // Categories of other companies stay theirs; a shared one is already listed for every
    // company. Only a name the company cannot see yet is added.
    TableWriter categories(db_, "categories");
    for (const QString& raw : data.categories) {
      const QString name = raw.trimmed();
      if (name.isEmpty()) continue;
      // Compared with full case folding: the engine's LOWER folds ASCII only.
      bool seen = false;
      for (const auto& row : db_.query("SELECT name FROM categories WHERE business_id = ? OR business_id = 0", {target})) {
        seen = seen || (row["name"].is_string() && keyOf(QString::fromStdString(row["name"].get<std::string>())) == keyOf(name));
      }
      if (seen) continue;
      RowMap row = RowMap::object();
      row["name"] = name.toStdString();
      row["business_id"] = target;
      row["createdAt"] = nowIso();
      if (categories.insert(row, "IGNORE") != 0) ++categoriesImported;
    }

    // What stays after the import and names items or parties by id: the documents of other
    // companies, and this company's own when the backup brings none; stock transfers,
    // cheques and loyalty entries always. A carried id one of them names would hand that row
    // to another record.
    const bool documentsStay = data.invoices.empty();
    const std::vector<RowMap> company{target};
    const std::set<long long> namedItems = idsNamedBy(
        db_,
        std::string("SELECT itemId AS id FROM invoice_items WHERE itemId IS NOT NULL") +
            (documentsStay ? "" : " AND business_id <> ?") + " UNION SELECT itemId FROM stock_transfers",
        documentsStay ? std::vector<RowMap>{} : company);
    const std::set<long long> namedParties = idsNamedBy(
        db_,
        std::string("SELECT partyId AS id FROM invoices WHERE partyId IS NOT NULL") +
            (documentsStay ? "" : " AND business_id <> ?") +
            " UNION SELECT partyId FROM cheques UNION SELECT partyId FROM loyalty_transactions",
        documentsStay ? std::vector<RowMap>{} : company);

    IdMap itemIds;
    NameIndex itemsByName;
    if (!data.items.empty()) {
      db_.execute("DELETE FROM items WHERE business_id = ?", {target});
      TableWriter items(db_, "items");
      std::set<long long> used;
      for (const Item& item : data.items) {
        writer.writeCarried(items, "items", item.toMap(), used, &itemIds, namedItems);
        ++itemsImported;
      }
    }
    itemsByName = nameIndex(db_, "items", target);

    IdMap partyIds;
    if (!data.parties.empty()) {
      db_.execute("DELETE FROM parties WHERE business_id = ?", {target});
      TableWriter parties(db_, "parties");
      std::set<long long> used;
      for (const Party& party : data.parties) {
        writer.writeCarried(parties, "parties", party.toMap(), used, &partyIds, namedParties);
        ++partiesImported;
      }
    }
    const NameIndex partiesByName = nameIndex(db_, "parties", target);

    if (!data.invoices.empty()) {
      // The replaced documents take what hangs on their ids with them, so nothing old
      // attaches to an imported document that gets one of those ids.
      const RowList replaced = db_.query("SELECT id FROM invoices WHERE business_id = ?", {target});
      for (const auto& row : replaced) {
        const long long id = row["id"].get<long long>();
        db_.execute("DELETE FROM payment_links WHERE paymentInvoiceId = ? OR salesInvoiceId = ?", {id, id});
        db_.execute("DELETE FROM cash_transactions WHERE linkedInvoiceId = ? AND business_id = ?", {id, target});
        if (removeBankRows_) {
          removeBankRows_(db_, id);
        } else {
          db_.execute("UPDATE bank_transactions SET linkedInvoiceId = NULL WHERE linkedInvoiceId = ? AND business_id = ?",
                      {id, target});
        }
      }
      db_.execute("DELETE FROM invoice_items WHERE business_id = ?", {target});
      db_.execute("DELETE FROM invoices WHERE business_id = ?", {target});
      // What still names a document id now (a loyalty entry, another company's row) keeps it
      // from an imported document.
      const std::set<long long> namedDocuments = idsNamedBy(
          db_,
          "SELECT invoiceId AS id FROM loyalty_transactions UNION SELECT paymentInvoiceId FROM payment_links "
          "UNION SELECT salesInvoiceId FROM payment_links UNION SELECT linkedInvoiceId FROM cash_transactions "
          "UNION SELECT linkedInvoiceId FROM bank_transactions");

      TableWriter invoices(db_, "invoices");
      TableWriter lines(db_, "invoice_items");
      std::set<long long> targetItems;
      for (const auto& row : db_.query("SELECT id FROM items WHERE business_id = ?", {target})) {
        targetItems.insert(row["id"].get<long long>());
      }
      std::set<long long> used;
      for (const Invoice& invoice : data.invoices) {
        RowMap row = invoice.toMap();
        if (const auto party = find(partyIds, invoice.partyId)) {
          row["partyId"] = *party;
        } else if (const auto byName = find(partiesByName, keyOf(invoice.partyName))) {
          row["partyId"] = *byName;
        }
        const long long id = writer.writeCarried(invoices, "invoices", row, used, nullptr, namedDocuments);
        db_.execute("DELETE FROM invoice_items WHERE invoiceId = ?", {id});
        for (const InvoiceItem& item : invoice.items) {
          RowMap line = item.toMap();
          line.erase("id");
          line["invoiceId"] = id;
          line["business_id"] = target;
          if (const auto mapped = find(itemIds, item.itemId)) {
            line["itemId"] = *mapped;
          } else if (!(item.itemId && targetItems.count(*item.itemId))) {
            if (const auto byName = find(itemsByName, keyOf(item.itemName))) line["itemId"] = *byName;
          }
          lines.insert(line);
        }
        ++invoicesImported;
      }
    }

    TableWriter accounts(db_, "bank_accounts");
    for (const BankAccount& account : data.bankAccounts) {
      RowMap row = account.toMap();
      row.erase("id");
      row["business_id"] = target;
      const std::string number = row["accountNumber"].is_string() ? row["accountNumber"].get<std::string>() : "";
      const RowMap found = db_.queryOne(
          "SELECT id FROM bank_accounts WHERE (accountNumber = ? OR accountDisplayName = ?) AND business_id = ? "
          "ORDER BY id LIMIT 1",
          {number, row["accountDisplayName"], target});
      if (found.is_null()) {
        accounts.insert(row);
      } else {
        accounts.update(row, found["id"].get<long long>());
      }
    }

    transaction.commit();
    RowMap result = RowMap::object();
    result["success"] = true;
    result["businessName"] = data.business ? data.business->name.toStdString() : std::string("My Business");
    result["itemsImported"] = itemsImported;
    result["partiesImported"] = partiesImported;
    result["categoriesImported"] = categoriesImported;
    result["invoicesImported"] = invoicesImported;
    result["message"] = "Backup data restored successfully into ZelkBooks!";
    return result;
  } catch (const std::exception& error) {
    debugLog("Error importing backup data: ", error);
    RowMap result = RowMap::object();
    result["success"] = false;
    result["message"] = std::string("Failed to import backup data: ") + error.what();
    return result;
  }
}
