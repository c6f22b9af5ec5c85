#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace zelk {

class Clock;
class SettingsAccess;
class TimerSource;
class TimerHandle;

// Asks for a rating after the 3rd, 7th and 15th new sale document, unless the user has rated
// already or put the prompt off less than three days ago.
class RatingService {
 public:
  struct Dependencies {
    SettingsAccess* settings = nullptr;
    Clock* clock = nullptr;
    TimerSource* timers = nullptr;
    // Opens the rating dialog over the screen; the default shows `RatingDialog`.
    std::function<void(QWidget*)> showDialog;
    // Opens a link in its program; the default goes through the file service's link opener.
    std::function<bool(const QString&)> openLink;
  };
  explicit RatingService(Dependencies deps);
  static RatingService& instance();

  // After a new document was saved in the sale editor.
  void onInvoiceCreated(QWidget* context);
  void showRatingDialog(QWidget* context);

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
