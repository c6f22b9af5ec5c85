/*
 * Leads the user through opening or closing a financial year: a calendar limited to a range worked
 * out from today, then a confirmation with optional remarks, then the operation the caller passed
 * in. Each step runs only when the one before was accepted, so a cancel at either dialog ends the
 * flow with nothing called. An exception from the operation, if it derives from std::exception,
 * ends here as an error message on the shell.
 */
#include "screens/shared/financial_year_utility.h"

#include "utils/financial_year_period.h"
#include "widgets/message_bar.h"

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

FinancialYearDialog::FinancialYearDialog(Kind kind, const QDate& date, QWidget* parent) : QDialog(parent) {
  const bool opening = kind == Kind::open;
  setWindowTitle(opening ? QStringLiteral("Open Financial Year") : QStringLiteral("Close Financial Year"));
  auto* layout = new QVBoxLayout(this);
  auto* title = new QLabel(windowTitle(), this);
  QFont bold = title->font();
  bold.setBold(true);
  bold.setPointSizeF(bold.pointSizeF() * 1.2);
  title->setFont(bold);
  layout->addWidget(title);
  // The English locale is fixed, so 5 April 2024 reads "05 Apr 2024" whatever language the system
  // uses.
  layout->addWidget(new QLabel((opening ? QStringLiteral("Opening date: ") : QStringLiteral("Closing date: ")) +
                                   QLocale(QLocale::English).toString(date, QStringLiteral("dd MMM yyyy")),
                               this));
  layout->addWidget(new QLabel(QStringLiteral("Remarks (optional)"), this));
  remarks_ = new QLineEdit(this);
  layout->addWidget(remarks_);
  // The row has no parent until addLayout hands it to the outer layout; the buttons in it are
  // children of the dialog.
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  confirm_ = new QPushButton(QStringLiteral("Confirm"), this);
  // Enter in the remarks field presses the default button, so it confirms.
  confirm_->setDefault(true);
  buttons->addWidget(cancel_);
  buttons->addWidget(confirm_);
  layout->addLayout(buttons);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(confirm_, &QPushButton::clicked, this, &QDialog::accept);
  setMinimumWidth(360);
}

QString FinancialYearDialog::remarks() const { return remarks_->text(); }

namespace financial_year_utility {

std::optional<QDate> pickDate(QWidget* parent, const QDate& initial, const QDate& first, const QDate& last) {
  QDialog dialog(parent);
  dialog.setWindowTitle(QStringLiteral("Select date"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* calendar = new QCalendarWidget(&dialog);
  // The range is set before the selection, so the initial date is held to these limits and not to
  // the calendar's defaults.
  calendar->setDateRange(first, last);
  calendar->setSelectedDate(initial);
  layout->addWidget(calendar);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return calendar->selectedDate();
}

void openFinancialYear(QWidget* shell, const QDate& today, const OpenYear& openYear) {
  QPointer<QWidget> guard(shell);
  const FinancialYearPickerRange range = openingPickerRange(today);
  const auto picked = pickDate(shell, range.initial, range.first, range.last);
  // The picker ran a nested event loop in which the shell can be destroyed, so the guard is tested
  // after each dialog, before the shell is used again.
  if (!picked || !guard) return;
  FinancialYearDialog dialog(FinancialYearDialog::Kind::open, *picked, shell);
  if (dialog.exec() != QDialog::Accepted || !guard) return;
  const std::optional<QString> remarks = financialYearRemarks(dialog.remarks());
  try {
    // The operation takes a date and time while the picker gives a plain date;
    // financialYearStartingOn supplies the start for it.
    openYear(financialYearStartingOn(*picked).start, remarks);
  } catch (const std::exception& error) {
    // The state has logged it and left nothing half done.
    if (guard)
      zelk::showMessageBar(shell, QStringLiteral("Could not open the financial year: ") + QString::fromUtf8(error.what()),
                           zelk::MessageKind::Error);
  }
}

// Takes the same two steps as openFinancialYear, with the calendar's limits from
// closingPickerRange.
void closeFinancialYear(QWidget* shell, const QDate& today, const CloseYear& closeYear) {
  QPointer<QWidget> guard(shell);
  const FinancialYearPickerRange range = closingPickerRange(today);
  const auto picked = pickDate(shell, range.initial, range.first, range.last);
  if (!picked || !guard) return;
  FinancialYearDialog dialog(FinancialYearDialog::Kind::close, *picked, shell);
  if (dialog.exec() != QDialog::Accepted || !guard) return;
  try {
    closeYear();
  } catch (const std::exception& error) {
    // The operation can itself lead to the shell's destruction, so the guard is tested once more
    // before the message.
    if (guard)
      zelk::showMessageBar(shell, QStringLiteral("Could not close the financial year: ") + QString::fromUtf8(error.what()),
                           zelk::MessageKind::Error);
  }
}

}  // namespace financial_year_utility

#include "moc_financial_year_utility.cpp"
