#pragma once

#include <vector>

class QTableView;

namespace zelk {

// Gives `table`'s columns their `preferred` widths while its view has the room. When it has
// not, every column but `stretch` (which takes whatever is left, down to `stretchMinimum`) and
// `kept` (buttons that need their room) gives up the same share, so the last column stays in
// sight instead of behind a scroll bar; a column never goes below `floor`. Follows every
// resize of the view.
void fitColumnsToView(QTableView* table, std::vector<int> preferred, int stretch, int kept, int stretchMinimum = 140,
                      int floor = 64);

// The widths fitColumnsToView gives for a view `room` pixels wide (the stretched column's
// entry is what it gets of the rest).
std::vector<int> fittedColumnWidths(const std::vector<int>& preferred, int stretch, int kept, int room,
                                    int stretchMinimum, int floor);

}  // namespace zelk
