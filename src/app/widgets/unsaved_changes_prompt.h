#pragma once

class QWidget;

namespace zelk {

// What leaving an editor with changes not yet saved becomes.
enum class LeaveChoice { save, discard, stay };

// Asks "Save", "Discard" or "Cancel" over `editor` before it is left with unsaved changes.
// "Save" is the main button (Enter); closing the question any other way stays.
LeaveChoice askToLeaveEditor(QWidget* editor);

}  // namespace zelk
