/*
 * Stores the payment held in the editor's fields and fills the values of its slip, for a preview
 * or for printing. save() runs its checks first and writes through the provider only when they
 * pass. An exception from the write keeps the editor open and lets the user try again. Printing
 * and the WhatsApp notice come after the write, so their failures only change the closing message.
 * The side_ member decides throughout whether the payment counts as money in or money out, and
 * supplies the wording.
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
#include "services/update_notices.h"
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

// Storing the payment, and its slip: printed after a save or shown in the preview.

namespace zelk {

namespace {

// The switch has no default, so a value outside the listed modes falls through to the empty string
// at the end.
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

}  // namespace

// Cash never names an account, even while bank_ is still set. UPI with an account displayed as
// "Main" gives "UPI (Main)", and without an account just "UPI".
QString PaymentEditor::paymentLabel() const {
  QString label = modeCapitals(mode_);
  if (mode_ != PaymentMode::cash && bank_) label += " (" + bank_->accountDisplayName + ")";
  return label;
}

// Follows the same rule as paymentLabel(): an account still held in bank_ is not stored with a
// cash payment.
std::optional<qint64> PaymentEditor::bankAccountIdForSave() const {
  if (mode_ == PaymentMode::cash || !bank_) return std::nullopt;
  return bank_->id;
}

// Reads the fields as they stand and checks none of them, so a half-filled editor can be
// previewed. Without a party it uses the side's previewName, whereas save() stores walkInName.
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

// Needs the same "share" right that save() asks for when it prints. An exception from the preview
// is logged and shown, and the editor stays as it was.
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

// Returns true once the payment is stored, even if its slip or notice then failed. False means
// nothing was reported as stored and the editor stays open.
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
  // The result is dereferenced below without another test, so amountProblem() has to refuse any
  // text that readTypedNumber() cannot read.
  const std::optional<double> amount = readTypedNumber(amount_->text());
  // Saving over a stored payment asks the PIN first; a cancelled prompt keeps the editor open.
  QPointer<PaymentEditor> guard(this);
  // The editor may be destroyed while the prompt is open. The guard turns null in that case and is
  // tested before any member is touched again. A new payment skips both tests.
  if (isEdit() && (!requirePin(this, state_, PinAction::editDocument) || !guard)) return false;
  setSaving(true);
  const QString partyName = party_ ? party_->name : side_.walkInName;
  // Without a party there is no phone, which also means no notice is sent further down.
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
      // A payment is its own total and is fully paid: an amount of 500 gives subtotal, grand total
      // and paid amount 500, with tax and balance due 0.
      updated.subtotal = updated.grandTotal = updated.paidAmount = *amount;
      updated.taxAmount = 0;
      updated.balanceDue = 0;
      updated.paymentMode = mode_;
      updated.notes = notes.isEmpty() ? std::nullopt : std::optional<QString>(notes);
      updated.time = formatTimeOfDay(time_->time());
      updated.attachments = files_.toStore();
      if (side_.moneyIn) {
        // The provider receives both the new record and the one it replaces, together with the
        // links to settle.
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
      // A blank number is passed as no value rather than as an empty string.
      args.invoiceNumber = typed.isEmpty() ? std::nullopt : std::optional<QString>(typed);
      args.allocations = allocations;
      args.time = formatTimeOfDay(time_->time());
      args.attachments = files_.toStore();
      const qint64 id = side_.moneyIn ? state_.recordPaymentIn(args) : state_.recordPaymentOut(args);
      number = typed;
      // The number is read back from the stored record with the returned id, so a payment saved
      // with a blank number is still reported under the one it was stored with. The typed text
      // remains if no record matches.
      for (const Invoice& stored : side_.moneyIn ? state_.paymentIns() : state_.paymentOuts()) {
        if (stored.id == id) number = stored.invoiceNumber;
      }
    }
  } catch (const std::exception& e) {
    // The only place where saving is switched off again: after a successful write the page closes
    // instead.
    setSaving(false);
    debugLog(side_.kindTitle + QStringLiteral(" save error: "), e);
    message(QStringLiteral("Payment could not be saved: ") + QString::fromUtf8(e.what()), MessageKind::Error);
    return false;
  }

  // The payment is stored: whatever fails from here on is reported, and the page still closes.
  QStringList failures;
  if (print) {
    // Uses the values captured before the write, so the slip shows what was stored, along with the
    // number found above.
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
  const bool notices = sendsNoticeOnSave(isEdit(), state_.getSetting(QString::fromLatin1(kSendUpdateMessageKey)));
  // The company must be present because its name and phone are read for the notice.
  if (notices && phone && !phone->isEmpty() && company) {
    // The personal route and an unset Cloud API answer before the send returns, and the
    // answer joins this save's message; the Cloud API answers later, in a message of its own
    // in the window the editor was in (the editor may be gone by then).
    struct Pending {
      bool saving = true;
      int failed = 0;
    };
    // Shared with the callback, which may run after save() has returned, when a local variable
    // would no longer exist.
    auto pending = std::make_shared<Pending>();
    QPointer<QWidget> shown = window();
    const QString what = side_.kindTitle + QStringLiteral(" #") + number;
    // Captures no pointer to the editor, only the shared state, the guarded window and the text,
    // so a late answer does not depend on the editor.
    const WhatsAppService::NoticeDone answered = [pending, shown, what](const WhatsAppNoticeAnswer& answer) {
      if (answer.failed == 0) return;
      debugLog(what + QStringLiteral(": WhatsApp notice not sent"));
      // An answer with failed = 1 that arrives during the send is kept for this save's message.
      // The same answer after the flag is cleared opens its own bar, provided the window still
      // exists.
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
      // An exception counts as one failed notice, so it is reported in the same way as a refused
      // one.
      pending->failed = 1;
    }
    // Cleared as soon as the send returns; from here on an answer counts as late.
    pending->saving = false;
    if (pending->failed > 0) failures << QStringLiteral("the WhatsApp notice could not be sent");
  }

  if (!failures.isEmpty()) {
    // When both steps fail, the two parts are joined by "and" into a single sentence.
    lastMessage_ = QStringLiteral("Payment saved, but ") + failures.join(QStringLiteral(" and ")) + ".";
    showMessageBar(window(), lastMessage_, MessageKind::Error, 6000);
  } else {
    if (isEdit()) {
      lastMessage_ = side_.kindTitle + QStringLiteral(" #") + number + " updated successfully!";
    } else {
      // The two-argument form of arg() replaces both places in one pass, so a party name
      // containing "%1" is not itself substituted.
      lastMessage_ = side_.savedMessage.arg(formatIndianNumber(*amount), partyName);
      if (const int settled = settledCount(links_); settled > 0) lastMessage_ += side_.settledSuffix.arg(settled);
    }
    // Shown in the window rather than in the editor, because the editor is about to close.
    showMessageBar(window(), lastMessage_, MessageKind::Success, 3000);
  }
  // Set before the signal, so whatever runs in response to closed() already finds it true.
  closedSent_ = true;
  emit closed();
  return true;
}

}  // namespace zelk
