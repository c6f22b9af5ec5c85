#pragma once

#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QString>

#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;

// The confirmation after a date was picked: the date, optional remarks, Cancel and Confirm.
class FinancialYearDialog : public QDialog {
  Q_OBJECT

 public:
  enum class Kind { open, close };
  FinancialYearDialog(Kind kind, const QDate& date, QWidget* parent = nullptr);

  QString remarks() const;
  QLineEdit* remarksField() const { return remarks_; }
  QPushButton* confirmButton() const { return confirm_; }
  QPushButton* cancelButton() const { return cancel_; }

 private:
  QLineEdit* remarks_ = nullptr;
  QPushButton* confirm_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

namespace financial_year_utility {

using OpenYear = std::function<void(const QDateTime& startDate, const std::optional<QString>& remarks)>;
using CloseYear = std::function<void()>;

// A date picker within the given range; none when cancelled.
std::optional<QDate> pickDate(QWidget* parent, const QDate& initial, const QDate& first, const QDate& last);

// The two utilities of the shell. `openYear` / `closeYear` are the state's operations; they
// run after the dialog has closed and only while `shell` still exists. Their failures are
// logged by the state and shown nowhere.
void openFinancialYear(QWidget* shell, const QDate& today, const OpenYear& openYear);
void closeFinancialYear(QWidget* shell, const QDate& today, const CloseYear& closeYear);

}  // namespace financial_year_utility
