#include "providers/database_books_store.h"

#include "core/database/db_helper.h"

DatabaseBooksStore::DatabaseBooksStore(DBHelper& db) : db_(db) {}

BooksSnapshot DatabaseBooksStore::readBooks() {
  BooksSnapshot books;
  books.currentBusiness = db_.getBusiness();
  books.businesses = db_.getAllBusinesses();
  books.parties = db_.getAllParties();
  books.items = db_.getAllItems();
  books.categories = getAllCategories();
  books.invoices = db_.getAllInvoices();
  books.godowns = db_.getAllGodowns();
  books.stockTransfers = db_.getAllStockTransfers();
  books.bankAccounts = db_.getAllBankAccounts();
  books.cashBalance = db_.getCashBalance();
  books.cashTransactions = db_.getCashTransactions();
  books.cheques = db_.getAllCheques();
  books.loanAccounts = db_.getAllLoanAccounts();
  const RowMap metrics = db_.getDashboardMetrics();
  for (const auto& [key, value] : metrics.items()) {
    books.dashboardMetrics.insert(QString::fromStdString(key), value.is_number() ? value.get<double>() : 0.0);
  }
  books.settings = db_.getAllSettings();
  books.currentUser = db_.getCurrentUserSession();
  books.paymentLinks = db_.getAllPaymentLinks();
  return books;
}

Business DatabaseBooksStore::getBusiness() { return db_.getBusiness(); }

std::vector<Business> DatabaseBooksStore::getAllBusinesses(const std::optional<QString>& ownerPhone) {
  return db_.getAllBusinesses(ownerPhone);
}

std::vector<Party> DatabaseBooksStore::getAllParties() { return db_.getAllParties(); }
std::vector<Item> DatabaseBooksStore::getAllItems() { return db_.getAllItems(); }

std::vector<QString> DatabaseBooksStore::getAllCategories() {
  const QStringList names = db_.getAllCategories();
  return std::vector<QString>(names.begin(), names.end());
}

std::vector<Invoice> DatabaseBooksStore::getAllInvoices() { return db_.getAllInvoices(); }
std::vector<Godown> DatabaseBooksStore::getAllGodowns() { return db_.getAllGodowns(); }
std::vector<StockTransfer> DatabaseBooksStore::getAllStockTransfers() { return db_.getAllStockTransfers(); }
std::vector<BankAccount> DatabaseBooksStore::getAllBankAccounts() { return db_.getAllBankAccounts(); }

std::vector<BankTransaction> DatabaseBooksStore::getBankTransactions(qint64 bankAccountId) {
  return db_.getBankTransactions(bankAccountId);
}

bool DatabaseBooksStore::companyHoldsRecords(qint64 businessId) {
  return !db_.getAllInvoices(businessId).empty() || !db_.getAllParties(businessId).empty() ||
         !db_.getAllItems(businessId).empty();
}

void DatabaseBooksStore::deleteBusiness(qint64 businessId) { db_.deleteBusiness(businessId); }
void DatabaseBooksStore::updateBusiness(const Business& business) { db_.updateBusiness(business); }
void DatabaseBooksStore::setActiveBusinessId(qint64 businessId) { db_.setActiveBusinessId(businessId); }

std::optional<QString> DatabaseBooksStore::getSetting(const QString& key) { return db_.getSetting(key); }
void DatabaseBooksStore::setSetting(const QString& key, const QString& value) { db_.setSetting(key, value); }
void DatabaseBooksStore::setCurrentUserSession(const SyncUser& user) { db_.setCurrentUserSession(user); }
