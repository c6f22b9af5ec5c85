/*
 * Provides the one shared PushNotificationService, built on first use, and a background handler
 * that just logs the message id.
 */
#include "services/push_notification_service.h"

#include "core/utils/debug_log.h"

PushNotificationService& PushNotificationService::instance() {
  static PushNotificationService service;
  return service;
}

void firebaseMessagingBackgroundHandler(const QString& messageId) {
  debugLog(QStringLiteral("ZelkBooks: Handling background push message: ") + messageId);
}
