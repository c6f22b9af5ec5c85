#include "providers/app_provider.h"

void AppProvider::setZelkNotifications(std::vector<ZelkNotification> built) {
  notificationInbox_.replace(std::move(built));
  notifyListeners();
}

void AppProvider::markNotificationAsRead(const QString& id) {
  if (notificationInbox_.markRead(id)) notifyListeners();
}

void AppProvider::markAllNotificationsAsRead() {
  notificationInbox_.markAllRead();
  notifyListeners();
}

void AppProvider::dismissNotification(const QString& id) {
  notificationInbox_.dismiss(id);
  notifyListeners();
}

void AppProvider::clearNotifications() {
  notificationInbox_.clear();
  notifyListeners();
}
