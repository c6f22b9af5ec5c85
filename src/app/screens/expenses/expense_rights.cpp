/*
 * Checks one right on expenses before an action runs and, when the role lacks it, reports the
 * refusal in a message bar at `anchor`.
 */
#include "screens/expenses/expense_rights.h"

#include "providers/app_provider.h"
#include "widgets/message_bar.h"

namespace zelk {

bool expenseActionAllowed(const AppProvider& state, QWidget* anchor, const char* action, const QString& what) {
  if (state.canAccess(QStringLiteral("Expenses"), QString::fromLatin1(action))) return true;
  showMessageBar(anchor, QStringLiteral("🔒 Access Denied: Your assigned role cannot perform \"") + what + "\".",
                 MessageKind::Error);
  return false;
}

}  // namespace zelk
