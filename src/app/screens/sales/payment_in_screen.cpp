/*
 * Runs the form that records money received from a customer, as a new payment or as a change to a
 * stored one. The constructor builds the widgets, picks party and bank, loads a given payment and
 * then draws everything with refresh(); later handlers change a member and call refresh() again.
 * Links to unpaid bills wait in links_ until save() checks rights, amount and link total and hands
 * all of it to AppProvider. Printing and the customer notice come after storing and cannot undo
 * it. While saving_ is set, further saves and state changes are ignored.
 */
#include "screens/sales/payment_in_screen.h"

#include "core/utils/date_format.h"
#include "core/utils/debug_log.h"
#include "providers/app_provider.h"
#include "screens/cash_bank/bank_account_dialog.h"
#include "screens/parties/add_party_dialog.h"
#include "screens/sales/payment_in_notes.h"
#include "screens/sales/payment_link_dialog.h"
#include "screens/sales/payment_party_picker.h"
#include "services/whatsapp_service.h"
#include "utils/money_format.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSet>
#include <QStringList>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <exception>

namespace zelk {

namespace {
// Each rights check in this class passes this name, so it must stay equal to the name under which
// the rights are kept.
const QString kModule = QStringLiteral("Payment In");
// Up to this width the columns stack and the actions take whole rows.
constexpr int kTwoColumnWidth = 650;

// The order here is the order in the list on the page. refresh() finds an entry by its mode and
// not by its position, so reordering is harmless. Credit is left out, and load() turns it into
// cash.
const std::pair<PaymentMode, const char*> kModes[] = {{PaymentMode::cash, "Cash"},
                                                      {PaymentMode::cheque, "Cheque"},
                                                      {PaymentMode::upi, "UPI / QR"},
                                                      {PaymentMode::bankTransfer, "Bank Transfer (NEFT/RTGS)"}};

// The mode as it appears on receipts and in the customer notice. A value outside the enum gives
// empty text.
QString modeCapitals(PaymentMode mode) {
  switch (mode) {
    case PaymentMode::cash: return QStringLiteral("CASH");
    case PaymentMode::upi: return QStringLiteral("UPI");
    case PaymentMode::bankTransfer: return QStringLiteral("BANKTRANSFER");
    case PaymentMode::cheque: return QStringLiteral("CHEQUE");
    case PaymentMode::credit: return QStringLiteral("CREDIT");
  }
  return {};
}

QLabel* fieldLabel(const QString& text) {
  auto* label = new QLabel(text);
  label->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(theme::kText.name()));
  return label;
}

QString colour(const QColor& c) { return QStringLiteral("color: %1;").arg(c.name()); }

// A balance above zero is shown as money due and gets the warning colour; zero and below get the
// other one.
QString balanceColour(double balance) { return colour(balance > 0 ? theme::kDanger : theme::kSuccess); }
}  // namespace

// A given existing payment wins over initialParty, because load() looks up the party of the
// payment itself.
CreatePaymentInScreen::CreatePaymentInScreen(AppProvider& state, std::optional<Party> initialParty,
                                             std::optional<Invoice> existingPayment, bool saveAsNew, QWidget* parent)
    : QWidget(parent), state_(state), existing_(std::move(existingPayment)), saveAsNew_(saveAsNew) {
  setObjectName(QStringLiteral("createPaymentInScreen"));
  // Comes first because load(), refresh() and the access check below all write to widgets made
  // here.
  build();
  if (!existing_) party_ = std::move(initialParty);
  const auto& accounts = state_.bankAccounts();
  if (!accounts.empty()) {
    // The first account is the fallback, and the app's selected account replaces it when it is in
    // the list. load() runs afterwards so that the account of a stored payment beats both.
    bank_ = accounts.front();
    if (const auto& selected = state_.selectedBankAccount()) {
      for (const auto& a : accounts) {
        if (a.id == selected->id) bank_ = a;
      }
    }
  }
  if (existing_) load(*existing_);
  if (!isEdit()) {
    try {
      // Replaces the "REC-001" that the field starts with. If the number cannot be read, that text
      // stays and the page can still be used.
      receipt_->setText(state_.getNextInvoiceNumber(QStringLiteral("REC-")));
    } catch (const std::exception& e) {
      debugLog(QStringLiteral("Payment-In number could not be read: "), e);
    }
  }
  // Needs party_ and links_ from load(), and refresh() shows the count, so it belongs between the
  // two.
  recountOpenInvoices();
  refresh();
  connect(&state_, &AppProvider::changed, this, &CreatePaymentInScreen::followState);
  // Without the right the page still opens, so that the payment can be seen, but its printing and
  // saving buttons are off. save() checks the same right again.
  if (!state_.canAccess(kModule, rightNeeded())) {
    message(accessDeniedMessage(isEdit() ? QStringLiteral("Edit Payment-In") : QStringLiteral("Create Payment-In")),
            MessageKind::Error);
    printButton_->setEnabled(false);
    savePrintButton_->setEnabled(false);
    saveButton_->setEnabled(false);
  }
}

QString CreatePaymentInScreen::rightNeeded() const {
  return isEdit() ? QStringLiteral("edit") : QStringLiteral("create");
}

