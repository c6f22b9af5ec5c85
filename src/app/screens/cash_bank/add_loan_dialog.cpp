#include "screens/cash_bank/add_loan_dialog.h"

#include "core/utils/clock.h"
#include "providers/app_provider.h"
#include "screens/cash_bank/cash_bank_format.h"
#include "screens/cash_bank/loan_rows.h"
#include "widgets/chip.h"
#include "widgets/theme.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace zelk {

AddLoanDialog::AddLoanDialog(QWidget* parent, AppProvider& state, Clock& clock)
    : CashBankDialog(parent, QStringLiteral("Add Loan Account"), Symbol::bank, theme::kPrimary),
      state_(state),
      clock_(clock),
      kind_(new ChipRow({QStringLiteral("Loan Taken"), QStringLiteral("Loan Given")})) {
  setObjectName(QStringLiteral("addLoanDialog"));
  kind_->setObjectName(QStringLiteral("loanKind"));
  form()->addWidget(kind_);
  QLineEdit* name = addField(QStringLiteral("Loan Account Name *"), QStringLiteral("field:name"));
  addField(QStringLiteral("Lender / Borrower Name *"), QStringLiteral("field:party"));
  addField(QStringLiteral("Principal Amount (₹) *"), QStringLiteral("field:principal"));
  addField(QStringLiteral("Annual Interest Rate (%)"), QStringLiteral("field:rate"), {}, QStringLiteral("0"));
  addButtons(QStringLiteral("Create Loan"), theme::kPrimary);
  name->setFocus();
}

void AddLoanDialog::confirm() {
  const LoanEntry entry{kind_->selectedIndex() == 1, field(QStringLiteral("field:name"))->text(),
                        field(QStringLiteral("field:party"))->text(), field(QStringLiteral("field:principal"))->text(),
                        field(QStringLiteral("field:rate"))->text()};
  const std::optional<LoanAccount> loan = loanFromEntry(entry, QDateTime::fromMSecsSinceEpoch(clock_.nowMs()));
  if (!loan) return;
  if (run("Error adding loan account: ", [&] { state_.addLoanAccount(*loan); })) accept();
}

LoanPaymentDialog::LoanPaymentDialog(QWidget* parent, AppProvider& state, qint64 loanId, const QString& loanName)
    : CashBankDialog(parent, QStringLiteral("Record Payment for ") + loanName, Symbol::rupee, theme::kPrimary),
      state_(state),
      loanId_(loanId) {
  setObjectName(QStringLiteral("loanPaymentDialog"));
  QLineEdit* amount = addField(QStringLiteral("Payment Amount (₹)"), QStringLiteral("field:amount"));
  addButtons(QStringLiteral("Record"), theme::kPrimary);
  amount->setFocus();
}

void LoanPaymentDialog::confirm() {
  const double amount = cash_bank::amountOrZero(field(QStringLiteral("field:amount"))->text());
  if (!(amount > 0)) return;
  if (run("Error recording loan payment: ", [&] { state_.recordLoanPayment(loanId_, amount); })) accept();
}

}  // namespace zelk

#include "moc_add_loan_dialog.cpp"
