#pragma once

#include "widgets/bottom_sheet.h"

#include <functional>

class AppProvider;
class QTabBar;
class QToolButton;
class QLabel;
class QVBoxLayout;
struct ZelkNotification;

namespace zelk {

class SlidePager;
class TimerSource;

// The notices of the application state in an "All" and an "Unread" tab. It keeps no copy of
// them: every change of the state redraws both lists, so a refresh shows while it is open. The
// lists stand side by side and are swiped between; a card swiped towards the leading edge is
// dismissed as its close button does.
class ZelkNotificationSheet : public BottomSheet {
  Q_OBJECT
 public:
  // `openTarget` opens the page a notice is about ("items", "parties") over the shell.
  ZelkNotificationSheet(AppProvider& state, TimerSource& timers, QWidget* window,
                        std::function<void(const QString&)> openTarget);

  QTabBar* tabs() const { return tabs_; }
  SlidePager* lists() const { return pages_; }
  // Formats a notice's time as the cards show it ("09:05 PM, 14 Dec").
  static QString timeText(const QDateTime& time);

 private:
  void rebuild();
  QWidget* card(const ZelkNotification& notice);
  void fill(QVBoxLayout* list, bool unreadOnly);

  AppProvider& state_;
  std::function<void(const QString&)> openTarget_;
  QLabel* countLine_;
  QToolButton* menuButton_;
  QTabBar* tabs_;
  SlidePager* pages_;
  QVBoxLayout* lists_[2] = {};
};

}  // namespace zelk
