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

namespace zelk {

namespace {
// Up to this width the columns stack and the actions take whole rows.
constexpr int kTwoColumnWidth = 650;

const std::pair<PaymentMode, const char*> kModes[] = {{PaymentMode::cash, "Cash"},
                                                      {PaymentMode::cheque, "Cheque"},
                                                      {PaymentMode::upi, "UPI / QR"},
                                                      {PaymentMode::bankTransfer, "Bank Transfer (NEFT/RTGS)"}};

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

QDate todayOf(const Clock* clock) {
  return QDateTime::fromMSecsSinceEpoch((clock ? *clock : systemClock()).nowMs()).date();
}
}  // namespace

PaymentEditor::PaymentEditor(AppProvider& state, const PaymentSide& side, std::optional<Party> initialParty,
                             std::optional<Invoice> existingPayment, bool saveAsNew, const Clock* clock,
                             QWidget* parent)
    : QWidget(parent), state_(state), side_(side), clock_(clock), existing_(std::move(existingPayment)),
      saveAsNew_(saveAsNew) {
  build();
  if (!existing_) party_ = std::move(initialParty);
  const auto& accounts = state_.bankAccounts();
  if (!accounts.empty()) {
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
      receipt_->setText(state_.getNextInvoiceNumber(state_.paymentNumberPrefix(side_.moneyIn)));
    } catch (const std::exception& e) {
      debugLog(side_.kindTitle + QStringLiteral(" number could not be read: "), e);
    }
  }
  recountOpenInvoices();
  refresh();
  connect(&state_, &AppProvider::changed, this, &PaymentEditor::followState);
  openedFingerprint_ = fingerprint();
  if (!state_.canAccess(side_.module, rightNeeded())) {
    message(refusal(isEdit() ? "Edit " : "Create "), MessageKind::Error);
    printButton_->setEnabled(false);
    savePrintButton_->setEnabled(false);
    saveButton_->setEnabled(false);
  }
}

QString PaymentEditor::rightNeeded() const {
  return isEdit() ? QStringLiteral("edit") : QStringLiteral("create");
}

QString PaymentEditor::refusal(const char* action) const {
  return accessDeniedMessage(QString::fromLatin1(action) + side_.kindTitle);
}

QString PaymentEditor::fingerprint() const {
  QStringList parts{receipt_->text().trimmed(),
                    party_ && party_->id ? QString::number(*party_->id) : QString(),
                    QString::number(static_cast<int>(mode_)),
                    mode_ != PaymentMode::cash && bank_ && bank_->id ? QString::number(*bank_->id) : QString(),
                    reference_->text().trimmed(),
                    description_->text().trimmed(),
                    date_->date().toString(Qt::ISODate),
                    time_->time().toString(QStringLiteral("HH:mm")),
                    amount_->text().trimmed()};
  for (const PaymentLinkEntry& e : links_) parts << QString::number(e.invoiceId) + ':' + exactAmountText(e.amount);
  parts << QString::fromStdString(files_.signature());
  return parts.join(QChar(0x1f));
}

bool PaymentEditor::isModified() const { return !closedSent_ && fingerprint() != openedFingerprint_; }

bool PaymentEditor::mayLeave() {
  if (saving_) return false;
  if (!isModified()) return true;
  switch (askToLeaveEditor(this)) {
    case LeaveChoice::stay: return false;
    case LeaveChoice::discard: return true;
    case LeaveChoice::save: return save(false);
  }
  return false;
}

void PaymentEditor::leave() {
  // A save from the question has closed the page already.
  if (!mayLeave() || closedSent_) return;
  closedSent_ = true;
  emit closed();
}

bool PaymentEditor::owed(double balance) const { return side_.owedWhenNegative ? balance < 0 : balance > 0; }