// Copies a stored payment into the fields and members. The links to bills are read only for an
// edit; a copy saved as new must not claim the bills the first payment settled.
void CreatePaymentInScreen::load(const Invoice& payment) {
  // A copy must not reuse the stored number. This text only holds the place until the constructor
  // asks for the next one.
  receipt_->setText(saveAsNew_ ? QStringLiteral("REC-001") : payment.invoiceNumber);
  amount_->setText(payment.grandTotal > 0 ? amountFieldText(payment.grandTotal) : QString());
  // The payment type list has no credit entry, so such a payment would have nothing to select.
  mode_ = payment.paymentMode == PaymentMode::credit ? PaymentMode::cash : payment.paymentMode;
  // The tags are written afresh at every save; left in the description they would double.
  const PaymentInNotes notes = PaymentInNotes::parse(payment.notes.value_or(QString()));
  description_->setText(notes.description);
  description_->setVisible(!notes.description.isEmpty());
  reference_->setText(notes.reference);
  const QDateTime date = parseFlexibleDate(payment.date);
  // A date that cannot be read leaves today's date in the field.
  if (date != unreadableDate()) date_->setDate(date.date());
  if (payment.partyId) {
    // The party comes from the current list, which gives its present name and balance. If it is no
    // longer there, party_ stays empty.
    for (const auto& p : state_.parties()) {
      if (p.id == payment.partyId) party_ = p;
    }
  }
  // A payment without an id has neither a passbook row nor links to look up.
  if (!payment.id) return;
  try {
    // The account that received this payment is the one of its own passbook row.
    if (const auto accountId = state_.bankAccountOfDocument(*payment.id)) {
      for (const auto& a : state_.bankAccounts()) {
        if (a.id == accountId) bank_ = a;
      }
    }
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("Payment-In bank account could not be read: "), e);
  }
  if (!isEdit()) return;
  try {
    for (const RowMap& row : state_.getPaymentLinksForInvoice(*payment.id)) {
      const double amount = row.value("amount", 0.0);
      // Rows without a positive amount or a whole-number bill id are skipped. The key is tested
      // before it is read, since [] on a const JSON object must not be used with a missing key.
      // Writing !(amount > 0) also rejects a NaN.
      if (!(amount > 0) || !row.contains("salesInvoiceId") || !row["salesInvoiceId"].is_number_integer()) continue;
      const qint64 id = row["salesInvoiceId"].get<qint64>();
      const auto number = row.contains("salesInvoiceNumber") && row["salesInvoiceNumber"].is_string()
                              ? QString::fromStdString(row["salesInvoiceNumber"].get<std::string>())
                              : QStringLiteral("Bill #") + QString::number(id);
      links_.push_back({id, number, amount, 0.0});
      // Adds up per bill what this payment settled before the edit: rows of 300 and 200 for one
      // bill give 500. linkCandidates() uses the map to keep offering those bills.
      earlier_[id] += amount;
    }
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("Payment-In links could not be read: "), e);
  }
}

// Creates all widgets and leaves the values to the constructor. The columns come before the action
// row, and layoutActions() may run only once all four of its widgets exist.
void CreatePaymentInScreen::build() {
  theme::setRole(this, "page");
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  auto* bar = new QFrame;
  theme::setRole(bar, "bar");
  auto* barLayout = new QHBoxLayout(bar);
  barLayout->setContentsMargins(16, 8, 16, 8);
  auto* title = new QLabel(isEdit() ? QStringLiteral("Edit Payment-In") : QStringLiteral("Payment-In"));
  theme::setRole(title, "heading");
  receiptBadge_ = new QLabel;
  receiptBadge_->setObjectName(QStringLiteral("receiptBadge"));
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
  card->setMaximumWidth(960);
  centre->addStretch(0);
  // The card takes the whole width up to its maximum of 960 pixels.
  centre->addWidget(card, 1);
  centre->addStretch(0);
  auto* holderColumn = new QWidget;
  theme::setRole(holderColumn, "page");
  auto* holderLayout = new QVBoxLayout(holderColumn);
  holderLayout->setContentsMargins(0, 0, 0, 0);
  holderLayout->addWidget(holder);
  holderLayout->addStretch(1);
  scroll->setWidget(holderColumn);
  outer->addWidget(scroll, 1);

  auto* cardLayout = new QVBoxLayout(card);
  cardLayout->setContentsMargins(20, 20, 20, 16);
  cardLayout->setSpacing(12);
  // A plain QBoxLayout, because resizeEvent() turns its direction when the page becomes narrow.
  columns_ = new QBoxLayout(QBoxLayout::LeftToRight);
  columns_->setSpacing(24);
  // Stretches of 11 and 9 share the width as 55 to 45 percent.
  columns_->addWidget(buildLeftColumn(), 11);
  columns_->addWidget(buildRightColumn(), 9);
  cardLayout->addLayout(columns_);

  auto* line = new QFrame;
  line->setFrameShape(QFrame::HLine);
  line->setStyleSheet(colour(theme::kBorder));
  cardLayout->addWidget(line);
  status_ = new QLabel;
  status_->setObjectName(QStringLiteral("paymentStatus"));
  status_->setWordWrap(true);
  // Messages can hold exception texts and names; as plain text, a "<" in them is shown and not
  // read as markup.
  status_->setTextFormat(Qt::PlainText);
  status_->hide();
  cardLayout->addWidget(status_);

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
                                .arg(theme::kSuccess.name()));
  linkLayout->addWidget(linkButton_, 1);
  linkLayout->addWidget(linkBadge_);
  printButton_ = new QPushButton;
  printButton_->setObjectName(QStringLiteral("printReceipt"));
  theme::setRole(printButton_, "outline");
  // The doubled ampersand shows as a single one; alone it would mark a keyboard shortcut.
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
  // The page starts in the wide arrangement, and resizeEvent() rearranges it once the width asks
  // for it.
  layoutActions(false);

  connect(preview, &QPushButton::clicked, this, &CreatePaymentInScreen::printPreview);
  connect(printButton_, &QPushButton::clicked, this, &CreatePaymentInScreen::printPreview);
  connect(linkButton_, &QPushButton::clicked, this, &CreatePaymentInScreen::openLinkDialog);
  connect(savePrintButton_, &QPushButton::clicked, this, [this] { save(true); });
  connect(saveButton_, &QPushButton::clicked, this, [this] { save(false); });
}

