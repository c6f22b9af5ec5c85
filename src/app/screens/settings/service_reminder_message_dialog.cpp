#include "screens/settings/service_reminder_message_dialog.h"

namespace zelk {

ServiceReminderMessageDialog::ServiceReminderMessageDialog(QWidget* parent)
    : FixedMessageDialog(parent, QStringLiteral("Service Due Reminder Message"),
                         QStringLiteral("This message is automatically sent to customers when a periodic service, AMC, "
                                        "or maintenance becomes due:"),
                         QString::fromUtf8(kTemplate)) {}

}  // namespace zelk

#include "moc_service_reminder_message_dialog.cpp"
