#include "screens/cash_bank/cash_bank_access.h"

#include "providers/app_provider.h"
#include "widgets/message_bar.h"

namespace zelk::cash_bank {

bool may(const AppProvider& state, const char* action) {
  return state.canAccess(QString::fromLatin1(kModule), QString::fromLatin1(action));
}

bool allowed(QWidget* anchor, const AppProvider& state, const char* action, const QString& what) {
  if (may(state, action)) return true;
  // The shell's wording, so a refusal reads the same wherever it happens.
  showMessageBar(anchor, QStringLiteral("🔒 Access Denied: Your assigned role cannot perform \"") + what + "\".",
                 MessageKind::Error);
  return false;
}

}  // namespace zelk::cash_bank
