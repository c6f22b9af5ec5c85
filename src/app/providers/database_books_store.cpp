#include "providers/database_books_store.h"

#include "core/database/db_helper.h"

#include <stdexcept>

// The list reads, the company writes and the team-user session of the database store are
// still being written; until they exist the lists read empty and those writes refuse, so a
// load shows the settings and no books rather than failing as a whole.

namespace {

[[noreturn]] void notAvailable(const char* operation) {
  throw std::runtime_error(std::string("The database store cannot ") + operation + " yet");
}

}  // namespace

DatabaseBooksStore::DatabaseBooksStore(DBHelper& db) : db_(db) {}

BooksSnapshot DatabaseBooksStore::readBooks() {
  BooksSnapshot books;
  books.currentBusiness = getBusiness();
  books.businesses = getAllBusinesses();
  books.parties = getAllParties();
  books.items = getAllItems();
  books.categories = getAllCategories();
  books.invoices = getAllInvoices();
  books.godowns = getAllGodowns();
  books.stockTransfers = getAllStockTransfers();
  books.bankAccounts = getAllBankAccounts();
  books.settings = db_.getAllSettings();
  return books;
}

Business DatabaseBooksStore::getBusiness() {
  Business business;
  business.id = db_.getActiveBusinessId();
  business.name = QStringLiteral("My Business");
  return business;
}

std::vector<Business> DatabaseBooksStore::getAllBusinesses(const std::optional<QString>&) { return {}; }
std::vector<Party> DatabaseBooksStore::getAllParties() { return {}; }
std::vector<Item> DatabaseBooksStore::getAllItems() { return {}; }
std::vector<QString> DatabaseBooksStore::getAllCategories() { return {}; }
std::vector<Invoice> DatabaseBooksStore::getAllInvoices() { return {}; }
std::vector<Godown> DatabaseBooksStore::getAllGodowns() { return {}; }
std::vector<StockTransfer> DatabaseBooksStore::getAllStockTransfers() { return {}; }
std::vector<BankAccount> DatabaseBooksStore::getAllBankAccounts() { return {}; }
std::vector<BankTransaction> DatabaseBooksStore::getBankTransactions(qint64) { return {}; }

bool DatabaseBooksStore::companyHoldsRecords(qint64) {
  // Without the reads nothing can be shown to be empty, so nothing may be deleted.
  return true;
}

void DatabaseBooksStore::deleteBusiness(qint64) { notAvailable("delete a company"); }
void DatabaseBooksStore::updateBusiness(const Business&) { notAvailable("update a company"); }
void DatabaseBooksStore::setActiveBusinessId(qint64 businessId) { db_.setActiveBusinessId(businessId); }

std::optional<QString> DatabaseBooksStore::getSetting(const QString& key) { return db_.getSetting(key); }
void DatabaseBooksStore::setSetting(const QString& key, const QString& value) { db_.setSetting(key, value); }
void DatabaseBooksStore::setCurrentUserSession(const SyncUser&) { notAvailable("store the signed-in team user"); }
