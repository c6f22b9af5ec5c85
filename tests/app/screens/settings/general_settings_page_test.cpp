/*
 * Drives the General settings page through its own widgets and checks three things together: what
 * a control shows, which message appears and what the settings store holds. A typical test puts
 * settings into the store, opens the page, acts on a control found by its object name and then
 * compares. Where the state must know the settings before the page opens, loadedState() comes in
 * between. The PIN tests add a dialog in the middle, and its helpers wait until the check of an
 * entry has ended. The last test runs against a real database, because there the reset of all
 * transactions can go through to its end.
 */
#include "settings_screen_fixture.h"

#include "app/providers/database_state_fixture.h"
#include "core/utils/passcode_guard.h"
#include "core/utils/pin_record.h"
#include "screens/auth/passcode_lock_screen.h"
#include "screens/settings/passcode_pin_dialog.h"
#include "widgets/checkbox_row.h"
#include "widgets/confirmation_dialog.h"
#include "widgets/section_card.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace zelk::test {
namespace {

using C = GeneralCard;

// No widget is kept between calls: passcodeRow() and dialog() look theirs up afresh, so a test may
// open the page again or let a dialog close and still get the current one. For dialog() null means
// that none is open, and tests compare against that.
class GeneralSettingsPageTest : public SettingsScreenTest {
 protected:
  // The width is that of the window, not of the page, which shares it with the column beside it. A
  // test that needs an exact page width builds the page by itself instead.
  GeneralSettingsPage& page(int width = 1366) {
    open({width, 1000}, QStringLiteral("GENERAL"));
    return *general();
  }
  CheckboxRow* passcodeRow() const { return find<CheckboxRow>(QStringLiteral("setting:enable_passcode")); }
  // Clicks the middle of the row and not its box, so the tap must be handled by the row as a
  // whole; a row of 600 by 40 is hit at (300, 20). settle() has to follow before a caller asks for
  // dialog().
  void tapPasscode() {
    CheckboxRow* row = passcodeRow();
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() / 2, row->height() / 2));
    settle();
  }
  PasscodePinDialog* dialog() const { return general()->openPasscodeDialog(); }
  // Types the entries into the open dialog and confirms; answers once the check has settled.
  void enter(const QStringList& entries) {
    PasscodePinDialog* d = dialog();
    // A fatal assertion leaves only this helper, so the calling test runs on after a missing
    // dialog, with the failure recorded.
    ASSERT_NE(d, nullptr);
    // Entry i goes into field i, so the order must be the dialog's own: one PIN to disable, new
    // and confirm to set, current, new and confirm to change. setText() does not pass through a
    // validator, so "12a4" gets as far as the dialog's own check.
    for (int i = 0; i < entries.size(); ++i) d->field(i)->setText(entries[i]);
    // An accepted entry closes the dialog and may delete it during the wait. The guarded pointer
    // turns null then, while the raw one would be read after its end. The wait stops either way:
    // the dialog is gone, or it is still open and has finished checking.
    QPointer<PasscodePinDialog> alive(d);
    d->confirmButton()->click();
    waitFor([&] { return !alive || !alive->isChecking(); });
    settle();
  }
  // Writes straight into the store, past the state, so the tests call it before loadedState(). The
  // PIN goes in as a record, and the switch is a key of its own, since a PIN can be stored while
  // the passcode is off.
  void storePin(const QString& pin, bool enabled = true) {
    store.settings.insert(QStringLiteral("passcode_pin"), PinRecord::make(pin, kCheapIterations));
    store.settings.insert(QStringLiteral("enable_passcode"), enabled ? "true" : "false");
  }
};