// Makes the party, payment type, bank, reference and description fields. The column has no parent
// yet; adding it to columns_ in build() hands it over.
QWidget* CreatePaymentInScreen::buildLeftColumn() {
  auto* column = new QWidget;
  auto* left = new QVBoxLayout(column);
  left->setContentsMargins(0, 0, 0, 0);
  left->setSpacing(6);
  left->addWidget(fieldLabel(QStringLiteral("Party (Customer) *")));
  auto* partyRow = new QHBoxLayout;
  partyButton_ = new QPushButton;
  partyButton_->setObjectName(QStringLiteral("partyField"));
  partyButton_->setStyleSheet(QStringLiteral("text-align: left; padding: 8px;"));
  clearParty_ = new QPushButton;
  clearParty_->setObjectName(QStringLiteral("clearParty"));
  clearParty_->setIcon(symbolIcon(Symbol::close, theme::kMutedText, 16));
  clearParty_->setToolTip(QStringLiteral("Clear party"));
  clearParty_->setFixedWidth(36);
  auto* picker = new QPushButton;
  picker->setObjectName(QStringLiteral("partyDropDown"));
  picker->setIcon(symbolIcon(Symbol::chevronDown, theme::kMutedText, 16));
  picker->setFixedWidth(36);
  auto* addParty = new QPushButton(QStringLiteral("Add New Party"));
  addParty->setObjectName(QStringLiteral("addParty"));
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
  // The mode travels as the entry's data. The handler below and refresh() both read it back from
  // there, so the shown text may change freely.
  for (const auto& [mode, text] : kModes) modeBox_->addItem(QString::fromUtf8(text), static_cast<int>(mode));
  left->addWidget(modeBox_);

  bankRow_ = new QWidget;
  auto* bankLayout = new QVBoxLayout(bankRow_);
  bankLayout->setContentsMargins(0, 6, 0, 0);
  bankLayout->addWidget(fieldLabel(QStringLiteral("Deposit To Bank Account *")));
  auto* bankLine = new QHBoxLayout;
  bankBox_ = new QComboBox;
  bankBox_->setObjectName(QStringLiteral("bankAccount"));
  noBank_ = new QLabel(QStringLiteral("No bank account added yet. Add your bank to record and track balances."));
  noBank_->setWordWrap(true);
  theme::setRole(noBank_, "muted");
  addBankButton_ = new QPushButton(QStringLiteral("Add New Bank Account"));
  addBankButton_->setObjectName(QStringLiteral("addBank"));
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
  auto* attach = new QPushButton(QStringLiteral("Add Image / Receipt"));
  attach->setObjectName(QStringLiteral("attachImage"));
  smallButtons->addWidget(descriptionToggle_);
  smallButtons->addWidget(attach);
  smallButtons->addStretch(1);
  left->addLayout(smallButtons);
  descriptionLabel_ = fieldLabel(QStringLiteral("Description / Remarks"));
  descriptionLabel_->setVisible(false);
  left->addWidget(descriptionLabel_);
  description_ = new QLineEdit;
  description_->setObjectName(QStringLiteral("description"));
  description_->setPlaceholderText(QStringLiteral("Add notes about this payment..."));
  description_->setVisible(false);
  left->addWidget(description_);
  left->addStretch(1);

  connect(partyButton_, &QPushButton::clicked, this, &CreatePaymentInScreen::pickParty);
  connect(picker, &QPushButton::clicked, this, &CreatePaymentInScreen::pickParty);
  // Clearing goes through setParty(), so the links to that party's bills go as well.
  connect(clearParty_, &QPushButton::clicked, this, [this] { setParty(std::nullopt); });
  connect(addParty, &QPushButton::clicked, this,
          [this] { showAddPartyDialog(this, state_, {}, PartyType::customer); });
  // activated comes only from the user's choice. refresh() sets the index by code, and a signal
  // that also reacts to that would lead back into setPaymentMode() and refresh().
  connect(modeBox_, &QComboBox::activated, this,
          [this](int index) { setPaymentMode(static_cast<PaymentMode>(modeBox_->itemData(index).toInt())); });
  connect(bankBox_, &QComboBox::activated, this, [this](int index) {
    const auto& accounts = state_.bankAccounts();
    // A row of the box is the same row of bankAccounts(), because refresh() fills the box in that
    // order. Sorting or filtering the box would break this lookup.
    if (index >= 0 && index < static_cast<int>(accounts.size())) bank_ = accounts[static_cast<std::size_t>(index)];
  });
  connect(addBankButton_, &QPushButton::clicked, this, &CreatePaymentInScreen::addBank);
  connect(descriptionToggle_, &QPushButton::clicked, this, [this] {
    // Hidden, the text stays and is still saved.
    description_->setVisible(description_->isHidden());
    refresh();
  });
  // Nothing is attached to a payment, so the button must not promise a sync.
  connect(attach, &QPushButton::clicked, this,
          [this] { message(QStringLiteral("Attachments are not stored with payments."), MessageKind::Info); });
  return column;
}

