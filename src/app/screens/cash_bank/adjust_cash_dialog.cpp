/*
 * Asks for a direction, an amount and a reason, and passes them to the app state as one cash
 * adjustment. The order of the two chips carries the meaning: index 0 adds cash and index 1 takes
 * it away, both for the button colour and in confirm().
 */
#include "screens/cash_bank/adjust_cash_dialog.h"

#include "providers/app_provider.h"
#include "screens/cash_bank/cash_bank_format.h"
#include "widgets/chip.h"
#include "widgets/theme.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace zelk {

AdjustCashDialog::AdjustCashDialog(QWidget* parent, AppProvider& state)
    : CashBankDialog(parent, QStringLiteral("Adjust Cash Balance"), Symbol::wallet, theme::kSuccess),
      state_(state),
      direction_(new ChipRow({QStringLiteral("+ Add Cash"), QStringLiteral("- Reduce Cash")})) {
  setObjectName(QStringLiteral("adjustCashDialog"));
  direction_->setObjectName(QStringLiteral("cashDirection"));
  form()->addWidget(direction_);
  QLineEdit* amount = addField(QStringLiteral("Amount (₹)"), QStringLiteral("field:amount"));
  addField(QStringLiteral("Reason / Description"), QStringLiteral("field:reason"));
  addButtons(QStringLiteral("Save Adjustment"), theme::kSuccess);
  // The confirm button starts in the success colour, which matches the first chip, and follows the
  // direction from then on.
  connect(direction_, &ChipRow::selectionChanged, this,
          [this](int index) { setConfirmColor(index == 0 ? theme::kSuccess : theme::kDanger); });
  amount->setFocus();
}

void AdjustCashDialog::confirm() {
  const double amount = cash_bank::amountOrZero(field(QStringLiteral("field:amount"))->text());
  if (!(amount > 0)) return;
  const bool add = direction_->selectedIndex() == 0;
  QString reason = field(QStringLiteral("field:reason"))->text().trimmed();
  // The text is trimmed before this test, so a reason of spaces alone also gets the default
  // wording.
  if (reason.isEmpty()) reason = add ? QStringLiteral("Cash Added") : QStringLiteral("Cash Reduced");
  if (run("Error adjusting cash: ", [&] { state_.adjustCash(add, reason, amount); })) accept();
}

}  // namespace zelk

#include "moc_adjust_cash_dialog.cpp"
