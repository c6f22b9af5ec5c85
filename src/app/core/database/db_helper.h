#pragma once

#include "core/database/backup_migrated_data.h"
#include "models/row_map.h"
#include "core/database/snapshot_import.h"
#include "core/database/sqlite.h"
#include "core/utils/settings_access.h"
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
#include "models/backup_log.h"
#include "models/user_activity.h"

#include <QDateTime>
#include <QMap>
#include <QStringList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace zelk {
class TextSink;
}

// The one database store of the process: owns the single connection to the books of every
// company on this PC and runs every read, write and transaction on it. Synchronous: callers
// on the UI thread call it directly.
//
// Operations that the opening itself needs take an optional connection; the opening passes
// its own, everything else leaves it out and runs on database().
class DBHelper : public zelk::SettingsAccess {
 public:
  static DBHelper& instance();
  // A store of its own beside the process's one, over the books in the folder `documents`
  // answers: another PC's books in the same process.
  static std::unique_ptr<DBHelper> separate(std::function<QString()> documents);
  // A store over the same open books with a connection of its own, for work on another
  // thread (one thread at a time; made here, then handed over). The books are open and
  // mended already, so it runs none of the opening's steps; it never closes through
  // closeDatabase, which would make this store forget what it knows of its own connection.
  std::unique_ptr<DBHelper> beside();
  // The same for `books`, for reading them on another thread while `books` goes on here.
  // Throws when the file cannot be opened.
  static std::unique_ptr<DBHelper> besideOnAnotherThread(DBHelper& books) { return books.beside(); }
  ~DBHelper() override;

  DBHelper(const DBHelper&) = delete;
  DBHelper& operator=(const DBHelper&) = delete;

  // ---- Database file and connection ---------------------------------------------------

  static constexpr int kSchemaVersion = 2;
  static constexpr const char* kFileName = "zelkbooks.db";
  static constexpr const char* kEarlierFileName = "zelk.db";

  // The open connection; opens the file on first use. A failed opening throws and leaves the
  // store closed, so the next call tries again.
  sql::Connection& database();
  // Thrown by the opening when the books of an earlier version could not be adopted under the
  // current name (a write or a sync failed, the disk is full): no books are made beside them,
  // and the next opening tries again. Its text is for the owner.
  struct EarlierBooksNotAdopted : std::runtime_error {
    using std::runtime_error::runtime_error;
  };
  bool isOpen() const;
  // Where the database file is (or would be): zelkbooks.db in the Documents folder, or in the
  // current directory when that folder cannot be found in time. Creates nothing.
  QString getDbFile();

  // Why the books cannot be opened in `folder`: it is read-only (or cannot be made), so not
  // even reading them would work. Nothing when the folder can hold the books.
  static std::optional<QString> booksFolderProblem(const QString& folder);

  // A new, empty, owner-only file beside the books for a whole copy of them on its way in or
  // out ("drive", "upload"); its name is one that the first opening of a later run removes,
  // with its journals, should this run end before the copy is done with. Throws when the
  // folder takes no file.
  QString temporaryCopyPath(const QString& purpose);
  // The names (patterns) of such copies; removed from `folder` at the first opening of a run.
  static QStringList leftoverNamesOfACrash();
  static void removeLeftoversOfACrash(const QString& folder);

  // A consistent copy of the open database (pending write-ahead pages included) written
  // whole to `path`, replacing a file there. Throws when the copy cannot be made.
  void backupDatabaseTo(const QString& path);
  // For replacing the file underneath: close, put the new file in place, reopen. Normal
  // operation never closes the connection.
  void closeDatabase();
  sql::Connection& reopenDatabase();

  // How the Documents folder is found; replaceable so the slow and failing cases can be
  // exercised. An empty answer or an exception counts as "not found".
  using DocumentsLookup = std::function<QString()>;
  void setDocumentsLookup(DocumentsLookup lookup);
  static constexpr int kDocumentsLookupTimeoutMs = 2000;

  // ---- Settings store and active company ----------------------------------------------