// Makes the receipt number, date, time and amount fields. The signals that call refresh() are
// connected last.
QWidget* CreatePaymentInScreen::buildRightColumn() {
  auto* column = new QWidget;
  auto* right = new QVBoxLayout(column);
  right->setContentsMargins(0, 0, 0, 0);
  right->setSpacing(6);
  right->addWidget(fieldLabel(QStringLiteral("Receipt No")));
  receipt_ = new QLineEdit(QStringLiteral("REC-001"));
  receipt_->setObjectName(QStringLiteral("receiptNumber"));
  // An existing payment keeps its number.
  receipt_->setReadOnly(isEdit());
  right->addWidget(receipt_);
  auto* when = new QGridLayout;
  when->addWidget(fieldLabel(QStringLiteral("Date")), 0, 0);
  when->addWidget(fieldLabel(QStringLiteral("Time")), 0, 1);
  date_ = new QDateEdit(QDate::currentDate());
  date_->setObjectName(QStringLiteral("paymentDate"));
  date_->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  date_->setDateRange(QDate(2020, 1, 1), QDate(2030, 1, 1));
  date_->setCalendarPopup(true);
  time_ = new QTimeEdit(QTime::currentTime());
  time_->setObjectName(QStringLiteral("paymentTime"));
  when->addWidget(date_, 1, 0);
  when->addWidget(time_, 1, 1);
  when->setColumnStretch(0, 6);
  when->setColumnStretch(1, 4);
  right->addLayout(when);
  right->addSpacing(6);
  auto* amountBox = new QFrame;
  amountBox->setObjectName(QStringLiteral("amountBox"));
  amountBox->setStyleSheet(QStringLiteral("#amountBox { background: %1; border: 1px solid %2; border-radius: 8px; }")
                               .arg(theme::tint(theme::kSuccess, 0.08).name(), theme::tint(theme::kSuccess, 0.4).name()));
  auto* amountLayout = new QVBoxLayout(amountBox);
  amountLayout->addWidget(fieldLabel(QStringLiteral("Received Amount *")));
  auto* amountLine = new QHBoxLayout;
  auto* rupee = new QLabel(QStringLiteral("₹ "));
  rupee->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
  amountLine->addWidget(rupee);
  amount_ = new QLineEdit;
  amount_->setObjectName(QStringLiteral("receivedAmount"));
  amount_->setPlaceholderText(QStringLiteral("0"));
  amount_->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
  // This only suggests a keyboard on touch devices and does not stop letters. What was typed is
  // judged when readDecimal() reads it.
  amount_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  amountLine->addWidget(amount_, 1);
  amountLayout->addLayout(amountLine);
  auto* chips = new QGridLayout;
  fullDue_ = new QPushButton;
  fullDue_->setObjectName(QStringLiteral("fullDue"));
  chips->addWidget(fullDue_, 0, 0, 1, 2);
  const std::pair<double, const char*> steps[] = {{500, "+ ₹500"}, {1000, "+ ₹1,000"}, {2000, "+ ₹2,000"},
                                                  {5000, "+ ₹5,000"}};
  int i = 0;
  for (const auto& [value, text] : steps) {
    auto* chip = new QPushButton(QString::fromUtf8(text));
    chip->setObjectName(QStringLiteral("addAmount%1").arg(static_cast<int>(value)));
    // The value is copied into the lambda, since the loop variable is gone by the time the chip is
    // clicked.
    connect(chip, &QPushButton::clicked, this, [this, v = value] { addAmount(v); });
    // Row 0 belongs to the full-due button. The chips 0 to 3 go to rows 1, 1, 2, 2 and columns 0,
    // 1, 0, 1.
    chips->addWidget(chip, 1 + i / 2, i % 2);
    ++i;
  }
  amountLayout->addLayout(chips);
  right->addWidget(amountBox);
  right->addStretch(1);

  connect(fullDue_, &QPushButton::clicked, this, [this] {
    // Replaces the amount, where the chips add to it. refresh() hides this button unless the
    // balance is above zero.
    if (party_) amount_->setText(amountFieldText(party_->currentBalance));
  });
  // refresh() touches the link button, which build() makes only after this column. No text may be
  // set in the amount or receipt field before build() is done.
  connect(amount_, &QLineEdit::textChanged, this, [this] { refresh(); });
  connect(receipt_, &QLineEdit::textChanged, this, [this] { refresh(); });
  return column;
}

