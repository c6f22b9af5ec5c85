/*
 * Builds the voice billing dialog on the heap with the app's items and the given or system timers,
 * then opens it; the dialog deletes itself on closing, so no pointer is kept.
 */
#include "screens/billing_shared/voice_billing_opener.h"

#include "core/utils/clock.h"
#include "providers/app_provider.h"
#include "screens/billing_shared/voice_billing_dialog.h"
#include "widgets/click_beside.h"

namespace zelk {

void openVoiceBillingDialog(QWidget* context, AppProvider& app,
                            std::function<void(const std::vector<VoiceParsedItem>&)> onConfirm,
                            TimerSource* timers) {
  auto* dialog = new VoiceBillingDialog(app.items(), std::move(onConfirm), timers ? *timers : systemTimers(), context);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  openClosingBeside(dialog);
}

}  // namespace zelk
