/*
 * Supplies the fixed choices of the purchase editor's pickers, works out a due date from a term,
 * and builds the payment type list for a bill.
 */
#include "screens/purchases/purchase_page_values.h"

#include "core/billing/payment_accounts.h"

namespace zelk::purchase {

const QStringList& paymentTerms() {
  static const QStringList terms{"Due on Receipt", "Net 15", "Net 30", "Net 60", "Custom"};
  return terms;
}

const QStringList& copyTypes() {
  static const QStringList types{"Original", "Duplicate", "Triplicate"};
  return types;
}

QDate dueDateForTerm(const QString& term, const QDate& billDate, const QDate& current) {
  if (term == QLatin1String("Due on Receipt")) return billDate;
  // Calendar days are added, so a bill of 20 January on "Net 15" falls due on 4 February.
  if (term == QLatin1String("Net 15")) return billDate.addDays(15);
  if (term == QLatin1String("Net 30")) return billDate.addDays(30);
  if (term == QLatin1String("Net 60")) return billDate.addDays(60);
  return current;
}

QStringList paymentTypeEntries(const QString& held, const std::vector<BankAccount>& banks) {
  QStringList entries{"Cash", "Credit", "Bank Transfer", "Cheque"};
  for (const BankAccount& account : banks) {
    const QString name = billing::paymentAccountName(account, banks);
    if (!name.isEmpty() && !entries.contains(name)) entries << name;
  }
  // Without this entry a picker could not show a bill's stored type once its account is gone.
  if (!held.isEmpty() && !entries.contains(held)) entries << held;
  return entries;
}

}  // namespace zelk::purchase
