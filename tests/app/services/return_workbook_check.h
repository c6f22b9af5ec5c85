#pragma once

// Writes a GST return workbook as the export does and reads it back, cell by cell.

#include "models/row_map.h"
#include "services/general_excel_exporter.h"
#include "utils/money_format.h"
#include "services/xlsx_reader.h"
#include "services/xlsx_workbook.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace return_workbook {

struct Written {
  QString path;
  std::vector<xlsx_reader::Sheet> sheets;

  QStringList names() const {
    QStringList n;
    for (const xlsx_reader::Sheet& s : sheets) n << s.name;
    return n;
  }
  const xlsx_reader::Sheet& sheet(const QString& name) const& { return sheets.at(indexOf(name)); }
  // A sheet of a workbook read for the one expression is taken out of it whole: a reference
  // into it would outlive the sheets.
  xlsx_reader::Sheet sheet(const QString& name) && { return std::move(sheets.at(indexOf(name))); }

 private:
  size_t indexOf(const QString& name) const {
    for (size_t i = 0; i < sheets.size(); ++i)
      if (sheets[i].name == name) return i;
    throw std::out_of_range("no sheet " + name.toStdString());
  }
};

// The workbook `fill` writes, committed to a file named after the running test's suite and
// name (tests run as parallel processes) and read back.
inline Written write(const QString& stem, const std::function<void(zelk::XlsxWorkbook&)>& fill) {
  const QString folder = zelk::test::outputDir() + QStringLiteral("/return_workbooks");
  QDir().mkpath(folder);
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const QString test = QString::fromUtf8(info->test_suite_name()) + QLatin1Char('.') + QString::fromUtf8(info->name());
  Written w;
  w.path = folder + QLatin1Char('/') + QString(test).replace(QLatin1Char('/'), QLatin1Char('_')) + QLatin1Char('_') +
           stem + ".xlsx";
  zelk::XlsxWorkbook book(w.path);
  fill(book);
  book.commit();
  QFile file(w.path);
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + w.path.toStdString());
  w.sheets = xlsx_reader::readWorkbook(file.readAll());
  return w;
}

// "C17" -> row 17, column 3.
inline const xlsx_reader::Cell* at(const xlsx_reader::Sheet& sheet, const char* ref) {
  const QString r = QString::fromLatin1(ref);
  int column = 0;
  qsizetype i = 0;
  for (; i < r.size() && r[i].isLetter(); ++i) column = column * 26 + (r[i].unicode() - 'A' + 1);
  return sheet.at(r.mid(i).toInt(), column);
}

inline QString refOf(int row, int column) {
  QString letters;
  for (int c = column; c > 0; c = (c - 1) / 26) letters.prepend(QChar(u'A' + (c - 1) % 26));
  return letters + QString::number(row);
}

// The column whose header in `row` reads `header` (the first such).
inline int columnOf(const xlsx_reader::Sheet& sheet, int row, const QString& header) {
  for (const xlsx_reader::Cell& c : sheet.cells)
    if (c.row == row && c.type == xlsx_reader::CellType::text && c.text == header) return c.column;
  ADD_FAILURE() << sheet.name.toStdString() << ": no header " << header.toStdString();
  return 0;
}

inline double numberAt(const xlsx_reader::Sheet& sheet, int row, int column) {
  const xlsx_reader::Cell* c = sheet.at(row, column);
  return c && c->type == xlsx_reader::CellType::number ? c->number : 0;
}

inline QString textAt(const xlsx_reader::Sheet& sheet, int row, int column) {
  const xlsx_reader::Cell* c = sheet.at(row, column);
  return c && c->type == xlsx_reader::CellType::text ? c->text : QString();
}

// The rows of a table sheet from `first` on, up to the first row without a cell in `key`.
template <class F>
void forEachRow(const xlsx_reader::Sheet& sheet, int first, int key, F f) {
  for (int row = first; row <= sheet.lastRow; ++row) {
    const xlsx_reader::Cell* c = sheet.at(row, key);
    if (!c) break;
    f(row);
  }
}

