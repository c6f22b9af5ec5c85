#pragma once

#include <QDate>
#include <QDialog>

#include <optional>

class QCalendarWidget;
class QPushButton;

namespace zelk {

// The editors' date picker: a calendar offering 1 January 2020 to 1 January 2035. It opens at
// the value; a value outside that range (or none) opens at the nearest end of it (today, when
// there is no value, held to the range).
class DatePicker : public QDialog {
  Q_OBJECT

 public:
  static QDate firstDate() { return QDate(2020, 1, 1); }
  static QDate lastDate() { return QDate(2035, 1, 1); }
  // The date the calendar opens at for `value`.
  static QDate openingDate(const QDate& value);

  explicit DatePicker(const QDate& value, QWidget* parent = nullptr);
  // A picker limited to `first` through `last` instead.
  DatePicker(const QDate& value, const QDate& first, const QDate& last, QWidget* parent = nullptr);

  QCalendarWidget* calendar() const { return calendar_; }
  QDate selectedDate() const;
  QPushButton* okButton() const { return ok_; }

  // The picked date; none when the picker was dismissed.
  static std::optional<QDate> pick(QWidget* parent, const QDate& value);
  static std::optional<QDate> pick(QWidget* parent, const QDate& value, const QDate& first, const QDate& last);

 private:
  QCalendarWidget* calendar_;
  QPushButton* ok_;
};

}  // namespace zelk
