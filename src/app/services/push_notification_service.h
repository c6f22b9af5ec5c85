#pragma once

#include <QString>

// Push messages. The desktop has no push channel of its own, so subscribing does nothing.
class PushNotificationService {
 public:
  static PushNotificationService& instance();

  // Completes at once without effect, whatever the state.
  void subscribeToStoreTopic() {}

 private:
  PushNotificationService() = default;
};

// The handler of a push message received in the background; no messaging service registers
// it on the desktop.
void firebaseMessagingBackgroundHandler(const QString& messageId);
