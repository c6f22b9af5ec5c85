// The purchase editor's save: the number, the checks, storing the bill, and what follows it (print, share,
// send, a new bill).
#include "screens/purchases/create_purchase_screen.h"

#include "core/billing/document_extras.h"
#include "core/billing/supply_state.h"
#include "core/database/posting_rules.h"
#include "core/utils/clock.h"
#include "models/date_format.h"
#include "core/utils/debug_log.h"
#include "models/document_rights.h"
#include "providers/app_provider.h"
#include "screens/items/add_item_dialog.h"
#include "screens/purchases/add_item_to_purchase_screen.h"
#include "screens/purchases/purchase_cards_model.h"
#include "screens/purchases/purchase_grid_delegate.h"
#include "screens/purchases/purchase_rows_model.h"
#include "screens/purchases/purchases_register_rows.h"
#include "screens/shared/require_pin.h"
#include "services/pdf_invoice_service.h"
#include "services/update_notices.h"
#include "services/whatsapp_service.h"
#include "utils/money_format.h"
#include "widgets/confirmation_dialog.h"
#include "widgets/customize_columns_dialog.h"
#include "widgets/full_screen_toggle.h"
#include "widgets/invoice_print_preview_dialog.h"
#include "widgets/message_bar.h"
#include "widgets/number_field_mark.h"
#include "widgets/page_escape.h"
#include "widgets/plain_label.h"
#include "widgets/share_notice.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace zelk {

namespace {

// Stores the purchase the editor holds and runs what follows it. The save, print, PDF and message
// actions all go through savePurchaseInvoice, which returns the stored document, or nothing when
// the save was refused, stopped or failed, and the caller then ends without closing the page. A
// successful save sets saved_, after which a further save returns at once. Each action then calls
// finishSave, which asks for the page to be closed. Printing and PDF sharing test the share right
// before the save, because a refusal after it would come with the bill already stored.
bool isPurchaseReturnLabel(const QString& label) {
  return label == QLatin1String("Purchase Return") || label == QLatin1String("Purchase Return/ Dr. Note");
}

}  // namespace

// A typed number wins, with the blanks around it cut off; one of blanks alone counts as none.
// Otherwise the state gives the next number for the prefix of the draft's kind. It runs inside the
// try of savePurchaseInvoice, so an exception from the lookup is reported as a failed save.
QString CreatePurchaseScreen::numberForSave() {
  const QString typed = editor_->draft().number.trimmed();
  if (!typed.isEmpty()) return typed;
  return state_.getNextInvoiceNumber(
      purchase::prefixForKind(editor_->draft().type, [this](const QString& key) { return state_.getSetting(key); }));
}

// saving_ is a separate flag: this changes just the buttons, and the flag is what turns away a
// second call that comes by another way.
void CreatePurchaseScreen::setSaving(bool on) {
  for (QPushButton* button : saveButtons_) button->setEnabled(!on);
}

