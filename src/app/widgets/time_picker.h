#pragma once

#include <QDialog>
#include <QTime>

#include <optional>

class QPushButton;
class QTimeEdit;

namespace zelk {

// The editors' time-of-day picker, opened at the value (now, when there is none), in the
// interface's own time format.
class TimePicker : public QDialog {
  Q_OBJECT

 public:
  explicit TimePicker(const QTime& value, QWidget* parent = nullptr);

  // Hours and minutes in the interface's clock: "h:mm AP", or "HH:mm" where the locale keeps a
  // 24-hour clock.
  static QString displayFormat();

  QTimeEdit* editor() const { return edit_; }
  QTime selectedTime() const;
  QPushButton* okButton() const { return ok_; }

  // The picked time; none when the picker was dismissed.
  static std::optional<QTime> pick(QWidget* parent, const QTime& value);

 private:
  QTimeEdit* edit_;
  QPushButton* ok_;
};

}  // namespace zelk
