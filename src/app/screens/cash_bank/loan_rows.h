#pragma once

#include "models/loan_account.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace zelk {

struct LoanRow {
  qint64 id = -1;
  QString name;
  LoanType type = LoanType::taken;
  QString party;
  double principal = 0, balance = 0, interestRate = 0;

  bool operator==(const LoanRow&) const = default;
};

std::vector<LoanRow> loanRows(const std::vector<LoanAccount>& loans);
// "Party: <name> | Interest: 12.0%".
QString loanPartyLine(const LoanRow& row);

// What the add dialog collects, as typed.
struct LoanEntry {
  bool given = false;
  QString accountName, party, principal, interestRate;
};
// The loan to store, or none when a name is blank or the principal is not above 0. A rate
// that is not a number is 0.
std::optional<LoanAccount> loanFromEntry(const LoanEntry& entry, const QDateTime& now);

}  // namespace zelk