TEST_F(GeneralSettingsPageTest, CardsFollowTheWidthThePageIsGiven) {
  const std::vector<std::vector<GeneralCard>> three{{C::application, C::multiFirm, C::historyAudit},
                                                    {C::moreTransactions, C::stockTransfer, C::customizeView},
                                                    {C::dataBackup, C::dangerZone}};
  const std::vector<std::vector<GeneralCard>> two{{C::application, C::multiFirm},
                                                  {C::historyAudit, C::moreTransactions},
                                                  {C::stockTransfer, C::customizeView},
                                                  {C::dataBackup, C::dangerZone}};
  // The single column is not the wide order stacked up: historyAudit moves from third place to
  // seventh, behind dataBackup. Flattening one of the lists above would therefore give the wrong
  // expectation.
  std::vector<std::vector<GeneralCard>> one;
  for (C c : {C::application, C::multiFirm, C::moreTransactions, C::stockTransfer, C::customizeView, C::dataBackup,
              C::historyAudit, C::dangerZone})
    one.push_back({c});
  // The page on its own, so that nothing but the test decides its width.
  loadedState();
  SettingsSession session(*state);
  GeneralSettingsPage p(session, services());
  p.show();
  // The widths lie on both sides of each limit: 1050 still gives three cards a row and 1049 two,
  // 650 still two and 649 one. One page goes through them all, so it has to rearrange its cards
  // while shown, not just when it is built.
  for (const auto& [width, rows] : {std::pair{1050, three}, {1400, three}, {1049, two}, {650, two}, {649, one}}) {
    SCOPED_TRACE(width);
    p.resize(width, 3000);
    EXPECT_EQ(p.shownRows(), rows);
  }
  // The third row of the wide arrangement keeps 9 parts empty; the narrower one a third.
  EXPECT_EQ(generalCardRows(1050)[2].back().card, C::space);
  EXPECT_EQ(generalCardRows(1050)[2].back().stretch, 9);
  // The filler belongs to the last row of each arrangement, index 2 with three cards a row and
  // index 3 with two. It appears in generalCardRows() but not in shownRows(), which is why the
  // expected rows above end with dangerZone.
  EXPECT_EQ(generalCardRows(650)[3].back().card, C::space);
}

// "Audit Trail" is on unless stored off, says what it changes, and stores its value.
TEST_F(GeneralSettingsPageTest, TheAuditTrailSwitchSaysWhatItKeepsAndStoresItsValue) {
  GeneralSettingsPage& p = page();
  auto* row = p.findChild<CheckboxRow*>(QStringLiteral("setting:audit_trail"));
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->label(), "Audit Trail");
  EXPECT_TRUE(row->value());
  EXPECT_TRUE(row->toolTip().startsWith("Records every backup and every change of team users"));
  EXPECT_TRUE(p.card(GeneralCard::historyAudit)->isVisible());
  // The click goes to the box inside the row. The store holds text, so the value to expect is the
  // word "false" and not a number.
  row->box()->click();
  QApplication::processEvents();
  EXPECT_EQ(store.settings.value("audit_trail"), "false");
  EXPECT_FALSE(row->value());
}

TEST_F(GeneralSettingsPageTest, TheGeneralPageAsAUserSeesIt) {
  page(1366);
  screenshot(window.get(), QStringLiteral("general_1366"));
  // The number of rows tells the arrangement: 3 rows, 4 rows or 8 rows stand for three, two or one
  // card in a row. Three here means that the page still gets at least 1050 of the 1366, so the
  // column beside it may take 316 at most.
  EXPECT_EQ(general()->shownRows().size(), 3u) << "three cards a row beside the column";
  open({600, 1800}, QStringLiteral("GENERAL"));
  screenshot(window.get(), QStringLiteral("general_600"));
  // Eight rows are the single column, one row for each card.
  EXPECT_EQ(general()->shownRows().size(), 8u);
  EXPECT_TRUE(find(QStringLiteral("resetAllTransactions"))->isVisible());
}

TEST_F(GeneralSettingsPageTest, DriveButtonsShareARowFrom340) {
  // The free function holds the rule, and the page's method of the same name reports what the
  // buttons did. Both are checked at the limit, where 340 itself still counts as wide enough.
  EXPECT_TRUE(driveButtonsSideBySide(340));
  EXPECT_FALSE(driveButtonsSideBySide(339));
  GeneralSettingsPage& p = page();
  QWidget* buttons = find(QStringLiteral("driveButtons"));
  // Goes from wide to narrow and back, so the row must split and also join again.
  for (const auto& [width, side] : {std::pair{340, true}, {339, false}, {500, true}}) {
    // A shown widget gets its resize at once; the next layout pass would undo it.
    buttons->resize(width, buttons->height());
    EXPECT_EQ(p.driveButtonsSideBySide(), side) << width;
  }
}