void PaymentEditor::load(const Invoice& payment) {
  receipt_->setText(saveAsNew_ ? state_.paymentNumberPrefix(side_.moneyIn) + QStringLiteral("001") : payment.invoiceNumber);
  // The stored amount as it is, paise and all, so that an unchanged save changes no amount.
  amount_->setText(payment.grandTotal > 0 ? exactAmountText(payment.grandTotal) : QString());
  mode_ = payment.paymentMode == PaymentMode::credit ? PaymentMode::cash : payment.paymentMode;
  // The tags are written afresh at every save; left in the description they would double.
  const PaymentNotes notes = PaymentNotes::parse(side_, payment.notes.value_or(QString()));
  description_->setText(notes.description);
  description_->setVisible(!notes.description.isEmpty());
  reference_->setText(notes.reference);
  const QDateTime date = parseFlexibleDate(payment.date);
  if (date != unreadableDate()) {
    // A stored date outside the picker's years widens them rather than being moved.
    date_->setDateRange(std::min(date_->minimumDate(), date.date()), std::max(date_->maximumDate(), date.date()));
    date_->setDate(date.date());
  }
  if (payment.partyId) {
    for (const auto& p : state_.parties()) {
      if (p.id == payment.partyId) party_ = p;
    }
  }
  restoreAccount(payment, notes.bank);
  // An edit shows the time the payment was made at; a copy is made now.
  if (isEdit()) {
    if (const QTime time = storedTimeOfDay(payment.time, payment.date); time.isValid()) time_->setTime(time);
  }
  if (payment.id) {
    try {
      files_.open(state_.documentAttachments(*payment.id, true), !isEdit());
    } catch (const std::exception& e) {
      debugLog(side_.kindTitle + QStringLiteral(" attachments could not be read: "), e);
      // Not read, so not shown: an edit then leaves the stored files as they are.
      files_.markUnread();
      message(QStringLiteral("The receipt attached to this payment could not be read: ") + QString::fromUtf8(e.what()),
              MessageKind::Error);
    }
  }
  if (!payment.id || !isEdit()) return;
  try {
    for (const RowMap& row : state_.getPaymentLinksForInvoice(*payment.id)) {
      const double amount = row.value("amount", 0.0);
      if (!(amount > 0) || !row.contains("salesInvoiceId") || !row["salesInvoiceId"].is_number_integer()) continue;
      const qint64 id = row["salesInvoiceId"].get<qint64>();
      const auto number = row.contains("salesInvoiceNumber") && row["salesInvoiceNumber"].is_string()
                              ? QString::fromStdString(row["salesInvoiceNumber"].get<std::string>())
                              : QStringLiteral("Bill #") + QString::number(id);
      links_.push_back({id, number, amount, 0.0});
      earlier_[id] += amount;
    }
  } catch (const std::exception& e) {
    debugLog(side_.kindTitle + QStringLiteral(" links could not be read: "), e);
  }
}

