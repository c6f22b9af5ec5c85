/*
 * Keeps a draft of one user on the screen object and writes it to the store only on save. Opening
 * the editor fills the draft, the role and cell methods change it and ask for a redraw, and saving
 * checks the fields, then the right to save, then writes the user and an activity entry. An empty
 * editingUser_ means the draft is a new user. Role changes and deletions made from the list bypass
 * the draft and go straight to the store, then reload the data.
 */
#include "screens/sync_backup/sync_backup_screen.h"

#include "models/date_format.h"
#include "core/utils/debug_log.h"
#include "providers/app_provider.h"
#include "screens/sync_backup/sync_backup_results.h"
#include "widgets/message_bar.h"

// The team users: the editor's fields and permission grid, saving a user, changing a role and
// removing a user.
namespace zelk {

using namespace sync_backup_page;

// Only adding is checked here; the right to edit an existing user is checked on saving. Clearing
// the acknowledged cells makes the warnings show again each time the editor opens.
void SyncBackupScreen::openUserEditor(const std::optional<SyncUser>& user) {
  if (!user && !allowed(kSyncModule, QStringLiteral("create"), QStringLiteral("Add User"))) return;
  acknowledgedWarningCells_.clear();
  editingUser_ = user;
  editName = user ? user->name : QString();
  editPhone = user ? user->phone : QString();
  editEmail = user ? user->email.value_or(QString()) : QString();
  editRole_ = sync_backup::editorRoleFor(user ? std::optional<QString>(user->role) : std::nullopt);
  // Stored permissions are used only when present and not empty; otherwise the grid starts from
  // the role's defaults. This reads editRole_, so the role must be set first.
  editPermissions_ = user && user->permissions && !user->permissions->empty()
                         ? *user->permissions
                         : SyncUser::defaultPermissionsForRole(editRole_);
  isEditingUser_ = true;
  emitRefreshed();
}

void SyncBackupScreen::closeUserEditor() {
  isEditingUser_ = false;
  editingUser_.reset();
  emitRefreshed();
}

// Replaces the whole grid, so cells toggled by hand are lost and their warnings return.
void SyncBackupScreen::chooseEditorRole(const QString& role) {
  acknowledgedWarningCells_.clear();
  editRole_ = role;
  editPermissions_ = SyncUser::defaultPermissionsForRole(role);
  emitRefreshed();
}

void SyncBackupScreen::resetEditorDefaults() {
  // Choosing the same role again is what restores its defaults.
  chooseEditorRole(editRole_);
  message(QStringLiteral("Reset permissions to ") + editRole_ + QStringLiteral(" defaults"),
          static_cast<int>(MessageKind::Info), 1000);
}

// The order of the tests decides the answer: a cell that does not apply wins over a warning, and a
// warning hides the stored value until the cell has been toggled. A module or action missing from
// the draft counts as refused.
QString SyncBackupScreen::cellState(const QString& module, const QString& action) const {
  if (SyncUser::isCellNA(module, action)) return QStringLiteral("na");
  // The "module:action" key must be built exactly as in toggleCell, or a toggled cell would go on
  // showing its warning.
  if (!acknowledgedWarningCells_.contains(module + ":" + action) && SyncUser::isCellWarning(editRole_, module, action))
    return QStringLiteral("warning");
  const ActionPermissions* entry = editPermissions_.find(module);
  const bool* value = entry ? entry->find(action) : nullptr;
  return value && *value ? QStringLiteral("allowed") : QStringLiteral("refused");
}

// Flips the stored value, not the displayed state. A warning cell stored as true becomes false and
// then shows "refused"; a cell with no entry counts as false and becomes true.
void SyncBackupScreen::toggleCell(const QString& module, const QString& action) {
  if (SyncUser::isCellNA(module, action)) return;
  const ActionPermissions* entry = editPermissions_.find(module);
  const bool* value = entry ? entry->find(action) : nullptr;
  const bool shown = value && *value;
  acknowledgedWarningCells_.insert(module + ":" + action);
  editPermissions_[module][action] = !shown;
  emitRefreshed();
}

void SyncBackupScreen::saveUserFromEditor() {
  const QString name = editName.trimmed();
  const QString contact = editPhone.trimmed();
  const QString mail = editEmail.trimmed();
  // Checked after trimming, so a name made only of spaces is turned down. The email is optional.
  if (name.isEmpty() || contact.isEmpty()) {
    message(QStringLiteral("Please enter Full Name and Phone Number."), static_cast<int>(MessageKind::Error), 4000);
    return;
  }
  const std::optional<QString> email = mail.isEmpty() ? std::nullopt : std::optional<QString>(mail);
  const bool existing = editingUser_.has_value();
  if (!allowed(kSyncModule, existing ? QStringLiteral("edit") : QStringLiteral("create"),
               existing ? QStringLiteral("Edit User") : QStringLiteral("Add User")))
    return;
  try {
    if (!existing) {
      SyncUser user;
      user.name = name;
      user.phone = contact;
      user.email = email;
      user.status = QStringLiteral("Joined");
      user.role = editRole_;
      user.createdAt = formatIsoDateTime(now());
      user.permissions = editPermissions_;
      store().insertTeamUser(user);
      store().addActivity(activity(QStringLiteral("Admin"), QStringLiteral("User Added"),
                                   QStringLiteral("Invited ") + name + " (" + editRole_ + ")"));
    } else {
      SyncUser::Changes changes;
      changes.name = name;
      changes.phone = contact;
      if (email) changes.email = *email;
      changes.role = editRole_;
      changes.permissions = editPermissions_;
      // Changes are applied to the copy taken when the editor opened. The store throws if the user
      // is gone, which leads to the catch below.
      store().updateTeamUser(editingUser_->copyWith(changes));
      store().addActivity(activity(QStringLiteral("Admin"), QStringLiteral("User Updated"),
                                   QStringLiteral("Updated ") + name + " (" + editRole_ + ")"));
    }
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Team user save error: "), error);
    message(QStringLiteral("Could not save the user: ") + what(error), static_cast<int>(MessageKind::Error));
    // Returns before the editing state is cleared, so the editor stays open with the draft intact.
    return;
  }
  // Guards against the screen being destroyed during loadData(): the pointer then becomes null,
  // and the lines below would otherwise write to a dead object.
  QPointer<SyncBackupScreen> self(this);
  loadData();
  if (!self) return;
  isEditingUser_ = false;
  editingUser_.reset();
  emitRefreshed();
  message(QStringLiteral("User ") + name + QStringLiteral(" saved successfully!"),
          static_cast<int>(MessageKind::Success));
}

void SyncBackupScreen::changeRole(const SyncUser& user, const QString& role) {
  if (!allowed(kSyncModule, QStringLiteral("edit"), QStringLiteral("Change Role"))) return;
  try {
    SyncUser::Changes changes;
    changes.role = role;
    // A new role brings its own default permissions, replacing any set by hand for this user.
    changes.permissions = SyncUser::defaultPermissionsForRole(role);
    store().updateTeamUser(user.copyWith(changes));
    store().addActivity(activity(user.name, QStringLiteral("Role Changed"), QStringLiteral("Role updated to ") + role));
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Team user role change error: "), error);
    message(QStringLiteral("Could not change the role: ") + what(error), static_cast<int>(MessageKind::Error));
    return;
  }
  loadData();
  message(QStringLiteral("Updated ") + user.name + QStringLiteral("'s role to ") + role,
          static_cast<int>(MessageKind::Success));
}

// Asks for confirmation first and checks the right afterwards; declining ends it with nothing
// changed.
void SyncBackupScreen::confirmDeleteUser(const SyncUser& user) {
  if (!ask(QStringLiteral("Delete User ") + user.name + QStringLiteral("?"),
           QStringLiteral("Are you sure you want to remove this user from company access?"), QStringLiteral("Delete")))
    return;
  if (!allowed(kSyncModule, QStringLiteral("delete"), QStringLiteral("Delete User"))) return;
  // A user without an id has no stored row to delete.
  if (!user.id) return;
  try {
    store().deleteTeamUser(*user.id);
    store().addActivity(activity(QStringLiteral("Admin"), QStringLiteral("User Deleted"),
                                 QStringLiteral("Removed ") + user.name + " access"));
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Team user delete error: "), error);
    message(QStringLiteral("Could not delete the user: ") + what(error), static_cast<int>(MessageKind::Error));
    return;
  }
  loadData();
}

}  // namespace zelk
