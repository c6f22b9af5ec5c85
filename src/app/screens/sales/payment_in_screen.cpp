#include "screens/sales/payment_in_screen.h"

#include "core/utils/date_format.h"
#include "core/utils/debug_log.h"
#include "providers/app_provider.h"
#include "screens/cash_bank/bank_account_dialog.h"
#include "screens/parties/add_party_dialog.h"
#include "screens/sales/payment_in_notes.h"
#include "screens/sales/payment_link_dialog.h"
#include "screens/sales/payment_party_picker.h"
#include "services/payment_notice.h"
#include "utils/money_format.h"
#include "widgets/message_bar.h"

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
#include <QTimeEdit>
#include <QVBoxLayout>

#include <exception>

namespace zelk {

namespace {
const QString kModule = QStringLiteral("Payment In");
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
  label->setStyleSheet(QStringLiteral("color: #374151; font-weight: 600;"));
  return label;
}
}  // namespace

CreatePaymentInScreen::CreatePaymentInScreen(AppProvider& state, std::optional<Party> initialParty,
                                             std::optional<Invoice> existingPayment, bool saveAsNew, QWidget* parent)
    : QWidget(parent), state_(state), existing_(std::move(existingPayment)), saveAsNew_(saveAsNew) {
  setObjectName(QStringLiteral("createPaymentInScreen"));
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
  if (!isEdit()) receipt_->setText(state_.getNextInvoiceNumber(QStringLiteral("REC-")));
  refresh();
}

void CreatePaymentInScreen::load(const Invoice& payment) {
  receipt_->setText(saveAsNew_ ? QStringLiteral("REC-001") : payment.invoiceNumber);
  amount_->setText(payment.grandTotal > 0 ? amountFieldText(payment.grandTotal) : QString());
  mode_ = payment.paymentMode == PaymentMode::credit ? PaymentMode::cash : payment.paymentMode;
  const PaymentInNotes notes = PaymentInNotes::parse(payment.notes.value_or(QString()));
  description_->setText(notes.description);
  description_->setVisible(!notes.description.isEmpty());
  if (isEdit()) reference_->setText(notes.reference);
  const QDateTime date = parseFlexibleDate(payment.date);
  if (date != unreadableDate()) date_->setDate(date.date());
  if (payment.partyId) {
    for (const auto& p : state_.parties()) {
      if (p.id == payment.partyId) party_ = p;
    }
  }
  if (!isEdit() || !payment.id) return;
  // The account that received this payment is the one of its own bank row.
  for (const auto& row : state_.bankTransactions()) {
    if (row.linkedInvoiceId != payment.id) continue;
    for (const auto& a : state_.bankAccounts()) {
      if (a.id == row.bankAccountId) bank_ = a;
    }
  }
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
    debugLog("Payment-In links could not be read: ", e);
  }
}

