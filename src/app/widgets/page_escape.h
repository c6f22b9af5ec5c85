#pragma once

#include <functional>

class QWidget;

namespace zelk {

// Escape leaves `page` (runs `leave`) while the focus is anywhere in it. The key goes first to
// whatever is open over the page: a choice list, a search's suggestions or a menu close and
// take that Escape, an open cell editor of a table ends its edit, and a dialog keeps it; only
// the next Escape leaves.
void leaveOnEscape(QWidget* page, std::function<void()> leave);

}  // namespace zelk
