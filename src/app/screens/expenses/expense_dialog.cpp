/*
 * A modal form that records a new business expense, edits a stored one or starts a new one from a
 * copy. The constructor fills the widgets from one DialogFields value; fields() reads them back,
 * both to detect unsaved changes and to save. Type, category and the custom flag live in members,
 * and fillCategories() brings the cards and the combo box in line with them. save() checks rights,
 * amount, account and, for an edit, the PIN before it calls AppProvider, and closes the dialog
 * only on success.
 */
#include "screens/expenses/expense_dialog.h"

#include "core/database/posting_rules.h"
#include "models/date_format.h"
#include "core/utils/debug_log.h"
#include "providers/app_provider.h"
#include "screens/expenses/expense_rights.h"
#include "screens/shared/require_pin.h"
#include "utils/money_format.h"
#include "widgets/date_filter_modal.h"
#include "widgets/message_bar.h"
#include "widgets/number_field_mark.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"
#include "widgets/unsaved_changes_prompt.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelk {
namespace {

const QString kIndirect = QString::fromLatin1(expense_notes::kIndirect);
const QString kDirect = QString::fromLatin1(expense_notes::kDirect);
const QString kCustomEntry = QString::fromLatin1(expense_notes::kCustomCategoryEntry);

// A label above its field.
QWidget* labelled(const QString& label, QWidget* field) {
  // Caption and field share one wrapper, so hiding the wrapper hides both. The account choice and
  // the custom category name depend on this.
  auto* box = new QWidget;
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  auto* caption = new QLabel(label);
  theme::setRole(caption, "caption");
  layout->addWidget(caption);
  layout->addWidget(field);
  return box;
}

QPushButton* typeCard(const QString& title, const QString& line, const QString& name) {
  // The two lines are labels that wrap, so both cards fit side by side on a narrow window.
  auto* card = new QPushButton;
  card->setObjectName(name);
  // The button has no text of its own, only child labels, so it needs an explicit accessible name.
  card->setAccessibleName(title);
  card->setCheckable(true);
  card->setMinimumHeight(58);
  card->setMinimumWidth(0);
  // Ignoring the width hint lets the row divide its width between the cards, whatever the length
  // of their texts.
  card->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  auto* lines = new QVBoxLayout(card);
  lines->setContentsMargins(12, 8, 12, 8);
  lines->setSpacing(2);
  for (const QString& text : {title, line}) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    // Clicks on the text fall through to the button below; without this the labels would be the
    // ones receiving them.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    lines->addWidget(label);
  }
  return card;
}

// Sets the checked state as well as the colours. A click toggles a checkable button by itself, so
// clicking the selected card again would leave it unchecked if this did not run afterwards.
void styleCard(QPushButton* card, bool selected, const QColor& accent) {
  card->setChecked(selected);
  const QColor text = selected ? accent : theme::kText;
  card->setStyleSheet(QStringLiteral("QPushButton { border-radius: %1px; border: %2px solid %3; background: %4; }"
                                     " QLabel { color: %5; font-weight: 600; background: transparent; }")
                          .arg(theme::kRadius)
                          .arg(selected ? 2 : 1)
                          .arg((selected ? accent : theme::kBorder).name(),
                               (selected ? theme::tint(accent, 0.10) : theme::kSurface).name(), text.name()));
}

// The modes offered to the user. The list is static, so the returned reference stays valid between
// calls. A stored mode that is not in it is added to the combo box by the constructor.
const std::vector<std::pair<QString, PaymentMode>>& modeChoices() {
  static const std::vector<std::pair<QString, PaymentMode>> choices{
      {QStringLiteral("Cash"), PaymentMode::cash},
      {QStringLiteral("UPI / QR"), PaymentMode::upi},
      {QStringLiteral("Bank Transfer (NEFT/IMPS)"), PaymentMode::bankTransfer},
      {QStringLiteral("Cheque"), PaymentMode::cheque}};
  return choices;
}

}  // namespace

ExpenseDialog::ExpenseDialog(AppProvider& state, std::optional<Invoice> expense, QWidget* parent, const Clock& clock)
    : ExpenseDialog(state, std::move(expense), false, parent, clock) {}

