/*
 * Keeps one payment's state and its widgets in step. The constructor builds the widgets, picks a
 * default account, loads an existing payment over it and takes a fingerprint of the result. Party,
 * mode, account and links live in members whose setters end in refresh(), which derives labels,
 * colours and visibility from them; number, amount, reference, description, date and time live
 * only in their fields. Changes in the provider arrive through followState(), which renews the
 * copies held here. Leaving compares a new fingerprint with the first one and asks before edits
 * are lost.
 */
#include "screens/payments/payment_editor.h"

#include "core/utils/clock.h"
#include "core/utils/debug_log.h"
#include "models/date_format.h"
#include "providers/app_provider.h"
#include "screens/billing_shared/attachment_dialog.h"
#include "screens/cash_bank/bank_account_dialog.h"
#include "screens/parties/add_party_dialog.h"
#include "screens/payments/payment_link_dialog.h"
#include "screens/payments/payment_notes.h"
#include "screens/payments/payment_party_picker.h"
#include "screens/shared/require_pin.h"
#include "services/file_download_service.h"
#include "services/whatsapp_service.h"
#include "utils/counted_noun.h"
#include "utils/money_format.h"
#include "utils/number_field.h"
#include "widgets/date_filter_modal.h"
#include "widgets/number_field_mark.h"
#include "widgets/plain_label.h"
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

// QColor::name() gives #RRGGBB, so any transparency of the colour is dropped.
QString colour(const QColor& c) { return QStringLiteral("color: %1;").arg(c.name()); }

}  // namespace

// The order of the steps matters: build() creates the fields that load() fills, the default
// account is set before load() may replace it, and links must be in place before the open
// documents are counted. `state` and `side` are kept as references, so both must outlive the page.
PaymentEditor::PaymentEditor(AppProvider& state, const PaymentSide& side, std::optional<Party> initialParty,
                             std::optional<Invoice> existingPayment, bool saveAsNew, const Clock* clock,
                             QWidget* parent)
    : QWidget(parent), state_(state), side_(side), clock_(clock), existing_(std::move(existingPayment)),
      saveAsNew_(saveAsNew) {
  build();
  // For an edit or a copy the initial party is ignored; load() finds the payment's own party.
  if (!existing_) party_ = std::move(initialParty);
  const auto& accounts = state_.bankAccounts();
  if (!accounts.empty()) {
    // The first account is the fallback; the selected account replaces it when it is found in the
    // list. With no accounts at all, `bank_` stays empty.
    bank_ = accounts.front();
    if (const auto& selected = state_.selectedBankAccount()) {
      for (const auto& a : accounts) {
        if (a.id == selected->id) bank_ = a;
      }
    }
  }
  if (existing_) load(*existing_);
  if (!isEdit()) {
    // New payments and copies take the next free number. If reading it throws, the field keeps the
    // prefix with "001" that build() or load() put there, and the page still opens.
    try {
      receipt_->setText(state_.getNextInvoiceNumber(state_.paymentNumberPrefix(side_.moneyIn)));
    } catch (const std::exception& e) {
      debugLog(side_.kindTitle + QStringLiteral(" number could not be read: "), e);
    }
  }
  recountOpenInvoices();
  refresh();
  // Connected only after loading, so followState() does not run on a half-filled page.
  connect(&state_, &AppProvider::changed, this, &PaymentEditor::followState);
  // Taken after every step that fills a field. Anything set programmatically later than this would
  // count as an unsaved change.
  openedFingerprint_ = fingerprint();
  // Without the right the page still opens and shows its values, but the buttons of the action row
  // that print or save are disabled.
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

// Joins the values as text, so the comparison is literal: an amount retyped from "500" to "500.0"
// counts as a change. A new field that is saved must be added here, or leaving the page would drop
// edits to it without asking.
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
  // The unit separator is a character hardly ever typed, so text moved from one field to its
  // neighbour still gives a different result.
  return parts.join(QChar(0x1f));
}