  // Absent when the key has no row. Never throws.
  std::optional<QString> getSetting(const QString& key, sql::Connection* db);
  std::optional<QString> getSetting(const QString& key) override { return getSetting(key, nullptr); }
  // Inserts or replaces the row of the key. Never throws.
  void setSetting(const QString& key, const QString& value, sql::Connection* db);
  void setSetting(const QString& key, const QString& value) override { setSetting(key, value, nullptr); }
  // Deletes the row of the key. Never throws.
  void removeSetting(const QString& key, sql::Connection* db = nullptr);
  // Every row with both key and value present. Never throws.
  QMap<QString, QString> getAllSettings(sql::Connection* db = nullptr);

  // The company whose books every scoped read and write uses.
  long long getActiveBusinessId(sql::Connection* db = nullptr);
  void setActiveBusinessId(long long id, sql::Connection* db = nullptr);

  // ---- Reading the books (db_helper_reads.cpp) ----------------------------------------
  // Scoped reads take the company to read; without one they read the active company.

  std::vector<Party> getAllParties(std::optional<qint64> businessId = std::nullopt);
  std::vector<Item> getAllItems(std::optional<qint64> businessId = std::nullopt);
  // The company's category names and the shared ones; makes sure the shared seeds exist.
  QStringList getAllCategories(std::optional<qint64> businessId = std::nullopt);
  // Every document with its lines, newest first.
  std::vector<Invoice> getAllInvoices(std::optional<qint64> businessId = std::nullopt);
  // Creates the default godown when the company has none; deletes nothing.
  std::vector<Godown> getAllGodowns(std::optional<qint64> businessId = std::nullopt);
  // Creates the default account when the company has none and removes duplicate accounts.
  std::vector<BankAccount> getAllBankAccounts(std::optional<qint64> businessId = std::nullopt);
  std::vector<BankTransaction> getBankTransactions(qint64 bankAccountId);
  // The account of the newest passbook row linked to the document, none without such a row.
  std::optional<qint64> getBankAccountOfDocument(qint64 documentId);
  std::vector<Cheque> getAllCheques();
  std::vector<LoanAccount> getAllLoanAccounts();
  std::vector<StockTransfer> getAllStockTransfers();
  RowList getCashTransactions();
  // "All" (or empty) for every type; the newest 200 rows.
  RowList getLoyaltyTransactions(const QString& type = QStringLiteral("All"));
  RowList getAllPaymentLinks();
  // Each link with `salesInvoiceNumber` and `receiptNumber` (null when that document is gone).
  RowList getPaymentLinksForInvoice(qint64 invoiceId);
  // The files kept with a document of the active company, with their bytes when asked.
  std::vector<DocumentAttachment> getDocumentAttachments(qint64 invoiceId, bool withContent);
  // The bytes of one such file; none when the company has no such file.
  std::optional<QByteArray> getAttachmentContent(qint64 attachmentId);
  std::optional<Party> getPartyById(qint64 id);
  // The first party, then the first document, of the company whose GSTIN trimmed and in
  // capitals equals `gstin`: name, address, phone and email (a document has no address or
  // email); none when there is no such row.
  std::optional<RowMap> findPartyByGstin(const QString& gstin, qint64 businessId);
  std::optional<RowMap> findDocumentPartyByGstin(const QString& gstin, qint64 businessId);
  // Cash in hand: the signed sum of the company's cash rows.
  double getCashBalance();
  // totalSales, totalReceivables, totalPayables, receivableCount, payableCount, lowStockCount.
  RowMap getDashboardMetrics();
  // circulatingPoints, totalEarned, totalRedeemed, activeCustomers.
  RowMap getLoyaltySummaryMetrics();
  static QDateTime parseFlexibleDate(const QString& text);
  static constexpr int kLoyaltyTransactionLimit = 200;

