#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace zelk {

class Clock;
class SettingsAccess;
class TimerSource;
class TimerHandle;

// Where the rating prompt would appear (`RatingDialog::promptOver` makes one over a screen).
struct RatingPrompt {
  // Whether the screen is still there and shown. Empty: there is nowhere to ask.
  std::function<bool()> shown;
  // Asks for the rating; its answer comes back through `submitRating` or `remindLater`.
  std::function<void()> show;
};

// Asks for a rating after the 3rd, 7th and 15th new sale document, unless the user has rated
// already or put the prompt off less than three days ago.
class RatingService {
 public:
  struct Dependencies {
    SettingsAccess* settings = nullptr;
    Clock* clock = nullptr;
    TimerSource* timers = nullptr;
    // Opens a link in its program; the default goes through the file service's link opener.
    std::function<bool(const QString&)> openLink;
  };
  explicit RatingService(Dependencies deps);
  static RatingService& instance();

  // After a new document was saved in the sale editor: counts it, and when the count asks for
  // a rating shows `prompt` a moment later, if its screen is still shown then.
  void onInvoiceCreated(RatingPrompt prompt);

  // The dialog's main button with the chosen stars.
  void submitRating(int stars);
  // "Remind Me Later".
  void remindLater();
  void launchSupportFeedback(int stars);
  void launchPlayStore();

  static constexpr std::int64_t kSnoozeMs = 259'200'000;
  static constexpr int kPromptDelayMs = 1500;
  static QString supportFeedbackLink(int stars);

 private:
  Dependencies deps_;
  std::unique_ptr<TimerHandle> pending_;
};

}  // namespace zelk
