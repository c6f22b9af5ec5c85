#pragma once

#include "platform/platform_plugin.h"

#include <QByteArray>
#include <QImage>
#include <QSizeF>

#include <optional>

namespace zelk {

// The paper a document was laid out for, which the print dialog offers first. A height of 0
// is a roll as long as the document's own page.
struct PrintFormat {
  QString name;
  QSizeF sizePoints;
  double marginPoints = 0;

  bool operator==(const PrintFormat& other) const {
    return name == other.name && sizePoints == other.sizePoints && marginPoints == other.marginPoints;
  }
};

// Printing and print preview of PDF documents.
class PrintingPlugin : public PlatformPlugin {
 public:
  QString channel() const override { return channels::kPrinting; }
  // Asks for a printer and prints every page; false when the document cannot be read, the
  // user cancels or printing fails.
  virtual bool printPdf(const QByteArray& pdf, const QString& jobName) = 0;
  // The same with the paper to offer; a printer that cannot choose paper prints as above.
  virtual bool printPdf(const QByteArray& pdf, const QString& jobName, const PrintFormat& format) {
    (void)format;
    return printPdf(pdf, jobName);
  }
  // Shows the pages in a preview from which the user may print.
  virtual bool previewPdf(const QByteArray& pdf, const QString& title) = 0;
  // Page `page` (0 is the first) of the document as a picture at `dpi` dots per inch; none
  // when the bytes are no document, the page does not exist or the host cannot render.
  virtual std::optional<QImage> renderPage(const QByteArray& pdf, int page, int dpi) {
    (void)pdf;
    (void)page;
    (void)dpi;
    return std::nullopt;
  }
};

}  // namespace zelk
