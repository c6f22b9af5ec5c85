/*
 * Creates the payment page's widgets and arranges them: a title bar, a scrolling card with two
 * columns, a status line and a grid of actions. build() runs once from the constructor, makes the
 * columns and connects the signals; texts and visibility that depend on state are left to
 * refresh(). User actions go to the editor's setters and dialogs, while typing in the amount or
 * number calls refresh() directly. resizeEvent() compares the width with one threshold and, when
 * it is crossed, turns the columns and has layoutActions() place the same buttons anew.
 */
#include "screens/payments/payment_editor.h"

#include "core/utils/clock.h"
#include "models/date_format.h"
#include "core/utils/debug_log.h"
#include "providers/app_provider.h"
#include "screens/cash_bank/bank_account_dialog.h"
#include "screens/parties/add_party_dialog.h"
#include "screens/billing_shared/attachment_dialog.h"
#include "screens/payments/payment_link_dialog.h"
#include "screens/payments/payment_notes.h"
#include "screens/payments/payment_party_picker.h"
#include "screens/shared/require_pin.h"
#include "services/file_download_service.h"
#include "services/whatsapp_service.h"
#include "utils/money_format.h"
#include "utils/number_field.h"
#include "widgets/date_filter_modal.h"
#include "widgets/number_field_mark.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSet>
#include <QStringList>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <exception>

// The payment page's fields, columns and actions, and how they stack on a narrow window.

namespace zelk {

namespace {

// Up to this width the columns stack and the actions take whole rows.
constexpr int kTwoColumnWidth = 650;

// The box stores each mode's value as item data and both directions go through that data, so rows
// can be reordered freely. A mode missing here cannot be shown; load() turns credit into cash for
// that reason.
const std::pair<PaymentMode, const char*> kModes[] = {{PaymentMode::cash, "Cash"},
                                                      {PaymentMode::cheque, "Cheque"},
                                                      {PaymentMode::upi, "UPI / QR"},
                                                      {PaymentMode::bankTransfer, "Bank Transfer (NEFT/RTGS)"}};

// Created without a parent; the layout it is added to hands it to a widget, which then owns it.
QLabel* fieldLabel(const QString& text) {
  auto* label = new QLabel(text);
  label->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(theme::kText.name()));
  return label;
}

// Falls back to the system clock when none was given. The day is the one in local time.
QDate todayOf(const Clock* clock) {
  return QDateTime::fromMSecsSinceEpoch((clock ? *clock : systemClock()).nowMs()).date();
}

}  // namespace