TEST_F(GeneralSettingsPageTest, DecimalHintsAndChallanRowsFollowTheirValues) {
  // The hint keeps one decimal even for 0 places, so 0 and 1 give the same text; from there on it
  // grows with the value, up to four zeros for 4.
  for (const auto& [places, hint] : {std::pair{0, "e.g. 0.0"}, {1, "e.g. 0.0"}, {2, "e.g. 0.00"}, {4, "e.g. 0.0000"}})
    EXPECT_EQ(decimalHint(places), QString::fromLatin1(hint)) << places;
  store.settings = {{"print_amount_challan", "true"}};
  page();
  auto* decimals = find<QComboBox>(QStringLiteral("setting:decimal_places"));
  // Emits the signal that a user's pick would send and does not move the combo box's own index.
  // The index is also the number of places, so 4 is stored as "4".
  decimals->activated(4);
  EXPECT_EQ(store.settings.value("decimal_places"), "4");
  EXPECT_EQ(find<QLabel>(QStringLiteral("decimalHint"))->text(), "e.g. 0.0000");
  // Unlike the decimals, the currency is stored as its label and not as its index.
  find<QComboBox>(QStringLiteral("setting:business_currency"))->activated(2);
  EXPECT_EQ(store.settings.value("business_currency"), "€ (EUR)");

  QWidget* challan = find(QStringLiteral("challanRows"));
  EXPECT_TRUE(challan->isVisible());
  // Switching the challan off hides its rows and switching it on brings them back. The amount
  // option inside was stored as on before the page opened and must come through both clicks
  // unchanged.
  find<CheckboxRow>(QStringLiteral("setting:delivery_challan"))->box()->click();
  EXPECT_FALSE(challan->isVisible());
  find<CheckboxRow>(QStringLiteral("setting:delivery_challan"))->box()->click();
  EXPECT_TRUE(challan->isVisible());
  EXPECT_TRUE(find<CheckboxRow>(QStringLiteral("setting:print_amount_challan"))->value()) << "kept while hidden";
  // The godown switch toggles by its box only.
  auto* godown = find<QCheckBox>(QStringLiteral("setting:godown_management"));
  // Nothing is stored for this key, and one click leaves the box unticked, so it starts out
  // ticked.
  godown->click();
  EXPECT_FALSE(godown->isChecked());
  EXPECT_EQ(store.settings.value("godown_management"), "false");
  // Godowns log transfers; they hold no stock of their own, so nothing is said to move.
  QString said;
  // Joins the text of every label in the window, as the test does not depend on which label
  // carries the sentence. The line break keeps the end of one label and the start of the next from
  // forming a phrase that nobody sees.
  for (QLabel* label : godown->window()->findChildren<QLabel*>()) said += label->text() + '\n';
  EXPECT_FALSE(said.contains("seamlessly")) << said.toStdString();
  EXPECT_TRUE(said.contains("an item's stock stays one figure for the whole business"));
}

TEST_F(GeneralSettingsPageTest, ApplyStoresTheZoomAndSaysSo) {
  store.settings = {{"screen_zoom", "90.0"}};
  page();
  auto* slider = find<QSlider>(QStringLiteral("zoomSlider"));
  EXPECT_EQ(slider->value(), 90);
  // 113 lies between two steps and is pulled to 110. The label follows the slider at once, while
  // the store keeps 90.0 until Apply is clicked.
  slider->setValue(113);
  EXPECT_EQ(slider->value(), 110) << "stops at the steps";
  EXPECT_EQ(find<QLabel>(QStringLiteral("zoomScale"))->text(), "Scale: 110%");
  EXPECT_EQ(store.settings.value("screen_zoom"), "90.0") << "moving alone stores nothing";
  find<QPushButton>(QStringLiteral("applyZoom"))->click();
  // The stored form has one decimal, as the "90.0" read at the start did; the label and the
  // message show the whole number.
  EXPECT_EQ(store.settings.value("screen_zoom"), "110.0");
  EXPECT_EQ(message(), std::make_pair(QStringLiteral("✓ Screen scale set to 110%"), kindOf(MessageKind::Success)));
  slider->setValue(70);
  find<QPushButton>(QStringLiteral("applyZoom"))->click();
  EXPECT_EQ(store.settings.value("screen_zoom"), "70.0");
}

