#pragma once

#include "screens/settings/fixed_message_dialog.h"

namespace zelk {

// Shows the fixed text that service reminders send. Nothing in it can be changed or stored.
class ServiceReminderMessageDialog : public FixedMessageDialog {
  Q_OBJECT
 public:
  static constexpr const char* kTemplate =
      "Dear Customer,\nYour scheduled service / AMC maintenance for [Item/Vehicle/Device] is due on [DueDate].\n\n"
      "Kindly contact [BusinessName] at [Phone] to schedule your service appointment.\n\nThank you,\n[BusinessName]";
  explicit ServiceReminderMessageDialog(QWidget* parent);
};

}  // namespace zelk
