/*
 * Converts activity log entries between stored rows and UserActivity.
 */
#include "models/user_activity.h"

#include "models/map_reader.h"

using namespace map_read;

UserActivity UserActivity::fromMap(const RowMap& map) {
  UserActivity a;
  a.id = truncatedNumber(map, "id");
  // The fallback is the value the fresh entry already holds from its member initialisers: "Admin"
  // here, "Activity" for the action and the current time for the timestamp.
  a.userName = textForm(map, "userName").value_or(a.userName);
  a.action = textForm(map, "action").value_or(a.action);
  a.details = textForm(map, "details").value_or(QString());
  a.timestamp = textForm(map, "timestamp").value_or(a.timestamp);
  return a;
}

RowMap UserActivity::toMap() const {
  RowMap m = RowMap::object();
  if (id) m["id"] = *id;
  m["userName"] = value(userName);
  m["action"] = value(action);
  m["details"] = value(details);
  m["timestamp"] = value(timestamp);
  return m;
}