void PaymentEditor::restoreAccount(const Invoice& payment, const QString& bankPart) {
  const auto& accounts = state_.bankAccounts();
  // The account of the payment's own passbook row, whichever account is selected or named.
  if (payment.id) {
    try {
      if (const auto accountId = state_.bankAccountOfDocument(*payment.id)) {
        for (const auto& a : accounts) {
          if (a.id == accountId) {
            bank_ = a;
            return;
          }
        }
      }
    } catch (const std::exception& e) {
      debugLog(side_.kindTitle + QStringLiteral(" bank account could not be read: "), e);
    }
  }
  // Without a row, the account its notes name, when no other account shares that name.
  if (bankPart.isEmpty()) return;
  const BankAccount* named = nullptr;
  for (const auto& a : accounts) {
    if (a.accountDisplayName != bankPart) continue;
    if (named) return;
    named = &a;
  }
  if (named) bank_ = *named;
}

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
  card->setMaximumWidth(960);
  centre->addStretch(0);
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
  columns_ = new QBoxLayout(QBoxLayout::LeftToRight);
  columns_->setSpacing(24);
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
                                .arg(side_.accent.name()));
  linkLayout->addWidget(linkButton_, 1);
  linkLayout->addWidget(linkBadge_);
  printButton_ = new QPushButton;
  printButton_->setObjectName(side_.printObject);
  theme::setRole(printButton_, "outline");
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
  layoutActions(false);

  connect(preview, &QPushButton::clicked, this, &PaymentEditor::printPreview);
  connect(printButton_, &QPushButton::clicked, this, &PaymentEditor::printPreview);
  connect(linkButton_, &QPushButton::clicked, this, &PaymentEditor::openLinkDialog);
  connect(savePrintButton_, &QPushButton::clicked, this, [this] { save(true); });
  connect(saveButton_, &QPushButton::clicked, this, [this] { save(false); });
}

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
  for (const auto& [mode, text] : kModes) modeBox_->addItem(QString::fromUtf8(text), static_cast<int>(mode));
  left->addWidget(modeBox_);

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
  connect(clearParty_, &QPushButton::clicked, this, [this] { setParty(std::nullopt); });
  connect(addParty, &QPushButton::clicked, this,
          [this] { showAddPartyDialog(this, state_, {}, side_.partyType); });
  connect(modeBox_, &QComboBox::activated, this,
          [this](int index) { setPaymentMode(static_cast<PaymentMode>(modeBox_->itemData(index).toInt())); });
  connect(bankBox_, &QComboBox::activated, this, [this](int index) {
    const auto& accounts = state_.bankAccounts();
    if (index >= 0 && index < static_cast<int>(accounts.size())) bank_ = accounts[static_cast<std::size_t>(index)];
  });
  connect(addBankButton_, &QPushButton::clicked, this, &PaymentEditor::addBank);
  connect(descriptionToggle_, &QPushButton::clicked, this, [this] {
    // Hidden, the text stays and is still saved.
    description_->setVisible(description_->isHidden());
    refresh();
  });
  connect(attach_, &QPushButton::clicked, this, &PaymentEditor::openReceipt);
  return column;
}

QWidget* PaymentEditor::buildRightColumn() {
  auto* column = new QWidget;
  auto* right = new QVBoxLayout(column);
  right->setContentsMargins(0, 0, 0, 0);
  right->setSpacing(6);
  right->addWidget(fieldLabel(side_.numberLabel));
  receipt_ = new QLineEdit(state_.paymentNumberPrefix(side_.moneyIn) + QStringLiteral("001"));
  receipt_->setObjectName(side_.numberObject);
  // An existing payment keeps its number.
  receipt_->setReadOnly(isEdit());
  right->addWidget(receipt_);
  auto* when = new QGridLayout;
  when->addWidget(fieldLabel(QStringLiteral("Date")), 0, 0);
  when->addWidget(fieldLabel(QStringLiteral("Time")), 0, 1);
  const QDate today = todayOf(clock_);
  date_ = new QDateEdit;
  date_->setObjectName(QStringLiteral("paymentDate"));
  date_->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  // Far enough ahead that today, in any year, can be picked.
  date_->setDateRange(std::min(QDate(2020, 1, 1), today), DateFilterModal::lastSelectableDate(today));
  date_->setDate(today);
  date_->setCalendarPopup(true);
  time_ = new QTimeEdit(QDateTime::fromMSecsSinceEpoch((clock_ ? *clock_ : systemClock()).nowMs()).time());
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
  amount_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  amountLine->addWidget(amount_, 1);
  amountLayout->addLayout(amountLine);
  auto* chips = new QGridLayout;
  fullDue_ = new QPushButton;
  fullDue_->setObjectName(QStringLiteral("fullDue"));
  chips->addWidget(fullDue_, 0, 0, 1, 2);
  int i = 0;
  for (const auto& [value, text] : side_.steps) {
    auto* chip = new QPushButton(text);
    chip->setObjectName(QStringLiteral("addAmount%1").arg(static_cast<int>(value)));
    connect(chip, &QPushButton::clicked, this, [this, v = value] { addAmount(v); });
    chips->addWidget(chip, 1 + i / 2, i % 2);
    ++i;
  }
  amountLayout->addLayout(chips);
  right->addWidget(amountBox);
  right->addStretch(1);

  connect(fullDue_, &QPushButton::clicked, this, [this] {
    if (const auto due = fullDue()) amount_->setText(amountFieldText(*due));
  });
  connect(amount_, &QLineEdit::textChanged, this, [this] { refresh(); });
  connect(receipt_, &QLineEdit::textChanged, this, [this] { refresh(); });
  return column;
}

