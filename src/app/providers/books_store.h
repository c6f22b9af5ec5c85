#pragma once

#include "core/database/backup_migrated_data.h"
#include "models/row_map.h"
#include "models/bank_account.h"
#include "models/bank_transaction.h"
#include "models/business.h"
#include "models/cheque.h"
#include "models/financial_year.h"
#include "models/godown.h"
#include "models/invoice.h"
#include "models/item.h"
#include "models/loan_account.h"
#include "models/party.h"
#include "models/stock_transfer.h"
#include "models/sync_user.h"

#include <QMap>
#include <QStringList>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

class QObject;

namespace zelk {
class TextSink;
}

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

// A full read that failed, naming the part of the books that could not be read.
class BooksReadError : public std::runtime_error {
 public:
  BooksReadError(const QString& part, const std::string& cause)
      : std::runtime_error("Could not read " + part.toStdString() + ": " + cause), part_(part) {}
  const QString& part() const { return part_; }

 private:
  QString part_;
};

// The records a write may have changed, to be read back by id after it.
struct BooksChangeQuery {
  std::vector<qint64> documents;
  // Documents of `documents` whose lines the state holds as they were stored: their rows
  // alone are read.
  std::vector<qint64> linesHeld;
  std::vector<qint64> parties;
  std::vector<qint64> items;
  // Items whose stock alone the write may have moved (the lines of a document): only their
  // stock is read.
  std::vector<qint64> itemStock;
  // Payments whose allocations to read.
  std::vector<qint64> payments;
  // Cash rows linked to these documents or with a greater id than the one given.
  std::vector<qint64> cashLinkedTo;
  std::optional<qint64> cashRowsAfter;
  bool bankAccounts = false;
  // The passbook rows of this account linked to `bankLinkedTo` or newer than `bankRowsAfter`.
  std::optional<qint64> passbook;
  std::vector<qint64> bankLinkedTo;
  qint64 bankRowsAfter = 0;
};

// What those records are now. A record asked for and not answered is gone.
struct BooksChanges {
  std::vector<Invoice> documents;
  std::vector<Party> parties;
  std::vector<Item> items;
  // Id and stock of each item of `itemStock` that is still there.
  std::vector<std::pair<qint64, double>> itemStock;
  RowList paymentLinks;
  RowList cashRows;
  std::vector<BankAccount> bankAccounts;
  std::vector<BankTransaction> passbookRows;
};

// What the application state needs of the database. Company-scoped reads without a company
// id read the active company. Failures are thrown, except where a comment says otherwise.
class BooksStore {
 public:
  virtual ~BooksStore() = default;

  // The reads of a full load, one after another. A failed read throws BooksReadError.
  virtual BooksSnapshot readBooks() = 0;
  // A store of its own over the same books, for one full read (readBooks and the passbook of
  // getBankTransactions) on another thread while this one stays in use here; none when these
  // books can only be read where they are, and the full load then reads them here. Made on
  // the caller's thread, used and destroyed on the other.
  virtual std::unique_ptr<BooksStore> readerForAnotherThread() { return nullptr; }

  // True when readChanges and the payment-link read below answer; the state then follows
  // each write from the records it changed instead of reading the books again.
  virtual bool readsChanges() const { return false; }
  virtual BooksChanges readChanges(const BooksChangeQuery&) { return unsupported<BooksChanges>("readChanges"); }

  // Runs `work` on a store of its own over the same books on a worker thread, so that the
  // window goes on answering, and then `done` on the thread of `context` with what `work`
  // threw (null when it ended well). Nothing of `work` may touch the state. A store without
  // such a twin runs `work` on itself before answering.
  virtual void runBeside(QObject* context, std::function<void(BooksStore&)> work,
                         std::function<void(std::exception_ptr)> done) {
    (void)context;
    std::exception_ptr failure;
    try {
      work(*this);
    } catch (...) {
      failure = std::current_exception();
    }
    if (done) done(failure);
  }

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
  // Takes the key's row away; nothing happens when there is none.
  virtual void removeSetting(const QString& key) = 0;
  virtual void setCurrentUserSession(const SyncUser& user) = 0;

