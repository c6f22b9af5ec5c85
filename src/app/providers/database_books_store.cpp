/*
 * Serves the books interface by forwarding to a DBHelper, which is either lent by the caller or
 * owned by the store. Most methods are plain pass-throughs; the ones that do more convert a result
 * type, turn a count into a yes or no, or raise an error when nothing was updated. The full load,
 * readBooks, runs its reads one after another, labels any failure with the part being read, and
 * checks the stored session against the team users before handing it out. Every call works on the
 * same DBHelper reference, so a background load needs the separate store made by
 * readerForAnotherThread.
 */
#include "providers/database_books_store.h"

#include <stdexcept>

#include "core/database/db_helper.h"

// The helper is borrowed: own_ stays null, and the caller must keep db alive for as long as this
// store is used.
DatabaseBooksStore::DatabaseBooksStore(DBHelper& db) : db_(db) {}
// db_ is bound to *own_, not to the parameter, which is already empty after the move. This relies
// on own_ being declared before db_, because members are initialised in declaration order. The
// pointer must not be null, since it is dereferenced here.
DatabaseBooksStore::DatabaseBooksStore(std::unique_ptr<DBHelper> own) : own_(std::move(own)), db_(*own_) {}
// Defaulted here rather than in the header because destroying own_ needs the complete DBHelper
// type, which the header only forward-declares.
DatabaseBooksStore::~DatabaseBooksStore() = default;

// The new store goes through the owning constructor, so its connection lives exactly as long as
// the returned reader and does not depend on own_ of this one.
std::unique_ptr<BooksStore> DatabaseBooksStore::readerForAnotherThread() {
  return std::make_unique<DatabaseBooksStore>(DBHelper::besideOnAnotherThread(db_));
}

namespace {

// The session is a copy taken at sign-in; the row is what the owner keeps up to date. The row
// decides, so a removed user or a narrowed grid takes effect at the next load, not the next
// sign-in. Answers none when the row is gone; the session then ends.
std::optional<SyncUser> sessionAgainstRow(DBHelper& db, const SyncUser& session) {
  // An id, when the session has one, is the sole key. A session with id 7 against rows 3 and 5
  // answers none, even if one of those rows carries the same phone number.
  if (session.id) {
    // The loop keeps the returned list alive until it ends, so moving the matching row out is
    // fine; the rest of the list is discarded.
    for (SyncUser& row : db.getAllSyncUsers())
      if (row.id == session.id) return std::move(row);
    // No fallback to the phone here: a number given to another user must not revive the session of
    // a removed one.
    return std::nullopt;
  }
  // Sessions stored without an id can only be matched by phone; an unknown number gives none here
  // as well.
  return db.getSyncUserByPhone(session.phone);
}

// Runs one read of the full load; a failure names what could not be read.
template <typename Read>
auto readPart(const char* part, Read read) {
  // Only std::exception and its descendants are relabelled; anything else passes through
  // unchanged. Returning the call directly also works for a read that returns nothing, such as the
  // clearing of the session in readBooks.
  try {
    return read();
  } catch (const std::exception& error) {
    // The label is decoded as Latin-1, so keep the part names plain ASCII. A failing party read,
    // for example, surfaces as a BooksReadError holding "the parties" and the original message.
    throw BooksReadError(QString::fromLatin1(part), error.what());
  }
}

}  // namespace

