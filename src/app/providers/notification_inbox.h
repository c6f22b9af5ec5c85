#pragma once

#include "models/zelk_notification.h"

#include <QSet>
#include <QString>

#include <vector>

// The in-app notices with the read and dismissed marks of this run. Marks are kept by id and
// outlive the notices: a refresh that builds the notices again leaves out every dismissed id
// and shows every id read before as read. Nothing here is stored.
class NotificationInbox {
 public:
  const std::vector<ZelkNotification>& notices() const { return notices_; }
  int unreadCount() const;

  // Takes the freshly built notices in their order, applying the marks.
  void replace(std::vector<ZelkNotification> built);
  // Each returns whether the shown list changed.
  bool markRead(const QString& id);
  bool markAllRead();
  bool dismiss(const QString& id);
  bool clear();

 private:
  std::vector<ZelkNotification> notices_;
  QSet<QString> readIds_;
  QSet<QString> dismissedIds_;
};