// The source only fills the form; the `true` makes the main constructor leave expense_ empty, so
// saving creates a new record.
ExpenseDialog::ExpenseDialog(AppProvider& state, CopyOf copy, QWidget* parent, const Clock& clock)
    : ExpenseDialog(state, std::move(copy.source), true, parent, clock) {}

// expense_ is what separates an edit from a new record everywhere else in the dialog. For a copy
// it stays empty although `fill` has a value, so title, button text and save() all treat the copy
// as new.
ExpenseDialog::ExpenseDialog(AppProvider& state, std::optional<Invoice> fill, bool copy, QWidget* parent,
                             const Clock& clock)
    : QDialog(parent), state_(state), expense_(copy ? std::nullopt : fill) {
  setObjectName(QStringLiteral("expenseDialog"));
  setModal(true);
  // Today comes from the clock passed in, so the default date and the last selectable date follow
  // that clock.
  const QDate today = QDateTime::fromMSecsSinceEpoch(clock.nowMs()).date();
  expense_notes::DialogFields start =
      fill ? expense_notes::restoreFields(*fill, today) : expense_notes::newExpenseFields(today);
  // A copy keeps the source's other restored fields but is dated today.
  if (copy) start.date = today;
  // These three are set before any category widget exists; fillCategories() applies them near the
  // end of the constructor.
  type_ = start.type;
  category_ = start.category;
  customCategory_ = start.customCategory;
  const bool edit = expense_.has_value();
  setWindowTitle(edit ? QStringLiteral("Edit Business Expense") : QStringLiteral("Record Business Expense"));
  setMaximumWidth(520);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  auto* header = new QWidget;
  auto* headerRow = new QHBoxLayout(header);
  headerRow->setContentsMargins(20, 14, 12, 10);
  auto* titles = new QVBoxLayout;
  auto* title = new QLabel(windowTitle());
  title->setObjectName(QStringLiteral("expense:title"));
  theme::setRole(title, "title");
  titles->addWidget(title);
  if (edit) {
    auto* number = new QLabel(expense_->invoiceNumber);
    number->setObjectName(QStringLiteral("expense:number"));
    theme::setRole(number, "muted");
    titles->addWidget(number);
  }
  headerRow->addLayout(titles, 1);
  auto* close = symbolButton(Symbol::close, QStringLiteral("Close"), QStringLiteral("expense:close"));
  // reject() is virtual, so this reaches the override below and its question about unsaved
  // changes. Cancel works the same way.
  connect(close, &QToolButton::clicked, this, &QDialog::reject);
  headerRow->addWidget(close, 0, Qt::AlignTop);
  outer->addWidget(header);

  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* body = new QWidget;
  auto* form = new QVBoxLayout(body);
  form->setContentsMargins(20, 4, 20, 12);
  form->setSpacing(12);

  // Read once while the form is built; a later change of the setting does not reach an open
  // dialog.
  const bool hindi = state_.getSetting(QStringLiteral("app_language"), QStringLiteral("en")) == QLatin1String("hi");
  auto* typeHeading = new QLabel(hindi ? QStringLiteral("खर्च का प्रकार *") : QStringLiteral("EXPENSE TYPE *"));
  typeHeading->setObjectName(QStringLiteral("expense:typeHeading"));
  theme::setRole(typeHeading, "caption");
  form->addWidget(typeHeading);
  auto* cards = new QHBoxLayout;
  indirectCard_ = typeCard(QStringLiteral("Indirect Expense"), QStringLiteral("Office, Rent, Salary, Tea (P&L)"),
                           QStringLiteral("expense:type:Indirect"));
  directCard_ = typeCard(QStringLiteral("Direct Expense"), QStringLiteral("Freight, Factory, Labor, Fuel"),
                         QStringLiteral("expense:type:Direct"));
  connect(indirectCard_, &QPushButton::clicked, this, [this] { chooseType(kIndirect); });
  connect(directCard_, &QPushButton::clicked, this, [this] { chooseType(kDirect); });
  cards->addWidget(indirectCard_);
  cards->addWidget(directCard_);
  form->addLayout(cards);

  categoryBox_ = new QComboBox;
  categoryBox_->setObjectName(QStringLiteral("expense:category"));
  auto* categoryField = new QWidget;
  auto* categoryLayout = new QVBoxLayout(categoryField);
  categoryLayout->setContentsMargins(0, 0, 0, 0);
  categoryLayout->setSpacing(4);
  categoryLabel_ = new QLabel;
  theme::setRole(categoryLabel_, "caption");
  categoryLayout->addWidget(categoryLabel_);
  categoryLayout->addWidget(categoryBox_);
  form->addWidget(categoryField);
  // activated fires only for a choice the user makes. fillCategories() can therefore clear and
  // refill the box without categoryChosen() overwriting the members.
  connect(categoryBox_, &QComboBox::activated, this, &ExpenseDialog::categoryChosen);

  customName_ = new QLineEdit(start.customCategoryName);
  customName_->setObjectName(QStringLiteral("expense:customCategory"));
  customName_->setPlaceholderText(QStringLiteral("e.g. Machine Lubricants, Tool Sharpening"));
  auto* customBox = labelled(QStringLiteral("Custom Category Name *"), customName_);
  customBox->setObjectName(QStringLiteral("expense:customCategoryBox"));
  form->addWidget(customBox);

  amount_ = new QLineEdit(start.amountText);
  amount_->setObjectName(QStringLiteral("expense:amount"));
  amount_->setPlaceholderText(QStringLiteral("₹ "));
  amount_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  watchNumberField(amount_);
  date_ = new QDateEdit;
  date_->setObjectName(QStringLiteral("expense:date"));
  date_->setDisplayFormat(dayMonthYearFormat());
  date_->setCalendarPopup(true);
  // A stored date outside the picker's years stays as it is instead of being clamped.
  const QDate first(2020, 1, 1), last = DateFilterModal::lastSelectableDate(today);
  // The usual range is widened just enough to take in the stored date: an expense of 2019-05-10
  // makes the range begin on that day.
  date_->setDateRange(std::min(first, start.date), std::max(last, start.date));
  date_->setDate(start.date);
  paidTo_ = new QLineEdit(start.paidTo);
  paidTo_->setObjectName(QStringLiteral("expense:paidTo"));
  paidTo_->setPlaceholderText(QStringLiteral("e.g. Transporter, Landlord"));
  reference_ = new QLineEdit(start.reference);
  reference_->setObjectName(QStringLiteral("expense:reference"));
  reference_->setPlaceholderText(QStringLiteral("e.g. Bilty #, Receipt #"));
  amountBox_ = labelled(QStringLiteral("Expense Amount (₹) *"), amount_);
  dateBox_ = labelled(QStringLiteral("Date"), date_);
  paidToBox_ = labelled(QStringLiteral("Paid To (Person / Vendor)"), paidTo_);
  refBox_ = labelled(QStringLiteral("Ref / Bilty / Bill No."), reference_);
  // Amount and date share their row 6 : 5, payee and reference theirs equally; a narrow
  // window stands them one under the other.
  topPair_ = new QBoxLayout(QBoxLayout::LeftToRight);
  topPair_->setSpacing(12);
  topPair_->addWidget(amountBox_, 6);
  topPair_->addWidget(dateBox_, 5);
  secondPair_ = new QBoxLayout(QBoxLayout::LeftToRight);
  secondPair_->setSpacing(12);
  secondPair_->addWidget(paidToBox_, 1);
  secondPair_->addWidget(refBox_, 1);
  form->addLayout(topPair_);
  form->addLayout(secondPair_);

  mode_ = new QComboBox;
  mode_->setObjectName(QStringLiteral("expense:mode"));
  // The mode travels as an int in the item data, and fields() and needsAccount() cast it back, so
  // the visible labels can change freely.
  for (const auto& [label, mode] : modeChoices()) mode_->addItem(label, static_cast<int>(mode));
  // A stored credit expense keeps its mode until the user picks another.
  if (mode_->findData(static_cast<int>(start.paymentMode)) < 0)
    mode_->addItem(paymentModeName(start.paymentMode), static_cast<int>(start.paymentMode));
  // The lookup finds an entry for certain, since a missing mode was added just above.
  mode_->setCurrentIndex(mode_->findData(static_cast<int>(start.paymentMode)));
  form->addWidget(labelled(QStringLiteral("Payment Mode"), mode_));

  account_ = new QComboBox;
  account_->setObjectName(QStringLiteral("expense:account"));
  account_->setPlaceholderText(QStringLiteral("Choose the account"));
  // The text shows the bank as well, but the data holds only the display name. That name is what
  // fields() returns and what the lookup by notes searches for.
  for (const BankAccount& account : state_.bankAccounts())
    account_->addItem(account.accountDisplayName + QStringLiteral(" (") + account.bankName + ')',
                      account.accountDisplayName);
  // A stored expense opens on the account its passbook row is on, else the one its notes name.
  int shownAccount = -1;
  // A copy has no expense_, so it skips the passbook lookup and goes by the account named in its
  // notes.
  if (expense_ && expense_->id) {
    if (const std::optional<qint64> booked = state_.bankAccountOfDocument(*expense_->id)) {
      const auto& accounts = state_.bankAccounts();
      for (std::size_t i = 0; i < accounts.size(); ++i)
        if (accounts[i].id == booked) shownAccount = static_cast<int>(i);
    }
  }
  // findData() gives -1 for an account that is no longer in the list.
  if (shownAccount < 0 && !start.bankAccount.isEmpty()) shownAccount = account_->findData(start.bankAccount);
  // With -1 nothing is selected and the placeholder shows. save() then insists on a choice,
  // provided needsAccount() holds.
  account_->setCurrentIndex(shownAccount);
  accountBox_ = labelled(QStringLiteral("Paid From Account"), account_);
  form->addWidget(accountBox_);
  connect(mode_, &QComboBox::currentIndexChanged, this, [this] { showAccountChoice(); });
  // The mode was set before the signal was connected, so the first visibility has to be worked out
  // by hand.
  showAccountChoice();

  notes_ = new QPlainTextEdit(start.freeNotes);
  notes_->setObjectName(QStringLiteral("expense:notes"));
  notes_->setPlaceholderText(QStringLiteral("Optional description of this expense..."));
  // Room for two lines of text plus 18 pixels.
  notes_->setFixedHeight(notes_->fontMetrics().lineSpacing() * 2 + 18);
  form->addWidget(labelled(QStringLiteral("Notes / Remarks"), notes_));
  form->addStretch(1);
  scroll->setWidget(body);
  outer->addWidget(scroll, 1);

  // The footer sits outside the scroll area, so Save and Cancel stay visible however far the form
  // is scrolled.
  auto* footer = new QWidget;
  auto* footerRow = new QHBoxLayout(footer);
  footerRow->setContentsMargins(20, 10, 20, 16);
  footerRow->addStretch(1);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"));
  cancel->setObjectName(QStringLiteral("expense:cancel"));
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  save_ = new QPushButton(edit ? QStringLiteral("Update Expense") : QStringLiteral("Save Expense"));
  save_->setObjectName(QStringLiteral("expense:save"));
  theme::setRole(save_, "primary");
  connect(save_, &QPushButton::clicked, this, &ExpenseDialog::save);
  footerRow->addWidget(cancel);
  footerRow->addWidget(save_);
  outer->addWidget(footer);

  fillCategories();
  arrangeFields();
  const QWidget* window = parent ? parent->window() : nullptr;
  // Takes the height of the parent's window, else that of the screen, else 768.
  const int height = window ? window->height() : (screen() ? screen()->availableGeometry().height() : 768);
  // Caps the dialog at nine tenths of that height but not below 320: a window of 1000 allows 900,
  // one of 300 gives 320.
  setMaximumHeight(std::max(320, height * 9 / 10));
  // Opens 720 high when the cap permits; a window of 700 has a cap of 630, so the dialog opens at
  // 630.
  resize(520, std::min(maximumHeight(), 720));
  // The snapshot that reject() compares with. It must come last: fillCategories() may replace a
  // category that is not in the list, and a snapshot taken earlier would make an untouched form
  // look edited.
  opened_ = fields();
}