void PaymentEditor::layoutActions(bool narrow) {
  for (QWidget* w : std::initializer_list<QWidget*>{linkHolder_, printButton_, savePrintButton_, saveButton_}) {
    actions_->removeWidget(w);
  }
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
    printButton_->setText(side_.printWide);
    actions_->addWidget(linkHolder_, 0, 0);
    actions_->addWidget(printButton_, 0, 2);
    actions_->addWidget(savePrintButton_, 0, 3);
    actions_->addWidget(saveButton_, 0, 4);
    actions_->setColumnStretch(1, 1);
  }
}

void PaymentEditor::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const bool narrow = event->size().width() <= kTwoColumnWidth;
  if (narrow == narrow_) return;
  narrow_ = narrow;
  columns_->setDirection(narrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
  layoutActions(narrow);
}

void PaymentEditor::recountOpenInvoices() {
  openInvoices_ = 0;
  if (!party_) return;
  QSet<qint64> keep;
  for (const auto& e : links_) keep.insert(e.invoiceId);
  openInvoices_ = static_cast<int>(openDocuments(keep).size());
}

std::vector<Invoice> PaymentEditor::openDocuments(const QSet<qint64>& keep) const {
  if (!party_) return {};
  return side_.moneyIn ? state_.getUnpaidInvoicesForParty(party_->id, keep)
                       : state_.getUnpaidPurchasesForParty(party_->id, keep);
}

std::optional<double> PaymentEditor::fullDue() const {
  if (!party_) return std::nullopt;
  const double balance = party_->currentBalance;
  // Offered only while the party is owed (or owes): an advance is nothing to settle.
  if (!owed(balance)) return std::nullopt;
  return std::abs(balance);
}

void PaymentEditor::followState() {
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
  if (change.touches(StateChange::documents)) recountOpenInvoices();
  refresh();
}

