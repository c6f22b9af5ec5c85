// The actions of the sales register on one document, and its exports.
#include "core/billing/sale_document_rules.h"
#include "core/database/db_helper.h"
#include "models/shown_date.h"
#include "providers/app_provider.h"
#include "screens/billing_shared/document_extras_view.h"
#include "screens/sales/sales_register_export.h"
#include "screens/sales/sales_screen.h"
#include "services/file_download_service.h"
#include "services/pdf_invoice_service.h"
#include "utils/money_format.h"
#include "widgets/document_action_sheet.h"
#include "widgets/document_details_dialog.h"
#include "widgets/message_bar.h"
#include "widgets/register_export.h"
#include "widgets/share_notice.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zelk {
namespace {

// Only an empty name is replaced. The details dialog does not use this and prints the party name
// as stored.
QString partyOrCounter(const Invoice& d) {
  return d.partyName.isEmpty() ? QStringLiteral("Counter Customer") : d.partyName;
}

}  // namespace

// Opens the editor that fits the register being shown, once the create right for its kind is
// granted. POS is told apart by its label and not by its kind, so its branch must stand before the
// general sale editor. A hook that is not set makes the call do nothing; the POS branch does not
// fall back to the sale editor.
void SalesScreen::addDocument() {
  const SalesFeature& info = salesFeature(feature_);
  if (!allowed(info.kind, "create", QStringLiteral("Create ") + salesFeature(feature_).transaction)) return;
  if (info.kind == InvoiceType::paymentIn) {
    if (hooks_.openPaymentIn) hooks_.openPaymentIn(std::nullopt, false);
  } else if (feature_ == QLatin1String(kPosLabel)) {
    if (hooks_.openPos) hooks_.openPos();
  } else if (hooks_.openSaleEditor) {
    // Only the label is filled in, which sets a new document apart from editDocument, where the
    // invoice is handed over as well.
    SaleEditorInputs inputs;
    inputs.documentLabel = feature_;
    hooks_.openSaleEditor(std::move(inputs));
  }
}

// The right is checked against the type of the document itself. The cancelled test stands before
// the branch for payments, so it stops those too.
void SalesScreen::editDocument(qint64 id) {
  const Invoice* d = documentById(id);
  if (!d || !allowed(d->type, "edit", QStringLiteral("Edit Invoice"))) return;
  // Saving would store it as live again and post it a second time.
  if (d->isCancelled) {
    showMessageBar(this, QString::fromLatin1(DBHelper::kCancelledEditMessage), MessageKind::Error);
    return;
  }
  if (d->type == InvoiceType::paymentIn) {
    if (hooks_.openPaymentIn) hooks_.openPaymentIn(*d, false);
    return;
  }
  if (!hooks_.openSaleEditor) return;
  SaleEditorInputs inputs;
  // The label comes from the document's own kind and not from feature_, so the editor opens for
  // what the document is, whichever register it was picked from.
  inputs.documentLabel = billing::saleLabelForKind(d->type);
  inputs.invoice = *d;
  hooks_.openSaleEditor(std::move(inputs));
}

// Shares the hook with editDocument; the true flag is what marks the payment as a template for a
// new one. That is why it asks for the create right and not for edit.
void SalesScreen::duplicatePayment(qint64 id) {
  const Invoice* d = documentById(id);
  if (!d || !allowed(d->type, "create", QStringLiteral("Duplicate Payment-In"))) return;
  if (hooks_.openPaymentIn) hooks_.openPaymentIn(*d, true);
}

// The entries are matched by position: print, share, download, cancel, delete, with four texts
// each and {} for an unused one. Two swapped entries would still compile and give an action the
// wrong words. The %1 marks stay in place for whoever shows the text. The object is built on the
// first call and lives until the program ends, so the returned reference stays valid.
const DocumentRegisterFrame::ActionWords& SalesScreen::actionWords() const {
  static const ActionWords words{
      {QStringLiteral("Print Invoice"), QStringLiteral("Register print failed: "), {}, {}},
      {QStringLiteral("Share Invoice"), QStringLiteral("Register share failed: "), QStringLiteral("Could not share %1: "),
       {}},
      {QStringLiteral("Download Invoice"), QStringLiteral("Register download failed: "), {}, {}},
      {QStringLiteral("Cancel Invoice"), QStringLiteral("Error cancelling invoice: "),
       QStringLiteral("Failed to cancel invoice: "),
       QStringLiteral("Invoice %1 cancelled. Stock and party balance restored.")},
      {QStringLiteral("Delete Invoice"), QStringLiteral("Error deleting invoice: "),
       QStringLiteral("Failed to delete invoice: "), QStringLiteral("Invoice %1 deleted successfully.")}};
  return words;
}

