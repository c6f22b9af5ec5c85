/*
 * Keeps the bank passbook, cash book, cheques, loans and loyalty points. A movement of bank money
 * goes through insertBankRow, which writes the passbook row and shifts the account's stored
 * balance together, so its callers wrap it in a transaction. Deposits and withdrawals pair that
 * row with a cash row, and transfers pair two passbook rows. syncBankTransactionsFromInvoices
 * takes the other direction: it throws away one account's document-linked rows, writes them again
 * from the invoices and sets the balance from the result. New rows are stamped with the active
 * company.
 */
#include "core/database/db_helper.h"

#include "core/database/db_rows.h"
#include "core/database/posting_rules.h"
#include "models/date_format.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_map>
#include <vector>

using posting::idOf;
using posting::numberOr0;

namespace {

RowMap stamped(RowMap row, qint64 company) {
  row["business_id"] = company;
  return row;
}

// An unset id is dropped from the map so that the insert does not name the column and the engine
// assigns one; an id that is set stays and is inserted as given.
RowMap withoutNullId(RowMap row) {
  if (row.contains("id") && row["id"].is_null()) row.erase("id");
  return row;
}

// Tells a missing account from one without a name: no row gives nullopt, while a row whose name is
// not text gives an empty string. With a company given, an account of another company counts as
// missing.
std::optional<QString> accountName(sql::Connection& db, qint64 id, std::optional<qint64> company = std::nullopt) {
  const RowMap row = company ? db.queryOne("SELECT accountDisplayName FROM bank_accounts WHERE id = ? AND business_id = ?",
                                           {id, *company})
                             : db.queryOne("SELECT accountDisplayName FROM bank_accounts WHERE id = ?", {id});
  if (row.is_null()) return std::nullopt;
  return row["accountDisplayName"].is_string() ? QString::fromStdString(row["accountDisplayName"].get<std::string>())
                                               : QString();
}

// The amount is passed on unsigned by direction; the type alone says whether it adds or takes.
// balanceAfter stays 0 in rows built here, as only the rebuild from invoices works out a running
// figure.
BankTransaction bankRow(qint64 account, BankTxType type, const QString& partyName, const QString& date,
                        const QString& notes, double amount) {
  BankTransaction row;
  row.bankAccountId = account;
  row.type = type;
  row.partyName = partyName;
  row.date = date;
  row.amount = amount;
  row.balanceAfter = 0;
  row.notes = notes;
  return row;
}

}  // namespace

qint64 DBHelper::insertBankAccount(const BankAccount& account) {
  sql::Connection& db = database();
  return db_rows::insert(db, "bank_accounts", withoutNullId(stamped(account.toMap(), getActiveBusinessId(&db))));
}

// Returns 0 without touching the database when the account has no id. The stored balances are read
// inside the same transaction as the write, so the shift is worked out from the values being
// replaced.
int DBHelper::updateBankAccount(const BankAccount& account) {
  if (!account.id) return 0;
  sql::Connection& db = database();
  const qint64 company = getActiveBusinessId(&db);
  sql::Transaction transaction(db);
  double current = account.currentBalance;
  const RowMap stored = db.queryOne("SELECT openingBalance, currentBalance FROM bank_accounts WHERE id = ?", {*account.id});
  // With a stored opening of 1000 and a running balance of 1800, a new opening of 1500 gives 1800
  // + (1500 - 1000) = 2300. When the opening is unchanged, the caller's own currentBalance is
  // written.
  if (!stored.is_null() && account.openingBalance != numberOr0(stored["openingBalance"])) {
    // A new opening balance shifts the running balance by the difference; the passbook rows
    // keep counting as they did.
    current = numberOr0(stored["currentBalance"]) + (account.openingBalance - numberOr0(stored["openingBalance"]));
  }
  RowMap row = stamped(account.toMap(), company);
  row["currentBalance"] = current;
  const int changed = db_rows::updateById(db, "bank_accounts", row, *account.id);
  transaction.commit();
  return changed;
}

