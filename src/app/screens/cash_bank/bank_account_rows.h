#pragma once

#include "models/bank_account.h"

#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace zelk {

// One line of the account list, with the lower-cased texts its search compares.
struct BankAccountRow {
  qint64 id = -1;  // -1 for an account the store has not given an id
  QString name;
  QString secondLine;  // empty when the row has one line
  double balance = 0;
  QString nameKey, bankKey, amountKey;

  bool operator==(const BankAccountRow&) const = default;
};

// The bank name, with " | " and the branch when there is one; empty when the bank name is
// empty or repeats the display name.
QString bankAccountSecondLine(const BankAccount& account);
BankAccountRow bankAccountRow(const BankAccount& account);
std::vector<BankAccountRow> bankAccountRows(const std::vector<BankAccount>& accounts);

// The account search: the query lower-cased but not trimmed, matched in the display name,
// the bank name or the balance's shortest decimal ("1500.0").
struct AccountSearch {
  QString query;
  bool accepts(const BankAccountRow& row) const;
};

// The account whose details are shown: the selected one, else the first the search lists,
// else none.
const BankAccount* displayedAccount(const std::vector<BankAccount>& accounts,
                                    const std::optional<BankAccount>& selected, const AccountSearch& search);

}  // namespace zelk