// Moves the same four widgets between the two arrangements. Taking a widget out of the grid does
// not delete it, so its connections and state stay.
void CreatePaymentInScreen::layoutActions(bool narrow) {
  for (QWidget* w : std::initializer_list<QWidget*>{linkHolder_, printButton_, savePrintButton_, saveButton_}) {
    actions_->removeWidget(w);
  }
  // Column stretches stay in the grid when widgets leave, so those of the earlier arrangement are
  // cleared first.
  for (int c = 0; c < 5; ++c) actions_->setColumnStretch(c, 0);
  if (narrow) {
    printButton_->setText(QStringLiteral("Print"));
    actions_->addWidget(linkHolder_, 0, 0, 1, 2);
    actions_->addWidget(printButton_, 1, 0);
    actions_->addWidget(savePrintButton_, 1, 1);
    actions_->addWidget(saveButton_, 2, 0, 1, 2);
    actions_->setColumnStretch(0, 1);
    actions_->setColumnStretch(1, 1);
  } else {
    printButton_->setText(QStringLiteral("Print Receipt"));
    actions_->addWidget(linkHolder_, 0, 0);
    actions_->addWidget(printButton_, 0, 2);
    actions_->addWidget(savePrintButton_, 0, 3);
    actions_->addWidget(saveButton_, 0, 4);
    // Column 1 is empty and takes the spare width, which keeps the link button at the left and the
    // other three at the right.
    actions_->setColumnStretch(1, 1);
  }
}

void CreatePaymentInScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const bool narrow = event->size().width() <= kTwoColumnWidth;
  // Rearranges only when the limit is crossed: 650 pixels counts as narrow and 651 as wide, and
  // resizing on one side of it costs nothing.
  if (narrow == narrow_) return;
  narrow_ = narrow;
  columns_->setDirection(narrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
  layoutActions(narrow);
}

// Reads party_ and links_, so it must run after either changes and before the refresh() that shows
// the count. Without a party the count is 0.
void CreatePaymentInScreen::recountOpenInvoices() {
  openInvoices_ = 0;
  if (!party_) return;
  QSet<qint64> keep;
  for (const auto& e : links_) keep.insert(e.invoiceId);
  openInvoices_ = static_cast<int>(state_.getUnpaidInvoicesForParty(party_->id, keep).size());
}

// party_ and bank_ are copies, so a change in the app's lists reaches the page only here. Each is
// looked up again by id; if the entry is gone, the old copy stays.
void CreatePaymentInScreen::followState() {
  // A save in progress changes the state itself; the page closes after it.
  if (saving_) return;
  const StateChange& change = state_.lastChange();
  if (party_ && party_->id && change.touches(StateChange::parties)) {
    for (const auto& p : state_.parties()) {
      if (p.id == party_->id) party_ = p;
    }
  }
  if (bank_ && change.touches(StateChange::bank)) {
    for (const auto& a : state_.bankAccounts()) {
      if (a.id == bank_->id) bank_ = a;
    }
  }
  // Saving or deleting a bill can change what is open for this party, so the count is read again
  // before it is shown.
  if (change.touches(StateChange::documents)) recountOpenInvoices();
  refresh();
}

// Draws the page from the members and is meant to be called after any of them changes. It must not
// set the amount or receipt text: their textChanged signal calls this method, and it would call
// itself.
void CreatePaymentInScreen::refresh() {
  receiptBadge_->setText(QStringLiteral("Receipt: ") + receipt_->text());
  clearParty_->setVisible(party_.has_value());
  if (party_) {
    partyButton_->setText(party_->name + QStringLiteral("     Due: ") + formatRupees(party_->currentBalance));
    balance_->setText(QStringLiteral("BAL: ") + formatRupees(party_->currentBalance) +
                      (openInvoices_ > 0 ? QStringLiteral("  (%1 unpaid bills available to link)").arg(openInvoices_)
                                         : QString()));
    balance_->setStyleSheet(balanceColour(party_->currentBalance));
    balance_->show();
    fullDue_->setVisible(party_->currentBalance > 0);
    fullDue_->setText(QStringLiteral("Full Due (") + amountFieldText(party_->currentBalance) + ")");
  } else {
    partyButton_->setText(QStringLiteral("Click to select or search party..."));
    balance_->hide();
    fullDue_->hide();
  }
  for (int i = 0; i < modeBox_->count(); ++i) {
    if (modeBox_->itemData(i).toInt() == static_cast<int>(mode_)) modeBox_->setCurrentIndex(i);
  }
  const auto& accounts = state_.bankAccounts();
  bankRow_->setVisible(mode_ != PaymentMode::cash);
  // Cash needs no account, so the box is filled only for the other modes. It is rebuilt each time
  // so that names and balances are current.
  if (mode_ != PaymentMode::cash) {
    bankBox_->clear();
    int current = 0;
    for (std::size_t i = 0; i < accounts.size(); ++i) {
      const BankAccount& a = accounts[i];
      bankBox_->addItem(a.accountDisplayName + " (" + a.bankName + ")    ₹" + formatWholeNumber(a.currentBalance));
      bankBox_->setItemData(static_cast<int>(i), a.currentBalance < 0 ? theme::kDanger : theme::kSuccess,
                            Qt::ForegroundRole);
      // Compared by id, so the chosen account is found again after its name, balance or position
      // changed.
      if (bank_ && a.id == bank_->id) current = static_cast<int>(i);
    }
    bankBox_->setCurrentIndex(accounts.empty() ? -1 : current);
  }
  bankBox_->setVisible(!accounts.empty());
  noBank_->setVisible(accounts.empty());
  addBankButton_->setText(accounts.empty() ? QStringLiteral("Add Bank") : QStringLiteral("Add New Bank Account"));
  referenceLabel_->setText(mode_ == PaymentMode::cheque ? QStringLiteral("Cheque / Draft Number")
                                                        : QStringLiteral("Reference No. (Txn ID / UTR)"));
  descriptionLabel_->setVisible(description_->isVisible());
  descriptionToggle_->setText(description_->isVisible() ? QStringLiteral("REMOVE DESCRIPTION")
                                                        : QStringLiteral("+ ADD DESCRIPTION"));
  // Links count only when their total is above zero; a list of entries that settle nothing still
  // shows the button as unlinked.
  const double settled = totalSettled(links_);
  const bool linked = !links_.empty() && settled > 0;
  if (linked) {
    linkButton_->setIcon(symbolIcon(Symbol::check, Qt::white, 18));
    linkButton_->setText(QStringLiteral("LINKED: ₹") + amountFieldText(settled) +
                         QStringLiteral(" (%1 Bills)").arg(links_.size()));
    linkButton_->setStyleSheet(QStringLiteral("background: %1; color: white; font-weight: bold; border: none;")
                                   .arg(theme::kSuccess.name()));
  } else {
    linkButton_->setIcon(symbolIcon(Symbol::receipt, theme::kSuccess, 18));
    linkButton_->setText(QStringLiteral("LINK PAYMENT (?)"));
    linkButton_->setStyleSheet(QStringLiteral("background: white; color: %1; font-weight: bold; border: 1px solid %1;")
                                   .arg(theme::kSuccess.name()));
  }
  linkBadge_->setText(QString::number(openInvoices_));
  // The number of open bills invites the user to link and goes away once something is linked.
  linkBadge_->setVisible(!linked && openInvoices_ > 0);
}