void PaymentEditor::refresh() {
  // The amount's error stays only while the amount is still wrong.
  if (amountProblemShown_ && amountProblem().isEmpty()) {
    amountProblemShown_ = false;
    status_->hide();
  }
  receiptBadge_->setText(side_.numberBadge + receipt_->text());
  clearParty_->setVisible(party_.has_value());
  if (party_) {
    partyButton_->setText(party_->name + QStringLiteral("     Due: ") + formatRupees(party_->currentBalance));
    balance_->setText(QStringLiteral("BAL: ") + formatRupees(party_->currentBalance) +
                      (openInvoices_ > 0 ? side_.openDocumentsLine.arg(openInvoices_) : QString()));
    balance_->setStyleSheet(colour(owed(party_->currentBalance) ? theme::kDanger : theme::kSuccess));
    balance_->show();
    const auto due = fullDue();
    fullDue_->setVisible(due.has_value());
    if (due) fullDue_->setText(QStringLiteral("Full Due (") + amountFieldText(*due) + ")");
  } else {
    partyButton_->setText(side_.partyPlaceholder);
    balance_->hide();
    fullDue_->hide();
  }
  for (int i = 0; i < modeBox_->count(); ++i) {
    if (modeBox_->itemData(i).toInt() == static_cast<int>(mode_)) modeBox_->setCurrentIndex(i);
  }
  const auto& accounts = state_.bankAccounts();
  bankRow_->setVisible(mode_ != PaymentMode::cash);
  if (mode_ != PaymentMode::cash) {
    bankBox_->clear();
    int current = 0;
    for (std::size_t i = 0; i < accounts.size(); ++i) {
      const BankAccount& a = accounts[i];
      bankBox_->addItem(a.accountDisplayName + " (" + a.bankName + ")    ₹" + formatWholeNumber(a.currentBalance));
      bankBox_->setItemData(static_cast<int>(i), a.currentBalance < 0 ? theme::kDanger : theme::kSuccess,
                            Qt::ForegroundRole);
      if (bank_ && a.id == bank_->id) current = static_cast<int>(i);
    }
    bankBox_->setCurrentIndex(accounts.empty() ? -1 : current);
  }
  bankBox_->setVisible(!accounts.empty());
  noBank_->setVisible(accounts.empty());
  addBankButton_->setText(accounts.empty() ? QStringLiteral("Add Bank") : QStringLiteral("Add New Bank Account"));
  referenceLabel_->setText(mode_ == PaymentMode::cheque ? QStringLiteral("Cheque / Draft Number")
                                                        : QStringLiteral("Reference No. (Txn ID / UTR)"));
  // The field's own flag: before the page is shown, isVisible() is false for every field.
  const bool describing = !description_->isHidden();
  descriptionLabel_->setVisible(describing);
  descriptionToggle_->setText(describing ? QStringLiteral("REMOVE DESCRIPTION") : QStringLiteral("+ ADD DESCRIPTION"));
  const DocumentAttachment* receipt = receiptFile();
  attach_->setText(receipt ? QStringLiteral("✓ ") + receipt->fileName : side_.attachText);
  attach_->setToolTip(receipt ? receipt->fileName : QString());
  const double settled = totalSettled(links_);
  const bool linked = !links_.empty() && settled > 0;
  if (linked) {
    const QColor ink = side_.linkedFilled ? QColor(Qt::white) : side_.accent;
    linkButton_->setIcon(symbolIcon(Symbol::check, ink, 18));
    linkButton_->setText(QStringLiteral("LINKED: ₹") + amountFieldText(settled) +
                         QStringLiteral(" (%1 Bills)").arg(links_.size()));
    linkButton_->setStyleSheet(QStringLiteral("background: %1; color: %2; font-weight: bold; border: 1px solid %3;")
                                   .arg((side_.linkedFilled ? side_.accent : side_.linkedTint).name(), ink.name(),
                                        side_.accent.name()));
  } else {
    linkButton_->setIcon(symbolIcon(Symbol::receipt, side_.accent, 18));
    linkButton_->setText(QStringLiteral("LINK PAYMENT (?)"));
    linkButton_->setStyleSheet(QStringLiteral("background: white; color: %1; font-weight: bold; border: 1px solid %1;")
                                   .arg(side_.accent.name()));
  }
  linkBadge_->setText(QString::number(openInvoices_));
  linkBadge_->setVisible(!linked && openInvoices_ > 0);
}

void PaymentEditor::setParty(const std::optional<Party>& party) {
  party_ = party;
  links_.clear();
  recountOpenInvoices();
  refresh();
}

void PaymentEditor::setPaymentMode(PaymentMode mode) {
  mode_ = mode;
  refresh();
}

void PaymentEditor::addAmount(double amount) {
  amount_->setText(amountFieldText(roundTo2(readTypedNumber(amount_->text()).value_or(0) + amount)));
}

double PaymentEditor::receivedAmount() const { return readTypedNumber(amount_->text()).value_or(0); }

void PaymentEditor::pickParty() {
  PaymentPartyPicker picker(side_, state_.parties(), this);
  const int result = picker.exec();
  if (picker.addPartyAsked()) {
    showAddPartyDialog(this, state_, {}, side_.partyType);
    return;
  }
  if (result != QDialog::Accepted) return;
  setParty(picker.walkIn() ? std::nullopt : picker.chosen());
}

std::vector<PaymentLinkCandidate> PaymentEditor::linkCandidates() const {
  std::vector<PaymentLinkCandidate> out;
  if (!party_) return out;
  QSet<qint64> keep;
  for (const auto& e : links_) keep.insert(e.invoiceId);
  for (auto it = earlier_.begin(); it != earlier_.end(); ++it) keep.insert(it.key());
  for (const Invoice& invoice : openDocuments(keep)) {
    if (!invoice.id) continue;
    out.push_back({*invoice.id, invoice.invoiceNumber, invoice.date, invoice.grandTotal,
                   std::max(0.0, invoice.balanceDue), earlier_.value(*invoice.id, 0.0)});
  }
  return out;
}

