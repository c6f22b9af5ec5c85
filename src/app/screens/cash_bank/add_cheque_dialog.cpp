/*
 * Lays out the cheque form and turns its typed texts into a cheque handed to the app state. The
 * constructor gives the inputs their object names and confirm() looks them up by the same names,
 * so the two must change together.
 */
#include "screens/cash_bank/add_cheque_dialog.h"

#include "providers/app_provider.h"
#include "screens/cash_bank/cheque_rows.h"
#include "widgets/theme.h"

#include <QLineEdit>

namespace zelk {

AddChequeDialog::AddChequeDialog(QWidget* parent, AppProvider& state, Clock& clock)
    : NewRecordDialog(parent, QStringLiteral("Add Cheque Record"), Symbol::receipt, state, clock,
                      {QStringLiteral("Cheque Received"), QStringLiteral("Cheque Issued")},
                      QStringLiteral("chequeKind")) {
  setObjectName(QStringLiteral("addChequeDialog"));
  QLineEdit* number = addField(QStringLiteral("Cheque Number *"), QStringLiteral("field:number"));
  addField(QStringLiteral("Party Name *"), QStringLiteral("field:party"));
  addField(QStringLiteral("Bank Name *"), QStringLiteral("field:bank"));
  addField(QStringLiteral("Amount (₹) *"), QStringLiteral("field:amount"));
  addButtons(QStringLiteral("Save Cheque"), theme::kPrimary);
  number->setFocus();
}

void AddChequeDialog::confirm() {
  const ChequeEntry entry{secondKind(), field(QStringLiteral("field:number"))->text(),
                          field(QStringLiteral("field:party"))->text(), field(QStringLiteral("field:bank"))->text(),
                          field(QStringLiteral("field:amount"))->text()};
  // An entry that gives no cheque ends here, before anything is stored, and the dialog stays open
  // for correction.
  const std::optional<Cheque> cheque = chequeFromEntry(entry, now());
  if (!cheque) return;
  // accept() depends on the result of run(), so an add that fails does not close the dialog.
  if (run("Error adding cheque: ", [&] { state().addCheque(*cheque); })) accept();
}

}  // namespace zelk

#include "moc_add_cheque_dialog.cpp"
