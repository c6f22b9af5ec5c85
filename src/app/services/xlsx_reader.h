#pragma once

#include "services/xlsx_workbook.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <vector>

// Reads an .xlsx workbook: every sheet's cells with their values, types and resolved styles,
// and the column widths. Throws std::runtime_error with a message for the user when the file
// is not a workbook, is damaged, or asks for more than a sheet may hold (a crafted file
// cannot make it fill the memory).
namespace xlsx_reader {

enum class CellType { text, number, boolean, error };

struct Cell {
  int row = 0;  // 1-based
  int column = 0;
  CellType type = CellType::text;
  // The text of a text cell, or the stored value as written ("1234.5678", "1").
  QString text;
  double number = 0;
  // Bold, size, colours, alignment and border of the cell's format; numberFormat holds the
  // format code (empty for the general one), built-in codes included.
  zelk::XlsxStyle style;
};

struct Sheet {
  QString name;
  // In the order of the file: by row, then as the row lists them.
  std::vector<Cell> cells;
  // Widths by 1-based column, for the columns the sheet sets.
  QMap<int, double> columnWidths;
  // The last row the sheet lists, with or without cells.
  int lastRow = 0;

  const Cell* at(int row, int column) const;
};

std::vector<Sheet> readWorkbook(const QByteArray& bytes);
// Whether the bytes start like a zip archive, as an .xlsx file does.
bool looksLikeWorkbook(const QByteArray& bytes);

}  // namespace xlsx_reader
