#pragma once

#include "services/report_engine.h"
#include "services/xlsx_workbook.h"

#include <QList>

namespace zelk {

// The GSTR-1 return as the portal's offline workbook: fourteen sheets that tax practitioners
// upload, cell for cell. It counts and sums the rows it writes and computes nothing else.
class Gstr1ExcelExporter {
 public:
  Gstr1ExcelExporter() = delete;

  // Adds the fourteen sheets to `workbook`, which the caller opened for its target and
  // commits. Throws XlsxError when the writer refuses a write; the report is not changed.
  static void generateGstr1Excel(const Gstr1DetailedReport& report, XlsxWorkbook& workbook);

 private:
  static void _buildGstr1ReportSheet(XlsxSheet& sheet, const Gstr1DetailedReport& report);
  static void _buildB2bSheet(XlsxSheet& sheet, const Gstr1DetailedReport& report);
  static void _buildB2clSheet(XlsxSheet& sheet, const Gstr1DetailedReport& report);
  static void _buildB2csSheet(XlsxSheet& sheet, const Gstr1DetailedReport& report);
  static void _buildCdnrSheet(XlsxSheet& sheet, const Gstr1DetailedReport& report);
  static void _buildCdnurSheet(XlsxSheet& sheet, const Gstr1DetailedReport& report);
  static void _buildExpSheet(XlsxSheet& sheet, const Gstr1DetailedReport& report);
  static void _buildAtSheet(XlsxSheet& sheet, const Gstr1DetailedReport& report);
  static void _buildAtadjSheet(XlsxSheet& sheet, const Gstr1DetailedReport& report);
  static void _buildExempSheet(XlsxSheet& sheet, const Gstr1DetailedReport& report);
  static void _buildHsnSheet(XlsxSheet& sheet, const QList<Gstr1HsnEntry>& rows);
  static void _buildDocsSheet(XlsxSheet& sheet, const Gstr1DetailedReport& report);
};

}  // namespace zelk
