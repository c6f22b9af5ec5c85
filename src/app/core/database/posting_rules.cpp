/*
 * Holds the rules by which a document moves stock, cash, bank accounts and party balances, and the
 * SQL that carries them out. The small functions at the top fix the signs, and the writing
 * functions below take their direction from them, so that posting and undoing stay mirror images.
 * Allocations link a payment to the documents it settles and report each touched document to a
 * BalanceChange before changing it. No function here opens a transaction; several write more than
 * one row, so the caller's transaction has to hold them together.
 */
#include "core/database/posting_rules.h"

#include "core/billing/notes_tags.h"
#include "core/database/db_rows.h"
#include "core/database/party_balances.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace posting {

// Decides between cash_in and cash_out, and between deposit and withdrawal, in postMoney. A type
// not listed, such as a purchase or an expense, pays money out.
bool moneyComesIn(InvoiceType type) {
  switch (type) {
    case InvoiceType::sale:
    case InvoiceType::paymentIn:
    case InvoiceType::purchaseReturn:
    case InvoiceType::estimate:
    case InvoiceType::proforma:
    case InvoiceType::saleOrder:
    case InvoiceType::jobWork:
      return true;
    default:
      return false;
  }
}

// The factor applied to a line's quantity: a sale of 3 changes stock by -3, its return by +3.
// Types not listed, such as estimates and orders, leave stock alone.
int stockDirection(InvoiceType type) {
  switch (type) {
    case InvoiceType::sale:
    case InvoiceType::deliveryChallan:
    case InvoiceType::purchaseReturn:
      return -1;
    case InvoiceType::purchase:
    case InvoiceType::saleReturn:
      return 1;
    default:
      return 0;
  }
}

// Any type not listed counts as money leaving the account. The "deposit" and "withdrawal" that
// postMoney writes must stay on opposite sides of this rule, or removing a row would not restore
// the balance.
bool bankRowAddsMoney(const std::string& type) {
  return type == "deposit" || type == "transferIn" || type == "paymentIn" || type == "sale";
}

// Of 1000 paid with 300 allocated, 700 is left; with 1200 allocated the answer is 0, not -200. The
// early return for amounts of zero or less also keeps std::clamp's bounds in order, which it
// requires.
double unallocatedPart(double paidAmount, double allocated) {
  if (allocated <= kPaidThreshold || paidAmount <= 0) return paidAmount;
  return std::clamp(paidAmount - allocated, 0.0, paidAmount);
}

// Positive means the party owes the business more. Documents count by what is still due, payments
// by what is not yet allocated, because an allocation already lowers the due of the document it
// settles; counting the whole payment as well would take the same money off twice.
double partyBalanceChange(InvoiceType type, bool cancelled, double balanceDue, double paidAmount, double allocated) {
  if (cancelled) return 0;
  switch (type) {
    case InvoiceType::sale:
    case InvoiceType::purchaseReturn:
      return balanceDue;
    case InvoiceType::saleReturn:
    case InvoiceType::purchase:
      return -balanceDue;
    case InvoiceType::paymentIn:
      return -unallocatedPart(paidAmount, allocated);
    case InvoiceType::paymentOut:
      return unallocatedPart(paidAmount, allocated);
    default:
      return 0;
  }
}

bool takesPayment(InvoiceType type) {
  // Probes the rule with 1 due and 1 paid, so a type added to partyBalanceChange is picked up here
  // as well. An expense moves no party balance and has to be named on its own.
  return type == InvoiceType::expense || partyBalanceChange(type, false, 1, 1, 0) != 0;
}

double numberOr0(const RowMap& value) { return value.is_number() ? value.get<double>() : 0.0; }

// Accepts integers only: a NULL, a text or a real such as 5.0 is no id.
std::optional<qint64> idOf(const RowMap& value) {
  if (value.is_number_integer()) return value.get<qint64>();
  return std::nullopt;
}

QString bankTagName(const std::optional<QString>& notes) { return billing::bankTagName(notes); }

// Credit is grouped with cash, so an amount paid on a credit document goes to the cash table and
// needs no bank account.
bool paidInCash(PaymentMode mode) { return mode == PaymentMode::cash || mode == PaymentMode::credit; }

