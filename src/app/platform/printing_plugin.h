#pragma once

#include "platform/platform_plugin.h"

#include <QByteArray>
#include <QImage>
#include <QSizeF>

#include <optional>
#include <stdexcept>
#include <utility>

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

// What became of a print or a preview. Closing a preview or cancelling the print dialog is
// `cancelled`, no failure; `failed` is a document that cannot be read or a printer that
// refused it.
enum class PrintOutcome { printed, cancelled, failed };

// For callers that tell failures from their catch: throws std::runtime_error (`what`) on a
// failed outcome and answers any other.
inline PrintOutcome throwIfFailed(PrintOutcome outcome, const char* what = "the printer reported a failure") {
  if (outcome == PrintOutcome::failed) throw std::runtime_error(what);
  return outcome;
}

// Printing and print preview of PDF documents.
class PrintingPlugin : public PlatformPlugin {
 public:
  QString channel() const override { return channels::kPrinting; }
  // Asks for a printer and prints every page.
  virtual PrintOutcome printPdf(const QByteArray& pdf, const QString& jobName) = 0;
  // The same with the paper to offer; a printer that cannot choose paper prints as above.
  virtual PrintOutcome printPdf(const QByteArray& pdf, const QString& jobName, const PrintFormat& format) {
    (void)format;
    return printPdf(pdf, jobName);
  }
  // Shows the pages in a preview from which the user may print: `printed` when they did.
  virtual PrintOutcome previewPdf(const QByteArray& pdf, const QString& title) = 0;
  // Where "Print to file" starts (the folder downloads go to); none leaves the dialog's own.
  void setFileFolder(QString folder) { fileFolder_ = std::move(folder); }
  const QString& fileFolder() const { return fileFolder_; }
  // Page `page` (0 is the first) of the document as a picture at `dpi` dots per inch; none
  // when the bytes are no document, the page does not exist or the host cannot render.
  virtual std::optional<QImage> renderPage(const QByteArray& pdf, int page, int dpi) {
    (void)pdf;
    (void)page;
    (void)dpi;
    return std::nullopt;
  }

 private:
  QString fileFolder_;
};

}  // namespace zelk
