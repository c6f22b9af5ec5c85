#pragma once

#include "models/business.h"
#include "core/utils/clock.h"
#include "core/utils/pin_record.h"

#include <functional>
#include <optional>

class GoogleDriveService;
class QWidget;

namespace zelk {

// What the passcode dialogs reach besides the settings.
struct PasscodeServices {
  Clock* clock = nullptr;  // the system clock when null
  int pinIterations = PinRecord::kIterations;
  // Opens the PIN reset by a one-time code; runs the callback after a successful reset. Unset
  // while codes cannot be sent.
  std::function<void(QWidget* page, std::function<void()> afterReset)> resetPasscode;
};

// What the settings screen reaches besides the state; tests replace these.
struct SettingsServices {
  GoogleDriveService* drive = nullptr;  // the shared service when null
  PasscodeServices passcode;
  // Answers a destructive question ("Cancel" and the red `confirmLabel`); a confirmation
  // dialog when empty.
  std::function<bool(QWidget* parent, const QString& title, const QString& text, const QString& confirmLabel)> confirm;
  // Opens the business profile editor for the company, or its new-firm form for none; the
  // shared editor when empty.
  std::function<void(QWidget* context, const std::optional<Business>& company)> editProfile;
  // The log-out of the narrow hub; says it is not available when empty.
  std::function<void()> signOut;
  // Whether the books' database is open, for the help dialog's status line; not known when
  // empty.
  std::function<bool()> databaseOpen;
  // The refusal of an action the role may not perform; a message bar when empty.
  std::function<void(const QString& action)> deny;
};

}  // namespace zelk