  // ---- Reading records back by id after a write (db_helper_reads.cpp) -----------------
  // Each is one statement (documents: one more for their lines), of the given company
  // (default: the active one, so a caller reading several resolves it once); ids that have no
  // row are left out.
  // Lines are read for every document but those of `withoutLines` (both lists sorted).
  std::vector<Invoice> getInvoicesByIds(const std::vector<qint64>& ids, std::optional<qint64> businessId = std::nullopt,
                                        const std::vector<qint64>& withoutLines = {});
  std::vector<Party> getPartiesByIds(const std::vector<qint64>& ids, std::optional<qint64> businessId = std::nullopt);
  std::vector<Item> getItemsByIds(const std::vector<qint64>& ids, std::optional<qint64> businessId = std::nullopt);
  // The allocations made by these payments.
  RowList getPaymentLinksOfPayments(const std::vector<qint64>& paymentIds);
  // Cash rows linked to the documents or newer than `afterId`, newest first.
  RowList getCashTransactionsLinkedOrAfter(const std::vector<qint64>& documentIds, qint64 afterId,
                                           std::optional<qint64> businessId = std::nullopt);
  // The account's passbook rows linked to the documents or newer than `afterId`, newest first.
  std::vector<BankTransaction> getBankTransactionsLinkedOrAfter(qint64 bankAccountId,
                                                                const std::vector<qint64>& documentIds, qint64 afterId);
  // The order of getAllInvoices: true when `a` is listed before `b`, given the listing
  // moments of their dates.
  static bool listsBefore(const Invoice& a, qint64 momentA, const Invoice& b, qint64 momentB);
  static qint64 listingMoment(const QString& date);
  // The cash-in-hand rule: rows of these types add to the cash, every other type takes away.
  static bool cashRowAddsMoney(const RowMap& type);

  // ---- Companies (db_helper_companies.cpp) --------------------------------------------

  static constexpr int kMaxCompanies = 5;
  static constexpr const char* kCompanyLimitMessage =
      "Maximum limit reached: 1 mobile number can manage up to 5 companies.";
  static constexpr const char* kLastCompanyMessage =
      "Cannot delete the only remaining company. At least 1 company must exist.";

  // The given company (default: the active one), else the lowest, else an unsaved default.
  Business getBusiness(std::optional<qint64> id = std::nullopt);
  // Placeholder companies are left out when real ones are listed too, unless they hold
  // documents, parties or items: those are somebody's books under the default name.
  std::vector<Business> getAllBusinesses(const std::optional<QString>& ownerPhone = std::nullopt);
  // True when the company has a document, party or item.
  bool companyHoldsRecords(qint64 businessId);
  qint64 insertBusiness(const Business& business);
  int updateBusiness(const Business& business);
  // Removes the company with every row of its books, all or nothing.
  int deleteBusiness(qint64 id);

  struct NewCompany {
    QString name, tagline, phone, email, address, gstin, state, upiId, bankName, bankAccountNo, bankIfsc,
        invoicePrefix, terms;
    std::optional<QString> logoBase64;
  };
  // Replaces every company by the new one (onboarding of a new owner).
  void resetForNewCompany(const NewCompany& company);
  // Clears every record of the account for another user, in one transaction: every table,
  // and every setting but the PC's own (pc_settings.h), leaving the default company. Throws
  // when a step fails; the file is then as it was.
  void resetEntireDatabaseForNewUser();

  // ---- Team users, session, logs, financial years (db_helper_team.cpp) ----------------

  std::vector<SyncUser> getAllSyncUsers();
  qint64 insertSyncUser(const SyncUser& user);
  int updateSyncUser(const SyncUser& user);
  int deleteSyncUser(qint64 id);
  // Matches on the last 10 digits of both numbers (all digits when shorter).
  std::optional<SyncUser> getSyncUserByPhone(const QString& phone);

  std::optional<SyncUser> getCurrentUserSession();
  void setCurrentUserSession(const SyncUser& user);
  void clearCurrentUserSession();

  qint64 insertBackupLog(const BackupLog& log);
  std::vector<BackupLog> getAllBackupLogs();
  qint64 insertUserActivity(const UserActivity& activity);
  std::vector<UserActivity> getAllUserActivities();

  qint64 insertFinancialYear(const FinancialYear& year);
  void markFinancialYearClosed(qint64 id);
  // The open year added last.
  std::optional<FinancialYear> getCurrentFinancialYear();

  // ---- Numbering and transaction reset (db_helper_numbering.cpp) ----------------------

