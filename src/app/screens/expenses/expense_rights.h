#pragma once

#include <QString>

class AppProvider;
class QWidget;

namespace zelk {

// Whether the team user's role allows `action` ("view", "create", "edit", "delete", "share")
// on expenses; when it does not, says so with the shell's access-denied message for `what`.
bool expenseActionAllowed(const AppProvider& state, QWidget* anchor, const char* action, const QString& what);

}  // namespace zelk
