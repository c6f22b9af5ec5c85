/*
 * Shows an invoice as rendered PDF pages in a modal dialog, with a theme box and buttons to print,
 * share, download or store the theme as default. A change of theme goes through selectTheme() to
 * rebuild(), which generates the PDF and fills the scroll area. Printing, sharing and downloading
 * do not reuse the bytes on show: they hand the business, invoice, copy and selectedTheme_ to the
 * service again, so they follow the theme chosen last. Sharing and downloading first pass
 * mayShare().
 */
#include "widgets/invoice_print_preview_dialog.h"

#include "core/database/db_helper.h"
#include "core/utils/debug_log.h"
#include "core/utils/state_access.h"
#include "models/document_rights.h"
#include "services/pdf_invoice_service.h"
#include "utils/money_format.h"
#include "widgets/dialog_size_lock.h"
#include "widgets/message_bar.h"
#include "widgets/pdf_pages.h"
#include "widgets/share_notice.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kPageWidthPx = 760;

}  // namespace

// Business and invoice are taken by value, so the dialog works on its own copies. `state` may be
// null: mayShare() then answers true and setDefaultTheme() writes through DBHelper.
InvoicePrintPreviewDialog::InvoicePrintPreviewDialog(Business business, Invoice invoice, const QString& theme, zelk::StateAccess* state,
                                                     QWidget* parent, std::optional<QString> copy)
    : QDialog(parent), business_(std::move(business)), invoice_(std::move(invoice)), state_(state), copy_(std::move(copy)) {
  setProperty(zelk::kResizableDialog, true);
  selectedTheme_ = PdfInvoiceService::previewThemeFor(theme);
  setWindowTitle(QStringLiteral("Invoice Print Preview"));
  setModal(true);

  const QWidget* window = parent ? parent->window() : nullptr;
  const QSize area = window ? window->size() : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableSize() : QSize(1366, 768));
  const bool wide = area.width() >= 768;
  // An area of 1366 x 768 counts as wide and gives min(1050, 1302) = 1050 by int(706.56) = 706;
  // one of 600 x 800 gives 584 x 784.
  resize(wide ? std::min(1050, area.width() - 64) : area.width() - 16, wide ? int(area.height() * 0.92) : area.height() - 16);

  auto* root = new QVBoxLayout(this);
  auto* header = new QHBoxLayout;
  auto* titles = new QVBoxLayout;
  const QString party = invoice_.partyName.isEmpty() ? QStringLiteral("Cash Customer") : invoice_.partyName;
  // The label shows rich text, so the invoice number is escaped. Both values go in through one
  // arg() call, so a "%1" inside the number is not taken for a placeholder.
  auto* title = new QLabel(QStringLiteral("<b>%1</b> <span style='background:#E0E7FF'>&nbsp;#%2&nbsp;</span>")
                               .arg(area.width() >= 700 ? "Invoice Print Preview" : "Invoice Preview", invoice_.invoiceNumber.toHtmlEscaped()));
  auto* subtitle = new QLabel(QStringLiteral("Party: ") + party + QStringLiteral(" • Total: ") + formatRupees(invoice_.grandTotal));
  subtitle->setObjectName("previewSubtitle");
  titles->addWidget(title);
  titles->addWidget(subtitle);
  header->addLayout(titles, 1);

  themeBox_ = new QComboBox;
  for (const auto& t : PdfInvoiceService::previewThemes()) themeBox_->addItem(t.label, t.id);
  themeBox_->setCurrentIndex(themeBox_->findData(selectedTheme_));
  // Connected only once the box is filled and set: the first addItem() already changes the index,
  // and the slot would then switch the theme and call rebuild() before pages_ exists.
  connect(themeBox_, &QComboBox::currentIndexChanged, this, [this](int) { selectTheme(themeBox_->currentData().toString()); });
  header->addWidget(themeBox_);

  auto* setDefault = new QPushButton(area.width() >= 700 ? QStringLiteral("Set Default") : QStringLiteral("Default"));
  setDefault->setToolTip(QStringLiteral("Set as Default Print Theme"));
  connect(setDefault, &QPushButton::clicked, this, &InvoicePrintPreviewDialog::setDefaultTheme);
  header->addWidget(setDefault);
  printButton_ = new QPushButton(QStringLiteral("Print Now"));
  connect(printButton_, &QPushButton::clicked, this, &InvoicePrintPreviewDialog::printNow);
  header->addWidget(printButton_);
  auto* close = new QToolButton;
  close->setText(QStringLiteral("✕"));
  close->setToolTip(QStringLiteral("Close Preview"));
  connect(close, &QToolButton::clicked, this, &QDialog::reject);
  header->addWidget(close);
  root->addLayout(header);

  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  auto* canvas = new QWidget;
  pages_ = new QVBoxLayout(canvas);
  pages_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  scroll->setWidget(canvas);
  root->addWidget(scroll, 1);

  auto* actions = new QHBoxLayout;
  status_ = new QLabel;
  actions->addWidget(status_, 1);
  auto* shareButton = new QPushButton(QStringLiteral("Share"));
  connect(shareButton, &QPushButton::clicked, this, &InvoicePrintPreviewDialog::share);
  auto* downloadButton = new QPushButton(QStringLiteral("Download"));
  connect(downloadButton, &QPushButton::clicked, this, &InvoicePrintPreviewDialog::download);
  actions->addWidget(shareButton);
  actions->addWidget(downloadButton);
  root->addLayout(actions);

  // Comes last because it fills pages_, made above.
  rebuild();
}