// Offers receipt wording and duplication for a payment, and details and cancelling for other
// documents. popup returns at once, so the menu outlives this call and deletes itself on closing;
// otherwise each opening would leave a menu behind until the screen goes.
void SalesScreen::showMoreMenu(qint64 id, const QPoint& globalPos) {
  const Invoice* d = documentById(id);
  if (!d) return;
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("sales:moreMenu"));
  menu->setAttribute(Qt::WA_DeleteOnClose);
  // The helper may capture by reference because it is used only within this call. The inner action
  // runs later and so holds just the id and the method to call, not the pointer d, which may be
  // stale by then; the method looks the document up again.
  auto entry = [&](const QString& text, const char* value, const char* right, void (SalesScreen::*run)(qint64)) {
    addMenuEntry(menu, d->type, text, value, right, [this, run, id] { (this->*run)(id); });
  };
  if (d->type == InvoiceType::paymentIn) {
    entry(QStringLiteral("View/Edit"), "edit", "edit", &SalesScreen::editDocument);
    entry(QStringLiteral("Open PDF"), "open_pdf", "share", &SalesScreen::openPdf);
    entry(QStringLiteral("Print"), "print", "share", &SalesScreen::printDocument);
    entry(QStringLiteral("Share Receipt"), "share", "share", &SalesScreen::shareDocument);
    menu->addSeparator();
    entry(QStringLiteral("Delete"), "delete", "delete", &SalesScreen::deleteDocument);
    entry(QStringLiteral("Duplicate"), "duplicate", "create", &SalesScreen::duplicatePayment);
    entry(QStringLiteral("View History"), "history", nullptr, &SalesScreen::showDetails);
  } else {
    entry(QStringLiteral("View Details"), "view", nullptr, &SalesScreen::showDetails);
    entry(QStringLiteral("Edit Invoice"), "edit", "edit", &SalesScreen::editDocument);
    entry(QStringLiteral("Print PDF"), "print", "share", &SalesScreen::printDocument);
    // Left out once the document is cancelled, while deleting stays on offer. Cancelling has no
    // right of its own and goes by the delete right.
    if (!d->isCancelled) entry(QStringLiteral("Cancel Invoice"), "cancel", "delete", &SalesScreen::cancelDocument);
    entry(QStringLiteral("Delete Entry"), "delete", "delete", &SalesScreen::deleteDocument);
  }
  menu->popup(globalPos);
}

// Copies the record, so building the sheet does not lean on the pointer borrowed from the
// register. As in the menu, a tile carries only the id, and a document that has gone by the time
// of the tap is simply not found.
void SalesScreen::showActionSheet(qint64 id) {
  const Invoice* found = documentById(id);
  if (!found) return;
  const Invoice d = *found;
  auto* sheet = new DocumentActionSheet(window(), QStringLiteral("sales:sheet"), d.invoiceNumber, partyOrCounter(d),
                                        formatRupees(d.grandTotal), theme::kSuccess);
  auto tile = [&](Symbol symbol, const QString& text, const QString& subtitle, const char* name, const char* right,
                  void (SalesScreen::*run)(qint64), QColor colour = theme::kText) {
    addSheetEntry(sheet, d.type, symbol, text, subtitle, name, right, [this, run, id] { (this->*run)(id); }, colour);
  };
  tile(Symbol::info, QStringLiteral("View Invoice Details"), {}, "sheet:view", nullptr, &SalesScreen::showDetails);
  tile(Symbol::document, QStringLiteral("Print / Preview Invoice"), {}, "sheet:print", "share", &SalesScreen::printDocument);
  tile(Symbol::upload, QStringLiteral("Share Invoice"), {}, "sheet:share", "share", &SalesScreen::shareDocument);
  tile(Symbol::gear, QStringLiteral("Edit Invoice"), {}, "sheet:edit", "edit", &SalesScreen::editDocument);
  if (!d.isCancelled)
    tile(Symbol::block, QStringLiteral("Cancel Invoice"), QStringLiteral("Keeps bill number for GST, restores stock & balance"),
         "sheet:cancel", "delete", &SalesScreen::cancelDocument, theme::kWarning);
  tile(Symbol::trash, QStringLiteral("Delete Invoice"), {}, "sheet:delete", "delete", &SalesScreen::deleteDocument,
       theme::kDanger);
  sheet->present();
}

