#pragma once

#include <QString>

class AppProvider;
class QWidget;

namespace zelk::cash_bank {

// The rights module of every cash, bank, cheque and loan action.
inline constexpr const char* kModule = "Cash & Bank";

// Whether the current user may `action` ("view", "create", "edit", "delete") in the module.
bool may(const AppProvider& state, const char* action);

// The check every governed action runs before it acts: false, with the access-denied message
// naming `what`, when the user may not.
bool allowed(QWidget* anchor, const AppProvider& state, const char* action, const QString& what);

}  // namespace zelk::cash_bank
