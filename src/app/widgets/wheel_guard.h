#pragma once

#include <QObject>

class QWidget;

namespace zelk {

// Keeps the mouse wheel from changing a value the user is not editing. Over a choice box, spin
// box or date field that has no focus the wheel goes on to the widgets behind it, so the page
// scrolls; once the field has focus (a click or Tab) the wheel changes its value as usual. The
// wheel no longer gives these fields focus either, or the first turn of it would do both.
class WheelGuard : public QObject {
  Q_OBJECT

 public:
  explicit WheelGuard(QObject* parent = nullptr);

  // True for the fields whose value the wheel changes (choice, spin and date boxes).
  static bool guards(const QWidget* widget);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// Puts one guard on the running application, for every window it shows; a second call does
// nothing. Widgets made before the call keep the wheel's focus.
void installWheelGuard();

}  // namespace zelk
