/*
 * Runs one form for both adding and editing a bank account, with edited_ deciding the titles,
 * start values and store call. confirm() reads the inputs into a BankAccountEntry, has it checked
 * against the state's accounts, and only then builds the account to store. A refused entry or a
 * failed store call leaves the dialog open. showAddBankDialog() wraps the add case in a blocking
 * call that returns the stored account.
 */
#include "screens/cash_bank/bank_account_dialog.h"

#include "core/utils/clock.h"
#include "models/date_format.h"
#include "providers/app_provider.h"
#include "screens/cash_bank/bank_account_entry.h"
#include "screens/cash_bank/cash_bank_access.h"
#include "widgets/message_bar.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace zelk {

// The base initialiser tests `edited` before the member initialiser moves it into edited_, because
// bases are initialised first. The body therefore reads edited_ and not the parameter.
BankAccountDialog::BankAccountDialog(QWidget* parent, AppProvider& state, Clock& clock,
                                     std::optional<BankAccount> edited)
    : CashBankDialog(parent, edited ? QStringLiteral("Edit Bank Account") : QStringLiteral("Add Bank Account"),
                     edited ? Symbol::gear : Symbol::bank, theme::kPrimary),
      state_(state),
      clock_(clock),
      edited_(std::move(edited)) {
  setObjectName(edited_ ? QStringLiteral("editBankDialog") : QStringLiteral("addBankDialog"));
  const bool add = !edited_;
  // The braces fill BankAccountEntry by position: six empty texts, then "0" for the seventh field,
  // openingBalance.
  const BankAccountEntry start =
      edited_ ? entryOf(*edited_) : BankAccountEntry{{}, {}, {}, {}, {}, {}, QStringLiteral("0")};
  // Placeholders appear only when adding; the edit form gives an empty one, so a blank field there
  // is not mistaken for an example.
  auto hint = [add](const char* text) { return add ? QString::fromUtf8(text) : QString(); };
  addField(QStringLiteral("Account Display Name *"), QStringLiteral("field:displayName"),
           hint("e.g. HDFC Current A/c or BANK"), start.displayName);
  addField(QStringLiteral("Bank Name *"), QStringLiteral("field:bankName"),
           hint("e.g. State Bank of India, HDFC, ICICI"), start.bankName);
  addField(QStringLiteral("Account Number"), QStringLiteral("field:accountNumber"), hint("Enter bank account number"),
           start.accountNumber);
  // IFSC and branch share one row.
  auto* pair = new QHBoxLayout;
  pair->setSpacing(10);
  // These two inputs are built by hand to sit side by side, but they need object names of the same
  // form as the others, since confirm() reads them through field() too.
  for (const auto& [label, name, text, value] :
       {std::tuple{"IFSC Code", "field:ifsc", "e.g. SBIN0001234", start.ifscCode},
        std::tuple{"Branch Name", "field:branch", "e.g. Connaught Place", start.branchName}}) {
    auto* box = new QVBoxLayout;
    box->setSpacing(4);
    auto* caption = new QLabel(QString::fromLatin1(label));
    caption->setStyleSheet(QStringLiteral("font-weight: 600;"));
    auto* edit = new QLineEdit(value);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setPlaceholderText(hint(text));
    box->addWidget(caption);
    box->addWidget(edit);
    pair->addLayout(box, 1);
  }
  form()->addLayout(pair);
  addField(QStringLiteral("UPI ID (For QR Payment)"), QStringLiteral("field:upi"), hint("e.g. store@upi"), start.upiId);
  addField(QStringLiteral("Opening Balance (₹)"), QStringLiteral("field:opening"), hint("0.00"), start.openingBalance,
           add ? QString() : QStringLiteral("Initial balance before transactions"));
  addButtons(add ? QStringLiteral("Save Bank") : QStringLiteral("Update Bank"), theme::kPrimary);
  field(QStringLiteral("field:displayName"))->setFocus();
}

void BankAccountDialog::confirm() {
  // The texts go in by position and all are QStrings, so two swapped lines would still compile and
  // store one text in the other's place. The order must stay that of the fields in
  // BankAccountEntry.
  BankAccountEntry entry{
      field(QStringLiteral("field:displayName"))->text(),   field(QStringLiteral("field:bankName"))->text(),
      field(QStringLiteral("field:accountNumber"))->text(), field(QStringLiteral("field:ifsc"))->text(),
      field(QStringLiteral("field:branch"))->text(),        field(QStringLiteral("field:upi"))->text(),
      field(QStringLiteral("field:opening"))->text()};
  // The edited account's id is passed along so that saving it with its number unchanged does not
  // count as a duplicate of itself.
  if (const auto problem =
          bankAccountEntryProblem(entry, state_.bankAccounts(), edited_ ? edited_->id : std::nullopt)) {
    tell(*problem);
    return;
  }
  if (!edited_) {
    const BankAccount account =
        newBankAccount(entry, formatIsoDateTime(QDateTime::fromMSecsSinceEpoch(clock_.nowMs())));
    // Returning here on failure leaves stored_ empty, so storedAccount() reports an account only
    // after a successful add.
    if (!run("Error adding bank account: ", [&] { state_.addBankAccount(account); })) return;
    // The state selects the account it has just stored.
    stored_ = state_.selectedBankAccount();
    accept();
    return;
  }
  const BankAccount account = editedBankAccount(entry, *edited_);
  if (!run("Error updating bank account: ", [&] { state_.updateBankAccount(account); })) return;
  // The parent is fetched before accept(), and held weakly because code that reacts to the closing
  // may destroy it. The message uses the local `account`, not the dialog's members.
  QPointer<QWidget> anchor = parentWidget();
  accept();
  if (anchor) {
    showMessageBar(anchor,
                   QStringLiteral("Bank \"") + account.accountDisplayName + QStringLiteral("\" updated successfully!"),
                   MessageKind::Success);
  }
}

std::optional<BankAccount> showAddBankDialog(QWidget* parent, AppProvider& state) {
  return showAddBankDialog(parent, state, systemClock());
}

// exec() blocks until the user is done, so the dialog can live on the stack. The account is
// returned by value because the dialog that holds it ends with this function.
std::optional<BankAccount> showAddBankDialog(QWidget* parent, AppProvider& state, Clock& clock) {
  if (!cash_bank::allowed(parent, state, "create", QStringLiteral("Add Bank Account"))) return std::nullopt;
  BankAccountDialog dialog(parent, state, clock);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.storedAccount();
}

}  // namespace zelk

#include "moc_bank_account_dialog.cpp"
