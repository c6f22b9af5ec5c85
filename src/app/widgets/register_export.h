#pragma once

#include "models/business.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace zelk {

// The files a register writes of the rows it lists: the CSV text, the A4 landscape PDF and
// their names. The page passes its own texts and rows; nothing here knows a kind of record.

// The CSV text of a register, written line by line into one buffer: text fields are always
// quoted (inner quotes doubled, line breaks made blanks, a formula start guarded), numbers are
// bare in their shortest exact form, and a bare field (a stored date) is quoted only when it
// holds a comma, a quote or a line break. Every line ends with "\n".
class RegisterCsvWriter {
 public:
  explicit RegisterCsvWriter(qsizetype expectedLines = 0);
  // A line written as given (a heading, the header).
  void line(const QString& text);
  void text(const QString& value);
  void number(double value);
  void bare(const QString& value);
  void endRow();
  QString finish() { return std::move(out_); }

 private:
  void separate();
  QString out_;
  bool rowStarted_ = false;
};

struct RegisterPdfTable {
  QString heading;            // right of the company name ("Sale Invoices REGISTER")
  QString infoLine;           // "Generated on: ... | Total Records: 3"
  QStringList headers;
  std::vector<double> flexes;  // one per column
  std::vector<int> rightAligned;
  std::vector<QStringList> rows;
  QString title;              // the document's title
};
// The register on A4 landscape pages with 20 pt margins; the header row repeats on every page.
// `business` absent gives "My Business"; an empty GSTIN prints no GSTIN line.
QByteArray registerPdf(const RegisterPdfTable& table, const std::optional<Business>& business);

// "Payment-In_Register.pdf": the print job keeps hyphens.
QString registerPrintName(const QString& label);
// "Payment_In_Register_20250131_174502.pdf": downloads replace hyphens too. `extension`
// with its dot.
QString registerDownloadName(const QString& label, const QDateTime& now, const QString& extension);

}  // namespace zelk
