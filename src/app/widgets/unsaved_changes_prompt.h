#pragma once

#include <QList>
#include <QPointer>

class QWidget;

namespace zelk {

// What leaving an editor with changes not yet saved becomes.
enum class LeaveChoice { save, discard, stay };

// Asks "Save", "Discard" or "Cancel" over `editor` before it is left with unsaved changes.
// "Save" is the main button (Enter); closing the question any other way stays.
LeaveChoice askToLeaveEditor(QWidget* editor);

// An editor that asks before it goes while it holds changes not yet saved.
class LeaveGuard {
 public:
  virtual ~LeaveGuard() = default;
  // Asks when anything is unsaved. True when the editor may go now: nothing unsaved,
  // "Discard", or a "Save" that stored it.
  virtual bool mayLeave() = 0;
};

// Asks every editor among `pages` and inside them, the page opened last first; false as soon as
// one stays (the pages before it have been asked and may have saved).
bool mayLeavePages(const QList<QPointer<QWidget>>& pages);

}  // namespace zelk
