#pragma once

#include "services/report_engine.h"
#include "services/xlsx_workbook.h"

#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <initializer_list>
#include <type_traits>
#include <vector>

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

// The frame of a return's table sheet: a bold title in A1, the summary labels in row 2; row 3
// holds the summary and row 4 the column headers.
void frame(XlsxSheet& sheet, const QString& title, std::initializer_list<TextAt> labels);
void headerRow(XlsxSheet& sheet, std::initializer_list<QString> headers);

// The head of a return's first sheet: the period in row 1, the GSTIN and the names in rows 3
// to 5, the two turnover captions in rows 6 and 7. An empty name leaves its cell unwritten.
void returnHead(XlsxSheet& sheet, const QString& period, const QString& gstin, const QString& legalName,
                const QString& tradeName);

// How a column of a sheet's rows is written: a text is left out when empty, money is rounded
// to the paisa, a quantity to three decimals, a rate is written as it is (0.25 stays 0.25).
enum class CellKind { text, money, quantity, rate };

// One column of a sheet's rows: where it goes, how it is written and what it reads of a row.
template <class Row>
struct RowCell {
  using Text = std::function<QString(const Row&)>;
  using Number = std::function<double(const Row&)>;

  RowCell(int at, CellKind how, Text readText, Number readNumber)
      : column(at), kind(how), text(std::move(readText)), number(std::move(readNumber)) {}
  // A cell that reads a part several row types share (`&Base::field` names the base).
  template <class Base>
    requires(std::is_base_of_v<Base, Row> && !std::is_same_v<Base, Row>)
  RowCell(const RowCell<Base>& shared)  // NOLINT: as the row's own cell
      : column(shared.column),
        kind(shared.kind),
        text(shared.text ? Text(shared.text) : Text()),
        number(shared.number ? Number(shared.number) : Number()) {}

  int column;
  CellKind kind;
  Text text;
  Number number;
};

// A cell every row writes alike: a fixed text, or a zero (the cess, which the books do not
// record).
struct FixedCell {
  int column;
  CellKind kind;
  QString text;

  template <class Row>
  operator RowCell<Row>() const {
    if (kind == CellKind::text) return {column, kind, [t = text](const Row&) { return t; }, {}};
    return {column, kind, {}, [](const Row&) { return 0.0; }};
  }
};
inline FixedCell fixedCell(int column, const QString& text) { return {column, CellKind::text, text}; }
inline FixedCell zeroCell(int column) { return {column, CellKind::money, {}}; }

namespace detail {
// The row type a field or a one-argument function reads.
template <class Get>
struct RowOf : RowOf<decltype(&Get::operator())> {};
template <class C, class R, class A>
struct RowOf<R (C::*)(A) const> {
  using type = std::remove_cvref_t<A>;
};
template <class R, class A>
struct RowOf<R (*)(A)> {
  using type = std::remove_cvref_t<A>;
};
template <class R, class C>
struct RowOf<R C::*> {
  using type = C;
};

template <class Get>
auto textOf(int column, Get get) {
  using Row = typename RowOf<Get>::type;
  return RowCell<Row>{column, CellKind::text, [get](const Row& row) { return QString(std::invoke(get, row)); }, {}};
}
template <class Get>
auto numberOf(int column, CellKind kind, Get get) {
  using Row = typename RowOf<Get>::type;
  return RowCell<Row>{column, kind, {}, [get](const Row& row) { return double(std::invoke(get, row)); }};
}
}  // namespace detail

// A field of the row (`&Entry::name`) or a function of it.
template <class Get>
auto textCell(int column, Get get) {
  return detail::textOf(column, get);
}
template <class Get>
auto moneyCell(int column, Get get) {
  return detail::numberOf(column, CellKind::money, get);
}
template <class Get>
auto quantityCell(int column, Get get) {
  return detail::numberOf(column, CellKind::quantity, get);
}
template <class Get>
auto rateCell(int column, Get get) {
  return detail::numberOf(column, CellKind::rate, get);
}

// The one writer of a sheet's rows: one row per record from `firstRow` on, its cells in the
// order given.
template <class Row, class Rows>
void writeRows(XlsxSheet& sheet, int firstRow, const Rows& rows, const std::vector<RowCell<Row>>& cells) {
  int at = firstRow;
  for (const Row& row : rows) {
    for (const RowCell<Row>& cell : cells) {
      switch (cell.kind) {
        case CellKind::text: text(sheet, at, cell.column, cell.text(row)); break;
        case CellKind::money: sheet.writeMoney(at, cell.column, cell.number(row)); break;
        case CellKind::quantity: sheet.writeQuantity(at, cell.column, cell.number(row)); break;
        case CellKind::rate: sheet.writeNumber(at, cell.column, cell.number(row)); break;
      }
    }
    ++at;
  }
}

// The number of different texts a field holds over the rows.
template <class Rows, class Key>
int distinctCount(const Rows& rows, Key key) {
  QSet<QString> seen;
  seen.reserve(rows.size());
  for (const auto& row : rows) seen.insert(key(row));
  return static_cast<int>(seen.size());
}

// A field (`&Entry::taxableValue`) or a function of the row, summed over the rows.
template <class Rows, class Value>
double sumOf(const Rows& rows, Value value) {
  double total = 0;
  for (const auto& row : rows) total += std::invoke(value, row);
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

// The HSN sheets: rows without a code are not an HSN, and one code at several rates is one.
int hsnCount(const QList<Gstr1HsnEntry>& rows);
QString hsnCodeOf(const Gstr1HsnEntry& row);
QString hsnDescriptionOf(const Gstr1HsnEntry& row);

}  // namespace zelk::gstr_excel