// The first failing part ends the load by exception, so a caller gets a full snapshot or none,
// never a half-filled one. Besides reading, it may write: a session whose user is gone is cleared
// in the database.
BooksSnapshot DatabaseBooksStore::readBooks() {
  BooksSnapshot books;
  books.currentBusiness = readPart("the company", [&] { return db_.getBusiness(); });
  books.businesses = readPart("the company list", [&] { return db_.getAllBusinesses(); });
  books.parties = readPart("the parties", [&] { return db_.getAllParties(); });
  books.items = readPart("the items", [&] { return db_.getAllItems(); });
  // Goes through this class's own method, not db_, because the snapshot holds a vector while the
  // helper answers a QStringList. The dashboard figures below do the same for their map.
  books.categories = readPart("the item categories", [&] { return getAllCategories(); });
  books.invoices = readPart("the documents", [&] { return db_.getAllInvoices(); });
  books.godowns = readPart("the godowns", [&] { return db_.getAllGodowns(); });
  books.stockTransfers = readPart("the stock transfers", [&] { return db_.getAllStockTransfers(); });
  books.bankAccounts = readPart("the bank accounts", [&] { return db_.getAllBankAccounts(); });
  books.cashBalance = readPart("the cash balance", [&] { return db_.getCashBalance(); });
  books.cashTransactions = readPart("the cash entries", [&] { return db_.getCashTransactions(); });
  books.cheques = readPart("the cheques", [&] { return db_.getAllCheques(); });
  books.loanAccounts = readPart("the loan accounts", [&] { return db_.getAllLoanAccounts(); });
  books.dashboardMetrics = readPart("the dashboard figures", [&] { return getDashboardMetrics(); });
  books.settings = readPart("the settings", [&] { return db_.getAllSettings(); });
  // Must come before the check against the team users, which takes this stored copy as its input.
  books.currentUser = readPart("the signed-in user", [&] { return db_.getCurrentUserSession(); });
  if (books.currentUser) {
    // If the team users cannot be read, this throws before the clearing below, so a read error
    // does not sign the user out; only a successful look-up without a match does.
    books.currentUser = readPart("the team users", [&] { return sessionAgainstRow(db_, *books.currentUser); });
    // Without this the stale session would stay stored and be looked up again at each load. The
    // snapshot then carries no current user.
    if (!books.currentUser) readPart("the signed-in user", [&] { db_.clearCurrentUserSession(); });
  }
  books.paymentLinks = readPart("the payment allocations", [&] { return db_.getAllPaymentLinks(); });
  return books;
}

Business DatabaseBooksStore::getBusiness() { return db_.getBusiness(); }

std::vector<Business> DatabaseBooksStore::getAllBusinesses(const std::optional<QString>& ownerPhone) {
  return db_.getAllBusinesses(ownerPhone);
}

std::vector<Party> DatabaseBooksStore::getAllParties() { return db_.getAllParties(); }
std::vector<Item> DatabaseBooksStore::getAllItems() { return db_.getAllItems(); }

