#pragma once

class QAbstractItemView;

namespace zelk {

// Keeps the view's current row across a reset of its model: the row with the same id (the
// model's id role) becomes current again, or none when it is gone.
void keepSelectionById(QAbstractItemView* view, int idRole);

}  // namespace zelk
