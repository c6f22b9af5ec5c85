#pragma once

#include "models/row_map.h"

#include <QString>
#include <QtGlobal>

#include <optional>

// deposit, transferIn, paymentIn and sale bring money into the account; the rest take it out.
enum class BankTxType {
  deposit,
  withdraw,
  transferIn,
  transferOut,
  paymentIn,
  paymentOut,
  sale,
  purchase,
  expense,
  adjustment,
};

QString bankTxTypeName(BankTxType type);
QString bankTxTypeText(BankTxType type);
// The document posting stores "withdrawal", which reads as withdraw; any other unknown
// name reads as deposit.
BankTxType bankTxTypeFromName(const QString& name);
bool bankTxTypeAddsMoney(BankTxType type);
// What the passbook and the reports call the type: "Transfer In", "Payment-Out".
QString bankTxTypeLabel(BankTxType type);

// One passbook row.
struct BankTransaction {
  std::optional<qint64> id{};
  qint64 bankAccountId = 1;
  BankTxType type = BankTxType::deposit;
  std::optional<QString> partyName{};
  QString date{};
  double amount = 0;  // the type gives the direction
  double balanceAfter = 0;  // as the writer set it; writers that do not compute it store 0
  std::optional<QString> referenceNumber{};
  std::optional<QString> notes{};
  std::optional<qint64> linkedInvoiceId{};

  static BankTransaction fromMap(const RowMap& map);
  RowMap toMap() const;
};
