/*
 * Shows a share's message as a success when the share is complete, and as a warning otherwise.
 */
#include "widgets/share_notice.h"

#include "widgets/message_bar.h"

namespace zelk {

void showShareNotice(QWidget* where, const private_share_folder::Shared& shared, const QString& message) {
  if (!where) return;
  showMessageBar(where, message, shared.complete() ? MessageKind::Success : MessageKind::Warning, 6000);
}

}  // namespace zelk
