/*
 * Checks how update outcomes reach the user: first through checkForUpdatesOver, which picks a
 * dialog, a message bar or nothing for a given screen, then through UpdateDialog itself as it
 * downloads, fails, hands over a package or refuses to close. The tests share the update service's
 * fixture and steer it by setting the published document, the status, the signature and the
 * launcher before acting. Checks and downloads finish asynchronously, so each is waited for before
 * its result is read.
 */
#include "widgets/update_dialog.h"

#include "app/services/update_service_fixture.h"
#include "widgets/message_bar.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace zelk {
namespace {

using UpdateDialogTest = test::UpdateServiceTest;

// The check a screen starts shows its outcome over that screen: an offer in the dialog, the
// rest in the window's message bar, and nothing over a screen that is hidden.
TEST_F(UpdateDialogTest, ACheckOverAScreenShowsItsOutcomeThere) {
  QWidget window;
  window.resize(600, 400);
  auto* page = new QWidget(&window);
  window.show();
  // The bar belongs to the window, not the page. The last one is taken because a bar from an
  // earlier step may still be there.
  const auto bar = [&]() -> QLabel* {
    const auto bars = window.findChildren<QLabel*>("messageBar", Qt::FindDirectChildrenOnly);
    return bars.isEmpty() ? nullptr : bars.last();
  };
  // When no check starts, isChecking() is already false and the wait ends at once, which the
  // hidden-window step below relies on.
  const auto checkOver = [&](bool silent) {
    checkForUpdatesOver(page, silent, *service);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !service->isChecking(); }, 10000));
  };

  // Build 13 brings an offer even to a silent check, while build 12 in the next step counts as up
  // to date.
  document = R"({"version":"1.2.0","build_number":13,"download_url":"https://example.com/s.exe"})";
  checkOver(true);
  auto* dialog = page->findChild<UpdateDialog*>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  // Removed so that the search for a dialog at the end of the test can find only a new one.
  delete dialog;

  document = R"({"version":"1.1.0","build_number":12,"download_url":"https://example.com/s.exe"})";
  checkOver(false);
  ASSERT_NE(bar(), nullptr);
  EXPECT_EQ(bar()->text(), "ZelkBooks is up to date (v1.1.0).");
  EXPECT_EQ(bar()->property("kind").toInt(), int(MessageKind::Success));

  documentStatus = 404;
  checkOver(false);
  ASSERT_NE(bar(), nullptr);
  EXPECT_EQ(bar()->text(), "Could not check for updates: the update server answered 404.");
  EXPECT_EQ(bar()->property("kind").toInt(), int(MessageKind::Error));

  documentStatus = 200;
  // This build would bring an offer if asked for, so a missing dialog below is due to the hidden
  // window alone.
  document = R"({"build_number":13,"download_url":"https://example.com/s.exe"})";
  window.hide();
  const int asked = documentRequests;
  checkOver(false);
  EXPECT_EQ(page->findChild<UpdateDialog*>(), nullptr);
  EXPECT_EQ(documentRequests, asked) << "no check starts for a hidden screen";
}

// A screen that goes away while the check runs gets nothing.
TEST_F(UpdateDialogTest, AScreenGoneBeforeTheAnswerGetsNoDialog) {
  document = R"({"build_number":13,"download_url":"https://example.com/s.exe"})";
  auto* page = new QWidget;
  page->show();
  checkForUpdatesOver(page, false, *service);
  delete page;
  ASSERT_TRUE(QTest::qWaitFor([&] { return !service->isChecking(); }, 10000));
  // The page can no longer be searched, so the top-level widgets are: a dialog is a window and
  // would be listed there even without a parent.
  for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_EQ(qobject_cast<UpdateDialog*>(w), nullptr);
}