TEST_F(GeneralSettingsPageTest, ThePasscodeRowOpensTheDialogItsStateCallsFor) {
  struct Case {
    const char* name;
    bool enabled;
    bool pinStored;
    const char* dialog;  // null: none
  };
  // The dialog follows from two facts before the tap: whether the passcode is on and whether a PIN
  // is stored. With the switch on but no PIN there is nothing to ask for, so the tap turns it off
  // at once.
  const Case cases[] = {
      {"tick without a PIN", false, false, "setPasscodeDialog"},
      {"tick with a PIN", false, true, "changePasscodeDialog"},
      {"untick with a PIN", true, true, "disablePasscodeDialog"},
      {"untick without a PIN", true, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the PIN of one case would still be stored in the next, and "untick without a
    // PIN" would get a dialog.
    store.settings.clear();
    store.settings.insert("enable_passcode", c.enabled ? "true" : "false");
    // The switch must be passed along, because storePin() writes it too and turns it on by
    // default; "tick with a PIN" would otherwise start as already enabled.
    if (c.pinStored) storePin(QStringLiteral("1234"), c.enabled);
    loadedState();
    page();
    // The button follows the switch and not the PIN: in the last case it shows although no PIN is
    // stored.
    EXPECT_EQ(find(QStringLiteral("changePin"))->isVisible(), c.enabled);
    tapPasscode();
    if (c.dialog) {
      ASSERT_NE(dialog(), nullptr);
      EXPECT_EQ(dialog()->objectName(), c.dialog);
      screenshot(dialog(), QString::fromLatin1(c.dialog));
      dialog()->findChild<QPushButton*>(QStringLiteral("passcodeCancel"))->click();
      settle();
      // The row shows its old value again after Cancel, so a tap alone must not leave the tick
      // changed.
      EXPECT_EQ(passcodeRow()->value(), c.enabled) << "Cancel changes nothing";
    } else {
      EXPECT_EQ(dialog(), nullptr);
      EXPECT_FALSE(passcodeRow()->value());
      EXPECT_EQ(store.settings.value("enable_passcode"), "false");
      EXPECT_EQ(store.settings.value("passcode_pin"), "");
    }
  }
}

TEST_F(GeneralSettingsPageTest, SettingAPinStoresItsRecordAndLocksOnlyOnRequest) {
  page();
  tapPasscode();
  // Both entries are the same, so the only thing wrong is the letter. The next pair is the
  // reverse: two proper PINs that differ. Each failure leaves the dialog open, which is why the
  // same one can be filled in again.
  enter({"12a4", "12a4"});
  EXPECT_EQ(dialog()->errorText(), "PIN must be exactly 4 digits!");
  enter({"1234", "4321"});
  EXPECT_EQ(dialog()->errorText(), "PIN and Confirm PIN do not match!");
  enter({"1234", "1234"});
  EXPECT_EQ(dialog(), nullptr);
  const QString record = store.settings.value("passcode_pin");
  // The stored record is not the PIN itself, so it has to be compared through PinRecord::matches()
  // and not as text.
  EXPECT_TRUE(PinRecord::matches(record, "1234"));
  EXPECT_FALSE(record.contains("1234"));
  EXPECT_EQ(store.settings.value("enable_passcode"), "true");
  EXPECT_TRUE(state->isPasscodeEnabled());
  EXPECT_TRUE(state->isPasscodeUnlocked()) << "no lock before Lock Now";
  EXPECT_EQ(message().first, "✓ Passcode enabled! Tap \"Lock App Now\" or restart app to test.");
  ASSERT_TRUE(find(QStringLiteral("lockNow"))->isVisible());
  find<QPushButton>(QStringLiteral("lockNow"))->click();
  EXPECT_FALSE(state->isPasscodeUnlocked());
}

TEST_F(GeneralSettingsPageTest, ChangingThePinChecksTheCurrentOneFirst) {
  storePin(QStringLiteral("1234"));
  loadedState();
  page();
  find<QPushButton>(QStringLiteral("changePin"))->click();
  settle();
  ASSERT_EQ(dialog()->objectName(), "changePasscodeDialog");
  // The current PIN and the new one are both wrong here, and the message names the current one, so
  // that check comes first. The following entries get one step further each time: too short but
  // equal, then four digits but different, then right.
  enter({"9999", "12", "12"});
  EXPECT_EQ(dialog()->errorText(), "Current PIN is incorrect!");
  enter({"1234", "12", "12"});
  EXPECT_EQ(dialog()->errorText(), "New PIN must be exactly 4 digits!");
  enter({"1234", "5678", "5679"});
  EXPECT_EQ(dialog()->errorText(), "New PIN and Confirm PIN do not match!");
  enter({"1234", "5678", "5678"});
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_TRUE(PinRecord::matches(store.settings.value("passcode_pin"), "5678"));
  EXPECT_EQ(message().first, "✓ Passcode PIN updated successfully!");
  // The 9999 above was a failed attempt. The default of "0" lets the test pass both when the count
  // is written back as 0 and when its key is removed.
  EXPECT_EQ(store.settings.value(PasscodeGuard::kFailedAttemptsKey, "0"), "0") << "a right PIN clears the count";
}

TEST_F(GeneralSettingsPageTest, WrongPinsInTheDialogsEarnTheLockScreensLockout) {
  storePin(QStringLiteral("1234"));
  loadedState();
  page();
  tapPasscode();
  ASSERT_EQ(dialog()->objectName(), "disablePasscodeDialog");
  // Three wrong PINs get the plain answer, and the fourth starts the lock-out of 40 seconds.
  for (int i = 0; i < 3; ++i) {
    enter({"0000"});
    // Messages given while the dialog is open are read from the dialog; once it has closed,
    // message() without an argument reads the one on the screen.
    EXPECT_EQ(message(dialog()).first, "Incorrect PIN! Cannot disable passcode.");
  }
  enter({"0000"});
  EXPECT_EQ(message(dialog()).first, "Too many attempts. Try again in 40s");
  // Even the right PIN waits while the lock-out runs.
  enter({"1234"});
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(store.settings.value("enable_passcode"), "true");
  screenshot(dialog(), QStringLiteral("disablePasscodeDialog_lockout"));

  // The lock screen is built on the same state and the same clock, and it finds the lock-out that
  // the dialog started. The user cannot get fresh attempts by going from one to the other.
  PasscodeLockScreen lock(*state, {&clock, &timers, {}});
  EXPECT_GT(lock.lockoutSeconds(), 30);
  EXPECT_TRUE(lock.message().startsWith("Too many attempts"));

  // The clock counts in milliseconds: 41000 is one second past the 40 the message gave. The test
  // moves it by hand, so nothing really waits.
  clock.advance(41000);
  enter({"1234"});
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_EQ(store.settings.value("enable_passcode"), "false");
  // Disabling clears the PIN along with the switch, so a later tick asks for a new one.
  EXPECT_EQ(store.settings.value("passcode_pin"), "");
  EXPECT_EQ(message().first, "Passcode protection disabled.");
}

TEST_F(GeneralSettingsPageTest, AForgottenPinIsResetAndTheNewOneWorks) {
  storePin(QStringLiteral("1234"));
  loadedState();
  page();
  find<QPushButton>(QStringLiteral("changePin"))->click();
  settle();
  // resetPin is the answer the scripted reset gives: empty stands for cancelled, a value for the
  // new PIN.
  resetPin.reset();  // a cancelled reset changes nothing
  dialog()->forgotLink()->click();
  settle();
  // The link closes the dialog even when the reset is then cancelled, so the test has to open it
  // again through the button.
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_TRUE(PinRecord::matches(store.settings.value("passcode_pin"), "1234"));
  find<QPushButton>(QStringLiteral("changePin"))->click();
  settle();
  resetPin = QStringLiteral("4444");
  dialog()->forgotLink()->click();
  settle();
  EXPECT_TRUE(passcodeRow()->value());
  find<QPushButton>(QStringLiteral("changePin"))->click();
  settle();
  // The first entry is the current PIN, so this is accepted only if the reset really replaced 1234
  // by 4444.
  enter({"4444", "2468", "2468"});
  EXPECT_EQ(dialog(), nullptr) << "the reset PIN is the current one";
  EXPECT_TRUE(PinRecord::matches(store.settings.value("passcode_pin"), "2468"));
}

TEST_F(GeneralSettingsPageTest, APinIsOnlyReportedAfterBothWritesWereStored) {
  // Only the switch is refused; the store would take the PIN. If the page counted the first write
  // as success, a PIN would stay behind for a passcode that is off.
  store.failingSettingKeys << QStringLiteral("enable_passcode");
  page();
  tapPasscode();
  enter({"1234", "1234"});
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(dialog()->errorText(), "The passcode could not be saved, so the old setting stays. Please try again.");
  // The default comes back only when the key is not there at all, so this tells a PIN that was
  // never left in the store from one that was emptied.
  EXPECT_EQ(store.settings.value("passcode_pin", "<absent>"), "<absent>") << "no PIN was stored, and none is";
  EXPECT_FALSE(state->isPasscodeEnabled());
  EXPECT_FALSE(passcodeRow()->value());
}

TEST_F(GeneralSettingsPageTest, DriveBackupAndRestoreReportTheirOutcome) {
  // Without the Google client neither button tries Drive; both say what is missing.
  page();
  const QString notSetUp = find<QPushButton>(QStringLiteral("backupToDrive"))->toolTip();
  EXPECT_TRUE(notSetUp.startsWith("Google Drive is not set up on this PC")) << notSetUp.toStdString();
  EXPECT_EQ(find<QPushButton>(QStringLiteral("restoreData"))->toolTip(), notSetUp);
  for (const char* button : {"backupToDrive", "restoreData"}) {
    find<QPushButton>(QString::fromLatin1(button))->click();
    EXPECT_EQ(message(), std::make_pair(notSetUp, kindOf(MessageKind::Error))) << button;
  }
  EXPECT_EQ(scriptedDrive.restores, 0);
  // The client ID is what makes Drive count as set up. The page is opened again afterwards, and
  // its tool tips are checked anew.
  ASSERT_TRUE(state->updateSetting(QStringLiteral("google_oauth_client_id"), QStringLiteral("client-1")));

  page();
  EXPECT_TRUE(find<QPushButton>(QStringLiteral("backupToDrive"))->toolTip().isEmpty());
  // A failure names its own cause, not the sign-in whatever happened.
  scriptedDrive.answer = false;
  // The page puts its own opening before the cause and a full stop after it, so a cause comes
  // without one. An empty cause gets a general sentence in its place.
  for (const auto& [cause, shown] :
       {std::pair{"Google Drive could not be reached (Connection refused)",
                  "Google Drive backup failed: Google Drive could not be reached (Connection refused)."},
        std::pair{"the Google sign-in did not complete", "Google Drive backup failed: the Google sign-in did not complete."},
        std::pair{"", "Google Drive backup failed: the upload did not go through."}}) {
    scriptedDrive.failure = QString::fromUtf8(cause);
    find<QPushButton>(QStringLiteral("backupToDrive"))->click();
    EXPECT_EQ(message(), std::make_pair(QString::fromUtf8(shown), kindOf(MessageKind::Error)));
  }
  scriptedDrive.answer = true;
  find<QPushButton>(QStringLiteral("backupToDrive"))->click();
  EXPECT_EQ(message().first, "Backup to Google Drive successful!");

  // While one flow runs neither button starts another.
  scriptedDrive.hold = true;
  find<QPushButton>(QStringLiteral("backupToDrive"))->click();
  EXPECT_FALSE(find<QPushButton>(QStringLiteral("restoreData"))->isEnabled());
  EXPECT_FALSE(find<QPushButton>(QStringLiteral("backupToDrive"))->isEnabled());
  scriptedDrive.release(true);
  EXPECT_TRUE(find<QPushButton>(QStringLiteral("restoreData"))->isEnabled());
  scriptedDrive.hold = false;

  confirmAnswer = false;
  find<QPushButton>(QStringLiteral("restoreData"))->click();
  EXPECT_EQ(questions.back(), "Restore from Drive?");
  EXPECT_EQ(scriptedDrive.restores, 0) << "no ends the flow";
  confirmAnswer = true;
  // Taken right before the click, so that any growth comes from the restore and not from the
  // loading done earlier.
  const int reads = store.readCount;
  find<QPushButton>(QStringLiteral("restoreData"))->click();
  EXPECT_EQ(scriptedDrive.restores, 1);
  EXPECT_GT(store.readCount, reads) << "the full reload runs";
  scriptedDrive.answer = false;
  open({1366, 1000});
  find<QPushButton>(QStringLiteral("restoreData"))->click();
  EXPECT_EQ(message(), std::make_pair(QStringLiteral("No backup found or restore failed."), kindOf(MessageKind::Error)));
}

TEST_F(GeneralSettingsPageTest, CancellingTheRealQuestionsChangesNothing) {
  // The questions are now real dialogs, not the scripted answers of the other tests.
  realQuestions = true;
  page();
  // Without a client ID the restore button stops at its "not set up" message and asks nothing.
  ASSERT_TRUE(state->updateSetting(QStringLiteral("google_oauth_client_id"), QStringLiteral("client-1")));
  page();
  QStringList seen;
  // The click on a button does not return until its question is answered, so the test cannot
  // cancel it from the next line. The timer fires inside the dialog's own event loop and does it
  // there.
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* dialog = window->findChild<ConfirmationDialog*>();
    // The timer also fires before a dialog is up and after one has closed; those rounds do
    // nothing.
    if (!dialog || !dialog->isVisible()) return;
    seen << dialog->confirmButton()->text();
    screenshot(dialog, QStringLiteral("question_") + dialog->confirmButton()->text().replace(QLatin1Char(' '), QLatin1Char('_')));
    dialog->cancelButton()->click();
  });
  answer.start(10);
  find<QPushButton>(QStringLiteral("restoreData"))->click();
  find<QPushButton>(QStringLiteral("resetAllTransactions"))->click();
  // The exact list shows that each button asked once, and in the order of the clicks.
  EXPECT_EQ(seen, QStringList({"RESTORE", "RESET ALL DATA"}));
  EXPECT_EQ(scriptedDrive.restores, 0);
  EXPECT_NE(message().first, "All transactions deleted: party and bank balances are back at their opening balances, stock at 0.");
}

