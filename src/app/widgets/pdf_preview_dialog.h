#pragma once

#include "platform/printing_plugin.h"

#include <QByteArray>
#include <QDialog>
#include <QString>

class QLabel;
class QVBoxLayout;

namespace zelk {

// The print preview of a PDF that is already made (a register, a report): a dark title bar
// with its close button, the pages, and only a print and a share action, both under the job
// name. The page format is the document's own. Who opens it checks the share right first.
class PdfPreviewDialog : public QDialog {
  Q_OBJECT
 public:
  struct Texts {
    QString title;      // "Sale Invoices Register Preview"
    QString preparing;  // "Preparing Register Print Preview..."
    QString jobName;    // "Sale_Invoices_Register.pdf"
  };
  PdfPreviewDialog(QByteArray pdf, Texts texts, PrintFormat format, QWidget* parent = nullptr);

  // Paints the pages now instead of on the next turn of the event loop.
  void renderNow();
  int shownPageCount() const { return pageCount_; }
  const QByteArray& pdf() const { return pdf_; }
  const Texts& texts() const { return texts_; }

  // Each answers whether the document went out; a failure shows in the dialog's bar.
  bool printNow();
  bool share();

 private:
  QByteArray pdf_;
  Texts texts_;
  PrintFormat format_;
  QVBoxLayout* pages_ = nullptr;
  QLabel* preparing_ = nullptr;
  int pageCount_ = 0;
  bool rendered_ = false;
};

// A4 landscape with 20 pt margins, the paper of the register PDFs.
PrintFormat a4LandscapeFormat();

}  // namespace zelk