// Must finish before any state is loaded or refresh() runs, since those use the pointers set here.
// It relies on isEdit(), so `existing_` and `saveAsNew_` have to be initialised already.
void PaymentEditor::build() {
  theme::setRole(this, "page");
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  auto* bar = new QFrame;
  theme::setRole(bar, "bar");
  auto* barLayout = new QHBoxLayout(bar);
  barLayout->setContentsMargins(16, 8, 16, 8);
  auto* title = new QLabel(isEdit() ? side_.editTitle() : side_.kindTitle);
  theme::setRole(title, "heading");
  // Left empty here; refresh() writes the number into it and follows the field as it is typed.
  receiptBadge_ = new QLabel;
  receiptBadge_->setObjectName(QStringLiteral("numberBadge"));
  receiptBadge_->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 8px; padding: 2px 8px;")
                                   .arg(theme::tint(theme::kStaffAccent).name(), theme::kPrimary.name()));
  auto* preview = new QPushButton(QStringLiteral("Print Preview"));
  preview->setObjectName(QStringLiteral("printPreview"));
  preview->setIcon(symbolIcon(Symbol::document, theme::kPrimary, 18));
  preview->setToolTip(QStringLiteral("Print Preview"));
  barLayout->addWidget(title);
  barLayout->addWidget(receiptBadge_);
  barLayout->addStretch(1);
  barLayout->addWidget(preview);
  outer->addWidget(bar);

  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* holder = new QWidget;
  theme::setRole(holder, "page");
  auto* centre = new QHBoxLayout(holder);
  centre->setContentsMargins(12, 12, 12, 12);
  auto* card = new QFrame;
  card->setObjectName(QStringLiteral("paymentCard"));
  theme::setRole(card, "card");
  // On a wide window the card stops growing at 960 pixels, so the fields do not become overlong.
  card->setMaximumWidth(960);
  centre->addStretch(0);
  centre->addWidget(card, 1);
  centre->addStretch(0);
  auto* holderColumn = new QWidget;
  theme::setRole(holderColumn, "page");
  auto* holderLayout = new QVBoxLayout(holderColumn);
  holderLayout->setContentsMargins(0, 0, 0, 0);
  holderLayout->addWidget(holder);
  // The stretch takes spare height below the card, which keeps it at the top of a tall window.
  holderLayout->addStretch(1);
  scroll->setWidget(holderColumn);
  outer->addWidget(scroll, 1);

  auto* cardLayout = new QVBoxLayout(card);
  cardLayout->setContentsMargins(20, 20, 20, 16);
  cardLayout->setSpacing(12);
  columns_ = new QBoxLayout(QBoxLayout::LeftToRight);
  columns_->setSpacing(24);
  // The stretches 11 and 9 share the free width as 55% to 45%: 880 pixels become 484 and 396, as
  // long as the columns' minimum widths allow it.
  columns_->addWidget(buildLeftColumn(), 11);
  columns_->addWidget(buildRightColumn(), 9);
  // Adding the layout to the card's layout also gives both columns their parent.
  cardLayout->addLayout(columns_);

  auto* line = new QFrame;
  line->setFrameShape(QFrame::HLine);
  line->setStyleSheet(QStringLiteral("color: %1;").arg(theme::kBorder.name()));
  cardLayout->addWidget(line);
  status_ = new QLabel;
  status_->setObjectName(QStringLiteral("paymentStatus"));
  status_->setWordWrap(true);
  // Messages can contain file names and exception texts. A label would otherwise guess the format
  // and might render such text as markup.
  status_->setTextFormat(Qt::PlainText);
  // Hidden until message() shows it; refresh() hides it again once a reported amount problem is
  // solved.
  status_->hide();
  cardLayout->addWidget(status_);

  // The button and its count badge sit in one holder, so layoutActions() can move them as a single
  // item.
  linkHolder_ = new QWidget;
  auto* linkLayout = new QHBoxLayout(linkHolder_);
  linkLayout->setContentsMargins(0, 0, 0, 0);
  linkLayout->setSpacing(4);
  linkButton_ = new QPushButton;
  linkButton_->setObjectName(QStringLiteral("linkPayment"));
  linkButton_->setMinimumWidth(240);
  linkBadge_ = new QLabel;
  linkBadge_->setObjectName(QStringLiteral("linkBadge"));
  linkBadge_->setStyleSheet(QStringLiteral("background: %1; color: white; border-radius: 8px; padding: 0 6px;")
                                .arg(side_.accent.name()));
  linkLayout->addWidget(linkButton_, 1);
  linkLayout->addWidget(linkBadge_);
  // Has no text yet, because the wording depends on the width and is set by layoutActions().
  printButton_ = new QPushButton;
  printButton_->setObjectName(side_.printObject);
  theme::setRole(printButton_, "outline");
  // The doubled ampersand shows as a single "&"; one alone would mark a shortcut key.
  savePrintButton_ = new QPushButton(QStringLiteral("Save && Print"));
  savePrintButton_->setObjectName(QStringLiteral("saveAndPrint"));
  theme::setRole(savePrintButton_, "outline");
  saveButton_ = new QPushButton(isEdit() ? QStringLiteral("Update Payment") : QStringLiteral("Save Payment"));
  saveButton_->setObjectName(QStringLiteral("savePayment"));
  theme::setRole(saveButton_, "primary");
  for (QPushButton* b : {linkButton_, printButton_, savePrintButton_, saveButton_}) b->setMinimumHeight(36);
  actions_ = new QGridLayout;
  actions_->setSpacing(8);
  cardLayout->addLayout(actions_);
  // Matches the initial value of `narrow_`. If the two differed, the first resize could return
  // early and leave the wrong arrangement.
  layoutActions(false);

  connect(preview, &QPushButton::clicked, this, &PaymentEditor::printPreview);
  connect(printButton_, &QPushButton::clicked, this, &PaymentEditor::printPreview);
  connect(linkButton_, &QPushButton::clicked, this, &PaymentEditor::openLinkDialog);
  // Wrapped in a lambda because `clicked` carries a checked flag, which a direct connection would
  // pass to save() as its `print` argument.
  connect(savePrintButton_, &QPushButton::clicked, this, [this] { save(true); });
  connect(saveButton_, &QPushButton::clicked, this, [this] { save(false); });
}

