/*
 * Converts loan accounts to and from row maps, and loan types to and from their names. toMap
 * stores the short type name, which fromMap looks up in the same table.
 */
#include "models/loan_account.h"

#include "models/enum_names.h"
#include "models/map_reader.h"

#include <array>

using namespace map_read;

namespace {
// In the declared order of LoanType. These are also the stored texts: if "given" were renamed,
// rows already holding it would read as taken.
constexpr std::array<const char*, 2> kLoanTypeNames{"taken", "given"};
}

QString loanTypeName(LoanType type) { return enum_names::nameOf(kLoanTypeNames, type); }
// Gives "LoanType.given" where toMap stores "given"; the prefixed form is not a name in the table.
QString loanTypeText(LoanType type) { return QStringLiteral("LoanType.") + loanTypeName(type); }
LoanType loanTypeFromName(const QString& name) {
  return enum_names::fromName(kLoanTypeNames, std::optional<QString>(name), LoanType::taken);
}

LoanAccount LoanAccount::fromMap(const RowMap& map) {
  LoanAccount l;
  l.id = integer(map, "id");
  l.accountName = text(map, "accountName").value_or(QString());
  // storedName gives none for a value that is not text, so a bad type falls back to taken, while a
  // wrong kind in the other fields throws.
  l.type = enum_names::fromName(kLoanTypeNames, storedName(map, "type"), LoanType::taken);
  l.lenderBorrowerName = text(map, "lenderBorrowerName").value_or(QString());
  l.phone = text(map, "phone");
  l.principalAmount = number(map, "principalAmount").value_or(0);
  l.currentBalance = number(map, "currentBalance").value_or(0);
  l.interestRate = number(map, "interestRate").value_or(0);
  // Only integers are accepted: a term stored as the real 12.0 throws.
  l.termMonths = integer(map, "termMonths").value_or(12);
  l.startDate = text(map, "startDate").value_or(QString());
  l.notes = text(map, "notes");
  l.createdAt = text(map, "createdAt").value_or(QString());
  return l;
}

RowMap LoanAccount::toMap() const {
  RowMap m = RowMap::object();
  // The key is written even for an account without an id, as null, which fromMap reads back as
  // none.
  m["id"] = value(id);
  m["accountName"] = value(accountName);
  m["type"] = value(loanTypeName(type));
  m["lenderBorrowerName"] = value(lenderBorrowerName);
  m["phone"] = value(phone);
  m["principalAmount"] = principalAmount;
  m["currentBalance"] = currentBalance;
  m["interestRate"] = interestRate;
  m["termMonths"] = termMonths;
  m["startDate"] = value(startDate);
  m["notes"] = value(notes);
  m["createdAt"] = value(createdAt);
  return m;
}