// Once `closed` has been sent nothing counts as modified, so a page waiting to be removed asks no
// question.
bool PaymentEditor::isModified() const { return !closedSent_ && fingerprint() != openedFingerprint_; }

// A running save blocks leaving. Choosing Save allows it only when save() succeeds; a failed save
// keeps the user on the page with the input intact.
bool PaymentEditor::mayLeave() {
  if (saving_) return false;
  if (!isModified()) return true;
  switch (askToLeaveEditor(this)) {
    case LeaveChoice::stay: return false;
    case LeaveChoice::discard: return true;
    case LeaveChoice::save: return save(false);
  }
  // Reached only if the answer is none of the three choices; staying loses nothing.
  return false;
}

void PaymentEditor::leave() {
  // A save from the question has closed the page already.
  if (!mayLeave() || closedSent_) return;
  // Set before the signal, so that a slot calling leave() again does not emit `closed` twice.
  closedSent_ = true;
  emit closed();
}

// The sign that means "owed" depends on the side, so balances are judged through `side_` and not
// compared with 0 directly.
bool PaymentEditor::owed(double balance) const { return side_.owedOf(balance) > 0; }

// Fills the fields from a stored payment for both an edit and a copy. A copy takes party, amount,
// mode, account, notes, date and receipt, but not the number, time or links. Setting the amount or
// number runs refresh() on partly loaded state; the constructor's last refresh() settles the
// display.
void PaymentEditor::load(const Invoice& payment) {
  receipt_->setText(saveAsNew_ ? state_.paymentNumberPrefix(side_.moneyIn) + QStringLiteral("001") : payment.invoiceNumber);
  // The stored amount as it is, paise and all, so that an unchanged save changes no amount.
  amount_->setText(payment.grandTotal > 0 ? exactAmountText(payment.grandTotal) : QString());
  // The mode box has no entry for credit, so such a payment is shown as cash.
  mode_ = payment.paymentMode == PaymentMode::credit ? PaymentMode::cash : payment.paymentMode;
  // The tags are written afresh at every save; left in the description they would double.
  const PaymentNotes notes = PaymentNotes::parse(side_, payment.notes.value_or(QString()));
  description_->setText(notes.description);
  description_->setVisible(!notes.description.isEmpty());
  reference_->setText(notes.reference);
  const QDateTime date = parseFlexibleDate(payment.date);
  // A date that cannot be parsed leaves the picker on today, as build() set it.
  if (date != unreadableDate()) {
    // A stored date outside the picker's years widens them rather than being moved.
    date_->setDateRange(std::min(date_->minimumDate(), date.date()), std::max(date_->maximumDate(), date.date()));
    date_->setDate(date.date());
  }
  // If the party is no longer in the list, none is set and the page shows the placeholder.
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
  // Links stay with the original: a copy starts with none, so it does not settle the same
  // documents again by itself.
  if (!payment.id || !isEdit()) return;
  try {
    for (const RowMap& row : state_.getPaymentLinksForInvoice(*payment.id)) {
      const double amount = row.value("amount", 0.0);
      // Written as !(amount > 0) so that NaN is skipped along with zero and negative amounts. The
      // key `salesInvoiceId` is read for both sides, purchases included.
      if (!(amount > 0) || !row.contains("salesInvoiceId") || !row["salesInvoiceId"].is_number_integer()) continue;
      const qint64 id = row["salesInvoiceId"].get<qint64>();
      const auto number = row.contains("salesInvoiceNumber") && row["salesInvoiceNumber"].is_string()
                              ? QString::fromStdString(row["salesInvoiceNumber"].get<std::string>())
                              : QStringLiteral("Bill #") + QString::number(id);
      links_.push_back({id, number, amount, 0.0});
      // Adds up per document: two rows of 300 and 200 for one document become two links but a
      // single earlier amount of 500.
      earlier_[id] += amount;
    }
  } catch (const std::exception& e) {
    debugLog(side_.kindTitle + QStringLiteral(" links could not be read: "), e);
  }
}

