#pragma once

#include <QDialog>
#include <QTime>

#include <optional>

class QPushButton;
class QTimeEdit;

namespace zelk {

// The editors' time-of-day picker, opened at the value (now, when there is none), in the
// time form every screen shows (shownTimeFormat).
class TimePicker : public QDialog {
  Q_OBJECT

 public:
  explicit TimePicker(const QTime& value, QWidget* parent = nullptr);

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