// Builds the party, payment mode, account, reference, description and attachment fields. The
// returned widget has no parent yet; build() puts it into the columns, which settles its
// ownership.
QWidget* PaymentEditor::buildLeftColumn() {
  auto* column = new QWidget;
  auto* left = new QVBoxLayout(column);
  left->setContentsMargins(0, 0, 0, 0);
  left->setSpacing(6);
  left->addWidget(fieldLabel(side_.partyLabel));
  auto* partyRow = new QHBoxLayout;
  partyButton_ = new QPushButton;
  partyButton_->setObjectName(QStringLiteral("partyField"));
  partyButton_->setStyleSheet(QStringLiteral("text-align: left; padding: 8px;"));
  // Shown by refresh() only while a party is set.
  clearParty_ = new QPushButton;
  clearParty_->setObjectName(QStringLiteral("clearParty"));
  clearParty_->setIcon(symbolIcon(Symbol::close, theme::kMutedText, 16));
  clearParty_->setToolTip(QStringLiteral("Clear party"));
  clearParty_->setFixedWidth(36);
  auto* picker = new QPushButton;
  picker->setObjectName(QStringLiteral("partyDropDown"));
  picker->setIcon(symbolIcon(Symbol::chevronDown, theme::kMutedText, 16));
  picker->setFixedWidth(36);
  auto* addParty = new QPushButton(side_.addPartyText);
  addParty->setObjectName(QStringLiteral("addParty"));
  addParty->setToolTip(side_.addPartyText);
  partyRow->addWidget(partyButton_, 1);
  partyRow->addWidget(clearParty_);
  partyRow->addWidget(picker);
  partyRow->addWidget(addParty);
  left->addLayout(partyRow);
  balance_ = new QLabel;
  balance_->setObjectName(QStringLiteral("partyBalance"));
  left->addWidget(balance_);
  left->addSpacing(6);
  left->addWidget(fieldLabel(QStringLiteral("Payment Type")));
  modeBox_ = new QComboBox;
  modeBox_->setObjectName(QStringLiteral("paymentType"));
  // The enum value travels as an int in the item data, which refresh() compares and the
  // `activated` handler casts back.
  for (const auto& [mode, text] : kModes) modeBox_->addItem(QString::fromUtf8(text), static_cast<int>(mode));
  left->addWidget(modeBox_);

  // Label, account box and add button share one widget, so refresh() hides them together for cash.
  bankRow_ = new QWidget;
  auto* bankLayout = new QVBoxLayout(bankRow_);
  bankLayout->setContentsMargins(0, 6, 0, 0);
  bankLayout->addWidget(fieldLabel(side_.bankLabel));
  auto* bankLine = new QHBoxLayout;
  bankBox_ = new QComboBox;
  bankBox_->setObjectName(QStringLiteral("bankAccount"));
  noBank_ = new QLabel(QStringLiteral("No bank account added yet. Add your bank to record and track balances."));
  noBank_->setWordWrap(true);
  theme::setRole(noBank_, "muted");
  addBankButton_ = new QPushButton(QStringLiteral("Add New Bank Account"));
  addBankButton_->setObjectName(QStringLiteral("addBank"));
  // The box and the hint have the same stretch because refresh() shows one in place of the other,
  // and the add button then keeps its position.
  bankLine->addWidget(bankBox_, 1);
  bankLine->addWidget(noBank_, 1);
  bankLine->addWidget(addBankButton_);
  bankLayout->addLayout(bankLine);
  left->addWidget(bankRow_);

  left->addSpacing(6);
  referenceLabel_ = fieldLabel(QStringLiteral("Reference No. (Txn ID / UTR)"));
  left->addWidget(referenceLabel_);
  reference_ = new QLineEdit;
  reference_->setObjectName(QStringLiteral("reference"));
  reference_->setPlaceholderText(QStringLiteral("e.g. UPI Ref, IMPS UTR or Cheque number"));
  left->addWidget(reference_);
  auto* smallButtons = new QHBoxLayout;
  descriptionToggle_ = new QPushButton(QStringLiteral("+ ADD DESCRIPTION"));
  descriptionToggle_->setObjectName(QStringLiteral("descriptionToggle"));
  attach_ = new QPushButton(side_.attachText);
  attach_->setObjectName(side_.attachObject);
  smallButtons->addWidget(descriptionToggle_);
  smallButtons->addWidget(attach_);
  smallButtons->addStretch(1);
  left->addLayout(smallButtons);
  descriptionLabel_ = fieldLabel(QStringLiteral("Description / Remarks"));
  descriptionLabel_->setObjectName(QStringLiteral("descriptionLabel"));
  // Label and field start hidden. The field's own hidden flag is the state that refresh() reads to
  // set the label and the toggle's text, so no separate member is needed.
  descriptionLabel_->setVisible(false);
  left->addWidget(descriptionLabel_);
  description_ = new QLineEdit;
  description_->setObjectName(QStringLiteral("description"));
  description_->setPlaceholderText(side_.descriptionHint);
  description_->setVisible(false);
  left->addWidget(description_);
  left->addStretch(1);

  connect(partyButton_, &QPushButton::clicked, this, &PaymentEditor::pickParty);
  connect(picker, &QPushButton::clicked, this, &PaymentEditor::pickParty);
  // Goes through setParty() and not straight to the member, so the links to the old party's
  // documents are dropped as well.
  connect(clearParty_, &QPushButton::clicked, this, [this] { setParty(std::nullopt); });
  connect(addParty, &QPushButton::clicked, this,
          [this] { showAddPartyDialog(this, state_, {}, side_.partyType); });
  // `activated` reports only choices made by the user. With `currentIndexChanged`, the index that
  // refresh() sets would come back as a change of mode.
  connect(modeBox_, &QComboBox::activated, this,
          [this](int index) { setPaymentMode(static_cast<PaymentMode>(modeBox_->itemData(index).toInt())); });
  // Box rows and accounts share their index because refresh() fills the box in the list's order.
  // The bounds check covers a list that has shrunk since then. No refresh() is needed, as the box
  // already shows the choice.
  connect(bankBox_, &QComboBox::activated, this, [this](int index) {
    const auto& accounts = state_.bankAccounts();
    if (index >= 0 && index < static_cast<int>(accounts.size())) bank_ = accounts[static_cast<std::size_t>(index)];
  });
  connect(addBankButton_, &QPushButton::clicked, this, &PaymentEditor::addBank);
  // Uses isHidden() because isVisible() also depends on the parents being shown.
  connect(descriptionToggle_, &QPushButton::clicked, this, [this] {
    // Hidden, the text stays and is still saved.
    description_->setVisible(description_->isHidden());
    refresh();
  });
  connect(attach_, &QPushButton::clicked, this, &PaymentEditor::openReceipt);
  return column;
}