// The passbook rows go in the same transaction as the account, so neither can be left without the
// other. The count returned is of accounts, not of passbook rows.
int DBHelper::deleteBankAccount(qint64 id) {
  sql::Connection& db = database();
  sql::Transaction transaction(db);
  db.execute("DELETE FROM bank_transactions WHERE bankAccountId = ?", {id});
  const int deleted = db.execute("DELETE FROM bank_accounts WHERE id = ?", {id});
  transaction.commit();
  return deleted;
}

qint64 DBHelper::insertBankTransaction(const BankTransaction& row) {
  sql::Connection& db = database();
  const qint64 company = getActiveBusinessId(&db);
  sql::Transaction transaction(db);
  const qint64 id = insertBankRow(db, row, company);
  transaction.commit();
  return id;
}

// Opens no transaction of its own: the caller must hold one, or a failure between the insert and
// the update would leave a row that the balance does not count. A withdrawal of 500 is stored as
// amount 500 and changes the balance by -500; a null balance counts as 0.
qint64 DBHelper::insertBankRow(sql::Connection& db, const BankTransaction& row, qint64 company) {
  const qint64 id = db_rows::insert(db, "bank_transactions", withoutNullId(stamped(row.toMap(), company)));
  const double change = bankTxTypeAddsMoney(row.type) ? row.amount : -row.amount;
  db.execute("UPDATE bank_accounts SET currentBalance = COALESCE(currentBalance, 0) + ? WHERE id = ?",
             {change, row.bankAccountId});
  return id;
}

void DBHelper::transferBetweenBanks(const QString& date, qint64 fromAccountId, const QString& notes,
                                    qint64 toAccountId, double amount) {
  sql::Connection& db = database();
  const qint64 company = getActiveBusinessId(&db);
  sql::Transaction transaction(db);
  // Money sent to an account that is not in these books would leave the source and arrive
  // nowhere.
  const auto fromName = accountName(db, fromAccountId, company);
  const auto toName = accountName(db, toAccountId, company);
  // Both names are looked up before the first write, so a refused transfer has changed nothing.
  // Each name then goes into the opposite account's row: the source says where the money went, the
  // target where it came from.
  if (!fromName || !toName) throw std::invalid_argument(kMissingAccountMessage);
  insertBankRow(db,
                bankRow(fromAccountId, BankTxType::transferOut, QStringLiteral("Transfer to ") + *toName, date, notes,
                        amount),
                company);
  insertBankRow(db,
                bankRow(toAccountId, BankTxType::transferIn, QStringLiteral("Transfer from ") + *fromName, date, notes,
                        amount),
                company);
  transaction.commit();
}

qint64 DBHelper::insertCashTransaction(const QString& date, const QString& description, const QString& partyName,
                                       const QString& type, double amount, std::optional<qint64> linkedBankAccountId) {
  sql::Connection& db = database();
  return insertCashRow(db, date, description, partyName, type, amount, linkedBankAccountId, getActiveBusinessId(&db));
}

// Writes the cash book only. The linked account id is a reference, stored as null when absent, and
// no bank balance moves; callers that move bank money call insertBankRow as well. Like that
// method, it leaves the transaction to its caller.
qint64 DBHelper::insertCashRow(sql::Connection& db, const QString& date, const QString& description,
                               const QString& partyName, const QString& type, double amount,
                               std::optional<qint64> linkedBankAccountId, qint64 company) {
  db.execute(
      "INSERT INTO cash_transactions (type, amount, partyName, date, description, linkedBankAccountId, business_id) "
      "VALUES (?, ?, ?, ?, ?, ?, ?)",
      {type.toStdString(), amount, partyName.toStdString(), date.toStdString(), description.toStdString(),
       linkedBankAccountId ? RowMap(*linkedBankAccountId) : RowMap(nullptr), company});
  return db.lastInsertRowId();
}

