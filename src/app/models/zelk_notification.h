#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

enum class ZelkNotificationType { lowStock, paymentDue, adminBroadcast };

QString zelkNotificationTypeName(ZelkNotificationType type);
QString zelkNotificationTypeText(ZelkNotificationType type);

// An in-app notice, built in memory and never stored.
struct ZelkNotification {
  // A stable key ("low_stock_summary", "admin_broadcast_" + stamp) under which read and
  // dismissed marks are remembered.
  QString id{};
  QString title{};
  QString message{};
  ZelkNotificationType type = ZelkNotificationType::lowStock;
  QDateTime timestamp{};
  std::optional<QString> targetPage{};  // "items", "parties", or no page
  bool isRead = false;  // the only field that changes after construction
};
