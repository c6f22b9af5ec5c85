#pragma once

#include <QWidget>

namespace zelk {

// The root's view of the sign-in screen. Its flow writes the registration before its last
// steps (the passcode offer, the first PIN) have run; while it says so the root keeps it shown.
class SignInScreen : public QWidget {
  Q_OBJECT
 public:
  using QWidget::QWidget;
  // True from the first write of the owner's registration until the flow's last step is done.
  virtual bool isFlowRunning() const = 0;

 signals:
  // The flow has run its last step; the root may now choose the next screen.
  void flowFinished();
};

}  // namespace zelk