// One event, two books: a cash row of type bank_deposit linked to the account, and a passbook row
// that raises its balance. The shared transaction keeps the two from disagreeing if either write
// fails.
void DBHelper::depositCashToBank(qint64 accountId, const QString& date, const QString& notes, double amount) {
  sql::Connection& db = database();
  const qint64 company = getActiveBusinessId(&db);
  sql::Transaction transaction(db);
  const QString name = accountName(db, accountId).value_or(QStringLiteral("Bank"));
  insertCashRow(db, date, QStringLiteral("Cash deposited into ") + name, name, QStringLiteral("bank_deposit"), amount,
                accountId, company);
  insertBankRow(db, bankRow(accountId, BankTxType::deposit, QStringLiteral("Cash Deposit"), date, notes, amount),
                company);
  transaction.commit();
}

void DBHelper::withdrawCashFromBank(qint64 accountId, const QString& date, const QString& notes, double amount) {
  sql::Connection& db = database();
  const qint64 company = getActiveBusinessId(&db);
  sql::Transaction transaction(db);
  const QString name = accountName(db, accountId).value_or(QStringLiteral("Bank"));
  insertBankRow(db, bankRow(accountId, BankTxType::withdraw, QStringLiteral("Cash Withdrawal"), date, notes, amount),
                company);
  insertCashRow(db, date, QStringLiteral("Cash withdrawn from ") + name, name, QStringLiteral("bank_withdrawal"),
                amount, accountId, company);
  transaction.commit();
}

namespace {

// An invoice chosen for the rebuild, with its sort keys taken out once so that the comparisons
// need not parse the row again. day is empty when the stored date cannot be read; date keeps the
// stored text, which is also what the new passbook row receives.
struct RebuiltDocument {
  qint64 id = 0;
  std::optional<QDate> day;
  std::string date;
  std::string number;
  RowMap row;
};

std::string textOr(const RowMap& value, const char* fallback) {
  return value.is_string() ? value.get<std::string>() : std::string(fallback);
}

}  // namespace