void CreatePaymentInScreen::setParty(const std::optional<Party>& party) {
  party_ = party;
  // The links point to the former party's bills and must not settle them with another party's
  // money. They go before the recount, which reads them. The typed amount stays.
  links_.clear();
  recountOpenInvoices();
  refresh();
}

void CreatePaymentInScreen::setPaymentMode(PaymentMode mode) {
  mode_ = mode;
  refresh();
}

void CreatePaymentInScreen::addAmount(double amount) {
  // Empty or unreadable text counts as 0. Rounding to two decimals removes the small errors of
  // binary fractions, so 250.50 plus 500 is 750.50. Setting the text also redraws the page through
  // textChanged.
  amount_->setText(amountFieldText(roundTo2(readDecimal(amount_->text()).value_or(0) + amount)));
}

// Unreadable text counts as 0, which suits the preview and the linking. save() reads the field
// itself and refuses such text.
double CreatePaymentInScreen::receivedAmount() const { return readDecimal(amount_->text()).value_or(0); }

void CreatePaymentInScreen::pickParty() {
  PaymentPartyPicker picker(state_.parties(), this);
  const int result = picker.exec();
  // Asked before the result is looked at, because a wish to add a party counts however the picker
  // was closed. The party chosen so far stays in place.
  if (picker.addPartyAsked()) {
    showAddPartyDialog(this, state_, {}, PartyType::customer);
    return;
  }
  if (result != QDialog::Accepted) return;
  // A walk-in customer means no party at all, which also removes the links.
  setParty(picker.walkIn() ? std::nullopt : picker.chosen());
}

// Lists the bills the link dialog may offer. Bills linked now and bills this payment settled
// before the edit are both passed as ones to keep, so that an amount given earlier can still be
// changed or taken back.
std::vector<PaymentLinkCandidate> CreatePaymentInScreen::linkCandidates() const {
  std::vector<PaymentLinkCandidate> out;
  if (!party_) return out;
  QSet<qint64> keep;
  for (const auto& e : links_) keep.insert(e.invoiceId);
  for (auto it = earlier_.begin(); it != earlier_.end(); ++it) keep.insert(it.key());
  for (const Invoice& invoice : state_.getUnpaidInvoicesForParty(party_->id, keep)) {
    if (!invoice.id) continue;
    // A bill of 1000 with 400 settled by this payment goes out with its balance of 600 and the 400
    // beside it. A negative balance is passed as 0.
    out.push_back({*invoice.id, invoice.invoiceNumber, invoice.date, invoice.grandTotal,
                   std::max(0.0, invoice.balanceDue), earlier_.value(*invoice.id, 0.0)});
  }
  return out;
}

void CreatePaymentInScreen::openLinkDialog() {
  if (!party_) {
    message(QStringLiteral("Please select a customer/party first to link payment to their unpaid bills."),
            MessageKind::Error);
    return;
  }
  auto candidates = linkCandidates();
  // With nothing to link, the user is told that the payment will count towards the party's
  // balance; saving without links remains possible.
  if (candidates.empty()) {
    QMessageBox::information(this, QStringLiteral("No Outstanding Invoices"),
                             party_->name +
                                 " has no pending unpaid sales invoices.\n\nAny payment saved will be credited "
                                 "directly to their ledger balance as an on-account payment.");
    return;
  }
  PaymentLinkDialog dialog(party_->name, party_->currentBalance, std::move(candidates), links_, receivedAmount(),
                           this);
  // Only an accepted dialog changes the links; closing it any other way leaves them and the amount
  // as they were.
  if (dialog.exec() == QDialog::Accepted) applyLinks(dialog.allocation().entries());
}

