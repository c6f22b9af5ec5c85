#pragma once

#include "models/row_map.h"
#include "models/user_activity.h"

#include <QString>

#include <exception>

// What the parts of the sync and backup page share: how they read the answers of the store and
// the services, and the activity rows they write. Only the page's own files include this.
namespace zelk::sync_backup_page {

// The rights module of every action of the page.
inline constexpr const char* kSyncModule = "Sync Settings";

inline QString what(const std::exception& error) { return QString::fromUtf8(error.what()); }

// The answer's "message", or `fallback` when it has none.
inline QString messageOf(const RowMap& result, const char* fallback) {
  if (result.is_object() && result.contains("message") && result["message"].is_string()) {
    const QString text = QString::fromStdString(result["message"].get<std::string>());
    if (!text.isEmpty()) return text;
  }
  return QString::fromUtf8(fallback);
}

inline bool succeeded(const RowMap& result) {
  return result.is_object() && result.contains("success") && result["success"].is_boolean() &&
         result["success"].get<bool>();
}

inline bool flagged(const RowMap& result, const char* key) {
  return result.is_object() && result.contains(key) && result[key].is_boolean() && result[key].get<bool>();
}

inline UserActivity activity(const QString& user, const QString& action, const QString& details,
                             const QString& time = {}) {
  UserActivity a;
  a.userName = user;
  a.action = action;
  a.details = details;
  if (!time.isEmpty()) a.timestamp = time;
  return a;
}

}  // namespace zelk::sync_backup_page
