#pragma once

#include "platform/platform_plugin.h"

#include <QByteArray>

namespace zelk {

// Printing and print preview of PDF documents.
class PrintingPlugin : public PlatformPlugin {
 public:
  QString channel() const override { return channels::kPrinting; }
  // Asks for a printer and prints every page; false when the document cannot be read, the
  // user cancels or printing fails.
  virtual bool printPdf(const QByteArray& pdf, const QString& jobName) = 0;
  // Shows the pages in a preview from which the user may print.
  virtual bool previewPdf(const QByteArray& pdf, const QString& title) = 0;
};

}  // namespace zelk