void CreatePaymentInScreen::applyLinks(const std::vector<PaymentLinkEntry>& entries) {
  // Stored before the amount is set, because setting it triggers refresh(), which reads links_.
  links_ = entries;
  // The total of the links fills the amount only when none was entered. Links of 300 and 200 give
  // 500 in an empty field, while a typed 800 stays and leaves 300 unlinked.
  if (!(receivedAmount() > 0) && !entries.empty()) amount_->setText(amountFieldText(totalSettled(entries)));
  recountOpenInvoices();
  refresh();
}

void CreatePaymentInScreen::addBank() {
  if (auto account = showAddBankDialog(this, state_)) {
    // The new account is chosen at once. An empty result means none was added, and the earlier
    // choice stays.
    bank_ = *account;
    refresh();
  }
}

// Shows the text both in the bar and in the status line of the card, and keeps it in lastMessage_.
void CreatePaymentInScreen::message(const QString& text, MessageKind kind) {
  lastMessage_ = text;
  status_->setText(text);
  status_->setStyleSheet(colour(kind == MessageKind::Error     ? theme::kDanger
                                : kind == MessageKind::Success ? theme::kSuccess
                                                               : theme::kStaffAccent));
  status_->show();
  showMessageBar(this, text, kind);
}

// The flag also silences followState() while the provider changes the state. Only a failed save
// switches it back; after a stored one the page closes with the flag still set.
void CreatePaymentInScreen::setSaving(bool saving) {
  saving_ = saving;
  saveButton_->setEnabled(!saving);
  savePrintButton_->setEnabled(!saving);
}

// Adds the account to the mode, as in "UPI (Shop Account)". Cash stays bare even when an account
// is still chosen from before.
QString CreatePaymentInScreen::paymentLabel() const {
  QString label = modeCapitals(mode_);
  if (mode_ != PaymentMode::cash && bank_) label += " (" + bank_->accountDisplayName + ")";
  return label;
}

// bank_ keeps its value when the user switches to cash, so the mode has to be tested here;
// otherwise a cash payment would carry a bank account.
std::optional<qint64> CreatePaymentInScreen::bankAccountIdForSave() const {
  if (mode_ == PaymentMode::cash || !bank_) return std::nullopt;
  return bank_->id;
}

// Takes the values as they stand in the fields, saved or not and without checks, so an empty
// amount shows as 0. "Customer" fills in when no party is chosen.
PaymentReceiptValues CreatePaymentInScreen::previewValues() const {
  PaymentReceiptValues v;
  v.company = state_.currentBusiness();
  v.date = formatDayMonthYear(date_->date());
  v.partyName = party_ ? party_->name : QStringLiteral("Customer");
  v.partyPhone = party_ ? party_->phone : QString();
  v.paymentMode = modeCapitals(mode_);
  v.amount = receivedAmount();
  v.receiptNumber = receipt_->text().trimmed();
  v.reference = reference_->text().trimmed();
  v.settled = links_;
  return v;
}

void CreatePaymentInScreen::printPreview() {
  if (!state_.canAccess(kModule, QStringLiteral("share"))) {
    message(accessDeniedMessage(QStringLiteral("Print Payment-In")), MessageKind::Error);
    return;
  }
  try {
    previewPaymentReceipt(previewValues());
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("Payment-In receipt preview error: "), e);
    message(QStringLiteral("The receipt could not be shown: ") + QString::fromUtf8(e.what()), MessageKind::Error);
  }
}

