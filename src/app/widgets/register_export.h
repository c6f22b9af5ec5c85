#pragma once

#include "models/business.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace zelk {

// The files a register writes of the rows it lists: the A4 landscape PDF and the names of it
// and of the CSV (written with csv::Writer). The page passes its own texts and rows; nothing here knows a kind of record.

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