void InvoicePrintPreviewDialog::selectTheme(const QString& id) {
  if (id == selectedTheme_) return;
  // Stored before the box is moved, because setCurrentIndex() calls back into this method at once;
  // the nested call finds the same id and returns, so the pages are rendered once.
  selectedTheme_ = id;
  const int index = themeBox_->findData(id);
  if (index >= 0 && index != themeBox_->currentIndex()) themeBox_->setCurrentIndex(index);
  rebuild();
}

void InvoicePrintPreviewDialog::rebuild() {
  // A layout item does not own its widget, so both are deleted, the widget first while the item
  // can still name it. takeAt(0) answers null when the layout is empty.
  while (QLayoutItem* item = pages_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  pageCount_ = 0;
  auto* rendering = new QLabel(QStringLiteral("Rendering Invoice Print Preview..."));
  pages_->addWidget(rendering);
  try {
    pdf_ = PdfInvoiceService::generateTaxInvoicePdf(business_, invoice_, selectedTheme_, std::nullopt, copy_);
  } catch (const std::exception& e) {
    debugLog("Invoice preview failed: ", e);
    pdf_.clear();
    // After a failure the label stays as the canvas's only content and carries the error, with
    // pdf_ empty and pageCount_ at 0.
    rendering->setText(QStringLiteral("Preview error: ") + QString::fromUtf8(e.what()));
    return;
  }
  // Deleting the label also takes it out of the layout, so the pages start at the top.
  delete rendering;
  pageCount_ = zelk::addPdfPages(pages_, pdf_, kPageWidthPx);
}

void InvoicePrintPreviewDialog::showOver(QWidget* context, const Business& business, const Invoice& invoice,
                                         const QString& theme, zelk::StateAccess* state,
                                         const std::optional<QString>& copy) {
  InvoicePrintPreviewDialog dialog(business, invoice, theme, state, context, copy);
  // exec() runs its own event loop, so the call returns only when the dialog has been closed.
  dialog.exec();
}

void InvoicePrintPreviewDialog::print(QWidget* context, const Business& business, const Invoice& invoice,
                                      const QString& theme, zelk::StateAccess* state,
                                      const std::optional<QString>& copy) {
  // With a context the user gets the preview and prints from there; without one the invoice goes
  // straight to the service, and an exception from it reaches the caller instead of a message.
  if (context) return showOver(context, business, invoice, theme, state, copy);
  PdfInvoiceService::printInvoice(business, invoice, theme, copy);
}

// The message bar and the status line get the same text; the status line keeps it until another
// action writes there.
void InvoicePrintPreviewDialog::message(const QString& text, bool error) {
  status_->setText(text);
  zelk::showMessageBar(this, text, error ? zelk::MessageKind::Error : zelk::MessageKind::Success);
}

void InvoicePrintPreviewDialog::printNow() {
  if (printing_) return;
  // The flag and the disabled button both keep a second print from starting while this one runs.
  // They are reset after the catch, so a print that failed can be tried again.
  printing_ = true;
  printButton_->setEnabled(false);
  try {
    PdfInvoiceService::printInvoice(business_, invoice_, selectedTheme_, copy_);
  } catch (const std::exception& e) {
    message(QStringLiteral("Print error: ") + QString::fromUtf8(e.what()), true);
  }
  printing_ = false;
  printButton_->setEnabled(true);
}

void InvoicePrintPreviewDialog::setDefaultTheme() {
  try {
    if (state_) {
      state_->updateSetting(QStringLiteral("print_theme"), selectedTheme_);
      // The theme every later print action takes follows the stored default.
      state_->setSelectedPrintTheme(selectedTheme_);
    } else {
      DBHelper::instance().setSetting(QStringLiteral("print_theme"), selectedTheme_);
    }
  } catch (const std::exception& e) {
    debugLog("Set default print theme failed: ", e);
    // Returning here keeps the success message for a save that did not throw.
    return;
  }
  message(selectedTheme_ + QStringLiteral(" saved as default print theme!"), false);
}

// The right asked for depends on the invoice's type. A refusal is reported here, so callers only
// have to return.
bool InvoicePrintPreviewDialog::mayShare() {
  if (!state_ || state_->canAccess(rightsModuleFor(invoice_.type), QStringLiteral("share"))) return true;
  message(QStringLiteral("Access Restricted"), true);
  return false;
}

void InvoicePrintPreviewDialog::share() {
  if (!mayShare()) return;
  try {
    // Generated afresh rather than taken from pdf_, which is empty after a failed preview; a
    // failure here throws before anything is shared and ends in the catch below.
    const private_share_folder::Shared shared = PdfInvoiceService::sharePdf(
        invoice_, PdfInvoiceService::generateTaxInvoicePdf(business_, invoice_, selectedTheme_, std::nullopt, copy_));
    const QString text = PdfInvoiceService::shareMessage(invoice_, shared);
    // Sets the status line directly, since message() would put up a message bar beside the share
    // notice.
    status_->setText(text);
    zelk::showShareNotice(this, shared, text);
  } catch (const std::exception& e) {
    debugLog("Invoice share failed: ", e);
    message(QStringLiteral("Could not share the invoice: ") + QString::fromUtf8(e.what()), true);
  }
}

void InvoicePrintPreviewDialog::download() {
  // Downloading needs the same "share" right as sharing does.
  if (!mayShare()) return;
  try {
    PdfInvoiceService::downloadPdf(invoice_, PdfInvoiceService::generateTaxInvoicePdf(business_, invoice_, selectedTheme_, std::nullopt, copy_));
  } catch (const std::exception& e) {
    debugLog("Invoice download failed: ", e);
    return;
  }
  message(QStringLiteral("Invoice PDF downloaded successfully!"), false);
}

#include "moc_invoice_print_preview_dialog.cpp"
