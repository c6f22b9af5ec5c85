#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>

class QPrinter;

namespace zelk::host {

// A job for the desktop's print system: the printer's queue, the job's title and the choices
// made in the print dialog, as the print system names them.
struct PrintQueueJob {
  QString printer;
  QString title;
  QList<QPair<QByteArray, QByteArray>> options;
};

// The desktop's print system (CUPS), which takes a PDF file as it is: the printer gets the
// document's text and fonts, not pictures of its pages.
class PrintQueue {
 public:
  enum class Answer {
    queued,      // the print system took the job
    refused,     // it answered with an error
    unavailable  // this desktop has no print system that takes files
  };
  using Submit = std::function<Answer(const QString& pdfPath, const PrintQueueJob& job)>;

  // The job that the dialog's choices on `printer` make: its queue, copies, collation, page
  // range, sides, colour and paper; pages of another size are fitted onto the paper.
  static PrintQueueJob jobFor(const QPrinter& printer);
  // Hands the file to the queue and says how that went.
  static Answer submit(const QString& pdfPath, const PrintQueueJob& job);
  // Replaces how files are handed over (tests); an empty one puts the print system back.
  static void setSubmit(Submit submit);
};

}  // namespace zelk::host
