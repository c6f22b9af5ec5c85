// The purchase editor's serial numbers, barcode entry, bill extras' dialogs, attachments and
// calculator.
#include "screens/purchases/create_purchase_screen.h"

#include "core/utils/debug_log.h"
#include "providers/app_provider.h"
#include "screens/billing_shared/attachment_dialog.h"
#include "screens/billing_shared/bill_description_dialog.h"
#include "screens/billing_shared/calculator_dialog.h"
#include "screens/billing_shared/freight_sac_dialog.h"
#include "screens/billing_shared/payment_type_dialog.h"
#include "screens/billing_shared/sale_item_scanner_dialog.h"
#include "screens/billing_shared/sale_serial_numbers_dialog.h"
#include "screens/billing_shared/voice_billing_opener.h"
#include "screens/purchases/purchase_rows_model.h"
#include "services/file_download_service.h"
#include "utils/barcode_helper.h"
#include "widgets/click_beside.h"
#include "widgets/message_bar.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

#include <stdexcept>

namespace zelk {

// Lets the user add to a purchase from outside its grid: serial numbers, scanned or spoken items,
// payment type, description, freight SAC and attached files. Bill data goes into editor_ and files
// into page_.files, after which the rows or the extras are refreshed. Most dialogs here are opened
// without blocking and hand over their result in a signal handler. The camera scan and the file
// pickers block instead, so a QPointer tells afterwards whether the screen still exists. A barcode
// without a match passes from the scan to the item dialog.
void CreatePurchaseScreen::openSerialNoDialog(int row) {
  if (row < 0 || row >= static_cast<int>(editor_->rows().size())) return;
  // This reference serves only to fill the dialog. The handler below captures the row number
  // instead, because a reference into the rows could dangle once the list changes.
  const billing::BillRowData& data = editor_->rows()[row];
  QString name = data.name.trimmed();
  // A typed name wins, then the name of the linked catalogue item, then a plain "Item". A name of
  // blanks counts as empty after trimming, so a row linked to "Pen" shows "Pen".
  if (name.isEmpty() && data.item) name = data.item->name;
  if (name.isEmpty()) name = QStringLiteral("Item");
  auto* dialog = new SaleSerialNumbersDialog(name, data.currentSerials(), purchase::expectedSerialCount(data.qty), this,
                                             QStringLiteral("Purchase Item - Serial No."));
  dialog->setObjectName(QStringLiteral("purchase:serialDialog"));
  // On closing, Qt schedules the deletion for the event loop and does not delete at once, so the
  // accepted handler can still read the serials from the dialog.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  connect(dialog, &QDialog::accepted, this, [this, dialog, row] {
    editor_->saveSerials(row, dialog->serials(), dialog->required());
    rowsModel_->refreshAll();
  });
  dialog->open();
}

void CreatePurchaseScreen::scanBarcodeDirectlyWithCamera() {
  QPointer<CreatePurchaseScreen> self(this);
  try {
    const std::optional<QString> scanned =
        BarcodeHelper::scanBarcodeHalfScreen(this, QStringLiteral("Scan Product Barcode"));
    // The screen may have been closed while the scanner was up, so self is tested before any
    // member is touched. An empty result ends the scan without a message.
    if (!scanned || !self) return;
    const QString code = scanned->trimmed();
    const Item* found = BarcodeHelper::findMatchingItem(state_.items(), code);
    if (!found) {
      showMessageBar(this, QStringLiteral("No item found matching barcode \"") + code + '"', MessageKind::Error, 2000);
      // The dialog receives the trimmed code, so the user can go on from the failed match and pick
      // an item there.
      openBarcodeScannerDialog(code);
      return;
    }
    // A copy is kept because found comes from a search over state_.items(). The placing and the
    // messages below then do not depend on that list staying unchanged.
    const Item item = *found;
    const purchase::ItemPlacement placed = editor_->placeCatalogueItem(item);
    rowsModel_->reload();
    // The editor decides whether the item raised the quantity of a row or was added. A second scan
    // of "Pen" that brings it to 2 reads: Incremented "Pen" quantity to 2!
    if (placed.incremented) {
      showMessageBar(
          this,
          QStringLiteral("Incremented \"") + item.name + QStringLiteral("\" quantity to ") + placed.quantity + '!',
          MessageKind::Success, 2000);
    } else {
      showMessageBar(this, QStringLiteral("Added \"") + item.name + QStringLiteral("\" to bill!"), MessageKind::Success,
                     2000);
    }
  } catch (const std::exception& e) {
    // The exception may also arrive after the screen is gone, so the message needs the same test.
    if (self) showMessageBar(this, QStringLiteral("Scanner error: ") + QString::fromUtf8(e.what()), MessageKind::Error);
  }
}