// Tries the strongest evidence first: the recorded passbook row, then the name in the notes, and
// otherwise leaves the default account the constructor chose. A failed lookup, or a recorded
// account no longer in the list, falls through to the name.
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
    // A second account with the same name makes the choice ambiguous, so neither is taken.
    if (named) return;
    named = &a;
  }
  if (named) bank_ = *named;
}

// Must run after any change to the party or the links, since it reads both. Without a party the
// count is 0, which hides the badge on the link button.
void PaymentEditor::recountOpenInvoices() {
  openInvoices_ = 0;
  if (!party_) return;
  QSet<qint64> keep;
  for (const auto& e : links_) keep.insert(e.invoiceId);
  openInvoices_ = static_cast<int>(openDocuments(keep).size());
}

// The side picks the source: unpaid sale invoices for money received, unpaid purchases for money
// paid. The ids in `keep` are handed to the provider with the party.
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
  // The sign only tells the direction, so it is dropped: where -1200 counts as owed, 1200 is
  // offered.
  return std::abs(balance);
}

// `party_` and `bank_` are copies, so a change in the provider reaches the page only through here.
// An entry that has vanished from the list leaves the last copy in place.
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
  // Counted after the party copy has been renewed and before refresh(), which displays the number.
  if (change.touches(StateChange::documents)) recountOpenInvoices();
  refresh();
}

