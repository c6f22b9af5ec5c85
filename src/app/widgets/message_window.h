#pragma once

class QObject;
class QWidget;

namespace zelk {

// The window a message about `near` belongs in: the visible window of `near` or of one of its
// parents, else the active window, else any visible one; none when no window is shown.
QWidget* windowToTell(QObject* near = nullptr);

}  // namespace zelk