void ExpenseDialog::reject() {
  // Both sides come from fields(), so a change that is typed and then undone does not raise the
  // question.
  if (fields() != opened_) {
    switch (askToLeaveEditor(this)) {
      case LeaveChoice::stay: return;
      // Leaves the switch and goes on to the plain reject() below, which closes without saving.
      case LeaveChoice::discard: break;
      case LeaveChoice::save:
        // A save that goes through closes the dialog; a refused one keeps it open.
        save();
        return;
    }
  }
  QDialog::reject();
}

bool ExpenseDialog::needsAccount() const {
  // An account is asked for only when the mode is not cash and there is a real choice: UPI with
  // two accounts needs one, UPI with a single account does not.
  return !posting::paidInCash(static_cast<PaymentMode>(mode_->currentData().toInt())) && account_->count() > 1;
}

// Hiding keeps the selection, so it is still there when the user returns to a mode that needs it;
// fields() leaves it out in the meantime.
void ExpenseDialog::showAccountChoice() { accountBox_->setVisible(needsAccount()); }

void ExpenseDialog::chooseType(const QString& type) {
  type_ = type;
  // Moves to the first category of the type, even when the type already chosen is clicked again.
  // The custom flag is dropped, but the text typed as a custom name stays in its hidden field.
  category_ = expense_notes::categoriesOf(type).first();
  customCategory_ = false;
  fillCategories();
}