TEST_F(UpdateDialogTest, DialogShowsTheFailureAndOffersTheButtonsAgain) {
  // A signature that cannot match makes the update fail after "Update Now", which brings the
  // dialog to its retry state.
  signature = "garbage";
  UpdateOffer offer{"1.1.0", UpdateInfo{}};
  offer.published.version = "1.2.0";
  offer.published.downloadUrl = installerUrl();
  UpdateDialog dialog(offer, *service, &screen);
  dialog.show();
  auto* status = dialog.findChild<QLabel*>("statusLabel");
  auto* later = dialog.findChild<QPushButton*>("laterButton");
  auto* updateNow = dialog.findChild<QPushButton*>("updateNowButton");
  EXPECT_EQ(status->text(), "A new version of ZelkBooks Desktop is available.");
  updateNow->click();
  EXPECT_EQ(status->text(), "Downloading update in background...");
  EXPECT_FALSE(later->isVisible());
  EXPECT_FALSE(updateNow->isVisible());
  dialog.reject();
  EXPECT_TRUE(dialog.isVisible()) << "a running download cannot be dismissed";
  // The reason stands between this prefix and the closing "Please try again.", and only those two
  // ends are fixed here.
  ASSERT_TRUE(QTest::qWaitFor([&] { return status->text().startsWith("Update failed: "); }, 10000));
  EXPECT_TRUE(status->text().endsWith(". Please try again."));
  EXPECT_TRUE(later->isVisible());
  EXPECT_TRUE(updateNow->isVisible());
  EXPECT_TRUE(leftovers().isEmpty());
}

// Where the package is only shown to the user (this desktop), "Update Now" ends nothing: the
// program and its open work stay, and the dialog says how to go on.
TEST_F(UpdateDialogTest, AShownPackageLeavesTheProgramRunningAndTheDialogCanClose) {
#if !defined(Q_OS_WIN)
  EXPECT_FALSE(systemInstallerLauncher().needsTheProgramToEnd());
#endif
  // The fixture's launcher now reports that the program need not end, so the rest of the test runs
  // the same on every platform.
  launcher.ends = false;
  signature = signer.sign(installer);
  UpdateOffer offer{"1.1.0", UpdateInfo{}};
  offer.published.version = "1.2.0";
  // Mandatory on purpose: such a dialog normally refuses to close, so closing at the end shows
  // that handing over the package lifts that.
  offer.published.mandatory = true;
  offer.published.downloadUrl = installerUrl();
  UpdateDialog dialog(offer, *service, &screen);
  dialog.show();
  auto* status = dialog.findChild<QLabel*>("statusLabel");
  auto* later = dialog.findChild<QPushButton*>("laterButton");
  dialog.findChild<QPushButton*>("updateNowButton")->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !launcher.launched.isEmpty(); }, 10000));
  // The launch is recorded before the dialog has necessarily shown its result, so pending events
  // run first.
  QApplication::processEvents();
  EXPECT_EQ(status->text(),
            "The verified update is shown in your file manager. Install it after closing ZelkBooks; your work stays "
            "open until then.");
  // Gives an exit scheduled within five seconds the time to fire.
  timers.advance(5000);
  EXPECT_TRUE(exitCodes.empty()) << "nothing ends the program";
  EXPECT_FALSE(dialog.findChild<QPushButton*>("updateNowButton")->isVisible());
  ASSERT_TRUE(later->isVisible());
  EXPECT_EQ(later->text(), "Close");
  dialog.reject();
  EXPECT_FALSE(dialog.isVisible()) << "the package is the user's now, also of a mandatory update";
}

// A mandatory offer hides "Later" and ignores reject(). The same offer with the flag cleared
// closes, so the flag alone makes the difference.
TEST_F(UpdateDialogTest, MandatoryDialogCannotBePutOff) {
  UpdateOffer offer{"1.1.0", UpdateInfo{}};
  offer.published.mandatory = true;
  UpdateDialog dialog(offer, *service, &screen);
  dialog.show();
  EXPECT_FALSE(dialog.findChild<QPushButton*>("laterButton")->isVisible());
  dialog.reject();
  EXPECT_TRUE(dialog.isVisible());
  offer.published.mandatory = false;
  UpdateDialog optional(offer, *service, &screen);
  optional.show();
  optional.reject();
  EXPECT_FALSE(optional.isVisible());
}

}  // namespace
}  // namespace zelk
