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

// One CSV field: text is always quoted and guarded against formulas; a number is bare.
struct CsvCell {
  QString value;
  bool text = true;
};
// Heading lines, then the header line, then one line per row; every line ends with "\n".
// A heading line or header is written as given.
QString registerCsv(const QStringList& headingLines, const QString& header, const std::vector<std::vector<CsvCell>>& rows);
// A field written bare as the register shows it (a stored date): quoted only when it holds a
// comma, a quote or a line break, and guarded against formulas.
CsvCell bareCsvCell(const QString& value);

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
