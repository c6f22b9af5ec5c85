#pragma once

#include "services/xlsx_workbook.h"

#include <QList>
#include <QSet>
#include <QString>

#include <initializer_list>

// What the four GST return workbooks share: their few styles, column letters and the writes
// of label and header rows, so each builder reads like the portal's template it copies.
namespace zelk::gstr_excel {

// 1-based columns by their letters.
enum Column { A = 1, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W };

const XlsxStyle& bold();
// Summary labels and column headers: bold on the portal's blue.
const XlsxStyle& label();
// Bold on the fill given as "#RRGGBB".
XlsxStyle filled(const QString& fill);

// Columns 1 to n, for a sheet whose first n columns are fitted to their texts.
QList<int> firstColumns(int n);

// An empty text is left out: the cell stays unwritten and unstyled.
inline void text(XlsxSheet& sheet, int row, int column, const QString& value, const XlsxStyle& style = {}) {
  if (!value.isEmpty()) sheet.writeText(row, column, value, style);
}

struct TextAt {
  int column;
  QString text;
};
struct NumberAt {
  int column;
  double value;
};

// Texts in consecutive columns from `first` on.
void texts(XlsxSheet& sheet, int row, int first, std::initializer_list<QString> values, const XlsxStyle& style);
void textsAt(XlsxSheet& sheet, int row, std::initializer_list<TextAt> values, const XlsxStyle& style);
// Summary and total figures: amounts rounded to the paisa (counts are whole and stay as they are).
void numbersAt(XlsxSheet& sheet, int row, std::initializer_list<NumberAt> values, const XlsxStyle& style = {});

// The number of different texts a field holds over the rows.
template <class Rows, class Key>
int distinctCount(const Rows& rows, Key key) {
  QSet<QString> seen;
  seen.reserve(rows.size());
  for (const auto& row : rows) seen.insert(key(row));
  return static_cast<int>(seen.size());
}

template <class Rows, class Value>
double sumOf(const Rows& rows, Value value) {
  double total = 0;
  for (const auto& row : rows) total += value(row);
  return total;
}

// A document split over several rate rows repeats its value on each; it counts once, from
// its first row.
template <class Rows, class Key, class Value>
double sumOncePerDocument(const Rows& rows, Key key, Value value) {
  QSet<QString> seen;
  seen.reserve(rows.size());
  double total = 0;
  for (const auto& row : rows) {
    const qsizetype before = seen.size();
    seen.insert(key(row));
    if (seen.size() != before) total += value(row);
  }
  return total;
}

}  // namespace zelk::gstr_excel
