#pragma once

#include "models/row_map.h"
#include "core/database/sqlite.h"
#include "models/invoice.h"

#include <QString>

#include <optional>
#include <set>
#include <string>
#include <vector>

// The rules shared by posting, reversal, payments and the bank ledger. Every function runs on
// the caller's connection inside the caller's transaction and never opens one itself.
namespace posting {

class BalanceChange;

// Amounts at or below this count as nothing paid.
inline constexpr double kPaidThreshold = 0.001;

// Money paid on a document of this kind comes into the business. Orders, estimates and job
// work taken from customers are receipts too; only the purchase side pays out.
bool moneyComesIn(InvoiceType type);
// +1 when a line adds its quantity to stock, -1 when it takes it away, 0 when stock stays.
int stockDirection(InvoiceType type);
// The passbook rule: these row types raise the account's balance, every other type lowers it.
bool bankRowAddsMoney(const std::string& type);

// What a payment's links leave of it: the paid amount less what they allocated, within 0 and
// the paid amount; links of 0.001 or less count as none. A negative payment cannot carry
// allocations and counts as it stands.
double unallocatedPart(double paidAmount, double allocated);
// The one rule by which a document moves its party's balance (positive: the party owes the
// business). `allocated` is what the payment's links settled; cancelled documents move nothing.
double partyBalanceChange(InvoiceType type, bool cancelled, double balanceDue, double paidAmount, double allocated);

// Money can be paid on a document of this kind: it moves a party's balance, or it is an
// expense. Orders, estimates, proformas and challans owe nothing, so money against one is the
// party's advance, a payment of its own.
bool takesPayment(InvoiceType type);

double numberOr0(const RowMap& value);
std::optional<qint64> idOf(const RowMap& value);

// Money paid by this mode is counted in cash in hand: cash itself, and the received part of a
// bill kept on credit, which no one paid into a bank.
bool paidInCash(PaymentMode mode);

// What a non-cash payment without any bank account tells the user.
QString noBankAccountMessage(PaymentMode mode);
// What a non-cash payment that names no account tells the user when several could take it.
QString severalAccountsMessage(PaymentMode mode);
// The account a non-cash payment goes into, or why there is none. The notes' "Bank:" tag names
// it by its exact display name, else its exact bank name: a name no account has, or that two
// accounts answer to, finds none rather than the first of them. Without a tag it is `held` (the
// account of the document's own earlier passbook row, kept by an edit) while that account is
// the company's, else the company's only account, else its only account that prints its details
// on invoices; of several candidates none is guessed.
struct BankChoice {
  std::optional<qint64> account;
  QString problem;  // what the user must do; empty when an account was found
};
BankChoice chooseBankAccount(sql::Connection& db, const std::optional<QString>& notes, qint64 company,
                             PaymentMode mode = PaymentMode::bankTransfer, std::optional<qint64> held = std::nullopt);
// The account an editor chose, while it is one of the company's.
BankChoice chosenBankAccount(sql::Connection& db, qint64 account, qint64 company);
// The account of the document's first passbook row, if it has one.
std::optional<qint64> linkedBankAccount(sql::Connection& db, qint64 invoiceId);
// The account name the notes' bank tag gives (`billing::bankTagName`), or an empty text.
QString bankTagName(const std::optional<QString>& notes);

// Moves the stock of every line of the stored document by `sign` times its quantity in the
// kind's direction, for items of `company` only.
void moveStoredLines(sql::Connection& db, qint64 invoiceId, InvoiceType type, qint64 company, int sign);
// Writes the document's lines under `invoiceId` and takes their stock moves.
// Stores the document's lines; `stored`, when given, gets each line as a read of it would
// answer (its new id included), in the order the books list them.
void insertLines(sql::Connection& db, const Invoice& invoice, qint64 invoiceId, qint64 company,
                 std::vector<InvoiceItem>* stored = nullptr);

// Books `amount` of the document as one cash row or one bank row with the account's balance:
// the document's `bankAccountId` when it names one, else as chooseBankAccount finds with `held`.
// Throws std::runtime_error with `BankChoice::problem` when a non-cash amount has no account.
void postMoney(sql::Connection& db, const Invoice& invoice, qint64 invoiceId, qint64 company, double amount,
               std::optional<qint64> held = std::nullopt);

// Deletes the cash rows linked to the document.
void removeLinkedCashRows(sql::Connection& db, qint64 invoiceId);
// Deletes the bank rows linked to the document, giving each row's effect on its account back.
void removeLinkedBankRows(sql::Connection& db, qint64 invoiceId);

// What the payments' allocations have settled of the document.
double allocatedTo(sql::Connection& db, qint64 invoiceId);
// Gives back to each document that the payment settled its allocated amount and deletes the
// payment's allocations; the documents touched are watched for their parties' balances.
void undoAllocations(sql::Connection& db, qint64 paymentId, BalanceChange& balances);
// Settles documents from the list of {invoiceId, amount} maps, in their order: only live
// documents of the payment's party and company on the side the payment settles (a receipt the
// sales and debit notes, a payment out the purchases and credit notes), never beyond each one's
// due at this moment nor beyond the payment's amount; what is left stays unallocated on the
// payment. Throws std::invalid_argument, before writing anything, for a malformed entry.
void applyAllocations(sql::Connection& db, qint64 paymentId, const QString& date, const RowList& allocations,
                      qint64 company, BalanceChange& balances);

void ensurePaymentLinksTable(sql::Connection& db);

// A document's row as a save writes it: the books give a new document its identity and stamp
// every change themselves, so a copy of another document never takes that one's identity and an
// edit never changes its own.
void leaveIdentityToTheBooks(RowMap& row);

}  // namespace posting
