#pragma once

#include "models/bank_transaction.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace zelk {

// One passbook line: what the row and its detail dialog show. It shares the record's texts
// and makes none of its own, so a passbook of many thousand rows builds without allocating
// per row.
struct PassbookRow {
  qint64 id = -1;
  BankTxType type = BankTxType::deposit;
  bool moneyIn = true;
  QString name;  // the party, else the notes, else "-"
  QString date;  // as stored
  double amount = 0;
  std::optional<QString> partyName, referenceNumber, notes;

  bool operator==(const PassbookRow&) const = default;
};

std::vector<PassbookRow> passbookRows(const std::vector<BankTransaction>& transactions);
// "+ ₹ 2,000.00" or "- ₹ 300.00".
QString passbookAmountText(const PassbookRow& row);

// The passbook search: the lower-cased query in the party name, the kind's label or the
// amount's shortest decimal.
struct PassbookSearch {
  QString query;
  bool accepts(const PassbookRow& row) const;
};

// The lines of the row's detail dialog, in order.
QStringList passbookDetailLines(const PassbookRow& row);

}  // namespace zelk