// Shows a payment as a receipt with amount, mode and notes, and other documents with their money
// lines, paid amount and balance. The extras are added for both kinds. The dialog works from a
// copy of the record taken at the start, so its figures are those of the moment it was opened.
void SalesScreen::showDetails(qint64 id) {
  const Invoice* found = documentById(id);
  if (!found) return;
  const Invoice d = *found;
  const bool payment = d.type == InvoiceType::paymentIn;
  auto* dialog = new DocumentDetailsDialog(this, QStringLiteral("sales:details"),
                                           payment ? QStringLiteral("Payment Receipt #") + d.invoiceNumber
                                                   : QStringLiteral("Invoice ") + d.invoiceNumber);
  if (d.isCancelled)
    dialog->addBanner(QStringLiteral("This invoice is CANCELLED. Stock and balance are restored."),
                      QStringLiteral("details:cancelled"));
  dialog->addPair((payment ? QStringLiteral("Received From: ") : QStringLiteral("Party: ")) + d.partyName,
                  QStringLiteral("Date: ") + shownDate(d.date));
  // The phone and GSTIN are optional values, so presence is tested before content; an empty string
  // gets no line either.
  if (d.partyPhone && !d.partyPhone->isEmpty()) dialog->addLine(QStringLiteral("Phone: ") + *d.partyPhone);
  if (d.partyGstin && !d.partyGstin->isEmpty()) dialog->addLine(QStringLiteral("GSTIN: ") + *d.partyGstin);
  dialog->addRule();
  if (payment) {
    dialog->addPair(QStringLiteral("Amount Received:"), detailsAmount(d.grandTotal));
    dialog->addPair(QStringLiteral("Payment Mode:"), paymentModeCapitals(d.paymentMode));
    // Trimming serves only the test: notes of nothing but spaces are skipped, while others are
    // shown with their spacing intact.
    if (d.notes && !d.notes->trimmed().isEmpty()) dialog->addLine(QStringLiteral("Notes: ") + *d.notes, true);
  } else {
    addMoneyLines(dialog, d);
    dialog->addPair(QStringLiteral("Paid Amount:"), detailsAmount(d.paidAmount));
    dialog->addPair(QStringLiteral("Balance Due:"), detailsAmount(d.balanceDue));
  }
  addDocumentExtras(dialog->rows(), dialog, state_, d);
  // Close passes a null method pointer. It must become an empty function here, because a lambda
  // wrapped around it would look callable and then call through null when the button is pressed.
  auto button = [&](const QString& text, const char* name, const char* right, void (SalesScreen::*run)(qint64)) {
    addDetailsButton(dialog, d.type, text, name, right, run ? std::function<void()>([this, run, id] { (this->*run)(id); })
                                                            : std::function<void()>());
  };
  if (payment) {
    button(QStringLiteral("Edit Receipt"), "details:edit", "edit", &SalesScreen::editDocument);
    button(QStringLiteral("Close"), "details:close", nullptr, nullptr);
    button(QStringLiteral("Print Receipt"), "details:print", "share", &SalesScreen::printDocument);
  } else {
    if (!d.isCancelled) button(QStringLiteral("Cancel Invoice"), "details:cancel", "delete", &SalesScreen::cancelDocument);
    button(QStringLiteral("Close"), "details:close", nullptr, nullptr);
    button(QStringLiteral("Print / Preview"), "details:print", "share", &SalesScreen::printDocument);
  }
  dialog->openFor(window());
}

// exportListed supplies the listed documents and one time stamp, which goes into both the content
// and the file name so that they agree. The arg call fills only %1: for a feature named Estimates
// the text becomes "✓ Estimates (%2 records) …", leaving %2 for the count.
bool SalesScreen::exportCsv() {
  return exportListed(salesFeature(feature_).kind,
                      {QStringLiteral("Export ") + feature_, QStringLiteral("Register CSV export failed: "), {},
                       QStringLiteral("✓ %1 (%2 records) exported to Excel/CSV successfully!").arg(feature_)},
                      int(MessageKind::Success), [this](const std::vector<const Invoice*>& listed, const QDateTime& stamp) {
                        FileDownloadService::downloadCsv(salesRegisterCsv(listed, feature_, stamp),
                                                         registerDownloadName(feature_, stamp, QStringLiteral(".csv")));
                      });
}

bool SalesScreen::downloadPdf() {
  return exportListed(salesFeature(feature_).kind,
                      {QStringLiteral("Download ") + feature_, QStringLiteral("Register PDF download failed: "), {},
                       QStringLiteral("✓ %1 (%2 records) downloaded as PDF successfully!").arg(feature_)},
                      int(MessageKind::Info), [this](const std::vector<const Invoice*>& listed, const QDateTime& stamp) {
                        FileDownloadService::downloadPdf(salesRegisterPdf(listed, feature_, state_.currentBusiness(), stamp),
                                                         registerDownloadName(feature_, stamp, QStringLiteral(".pdf")));
                      });
}

