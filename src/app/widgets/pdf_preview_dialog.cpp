/*
 * Shows a finished PDF in a modal dialog and sends those same bytes to the printer or to the share
 * folder. The constructor builds the title bar and an empty page area, then queues the painting
 * for the event loop; a caller may also ask for it directly, and a flag makes sure it happens
 * once. Printing and sharing work from the stored bytes, not from the painted pages, so neither
 * has to wait for them.
 */
#include "widgets/pdf_preview_dialog.h"

#include "core/utils/debug_log.h"
#include "platform/platform_plugin.h"
#include "services/private_share_folder.h"
#include "widgets/dialog_size_lock.h"
#include "widgets/message_bar.h"
#include "widgets/pdf_pages.h"
#include "widgets/share_notice.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelk {
namespace {

constexpr int kPageWidthPx = 960;

}  // namespace

// In points with the width first: 841.89 pt is 297 mm and 595.28 pt is 210 mm.
PrintFormat a4LandscapeFormat() { return {QStringLiteral("A4 Landscape"), QSizeF(841.89, 595.28), 20}; }

PdfPreviewDialog::PdfPreviewDialog(QByteArray pdf, Texts texts, PrintFormat format, QWidget* parent)
    : QDialog(parent), pdf_(std::move(pdf)), texts_(std::move(texts)), format_(std::move(format)) {
  setObjectName(QStringLiteral("pdfPreview"));
  setProperty(kResizableDialog, true);
  setWindowTitle(texts_.title);
  setModal(true);
  // The parent may be a small widget inside a screen, so its whole window sets the measure.
  const QWidget* window = parent ? parent->window() : nullptr;
  const QSize area = window ? window->size()
                            : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableSize()
                                                                : QSize(1366, 768));
  const bool wide = area.width() >= 768;
  // A 1366 x 768 area gives a dialog of 1050 x 666: the width stops at 1050, and 92% of the height
  // is 706, less 40. An area 700 wide and 600 high counts as narrow and gives 684 x 584.
  resize(wide ? std::min(1050, area.width() - 64) : area.width() - 16,
         wide ? int(area.height() * 0.92) - 40 : area.height() - 16);

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);
  auto* bar = new QFrame;
  bar->setObjectName(QStringLiteral("pdfPreview:titleBar"));
  theme::setRole(bar, "darkBar");
  auto* barRow = new QHBoxLayout(bar);
  barRow->setContentsMargins(16, 8, 8, 8);
  auto* title = new QLabel(texts_.title);
  title->setObjectName(QStringLiteral("pdfPreview:title"));
  title->setStyleSheet(QStringLiteral("color: white; font-weight: 700; font-size: 15px;"));
  barRow->addWidget(title, 1);
  auto* printButton = new QPushButton(symbolIcon(Symbol::document, Qt::white, 16), QStringLiteral("Print"));
  printButton->setObjectName(QStringLiteral("pdfPreview:print"));
  theme::setRole(printButton, "primary");
  // The answer of printNow() is dropped here, since it shows its own failures; share() below does
  // the same.
  connect(printButton, &QPushButton::clicked, this, [this] { printNow(); });
  auto* shareButton = new QPushButton(symbolIcon(Symbol::upload, Qt::white, 16), QStringLiteral("Share"));
  shareButton->setObjectName(QStringLiteral("pdfPreview:share"));
  theme::setRole(shareButton, "primary");
  connect(shareButton, &QPushButton::clicked, this, [this] { share(); });
  barRow->addWidget(printButton);
  barRow->addWidget(shareButton);
  auto* close = new QToolButton;
  close->setObjectName(QStringLiteral("pdfPreview:close"));
  close->setIcon(symbolIcon(Symbol::close, Qt::white, 18));
  close->setToolTip(QStringLiteral("Close"));
  close->setAutoRaise(true);
  connect(close, &QToolButton::clicked, this, &QDialog::reject);
  barRow->addWidget(close);
  root->addWidget(bar);

  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  auto* canvas = new QWidget;
  pages_ = new QVBoxLayout(canvas);
  pages_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  preparing_ = new QLabel(texts_.preparing);
  preparing_->setObjectName(QStringLiteral("pdfPreview:preparing"));
  theme::setRole(preparing_, "muted");
  // First in the layout, so the pages land below it and hiding it leaves them at the top.
  pages_->addWidget(preparing_);
  scroll->setWidget(canvas);
  root->addWidget(scroll, 1);

  // The pages are painted once the dialog is up, so the "preparing" line shows meanwhile.
  QPointer<PdfPreviewDialog> self(this);
  QTimer::singleShot(0, this, [self] {
    if (self) self->renderNow();
  });
}

void PdfPreviewDialog::renderNow() {
  if (rendered_) return;
  // Set before painting, so the queued call and a direct one cannot add the pages twice, even when
  // the first attempt drew none.
  rendered_ = true;
  // A dialog 1050 wide leaves 990, capped at 960; one 684 wide gives 624; below 380 the pages stay
  // 320 wide. The width is taken once, so a later resize does not paint the pages again.
  const int width = std::min(kPageWidthPx, std::max(320, this->width() - 60));
  pageCount_ = addPdfPages(pages_, pdf_, width);
  if (pageCount_ > 0) preparing_->hide();
  else preparing_->setText(QStringLiteral("The document cannot be shown."));
}

bool PdfPreviewDialog::printNow() {
  auto* printing = platformRegistry().get<PrintingPlugin>(channels::kPrinting);
  if (!printing) {
    showMessageBar(this, QStringLiteral("Printing is not available on this computer."), MessageKind::Error);
    return false;
  }
  const PrintOutcome outcome = printing->printPdf(pdf_, texts_.jobName, format_);
  // A cancelled print dialog leaves the preview as it was.
  if (outcome == PrintOutcome::failed)
    showMessageBar(this, QStringLiteral("Could not print ") + texts_.jobName + QStringLiteral(": the printer reported a failure"),
                   MessageKind::Error);
  // A cancelled dialog also answers false, but without a message.
  return outcome == PrintOutcome::printed;
}

bool PdfPreviewDialog::share() {
  // What goes with the file is the document's name, without the preview's word.
  QString text = texts_.title;
  // The suffix is 8 characters with its space: "Sale Invoices Register Preview" goes out as "Sale
  // Invoices Register". Other titles stay whole.
  if (text.endsWith(QLatin1String(" Preview"))) text.chop(8);
  // The notice is inside the try as well, so a standard exception from it is also reported as a
  // failed share.
  try {
    const private_share_folder::Shared shared = private_share_folder::shareFile(texts_.jobName, pdf_, text);
    showShareNotice(this, shared, shared.message(QStringLiteral("The title \"") + text + '"'));
    return true;
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Register share failed: "), error);
    showMessageBar(this, QStringLiteral("Could not share the document: ") + QString::fromUtf8(error.what()),
                   MessageKind::Error);
    return false;
  }
}

}  // namespace zelk

#include "moc_pdf_preview_dialog.cpp"