// Recomputes the display from the members and fields. It may run at every keystroke, so it must
// not write to the amount or number field: their textChanged signals call it again.
void PaymentEditor::refresh() {
  // The amount's error stays only while the amount is still wrong.
  if (amountProblemShown_ && amountProblem().isEmpty()) {
    amountProblemShown_ = false;
    status_->hide();
  }
  receiptBadge_->setText(side_.numberBadge + receipt_->text());
  clearParty_->setVisible(party_.has_value());
  if (party_) {
    // A button treats "&" as the mark of a shortcut key, so a name such as "A & B" needs its
    // ampersand kept literal.
    partyButton_->setText(literalAmpersands(party_->name + QStringLiteral("     ") + side_.dueText(party_->currentBalance)));
    balance_->setText(QStringLiteral("BAL: ") + formatRupees(party_->currentBalance) +
                      (openInvoices_ > 0 ? side_.openDocumentsLine.arg(openInvoices_) : QString()));
    balance_->setStyleSheet(colour(owed(party_->currentBalance) ? theme::kDanger : theme::kSuccess));
    balance_->show();
    const auto due = fullDue();
    fullDue_->setVisible(due.has_value());
    if (due) fullDue_->setText(QStringLiteral("Full Due (") + formatIndianNumber(*due) + ")");
  } else {
    partyButton_->setText(side_.partyPlaceholder);
    balance_->hide();
    fullDue_->hide();
  }
  // Setting the index in code does not emit `activated`, so this does not come back as a choice by
  // the user.
  for (int i = 0; i < modeBox_->count(); ++i) {
    if (modeBox_->itemData(i).toInt() == static_cast<int>(mode_)) modeBox_->setCurrentIndex(i);
  }
  const auto& accounts = state_.bankAccounts();
  bankRow_->setVisible(mode_ != PaymentMode::cash);
  if (mode_ != PaymentMode::cash) {
    // Rebuilt each time because names and balances may have changed. Entries must stay in the
    // provider's order: the box's handler uses the chosen index directly in the account list.
    bankBox_->clear();
    int current = 0;
    for (std::size_t i = 0; i < accounts.size(); ++i) {
      const BankAccount& a = accounts[i];
      bankBox_->addItem(a.accountDisplayName + " (" + a.bankName + ")    " + formatRupees(a.currentBalance, u"₹"));
      bankBox_->setItemData(static_cast<int>(i), a.currentBalance < 0 ? theme::kDanger : theme::kSuccess,
                            Qt::ForegroundRole);
      if (bank_ && a.id == bank_->id) current = static_cast<int>(i);
    }
    bankBox_->setCurrentIndex(accounts.empty() ? -1 : current);
  }
  // The box and the "no bank" hint share one place in the row; exactly one of them is switched on.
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
  // An empty list, or links that settle nothing, both show the unlinked button.
  const bool linked = !links_.empty() && settled > 0;
  if (linked) {
    // On a filled button the ink is white against the accent; otherwise the accent itself is the
    // ink on a light tint.
    const QColor ink = side_.linkedFilled ? QColor(Qt::white) : side_.accent;
    linkButton_->setIcon(symbolIcon(Symbol::check, ink, 18));
    linkButton_->setText(
        QStringLiteral("LINKED: ") + formatRupees(settled, u"₹") + QStringLiteral(" (") +
        countedNoun(static_cast<qint64>(links_.size()), QStringLiteral("Bill"), QStringLiteral("Bills")) +
        QLatin1Char(')'));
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
  // The count invites linking, so it disappears once something is linked or nothing is open.
  linkBadge_->setVisible(!linked && openInvoices_ > 0);
}

// The links are cleared before the recount, which would otherwise pass on the last party's
// documents. `earlier_` is kept, because it describes the stored payment and not the current
// choice.
void PaymentEditor::setParty(const std::optional<Party>& party) {
  party_ = party;
  links_.clear();
  recountOpenInvoices();
  refresh();
}

// The account is left alone, so going to cash and back to a bank mode shows the same one again.
void PaymentEditor::setPaymentMode(PaymentMode mode) {
  mode_ = mode;
  refresh();
}

// Empty or unreadable text counts as 0, so a chip of 500 then gives 500. Rounding to two places
// removes binary residue: 0.1 + 0.2 becomes 0.3. Setting the text triggers refresh() through
// textChanged.
void PaymentEditor::addAmount(double amount) {
  amount_->setText(amountFieldText(roundTo2(readTypedNumber(amount_->text()).value_or(0) + amount)));
}

double PaymentEditor::receivedAmount() const { return readTypedNumber(amount_->text()).value_or(0); }

void PaymentEditor::pickParty() {
  PaymentPartyPicker picker(side_, state_.parties(), this);
  const int result = picker.exec();
  // Checked before the dialog's result, because asking for a new party ends the picker without a
  // choice.
  if (picker.addPartyAsked()) {
    showAddPartyDialog(this, state_, {}, side_.partyType);
    return;
  }
  if (result != QDialog::Accepted) return;
  // The walk-in party is represented by no party at all.
  setParty(picker.walkIn() ? std::nullopt : picker.chosen());
}

std::vector<PaymentLinkCandidate> PaymentEditor::linkCandidates() const {
  std::vector<PaymentLinkCandidate> out;
  if (!party_) return out;
  QSet<qint64> keep;
  for (const auto& e : links_) keep.insert(e.invoiceId);
  // Documents the stored payment settled are kept too, even if the user has just unlinked them, so
  // they can be linked again in the same session.
  for (auto it = earlier_.begin(); it != earlier_.end(); ++it) keep.insert(it.key());
  for (const Invoice& invoice : openDocuments(keep)) {
    if (!invoice.id) continue;
    // An overpaid document with a balance of -50 is offered with 0 due. One of 1000 that is fully
    // paid, 300 of it by this payment, goes out as total 1000, due 0 and earlier 300.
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
  // The dialog starts from the present links and typed amount. Nothing on the page changes unless
  // it is accepted.
  PaymentLinkDialog dialog(side_, party_->name, party_->currentBalance, std::move(candidates), links_,
                           receivedAmount(), this);
  if (dialog.exec() == QDialog::Accepted) applyLinks(dialog.allocation().entries());
}

void PaymentEditor::applyLinks(const std::vector<PaymentLinkEntry>& entries) {
  links_ = entries;
  // A typed amount wins: with 750 settled, an empty field becomes 750 while a typed 1000 stays.
  // `links_` is already replaced here, so the refresh() this triggers sees the new links.
  if (!(receivedAmount() > 0) && !entries.empty()) amount_->setText(amountFieldText(totalSettled(entries)));
  recountOpenInvoices();
  refresh();
  // A side without a message text stays silent.
  if (!side_.linkedMessage.isEmpty()) {
    message(side_.linkedMessage.arg(entries.size()).arg(formatIndianNumber(totalSettled(entries))),
            MessageKind::Success);
  }
}

void PaymentEditor::setBankAccount(const BankAccount& account) {
  bank_ = account;
  refresh();
}

void PaymentEditor::addBank() {
  // A cancelled dialog returns nothing and the present account stays.
  if (auto account = showAddBankDialog(this, state_)) {
    bank_ = *account;
    refresh();
  }
}

// Returns the first problem found, or an empty string. It only reads, so refresh() can call it at
// any time.
QString PaymentEditor::amountProblem() const {
  const std::optional<double> amount = readTypedNumber(amount_->text());
  if (!amount || !(*amount > 0)) return side_.invalidAmount;
  const double settled = totalSettled(links_);
  // The margin of 0.01 absorbs rounding in the sums: 500.005 settled against 500 passes, 500.02 is
  // refused.
  if (settled > *amount + 0.01) return side_.exceedMessage.arg(formatRupees(settled), formatRupees(*amount));
  return {};
}

void PaymentEditor::message(const QString& text, MessageKind kind) {
  // Clears the flag so that refresh() does not hide an unrelated message. Code that reports an
  // amount problem must therefore set the flag after calling this.
  amountProblemShown_ = false;
  lastMessage_ = text;
  status_->setText(text);
  status_->setStyleSheet(colour(kind == MessageKind::Error     ? theme::kDanger
                                : kind == MessageKind::Success ? theme::kSuccess
                                                               : theme::kStaffAccent));
  status_->show();
  showMessageBar(this, text, kind);
}

// Besides disabling the save buttons, the flag makes followState() ignore changes and mayLeave()
// refuse until the save ends.
void PaymentEditor::setSaving(bool saving) {
  saving_ = saving;
  saveButton_->setEnabled(!saving);
  savePrintButton_->setEnabled(!saving);
}

// Returns the reason for a refusal, or nothing on success. It shows no message itself; that is
// left to the caller.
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
  // The suffix is lowercased first, so "bill.JPG" opens as a photo and "scan.pdf" as a document.
  const bool picture = QStringList{"png", "jpg", "jpeg", "gif", "bmp", "webp"}.contains(suffix);
  // `receipt` is not read after this call, because both removing and changing alter `files_`.
  switch (AttachmentDialog::ask(this, picture ? AttachmentDialog::Kind::photo : AttachmentDialog::Kind::document,
                                receipt->fileName, receipt->content)) {
    case AttachmentDialog::Choice::remove: removeReceipt(); break;
    case AttachmentDialog::Choice::change: pickReceipt(); break;
    case AttachmentDialog::Choice::none: break;
  }
}

// Any file first (a scan may be a PDF); a cancelled first picker offers pictures.
void PaymentEditor::pickReceipt() {
  // The pickers can run an event loop in which the page may be deleted, so a guarded pointer
  // watches it.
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
  // Must come before the first use of a member: with the page gone, `this` is no longer valid.
  if (!picked || !self) return;
  // For an oversized file the bytes are not used; only its name goes into the refusal.
  if (const auto refused =
          picked->oversized ? attachmentTooLargeMessage(picked->name) : attachReceipt(picked->name, picked->bytes)) {
    message(*refused, MessageKind::Error);
    return;
  }
  message(QStringLiteral("Receipt \"") + picked->name + QStringLiteral("\" attached successfully!"),
          MessageKind::Success);
}

}  // namespace zelk