namespace {

QString modeWords(PaymentMode mode) {
  switch (mode) {
    case PaymentMode::upi: return QStringLiteral("UPI payment");
    case PaymentMode::cheque: return QStringLiteral("cheque");
    default: return QStringLiteral("bank payment");
  }
}

std::vector<qint64> idsOf(const RowList& rows) {
  std::vector<qint64> ids;
  for (const auto& row : rows) {
    if (const auto id = idOf(row["id"])) ids.push_back(*id);
  }
  return ids;
}

}  // namespace

QString noBankAccountMessage(PaymentMode mode) {
  return QStringLiteral("There is no bank account for this %1: add a bank account, or choose Cash.")
      .arg(modeWords(mode));
}

QString severalAccountsMessage(PaymentMode mode) {
  return QStringLiteral("Several bank accounts could have taken this %1: choose the account it went into, or Cash.")
      .arg(modeWords(mode));
}

// Answers either an account or a problem text to show the user. A name in the notes is decisive:
// if it fits no account or several, the search ends with a problem and does not fall back to
// `held` or the only account. The mode affects only the wording of messages.
BankChoice chooseBankAccount(sql::Connection& db, const std::optional<QString>& notes, qint64 company,
                             PaymentMode mode, std::optional<qint64> held) {
  const QString name = bankTagName(notes);
  if (!name.isEmpty()) {
    const std::string wanted = name.toStdString();
    // Display names are tried before bank names, and the first column with a match decides. If one
    // account is displayed as "Main" and another has the bank name "Main", the first is taken
    // without any ambiguity.
    for (const char* column : {"accountDisplayName", "bankName"}) {
      const std::vector<qint64> named = idsOf(db.query(
          std::string("SELECT id FROM bank_accounts WHERE business_id = ? AND ") + column + " = ?", {company, wanted}));
      if (named.size() == 1) return {named.front(), {}};
      if (named.size() > 1) {
        return {std::nullopt, QStringLiteral("Several bank accounts are named \"%1\": give each its own name, or "
                                             "choose Cash.").arg(name)};
      }
    }
    return {std::nullopt,
            QStringLiteral("No bank account is named \"%1\": choose another account, or Cash.").arg(name)};
  }
  // Without a name: the account the document's money was on before (an edit keeps it), else the
  // company's only account, else the only one that prints its details on invoices. Of several
  // that could all have taken it, none is guessed.
  if (held && !db.queryOne("SELECT id FROM bank_accounts WHERE id = ? AND business_id = ?", {*held, company}).is_null())
    return {held, {}};
  const std::vector<qint64> all = idsOf(db.query("SELECT id FROM bank_accounts WHERE business_id = ?", {company}));
  if (all.empty()) return {std::nullopt, noBankAccountMessage(mode)};
  if (all.size() == 1) return {all.front(), {}};
  const std::vector<qint64> printed = idsOf(
      db.query("SELECT id FROM bank_accounts WHERE business_id = ? AND printDetailsInInvoice = 1", {company}));
  if (printed.size() == 1) return {printed.front(), {}};
  return {std::nullopt, severalAccountsMessage(mode)};
}

// An account picked by id must still exist and belong to the company; otherwise the user is asked
// again and no other account is substituted.
BankChoice chosenBankAccount(sql::Connection& db, qint64 account, qint64 company) {
  if (db.queryOne("SELECT id FROM bank_accounts WHERE id = ? AND business_id = ?", {account, company}).is_null())
    return {std::nullopt, QStringLiteral("The bank account chosen is no longer on file: choose another account, or Cash.")};
  return {account, {}};
}

namespace {

void moveItem(sql::Connection& db, qint64 itemId, double change, qint64 company) {
  // A line may name an item of another company (a copied document, an old import); stock of
  // another company's books is never touched by this one's documents.
  db.execute("UPDATE items SET stockQuantity = COALESCE(stockQuantity, 0) + ? WHERE id = ? AND business_id = ?",
             {change, itemId, company});
}

}  // namespace

// A sign of 1 applies the document's stock effect and -1 takes it back: for a sale of 3, -1 * -1 *
// 3 puts 3 back. It reads the lines from the table, so an undo has to run before those lines are
// deleted or replaced, and with the type they were posted under.
void moveStoredLines(sql::Connection& db, qint64 invoiceId, InvoiceType type, qint64 company, int sign) {
  const int direction = stockDirection(type) * sign;
  if (direction == 0) return;
  for (const auto& line : db.query("SELECT itemId, quantity FROM invoice_items WHERE invoiceId = ?", {invoiceId})) {
    const auto itemId = idOf(line["itemId"]);
    const double quantity = numberOr0(line["quantity"]);
    // A line without an item, such as free text, has no stock to move.
    if (!itemId || quantity == 0) continue;
    moveItem(db, *itemId, direction * quantity, company);
  }
}

