#include "host/plugins/linux_plugins.h"

#ifdef ZELK_HAVE_POCKETSPHINX
#include "host/plugins/pocketsphinx_speech.h"
#endif

#include "host/host_window.h"
#include "host/plugins/print_queue.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QDir>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QTemporaryFile>

namespace zelk::host {

namespace {

// QPdfDocument reads from a file; the bytes are kept in a private temporary one while it does.
bool loadPdf(const QByteArray& pdf, QTemporaryFile& file, QPdfDocument& document) {
  if (!file.open() || file.write(pdf) != pdf.size() || !file.flush()) return false;
  return document.load(file.fileName()) == QPdfDocument::Error::None && document.pageCount() > 0;
}

}  // namespace

bool renderPdfPages(QPdfDocument& document, QPrinter& printer) {
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  const QRectF area = printer.pageLayout().paintRectPixels(printer.resolution());
  for (int page = 0; page < document.pageCount(); ++page) {
    if (page > 0 && !printer.newPage()) return false;
    const QSizeF points = document.pagePointSize(page);
    if (points.isEmpty()) continue;
    const double scale = std::min(area.width() / points.width(), area.height() / points.height());
    const QSize pixels = (points * scale).toSize();
    const QImage image = document.render(page, pixels);
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(pixels)), image);
  }
  return painter.end();
}

bool printsToPdfFile(const QPrinter& printer) {
  return printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
}

PrintOutcome deliverPdf(const QByteArray& pdf, QPdfDocument& document, QPrinter& printer) {
  // A file target gets the document itself, text and embedded fonts kept; only a choice of
  // pages or copies needs the pages drawn again.
  if (printsToPdfFile(printer) && printer.printRange() == QPrinter::AllPages && printer.copyCount() <= 1) {
    QDir().mkpath(QFileInfo(printer.outputFileName()).absolutePath());
    QSaveFile file(printer.outputFileName());
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit()) return PrintOutcome::failed;
    return PrintOutcome::printed;
  }
  if (printer.outputFormat() == QPrinter::NativeFormat) return printOnQueue(pdf, document, printer);
  return renderPdfPages(document, printer) ? PrintOutcome::printed : PrintOutcome::failed;
}

PrintOutcome printOnQueue(const QByteArray& pdf, QPdfDocument& document, QPrinter& printer) {
  QTemporaryFile file;
  if (file.open() && file.write(pdf) == pdf.size() && file.flush()) {
    switch (PrintQueue::submit(file.fileName(), PrintQueue::jobFor(printer))) {
      case PrintQueue::Answer::queued: return PrintOutcome::printed;
      case PrintQueue::Answer::refused: return PrintOutcome::failed;
      case PrintQueue::Answer::unavailable: break;
    }
  }
  // Without a print system that takes the file, the printer still gets the pages drawn.
  return renderPdfPages(document, printer) ? PrintOutcome::printed : PrintOutcome::failed;
}

namespace {

void offerFileFolder(QPrinter& printer, const QString& folder, const QString& jobName) {
  // Only where "Print to file" is what the dialog offers first: naming a file otherwise
  // would turn the choice away from the printer.
  if (printer.outputFormat() != QPrinter::PdfFormat || folder.isEmpty()) return;
  QString name = QFileInfo(jobName).fileName();
  if (name.isEmpty()) name = QStringLiteral("document");
  if (!name.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) name += QStringLiteral(".pdf");
  // The dialog refuses a file in a folder that does not exist yet.
  if (!QDir().mkpath(folder)) return;
  printer.setOutputFileName(QDir(folder).filePath(name));
}

PrintOutcome printWithDialog(const QByteArray& pdf, QPdfDocument& document, QPrinter& printer) {
  QPrintDialog dialog(&printer, QApplication::activeWindow());
  if (dialog.exec() != QDialog::Accepted) return PrintOutcome::cancelled;
  return deliverPdf(pdf, document, printer);
}

}  // namespace

PrintOutcome DesktopPrinting::printPdf(const QByteArray& pdf, const QString& jobName) {
  QTemporaryFile file;
  QPdfDocument document;
  if (!loadPdf(pdf, file, document)) return PrintOutcome::failed;
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(jobName);
  offerFileFolder(printer, fileFolder(), jobName);
  return printWithDialog(pdf, document, printer);
}

