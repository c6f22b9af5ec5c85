/*
 * Turns accounts into list rows with search texts prepared in advance, and picks the account whose
 * details are shown. The list's filter and displayedAccount() both use AccountSearch::accepts(),
 * so without a selection the details belong to the first account the search lets through.
 */
#include "screens/cash_bank/bank_account_rows.h"

#include "screens/cash_bank/cash_bank_format.h"

namespace zelk {

// Bank "Bank A" with branch "Fort" gives "Bank A | Fort". When the bank name is left out, the
// branch is left out with it.
QString bankAccountSecondLine(const BankAccount& account) {
  if (account.bankName.isEmpty() || account.bankName == account.accountDisplayName) return {};
  const QString branch = account.branchName.value_or(QString());
  return branch.isEmpty() ? account.bankName : account.bankName + QStringLiteral(" | ") + branch;
}

BankAccountRow bankAccountRow(const BankAccount& a) {
  return {a.id.value_or(-1),
          a.accountDisplayName,
          bankAccountSecondLine(a),
          a.currentBalance,
          a.accountDisplayName.toLower(),
          a.bankName.toLower(),
          cash_bank::searchNumber(a.currentBalance)};
}

std::vector<BankAccountRow> bankAccountRows(const std::vector<BankAccount>& accounts) {
  std::vector<BankAccountRow> rows;
  rows.reserve(accounts.size());
  for (const BankAccount& a : accounts) rows.push_back(bankAccountRow(a));
  return rows;
}

bool AccountSearch::accepts(const BankAccountRow& row) const {
  if (query.isEmpty()) return true;
  const QString q = query.toLower();
  return row.nameKey.contains(q) || row.bankKey.contains(q) || row.amountKey.contains(q);
}

// The pointer refers into `accounts` or to the value in `selected`, so it holds only while both
// stay unchanged.
const BankAccount* displayedAccount(const std::vector<BankAccount>& accounts,
                                    const std::optional<BankAccount>& selected, const AccountSearch& search) {
  if (selected) {
    // The state's copy may lag a reload by one notice; the list holds the current figures.
    for (const BankAccount& a : accounts)
      if (a.id && a.id == selected->id) return &a;
    // A selected account stays on display even when it is not in the list or the search would hide
    // it.
    return &*selected;
  }
  for (const BankAccount& a : accounts)
    if (search.accepts(bankAccountRow(a))) return &a;
  return nullptr;
}

}  // namespace zelk