namespace {

// The line as a read of its row answers. Every column of a line is declared with the kind of
// value the line writes there, so the engine converts nothing but this: texts are kept in
// UTF-8 (a lone surrogate becomes a replacement character), and a real with no fraction is
// kept as an integer (a negative zero reads back as zero).
InvoiceItem asStored(const InvoiceItem& line, qint64 id, qint64 invoiceId) {
  InvoiceItem stored = line;
  stored.id = id;
  stored.invoiceId = invoiceId;
  for (QString* text : {&stored.itemName, &stored.unit}) {
    if (!QStringView(*text).isValidUtf16()) *text = QString::fromUtf8(text->toUtf8());
  }
  for (OptionalText* text : {&stored.hsnCode, &stored.serialNumbers}) {
    if (*text && !QStringView(**text).isValidUtf16()) *text = QString::fromUtf8((*text)->toUtf8());
  }
  for (double* number : {&stored.quantity, &stored.unitPrice, &stored.discount, &stored.taxRate, &stored.taxAmount,
                         &stored.totalAmount}) {
    // Looks idle but is not: -0.0 == 0 holds, so the assignment turns a negative zero into a plain
    // one.
    if (*number == 0) *number = 0;
  }
  return stored;
}

}  // namespace

// Writes each line and moves its item's stock in the same pass, so moveStoredLines must not be
// applied to the same lines afterwards. When `stored` is given, the lines are appended to it as a
// later read would return them, sparing that read.
void insertLines(sql::Connection& db, const Invoice& invoice, qint64 invoiceId, qint64 company,
                 std::vector<InvoiceItem>* stored) {
  const int direction = stockDirection(invoice.type);
  if (stored) stored->reserve(stored->size() + invoice.items.size());
  for (const InvoiceItem& line : invoice.items) {
    RowMap row = line.toMap();
    row["invoiceId"] = invoiceId;
    row["business_id"] = company;
    // A line without an id must not name the column, so that SQLite assigns the next one; a line
    // that brings an id keeps it.
    if (row["id"].is_null()) row.erase("id");
    const qint64 id = db_rows::insert(db, "invoice_items", row);
    if (stored) stored->push_back(asStored(line, id, invoiceId));
    if (line.itemId && line.quantity != 0 && direction != 0) {
      moveItem(db, *line.itemId, direction * line.quantity, company);
    }
  }
  if (stored) {
    // Lines that bring their own ids may be inserted out of id order: ids 12 and then 7 come out
    // as 7, 12. The sort covers the whole vector, including anything it held before the call.
    std::stable_sort(stored->begin(), stored->end(),
                     [](const InvoiceItem& a, const InvoiceItem& b) { return a.id.value_or(0) < b.id.value_or(0); });
  }
}

// Must be asked before removeLinkedBankRows deletes the rows it reads. The answer can be passed on
// as `held`, so an edited document stays on its account.
std::optional<qint64> linkedBankAccount(sql::Connection& db, qint64 invoiceId) {
  return idOf(db.queryOne("SELECT bankAccountId FROM bank_transactions WHERE linkedInvoiceId = ? ORDER BY id LIMIT 1",
                          {invoiceId})["bankAccountId"]);
}