PrintOutcome DesktopPrinting::printPdf(const QByteArray& pdf, const QString& jobName, const PrintFormat& format) {
  QTemporaryFile file;
  QPdfDocument document;
  if (!loadPdf(pdf, file, document)) return PrintOutcome::failed;
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(jobName);
  offerFileFolder(printer, fileFolder(), jobName);
  QSizeF paper = format.sizePoints;
  // A roll is as long as the receipt on it.
  if (paper.height() <= 0 && document.pageCount() > 0) paper.setHeight(document.pagePointSize(0).height());
  if (paper.isValid() && !paper.isEmpty()) {
    const QMarginsF margins(format.marginPoints, format.marginPoints, format.marginPoints, format.marginPoints);
    // A wide page is offered as the standard paper turned sideways.
    const bool landscape = paper.width() > paper.height();
    printer.setPageLayout(QPageLayout(QPageSize(landscape ? paper.transposed() : paper, QPageSize::Point, format.name,
                                                QPageSize::FuzzyMatch),
                                      landscape ? QPageLayout::Landscape : QPageLayout::Portrait, margins, QPageLayout::Point));
  }
  return printWithDialog(pdf, document, printer);
}

PrintOutcome DesktopPrinting::previewPdf(const QByteArray& pdf, const QString& title) {
  QTemporaryFile file;
  QPdfDocument document;
  if (!loadPdf(pdf, file, document)) return PrintOutcome::failed;
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(title);
  offerFileFolder(printer, fileFolder(), title);
  QPrintPreviewDialog preview(&printer, QApplication::activeWindow());
  preview.setWindowTitle(title);
  // Painting the preview and printing from it both come here; the last delivery counts.
  PrintOutcome delivered = PrintOutcome::cancelled;
  QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, [&](QPrinter* p) {
    // The preview's pages are painted through a recording engine, whatever the printer is set to.
    const bool previewing = p->paintEngine() && p->paintEngine()->type() == QPaintEngine::Picture;
    if (previewing) {
      if (!renderPdfPages(document, *p)) delivered = PrintOutcome::failed;
      return;
    }
    delivered = deliverPdf(pdf, document, *p);
  });
  // Closing the preview is no failure; printing from it reports how that went.
  if (preview.exec() != QDialog::Accepted) return PrintOutcome::cancelled;
  return delivered;
}

std::optional<QImage> DesktopPrinting::renderPage(const QByteArray& pdf, int page, int dpi) {
  QTemporaryFile file;
  QPdfDocument document;
  if (!loadPdf(pdf, file, document) || page < 0 || page >= document.pageCount() || dpi <= 0) return std::nullopt;
  // Points are 1/72 inch.
  const QSize size = (document.pagePointSize(page) * dpi / 72.0).toSize();
  QImage image = document.render(page, size);
  if (image.isNull()) return std::nullopt;
  // The rendered page is transparent where the document paints nothing.
  QImage flat(image.size(), QImage::Format_RGB32);
  flat.fill(Qt::white);
  QPainter painter(&flat);
  painter.drawImage(0, 0, image);
  painter.end();
  const double dotsPerMetre = dpi / 0.0254;
  flat.setDotsPerMeterX(qRound(dotsPerMetre));
  flat.setDotsPerMeterY(qRound(dotsPerMetre));
  return flat;
}

bool DesktopUrlLauncher::canLaunch(const QUrl& url) {
  // Only schemes every Linux desktop hands to a program; others (an app store's own scheme)
  // are reported as not launchable so callers take their web fallback.
  static const QStringList known{"http", "https", "mailto"};
  return url.isValid() && known.contains(url.scheme().toLower());
}

bool DesktopUrlLauncher::launch(const QUrl& url) { return url.isValid() && QDesktopServices::openUrl(url); }

std::unique_ptr<SpeechPlugin> makeSpeechPlugin() {
#ifdef ZELK_HAVE_POCKETSPHINX
  PocketSphinxSpeech::Config config;
  config.modelDir = PocketSphinxSpeech::installedModelDir();
  if (auto engine = PocketSphinxSpeech::create(std::move(config))) return engine;
#endif
  return std::make_unique<UnavailableSpeech>();
}

void registerAllPlugins(PlatformRegistry& registry) {
  registry.add(std::make_unique<InertPlugin>(channels::kFirebaseAuth));
  registry.add(std::make_unique<InertPlugin>(channels::kFirebaseCore));
  registry.add(std::make_unique<InertPlugin>(channels::kPermissions));
  registry.add(std::make_unique<DesktopPrinting>());
  // No share sheet on this desktop: the application puts the text on the clipboard and shows
  // the file in its folder itself.
  registry.add(std::make_unique<InertPlugin>(channels::kShare));
  registry.add(makeSpeechPlugin());
  registry.add(std::make_unique<DesktopUrlLauncher>());
  registry.add(std::make_unique<UnavailableWebView>());
}

}  // namespace zelk::host