  // The highest number after the prefix among the active company's documents, plus one,
  // at least three digits. Reserves nothing.
  QString generateNextInvoiceNumber(const QString& prefix);
  // Removes the active company's transactions and brings balances and stock back to their
  // starting values; master data stays.
  void resetAllTransactions();

  // ---- Master-data writes (db_helper_master_data.cpp) ---------------------------------
  // Every insert and update stamps the row with the active company.

  qint64 insertItem(const Item& item);
  int updateItem(const Item& item);
  // Adds `delta` to the stored stock of the active company's item in one statement; answers the
  // rows changed (0 when no such item).
  int adjustItemStock(qint64 id, double delta);
  int deleteItem(qint64 id);
  qint64 insertParty(const Party& party);
  int updateParty(const Party& party);
  int deleteParty(qint64 id);
  // The id of the company's (or the shared) category of that name, found or added; 0 for a
  // blank name.
  qint64 insertCategory(const QString& name);
  int deleteCategory(const QString& name);
  // Both refuse a name that another godown of the company has (trimmed, in any letter case):
  // they throw std::runtime_error with duplicateGodownMessage and write nothing.
  qint64 insertGodown(const Godown& godown);
  int updateGodown(const Godown& godown);
  static QString duplicateGodownMessage(const QString& name);
  int deleteGodown(qint64 id);
  qint64 recordStockTransfer(const StockTransfer& transfer);

  // ---- Posting documents (db_helper_posting.cpp) --------------------------------------
  // Each operation writes the document and all its postings (lines, stock, party balance,
  // cash or bank row, allocations) in one transaction: all or nothing. Errors are thrown.

  // Saves a new document of any kind and posts it; answers its id. Throws
  // document_numbers::NumberTaken, writing nothing, when another document of the company and
  // kind carries its number (a cancelled one included); an update that changes the number or
  // the kind is held to the same rule, and so are the payment writes below.
  // `storedLines`, when given, gets the lines as they were stored (see posting::insertLines).
  qint64 createInvoice(const Invoice& invoice, std::vector<InvoiceItem>* storedLines = nullptr);
  // Recomputes the party's stored balance from its opening balance, its live documents and
  // its payments' unallocated rest. Runs inside the caller's transaction on `db`; 0 and no
  // write for a party that does not exist.
  double recalculatePartyBalance(qint64 partyId, sql::Connection& db);
  // Undoes the stored version's postings and posts the new one under the same id; answers
  // that id, or 0 when the document has no id or no row. Refuses a cancelled document.
  qint64 updateInvoiceWithReversal(const Invoice& newVersion, const Invoice& oldVersion);
  // 1 when cancelled now; 0 (nothing changed) when there is no such document or it was
  // cancelled already.
  int cancelInvoice(qint64 id);
  // The number of documents deleted (0 or 1).
  int deleteInvoice(qint64 id);
  static const char* const kCancelledEditMessage;

  // ---- Payments with allocations (db_helper_payments.cpp) -----------------------------
  // `allocations` are maps with `invoiceId` (integer) and `amount` (number); no allocation
  // settles more than the document's due at that moment, the surplus stays unallocated.
  // Cash is booked here; the bank row of a non-cash payment is the caller's.

  qint64 createPaymentInWithLinks(const Invoice& payment, const RowList& allocations);
  qint64 createPaymentOutWithLinks(const Invoice& payment, const RowList& allocations);
  // Answer the stored payment's id, or 0 when it has none or no row.
  qint64 updatePaymentInWithLinks(const Invoice& newVersion, const Invoice& oldVersion, const RowList& allocations);
  qint64 updatePaymentOutWithLinks(const Invoice& newVersion, const Invoice& oldVersion, const RowList& allocations);

  // ---- Bank, cash, cheques, loans, loyalty (db_helper_bank.cpp) -----------------------
  // Each operation that writes more than one row is one transaction.