// Builds the number, date, time and amount with its chips. The chips only write text into the
// amount field; everything that depends on the amount follows from its textChanged signal.
QWidget* PaymentEditor::buildRightColumn() {
  auto* column = new QWidget;
  auto* right = new QVBoxLayout(column);
  right->setContentsMargins(0, 0, 0, 0);
  right->setSpacing(6);
  right->addWidget(fieldLabel(side_.numberLabel));
  // A provisional number, so the field is filled even if the next one cannot be read. The
  // constructor or load() replaces it.
  receipt_ = new QLineEdit(state_.paymentNumberPrefix(side_.moneyIn) + QStringLiteral("001"));
  receipt_->setObjectName(side_.numberObject);
  // An existing payment keeps its number.
  receipt_->setReadOnly(isEdit());
  right->addWidget(receipt_);
  auto* when = new QGridLayout;
  when->addWidget(fieldLabel(QStringLiteral("Date")), 0, 0);
  when->addWidget(fieldLabel(QStringLiteral("Time")), 0, 1);
  // Today also bounds the range from below: a clock set to 1 May 2019 starts it on that day and
  // not on 1 January 2020, so the initial date is not moved by the picker.
  const QDate today = todayOf(clock_);
  date_ = new QDateEdit;
  date_->setObjectName(QStringLiteral("paymentDate"));
  date_->setDisplayFormat(dayMonthYearFormat());
  // Far enough ahead that today, in any year, can be picked.
  date_->setDateRange(std::min(QDate(2020, 1, 1), today), DateFilterModal::lastSelectableDate(today));
  date_->setDate(today);
  date_->setCalendarPopup(true);
  // Read from the same clock as the date, so a given clock controls both fields.
  time_ = new QTimeEdit(QDateTime::fromMSecsSinceEpoch((clock_ ? *clock_ : systemClock()).nowMs()).time());
  time_->setObjectName(QStringLiteral("paymentTime"));
  time_->setDisplayFormat(shownTimeFormat());
  when->addWidget(date_, 1, 0);
  when->addWidget(time_, 1, 1);
  when->setColumnStretch(0, 6);
  when->setColumnStretch(1, 4);
  right->addLayout(when);
  right->addSpacing(6);
  auto* amountBox = new QFrame;
  amountBox->setObjectName(QStringLiteral("amountBox"));
  // The #amountBox selector limits the frame's background and border to this box; without it the
  // labels and buttons inside would inherit them.
  amountBox->setStyleSheet(QStringLiteral("#amountBox { background: %1; border: 1px solid %2; border-radius: 8px; }")
                               .arg(theme::tint(side_.accent, 0.08).name(), theme::tint(side_.accent, 0.4).name()));
  auto* amountLayout = new QVBoxLayout(amountBox);
  amountLayout->addWidget(fieldLabel(side_.amountLabel));
  auto* amountLine = new QHBoxLayout;
  auto* rupee = new QLabel(QStringLiteral("₹ "));
  rupee->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
  amountLine->addWidget(rupee);
  amount_ = new QLineEdit;
  amount_->setObjectName(side_.amountObject);
  watchNumberField(amount_);
  amount_->setPlaceholderText(QStringLiteral("0"));
  amount_->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
  // Only a hint for on-screen keyboards. It does not restrict what can be typed, so
  // amountProblem() still has to check the text.
  amount_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  amountLine->addWidget(amount_, 1);
  amountLayout->addLayout(amountLine);
  auto* chips = new QGridLayout;
  fullDue_ = new QPushButton;
  fullDue_->setObjectName(QStringLiteral("fullDue"));
  // Spans both chip columns in row 0, which is why the step chips start in row 1. refresh() hides
  // it when nothing is owed.
  chips->addWidget(fullDue_, 0, 0, 1, 2);
  int i = 0;
  for (const auto& [value, text] : side_.steps) {
    auto* chip = new QPushButton(text);
    // The name uses the whole-number part of the step, so a step of 500 is called "addAmount500".
    // Steps that differ only in their decimals would share a name.
    chip->setObjectName(QStringLiteral("addAmount%1").arg(static_cast<int>(value)));
    // The value is copied into the lambda, since the loop variable is gone by the time the chip is
    // clicked.
    connect(chip, &QPushButton::clicked, this, [this, v = value] { addAmount(v); });
    // Fills two chips per row: i = 0 goes to row 1, column 0; i = 1 to row 1, column 1; i = 2 to
    // row 2, column 0.
    chips->addWidget(chip, 1 + i / 2, i % 2);
    ++i;
  }
  amountLayout->addLayout(chips);
  right->addWidget(amountBox);
  right->addStretch(1);

  // The due amount is computed at the click, so it reflects the present balance. It replaces the
  // typed amount, while the step chips add to it.
  connect(fullDue_, &QPushButton::clicked, this, [this] {
    if (const auto due = fullDue()) amount_->setText(amountFieldText(*due));
  });
  // textChanged also fires for text set in code, so chips, links and loading update the page too.
  // From here on nothing in build() may change these two fields: refresh() would run and use the
  // status line and action buttons, which do not exist yet.
  connect(amount_, &QLineEdit::textChanged, this, [this] { refresh(); });
  connect(receipt_, &QLineEdit::textChanged, this, [this] { refresh(); });
  return column;
}

