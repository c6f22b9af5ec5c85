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

  qint64 insertItem(const Item& item) override;
  void updateItem(const Item& item) override;
  void deleteItem(qint64 id) override;
  qint64 insertCategory(const QString& name) override;
  void deleteCategory(const QString& name) override;
  qint64 insertParty(const Party& party) override;
  void updateParty(const Party& party) override;
  void deleteParty(qint64 id) override;
  qint64 insertGodown(const Godown& godown) override;
  void updateGodown(const Godown& godown) override;
  void deleteGodown(qint64 id) override;
  qint64 recordStockTransfer(const StockTransfer& transfer) override;
  QMap<QString, double> getDashboardMetrics() override;
  qint64 insertBusiness(const Business& business) override;
  Business getBusinessById(qint64 id) override;
  void resetAllTransactions() override;
  QString generateNextInvoiceNumber(const QString& prefix) override;
  RowList getPaymentLinksForInvoice(qint64 invoiceId) override;
  double getCashBalance() override;
  RowList getCashTransactions() override;
  std::vector<Cheque> getAllCheques() override;
  std::vector<LoanAccount> getAllLoanAccounts() override;
  qint64 insertFinancialYear(const FinancialYear& year) override;
  std::optional<FinancialYear> getCurrentFinancialYear() override;
  void markFinancialYearClosed(qint64 id) override;
  RowList getLoyaltyTransactions(const QString& type) override;
  RowMap getLoyaltySummaryMetrics() override;
  void clearCurrentUserSession() override;
  void resetEntireDatabaseForNewUser() override;

 private:
  DBHelper& db_;
};
