/*
 * Maps passbook rows to and from row maps and gives each transaction type its stored name, its
 * label and its direction. A type is stored by name, and both fromMap and bankTxTypeFromName read
 * it through fromStoredName, so they share the same alias and fallback.
 */
#include "models/bank_transaction.h"

#include "models/enum_names.h"
#include "models/map_reader.h"

#include <array>

using namespace map_read;

namespace {
// Keep these ten names in the order of the BankTxType values. They are also the stored form, so
// once an entry is respelled, rows already saved under the old spelling read as deposit.
constexpr std::array<const char*, 10> kBankTxTypeNames{
    "deposit",    "withdraw", "transferIn", "transferOut", "paymentIn",
    "paymentOut", "sale",     "purchase",   "expense",     "adjustment"};

// The alias has to be caught before the table lookup: the table knows only "withdraw", so
// "withdrawal" would fall back to deposit and turn money out into money in. A row read this way is
// written back as "withdraw".
BankTxType fromStoredName(const std::optional<QString>& name) {
  if (name == QStringLiteral("withdrawal")) return BankTxType::withdraw;
  return enum_names::fromName(kBankTxTypeNames, name, BankTxType::deposit);
}
}  // namespace

QString bankTxTypeName(BankTxType type) { return enum_names::nameOf(kBankTxTypeNames, type); }
QString bankTxTypeText(BankTxType type) { return QStringLiteral("BankTxType.") + bankTxTypeName(type); }
BankTxType bankTxTypeFromName(const QString& name) { return fromStoredName(name); }

// A type not listed here counts as money out, adjustment included, so a new incoming type must be
// added to this condition.
bool bankTxTypeAddsMoney(BankTxType type) {
  return type == BankTxType::deposit || type == BankTxType::transferIn || type == BankTxType::paymentIn ||
         type == BankTxType::sale;
}

QString bankTxTypeLabel(BankTxType type) {
  switch (type) {
    case BankTxType::deposit: return QStringLiteral("Deposit");
    case BankTxType::withdraw: return QStringLiteral("Withdraw");
    case BankTxType::transferIn: return QStringLiteral("Transfer In");
    case BankTxType::transferOut: return QStringLiteral("Transfer Out");
    case BankTxType::paymentIn: return QStringLiteral("Payment-In");
    case BankTxType::paymentOut: return QStringLiteral("Payment-Out");
    case BankTxType::sale: return QStringLiteral("Sale");
    case BankTxType::purchase: return QStringLiteral("Purchase");
    case BankTxType::expense: return QStringLiteral("Expense");
    case BankTxType::adjustment: return QStringLiteral("Adjustment");
  }
  // Reached only by a value outside the enumerators, for instance one cast from a number.
  return QStringLiteral("Deposit");
}

BankTransaction BankTransaction::fromMap(const RowMap& map) {
  BankTransaction t;
  t.id = integer(map, "id");
  // A row that names no account is booked to account 1, the same default as in the struct.
  t.bankAccountId = integer(map, "bankAccountId").value_or(1);
  t.type = fromStoredName(storedName(map, "type"));
  t.partyName = text(map, "partyName");
  t.date = text(map, "date").value_or(QString());
  t.amount = number(map, "amount").value_or(0);
  t.balanceAfter = number(map, "balanceAfter").value_or(0);
  t.referenceNumber = text(map, "referenceNumber");
  t.notes = text(map, "notes");
  t.linkedInvoiceId = integer(map, "linkedInvoiceId");
  return t;
}

RowMap BankTransaction::toMap() const {
  RowMap m = RowMap::object();
  m["id"] = value(id);
  m["bankAccountId"] = bankAccountId;
  m["type"] = value(bankTxTypeName(type));
  m["partyName"] = value(partyName);
  m["date"] = value(date);
  m["amount"] = amount;
  m["balanceAfter"] = balanceAfter;
  m["referenceNumber"] = value(referenceNumber);
  m["notes"] = value(notes);
  m["linkedInvoiceId"] = value(linkedInvoiceId);
  return m;
}