void ExpenseDialog::fillCategories() {
  const QStringList& list = expense_notes::categoriesOf(type_);
  // Keeps category_ a member of the current list, so the indexOf() further down cannot return -1.
  // This also gives a custom expense an ordinary category to fall back on.
  if (!list.contains(category_)) category_ = list.first();
  styleCard(indirectCard_, type_ == kIndirect, QColor("#E11D48"));
  styleCard(directCard_, type_ == kDirect, QColor("#0284C7"));
  categoryLabel_->setText(type_ + QStringLiteral(" Category *"));
  categoryBox_->clear();
  for (const QString& name : list) categoryBox_->addItem(name);
  categoryBox_->addItem(kCustomEntry);
  // The custom entry is added after the listed ones, so its index is the last: with 8 categories
  // it is 8. The listed names keep the positions they have in `list`.
  const int custom = categoryBox_->count() - 1;
  QFont bold = categoryBox_->font();
  bold.setBold(true);
  categoryBox_->setItemData(custom, bold, Qt::FontRole);
  categoryBox_->setItemData(custom, QColor("#E11D48"), Qt::ForegroundRole);
  categoryBox_->setCurrentIndex(customCategory_ ? custom : list.indexOf(category_));
  // The parent is the wrapper made by labelled(), so caption and field appear together.
  customName_->parentWidget()->setVisible(customCategory_);
}