void CreatePaymentInScreen::build() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* bar = new QHBoxLayout;
  bar->setContentsMargins(16, 8, 16, 8);
  auto* title = new QLabel(isEdit() ? QStringLiteral("Edit Payment-In") : QStringLiteral("Payment-In"));
  title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
  receiptBadge_ = new QLabel;
  receiptBadge_->setStyleSheet(
      QStringLiteral("background: #E0F2FE; color: #0369A1; border-radius: 8px; padding: 2px 8px;"));
  bar->addWidget(title);
  bar->addWidget(receiptBadge_);
  bar->addStretch(1);
  outer->addLayout(bar);

  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* holder = new QWidget;
  auto* centre = new QHBoxLayout(holder);
  auto* card = new QFrame;
  card->setObjectName(QStringLiteral("paymentCard"));
  card->setMaximumWidth(960);
  card->setStyleSheet(
      QStringLiteral("#paymentCard { background: white; border: 1px solid #E5E7EB; border-radius: 10px; }"));
  centre->addStretch(0);
  centre->addWidget(card, 1);
  centre->addStretch(0);
  scroll->setWidget(holder);
  outer->addWidget(scroll, 1);

  auto* cardLayout = new QVBoxLayout(card);
  columns_ = new QBoxLayout(QBoxLayout::LeftToRight);
  cardLayout->addLayout(columns_);

  // Left column: party, payment type, bank, reference, description.
  auto* left = new QVBoxLayout;
  left->addWidget(fieldLabel(QStringLiteral("Party (Customer) *")));
  auto* partyRow = new QHBoxLayout;
  partyButton_ = new QPushButton;
  partyButton_->setObjectName(QStringLiteral("partyField"));
  partyButton_->setStyleSheet(QStringLiteral("text-align: left; padding: 8px;"));
  auto* clearParty = new QPushButton(QStringLiteral("✕"));
  clearParty->setObjectName(QStringLiteral("clearParty"));
  clearParty->setFixedWidth(32);
  auto* addParty = new QPushButton(QStringLiteral("Add New Party"));
  partyRow->addWidget(partyButton_, 1);
  partyRow->addWidget(clearParty);
  partyRow->addWidget(addParty);
  left->addLayout(partyRow);
  balance_ = new QLabel;
  left->addWidget(balance_);
  left->addWidget(fieldLabel(QStringLiteral("Payment Type")));
  modeBox_ = new QComboBox;
  modeBox_->setObjectName(QStringLiteral("paymentType"));
  for (const auto& [mode, text] : kModes) modeBox_->addItem(QString::fromUtf8(text), static_cast<int>(mode));
  left->addWidget(modeBox_);

  bankRow_ = new QWidget;
  auto* bankLayout = new QVBoxLayout(bankRow_);
  bankLayout->setContentsMargins(0, 0, 0, 0);
  bankLayout->addWidget(fieldLabel(QStringLiteral("Deposit To Bank Account *")));
  auto* bankLine = new QHBoxLayout;
  bankBox_ = new QComboBox;
  bankBox_->setObjectName(QStringLiteral("bankAccount"));
  noBank_ = new QLabel(QStringLiteral("No bank account added yet. Add your bank to record and track balances."));
  noBank_->setWordWrap(true);
  addBankButton_ = new QPushButton(QStringLiteral("Add New Bank Account"));
  bankLine->addWidget(bankBox_, 1);
  bankLine->addWidget(noBank_, 1);
  bankLine->addWidget(addBankButton_);
  bankLayout->addLayout(bankLine);
  left->addWidget(bankRow_);

  referenceLabel_ = fieldLabel(QStringLiteral("Reference No. (Txn ID / UTR)"));
  left->addWidget(referenceLabel_);
  reference_ = new QLineEdit;
  reference_->setObjectName(QStringLiteral("reference"));
  reference_->setPlaceholderText(QStringLiteral("e.g. UPI Ref, IMPS UTR or Cheque number"));
  left->addWidget(reference_);
  auto* smallButtons = new QHBoxLayout;
  descriptionToggle_ = new QPushButton(QStringLiteral("+ ADD DESCRIPTION"));
  auto* attach = new QPushButton(QStringLiteral("Add Image / Receipt"));
  smallButtons->addWidget(descriptionToggle_);
  smallButtons->addWidget(attach);
  smallButtons->addStretch(1);
  left->addLayout(smallButtons);
  description_ = new QLineEdit;
  description_->setObjectName(QStringLiteral("description"));
  description_->setPlaceholderText(QStringLiteral("Add notes about this payment..."));
  description_->setVisible(false);
  left->addWidget(description_);
  left->addStretch(1);

  // Right column: number, date and time, received amount and its chips.
  auto* right = new QVBoxLayout;
  right->addWidget(fieldLabel(QStringLiteral("Receipt No")));
  receipt_ = new QLineEdit(QStringLiteral("REC-001"));
  receipt_->setObjectName(QStringLiteral("receiptNumber"));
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
  when->addWidget(date_, 1, 0);
  when->addWidget(time_, 1, 1);
  when->setColumnStretch(0, 6);
  when->setColumnStretch(1, 4);
  right->addLayout(when);
  auto* amountBox = new QFrame;
  amountBox->setObjectName(QStringLiteral("amountBox"));
  amountBox->setStyleSheet(
      QStringLiteral("#amountBox { background: #F0FDF4; border: 1px solid #BBF7D0; border-radius: 8px; }"));
  auto* amountLayout = new QVBoxLayout(amountBox);
  amountLayout->addWidget(fieldLabel(QStringLiteral("Received Amount *")));
  auto* amountLine = new QHBoxLayout;
  amountLine->addWidget(new QLabel(QStringLiteral("₹ ")));
  amount_ = new QLineEdit;
  amount_->setObjectName(QStringLiteral("receivedAmount"));
  amount_->setPlaceholderText(QStringLiteral("0"));
  amount_->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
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
    connect(chip, &QPushButton::clicked, this, [this, v = value] { addAmount(v); });
    chips->addWidget(chip, 1 + i / 2, i % 2);
    ++i;
  }
  amountLayout->addLayout(chips);
  right->addWidget(amountBox);
  right->addStretch(1);

  columns_->addLayout(left, 11);
  columns_->addLayout(right, 9);

  auto* line = new QFrame;
  line->setFrameShape(QFrame::HLine);
  line->setStyleSheet(QStringLiteral("color: #E5E7EB;"));
  cardLayout->addWidget(line);
  status_ = new QLabel;
  status_->setObjectName(QStringLiteral("paymentStatus"));
  status_->setWordWrap(true);
  status_->setTextFormat(Qt::PlainText);
  cardLayout->addWidget(status_);
  actions_ = new QBoxLayout(QBoxLayout::LeftToRight);
  linkButton_ = new QPushButton;
  linkButton_->setObjectName(QStringLiteral("linkPayment"));
  linkButton_->setStyleSheet(QStringLiteral("color: #15803D; border: 1px solid #15803D; padding: 8px;"));
  saveButton_ = new QPushButton(isEdit() ? QStringLiteral("Update Payment") : QStringLiteral("Save Payment"));
  saveButton_->setObjectName(QStringLiteral("savePayment"));
  saveButton_->setStyleSheet(
      QStringLiteral("background: #0284C7; color: white; font-weight: bold; padding: 8px 18px; border-radius: 6px;"));
  actions_->addWidget(linkButton_);
  actions_->addStretch(1);
  actions_->addWidget(saveButton_);
  cardLayout->addLayout(actions_);

  connect(partyButton_, &QPushButton::clicked, this, &CreatePaymentInScreen::pickParty);
  connect(clearParty, &QPushButton::clicked, this, [this] { setParty(std::nullopt); });
  connect(addParty, &QPushButton::clicked, this,
          [this] { showAddPartyDialog(this, state_, {}, PartyType::customer); });
  connect(modeBox_, &QComboBox::activated, this,
          [this](int index) { setPaymentMode(static_cast<PaymentMode>(modeBox_->itemData(index).toInt())); });
  connect(bankBox_, &QComboBox::activated, this, [this](int index) {
    const auto& accounts = state_.bankAccounts();
    if (index >= 0 && index < static_cast<int>(accounts.size())) bank_ = accounts[static_cast<std::size_t>(index)];
  });
  connect(addBankButton_, &QPushButton::clicked, this, &CreatePaymentInScreen::addBank);
  connect(descriptionToggle_, &QPushButton::clicked, this, [this] {
    description_->setVisible(description_->isHidden());
    refresh();
  });
  // Nothing is attached to a payment, so the button must not promise a sync.
  connect(attach, &QPushButton::clicked, this,
          [this] { message(QStringLiteral("Attachments are not stored with payments."), false); });
  connect(fullDue_, &QPushButton::clicked, this, [this] {
    if (party_) amount_->setText(amountFieldText(party_->currentBalance));
  });
  connect(amount_, &QLineEdit::textChanged, this, [this] { refresh(); });
  connect(receipt_, &QLineEdit::textChanged, this, [this] { refresh(); });
  connect(linkButton_, &QPushButton::clicked, this, &CreatePaymentInScreen::openLinkDialog);
  connect(saveButton_, &QPushButton::clicked, this, [this] { save(); });
}

void CreatePaymentInScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const bool wide = event->size().width() > kTwoColumnWidth;
  columns_->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  actions_->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

void CreatePaymentInScreen::refresh() {
  receiptBadge_->setText(QStringLiteral("Receipt: ") + receipt_->text());
  if (party_) {
    partyButton_->setText(party_->name + QStringLiteral("     Due: ") + formatRupees(party_->currentBalance));
    const QSet<qint64> keep = [this] {
      QSet<qint64> ids;
      for (const auto& e : links_) ids.insert(e.invoiceId);
      return ids;
    }();
    const auto open = state_.getUnpaidInvoicesForParty(party_->id, keep).size();
    balance_->setText(QStringLiteral("BAL: ") + formatRupees(party_->currentBalance) +
                      (open > 0 ? QStringLiteral("  (%1 unpaid bills available to link)").arg(open) : QString()));
    balance_->setStyleSheet(party_->currentBalance > 0 ? QStringLiteral("color: #B91C1C;")
                                                       : QStringLiteral("color: #15803D;"));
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
  bankBox_->clear();
  int current = 0;
  for (std::size_t i = 0; i < accounts.size(); ++i) {
    bankBox_->addItem(accounts[i].accountDisplayName + " (" + accounts[i].bankName + ")    ₹" +
                      formatWholeNumber(accounts[i].currentBalance));
    if (bank_ && accounts[i].id == bank_->id) current = static_cast<int>(i);
  }
  bankBox_->setCurrentIndex(accounts.empty() ? -1 : current);
  bankBox_->setVisible(!accounts.empty());
  noBank_->setVisible(accounts.empty());
  addBankButton_->setText(accounts.empty() ? QStringLiteral("Add Bank") : QStringLiteral("Add New Bank Account"));
  referenceLabel_->setText(mode_ == PaymentMode::cheque ? QStringLiteral("Cheque / Draft Number")
                                                        : QStringLiteral("Reference No. (Txn ID / UTR)"));
  descriptionToggle_->setText(description_->isVisible() ? QStringLiteral("REMOVE DESCRIPTION")
                                                        : QStringLiteral("+ ADD DESCRIPTION"));
  const double settled = totalSettled(links_);
  if (!links_.empty() && settled > 0) {
    linkButton_->setText(QStringLiteral("✔ LINKED: ₹") + amountFieldText(settled) +
                         QStringLiteral(" (%1 Bills)").arg(links_.size()));
  } else {
    linkButton_->setText(QStringLiteral("🔗 LINK PAYMENT (?)"));
  }
}

void CreatePaymentInScreen::setParty(const std::optional<Party>& party) {
  party_ = party;
  links_.clear();
  refresh();
}

void CreatePaymentInScreen::setPaymentMode(PaymentMode mode) {
  mode_ = mode;
  refresh();
}

void CreatePaymentInScreen::addAmount(double amount) {
  amount_->setText(amountFieldText(roundTo2(readDecimal(amount_->text()).value_or(0) + amount)));
}

double CreatePaymentInScreen::receivedAmount() const { return readDecimal(amount_->text()).value_or(0); }

void CreatePaymentInScreen::pickParty() {
  PaymentPartyPicker picker(state_.parties(), this);
  const int result = picker.exec();
  if (picker.addPartyAsked()) {
    showAddPartyDialog(this, state_, {}, PartyType::customer);
    return;
  }
  if (result != QDialog::Accepted) return;
  setParty(picker.walkIn() ? std::nullopt : picker.chosen());
}

std::vector<PaymentLinkCandidate> CreatePaymentInScreen::linkCandidates() const {
  std::vector<PaymentLinkCandidate> out;
  if (!party_) return out;
  QSet<qint64> keep;
  for (const auto& e : links_) keep.insert(e.invoiceId);
  for (auto it = earlier_.begin(); it != earlier_.end(); ++it) keep.insert(it.key());
  for (const Invoice& invoice : state_.getUnpaidInvoicesForParty(party_->id, keep)) {
    if (!invoice.id) continue;
    out.push_back({*invoice.id, invoice.invoiceNumber, invoice.date, invoice.grandTotal,
                   std::max(0.0, invoice.balanceDue), earlier_.value(*invoice.id, 0.0)});
  }
  return out;
}

void CreatePaymentInScreen::openLinkDialog() {
  if (!party_) {
    message(QStringLiteral("Please select a customer/party first to link payment to their unpaid bills."), true);
    return;
  }
  auto candidates = linkCandidates();
  if (candidates.empty()) {
    QMessageBox::information(this, QStringLiteral("No Outstanding Invoices"),
                             party_->name +
                                 " has no pending unpaid sales invoices.\n\nAny payment saved will be credited "
                                 "directly to their ledger balance as an on-account payment.");
    return;
  }
  PaymentLinkDialog dialog(party_->name, party_->currentBalance, std::move(candidates), links_, receivedAmount(),
                           this);
  if (dialog.exec() == QDialog::Accepted) applyLinks(dialog.allocation().entries());
}

void CreatePaymentInScreen::applyLinks(const std::vector<PaymentLinkEntry>& entries) {
  links_ = entries;
  if (!(receivedAmount() > 0) && !entries.empty()) amount_->setText(amountFieldText(totalSettled(entries)));
  refresh();
}

void CreatePaymentInScreen::addBank() {
  if (auto account = showAddBankDialog(this, state_)) {
    bank_ = *account;
    refresh();
  }
}

void CreatePaymentInScreen::message(const QString& text, bool error) {
  lastMessage_ = text;
  status_->setText(text);
  status_->setStyleSheet(error ? QStringLiteral("color: #B91C1C;") : QStringLiteral("color: #0369A1;"));
  showMessageBar(this, text, error ? MessageKind::Error : MessageKind::Info);
}

QString CreatePaymentInScreen::paymentLabel() const {
  QString label = modeCapitals(mode_);
  if (mode_ != PaymentMode::cash && bank_) label += " (" + bank_->accountDisplayName + ")";
  return label;
}

std::optional<qint64> CreatePaymentInScreen::bankAccountIdForSave() const {
  if (mode_ == PaymentMode::cash || !bank_) return std::nullopt;
  return bank_->id;
}

bool CreatePaymentInScreen::save() {
  if (saving_) return false;
  const QString right = isEdit() ? QStringLiteral("edit") : QStringLiteral("create");
  if (!state_.canAccess(kModule, right)) {
    message(accessDeniedMessage(isEdit() ? QStringLiteral("Edit Payment-In") : QStringLiteral("Create Payment-In")),
            true);
    return false;
  }
  const std::optional<double> amount = readDecimal(amount_->text());
  if (!amount || !(*amount > 0)) {
    message(QStringLiteral("Please enter a valid received amount"), true);
    return false;
  }
  const double settled = totalSettled(links_);
  if (settled > *amount + 0.01) {
    message(QStringLiteral("Linked invoices (") + formatRupees(settled) + ") exceed the received amount (" +
                formatRupees(*amount) + "). Lower the links or raise the amount.",
            true);
    return false;
  }
  saving_ = true;
  saveButton_->setEnabled(false);
  const QString partyName = party_ ? party_->name : QStringLiteral("Cash Customer");
  const std::optional<QString> phone = party_ ? std::optional<QString>(party_->phone) : std::nullopt;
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
      args.invoiceNumber = typed.isEmpty() ? std::nullopt : std::optional<QString>(typed);
      args.allocations = allocations;
      const qint64 id = state_.recordPaymentIn(args);
      number = typed;
      for (const Invoice& stored : state_.invoices()) {
        if (stored.id == id) number = stored.invoiceNumber;
      }
    }
  } catch (const std::exception& e) {
    saving_ = false;
    saveButton_->setEnabled(true);
    message(QStringLiteral("Payment could not be saved: ") + QString::fromUtf8(e.what()), true);
    return false;
  }

  QString success;
  if (isEdit()) {
    success = QStringLiteral("Payment-In #") + number + " updated successfully!";
  } else {
    success = QStringLiteral("Payment-In of ₹") + formatWholeNumber(*amount) + " from " + partyName +
              " saved successfully!";
    if (!links_.empty()) success += QStringLiteral(" (%1 invoice(s) settled)").arg(links_.size());
    const auto& company = state_.currentBusiness();
    if (phone && !phone->isEmpty() && company) {
      const PaymentNotice notice{company->name, company->phone, partyName, *phone, paymentLabel(), *amount, number};
      if (!notice.send(state_)) {
        debugLog("WhatsApp Payment-In notification error: the send link could not be opened");
        message(QStringLiteral("Payment saved, but the WhatsApp notice could not be sent."), true);
        emit closed();
        return true;
      }
    }
  }
  lastMessage_ = success;
  showMessageBar(window(), success, MessageKind::Success, 3000);
  emit closed();
  return true;
}

}  // namespace zelk
