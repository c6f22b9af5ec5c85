#pragma once

#include "services/voice_parsed_item.h"

#include <functional>
#include <vector>

class AppProvider;
class QWidget;

namespace zelk {

class TimerSource;

// The one way the bill editors open voice billing over `context` with the catalogue of `app`;
// `onConfirm` receives the parsed lines when the user confirms at least one. `timers` runs the
// automatic confirmation (Qt's timers when null).
void openVoiceBillingDialog(QWidget* context, AppProvider& app,
                            std::function<void(const std::vector<VoiceParsedItem>&)> onConfirm,
                            TimerSource* timers = nullptr);

}  // namespace zelk
