/*
 * Manages the list of companies and the removal of their books. Reading is forgiving: a missing
 * company falls back to another row or to built-in defaults, and unused placeholder companies are
 * hidden from the list. Deleting a company clears its rows table by table in one transaction and
 * moves the active company if needed. Starting over with a new company empties the listed tables
 * for every company before inserting the one given, and writes the settings only after that has
 * been committed.
 */
#include "core/database/db_helper.h"

#include "core/database/db_rows.h"
#include "models/date_format.h"
#include "core/utils/debug_log.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace {

bool hasPlaceholderName(const Business& b) {
  const QString name = b.name.trimmed().toLower();
  return name == QLatin1String("my business") || name == QLatin1String("zelkbooks store");
}

// The name alone is not enough: a company with a phone or a GSTIN is kept as real even if it still
// bears a default name.
bool isPlaceholder(const Business& b) {
  return hasPlaceholderName(b) && b.phone.trimmed().isEmpty() && b.gstin.value_or(QString()).trimmed().isEmpty();
}

// The tables of a company's books, lines before their documents.
const char* kCompanyTables[] = {"parties",          "items",         "categories",        "invoices",
                                "invoice_items",    "godowns",       "stock_transfers",   "bank_accounts",
                                "bank_transactions", "cash_transactions", "cheques",     "loan_accounts",
                                "loyalty_transactions", "deleted_documents"};

}  // namespace

// Looks for the id asked for, or the active company when none is given, then for the lowest id in
// the table. A caller that names an id may therefore get a different company and should check the
// id returned. With an empty table it gets defaults that are not saved and carry no id from the
// database.
Business DBHelper::getBusiness(std::optional<qint64> id) {
  sql::Connection& db = database();
  const qint64 wanted = id ? *id : getActiveBusinessId(&db);
  RowMap row = db.queryOne("SELECT * FROM businesses WHERE id = ?", {wanted});
  if (row.is_null()) row = db.queryOne("SELECT * FROM businesses ORDER BY id ASC LIMIT 1");
  if (!row.is_null()) return Business::fromMap(row);
  Business fallback;
  fallback.name = QStringLiteral("My Business");
  fallback.gstin = QString();
  fallback.state = QStringLiteral("Bihar");
  fallback.invoicePrefix = QStringLiteral("INV-");
  fallback.terms = Business::defaultTerms();
  return fallback;
}

std::vector<Business> DBHelper::getAllBusinesses(const std::optional<QString>& ownerPhone) {
  sql::Connection& db = database();
  RowList rows;
  const QString digits = ownerPhone ? db_rows::digitsOf(*ownerPhone) : QString();
  // A missing or blank phone lists every company. Otherwise a match on owner_phone decides, and
  // the company's own phone is consulted only when owner_phone is null, so a company with a
  // recorded owner is not claimed through its contact number.
  if (ownerPhone && !ownerPhone->trimmed().isEmpty()) {
    const std::string key = db_rows::lastTenDigits(*ownerPhone).toStdString();
    rows = db.query(
        "SELECT * FROM businesses WHERE owner_phone = ? OR owner_phone = ? OR (owner_phone IS NULL AND "
        "(REPLACE(REPLACE(phone, ' ', ''), '+91', '') = ? OR phone LIKE ?)) ORDER BY id ASC",
        {digits.toStdString(), key, key, "%" + key});
  } else {
    rows = db.query("SELECT * FROM businesses ORDER BY id ASC");
  }
  std::vector<Business> list;
  for (const auto& row : rows) list.push_back(Business::fromMap(row));
  // Placeholders are hidden only beside a company with a name of its own. One entry alone, or a
  // list of nothing but default names, stays whole, so the filter cannot empty the list. A
  // placeholder that already holds invoices, parties or items also stays, as hiding it would hide
  // its books.
  const bool anyReal = std::any_of(list.begin(), list.end(), [](const Business& b) { return !hasPlaceholderName(b); });
  if (list.size() >= 2 && anyReal)
    std::erase_if(list, [this](const Business& b) { return isPlaceholder(b) && !(b.id && companyHoldsRecords(*b.id)); });
  return list;
}

// Stops at the first table with a row; the other kinds of record, such as bank accounts, are not
// looked at.
bool DBHelper::companyHoldsRecords(qint64 businessId) {
  sql::Connection& db = database();
  for (const char* table : {"invoices", "parties", "items"})
    if (!db.queryOne(std::string("SELECT 1 AS x FROM ") + table + " WHERE business_id = ? LIMIT 1", {businessId}).is_null())
      return true;
  return false;
}

namespace {

// A company without an owner belongs to the signed-in account.
void fillOwnerPhone(DBHelper& helper, sql::Connection& db, RowMap& row) {
  // An owner already recorded is left alone. user_phone is asked for only when app_login_phone is
  // not set, and with no usable number the row goes on without an owner.
  if (row["owner_phone"].is_string() && !QString::fromStdString(row["owner_phone"].get<std::string>()).trimmed().isEmpty()) {
    return;
  }
  std::optional<QString> phone = helper.getSetting("app_login_phone", &db);
  if (!phone) phone = helper.getSetting("user_phone", &db);
  if (phone && !phone->isEmpty()) row["owner_phone"] = db_rows::lastTenDigits(*phone).toStdString();
}

}  // namespace