  qint64 insertBankAccount(const BankAccount& account);
  // A changed opening balance moves the stored current balance by the difference.
  int updateBankAccount(const BankAccount& account);
  int deleteBankAccount(qint64 id);
  // deposit, transferIn, paymentIn and sale raise the account's balance; the rest lower it.
  qint64 insertBankTransaction(const BankTransaction& row);
  // Refused (throws, nothing written) unless both accounts are the active company's.
  void transferBetweenBanks(const QString& date, qint64 fromAccountId, const QString& notes, qint64 toAccountId,
                            double amount);
  static constexpr const char* kMissingAccountMessage = "The bank account of this transfer does not exist.";
  qint64 insertCashTransaction(const QString& date, const QString& description, const QString& partyName,
                               const QString& type, double amount, std::optional<qint64> linkedBankAccountId = {});
  void depositCashToBank(qint64 accountId, const QString& date, const QString& notes, double amount);
  void withdrawCashFromBank(qint64 accountId, const QString& date, const QString& notes, double amount);
  // Rebuilds the account's document rows from the live documents paid into it; rows that no
  // document wrote stay. Answers the new balance (0 for no such account).
  double syncBankTransactionsFromInvoices(qint64 accountId);
  qint64 insertCheque(const Cheque& cheque);
  int updateChequeStatus(qint64 id, ChequeStatus status);
  qint64 insertLoanAccount(const LoanAccount& loan);
  // Lowers the outstanding balance, never below 0.
  int recordLoanPayment(qint64 loanId, double amount);
  qint64 recordLoyaltyTransaction(const QString& date, const QString& notes, qint64 partyId, const QString& partyName,
                                  const QString& type, double amount, double points,
                                  std::optional<qint64> invoiceId = {},
                                  const std::optional<QString>& invoiceNumber = {});
  // A negative point balance is stored as 0.
  int updatePartyLoyaltyPoints(qint64 partyId, double points);
  // The balance and its passbook row in one transaction; throws and writes nothing on failure.
  qint64 adjustPartyLoyaltyPoints(qint64 partyId, double newBalance, const QString& date, const QString& notes,
                                  const QString& partyName, double amount, double points);

  // ---- Backups (db_helper_backup.cpp) -------------------------------------------------

  QString exportFullDatabaseJson();
  // The same text written to `out` as the tables are read; throws what the sink throws.
  void writeFullDatabaseJson(zelk::TextSink& out);
  RowMap restoreDatabaseFromJson(const QString& text);
  // The same from the file's UTF-8 bytes, without a round trip through QString.
  RowMap restoreDatabaseFromJson(const QByteArray& utf8);
  // With `writes`, what a merge that succeeded wrote, by company (see SnapshotImport).
  RowMap importMultiCompanySnapshot(const RowMap& companies, const std::optional<QString>& ownerPhone,
                                    SnapshotImport::Writes* writes = nullptr);
  RowMap importBackupMigratedData(const BackupMigratedData& data);

 private:
  DBHelper();

  // Opening and start-up repairs (db_helper.cpp); the tables (db_helper_schema.cpp).
  QString documentsFolder();
  void adoptEarlierFile(const QString& folder);
  std::unique_ptr<sql::Connection> openDatabase();
  void createDB(sql::Connection& db);
  void ensureAllTables(sql::Connection& db);
  // The opening's mending writes share one transaction (db_helper.cpp).
  struct OpeningUpkeep;
  void backfillCompanyKeys(sql::Connection& db, OpeningUpkeep& upkeep);
  void normaliseSeedCategories(sql::Connection& db, OpeningUpkeep& upkeep);
  void cleanupMockData(sql::Connection& db, OpeningUpkeep& upkeep);

  sql::Connection& executor(sql::Connection* db) { return db ? *db : database(); }

  // Posting pieces shared by the public operations, on an open transaction.
  qint64 createPayment(const Invoice& payment, const RowList& allocations, bool moneyIn);
  qint64 updatePayment(const Invoice& newVersion, const Invoice& oldVersion, const RowList& allocations, bool moneyIn);
  qint64 insertBankRow(sql::Connection& db, const BankTransaction& row, qint64 company);
  qint64 insertCashRow(sql::Connection& db, const QString& date, const QString& description, const QString& partyName,
                       const QString& type, double amount, std::optional<qint64> linkedBankAccountId, qint64 company);

  std::unique_ptr<sql::Connection> connection_;
  DocumentsLookup documentsLookup_;
};
