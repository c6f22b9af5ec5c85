#pragma once

#include "models/row_map.h"

#include <QString>
#include <QtGlobal>

#include <vector>

namespace zelk {

// Whether a cash row of this type adds to cash in hand: "cash_in" (or no type), "sale",
// "payment_in" and "bank_withdrawal" do; every other type takes cash out.
bool cashTypeAddsMoney(const QString& type);

struct CashLedgerRow {
  qint64 id = -1;
  QString date;  // as stored, "-" when missing
  bool inflow = true;
  QString note;  // the description, else the party, else "-"
  double amount = 0;

  bool operator==(const CashLedgerRow&) const = default;
};

std::vector<CashLedgerRow> cashLedgerRows(const RowList& rows);

}  // namespace zelk
