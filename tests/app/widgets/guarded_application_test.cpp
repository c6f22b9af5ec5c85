/*
 * Checks that an exception thrown while an event is handled is stopped by the application object,
 * counted and shown as an error bar in the window, and that later events still arrive. The fixture
 * installs the usual failure report before each test and removes it afterwards, as the application
 * object is shared by the tests.
 */
#include "platform/guarded_application.h"

#include "widgets/message_bar.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <stdexcept>

namespace zelk {
namespace {

// A page whose click handler fails the way a store call can.
class FailingPage : public QWidget {
 protected:
  void mousePressEvent(QMouseEvent*) override { throw std::runtime_error("database is locked"); }
};

class GuardedApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    application = GuardedApplication::current();
    ASSERT_NE(application, nullptr);
    installFailureReport();
  }
  void TearDown() override { application->setReport(nullptr); }

  static QStringList messages(QWidget& window) {
    QStringList out;
    for (QLabel* bar : window.findChildren<QLabel*>("messageBar")) {
      if (bar->property("kind").toInt() == int(MessageKind::Error)) out << bar->text();
    }
    // Only bars of the error kind are returned, so other messages cannot satisfy a check.
    return out;
  }
  static void settle() {
    // Several rounds are run because handling one event may queue another, such as a timer's call.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }

  GuardedApplication* application = nullptr;
};

TEST_F(GuardedApplicationTest, AThrowFromASlotOrAnEventHandlerIsShownAndTheProgramGoesOn) {
  QWidget window;
  window.resize(600, 400);
  auto* layout = new QVBoxLayout(&window);
  auto* button = new QPushButton("Share", &window);
  auto* page = new FailingPage;
  page->setMinimumSize(200, 100);
  layout->addWidget(button);
  layout->addWidget(page);
  QObject::connect(button, &QPushButton::clicked, [] { throw std::runtime_error("no such table: invoices"); });
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  struct Case {
    const char* what;
    std::function<void()> act;
    QString expected;
  };
  // The three ways in are a slot, an overridden event handler and a queued call. The last throws
  // an int, which carries no message, so the report falls back to "unknown error".
  const std::vector<Case> cases{
      {"slot", [&] { QTest::mouseClick(button, Qt::LeftButton); }, "no such table: invoices"},
      {"event handler", [&] { QTest::mousePress(page, Qt::LeftButton); }, "database is locked"},
      {"queued call", [&] { QTimer::singleShot(0, button, [] { throw 42; }); }, "unknown error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The count runs on across cases and tests, so only the rise is compared.
    const int before = application->stoppedCount();
    c.act();
    settle();
    EXPECT_EQ(application->stoppedCount(), before + 1);
    const QStringList shown = messages(window);
    // Bars from earlier cases may still be in the window, which is why the last one is read.
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE(shown.last().contains(c.expected)) << shown.last().toStdString();
    EXPECT_TRUE(shown.last().startsWith("Something went wrong")) << shown.last().toStdString();
  }
  // Still running: the next ordinary event is delivered as usual.
  int clicks = 0;
  // With null receiver and method this drops every connection of the signal; otherwise the
  // throwing slot would run again beside the counting one.
  QObject::disconnect(button, &QPushButton::clicked, nullptr, nullptr);
  QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(clicks, 1);
}

TEST_F(GuardedApplicationTest, AReportThatFailsItselfDoesNotTakeTheProgramDown) {
  // Replaces the installed report with one that throws. The count must still rise by exactly one:
  // the first failure is counted, the report's own is not.
  application->setReport([](QObject*, const QString&) { throw std::runtime_error("no window"); });
  QObject context;
  const int before = application->stoppedCount();
  QTimer::singleShot(0, &context, [] { throw std::runtime_error("disk full"); });
  settle();
  EXPECT_EQ(application->stoppedCount(), before + 1);
}

}  // namespace
}  // namespace zelk