void CreatePurchaseScreen::openVoiceBillingDialog() {
  QPointer<CreatePurchaseScreen> self(this);
  // The zelk:: prefix is needed: inside this method the bare name finds the member, which takes no
  // arguments, and the call would not compile.
  zelk::openVoiceBillingDialog(
      this, state_,
      [self](const std::vector<VoiceParsedItem>& lines) {
        // The callback holds the QPointer and not a bare this, so lines that arrive after the
        // screen has closed are dropped.
        if (self) self->addVoiceItemsToPurchase(lines);
      },
      services_.timers);
}

void CreatePurchaseScreen::addVoiceItemsToPurchase(const std::vector<VoiceParsedItem>& lines) {
  if (lines.empty()) return;
  // The message reports the count returned by the editor, not lines.size(), since the two need not
  // agree.
  const int added = editor_->addVoiceLines(lines);
  rowsModel_->reload();
  refreshFromDraft();
  showMessageBar(this, QStringLiteral("✓ %1 items added to purchase via Voice!").arg(added), MessageKind::Success, 2000);
}

void CreatePurchaseScreen::openBarcodeScannerDialog(const QString& code) {
  auto* dialog = new SaleItemScannerDialog(state_.items(), code, window()->width(), this,
                                           SaleItemScannerDialog::InfoLine::purchase);
  dialog->setObjectName(QStringLiteral("purchase:itemScanner"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  connect(dialog, &SaleItemScannerDialog::addToBill, this, [this, dialog](const Item& item) {
    editor_->placeCatalogueItem(item);
    rowsModel_->reload();
    // accept() closes the dialog but its deletion is deferred, so item can still be read for the
    // message even if it lives in the dialog.
    dialog->accept();
    showMessageBar(this, item.name + QStringLiteral(" added to bill!"), MessageKind::Success, 2000);
  });
  dialog->open();
}

void CreatePurchaseScreen::openAddPaymentTypeDialog() {
  auto* dialog = new PaymentTypeDialog(state_.bankAccounts(), this, PaymentTypeDialog::Variant::purchase);
  dialog->setObjectName(QStringLiteral("purchase:paymentTypeDialog"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  connect(dialog, &QDialog::accepted, this, [this, dialog] {
    // The dialog can be accepted with nothing chosen, and the payment type then stays as it is.
    if (dialog->chosen()) setPaymentType(*dialog->chosen());
  });
  dialog->open();
}

void CreatePurchaseScreen::openAddDescriptionDialog() {
  auto* dialog = new BillDescriptionDialog(editor_->draft().billDescription.value_or(QString()), this,
                                           BillDescriptionDialog::purchaseTexts());
  dialog->setObjectName(QStringLiteral("purchase:descriptionDialog"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  connect(dialog, &QDialog::accepted, this, [this, dialog] {
    // Emptying the text stores an empty string, which is not the same as a description that was
    // never set. Both show as an empty field when the dialog is opened again.
    editor_->draft().billDescription = dialog->field()->toPlainText().trimmed();
    refreshExtras();
  });
  dialog->open();
}

void CreatePurchaseScreen::openAddImageDialog() {
  // Without a photo the picker opens straight away; with one, the dialog shows it first. The
  // pointer is used only to build the dialog and is not captured, as the handler may remove the
  // photo it points to.
  const DocumentAttachment* photo = page_.files.of(DocumentAttachment::kPhoto);
  if (!photo) {
    pickImage();
    return;
  }
  auto* dialog = new AttachmentDialog(AttachmentDialog::Kind::photo, photo->fileName, photo->content, this);
  dialog->setObjectName(QStringLiteral("purchase:photoDialog"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  // finished is emitted for every way of closing, so choice() alone decides. When it is neither
  // remove nor change, the attachment is untouched.
  connect(dialog, &QDialog::finished, this, [this, dialog] {
    if (dialog->choice() == AttachmentDialog::Choice::remove) {
      page_.files.remove(DocumentAttachment::kPhoto);
      refreshExtras();
    } else if (dialog->choice() == AttachmentDialog::Choice::change) {
      pickImage();
    }
  });
  dialog->open();
}

void CreatePurchaseScreen::openAddDocumentDialog() {
  const DocumentAttachment* document = page_.files.of(DocumentAttachment::kDocument);
  if (!document) {
    pickDocument();
    return;
  }
  auto* dialog = new AttachmentDialog(AttachmentDialog::Kind::document, document->fileName, document->content, this);
  dialog->setObjectName(QStringLiteral("purchase:documentDialog"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  connect(dialog, &QDialog::finished, this, [this, dialog] {
    if (dialog->choice() == AttachmentDialog::Choice::remove) {
      page_.files.remove(DocumentAttachment::kDocument);
      refreshExtras();
    } else if (dialog->choice() == AttachmentDialog::Choice::change) {
      pickDocument();
    }
  });
  dialog->open();
}

// A photo is offered image files only, by both pickers: a file of another kind would reach the
// image decoder.
void CreatePurchaseScreen::pickImage() {
  QPointer<CreatePurchaseScreen> self(this);
  const QString filter = QString::fromLatin1(FileDownloadService::kImageFilter);
  std::optional<PickedFile> picked;
  try {
    picked = FileDownloadService::pickFileOf(QStringLiteral("Select image"), filter, kMaxAttachmentBytes);
  } catch (const std::exception& e) {
    // A failed picker is only logged. picked stays empty, which leads to the second attempt below.
    debugLog(QStringLiteral("Web image pick error: "), e);
  }
  if (!picked) {
    try {
      picked = FileDownloadService::pickFileOf(QStringLiteral("Select image"), filter, kMaxAttachmentBytes);
    } catch (const std::exception& e) {
      debugLog(QStringLiteral("Fallback pick error: "), e);
    }
  }
  if (picked && self) attach(true, *picked);
}

void CreatePurchaseScreen::pickDocument() {
  QPointer<CreatePurchaseScreen> self(this);
  std::optional<PickedFile> picked = FileDownloadService::pickImage(kMaxAttachmentBytes);
  // The document filter is offered only when the image picker gave no file.
  if (!picked) {
    try {
      picked = FileDownloadService::pickFileOf(QStringLiteral("Select document"),
                                               QString::fromLatin1(FileDownloadService::kDocumentFilter),
                                               kMaxAttachmentBytes);
    } catch (const std::exception& e) {
      debugLog(QStringLiteral("Fallback doc pick error: "), e);
    }
  }
  if (picked && self) attach(false, *picked);
}

void CreatePurchaseScreen::attach(bool photo, const PickedFile& file) {
  // An oversized file is turned down before its bytes are used. Otherwise page_.files may refuse
  // it; an empty result means it was attached, and a filled one holds the message to show.
  const auto refused = file.oversized
                           ? attachmentTooLargeMessage(file.name)
                           : page_.files.attach(photo ? DocumentAttachment::kPhoto : DocumentAttachment::kDocument,
                                                file.name, file.bytes);
  if (refused) {
    showMessageBar(this, *refused, MessageKind::Error, 4000);
    return;
  }
  refreshExtras();
  showMessageBar(this,
                 (photo ? QStringLiteral("Photo \"") : QStringLiteral("Document \"")) + file.name +
                     QStringLiteral("\" attached successfully!"),
                 MessageKind::Success);
}

void CreatePurchaseScreen::openSacDialog() {
  auto* dialog = new FreightSacDialog(editor_->draft().freightSac, this);
  dialog->setObjectName(QStringLiteral("purchase:sacDialog"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  connect(dialog, &QDialog::accepted, this,
          [this, dialog] {
            // The code is stored without spaces at its ends. No amount is recalculated, only the
            // extras are refreshed.
            editor_->draft().freightSac = dialog->field()->text().trimmed();
            refreshExtras();
          });
  dialog->open();
}

void CreatePurchaseScreen::openCalculatorDialog() {
  auto* dialog = new CalculatorDialog(this, CalculatorDialog::Keypad::purchase);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  // The calculator hands nothing back to the bill, so no result handler is connected. It is opened
  // through this helper and not by open() like the other dialogs here.
  openClosingBeside(dialog);
}

}  // namespace zelk
