#pragma once

#include "services/report_data.h"
#include "services/xlsx_workbook.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zelk {

// What one data cell of the general workbook holds: the table's text turned back into a
// number where it plainly is one, else the text.
struct GeneralCell {
  bool isNumber = false;
  double number = 0;
  QString text;
  QString numberFormat;
  XlsxStyle::Align horizontal = XlsxStyle::Align::left;
};

// Any report other than the GST returns as one styled sheet: company, title, period and
// key figures above the report's table, with amounts, percentages and counts as numbers.
class GeneralExcelExporter {
 public:
  GeneralExcelExporter() = delete;

  // Adds the one sheet to `workbook`, which the caller opened for its target and commits.
  // `gstin` none, blank or "-" leaves its line out; an empty `businessName` is "My Business".
  // The "Generated on" stamp is `now`. Throws XlsxError when the writer refuses a write.
  static void generateExcel(const std::optional<QString>& gstin, const QStringList& headers,
                            const QList<ReportKpi>& kpis, const QString& period, const QString& reportName,
                            const QList<QStringList>& rows, const QString& businessName, const QDateTime& now,
                            XlsxWorkbook& workbook);

  // The sheet name of a report: the characters a sheet name cannot hold replaced by "_",
  // trimmed, at most 31 characters, "Report" when nothing is left.
  static QString sheetName(const QString& reportName);

  // A cell text under its column's header. Amount ("₹ …") and percentage ("…%") texts become
  // numbers in any column, digit-only texts only in a count or quantity column, so a phone
  // number or a document number "001" stays text. A number must be the whole text in plain
  // decimal notation.
  static GeneralCell dataCell(const QString& text, const QString& header);

  // The headers whose digit-only texts are counts or quantities.
  static bool isCountColumn(const QString& header);

 private:
  static GeneralCell dataCellIn(const QString& text, bool countColumn);
};

}  // namespace zelk