void postMoney(sql::Connection& db, const Invoice& invoice, qint64 invoiceId, qint64 company, double amount,
               std::optional<qint64> held) {
  // Written as a negated comparison so that NaN is turned away too.
  if (!(amount > kPaidThreshold)) return;
  const bool in = moneyComesIn(invoice.type);
  const std::string kind = invoiceTypeName(invoice.type).toUpper().toStdString();
  if (paidInCash(invoice.paymentMode)) {
    db.execute(
        "INSERT INTO cash_transactions (type, amount, partyName, date, description, linkedInvoiceId, business_id) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)",
        {in ? "cash_in" : "cash_out", amount, invoice.partyName.toStdString(), invoice.date.toStdString(),
         kind + " #" + invoice.invoiceNumber.toStdString(), invoiceId, company});
    return;
  }
  // An account chosen by id outranks the name in the notes and the held account.
  const BankChoice choice = invoice.bankAccountId ? chosenBankAccount(db, *invoice.bankAccountId, company)
                                                 : chooseBankAccount(db, invoice.notes, company, invoice.paymentMode, held);
  // Thrown before this function has written anything, but stock or lines the caller posted earlier
  // remain until its transaction is rolled back.
  if (!choice.account) throw std::runtime_error(choice.problem.toStdString());
  const qint64 account = *choice.account;
  // The new balance is worked out once and stored in both the row and the account, so the two
  // agree: a receipt of 1200 on an account at 5000 writes 6200 to each.
  const double balance = numberOr0(db.queryOne("SELECT currentBalance FROM bank_accounts WHERE id = ?",
                                               {account})["currentBalance"]) +
                         (in ? amount : -amount);
  db.execute(
      "INSERT INTO bank_transactions (bankAccountId, type, partyName, date, amount, balanceAfter, referenceNumber, "
      "notes, linkedInvoiceId, business_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
      {account, in ? "deposit" : "withdrawal", invoice.partyName.toStdString(), invoice.date.toStdString(), amount,
       balance, invoice.invoiceNumber.toStdString(),
       kind + " payment via " + paymentModeName(invoice.paymentMode).toStdString(), invoiceId, company});
  db.execute("UPDATE bank_accounts SET currentBalance = ? WHERE id = ?", {balance, account});
}

void removeLinkedCashRows(sql::Connection& db, qint64 invoiceId) {
  db.execute("DELETE FROM cash_transactions WHERE linkedInvoiceId = ?", {invoiceId});
}

// Undoes what postMoney did to the accounts: a deposit of 1200 lowers its account by 1200, a
// withdrawal raises it. The accounts are corrected first, because the rows that say by how much
// are deleted at the end.
void removeLinkedBankRows(sql::Connection& db, qint64 invoiceId) {
  for (const auto& row :
       db.query("SELECT bankAccountId, type, amount FROM bank_transactions WHERE linkedInvoiceId = ?", {invoiceId})) {
    const auto account = idOf(row["bankAccountId"]);
    const double amount = numberOr0(row["amount"]);
    if (!account || !(amount > 0)) continue;
    const std::string type = row["type"].is_string() ? row["type"].get<std::string>() : std::string();
    // The row moved its account by the passbook rule when it was written; whatever its type,
    // taking it away moves the account back by the same rule.
    db.execute("UPDATE bank_accounts SET currentBalance = COALESCE(currentBalance, 0) + ? WHERE id = ?",
               {bankRowAddsMoney(type) ? -amount : amount, *account});
  }
  db.execute("DELETE FROM bank_transactions WHERE linkedInvoiceId = ?", {invoiceId});
}

// Sums by the settled document, while the allocated column in the balance queries sums by the
// payment. Despite its name, salesInvoiceId can also hold a purchase settled by a payment out.
double allocatedTo(sql::Connection& db, qint64 invoiceId) {
  return numberOr0(db.queryOne("SELECT SUM(amount) AS s FROM payment_links WHERE salesInvoiceId = ? AND amount > 0",
                               {invoiceId})["s"]);
}

void ensurePaymentLinksTable(sql::Connection& db) {
  db.exec(
      "CREATE TABLE IF NOT EXISTS payment_links (id INTEGER PRIMARY KEY AUTOINCREMENT, "
      "paymentInvoiceId INTEGER NOT NULL, salesInvoiceId INTEGER NOT NULL, amount REAL NOT NULL, date TEXT NOT NULL, "
      "business_id INTEGER NOT NULL DEFAULT 1)");
}

// Gives each settled document its due back: with 300 paid and 700 due, removing a link of 300
// leaves 0 paid and 1000 due. The payment and each settled document are watched before they
// change, or the balances would be settled from the wrong starting shares.
void undoAllocations(sql::Connection& db, qint64 paymentId, BalanceChange& balances) {
  balances.watch(paymentId);
  for (const auto& link : db.query(
           "SELECT salesInvoiceId, amount FROM payment_links WHERE paymentInvoiceId = ? AND amount > 0", {paymentId})) {
    const auto settled = idOf(link["salesInvoiceId"]);
    if (!settled) continue;
    balances.watch(*settled);
    db.execute(
        "UPDATE invoices SET paidAmount = MAX(0, COALESCE(paidAmount, 0) - ?), "
        "balanceDue = COALESCE(balanceDue, 0) + ? WHERE id = ?",
        {link["amount"], link["amount"], *settled});
  }
  // Comes after the loop, which needs the links to know what to give back.
  db.execute("DELETE FROM payment_links WHERE paymentInvoiceId = ?", {paymentId});
}

