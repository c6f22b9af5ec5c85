#pragma once

#include <vector>

class QTableView;

namespace zelk {

// How one column of a fitted table takes its width.
struct FittedColumn {
  enum Kind {
    content,  // as wide as its heading and its cells ask (dates, numbers, amounts, status)
    text,     // names and notes: what they ask while there is room, and the spare room besides
    fixed,    // `width` whatever the room (a row's buttons)
  };
  Kind kind = content;
  // For `fixed`, its width; for `text`, the least it keeps before the other columns give up
  // room (less when its content asks for less).
  int width = 0;
};

// Fits `table`'s columns to its view at every resize and every change of its rows: each column
// takes the width its heading and cells ask for, and the room left over goes to the text
// columns. Where the room is short, the text columns give up room first, the longest first,
// down to their least; then the content columns give up the same share, never below a floor.
// A cell too narrow for its text shows it cut with an ellipsis and, under the pointer, whole
// as a tooltip.
void fitColumnsToView(QTableView* table, std::vector<FittedColumn> columns);

// The widths fitColumnsToView gives columns that ask for `needs` in a view `room` pixels wide.
std::vector<int> fittedColumnWidths(const std::vector<FittedColumn>& columns, const std::vector<int>& needs, int room);

}  // namespace zelk