// Returns true only when the payment was stored. All refusals come before setSaving(true), so each
// of them leaves the form as it was.
bool CreatePaymentInScreen::save(bool print) {
  // Stops a second call while the first is still at work, which would store the payment twice.
  if (saving_) return false;
  if (!state_.canAccess(kModule, rightNeeded())) {
    message(accessDeniedMessage(isEdit() ? QStringLiteral("Edit Payment-In") : QStringLiteral("Create Payment-In")),
            MessageKind::Error);
    return false;
  }
  // Checked before storing, so a user who may not print is told so before anything is written.
  if (print && !state_.canAccess(kModule, QStringLiteral("share"))) {
    message(accessDeniedMessage(QStringLiteral("Print Payment-In")), MessageKind::Error);
    return false;
  }
  const std::optional<double> amount = readDecimal(amount_->text());
  // Refuses unreadable text as well as zero, negative values and NaN.
  if (!amount || !(*amount > 0)) {
    message(QStringLiteral("Please enter a valid received amount"), MessageKind::Error);
    return false;
  }
  const double settled = totalSettled(links_);
  // The 0.01 forgives rounding: links of 500.005 pass against 500, while 500.02 is refused. Links
  // below the amount are fine, and the rest stays unlinked.
  if (settled > *amount + 0.01) {
    message(QStringLiteral("Linked invoices (") + formatRupees(settled) + ") exceed the received amount (" +
                formatRupees(*amount) + "). Lower the links or raise the amount.",
            MessageKind::Error);
    return false;
  }
  setSaving(true);
  const QString partyName = party_ ? party_->name : QStringLiteral("Cash Customer");
  const std::optional<QString> phone = party_ ? std::optional<QString>(party_->phone) : std::nullopt;
  // The bank name goes into the notes under the same condition as in bankAccountIdForSave(), so
  // notes and account agree.
  const QString notes = PaymentInNotes::compose(
      description_->text(), mode_ != PaymentMode::cash && bank_ ? bank_->accountDisplayName : QString(),
      reference_->text(), links_);
  const QString dateText = formatDayMonthYear(date_->date());
  const RowList allocations = linkEntriesToRows(links_);
  QString number;
  try {
    if (isEdit()) {
      // Field by field, so that a cleared party also clears its id and phone.
      Invoice updated = *existing_;
      updated.partyId = party_ ? party_->id : std::nullopt;
      updated.partyName = partyName;
      updated.partyPhone = phone;
      updated.date = dateText;
      // A payment is stored as a document that is paid in full: subtotal, total and paid amount
      // are all the received amount, with no tax and nothing due.
      updated.subtotal = updated.grandTotal = updated.paidAmount = *amount;
      updated.taxAmount = 0;
      updated.balanceDue = 0;
      updated.paymentMode = mode_;
      updated.notes = notes.isEmpty() ? std::nullopt : std::optional<QString>(notes);
      state_.updatePaymentIn(bankAccountIdForSave(), updated, *existing_, allocations);
      number = existing_->invoiceNumber;
    } else {
      AppProvider::PaymentArgs args;
      args.bankAccountId = bankAccountIdForSave();
      args.date = dateText;
      args.notes = notes.isEmpty() ? std::nullopt : std::optional<QString>(notes);
      args.partyId = party_ ? party_->id : std::nullopt;
      args.partyName = partyName;
      args.amount = *amount;
      args.partyPhone = phone;
      args.paymentMode = mode_;
      const QString typed = receipt_->text().trimmed();
      // An empty field passes no number at all, not an empty one.
      args.invoiceNumber = typed.isEmpty() ? std::nullopt : std::optional<QString>(typed);
      args.allocations = allocations;
      const qint64 id = state_.recordPaymentIn(args);
      number = typed;
      // The stored number is read back by id, because with an empty field the typed text is no
      // number to print. If the payment is not in the list, the typed text is used.
      for (const Invoice& stored : state_.paymentIns()) {
        if (stored.id == id) number = stored.invoiceNumber;
      }
    }
  } catch (const std::exception& e) {
    // Unlocks the buttons so that the user can try again; the fields and links still hold what was
    // entered.
    setSaving(false);
    debugLog(QStringLiteral("Payment-In save error: "), e);
    message(QStringLiteral("Payment could not be saved: ") + QString::fromUtf8(e.what()), MessageKind::Error);
    return false;
  }

  // The payment is stored: whatever fails from here on is reported, and the page still closes.
  QStringList failures;
  // Uses the values that were just stored, including the final number, and names the bank account
  // in the payment mode, which the preview does not.
  if (print) {
    PaymentReceiptValues receipt;
    receipt.company = state_.currentBusiness();
    receipt.date = dateText;
    receipt.partyName = partyName;
    receipt.partyPhone = phone.value_or(QString());
    receipt.paymentMode = paymentLabel();
    receipt.amount = *amount;
    receipt.receiptNumber = number;
    receipt.reference = reference_->text().trimmed();
    receipt.settled = links_;
    try {
      printPaymentReceipt(receipt);
    } catch (const std::exception& e) {
      debugLog(QStringLiteral("Payment-In receipt print error: "), e);
      failures << QStringLiteral("the receipt was not printed (") + QString::fromUtf8(e.what()) + ")";
    }
  }
  const auto& company = state_.currentBusiness();
  // Only a new payment is announced, and only when the party has a phone number and a business is
  // open. Edits send nothing.
  if (!isEdit() && phone && !phone->isEmpty() && company) {
    bool sent = false;
    try {
      sent = WhatsAppService::sendPaymentInNotification(state_, company->name, company->phone, partyName, *phone,
                                                        paymentLabel(), *amount, number);
    } catch (const std::exception& e) {
      debugLog(QStringLiteral("WhatsApp Payment-In notification error: "), e);
    }
    // A false result and an exception end up here alike and give the user one and the same note.
    if (!sent) {
      debugLog(QStringLiteral("WhatsApp Payment-In notification error: the send link could not be opened"));
      failures << QStringLiteral("the WhatsApp notice could not be sent");
    }
  }

  if (!failures.isEmpty()) {
    // Both failures together read "Payment saved, but the receipt was not printed (...) and the
    // WhatsApp notice could not be sent."
    lastMessage_ = QStringLiteral("Payment saved, but ") + failures.join(QStringLiteral(" and ")) + ".";
    // Shown on the window and not on this page, because the page is about to close and would take
    // the bar with it.
    showMessageBar(window(), lastMessage_, MessageKind::Error, 6000);
  } else {
    if (isEdit()) {
      lastMessage_ = QStringLiteral("Payment-In #") + number + " updated successfully!";
    } else {
      lastMessage_ = QStringLiteral("Payment-In of ₹") + formatWholeNumber(*amount) + " from " + partyName +
                     " saved successfully!";
      if (!links_.empty()) lastMessage_ += QStringLiteral(" (%1 invoice(s) settled)").arg(links_.size());
    }
    showMessageBar(window(), lastMessage_, MessageKind::Success, 3000);
  }
  // Comes last because whoever receives it may remove the page. Nothing after it should touch a
  // member.
  emit closed();
  return true;
}

}  // namespace zelk
