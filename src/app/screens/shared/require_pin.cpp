/*
 * Decides whether an action needs the PIN and, if so, holds the caller in a modal prompt until it
 * is answered. `requirePin` consults `pinGuards` first, so a prompt is built for guarded actions
 * alone, with a sentence chosen by the action.
 */
#include "screens/shared/require_pin.h"

#include "core/utils/settings_access.h"
#include "providers/app_provider.h"
#include "screens/shared/pin_prompt_dialog.h"

#include <QPointer>

namespace zelk {
namespace {

bool isDocumentAction(PinAction action) {
  return action == PinAction::editDocument || action == PinAction::cancelDocument || action == PinAction::deleteDocument;
}

QString actionText(PinAction action) {
  switch (action) {
    case PinAction::editDocument: return QStringLiteral("Enter your PIN to edit this transaction.");
    case PinAction::cancelDocument: return QStringLiteral("Enter your PIN to cancel this transaction.");
    case PinAction::deleteDocument: return QStringLiteral("Enter your PIN to delete this transaction.");
    case PinAction::resetTransactions: return QStringLiteral("Enter your PIN to reset all transaction data.");
    case PinAction::restoreBackup: return QStringLiteral("Enter your PIN to restore a backup over these books.");
    case PinAction::deleteCompany: return QStringLiteral("Enter your PIN to delete this company.");
  }
  // The switch has no default case, so a compiler can warn when a new action lacks its sentence.
  return {};
}

}  // namespace

bool pinGuards(const AppProvider& state, PinAction action) {
  // A stored value of nothing but spaces counts as no PIN.
  if (state.getSetting(QString::fromLatin1(settings_keys::kPasscodePin)).trimmed().isEmpty()) return false;
  return !isDocumentAction(action) || state.getBoolSetting(QStringLiteral("tx_passcode_edit_delete"), false);
}

bool requirePin(QWidget* parent, AppProvider& state, PinAction action, Clock* clock) {
  if (!pinGuards(state, action)) return true;
  // `exec` runs its own event loop, in which the parent may be destroyed and the prompt with it.
  // The QPointer is then null, and deleting null does nothing.
  QPointer<PinPromptDialog> prompt = new PinPromptDialog(state, actionText(action), clock ? *clock : systemClock(), parent);
  const bool accepted = prompt->exec() == QDialog::Accepted;
  delete prompt.data();
  return accepted;
}

}  // namespace zelk
