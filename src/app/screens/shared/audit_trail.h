#pragma once

namespace zelk {

// "Audit Trail": while it is not "false", backups and changes of team users are recorded in the
// user activity list.
inline constexpr const char* kAuditTrailKey = "audit_trail";
// What the switch changes, as its settings row tells it.
inline constexpr const char* kAuditTrailInfo =
    "Records every backup and every change of team users, with who made it and when, in the user activity list "
    "of Sync & Backup. Off, nothing new is recorded; what was recorded stays.";

}  // namespace zelk