// The lambda writes into the local pdf by reference, which works because exportListed has run it
// by the time it returns. The preview opens only after a success. A true result means that the PDF
// was made, not that it was printed, and it is also returned when no preview hook is set.
bool SalesScreen::printPdf() {
  QByteArray pdf;
  const bool made = exportListed(salesFeature(feature_).kind,
                                 {QStringLiteral("Print ") + feature_, QStringLiteral("Register PDF print failed: "), {}, {}},
                                 int(MessageKind::Info),
                                 [this, &pdf](const std::vector<const Invoice*>& listed, const QDateTime& stamp) {
                                   pdf = salesRegisterPdf(listed, feature_, state_.currentBusiness(), stamp);
                                 });
  if (!made) return false;
  if (hooks_.previewPdf) hooks_.previewPdf(this, pdf, feature_ + QStringLiteral(" Register Preview"), registerPrintName(feature_));
  return true;
}

// Mixes two sources: the tiles come from figures_, the breakdown from the documents listed now,
// measured against figures_.total. Both must describe the same set, or the shares would not fit
// the tiles. The dialog is a snapshot, built anew on each opening and deleted on closing.
void SalesScreen::showSummary() {
  const std::vector<const Invoice*> listed = listedDocuments();
  auto* dialog = new QDialog(this);
  dialog->setObjectName(QStringLiteral("sales:summary"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(feature_ + QStringLiteral(" Analytics"));
  auto* layout = new QVBoxLayout(dialog);
  auto* titleRow = new QHBoxLayout;
  auto* icon = new QLabel;
  icon->setPixmap(symbolPixmap(Symbol::analytics, theme::kPrimary, 22, devicePixelRatioF()));
  auto* title = new QLabel(dialog->windowTitle());
  theme::setRole(title, "title");
  titleRow->addWidget(icon);
  titleRow->addWidget(title, 1);
  layout->addLayout(titleRow);
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* body = new QWidget;
  auto* rows = new QVBoxLayout(body);
  auto* tiles = new QHBoxLayout;
  auto tileOf = [&](const QString& caption, double value, const QColor& colour, const char* name) {
    auto* frame = new QFrame;
    frame->setObjectName(QString::fromLatin1(name));
    frame->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border-radius: 10px; }")
                             .arg(QString::fromLatin1(name), theme::tint(colour, 0.1).name()));
    auto* v = new QVBoxLayout(frame);
    auto* c = new QLabel(caption);
    c->setStyleSheet(QStringLiteral("color: %1; font-weight: 700;").arg(colour.name()));
    auto* amount = new QLabel(detailsAmount(value));
    amount->setObjectName(QStringLiteral("value"));
    amount->setStyleSheet(QStringLiteral("color: %1; font-weight: 800; font-size: 17px;").arg(colour.name()));
    v->addWidget(c);
    v->addWidget(amount);
    tiles->addWidget(frame);
  };
  tileOf(QStringLiteral("Total Received"), figures_.collected, theme::kSuccess, "summary:received");
  tileOf(QStringLiteral("Total Outstanding"), figures_.due, theme::kDanger, "summary:outstanding");
  rows->addLayout(tiles);
  auto* heading = new QLabel(QStringLiteral("Payment Modes Breakdown"));
  theme::setRole(heading, "heading");
  rows->addWidget(heading);
  for (const ModeShare& share : salesModeBreakdown(listed, figures_.total)) {
    auto* line = new QHBoxLayout;
    auto* mode = new QLabel(paymentModeCapitals(share.mode));
    mode->setMinimumWidth(110);
    auto* bar = new QProgressBar;
    bar->setRange(0, 1000);
    // The share is a percentage, and the range of 1000 gives the bar steps of a tenth of a
    // percent: 42.5 becomes 0.425 and then 425. The clamp keeps a share below 0 or above 100
    // inside the bar; the text beside it is made from the unclamped share.
    bar->setValue(int(std::clamp(share.share / 100.0, 0.0, 1.0) * 1000));
    bar->setTextVisible(false);
    bar->setFixedHeight(8);
    auto* text = new QLabel(modeShareText(share));
    text->setObjectName(QStringLiteral("summary:mode:") + paymentModeCapitals(share.mode));
    line->addWidget(mode);
    line->addWidget(bar, 1);
    line->addWidget(text);
    rows->addLayout(line);
  }
  // Takes up the spare height, so a few modes stay together at the top instead of spreading out.
  rows->addStretch(1);
  scroll->setWidget(body);
  layout->addWidget(scroll, 1);
  auto* close = new QPushButton(QStringLiteral("Close"));
  close->setObjectName(QStringLiteral("summary:close"));
  connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
  layout->addWidget(close, 0, Qt::AlignRight);
  const int height = window() ? int(window()->height() * 0.75) : 520;
  dialog->setMaximumWidth(440);
  // Opens at three quarters of the window's height but no more than 420: a window of 800 gives 600
  // and so 420, one of 480 gives 360. Further rows scroll.
  dialog->resize(440, std::min(420, height));
  dialog->open();
}

}  // namespace zelk