// Returns the rebuilt balance, or 0 when the account is not in the active company. The order
// matters: remember where documents were booked, delete their rows here, total what is left, then
// add the documents back by date. Linked rows whose document is now cancelled or has nothing paid
// are not written again.
double DBHelper::syncBankTransactionsFromInvoices(qint64 accountId) {
  sql::Connection& db = database();
  const qint64 company = getActiveBusinessId(&db);
  sql::Transaction transaction(db);
  const RowMap account =
      db.queryOne("SELECT openingBalance FROM bank_accounts WHERE id = ? AND business_id = ?", {accountId, company});
  if (account.is_null()) return 0;

  // A document whose money already has a passbook row stays on that row's account; only a
  // document without one is placed by its notes' bank tag.
  std::unordered_map<qint64, qint64> bookedOn;
  // Must run before the delete below, which removes this account's share of these very rows. Rows
  // come in id order, so when a document has several, the latest decides its account.
  for (const auto& row : db.query(
           "SELECT linkedInvoiceId, bankAccountId FROM bank_transactions WHERE business_id = ? AND "
           "linkedInvoiceId IS NOT NULL ORDER BY id",
           {company})) {
    const auto document = idOf(row["linkedInvoiceId"]);
    const auto booked = idOf(row["bankAccountId"]);
    if (document && booked) bookedOn[*document] = *booked;
  }

  // Rows that no document wrote (transfers, cash deposits and withdrawals, adjustments) are
  // the passbook's own record and stay; they count in the rebuilt balance as they stand.
  db.execute("DELETE FROM bank_transactions WHERE bankAccountId = ? AND linkedInvoiceId IS NOT NULL", {accountId});
  // The starting point is the opening balance plus the rows that survived the delete. With an
  // opening of 1000 and a kept withdrawal of 200, the documents start from 800; a sale of 500 then
  // gets balanceAfter 1300 and a purchase of 300 gets 1000.
  double running = numberOr0(account["openingBalance"]);
  for (const auto& row : db.query("SELECT type, amount FROM bank_transactions WHERE bankAccountId = ?", {accountId})) {
    const std::string type = row["type"].is_string() ? row["type"].get<std::string>() : std::string();
    running += posting::bankRowAddsMoney(type) ? numberOr0(row["amount"]) : -numberOr0(row["amount"]);
  }

  std::vector<RebuiltDocument> documents;
  for (const auto& doc : db.query(
           "SELECT id, type, invoiceNumber, partyName, date, paidAmount, paymentMode, notes FROM invoices "
           "WHERE business_id = ? AND paidAmount > 0 AND (isCancelled = 0 OR isCancelled IS NULL)",
           {company})) {
    const qint64 id = doc["id"].get<qint64>();
    // An existing booking settles the account without a look at the payment mode. Only unbooked
    // documents are tested further: cash ones are left out, and the rest belong here only if
    // chooseBankAccount picks this account.
    if (const auto booked = bookedOn.find(id); booked != bookedOn.end()) {
      if (booked->second != accountId) continue;
    } else {
      const PaymentMode mode = paymentModeFromName(QString::fromStdString(textOr(doc["paymentMode"], "cash")));
      if (posting::paidInCash(mode)) continue;
      const std::optional<QString> notes =
          doc["notes"].is_string() ? std::optional<QString>(QString::fromStdString(doc["notes"].get<std::string>()))
                                   : std::nullopt;
      if (posting::chooseBankAccount(db, notes, company, mode).account != accountId) continue;
    }
    RebuiltDocument rebuilt{id, std::nullopt, textOr(doc["date"], ""), textOr(doc["invoiceNumber"], ""), doc};
    if (const auto day = readFlexibleDate(QString::fromStdString(rebuilt.date))) rebuilt.day = day->date();
    documents.push_back(std::move(rebuilt));
  }
  // Calendar order, whichever form each date is stored in; a date that names no day comes last.
  std::stable_sort(documents.begin(), documents.end(), [](const RebuiltDocument& a, const RebuiltDocument& b) {
    // Dated documents go before undated ones, so past this line either both have a day or neither
    // has. Ties fall to the date text, then the number, then the id, which makes the order the
    // same on every run. Numbers compare as text: INV-10 sorts before INV-9.
    if (a.day.has_value() != b.day.has_value()) return a.day.has_value();
    if (a.day && *a.day != *b.day) return *a.day < *b.day;
    if (a.date != b.date) return a.date < b.date;
    if (a.number != b.number) return a.number < b.number;
    return a.id < b.id;
  });

  for (const RebuiltDocument& rebuilt : documents) {
    const RowMap& doc = rebuilt.row;
    const qint64 id = rebuilt.id;
    // Payments' allocations are booked on the payments' own rows.
    const double amount = numberOr0(doc["paidAmount"]) - posting::allocatedTo(db, id);
    // A document paid 1000 with 400 allocated from payments books 600 here; booking the full 1000
    // would count the 400 twice. What is left at or below the threshold gets no row.
    if (!(amount > posting::kPaidThreshold)) continue;
    const std::string typeText = textOr(doc["type"], "sale");
    const InvoiceType type = invoiceTypeFromName(QString::fromStdString(typeText));
    const bool in = posting::moneyComesIn(type);
    // Four document types keep their own name as the row type; the others, such as a return or an
    // expense, are reduced to deposit or withdraw by the direction of the money.
    std::string rowType = in ? "deposit" : "withdraw";
    if (typeText == "sale" || typeText == "paymentIn" || typeText == "purchase" || typeText == "paymentOut") {
      rowType = typeText;
    }
    // Added before the insert, so the balanceAfter stored with the row already includes it.
    running += in ? amount : -amount;
    db.execute(
        "INSERT INTO bank_transactions (bankAccountId, type, partyName, date, amount, balanceAfter, referenceNumber, "
        "notes, linkedInvoiceId, business_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {accountId, rowType, doc["partyName"].is_string() ? doc["partyName"] : RowMap("-"), rebuilt.date, amount,
         running, rebuilt.number,
         QString::fromStdString(typeText).toUpper().toStdString() + " #" + rebuilt.number + " payment via Bank", id,
         company});
  }
  // Sets the balance instead of adding to it, because the running total already holds the opening,
  // the kept rows and the documents. Running the rebuild twice therefore does not count anything
  // twice.
  db.execute("UPDATE bank_accounts SET currentBalance = ? WHERE id = ?", {running, accountId});
  transaction.commit();
  return running;
}

