/*
 * Walks through opening and closing a financial year as a user would: a date picker, then a
 * confirmation dialog, then the callback that does the work. The calls block in modal loops, so
 * each test first gives answerModals() one step for each dialog it expects and then makes the
 * call. What counts afterwards is how often the callback ran, what it was given and, if it threw,
 * the text of the message bar on the shell widget.
 */
#include "screens/shared/financial_year_utility.h"

#include "support/test_env.h"
#include "widgets/message_bar.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Answers the modal dialogs of a dialogue one after another, as a user would.
void answerModals(std::vector<std::function<void(QWidget*)>> steps) {
  // Steps and tick live on the heap because the timers fire after this function has returned, once
  // the caller enters an event loop.
  auto remaining = std::make_shared<std::vector<std::function<void(QWidget*)>>>(std::move(steps));
  auto tick = std::make_shared<std::function<void()>>();
  *tick = [remaining, tick] {
    if (remaining->empty()) return;
    QWidget* modal = QApplication::activeModalWidget();
    if (modal) {
      // Copied out first, because erase() destroys the entry in the list. Taking it off before it
      // runs makes sure each step answers one dialog only.
      auto step = remaining->front();
      remaining->erase(remaining->begin());
      step(modal);
    }
    // Armed again only after the step has returned, so steps don't overlap. Without a modal dialog
    // the tick just waits another 10 ms, and once the list is empty the chain ends.
    QTimer::singleShot(10, *tick);
  };
  QTimer::singleShot(10, *tick);
}

// Accepts whatever date the picker holds at that moment.
void pickOk(QWidget* picker) {
  picker->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
}

TEST(FinancialYearUtilityTest, ConfirmOpensTheYearWithTrimmedRemarks) {
  QWidget shell;
  QDateTime opened;
  // Starts with a text, so that the std::nullopt expected at the end can only have come from the
  // callback.
  std::optional<QString> remarks = QString("unset");
  int calls = 0;
  answerModals({[](QWidget* picker) {
                  picker->findChild<QCalendarWidget*>()->setSelectedDate(QDate(2025, 4, 1));
                  pickOk(picker);
                },
                [](QWidget* dialog) {
                  // The cast relies on the order of the steps: the second modal widget is the
                  // confirmation dialog.
                  auto* confirm = static_cast<FinancialYearDialog*>(dialog);
                  EXPECT_EQ(confirm->windowTitle(), "Open Financial Year");
                  bool dateShown = false;
                  for (QLabel* label : confirm->findChildren<QLabel*>())
                    dateShown = dateShown || label->text() == "Opening date: 01 Apr 2025";
                  EXPECT_TRUE(dateShown);
                  // Three spaces trim to nothing, and empty remarks reach the callback as
                  // std::nullopt, not as an empty text.
                  confirm->remarksField()->setText("   ");
                  confirm->grab().save(QDir(zelk::test::outputDir()).filePath("open_financial_year.png"));
                  confirm->confirmButton()->click();
                }});
  // The day passed in is 10 June 2026 but 1 April 2025 is picked, so the opening date below proves
  // that the choice counts. It arrives as midnight of that day.
  financial_year_utility::openFinancialYear(&shell, QDate(2026, 6, 10), [&](const QDateTime& start, const auto& r) {
    ++calls;
    opened = start;
    remarks = r;
  });
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(opened, QDateTime(QDate(2025, 4, 1), QTime(0, 0)));
  EXPECT_EQ(remarks, std::nullopt);
}

TEST(FinancialYearUtilityTest, CancelAtEitherStepChangesNothing) {
  QWidget shell;
  int calls = 0;
  answerModals({[](QWidget* picker) { picker->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click(); }});
  financial_year_utility::closeFinancialYear(&shell, QDate(2026, 6, 10), [&] { ++calls; });
  // The earlier list is used up by now, so only one chain of answers is at work.
  answerModals({pickOk, [](QWidget* dialog) {
                  auto* confirm = static_cast<FinancialYearDialog*>(dialog);
                  EXPECT_EQ(confirm->windowTitle(), "Close Financial Year");
                  confirm->cancelButton()->click();
                }});
  financial_year_utility::closeFinancialYear(&shell, QDate(2026, 6, 10), [&] { ++calls; });
  EXPECT_EQ(calls, 0);
  // The third pass confirms both dialogs. The callback runs once and throws, and the exception
  // ends as a message on the shell instead of leaving the call.
  answerModals({pickOk, [](QWidget* dialog) { static_cast<FinancialYearDialog*>(dialog)->confirmButton()->click(); }});
  financial_year_utility::closeFinancialYear(&shell, QDate(2026, 6, 10), [&] {
    ++calls;
    throw std::runtime_error("disk full");
  });
  EXPECT_EQ(calls, 1);
  auto* bar = shell.findChild<QLabel*>("messageBar");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->text(), "Could not close the financial year: disk full");
}

TEST(FinancialYearUtilityTest, AYearThatCannotBeOpenedIsSaid) {
  QWidget shell;
  answerModals({pickOk, [](QWidget* dialog) { static_cast<FinancialYearDialog*>(dialog)->confirmButton()->click(); }});
  financial_year_utility::openFinancialYear(&shell, QDate(2026, 6, 10), [](const QDateTime&, const auto&) {
    throw std::runtime_error("database is locked");
  });
  auto* bar = shell.findChild<QLabel*>("messageBar");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->text(), "Could not open the financial year: database is locked");
  // The bar carries its kind as a property, which tells an error from a plain notice with any
  // text.
  EXPECT_EQ(bar->property("kind").toInt(), int(zelk::MessageKind::Error));
}

}  // namespace
