/*
 * Fills and creates combo boxes for picking a bank account. Each entry carries the account's id,
 * or 0 when it has none, and showPaymentAccounts() uses that id to compare entries and to find the
 * current one.
 */
#include "screens/billing_shared/payment_account_choice.h"

#include "core/billing/payment_accounts.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace zelk {

void showPaymentAccounts(QComboBox* box, const std::vector<BankAccount>& accounts,
                         const std::optional<BankAccount>& current) {
  // Keeps refilling and reselecting from reaching the box's listeners as if the user had picked an
  // account.
  const QSignalBlocker quiet(box);
  bool same = box->count() == static_cast<int>(accounts.size());
  for (int i = 0; same && i < box->count(); ++i) {
    same = box->itemData(i).toLongLong() == accounts[i].id.value_or(0) &&
           box->itemText(i) == billing::paymentAccountLabel(accounts[i]);
  }
  if (!same) {
    box->clear();
    for (const BankAccount& account : accounts)
      box->addItem(billing::paymentAccountLabel(account), QVariant::fromValue(account.id.value_or(0)));
  }
  // Index -1, from no current account or an id not listed, shows the placeholder.
  box->setCurrentIndex(current ? box->findData(QVariant::fromValue(current->id.value_or(0))) : -1);
}

QComboBox* newPaymentAccountChoice(const QString& objectName, const QString& placeholder) {
  auto* box = new QComboBox;
  box->setObjectName(objectName);
  box->setPlaceholderText(placeholder);
  box->setToolTip(placeholder);
  return box;
}

}  // namespace zelk