// The sum of a column of a table whose headers stand in `headerRow` and rows follow.
inline double columnSum(const xlsx_reader::Sheet& sheet, int headerRow, const QString& header, int key = 0) {
  const int column = columnOf(sheet, headerRow, header);
  double sum = 0;
  forEachRow(sheet, headerRow + 1, key ? key : column, [&](int row) { sum = roundTo2(sum + numberAt(sheet, row, column)); });
  return sum;
}

// Every cell of every sheet: a bare value (a JSON number for a number cell, a string for a
// text cell) when the cell has no style, else its value with its bold, fill and number
// format, and "other" when any other style is set. Fitted widths under "widths".
inline RowMap cellMap(const Written& w) {
  RowMap book = RowMap::array();
  for (const xlsx_reader::Sheet& s : w.sheets) {
    RowMap cells = RowMap::object();
    for (const xlsx_reader::Cell& c : s.cells) {
      RowMap value = c.type == xlsx_reader::CellType::number ? RowMap(c.number) : RowMap(c.text.toStdString());
      const zelk::XlsxStyle& st = c.style;
      if (st == zelk::XlsxStyle{}) {
        cells[refOf(c.row, c.column).toStdString()] = value;
        continue;
      }
      RowMap styled = {{"value", value}};
      if (st.bold) styled["bold"] = true;
      if (!st.fillColor.isEmpty()) styled["fill"] = st.fillColor.toStdString();
      if (!st.numberFormat.isEmpty()) styled["format"] = st.numberFormat.toStdString();
      zelk::XlsxStyle rest = st;
      rest.bold = false;
      rest.fillColor.clear();
      rest.numberFormat.clear();
      if (!(rest == zelk::XlsxStyle{})) styled["other"] = true;
      cells[refOf(c.row, c.column).toStdString()] = styled;
    }
    RowMap sheet = {{"name", s.name.toStdString()}, {"cells", cells}};
    if (!s.columnWidths.isEmpty()) {
      RowMap widths = RowMap::object();
      for (auto it = s.columnWidths.cbegin(); it != s.columnWidths.cend(); ++it)
        widths[std::to_string(it.key())] = it.value();
      sheet["widths"] = widths;
    }
    book.push_back(sheet);
  }
  return book;
}

// Every number cell of every sheet holds a value of the places its kind keeps, as a reader
// parses it: money to the paisa, quantities (a "Total Quantity" column, a count or quantity
// column of the general workbook) to three decimals, a percentage of a one-decimal text to
// three; rates ("Rate", "Rate of Tax") stay as they are. A cell's column is named by the
// nearest text above it.
inline void expectWrittenToThePlace(const std::vector<xlsx_reader::Sheet>& sheets) {
  const QStringList quantities = {QStringLiteral("Total Quantity")};
  const QStringList rates = {QStringLiteral("Rate"), QStringLiteral("Rate of Tax")};
  for (const xlsx_reader::Sheet& sheet : sheets) {
    QMap<int, QString> heading;  // by column: the last text seen, cells being in row order
    for (const xlsx_reader::Cell& cell : sheet.cells) {
      if (cell.type == xlsx_reader::CellType::text) {
        if (cell.text != QLatin1String("-")) heading[cell.column] = cell.text.trimmed();
        continue;
      }
      if (cell.type != xlsx_reader::CellType::number) continue;
      const QString header = heading.value(cell.column);
      if (rates.contains(header)) continue;
      const bool quantity = quantities.contains(header) || zelk::GeneralExcelExporter::isCountColumn(header);
      const bool three = quantity || cell.style.numberFormat.endsWith(QLatin1Char('%'));
      EXPECT_EQ(cell.number, three ? roundTo3(cell.number) : roundTo2(cell.number))
          << sheet.name.toStdString() << " " << refOf(cell.row, cell.column).toStdString() << " under \""
          << header.toStdString() << "\": " << cell.text.toStdString();
    }
  }
}

}  // namespace return_workbook
