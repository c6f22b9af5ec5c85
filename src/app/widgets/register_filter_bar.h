#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <utility>
#include <vector>

class QComboBox;
class QPushButton;

namespace zelk {

class FlowLayout;

// The filter row of a register: "Filter by :", the period picker, the date chip, then the
// page's own pickers, wrapping onto a further line where the page is too narrow for them all.
// Object names start with the page's prefix ("sales:period", "sales:dateChip").
class RegisterFilterBar : public QWidget {
  Q_OBJECT
 public:
  RegisterFilterBar(const QString& prefix, QWidget* parent = nullptr);

  // Replaces the period entries and shows `current` without telling anyone.
  void setPeriods(const QStringList& periods, const QString& current);
  void setChipText(const QString& text);
  // A picker of (text, value) entries after the others; `name` completes its object name.
  QComboBox* addPicker(const QString& name, const std::vector<std::pair<QString, QVariant>>& entries);
  // Replaces a picker's entries, keeping the held value when it is still offered (else the
  // first entry); answers the value shown.
  static QVariant setPickerEntries(QComboBox* picker, const std::vector<std::pair<QString, QVariant>>& entries,
                                   const QVariant& held);

  // A control of the page's own: `first` puts it before the period picker, else after the others.
  void addControl(QWidget* control, bool first = false);

  QComboBox* periodPicker() const { return period_; }
  QPushButton* dateChip() const { return chip_; }

 signals:
  void periodChosen(const QString& period);
  void chipClicked();

 private:
  QString prefix_;
  FlowLayout* row_ = nullptr;
  QComboBox* period_ = nullptr;
  QPushButton* chip_ = nullptr;
};

}  // namespace zelk
