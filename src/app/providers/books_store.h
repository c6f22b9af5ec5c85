#pragma once

#include "core/database/row_map.h"
#include "models/bank_account.h"
#include "models/bank_transaction.h"
#include "models/business.h"
#include "models/cheque.h"
#include "models/godown.h"
#include "models/invoice.h"
#include "models/item.h"
#include "models/loan_account.h"
#include "models/party.h"
#include "models/stock_transfer.h"
#include "models/sync_user.h"

#include <QMap>
#include <QString>

#include <optional>
#include <vector>

// Everything one full load reads before any of it is assigned.
struct BooksSnapshot {
  Business currentBusiness;
  std::vector<Business> businesses;
  std::vector<Party> parties;
  std::vector<Item> items;
  std::vector<QString> categories;
  std::vector<Invoice> invoices;
  std::vector<Godown> godowns;
  std::vector<StockTransfer> stockTransfers;
  std::vector<BankAccount> bankAccounts;
  double cashBalance = 0;
  RowList cashTransactions;
  std::vector<Cheque> cheques;
  std::vector<LoanAccount> loanAccounts;
  QMap<QString, double> dashboardMetrics;
  QMap<QString, QString> settings;
  std::optional<SyncUser> currentUser;
  RowList paymentLinks;
};

// What the application state needs of the database. Company-scoped reads without a company
// id read the active company. Failures are thrown, except where a comment says otherwise.
class BooksStore {
 public:
  virtual ~BooksStore() = default;

  // The reads of a full load, one after another.
  virtual BooksSnapshot readBooks() = 0;

  virtual Business getBusiness() = 0;
  // Without an owner phone every company; with one the companies of that owner.
  virtual std::vector<Business> getAllBusinesses(const std::optional<QString>& ownerPhone = std::nullopt) = 0;
  virtual std::vector<Party> getAllParties() = 0;
  virtual std::vector<Item> getAllItems() = 0;
  virtual std::vector<QString> getAllCategories() = 0;
  virtual std::vector<Invoice> getAllInvoices() = 0;
  virtual std::vector<Godown> getAllGodowns() = 0;
  virtual std::vector<StockTransfer> getAllStockTransfers() = 0;
  virtual std::vector<BankAccount> getAllBankAccounts() = 0;
  virtual std::vector<BankTransaction> getBankTransactions(qint64 bankAccountId) = 0;

  // True when the company holds any party, item or document.
  virtual bool companyHoldsRecords(qint64 businessId) = 0;
  virtual void deleteBusiness(qint64 businessId) = 0;
  virtual void updateBusiness(const Business& business) = 0;
  virtual void setActiveBusinessId(qint64 businessId) = 0;

  // The stored value, or none when the key has no row.
  virtual std::optional<QString> getSetting(const QString& key) = 0;
  virtual void setSetting(const QString& key, const QString& value) = 0;
  virtual void setCurrentUserSession(const SyncUser& user) = 0;
};
