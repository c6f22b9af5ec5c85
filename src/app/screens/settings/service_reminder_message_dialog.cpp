/*
 * Hands a title, an introduction and kTemplate to the FixedMessageDialog base; placeholders such
 * as [DueDate] are passed on as they stand, with nothing filled in.
 */
#include "screens/settings/service_reminder_message_dialog.h"

namespace zelk {

ServiceReminderMessageDialog::ServiceReminderMessageDialog(QWidget* parent)
    : FixedMessageDialog(parent, QStringLiteral("Service Due Reminder Message"),
                         QStringLiteral("The text of a service due reminder. ZelkBooks sends it to nobody on its own; "
                                        "copy it when you message a customer about a service, AMC or maintenance:"),
                         QString::fromUtf8(kTemplate)) {}

}  // namespace zelk

#include "moc_service_reminder_message_dialog.cpp"
