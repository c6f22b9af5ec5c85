/*
 * Gives each notification type its bare name and a form prefixed with the enum's name.
 */
#include "models/zelk_notification.h"

#include "models/enum_names.h"

#include <array>

namespace {
// Listed in the declaration order of ZelkNotificationType.
constexpr std::array<const char*, 3> kNames{"lowStock", "paymentDue", "adminBroadcast"};
}

QString zelkNotificationTypeName(ZelkNotificationType type) { return enum_names::nameOf(kNames, type); }
QString zelkNotificationTypeText(ZelkNotificationType type) {
  return QStringLiteral("ZelkNotificationType.") + zelkNotificationTypeName(type);
}
