#include "screens/sales/voice_billing_opener.h"

#include "widgets/message_bar.h"

namespace zelk {

void openVoiceBillingDialog(QWidget* context, AppProvider&, std::function<void(const std::vector<VoiceParsedItem>&)>) {
  // The voice billing dialog comes with the point-of-sale counter; until then this says so.
  showMessageBar(context, QStringLiteral("Voice billing is not available yet"), MessageKind::Info);
}

}  // namespace zelk