void ExpenseDialog::categoryChosen(int index) {
  const QString text = categoryBox_->itemText(index);
  // category_ is left as it was here; customCategory_ alone marks the choice, and the name is
  // taken from the text field when the form is read.
  if (text == kCustomEntry) {
    customCategory_ = true;
    customName_->parentWidget()->setVisible(true);
    customName_->setFocus();
    return;
  }
  category_ = text;
  customCategory_ = false;
  customName_->parentWidget()->setVisible(false);
}

void ExpenseDialog::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  arrangeFields();
}

void ExpenseDialog::arrangeFields() {
  // Measures the parent's window and not the dialog, whose own width is capped at 520 and says
  // little about the space there is.
  const QWidget* window = parentWidget() ? parentWidget()->window() : this;
  // A window 479 wide stacks the pairs; at 480 they stand side by side. The choice is renewed only
  // when the dialog itself is resized.
  const auto direction = window->width() < 480 ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
  topPair_->setDirection(direction);
  secondPair_->setDirection(direction);
}

// Used for the opening snapshot, the check in reject() and save(), so an input missing here would
// be neither noticed as changed nor saved. Reference, notes and payee are trimmed, so added outer
// spaces do not count as an edit; the amount and the custom name are kept as typed.
expense_notes::DialogFields ExpenseDialog::fields() const {
  expense_notes::DialogFields f;
  f.amountText = amount_->text();
  f.paymentMode = static_cast<PaymentMode>(mode_->currentData().toInt());
  f.type = type_;
  f.category = category_;
  f.customCategory = customCategory_;
  f.customCategoryName = customName_->text();
  f.reference = reference_->text().trimmed();
  f.freeNotes = notes_->toPlainText().trimmed();
  f.paidTo = paidTo_->text().trimmed();
  // Left empty when no account is needed or none is picked, so a hidden selection cannot end up in
  // the record.
  if (needsAccount() && account_->currentIndex() >= 0) f.bankAccount = account_->currentData().toString();
  f.date = date_->date();
  return f;
}

