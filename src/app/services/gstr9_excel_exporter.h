#pragma once

#include "services/report_engine.h"
#include "services/xlsx_workbook.h"

namespace zelk {

// The GSTR-9 annual return as the thirteen sheets of the portal's offline utility: six carry
// the record's figures, seven are the tables the user completes by hand. It computes nothing.
class Gstr9ExcelExporter {
 public:
  Gstr9ExcelExporter() = delete;

  // Adds the thirteen sheets to `workbook`, which the caller opened for its target and
  // commits. Throws XlsxError when the writer refuses a write; the record is not changed.
  static void generateGstr9Excel(const Gstr9ReportData& data, XlsxWorkbook& workbook);

 private:
  static void _buildSheet4(XlsxSheet& sheet, const Gstr9ReportData& data);
  static void _buildSheet5(XlsxSheet& sheet, const Gstr9ReportData& data);
  static void _buildSheet6(XlsxSheet& sheet, const Gstr9ReportData& data);
  static void _buildSheet7(XlsxSheet& sheet);
  static void _buildSheet8(XlsxSheet& sheet);
  static void _buildSheet9(XlsxSheet& sheet);
  static void _buildSheet10_11_12_13(XlsxSheet& sheet, const Gstr9ReportData& data);
  static void _buildSheet14(XlsxSheet& sheet);
  static void _buildSheet15(XlsxSheet& sheet);
  static void _buildSheet16(XlsxSheet& sheet);
  static void _buildSheet17(XlsxSheet& sheet, const Gstr9ReportData& data);
  static void _buildSheet18(XlsxSheet& sheet, const Gstr9ReportData& data);
  static void _buildSheet19(XlsxSheet& sheet);
};

}  // namespace zelk