qint64 DBHelper::insertCheque(const Cheque& cheque) {
  sql::Connection& db = database();
  return db_rows::insert(db, "cheques", withoutNullId(stamped(cheque.toMap(), getActiveBusinessId(&db))));
}

// Changes the status alone; no passbook row is written and no account balance moves.
int DBHelper::updateChequeStatus(qint64 id, ChequeStatus status) {
  return database().execute("UPDATE cheques SET status = ? WHERE id = ?", {chequeStatusName(status).toStdString(), id});
}

qint64 DBHelper::insertLoanAccount(const LoanAccount& loan) {
  sql::Connection& db = database();
  return db_rows::insert(db, "loan_accounts", withoutNullId(stamped(loan.toMap(), getActiveBusinessId(&db))));
}

// The balance stops at zero: paying 500 on a loan of 300 leaves 0, not -200. The payment itself is
// not kept as a row, only its effect on the balance.
int DBHelper::recordLoanPayment(qint64 loanId, double amount) {
  return database().execute("UPDATE loan_accounts SET currentBalance = MAX(0, COALESCE(currentBalance, 0) - ?) WHERE id = ?",
                            {amount, loanId});
}

// Adds a history row only; the party's points total is not touched. A caller that changes the
// total as well pairs this with updatePartyLoyaltyPoints, as adjustPartyLoyaltyPoints does.
// Entries without an invoice store null for its id and number.
qint64 DBHelper::recordLoyaltyTransaction(const QString& date, const QString& notes, qint64 partyId,
                                          const QString& partyName, const QString& type, double amount, double points,
                                          std::optional<qint64> invoiceId,
                                          const std::optional<QString>& invoiceNumber) {
  sql::Connection& db = database();
  db.execute(
      "INSERT INTO loyalty_transactions (partyId, partyName, invoiceId, invoiceNumber, points, type, amount, date, "
      "notes, business_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
      {partyId, partyName.toStdString(), invoiceId ? RowMap(*invoiceId) : RowMap(nullptr),
       invoiceNumber ? RowMap(invoiceNumber->toStdString()) : RowMap(nullptr), points, type.toStdString(), amount,
       date.toStdString(), notes.toStdString(), getActiveBusinessId(&db)});
  return db.lastInsertRowId();
}

// Takes the new total, not a change, and stores a negative one as 0.
int DBHelper::updatePartyLoyaltyPoints(qint64 partyId, double points) {
  return database().execute("UPDATE parties SET loyaltyPoints = ? WHERE id = ?", {std::max(0.0, points), partyId});
}

// newBalance becomes the party's total while points is what the history row records; the two are
// not checked against each other. The transaction keeps the total and its explanation together.
qint64 DBHelper::adjustPartyLoyaltyPoints(qint64 partyId, double newBalance, const QString& date, const QString& notes,
                                          const QString& partyName, double amount, double points) {
  sql::Transaction transaction(database());
  updatePartyLoyaltyPoints(partyId, newBalance);
  const qint64 row = recordLoyaltyTransaction(date, notes, partyId, partyName, QStringLiteral("adjusted"), amount, points);
  transaction.commit();
  return row;
}
