#pragma once

#include "services/report_engine.h"
#include "services/xlsx_workbook.h"

namespace zelk {

// The GSTR-3B summary as the four sheets of the portal's offline tool (tables 3.1, 3.2, 4
// and 5). It copies the record's figures into cells and computes nothing.
class Gstr3bExcelExporter {
 public:
  Gstr3bExcelExporter() = delete;

  // Adds the four sheets to `workbook`, which the caller opened for its target and commits.
  // Throws XlsxError when the writer refuses a write; the record is not changed.
  static void generateGstr3bExcel(const Gstr3BReportData& data, XlsxWorkbook& workbook);

 private:
  static void _build31Sheet(XlsxSheet& sheet, const Gstr3BReportData& data);
  static void _build32Sheet(XlsxSheet& sheet, const Gstr3BReportData& data);
  static void _build4Sheet(XlsxSheet& sheet, const Gstr3BReportData& data);
  static void _build5Sheet(XlsxSheet& sheet, const Gstr3BReportData& data);
};

}  // namespace zelk
