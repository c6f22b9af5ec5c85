/*
 * Collects the texts for a new loan account, or the amount of one payment on an existing loan, and
 * hands them to the app state. Both dialogs read their inputs back by the object names given in
 * their constructors, and both close only when run() reports success. The payment dialog keeps the
 * loan's id for the store call; the loan's name serves just the title.
 */
#include "screens/cash_bank/add_loan_dialog.h"

#include "providers/app_provider.h"
#include "screens/cash_bank/cash_bank_format.h"
#include "screens/cash_bank/loan_rows.h"
#include "widgets/theme.h"

#include <QLineEdit>

namespace zelk {

AddLoanDialog::AddLoanDialog(QWidget* parent, AppProvider& state, Clock& clock)
    : NewRecordDialog(parent, QStringLiteral("Add Loan Account"), Symbol::bank, state, clock,
                      {QStringLiteral("Loan Taken"), QStringLiteral("Loan Given")}, QStringLiteral("loanKind")) {
  setObjectName(QStringLiteral("addLoanDialog"));
  QLineEdit* name = addField(QStringLiteral("Loan Account Name *"), QStringLiteral("field:name"));
  addField(QStringLiteral("Lender / Borrower Name *"), QStringLiteral("field:party"));
  addField(QStringLiteral("Principal Amount (₹) *"), QStringLiteral("field:principal"));
  // The third argument is the placeholder, left empty here, and the fourth the start text, so the
  // rate begins as a real "0".
  addField(QStringLiteral("Annual Interest Rate (%)"), QStringLiteral("field:rate"), {}, QStringLiteral("0"));
  addButtons(QStringLiteral("Create Loan"), theme::kPrimary);
  name->setFocus();
}

void AddLoanDialog::confirm() {
  const LoanEntry entry{secondKind(), field(QStringLiteral("field:name"))->text(),
                        field(QStringLiteral("field:party"))->text(), field(QStringLiteral("field:principal"))->text(),
                        field(QStringLiteral("field:rate"))->text()};
  const std::optional<LoanAccount> loan = loanFromEntry(entry, now());
  if (!loan) return;
  if (run("Error adding loan account: ", [&] { state().addLoanAccount(*loan); })) accept();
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
  // The negated test also refuses NaN, which `amount <= 0` would let through.
  if (!(amount > 0)) return;
  if (run("Error recording loan payment: ", [&] { state_.recordLoanPayment(loanId_, amount); })) accept();
}

}  // namespace zelk

#include "moc_add_loan_dialog.cpp"
