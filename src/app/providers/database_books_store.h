/*
 * Declares the books interface's implementation over a DBHelper. Its methods are spread over three
 * source files: plain reads and writes with the full load, the reading of changes and background
 * work, and the posting of documents and money. All of them reach the data through one reference,
 * which points either to a helper lent by the caller or to one the store owns. Background work
 * gets a store over a second connection instead of sharing this one.
 */
#pragma once

#include "providers/books_store.h"

#include <memory>

// Declared only, so users of this header do not pull in the database code. Source files that call
// the helper must include its header themselves.
class DBHelper;

// The books of the database file, through the one database store.
class DatabaseBooksStore : public BooksStore {
 public:
  // Does not take ownership; the helper must outlive the store.
  explicit DatabaseBooksStore(DBHelper& db);
  // Over a store of its own, which it keeps.
  explicit DatabaseBooksStore(std::unique_ptr<DBHelper> own);
  // Defined in the source file, where DBHelper is complete; an inline default here would not
  // compile for includers that see only the forward declaration.
  ~DatabaseBooksStore() override;

  // Throws BooksReadError naming the part that failed, and ends the stored session when its user
  // no longer exists.
  BooksSnapshot readBooks() override;
  // A connection of its own to the same file: the write-ahead log lets it read beside this one.
  std::unique_ptr<BooksStore> readerForAnotherThread() override;
  // Tells callers that readChanges below is really implemented, so they may ask for single records
  // instead of a full load.
  bool readsChanges() const override { return true; }
  // Reads the active company's id once and uses it for documents, parties, items, stock and cash
  // rows, so a switch midway cannot mix companies. Ids that match no row in the stock read are
  // simply absent from the answer, and a missing quantity counts as 0. When only linked cash rows
  // are wanted, the "after" bound becomes the largest qint64, so no row qualifies merely by being
  // newer.
  BooksChanges readChanges(const BooksChangeQuery& query) override;
  // Opens the second connection on the calling thread; if that fails, done is called with the
  // error before this returns, and work never runs. Otherwise work gets a temporary store on the
  // worker and must not keep a reference to it. done receives a null exception_ptr on success, or
  // whatever work threw.
  void runBeside(QObject* context, std::function<void(BooksStore&)> work,
                 std::function<void(std::exception_ptr)> done) override;

  Business getBusiness() override;
  // Default arguments follow the static type, so a call through BooksStore uses the default
  // declared there; keep the two the same.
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
  void removeSetting(const QString& key) override;
  void setCurrentUserSession(const SyncUser& user) override;

  qint64 insertItem(const Item& item) override;
  void updateItem(const Item& item) override;
  // False when nothing was adjusted; no exception is raised for that.
  bool adjustItemStock(qint64 id, double delta) override;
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
  std::optional<qint64> bankAccountOfDocument(qint64 documentId) override;
  std::vector<DocumentAttachment> documentAttachments(qint64 invoiceId, bool withContent) override;
  std::optional<QByteArray> attachmentContent(qint64 attachmentId) override;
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
  std::optional<SyncUser> getSyncUserByPhone(const QString& phone) override;
  // Throws std::runtime_error unless exactly one stored user was updated.
  void updateSyncUser(const SyncUser& user) override;
  void resetEntireDatabaseForNewUser() override;
  void writeFullDatabaseJson(zelk::TextSink& out) override;
  RowMap importBackupMigratedData(const BackupMigratedData& data) override;

  void inOneTransaction(const std::function<void()>& work) override;
  qint64 createInvoice(const Invoice& invoice) override;
  // On success lines always holds a value, possibly an empty list; if the posting throws, it keeps
  // what it held before.
  qint64 createInvoiceKeepingLines(const Invoice& invoice, std::optional<std::vector<InvoiceItem>>& lines) override;
  qint64 updateInvoiceWithReversal(const Invoice& newVersion, const Invoice& oldVersion) override;
  void deleteInvoice(qint64 id) override;
  void cancelInvoice(qint64 id) override;
  qint64 createPaymentWithLinks(bool moneyIn, const Invoice& payment, const RowList& allocations,
                                const std::optional<BankTransaction>& bankEntry) override;
  // Unlike createPaymentWithLinks, this can skip the bank row: it is written only when the update
  // answers a non-zero id.
  qint64 updatePaymentWithLinks(bool moneyIn, const Invoice& newVersion, const Invoice& oldVersion,
                                const RowList& allocations, const std::optional<BankTransaction>& bankEntry) override;
  qint64 insertBankAccount(const BankAccount& account) override;
  void updateBankAccount(const BankAccount& account) override;
  void deleteBankAccount(qint64 id) override;
  double syncBankTransactionsFromInvoices(qint64 accountId) override;
  // The source account is the second argument and the target the fourth. Both are qint64, so the
  // compiler will not notice a swap.
  void transferBetweenBanks(const QString& date, qint64 fromAccountId, const QString& notes, qint64 toAccountId,
                            double amount) override;
  void depositCashToBank(qint64 accountId, const QString& date, const QString& notes, double amount) override;
  void withdrawCashFromBank(qint64 accountId, const QString& date, const QString& notes, double amount) override;
  void insertCashTransaction(const QString& date, const QString& description, const QString& partyName,
                             const QString& type, double amount) override;
  void insertCheque(const Cheque& cheque) override;
  void updateChequeStatus(qint64 id, ChequeStatus status) override;
  void insertLoanAccount(const LoanAccount& loan) override;
  void recordLoanPayment(qint64 loanId, double amount) override;
  void recordLoyaltyTransaction(const LoyaltyEntry& entry) override;
  void updatePartyLoyaltyPoints(qint64 partyId, double points) override;
  void adjustPartyLoyalty(const LoyaltyEntry& entry, double newBalance) override;
  double loyaltyPointsEarnedBy(qint64 invoiceId, qint64 partyId) override;
  double loyaltyPointsRedeemedBy(qint64 invoiceId, qint64 partyId) override;

 private:
  // Null when the helper is lent. Must stay declared before db_, which the owning constructor
  // binds to the object held here.
  std::unique_ptr<DBHelper> own_;
  // The one path to the data, whoever owns the helper. Being a reference, it can never be pointed
  // at another one later.
  DBHelper& db_;
};
