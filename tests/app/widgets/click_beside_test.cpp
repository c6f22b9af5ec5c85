/*
 * Checks dialogs that close on a click beside them. While such a dialog is open, a cover widget
 * lies over its window, takes the clicks and Escape meant for the window, and goes away when the
 * dialog closes or is hidden. openClosingBeside returns at once, while execClosingBeside waits and
 * returns the dialog's result. The tests open a dialog, let the events settle, act, settle again,
 * and then look at the cover and at the count of clicks that reached the button behind.
 */
#include "widgets/click_beside.h"

#include "support/shown_dialog.h"
#include "support/test_env.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace zelk::test {
namespace {

// A window with a button, and a small dialog over it with an OK button.
class ClickBesideTest : public ::testing::Test {
 protected:
  std::unique_ptr<QWidget> window;
  // Owned by the window, which the layout makes its parent; the pointer is stale once TearDown has
  // reset the window.
  QPushButton* behind = nullptr;
  int behindClicks = 0;

  void SetUp() override {
    window = std::make_unique<QWidget>();
    window->resize(800, 600);
    auto* layout = new QVBoxLayout(window.get());
    behind = new QPushButton(QStringLiteral("Behind"));
    behind->setObjectName(QStringLiteral("behind"));
    behind->setMinimumSize(700, 500);
    layout->addWidget(behind);
    QObject::connect(behind, &QPushButton::clicked, [this] { ++behindClicks; });
    window->show();
    QApplication::processEvents();
  }
  void TearDown() override { window.reset(); }

  // The window is the dialog's parent and would delete it. A test that deletes it earlier also
  // takes it off the window's children, so it is not deleted twice.
  QDialog* dialog() {
    auto* d = new QDialog(window.get());
    d->setObjectName(QStringLiteral("besideDialog"));
    auto* ok = new QPushButton(QStringLiteral("OK"), d);
    ok->setObjectName(QStringLiteral("ok"));
    QObject::connect(ok, &QPushButton::clicked, d, &QDialog::accept);
    (new QVBoxLayout(d))->addWidget(ok);
    d->resize(200, 120);
    return d;
  }
  QWidget* cover() const { return window->findChild<QWidget*>(QStringLiteral("clickBesideCover")); }
  static void settle() {
    for (int i = 0; i < 3; ++i) {
      QApplication::processEvents();
      // processEvents leaves out the deletions posted by deleteLater, so they are sent by hand;
      // otherwise a widget waiting for its deletion would still be found. The rounds repeat
      // because handling one event can post another.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
};

TEST_F(ClickBesideTest, AClickBesideTheDialogRejectsItAndReachesNothingBehind) {
  // A QPointer turns null when the dialog is deleted, which lets the test ask about it after it
  // has closed.
  QPointer<QDialog> d = dialog();
  d->setAttribute(Qt::WA_DeleteOnClose);
  int rejected = 0;
  QObject::connect(d, &QDialog::rejected, [&rejected] { ++rejected; });
  openClosingBeside(d);
  settle();
  ASSERT_TRUE(d->isVisible());
  ASSERT_NE(cover(), nullptr);
  EXPECT_EQ(cover()->geometry(), window->rect());

  // A click inside the dialog is the dialog's own.
  QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(5, 5));
  settle();
  EXPECT_TRUE(d && d->isVisible());

  // The window follows a resize; then a click on it, over its button, closes the dialog only.
  window->resize(900, 650);
  settle();
  EXPECT_EQ(cover()->geometry(), window->rect());
  // The button is a direct child of the window, so the centre of its geometry is already a point
  // in window coordinates.
  clickAt(window.get(), behind->geometry().center());
  settle();
  EXPECT_EQ(rejected, 1);
  EXPECT_TRUE(d.isNull()) << "the dialog closed and deleted itself";
  EXPECT_EQ(behindClicks, 0);
  EXPECT_EQ(cover(), nullptr);

  // With the dialog gone the window takes its clicks again.
  clickAt(window.get(), behind->geometry().center());
  EXPECT_EQ(behindClicks, 1);
}

TEST_F(ClickBesideTest, TheWaitingFormAnswersTheDialogsResult) {
  const struct {
    const char* name;
    bool clickBeside;
    int result;
  } cases[] = {{"OK", false, QDialog::Accepted}, {"a click beside", true, QDialog::Rejected}};
  for (const auto& c : cases) {
    std::unique_ptr<QDialog> d(dialog());
    // A wait that nothing ends fails the case instead of hanging the run.
    QTimer::singleShot(3000, d.get(), [&] { d->done(-1); });
    // Set before the call below, which does not return until the dialog ends; the timer fires
    // inside that wait.
    QTimer::singleShot(20, [&, this] {
      if (c.clickBeside)
        clickAt(window.get(), QPoint(10, 10));
      else
        d->findChild<QPushButton*>(QStringLiteral("ok"))->click();
    });
    EXPECT_EQ(execClosingBeside(d.get()), c.result) << c.name;
    settle();
    EXPECT_EQ(cover(), nullptr) << c.name;
    EXPECT_EQ(behindClicks, 0) << c.name;
  }
}

TEST_F(ClickBesideTest, EscapeOnTheWindowBehindAndAHideFromOutsideEndTheCover) {
  QPointer<QDialog> d = dialog();
  openClosingBeside(d);
  settle();
  ASSERT_NE(cover(), nullptr);
  QTest::keyClick(cover(), Qt::Key_Escape);
  settle();
  EXPECT_FALSE(d->isVisible());
  EXPECT_EQ(cover(), nullptr);

  // The same dialog is opened a second time: it has no WA_DeleteOnClose here, so Escape only hid
  // it, and a new cover must appear.
  openClosingBeside(d);
  settle();
  ASSERT_NE(cover(), nullptr);
  d->hide();
  settle();
  EXPECT_EQ(cover(), nullptr);
  delete d;
}

TEST_F(ClickBesideTest, ADialogWithoutAWindowUnderItStaysModal) {
  std::unique_ptr<QDialog> d(dialog());
  // Taking the parent away leaves no window to cover. The Qt::Dialog flag keeps it a top-level
  // dialog, and the unique_ptr is now its only owner.
  d->setParent(nullptr, Qt::Dialog);
  openClosingBeside(d.get());
  settle();
  EXPECT_TRUE(d->isModal() || d->windowModality() != Qt::NonModal);
  EXPECT_EQ(cover(), nullptr);
  d->reject();
}

}  // namespace
}  // namespace zelk::test