TEST_F(GeneralSettingsPageTest, ATeamUserNeedsTheRightsOfEachAction) {
  SyncUser user;
  user.id = 4;
  user.role = QStringLiteral("Salesman");
  // Gives every module the view right and refuses every other action, so the user can open the
  // page but change nothing on it.
  PermissionMap map;
  for (const QString& module : SyncUser::allModules())
    for (const QString& action : SyncUser::allActions()) map[module][action] = action == "view";
  user.permissions = map;
  loadedState();
  state->setCurrentUser(user);
  page();
  find<CheckboxRow>(QStringLiteral("setting:estimate_quotation"))->box()->click();
  tapPasscode();
  find<QPushButton>(QStringLiteral("backupToDrive"))->click();
  find<QPushButton>(QStringLiteral("restoreData"))->click();
  find<QPushButton>(QStringLiteral("resetAllTransactions"))->click();
  // One entry for each click above, in the same order. Drive is not set up here either, and the
  // missing right is still reported.
  EXPECT_EQ(denied, QStringList({"Change Settings", "Change Passcode", "Backup to Drive", "Restore Data",
                                 "Reset All Transaction Data"}));
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_EQ(scriptedDrive.backups + scriptedDrive.restores, 0);
  // The rights are checked before the question, so the user is not asked to confirm something that
  // is then refused.
  EXPECT_TRUE(questions.isEmpty());
  EXPECT_TRUE(find<CheckboxRow>(QStringLiteral("setting:estimate_quotation"))->value());
}

