/*
 * Passes the user's actions on notices to notificationInbox_ and then tells the listeners. A
 * failed backup also lives in a setting from which the notice is rebuilt, so dismissing or
 * clearing it has to empty that setting too.
 */
#include "providers/app_provider.h"

void AppProvider::setZelkNotifications(std::vector<ZelkNotification> built) {
  notificationInbox_.replace(std::move(built));
  notifyListeners(StateChange::whole(StateChange::notices));
}

void AppProvider::markNotificationAsRead(const QString& id) {
  // Listeners are told only when the inbox reports true.
  if (notificationInbox_.markRead(id)) notifyListeners(StateChange::whole(StateChange::notices));
}

void AppProvider::markAllNotificationsAsRead() {
  notificationInbox_.markAllRead();
  notifyListeners(StateChange::whole(StateChange::notices));
}

namespace {
// A failed automatic backup is told once: a dismissed notice of it does not come back at the
// next start.
void forgetFailedBackup(AppProvider& state) {
  if (!state.getSetting(QStringLiteral("auto_backup_failure")).isEmpty())
    state.updateSetting(QStringLiteral("auto_backup_failure"), QString());
}
}  // namespace

void AppProvider::dismissNotification(const QString& id) {
  notificationInbox_.dismiss(id);
  // The prefix must match the id given in buildLocalNotifications.
  if (id.startsWith(QLatin1String("auto_backup_failed_"))) forgetFailedBackup(*this);
  notifyListeners(StateChange::whole(StateChange::notices));
}

void AppProvider::clearNotifications() {
  notificationInbox_.clear();
  forgetFailedBackup(*this);
  notifyListeners(StateChange::whole(StateChange::notices));
}
