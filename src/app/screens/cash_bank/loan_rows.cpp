/*
 * Converts loans in both directions: stored accounts become the rows that the cards show, and the
 * texts typed for a new loan become an account to store. Nothing is kept between calls, and the
 * current time is passed in.
 */
#include "screens/cash_bank/loan_rows.h"

#include "models/date_format.h"
#include "screens/cash_bank/cash_bank_format.h"

namespace zelk {

std::vector<LoanRow> loanRows(const std::vector<LoanAccount>& loans) {
  std::vector<LoanRow> rows;
  rows.reserve(loans.size());
  for (const LoanAccount& l : loans) {
    // A loan without an id gets -1, so such rows cannot be told apart by id.
    rows.push_back({l.id.value_or(-1), l.accountName, l.type, l.lenderBorrowerName, l.principalAmount, l.currentBalance,
                    l.interestRate});
  }
  return rows;
}

QString loanPartyLine(const LoanRow& row) {
  return QStringLiteral("Party: ") + row.party + QStringLiteral(" | Interest: ") +
         cash_bank::searchNumber(row.interestRate) + QLatin1Char('%');
}

std::optional<LoanAccount> loanFromEntry(const LoanEntry& entry, const QDateTime& now) {
  const double principal = cash_bank::amountOrZero(entry.principal);
  // Negated rather than `principal <= 0`, so that NaN is refused as well.
  if (entry.accountName.trimmed().isEmpty() || entry.party.trimmed().isEmpty() || !(principal > 0)) return std::nullopt;
  LoanAccount loan;
  loan.accountName = entry.accountName.trimmed();
  loan.type = entry.given ? LoanType::given : LoanType::taken;
  loan.lenderBorrowerName = entry.party.trimmed();
  loan.principalAmount = principal;
  // Nothing is repaid yet: a principal of 5000 starts with a balance of 5000.
  loan.currentBalance = principal;
  loan.interestRate = cash_bank::amountOrZero(entry.interestRate);
  loan.termMonths = 12;
  loan.startDate = formatIsoDate(now.date());
  loan.createdAt = formatIsoDateTime(now);
  return loan;
}

}  // namespace zelk