// Can be called repeatedly: it empties the grid and places the same widgets again. Removing one
// from the layout neither deletes nor hides it, and on the first call there is nothing to remove.
void PaymentEditor::layoutActions(bool narrow) {
  for (QWidget* w : std::initializer_list<QWidget*>{linkHolder_, printButton_, savePrintButton_, saveButton_}) {
    actions_->removeWidget(w);
  }
  // Column stretches outlive the widgets in a grid. Without the reset, column 0 would keep its
  // narrow stretch after the window is widened and the link button would take up the free space.
  for (int c = 0; c < 5; ++c) actions_->setColumnStretch(c, 0);
  if (narrow) {
    printButton_->setText(QStringLiteral("Print"));
    // Three rows over two equal columns: link across both, print beside save-and-print, then save
    // across both.
    actions_->addWidget(linkHolder_, 0, 0, 1, 2);
    actions_->addWidget(printButton_, 1, 0);
    actions_->addWidget(savePrintButton_, 1, 1);
    actions_->addWidget(saveButton_, 2, 0, 1, 2);
    actions_->setColumnStretch(0, 1);
    actions_->setColumnStretch(1, 1);
  } else {
    printButton_->setText(side_.printWide);
    actions_->addWidget(linkHolder_, 0, 0);
    actions_->addWidget(printButton_, 0, 2);
    actions_->addWidget(savePrintButton_, 0, 3);
    actions_->addWidget(saveButton_, 0, 4);
    // Column 1 holds no widget; its stretch takes the free width and pushes the print and save
    // buttons to the right edge.
    actions_->setColumnStretch(1, 1);
  }
}

void PaymentEditor::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Measures the page itself, not the screen or the card: 650 pixels still stacks, 651 gives two
  // columns.
  const bool narrow = event->size().width() <= kTwoColumnWidth;
  // Most resizes do not cross the threshold, and returning here spares them a new arrangement.
  if (narrow == narrow_) return;
  narrow_ = narrow;
  // Changing the direction keeps the items and their order, so the party column ends up above the
  // amount column.
  columns_->setDirection(narrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
  layoutActions(narrow);
}

}  // namespace zelk
