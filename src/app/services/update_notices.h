#pragma once

#include <QString>

#include <optional>

namespace zelk {

// "Send Transaction Update Message": on unless stored "false".
inline constexpr const char* kSendUpdateMessageKey = "msg_send_update";
// What the switch changes, as its settings rows tell it.
inline constexpr const char* kSendUpdateMessageInfo =
    "When a saved bill, estimate, note or payment is edited, its automatic message goes to the party again.";

// Whether a save sends the document's automatic notice: a new document always does; an edited
// one sends it again while `sendUpdate` (the stored `msg_send_update`) is not "false".
inline bool sendsNoticeOnSave(bool edited, const std::optional<QString>& sendUpdate) {
  return !edited || sendUpdate.value_or(QString()) != QLatin1String("false");
}

}  // namespace zelk
