#pragma once

#include "providers/books_store.h"

class DBHelper;

// The books of the database file, through the one database store.
class DatabaseBooksStore : public BooksStore {
 public:
  explicit DatabaseBooksStore(DBHelper& db);

  BooksSnapshot readBooks() override;

  Business getBusiness() override;
  std::vector<Business> getAllBusinesses(const std::optional<QString>& ownerPhone = std::nullopt) override;
  std::vector<Party> getAllParties() override;
  std::vector<Item> getAllItems() override;
  std::vector<QString> getAllCategories() override;
  std::vector<Invoice> getAllInvoices() override;
  std::vector<Godown> getAllGodowns() override;
  std::vector<StockTransfer> getAllStockTransfers() override;
  std::vector<BankAccount> getAllBankAccounts() override;
  std::vector<BankTransaction> getBankTransactions(qint64 bankAccountId) override;

  bool companyHoldsRecords(qint64 businessId) override;
  void deleteBusiness(qint64 businessId) override;
  void updateBusiness(const Business& business) override;
  void setActiveBusinessId(qint64 businessId) override;

  std::optional<QString> getSetting(const QString& key) override;
  void setSetting(const QString& key, const QString& value) override;
  void setCurrentUserSession(const SyncUser& user) override;

 private:
  DBHelper& db_;
};