  // ---- Writes and the reads that follow them ------------------------------------------
  // A store that keeps no such records refuses the call.
  virtual qint64 insertItem(const Item&) { return unsupported<qint64>("insertItem"); }
  virtual void updateItem(const Item&) { unsupported<int>("updateItem"); }
  virtual void deleteItem(qint64) { unsupported<int>("deleteItem"); }
  // False when the company has no such item.
  virtual bool adjustItemStock(qint64, double) { return unsupported<bool>("adjustItemStock"); }
  virtual qint64 insertCategory(const QString&) { return unsupported<qint64>("insertCategory"); }
  virtual void deleteCategory(const QString&) { unsupported<int>("deleteCategory"); }
  virtual qint64 insertParty(const Party&) { return unsupported<qint64>("insertParty"); }
  virtual void updateParty(const Party&) { unsupported<int>("updateParty"); }
  virtual void deleteParty(qint64) { unsupported<int>("deleteParty"); }
  virtual qint64 insertGodown(const Godown&) { return unsupported<qint64>("insertGodown"); }
  virtual void updateGodown(const Godown&) { unsupported<int>("updateGodown"); }
  virtual void deleteGodown(qint64) { unsupported<int>("deleteGodown"); }
  virtual qint64 recordStockTransfer(const StockTransfer&) { return unsupported<qint64>("recordStockTransfer"); }
  virtual QMap<QString, double> getDashboardMetrics() { return unsupported<QMap<QString, double>>("getDashboardMetrics"); }
  virtual qint64 insertBusiness(const Business&) { return unsupported<qint64>("insertBusiness"); }
  virtual Business getBusinessById(qint64) { return unsupported<Business>("getBusinessById"); }

  // Runs `work` so that the writes it makes to the books stand or fall together: a throw from
  // it leaves none of them. A store without transactions just runs it.
  virtual void inOneTransaction(const std::function<void()>& work) { work(); }
  virtual qint64 createInvoice(const Invoice&) { return unsupported<qint64>("createInvoice"); }
  // As createInvoice; a store that can also hands back the lines as it stored them, so that
  // they need not be read again. None: they are read back with the document.
  virtual qint64 createInvoiceKeepingLines(const Invoice& invoice, std::optional<std::vector<InvoiceItem>>& lines) {
    lines.reset();
    return createInvoice(invoice);
  }
  virtual qint64 updateInvoiceWithReversal(const Invoice&, const Invoice&) {
    return unsupported<qint64>("updateInvoiceWithReversal");
  }
  virtual void deleteInvoice(qint64) { unsupported<int>("deleteInvoice"); }
  virtual void cancelInvoice(qint64) { unsupported<int>("cancelInvoice"); }
  virtual void resetAllTransactions() { unsupported<int>("resetAllTransactions"); }
  virtual QString generateNextInvoiceNumber(const QString&) { return unsupported<QString>("generateNextInvoiceNumber"); }
  virtual RowList getPaymentLinksForInvoice(qint64) { return unsupported<RowList>("getPaymentLinksForInvoice"); }
  // The bank account whose passbook holds the document's row; none for a store without passbooks.
  virtual std::optional<qint64> bankAccountOfDocument(qint64) { return std::nullopt; }
  // The files kept with a document (their bytes when asked), and the bytes of one of them; none
  // for a store that keeps no files.
  virtual std::vector<DocumentAttachment> documentAttachments(qint64 /*invoiceId*/, bool /*withContent*/) {
    return {};
  }
  virtual std::optional<QByteArray> attachmentContent(qint64) { return std::nullopt; }
  // The payment with its allocations and, when given, its bank entry (linked to the new or
  // kept payment id) in one transaction: a failure leaves neither. Answers the payment's id.
  virtual qint64 createPaymentWithLinks(bool /*moneyIn*/, const Invoice&, const RowList&,
                                        const std::optional<BankTransaction>&) {
    return unsupported<qint64>("createPaymentWithLinks");
  }
  virtual qint64 updatePaymentWithLinks(bool /*moneyIn*/, const Invoice&, const Invoice&, const RowList&,
                                        const std::optional<BankTransaction>&) {
    return unsupported<qint64>("updatePaymentWithLinks");
  }

