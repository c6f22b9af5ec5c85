/*
 * Keeps the shown notices in step with two sets of ids, one for read and one for dismissed. User
 * actions write to the sets as well as to the list, and the next `replace` filters and marks the
 * new notices from those sets.
 */
#include "providers/notification_inbox.h"

#include <algorithm>

int NotificationInbox::unreadCount() const {
  return static_cast<int>(std::count_if(notices_.begin(), notices_.end(), [](const auto& n) { return !n.isRead; }));
}

void NotificationInbox::replace(std::vector<ZelkNotification> built) {
  notices_.clear();
  for (auto& notice : built) {
    if (dismissedIds_.contains(notice.id)) continue;
    if (readIds_.contains(notice.id)) notice.isRead = true;
    notices_.push_back(std::move(notice));
  }
}

bool NotificationInbox::markRead(const QString& id) {
  // Recorded even when no listed notice has this id, so one built later arrives read.
  readIds_.insert(id);
  bool listed = false;
  for (auto& notice : notices_) {
    if (notice.id != id) continue;
    notice.isRead = true;
    listed = true;
  }
  return listed;
}

bool NotificationInbox::markAllRead() {
  for (auto& notice : notices_) {
    notice.isRead = true;
    readIds_.insert(notice.id);
  }
  return true;
}

bool NotificationInbox::dismiss(const QString& id) {
  dismissedIds_.insert(id);
  std::erase_if(notices_, [&](const auto& n) { return n.id == id; });
  return true;
}

bool NotificationInbox::clear() {
  // The ids must be taken before the list is emptied, or the next `replace` would bring these
  // notices back.
  for (const auto& notice : notices_) dismissedIds_.insert(notice.id);
  notices_.clear();
  return true;
}