void ExpenseDialog::report(const QString& text) {
  // Shown on the parent when there is one, because the dialog closes straight after a successful
  // save.
  showMessageBar(parentWidget() ? parentWidget() : this, text, MessageKind::Success);
}

void ExpenseDialog::save() {
  const bool edit = expense_.has_value();
  // The rights check comes first, before any input is looked at, and a refusal leaves the form as
  // it is.
  if (!expenseActionAllowed(state_, this, edit ? "edit" : "create",
                            edit ? QStringLiteral("Edit Expense") : QStringLiteral("Create Expense Voucher")))
    return;
  const expense_notes::DialogFields f = fields();
  // The amount is checked on the raw text; an empty result stops the save with a message and the
  // dialog stays open for correction.
  const auto amount = expense_notes::validAmount(f.amountText);
  if (!amount) {
    showMessageBar(this, QString::fromLatin1(expense_notes::kInvalidAmountMessage), MessageKind::Error, 4000);
    return;
  }
  if (needsAccount() && f.bankAccount.isEmpty()) {
    showMessageBar(this, QStringLiteral("Choose the account this expense was paid from."), MessageKind::Error, 4000);
    return;
  }
  const QString category = expense_notes::savedCategory(f);
  const QString dateText = formatDayMonthYear(f.date);
  // Turns null if the dialog is destroyed during one of the calls below. Each later use of a
  // member depends on this being checked first.
  QPointer<ExpenseDialog> self(this);
  // Only an edit asks for the PIN, and only after the input has passed, so nobody types it for a
  // form that is then refused. `self` is tested after the prompt because the dialog may have gone
  // while it was open.
  if (edit && (!requirePin(this, state_, PinAction::editDocument) || !self)) return;
  // Blocks a second click while the record is being written.
  save_->setEnabled(false);
  try {
    if (!edit) {
      // Category, payee and reference go in as separate arguments; the notes argument carries the
      // type, the free notes and the account.
      state_.recordExpense(category, dateText,
                           expense_notes::newExpenseNotesArgument(f.type, f.freeNotes, f.bankAccount), f.paidTo,
                           f.paymentMode, *amount, f.reference);
      if (!self) return;
      report(QStringLiteral("%1 Expense of ₹%2 for %3 saved successfully!")
                 .arg(f.type, formatIndianNumber(*amount), category));
    } else {
      Invoice::Changes changes;
      // Without a payee the category stands in as the party name.
      changes.partyName = f.paidTo.isEmpty() ? category : f.paidTo;
      changes.date = dateText;
      // An edited expense is written as fully paid: an amount of 500 sets subtotal, grand total
      // and paid to 500 and the balance to 0.
      changes.subtotal = *amount;
      changes.grandTotal = *amount;
      changes.paidAmount = *amount;
      changes.balanceDue = 0.0;
      changes.paymentMode = f.paymentMode;
      // Unlike a new record, an edit builds the notes here with category and reference included.
      changes.notes = expense_notes::editedExpenseNotes(f.type, category, f.reference, f.freeNotes, f.bankAccount);
      // Passes the changed copy together with the document as it was when the dialog opened.
      state_.updateInvoice(expense_->copyWith(changes), *expense_);
      if (!self) return;
      report(QStringLiteral("%1 Expense %2 updated successfully!").arg(f.type, expense_->invoiceNumber));
    }
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Expense save failed"), error);
    if (!self) return;
    // The dialog stays open with its input untouched, so the button is enabled again for another
    // try.
    save_->setEnabled(true);
    showMessageBar(this, QStringLiteral("The expense could not be saved: ") + QString::fromUtf8(error.what()),
                   MessageKind::Error);
    return;
  }
  // Closes through accept() and not reject(), so the question about unsaved changes is not asked
  // after a save.
  accept();
}

}  // namespace zelk

#include "moc_expense_dialog.cpp"
