#include "services/gstr_excel_cells.h"

namespace zelk::gstr_excel {

const XlsxStyle& bold() {
  static const XlsxStyle style = [] {
    XlsxStyle s;
    s.bold = true;
    return s;
  }();
  return style;
}

XlsxStyle filled(const QString& fill) {
  XlsxStyle s;
  s.bold = true;
  s.fillColor = fill;
  return s;
}

const XlsxStyle& label() {
  static const XlsxStyle style = filled(QStringLiteral("#D9E1F2"));
  return style;
}

QList<int> firstColumns(int n) {
  QList<int> columns;
  for (int c = 1; c <= n; ++c) columns.append(c);
  return columns;
}

void texts(XlsxSheet& sheet, int row, int first, std::initializer_list<QString> values, const XlsxStyle& style) {
  int column = first;
  for (const QString& value : values) text(sheet, row, column++, value, style);
}

void textsAt(XlsxSheet& sheet, int row, std::initializer_list<TextAt> values, const XlsxStyle& style) {
  for (const TextAt& at : values) text(sheet, row, at.column, at.text, style);
}

void numbersAt(XlsxSheet& sheet, int row, std::initializer_list<NumberAt> values, const XlsxStyle& style) {
  for (const NumberAt& at : values) sheet.writeMoney(row, at.column, at.value, style);
}

}  // namespace zelk::gstr_excel
