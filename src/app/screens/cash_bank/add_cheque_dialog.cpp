#include "screens/cash_bank/add_cheque_dialog.h"

#include "core/utils/clock.h"
#include "providers/app_provider.h"
#include "screens/cash_bank/cheque_rows.h"
#include "widgets/chip.h"
#include "widgets/theme.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace zelk {

AddChequeDialog::AddChequeDialog(QWidget* parent, AppProvider& state, Clock& clock)
    : CashBankDialog(parent, QStringLiteral("Add Cheque Record"), Symbol::receipt, theme::kPrimary),
      state_(state),
      clock_(clock),
      kind_(new ChipRow({QStringLiteral("Cheque Received"), QStringLiteral("Cheque Issued")})) {
  setObjectName(QStringLiteral("addChequeDialog"));
  kind_->setObjectName(QStringLiteral("chequeKind"));
  form()->addWidget(kind_);
  QLineEdit* number = addField(QStringLiteral("Cheque Number *"), QStringLiteral("field:number"));
  addField(QStringLiteral("Party Name *"), QStringLiteral("field:party"));
  addField(QStringLiteral("Bank Name *"), QStringLiteral("field:bank"));
  addField(QStringLiteral("Amount (₹) *"), QStringLiteral("field:amount"));
  addButtons(QStringLiteral("Save Cheque"), theme::kPrimary);
  number->setFocus();
}

void AddChequeDialog::confirm() {
  const ChequeEntry entry{kind_->selectedIndex() == 1, field(QStringLiteral("field:number"))->text(),
                          field(QStringLiteral("field:party"))->text(), field(QStringLiteral("field:bank"))->text(),
                          field(QStringLiteral("field:amount"))->text()};
  const std::optional<Cheque> cheque = chequeFromEntry(entry, QDateTime::fromMSecsSinceEpoch(clock_.nowMs()));
  if (!cheque) return;
  if (run("Error adding cheque: ", [&] { state_.addCheque(*cheque); })) accept();
}

}  // namespace zelk

#include "moc_add_cheque_dialog.cpp"