TEST_F(GeneralSettingsPageTest, AFailedResetShowsItsErrorInRed) {
  page();  // the books in memory cannot reset transactions
  find<QPushButton>(QStringLiteral("resetAllTransactions"))->click();
  EXPECT_EQ(questions.back(), "Reset All Transactions?");
  EXPECT_EQ(message().second, kindOf(MessageKind::Error));
  // Only the fixed beginning is compared, as the cause follows after it.
  EXPECT_TRUE(message().first.startsWith("The transaction data could not be reset: "));
}

// The reset over the real database.
class ResetTransactionsTest : public DatabaseStateTest {
 protected:
  // The query must name its result n, since that is the column read here.
  int count(const char* sql) { return db().queryOne(sql)["n"].get<int>(); }
};

TEST_F(ResetTransactionsTest, ConfirmedResetClearsTheDocumentsAndKeepsTheMasterData) {
  theme::apply();
  // Each figure differs from the one the reset should leave: the party has 500 against an opening
  // 0, the bank 400 against 100, the stock 8 against 0. Equal figures would pass even if nothing
  // had been reset.
  db().exec(
      "INSERT INTO parties (id, name, phone, type, openingBalance, currentBalance, createdAt, business_id) "
      "VALUES (10, 'Ravi', '', 'customer', 0, 500, '2026-01-01', 1);"
      "INSERT INTO items (id, name, unit, salePrice, purchasePrice, taxRate, stockQuantity, lowStockThreshold, "
      "business_id) VALUES (60, 'Rice', 'kg', 1, 1, 0, 8, 0, 1);"
      "INSERT INTO bank_accounts (id, accountDisplayName, bankName, openingBalance, currentBalance, createdAt, "
      "business_id) VALUES (50, 'SBI', 'x', 100, 400, '', 1);"
      "INSERT INTO cash_transactions (type, amount, date, business_id) VALUES ('cash_in', 5, '', 1);"
      "INSERT INTO invoices (invoiceNumber, type, partyName, date, subtotal, discountAmount, taxAmount, roundOff, "
      "grandTotal, paidAmount, balanceDue, paymentMode, isCancelled, business_id) "
      "VALUES ('INV-1', 'sale', 'Ravi', '2026-01-01', 100, 0, 0, 0, 100, 0, 100, 'cash', 0, 1);");
  AppProvider state(databaseServices());
  state.loadAllData();
  ASSERT_EQ(state.sales().size(), 1u);
  struct Answer {
    bool yes;
    int invoices;
  };
  // The refusal has to come first: it leaves the one invoice in place, which the confirmed round
  // then deletes. In the other order there would be nothing left to keep.
  for (const Answer& a : {Answer{false, 1}, Answer{true, 0}}) {
    QWidget window;
    window.resize(1366, 1000);
    auto* layout = new QVBoxLayout(&window);
    SettingsServices services;
    services.confirm = [&](QWidget*, const QString&, const QString&, const QString&) { return a.yes; };
    SettingsSession session(state);
    auto* page = new GeneralSettingsPage(session, services);
    layout->addWidget(page);
    window.show();
    page->findChild<QPushButton*>(QStringLiteral("resetAllTransactions"))->click();
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM invoices WHERE business_id = 1"), a.invoices);
    const auto bars = window.findChildren<QLabel*>(QStringLiteral("messageBar"));
    if (!a.yes) {
      EXPECT_TRUE(bars.isEmpty()) << "Cancel changes nothing and says nothing";
      continue;
    }
    ASSERT_FALSE(bars.isEmpty());
    EXPECT_EQ(bars.last()->text(), "All transactions deleted: party and bank balances are back at their opening balances, stock at 0.");
  }
  EXPECT_EQ(count("SELECT COUNT(*) AS n FROM cash_transactions WHERE business_id = 1"), 0);
  // The rows above were counted in the database; from here on the state is asked. The test does
  // not load it again, so the reset itself must have refreshed the figures in memory.
  EXPECT_TRUE(state.sales().empty());
  ASSERT_EQ(state.parties().size(), 1u);
  EXPECT_DOUBLE_EQ(state.parties()[0].currentBalance, 0.0);
  ASSERT_EQ(state.items().size(), 1u);
  EXPECT_DOUBLE_EQ(state.items()[0].stockQuantity, 0.0);
  // Found by its id and not by its position, so other accounts in the list do not matter.
  const auto sbi = std::find_if(state.bankAccounts().begin(), state.bankAccounts().end(),
                                [](const BankAccount& a) { return a.id == 50; });
  ASSERT_NE(sbi, state.bankAccounts().end());
  EXPECT_DOUBLE_EQ(sbi->currentBalance, 100.0) << "back at its opening balance";
}

}  // namespace
}  // namespace zelk::test