// The order is refusals first, then the PIN, the store and the notice. Each step before the store
// can return nothing with the draft untouched; after the store the document is returned even if
// its notice fails.
std::optional<Invoice> CreatePurchaseScreen::savePurchaseInvoice() {
  if (saving_ || saved_) return std::nullopt;
  if (const std::optional<QString> refused = refusedAction(state_, label_, original_, editor_->mode() ==
                                                                                          purchase::EditorMode::copy)) {
    showMessageBar(this, accessDeniedMessage(*refused), MessageKind::Error);
    return std::nullopt;
  }
  // The block text is the reason the draft can't be stored. It is tested before the PIN prompt, so
  // nobody enters a PIN for a bill that would be turned away anyway.
  if (const std::optional<QString> block = purchase::saveBlock(editor_->draft())) {
    showMessageBar(this, *block, MessageKind::Error, 4000);
    return std::nullopt;
  }
  // The prompt may let other events run, so the page can be gone or another save can have begun
  // when it returns. The guard must be tested before saving_ and saved_, since reading them from a
  // deleted page would be invalid.
  if (editor_->mode() == purchase::EditorMode::edit) {
    QPointer<CreatePurchaseScreen> guard(this);
    // The draft stays open whatever the prompt answers.
    if (!requirePin(this, state_, PinAction::editDocument) || !guard || saving_ || saved_) return std::nullopt;
  }
  // Set before the first call that can throw; the catch below undoes both the flag and the
  // buttons.
  saving_ = true;
  setSaving(true);
  Invoice doc;
  try {
    doc = purchase::buildPurchaseInvoice(editor_->draft(), numberForSave(), state_.items(), state_.bankAccounts());
    // Set on the finished document, after the build, because the attached files are kept in the
    // page's state and not in the draft.
    doc.attachments = page_.files.toStore();
    // An edit hands over the stored original beside the new document, so original_ must hold one
    // in this mode. Otherwise a new invoice is created, and the id it got is put into doc for the
    // callers that print or share it.
    if (editor_->mode() == purchase::EditorMode::edit) {
      state_.updateInvoice(doc, *original_);
    } else {
      doc.id = state_.createInvoice(doc);
    }
  } catch (const std::exception& e) {
    // The page stays open with its draft and saved_ stays false, so the user can correct the bill
    // and press save again.
    debugLog("Purchase save error: ", e);
    showMessageBar(this, QStringLiteral("Could not save the purchase: ") + QString::fromUtf8(e.what()),
                   MessageKind::Error, 6000);
    saving_ = false;
    setSaving(false);
    return std::nullopt;
  }
  // The buttons are left disabled here: the bill is stored and the page is about to close, and
  // saved_ stops a repeat.
  saving_ = false;
  saved_ = true;
  const bool notices = sendsNoticeOnSave(editor_->mode() == purchase::EditorMode::edit,
                                         state_.getSetting(QString::fromLatin1(kSendUpdateMessageKey)));
  // Both names of a purchase return count, so "Purchase Return" and "Purchase Return/ Dr. Note"
  // each send a notice, while other labels store without one.
  if (notices && (label_ == QLatin1String(kPurchaseBillsLabel) || isPurchaseReturnLabel(label_))) {
    const std::optional<Business>& business = state_.currentBusiness();
    const QString businessName =
        business && !business->name.isEmpty() ? business->name : QStringLiteral("My Business");
    const QString businessPhone = business ? business->phone : QString();
    // A document without a party phone passes an empty text on to the sender.
    const QString partyPhone = doc.partyPhone.value_or(QString());
    // The shell deletes the editor right after the save while a Cloud API send may still
    // read settings when its answer comes: the lookup holds the state, never the editor, and
    // a refusal is told in the window the editor was in.
    const WhatsAppService::SettingLookup setting = WhatsAppService::forState(state_).dependencies().setting;
    // Built here and copied into the callback, which may run when the page and doc no longer
    // exist.
    const QString what =
        (label_ == QLatin1String(kPurchaseBillsLabel) ? QStringLiteral("Purchase Bill ") : QStringLiteral("Debit Note ")) + doc.invoiceNumber;
    const QPointer<QWidget> shown = window();
    // It captures the window pointer and the text by value, never this. An answer without failures
    // stays silent.
    const WhatsAppService::NoticeDone answered = [shown, what](const WhatsAppNoticeAnswer& answer) {
      if (answer.failed == 0) return;
      debugLog(what + QStringLiteral(": WhatsApp notice not sent"));
      // After the save's own message, which an answer that comes at once would precede.
      QTimer::singleShot(0, shown, [shown, what] {
        // Tested when the timer fires, since the window may have closed after the answer came.
        if (shown)
          showMessageBar(shown, what + QStringLiteral(" is saved, but WhatsApp did not accept its notice."),
                         MessageKind::Error, 6000);
      });
    };
    // The bill is already stored, so an exception from the notice is logged and must not reach the
    // caller as a failed save.
    try {
      if (label_ == QLatin1String(kPurchaseBillsLabel)) {
        // The two senders order their arguments differently: here the invoice number comes before
        // the business, for a return after the business phone. This one also takes the balance
        // due.
        WhatsAppService::sendPurchaseNotification(setting, doc.invoiceNumber, businessName, businessPhone,
                                                  doc.partyName, partyPhone, doc.balanceDue, doc.grandTotal, answered);
      } else {
        WhatsAppService::sendPurchaseReturnNotification(setting, businessName, businessPhone, doc.invoiceNumber,
                                                        doc.partyName, partyPhone, doc.grandTotal, answered);
      }
    } catch (const std::exception& e) {
      debugLog("WhatsApp Purchase auto-send error: ", e);
    }
  }
  return doc;
}