void PaymentEditor::openLinkDialog() {
  if (!party_) {
    message(side_.noPartyForLinks, MessageKind::Error);
    return;
  }
  auto candidates = linkCandidates();
  if (candidates.empty()) {
    QMessageBox::information(this, side_.noOpenTitle, party_->name + side_.noOpenText);
    return;
  }
  PaymentLinkDialog dialog(side_, party_->name, party_->currentBalance, std::move(candidates), links_,
                           receivedAmount(), this);
  if (dialog.exec() == QDialog::Accepted) applyLinks(dialog.allocation().entries());
}

void PaymentEditor::applyLinks(const std::vector<PaymentLinkEntry>& entries) {
  links_ = entries;
  if (!(receivedAmount() > 0) && !entries.empty()) amount_->setText(amountFieldText(totalSettled(entries)));
  recountOpenInvoices();
  refresh();
  if (!side_.linkedMessage.isEmpty()) {
    message(side_.linkedMessage.arg(entries.size()).arg(formatWholeNumber(totalSettled(entries))),
            MessageKind::Success);
  }
}

void PaymentEditor::setBankAccount(const BankAccount& account) {
  bank_ = account;
  refresh();
}

void PaymentEditor::addBank() {
  if (auto account = showAddBankDialog(this, state_)) {
    bank_ = *account;
    refresh();
  }
}

QString PaymentEditor::amountProblem() const {
  const std::optional<double> amount = readTypedNumber(amount_->text());
  if (!amount || !(*amount > 0)) return side_.invalidAmount;
  const double settled = totalSettled(links_);
  if (settled > *amount + 0.01) return side_.exceedMessage.arg(formatRupees(settled), formatRupees(*amount));
  return {};
}

void PaymentEditor::message(const QString& text, MessageKind kind) {
  amountProblemShown_ = false;
  lastMessage_ = text;
  status_->setText(text);
  status_->setStyleSheet(colour(kind == MessageKind::Error     ? theme::kDanger
                                : kind == MessageKind::Success ? theme::kSuccess
                                                               : theme::kStaffAccent));
  status_->show();
  showMessageBar(this, text, kind);
}

void PaymentEditor::setSaving(bool saving) {
  saving_ = saving;
  saveButton_->setEnabled(!saving);
  savePrintButton_->setEnabled(!saving);
}

QString PaymentEditor::paymentLabel() const {
  QString label = modeCapitals(mode_);
  if (mode_ != PaymentMode::cash && bank_) label += " (" + bank_->accountDisplayName + ")";
  return label;
}

std::optional<qint64> PaymentEditor::bankAccountIdForSave() const {
  if (mode_ == PaymentMode::cash || !bank_) return std::nullopt;
  return bank_->id;
}

PaymentSlipValues PaymentEditor::previewValues() const {
  PaymentSlipValues v;
  v.company = state_.currentBusiness();
  v.date = formatDayMonthYear(date_->date());
  v.partyName = party_ ? party_->name : side_.previewName;
  v.partyPhone = party_ ? party_->phone : QString();
  v.paymentMode = modeCapitals(mode_);
  v.amount = receivedAmount();
  v.number = receipt_->text().trimmed();
  v.reference = reference_->text().trimmed();
  v.settled = links_;
  return v;
}

void PaymentEditor::printPreview() {
  if (!state_.canAccess(side_.module, QStringLiteral("share"))) {
    message(refusal("Print "), MessageKind::Error);
    return;
  }
  try {
    previewPaymentSlip(side_, previewValues());
  } catch (const std::exception& e) {
    debugLog(side_.kindTitle + " " + side_.slipWord + QStringLiteral(" preview error: "), e);
    message(QStringLiteral("The ") + side_.slipWord + " could not be shown: " + QString::fromUtf8(e.what()),
            MessageKind::Error);
  }
}