qint64 DBHelper::insertBusiness(const Business& business) {
  sql::Connection& db = database();
  // Counts the list as getAllBusinesses shows it, so a hidden placeholder does not use up a place
  // under the limit.
  if (getAllBusinesses().size() >= size_t(kMaxCompanies)) throw std::runtime_error(kCompanyLimitMessage);
  RowMap row = business.toMap();
  row.erase("id");
  fillOwnerPhone(*this, db, row);
  return db_rows::insert(db, "businesses", row);
}

int DBHelper::updateBusiness(const Business& business) {
  sql::Connection& db = database();
  // A business without an id updates the active company. The id is written back into the map so
  // that the row and the id it is matched by agree.
  const qint64 id = business.id ? *business.id : getActiveBusinessId(&db);
  RowMap row = business.toMap();
  row["id"] = id;
  fillOwnerPhone(*this, db, row);
  return db_rows::updateById(db, "businesses", row, id);
}

int DBHelper::deleteBusiness(qint64 id) {
  sql::Connection& db = database();
  // Counts the table's rows directly, so placeholders hidden from the list count here. The last
  // remaining row cannot be deleted.
  if (db.queryOne("SELECT COUNT(*) AS n FROM businesses")["n"].get<qint64>() < 2) {
    throw std::runtime_error(kLastCompanyMessage);
  }
  const qint64 active = getActiveBusinessId(&db);
  // All or nothing: a company half deleted would leave books that belong to no one.
  sql::Transaction tx(db);
  const int deleted = db.execute("DELETE FROM businesses WHERE id = ?", {id});
  // Allocations belong to a company through their documents, so they go first.
  db.execute(
      "DELETE FROM payment_links WHERE paymentInvoiceId IN (SELECT id FROM invoices WHERE business_id = ?) "
      "OR salesInvoiceId IN (SELECT id FROM invoices WHERE business_id = ?)",
      {id, id});
  for (const char* table : kCompanyTables) {
    db.execute(std::string("DELETE FROM ") + table + " WHERE business_id = ?", {id});
  }
  // Its own settings go with it, or a later company given the same id would inherit them.
  const std::string suffix = std::to_string(id);
  db.execute("DELETE FROM app_settings WHERE key IN (?, ?, ?)",
             {"business_type_" + suffix, "company_logo_base64_" + suffix, "signature_image_base64_" + suffix});
  // The deleted row is already gone at this point, so the lowest id found belongs to a company
  // that remains. Deleting companies 1 and then 2 out of three moves the active id from 1 to 2 and
  // then to 3. The change is inside the transaction, before the commit.
  if (id == active) {
    const RowMap lowest = db.queryOne("SELECT id FROM businesses ORDER BY id ASC LIMIT 1");
    const qint64 next = !lowest.is_null() && lowest["id"].is_number_integer() ? lowest["id"].get<qint64>() : 1;
    setActiveBusinessId(next, &db);
  }
  tx.commit();
  return deleted;
}

// The deletes have no company filter: they empty these tables for every company, not just the
// active one. Blank fields are stored as empty text, except the invoice prefix and the terms,
// which get defaults.
void DBHelper::resetForNewCompany(const NewCompany& c) {
  sql::Connection& db = database();
  {
    sql::Transaction tx(db);
    for (const char* table : {"parties", "items", "invoice_items", "invoices", "godowns", "bank_accounts", "cheques",
                              "loan_accounts", "businesses", "categories"}) {
      db.execute(std::string("DELETE FROM ") + table);
    }
    const QString prefix = c.invoicePrefix.trimmed();
    const QString terms = c.terms.trimmed();
    auto text = [](const QString& s) { return RowMap(s.trimmed().toStdString()); };
    db.execute(
        "INSERT INTO businesses (name, tagline, phone, email, address, gstin, state, upiId, bankName, bankAccountNo, "
        "bankIfsc, invoicePrefix, terms) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {text(c.name), text(c.tagline), text(c.phone), text(c.email), text(c.address), text(c.gstin), text(c.state),
         text(c.upiId), text(c.bankName), text(c.bankAccountNo), text(c.bankIfsc),
         prefix.isEmpty() ? "INV-" : prefix.toStdString(),
         terms.isEmpty() ? "Thank you for doing business with us." : terms.toStdString()});
    tx.commit();
  }
  // Reached only after the commit, so if clearing or inserting throws, the stored registration
  // settings keep their old values.
  setSetting("is_registered", "true", &db);
  setSetting("user_phone", c.phone.trimmed(), &db);
  setSetting("user_email", c.email.trimmed(), &db);
  setSetting("business_name", c.name.trimmed(), &db);
  setSetting("business_state", c.state.trimmed(), &db);
  setSetting("last_cloud_sync", nowIsoText(), &db);
  if (c.logoBase64 && !c.logoBase64->isEmpty()) {
    setSetting("company_logo_base64", *c.logoBase64, &db);
    setSetting("print_company_logo", "true", &db);
  }
}