// An empty message means that the caller has already told the user what there was to tell, or has
// nothing to add.
void CreatePurchaseScreen::finishSave(const QString& message) {
  if (!message.isEmpty()) showMessageBar(this, message, MessageKind::Success);
  emit closeRequested();
}

void CreatePurchaseScreen::save() {
  const std::optional<Invoice> doc = savePurchaseInvoice();
  if (!doc) return;
  // The mode picks the wording, so a stored edit reads "updated" and a new bill or a copy reads
  // "saved".
  const bool edited = editor_->mode() == purchase::EditorMode::edit;
  finishSave(purchase::shortLabel(doc->type) + ' ' + doc->invoiceNumber +
             (edited ? QStringLiteral(" updated successfully!") : QStringLiteral(" saved successfully!")));
}

// The same save as save(), with the narrow page's wording: a purchase numbered PUR-101 gives "Bill
// #PUR-101 saved successfully!", after an edit too.
void CreatePurchaseScreen::saveBill() {
  const std::optional<Invoice> doc = savePurchaseInvoice();
  if (!doc) return;
  // A purchase bill is the "Bill" of the narrow page's "Save Bill"; the other kinds go by their own names.
  const QString kind = doc->type == InvoiceType::purchase ? QStringLiteral("Bill") : purchase::shortLabel(doc->type);
  finishSave(kind + QStringLiteral(" #") + doc->invoiceNumber + QStringLiteral(" saved successfully!"));
}

void CreatePurchaseScreen::share() {
  if (saving_ || saved_) return;
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("purchase:shareMenu"));
  // popup() returns at once, so the menu can't live on the stack; it deletes itself when closed
  // instead of piling up under the page.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  // "&&": an ampersand of the texts is shown, not taken as a shortcut mark.
  QAction* print = menu->addAction(symbolIcon(Symbol::receipt, theme::kText, 16),
                                   literalAmpersands(state_.tr(QStringLiteral("save_and_print"))), this,
                                   &CreatePurchaseScreen::saveAndPrint);
  print->setObjectName(QStringLiteral("purchase:saveAndPrint"));
  QAction* pdf = menu->addAction(symbolIcon(Symbol::upload, theme::kText, 16), QStringLiteral("Save && Share PDF"),
                                 this, &CreatePurchaseScreen::saveAndSharePdf);
  pdf->setObjectName(QStringLiteral("purchase:saveAndSharePdf"));
  // Above the button: the action bar stands at the foot of the page.
  QWidget* anchor = findChild<QPushButton*>(QStringLiteral("purchase:share"));
  // Moved up by the menu's own height, so its lower edge meets the button's top: a menu 60 high
  // starts 60 above the button. Without the button it opens at the pointer.
  menu->popup(anchor ? anchor->mapToGlobal(QPoint(0, -menu->sizeHint().height())) : QCursor::pos());
}

