#pragma once

#include "services/report_engine.h"
#include "services/xlsx_workbook.h"

#include <QList>

namespace zelk {

// The GSTR-2 purchase return as the portal's offline workbook of thirteen sheets. It counts,
// sums and rounds the rows it writes and computes nothing else.
class Gstr2ExcelExporter {
 public:
  Gstr2ExcelExporter() = delete;

  // Adds the thirteen sheets to `workbook`, which the caller opened for its target and
  // commits. Throws XlsxError when the writer refuses a write; the report is not changed.
  static void generateGstr2Excel(const Gstr2DetailedReport& report, XlsxWorkbook& workbook);

 private:
  static void _buildGstr2ReportSheet(XlsxSheet& sheet, const Gstr2DetailedReport& report);
  static void _buildB2bSheet(XlsxSheet& sheet, const Gstr2DetailedReport& report);
  static void _buildB2burSheet(XlsxSheet& sheet, const Gstr2DetailedReport& report);
  static void _buildImpsSheet(XlsxSheet& sheet);
  static void _buildImpgSheet(XlsxSheet& sheet);
  // The debit notes to registered suppliers.
  static void _buildCdnrSheet(XlsxSheet& sheet, const QList<Gstr2CdnrEntry>& rows);
  // The debit notes to unregistered suppliers.
  static void _buildCdnurSheet(XlsxSheet& sheet, const QList<Gstr2CdnrEntry>& rows);
  static void _buildAtSheet(XlsxSheet& sheet);
  static void _buildAtadjSheet(XlsxSheet& sheet);
  static void _buildExempSheet(XlsxSheet& sheet, const Gstr2DetailedReport& report);
  static void _buildItcrSheet(XlsxSheet& sheet);
  static void _buildHsnsumSheet(XlsxSheet& sheet, const QList<Gstr1HsnEntry>& rows);
  static void _buildItemSummarySheet(XlsxSheet& sheet, const QList<Gstr1HsnEntry>& rows);
};

}  // namespace zelk