  virtual qint64 insertBankAccount(const BankAccount&) { return unsupported<qint64>("insertBankAccount"); }
  virtual void updateBankAccount(const BankAccount&) { unsupported<int>("updateBankAccount"); }
  virtual void deleteBankAccount(qint64) { unsupported<int>("deleteBankAccount"); }
  virtual double syncBankTransactionsFromInvoices(qint64) { return unsupported<double>("syncBankTransactionsFromInvoices"); }
  virtual void transferBetweenBanks(const QString&, qint64, const QString&, qint64, double) {
    unsupported<int>("transferBetweenBanks");
  }
  virtual void depositCashToBank(qint64, const QString&, const QString&, double) { unsupported<int>("depositCashToBank"); }
  virtual void withdrawCashFromBank(qint64, const QString&, const QString&, double) {
    unsupported<int>("withdrawCashFromBank");
  }
  virtual void insertCashTransaction(const QString&, const QString&, const QString&, const QString&, double) {
    unsupported<int>("insertCashTransaction");
  }
  virtual double getCashBalance() { return unsupported<double>("getCashBalance"); }
  virtual RowList getCashTransactions() { return unsupported<RowList>("getCashTransactions"); }
  virtual void insertCheque(const Cheque&) { unsupported<int>("insertCheque"); }
  virtual void updateChequeStatus(qint64, ChequeStatus) { unsupported<int>("updateChequeStatus"); }
  virtual std::vector<Cheque> getAllCheques() { return unsupported<std::vector<Cheque>>("getAllCheques"); }
  virtual void insertLoanAccount(const LoanAccount&) { unsupported<int>("insertLoanAccount"); }
  virtual void recordLoanPayment(qint64, double) { unsupported<int>("recordLoanPayment"); }
  virtual std::vector<LoanAccount> getAllLoanAccounts() { return unsupported<std::vector<LoanAccount>>("getAllLoanAccounts"); }

  virtual qint64 insertFinancialYear(const FinancialYear&) { return unsupported<qint64>("insertFinancialYear"); }
  virtual std::optional<FinancialYear> getCurrentFinancialYear() {
    return unsupported<std::optional<FinancialYear>>("getCurrentFinancialYear");
  }
  virtual void markFinancialYearClosed(qint64) { unsupported<int>("markFinancialYearClosed"); }

  struct LoyaltyEntry {
    QString date;
    QString notes;
    qint64 partyId = 0;
    QString partyName;
    QString type;  // "earned", "redeemed" or "adjusted"
    double amount = 0;
    double points = 0;
    std::optional<qint64> invoiceId;
    std::optional<QString> invoiceNumber;
  };
  virtual void recordLoyaltyTransaction(const LoyaltyEntry&) { unsupported<int>("recordLoyaltyTransaction"); }
  virtual void updatePartyLoyaltyPoints(qint64, double) { unsupported<int>("updatePartyLoyaltyPoints"); }
  // Sets the party's balance and writes its passbook row together: both or neither.
  virtual void adjustPartyLoyalty(const LoyaltyEntry&, double /*newBalance*/) { unsupported<int>("adjustPartyLoyalty"); }
  virtual RowList getLoyaltyTransactions(const QString&) { return unsupported<RowList>("getLoyaltyTransactions"); }
  virtual RowMap getLoyaltySummaryMetrics() { return unsupported<RowMap>("getLoyaltySummaryMetrics"); }
  // The points a bill has earned so far, after every earlier correction of them.
  virtual double loyaltyPointsEarnedBy(qint64 /*invoiceId*/, qint64 /*partyId*/) { return unsupported<double>("loyaltyPointsEarnedBy"); }
  // The points a bill's redemptions took from its party and that nothing has given back yet,
  // as a number of 0 or more.
  virtual double loyaltyPointsRedeemedBy(qint64 /*invoiceId*/, qint64 /*partyId*/) { return 0; }

  virtual void clearCurrentUserSession() { unsupported<int>("clearCurrentUserSession"); }
  // The team user whose number has the same last ten digits, or none.
  virtual std::optional<SyncUser> getSyncUserByPhone(const QString&) {
    return unsupported<std::optional<SyncUser>>("getSyncUserByPhone");
  }
  virtual void updateSyncUser(const SyncUser&) { unsupported<int>("updateSyncUser"); }
  virtual void resetEntireDatabaseForNewUser() { unsupported<int>("resetEntireDatabaseForNewUser"); }
  // The full JSON backup written to `out` as the books are read.
  virtual void writeFullDatabaseJson(zelk::TextSink&) { unsupported<int>("writeFullDatabaseJson"); }
  virtual RowMap importBackupMigratedData(const BackupMigratedData&) {
    return unsupported<RowMap>("importBackupMigratedData");
  }

 protected:
  template <typename T>
  static T unsupported(const char* operation) {
    throw std::logic_error(std::string("This store cannot ") + operation);
  }
};