namespace {

// Printing and sharing a document are the "share" right of its kind; a refusal is told before
// anything is stored.
bool maySharePurchase(AppProvider& state, QWidget* page, InvoiceType kind, const QString& action) {
  // The kind picks the rights module, so a user may be allowed to share one kind of document and
  // not another.
  if (state.canAccess(rightsModuleFor(kind), QStringLiteral("share"))) return true;
  showMessageBar(page, accessDeniedMessage(action), MessageKind::Error);
  return false;
}

}  // namespace

void CreatePurchaseScreen::saveAndPrint() {
  // The kind has to be worked out before a document exists, so it comes from the label, the
  // original and whether this is a copy.
  const InvoiceType kind = savedKind(label_, original_, editor_->mode() == purchase::EditorMode::copy);
  if (!maySharePurchase(state_, this, kind, QStringLiteral("Print ") + purchase::shortLabel(kind))) return;
  const std::optional<Invoice> doc = savePurchaseInvoice();
  if (!doc) return;
  // The preview can keep events running while it is open, and the page may be deleted meanwhile;
  // both later uses of the page ask self first.
  QPointer<CreatePurchaseScreen> self(this);
  // Without a current business there is nothing to print under, and the page just closes with the
  // bill stored.
  if (const std::optional<Business>& business = state_.currentBusiness()) {
    try {
      // The preview, as the sale editor's "Save & Print" opens it; the page closes after it.
      InvoicePrintPreviewDialog::print(this, *business, *doc, state_.selectedPrintTheme(), &state_, page_.copyType);
    } catch (const std::exception& e) {
      debugLog("Purchase print error: ", e);
      if (self)
        showMessageBar(this, purchase::shortLabel(doc->type) + ' ' + doc->invoiceNumber +
                                 QStringLiteral(" is saved, but printing failed: ") + QString::fromUtf8(e.what()),
                       MessageKind::Error);
    }
  }
  if (self) finishSave(QString());
}

void CreatePurchaseScreen::saveAndSharePdf() {
  const InvoiceType kind = savedKind(label_, original_, editor_->mode() == purchase::EditorMode::copy);
  if (!maySharePurchase(state_, this, kind, QStringLiteral("Share ") + purchase::shortLabel(kind))) return;
  const std::optional<Invoice> doc = savePurchaseInvoice();
  if (!doc) return;
  if (const std::optional<Business>& business = state_.currentBusiness()) {
    try {
      // The PDF is made from the stored document, so it carries the number the save settled on, in
      // the chosen theme and copy type.
      const private_share_folder::Shared shared = PdfInvoiceService::sharePdf(
          *doc, PdfInvoiceService::generateTaxInvoicePdf(*business, *doc, state_.selectedPrintTheme(), std::nullopt,
                                                         page_.copyType));
      // Told in the window: the page closes next.
      showShareNotice(window(), shared, PdfInvoiceService::shareMessage(*doc, shared));
    } catch (const std::exception& e) {
      debugLog("Purchase share error: ", e);
      showMessageBar(window(), purchase::shortLabel(doc->type) + ' ' + doc->invoiceNumber +
                                   QStringLiteral(" is saved, but sharing failed: ") + QString::fromUtf8(e.what()),
                     MessageKind::Error);
    }
  }
  // Reached after success, failure or no business alike: the bill is stored in each case, so the
  // page closes.
  finishSave(QString());
}

void CreatePurchaseScreen::saveAndShare() {
  const std::optional<Invoice> doc = savePurchaseInvoice();
  if (!doc) return;
  const QString phone = doc->partyPhone.value_or(QString());
  // A party without a phone gets no message, and the save still ends by closing the page.
  if (!phone.isEmpty()) {
    WhatsAppService::forState(state_).sendWhatsAppMessage(QStringLiteral("Purchase Bill #") + doc->invoiceNumber +
                                             QStringLiteral(" recorded. Total: ") + formatRupees(doc->grandTotal) +
                                             '.',
                                         phone);
  }
  finishSave(QString());
}

}  // namespace zelk