// Links already stored for this payment are not deducted from what it can spend, so when
// allocations are replaced undoAllocations has to run first. Entries that do not fit are skipped,
// not reported; only malformed ones throw.
void applyAllocations(sql::Connection& db, qint64 paymentId, const QString& date, const RowList& allocations,
                      qint64 company, BalanceChange& balances) {
  balances.watch(paymentId);
  // The whole list is checked before the first link is written, so a malformed last entry cannot
  // leave earlier ones applied.
  for (const auto& allocation : allocations) {
    const RowMap& invoiceId = allocation.contains("invoiceId") ? allocation["invoiceId"] : RowMap();
    const RowMap& amountValue = allocation.contains("amount") ? allocation["amount"] : RowMap();
    if (!invoiceId.is_number_integer() || !amountValue.is_number()) {
      throw std::invalid_argument("An allocation needs an integer invoiceId and a number amount.");
    }
  }
  const RowMap payment = db.queryOne("SELECT type, partyId, paidAmount FROM invoices WHERE id = ?", {paymentId});
  if (payment.is_null()) return;
  const auto party = idOf(payment["partyId"]);
  const InvoiceType paymentType =
      invoiceTypeFromName(payment["type"].is_string() ? QString::fromStdString(payment["type"].get<std::string>())
                                                      : QString());
  // A receipt lowers what the party owes, a payment out what the business owes it: each settles
  // only the documents that put the party on that side.
  const double paymentMoves = partyBalanceChange(paymentType, false, 0, 1, 0);
  if (paymentMoves == 0) return;
  // A receipt gives paymentMoves -1 and so side 1, which admits sales and purchase returns; a
  // payment out gives side -1, which admits purchases and sale returns. Other types gave 0 and
  // have already returned.
  const int side = paymentMoves < 0 ? 1 : -1;
  double unspent = numberOr0(payment["paidAmount"]);
  for (const auto& allocation : allocations) {
    const qint64 invoiceId = allocation["invoiceId"].get<qint64>();
    const double wanted = allocation["amount"].get<double>();
    // A payment without a party settles nothing, which also keeps the party comparison below from
    // matching two missing parties.
    if (!(wanted > 0) || !party) continue;
    // Read afresh for each entry, so a document listed twice is seen the second time with its due
    // already lowered by the first.
    const RowMap settled = db.queryOne(
        "SELECT type, partyId, balanceDue, isCancelled FROM invoices WHERE id = ? AND business_id = ?",
        {invoiceId, company});
    // A cancelled document owes nothing; another party's document is not this payment's to
    // settle.
    if (settled.is_null() || numberOr0(settled["isCancelled"]) != 0 || idOf(settled["partyId"]) != party) continue;
    const InvoiceType settledType =
        invoiceTypeFromName(settled["type"].is_string() ? QString::fromStdString(settled["type"].get<std::string>())
                                                        : QString());
    if (partyBalanceChange(settledType, false, 1, 0, 0) * side <= 0) continue;
    // Settling more than is due, or more than was paid, would count money twice: the surplus of
    // a link stays the payment's unallocated rest, and links past the payment settle nothing.
    const double amount = std::min({wanted, numberOr0(settled["balanceDue"]), unspent});
    if (!(amount > kPaidThreshold)) continue;
    unspent -= amount;
    // Has to precede both writes below, since the snapshot must hold the due before this
    // settlement.
    balances.watch(invoiceId);
    db.execute(
        "INSERT INTO payment_links (paymentInvoiceId, salesInvoiceId, amount, date, business_id) VALUES (?, ?, ?, ?, ?)",
        {paymentId, invoiceId, amount, date.toStdString(), company});
    // The party's balance stays level: 400 settled on a sale lowers its due by 400, and the link
    // lowers the receipt's unallocated part by the same 400.
    db.execute(
        "UPDATE invoices SET paidAmount = COALESCE(paidAmount, 0) + ?, "
        "balanceDue = MAX(0, COALESCE(balanceDue, 0) - ?) WHERE id = ?",
        {amount, amount, invoiceId});
  }
}

// Removes the keys instead of setting them to null, so a statement built from the row's keys names
// neither column and cannot overwrite them with a carried-over or empty value.
void leaveIdentityToTheBooks(RowMap& row) {
  row.erase("uid");
  row.erase("updatedAt");
}

}  // namespace posting