bool PaymentEditor::save(bool print) {
  if (saving_) return false;
  if (!state_.canAccess(side_.module, rightNeeded())) {
    message(refusal(isEdit() ? "Edit " : "Create "), MessageKind::Error);
    return false;
  }
  if (print && !state_.canAccess(side_.module, QStringLiteral("share"))) {
    message(refusal("Print "), MessageKind::Error);
    return false;
  }
  if (const QString problem = amountProblem(); !problem.isEmpty()) {
    message(problem, MessageKind::Error);
    amountProblemShown_ = true;
    return false;
  }
  const std::optional<double> amount = readTypedNumber(amount_->text());
  // Saving over a stored payment asks the PIN first; a cancelled prompt keeps the editor open.
  QPointer<PaymentEditor> guard(this);
  if (isEdit() && (!requirePin(this, state_, PinAction::editDocument) || !guard)) return false;
  setSaving(true);
  const QString partyName = party_ ? party_->name : side_.walkInName;
  const std::optional<QString> phone = party_ ? std::optional<QString>(party_->phone) : std::nullopt;
  const QString notes = PaymentNotes::compose(
      side_, description_->text(), mode_ != PaymentMode::cash && bank_ ? bank_->accountDisplayName : QString(),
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
      updated.subtotal = updated.grandTotal = updated.paidAmount = *amount;
      updated.taxAmount = 0;
      updated.balanceDue = 0;
      updated.paymentMode = mode_;
      updated.notes = notes.isEmpty() ? std::nullopt : std::optional<QString>(notes);
      updated.time = formatTimeOfDay(time_->time());
      updated.attachments = files_.toStore();
      if (side_.moneyIn) {
        state_.updatePaymentIn(bankAccountIdForSave(), updated, *existing_, allocations);
      } else {
        state_.updatePaymentOut(bankAccountIdForSave(), updated, *existing_, allocations);
      }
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
      args.invoiceNumber = typed.isEmpty() ? std::nullopt : std::optional<QString>(typed);
      args.allocations = allocations;
      args.time = formatTimeOfDay(time_->time());
      args.attachments = files_.toStore();
      const qint64 id = side_.moneyIn ? state_.recordPaymentIn(args) : state_.recordPaymentOut(args);
      number = typed;
      for (const Invoice& stored : side_.moneyIn ? state_.paymentIns() : state_.paymentOuts()) {
        if (stored.id == id) number = stored.invoiceNumber;
      }
    }
  } catch (const std::exception& e) {
    setSaving(false);
    debugLog(side_.kindTitle + QStringLiteral(" save error: "), e);
    message(QStringLiteral("Payment could not be saved: ") + QString::fromUtf8(e.what()), MessageKind::Error);
    return false;
  }

  // The payment is stored: whatever fails from here on is reported, and the page still closes.
  QStringList failures;
  if (print) {
    PaymentSlipValues slip;
    slip.company = state_.currentBusiness();
    slip.date = dateText;
    slip.partyName = partyName;
    slip.partyPhone = phone.value_or(QString());
    slip.paymentMode = paymentLabel();
    slip.amount = *amount;
    slip.number = number;
    slip.reference = reference_->text().trimmed();
    slip.settled = links_;
    try {
      printPaymentSlip(side_, slip);
    } catch (const std::exception& e) {
      debugLog(side_.kindTitle + " " + side_.slipWord + QStringLiteral(" print error: "), e);
      failures << QStringLiteral("the ") + side_.slipWord + " was not printed (" + QString::fromUtf8(e.what()) + ")";
    }
  }
  const auto& company = state_.currentBusiness();
  if (!isEdit() && phone && !phone->isEmpty() && company) {
    // The personal route and an unset Cloud API answer before the send returns, and the
    // answer joins this save's message; the Cloud API answers later, in a message of its own
    // in the window the editor was in (the editor may be gone by then).
    struct Pending {
      bool saving = true;
      int failed = 0;
    };
    auto pending = std::make_shared<Pending>();
    QPointer<QWidget> shown = window();
    const QString what = side_.kindTitle + QStringLiteral(" #") + number;
    const WhatsAppService::NoticeDone answered = [pending, shown, what](const WhatsAppNoticeAnswer& answer) {
      if (answer.failed == 0) return;
      debugLog(what + QStringLiteral(": WhatsApp notice not sent"));
      if (pending->saving) {
        pending->failed = answer.failed;
      } else if (shown) {
        showMessageBar(shown, what + QStringLiteral(" is saved, but WhatsApp did not accept its notice."),
                       MessageKind::Error, 6000);
      }
    };
    try {
      if (side_.moneyIn) {
        WhatsAppService::sendPaymentInNotification(state_, company->name, company->phone, partyName, *phone,
                                                   paymentLabel(), *amount, number, answered);
      } else {
        WhatsAppService::sendPaymentOutNotification(state_, company->name, company->phone, partyName, *phone,
                                                    paymentLabel(), *amount, number, answered);
      }
    } catch (const std::exception& e) {
      debugLog(QStringLiteral("WhatsApp ") + side_.kindTitle + QStringLiteral(" notification error: "), e);
      pending->failed = 1;
    }
    pending->saving = false;
    if (pending->failed > 0) failures << QStringLiteral("the WhatsApp notice could not be sent");
  }

  if (!failures.isEmpty()) {
    lastMessage_ = QStringLiteral("Payment saved, but ") + failures.join(QStringLiteral(" and ")) + ".";
    showMessageBar(window(), lastMessage_, MessageKind::Error, 6000);
  } else {
    if (isEdit()) {
      lastMessage_ = side_.kindTitle + QStringLiteral(" #") + number + " updated successfully!";
    } else {
      lastMessage_ = side_.savedMessage.arg(formatWholeNumber(*amount), partyName);
      if (const int settled = settledCount(links_); settled > 0) lastMessage_ += side_.settledSuffix.arg(settled);
    }
    showMessageBar(window(), lastMessage_, MessageKind::Success, 3000);
  }
  closedSent_ = true;
  emit closed();
  return true;
}

