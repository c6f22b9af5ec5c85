/*
 * Holds the styles and row writers that the GSTR exporters share, so that captions look alike in
 * their workbooks. The row writers pass each value on to the sheet at once and keep nothing, so
 * the caller chooses rows and their order. frame and headerRow fix the top of a sheet between
 * them: title in row 1, labels in row 2, headers in row 4.
 */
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

// Returned by value because the colour differs from call to call; label() keeps one such result
// for reuse.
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

// Numbers start at 1, so 3 gives 1, 2, 3; zero or less gives an empty list.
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

void frame(XlsxSheet& sheet, const QString& title, std::initializer_list<TextAt> labels) {
  sheet.writeText(1, A, title, bold());
  textsAt(sheet, 2, labels, label());
}

void headerRow(XlsxSheet& sheet, std::initializer_list<QString> headers) { texts(sheet, 4, A, headers, label()); }

void returnHead(XlsxSheet& sheet, const QString& period, const QString& gstin, const QString& legalName,
                const QString& tradeName) {
  text(sheet, 1, A, QStringLiteral("Period"));
  text(sheet, 1, B, period);
  text(sheet, 3, A, QStringLiteral("1. GSTIN"));
  text(sheet, 3, B, gstin);
  text(sheet, 4, A, QStringLiteral("2.a Legal name of the registered person."));
  text(sheet, 4, B, legalName);
  text(sheet, 5, A, QStringLiteral("2.b Trade name, if any"));
  text(sheet, 5, B, tradeName);
  text(sheet, 6, A, QStringLiteral("3.a Aggregate turnover of the preceeding Financial Year"));
  // Rows 6 and 7 get a caption only; B is not written.
  text(sheet, 7, A, QStringLiteral("3.b Aggregate turnover, April to June 2017"));
}

// Counts distinct codes and skips missing or empty ones: "1001", "1001", "8471" and a row without
// a code give 2.
int hsnCount(const QList<Gstr1HsnEntry>& rows) {
  QSet<QString> codes;
  for (const Gstr1HsnEntry& e : rows)
    if (e.hsnCode && !e.hsnCode->isEmpty()) codes.insert(*e.hsnCode);
  return static_cast<int>(codes.size());
}

// A missing code and an empty one look the same to the caller.
QString hsnCodeOf(const Gstr1HsnEntry& row) { return row.hsnCode.value_or(QString()); }

QString hsnDescriptionOf(const Gstr1HsnEntry& row) { return row.description.value_or(QString()); }

}  // namespace zelk::gstr_excel