std::vector<QString> DatabaseBooksStore::getAllCategories() {
  // The list needs a name: begin and end must come from the same object, which two separate calls
  // would not give.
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

bool DatabaseBooksStore::companyHoldsRecords(qint64 businessId) { return db_.companyHoldsRecords(businessId); }

void DatabaseBooksStore::deleteBusiness(qint64 businessId) { db_.deleteBusiness(businessId); }
void DatabaseBooksStore::updateBusiness(const Business& business) { db_.updateBusiness(business); }
void DatabaseBooksStore::setActiveBusinessId(qint64 businessId) { db_.setActiveBusinessId(businessId); }

std::optional<QString> DatabaseBooksStore::getSetting(const QString& key) { return db_.getSetting(key); }
void DatabaseBooksStore::setSetting(const QString& key, const QString& value) { db_.setSetting(key, value); }
void DatabaseBooksStore::removeSetting(const QString& key) { db_.removeSetting(key); }
void DatabaseBooksStore::setCurrentUserSession(const SyncUser& user) { db_.setCurrentUserSession(user); }

qint64 DatabaseBooksStore::insertItem(const Item& item) { return db_.insertItem(item); }
void DatabaseBooksStore::updateItem(const Item& item) { db_.updateItem(item); }
// The helper's numeric result becomes a yes or no: 1 gives true, 0 gives false. Callers must look
// at the answer, as an adjustment that matched nothing does not throw here.
bool DatabaseBooksStore::adjustItemStock(qint64 id, double delta) { return db_.adjustItemStock(id, delta) > 0; }
void DatabaseBooksStore::deleteItem(qint64 id) { db_.deleteItem(id); }
qint64 DatabaseBooksStore::insertCategory(const QString& name) { return db_.insertCategory(name); }
void DatabaseBooksStore::deleteCategory(const QString& name) { db_.deleteCategory(name); }
qint64 DatabaseBooksStore::insertParty(const Party& party) { return db_.insertParty(party); }
void DatabaseBooksStore::updateParty(const Party& party) { db_.updateParty(party); }
void DatabaseBooksStore::deleteParty(qint64 id) { db_.deleteParty(id); }
qint64 DatabaseBooksStore::insertGodown(const Godown& godown) { return db_.insertGodown(godown); }
void DatabaseBooksStore::updateGodown(const Godown& godown) { db_.updateGodown(godown); }
void DatabaseBooksStore::deleteGodown(qint64 id) { db_.deleteGodown(id); }
qint64 DatabaseBooksStore::recordStockTransfer(const StockTransfer& transfer) {
  return db_.recordStockTransfer(transfer);
}

QMap<QString, double> DatabaseBooksStore::getDashboardMetrics() {
  QMap<QString, double> figures;
  // Kept in a local because items() only refers to the map; looping over a temporary would leave
  // it dangling.
  const RowMap metrics = db_.getDashboardMetrics();
  for (const auto& [key, value] : metrics.items()) {
    // A figure that is not a number, such as null or text, is kept under its key as 0.0 instead of
    // making the conversion throw. Integers are numbers too and widen to double.
    figures.insert(QString::fromStdString(key), value.is_number() ? value.get<double>() : 0.0);
  }
  return figures;
}

qint64 DatabaseBooksStore::insertBusiness(const Business& business) { return db_.insertBusiness(business); }
// Calls the overload that takes an id, whereas getBusiness above passes none and leaves the choice
// of company to the helper.
Business DatabaseBooksStore::getBusinessById(qint64 id) { return db_.getBusiness(id); }
void DatabaseBooksStore::resetAllTransactions() { db_.resetAllTransactions(); }
QString DatabaseBooksStore::generateNextInvoiceNumber(const QString& prefix) {
  return db_.generateNextInvoiceNumber(prefix);
}
RowList DatabaseBooksStore::getPaymentLinksForInvoice(qint64 invoiceId) {
  return db_.getPaymentLinksForInvoice(invoiceId);
}
std::optional<qint64> DatabaseBooksStore::bankAccountOfDocument(qint64 documentId) {
  return db_.getBankAccountOfDocument(documentId);
}
std::vector<DocumentAttachment> DatabaseBooksStore::documentAttachments(qint64 invoiceId, bool withContent) {
  return db_.getDocumentAttachments(invoiceId, withContent);
}
std::optional<QByteArray> DatabaseBooksStore::attachmentContent(qint64 attachmentId) {
  return db_.getAttachmentContent(attachmentId);
}
double DatabaseBooksStore::getCashBalance() { return db_.getCashBalance(); }
RowList DatabaseBooksStore::getCashTransactions() { return db_.getCashTransactions(); }
std::vector<Cheque> DatabaseBooksStore::getAllCheques() { return db_.getAllCheques(); }
std::vector<LoanAccount> DatabaseBooksStore::getAllLoanAccounts() { return db_.getAllLoanAccounts(); }
qint64 DatabaseBooksStore::insertFinancialYear(const FinancialYear& year) { return db_.insertFinancialYear(year); }
std::optional<FinancialYear> DatabaseBooksStore::getCurrentFinancialYear() { return db_.getCurrentFinancialYear(); }
void DatabaseBooksStore::markFinancialYearClosed(qint64 id) { db_.markFinancialYearClosed(id); }
RowList DatabaseBooksStore::getLoyaltyTransactions(const QString& type) { return db_.getLoyaltyTransactions(type); }
RowMap DatabaseBooksStore::getLoyaltySummaryMetrics() { return db_.getLoyaltySummaryMetrics(); }
void DatabaseBooksStore::clearCurrentUserSession() { db_.clearCurrentUserSession(); }
void DatabaseBooksStore::resetEntireDatabaseForNewUser() { db_.resetEntireDatabaseForNewUser(); }
std::optional<SyncUser> DatabaseBooksStore::getSyncUserByPhone(const QString& phone) {
  return db_.getSyncUserByPhone(phone);
}
void DatabaseBooksStore::updateSyncUser(const SyncUser& user) {
  // Anything but exactly one updated row is an error, so an edit to a user who has been removed
  // meanwhile fails loudly instead of being lost. This differs from adjustItemStock, which reports
  // the same situation through its return value.
  if (db_.updateSyncUser(user) != 1) throw std::runtime_error("the team user is no longer stored");
}
void DatabaseBooksStore::writeFullDatabaseJson(zelk::TextSink& out) { db_.writeFullDatabaseJson(out); }
RowMap DatabaseBooksStore::importBackupMigratedData(const BackupMigratedData& data) {
  return db_.importBackupMigratedData(data);
}