std::optional<QString> PaymentEditor::attachReceipt(const QString& name, const QByteArray& bytes) {
  auto refused = files_.attach(QString::fromLatin1(DocumentAttachment::kReceipt), name, bytes);
  if (!refused) refresh();
  return refused;
}

void PaymentEditor::removeReceipt() {
  files_.remove(QString::fromLatin1(DocumentAttachment::kReceipt));
  refresh();
}

void PaymentEditor::openReceipt() {
  const DocumentAttachment* receipt = receiptFile();
  if (!receipt) {
    pickReceipt();
    return;
  }
  const QString suffix = QFileInfo(receipt->fileName).suffix().toLower();
  const bool picture = QStringList{"png", "jpg", "jpeg", "gif", "bmp", "webp"}.contains(suffix);
  switch (AttachmentDialog::ask(this, picture ? AttachmentDialog::Kind::photo : AttachmentDialog::Kind::document,
                                receipt->fileName, receipt->content)) {
    case AttachmentDialog::Choice::remove: removeReceipt(); break;
    case AttachmentDialog::Choice::change: pickReceipt(); break;
    case AttachmentDialog::Choice::none: break;
  }
}

// Any file first (a scan may be a PDF); a cancelled first picker offers pictures.
void PaymentEditor::pickReceipt() {
  QPointer<PaymentEditor> self(this);
  std::optional<PickedFile> picked = FileDownloadService::pickImage(kMaxAttachmentBytes);
  if (!picked) {
    try {
      picked =
          FileDownloadService::pickFileOf(QStringLiteral("Select receipt"),
                                          QString::fromLatin1(FileDownloadService::kImageFilter), kMaxAttachmentBytes);
    } catch (const std::exception& e) {
      debugLog(QStringLiteral("Receipt pick error: "), e);
    }
  }
  if (!picked || !self) return;
  if (const auto refused =
          picked->oversized ? attachmentTooLargeMessage(picked->name) : attachReceipt(picked->name, picked->bytes)) {
    message(*refused, MessageKind::Error);
    return;
  }
  message(QStringLiteral("Receipt \"") + picked->name + QStringLiteral("\" attached successfully!"),
          MessageKind::Success);
}

}  // namespace zelk

#include "moc_payment_editor.cpp"
