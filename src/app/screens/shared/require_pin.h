#pragma once

#include "core/utils/clock.h"


class AppProvider;
class QWidget;

namespace zelk {

// What the passcode is asked for besides opening the application.
enum class PinAction { editDocument, cancelDocument, deleteDocument, resetTransactions, restoreBackup, deleteCompany };

// Whether `action` asks the PIN under the state's settings: a stored document's edit, cancel or
// delete while "Enable Passcode for transaction edit/delete" (`tx_passcode_edit_delete`) is on,
// the reset, the restore and the company delete always; none of them while no PIN is set.
bool pinGuards(const AppProvider& state, PinAction action);

// The one passcode step before a guarded action: true at once when the PIN does not guard it,
// else only once the PIN typed into the prompt matched. A cancelled prompt answers false and
// changes nothing; wrong PINs count towards the lock screen's lock-out, and no PIN is tried
// while one runs. `clock` is the system clock when null.
bool requirePin(QWidget* parent, AppProvider& state, PinAction action, Clock* clock = nullptr);

}  // namespace zelk
