/*
 * Checks how typed loyalty rules and point adjustments are parsed, validated and stored. The first
 * test calls the parsing functions directly, while the others open the real dialogs over a plain
 * window, fill fields found by object name, click the buttons and read back settings, balances,
 * passbook rows and messages. State and database come from the base fixture, so its SetUp has to
 * run before a dialog opens. A refused or failed save leaves its message inside the open dialog,
 * whereas a successful one reports on the window behind it.
 */
#include "screens/loyalty/loyalty_dialogs.h"

#include "../../services/party_books.h"
#include "widgets/message_bar.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

// Each field falls back by itself, so one bad value leaves its neighbours alone. A rate must be
// finite and above zero: "0", "-1", "inf" and "nan" give 100 for earning or 1 for redeeming. The
// minimum may be zero, so "0" stays 0 while "-5" and "x" become 10.
TEST(LoyaltyRules, FieldsThatAreNoUsableNumberTakeTheDefaults) {
  const struct {
    const char* earn;
    const char* redeem;
    const char* minimum;
    double earnRate, redeemRate, minimumPoints;
  } cases[] = {
      {"", "1", "10", 100, 1, 10},     {"150", "0", "10", 150, 1, 10},   {"100", "2.5", "-5", 100, 2.5, 10},
      {"100", "1", "0", 100, 1, 0},    {"abc", "-1", "x", 100, 1, 10},   {"inf", "nan", "12.5", 100, 1, 12.5},
  };
  for (const auto& c : cases) {
    const loyalty::Rules rules = loyalty::rulesFromFields(true, c.earn, c.redeem, c.minimum);
    EXPECT_EQ(rules.earnRate, c.earnRate) << c.earn;
    EXPECT_EQ(rules.redeemRate, c.redeemRate) << c.redeem;
    EXPECT_EQ(rules.minimumPoints, c.minimumPoints) << c.minimum;
  }
  // The deduct flag supplies the sign, so the typed amount itself has to be positive: "30" with
  // the flag gives -30, but "-5" is refused even though it reads as a number.
  EXPECT_EQ(loyalty::adjustmentPoints("30", true), -30);
  EXPECT_EQ(loyalty::adjustmentPoints("2.5", false), 2.5);
  for (const char* bad : {"", "0", "-5", "abc"}) EXPECT_FALSE(loyalty::adjustmentPoints(bad, false)) << bad;
}

class LoyaltyDialogsTest : public PartyBooksTest {
 protected:
  std::unique_ptr<QWidget> window;

  void SetUp() override {
    PartyBooksTest::SetUp();
    theme::apply();
    window = std::make_unique<QWidget>();
    window->resize(1000, 700);
    window->show();
  }
  void TearDown() override {
    // The window goes before the base fixture is torn down, so neither it nor its child widgets
    // outlive that teardown.
    window.reset();
    PartyBooksTest::TearDown();
  }
  // Null when no dialog is open, which lets the tests use it both to fetch a dialog and to prove
  // that none was opened or that one stayed open.
  static QWidget* modal() { return QApplication::activeModalWidget(); }
  QString message() const {
    // Only direct children count, so a bar inside a dialog is not mistaken for one on the window.
    // With several bars, the last in child order is read.
    const auto bars = window->findChildren<QLabel*>(QStringLiteral("messageBar"), Qt::FindDirectChildrenOnly);
    return bars.isEmpty() ? QString() : bars.last()->text();
  }
  static QString messageIn(QWidget* w) {
    const auto bars = w->findChildren<QLabel*>(QStringLiteral("messageBar"), Qt::FindDirectChildrenOnly);
    return bars.isEmpty() ? QString() : bars.last()->text();
  }
  // Writes the balance straight to the table, which adds no passbook row and bypasses the state,
  // so everything is reloaded before the stored party is returned.
  Party setPoints(const Party& p, double points) {
    db().execute("UPDATE parties SET loyaltyPoints = ? WHERE id = ?", {points, *p.id});
    state->loadAllData();
    return stored(p);
  }
  // Runs one adjustment from opening to confirming. A failed assertion here returns from this
  // helper only, and the calling test goes on.
  void adjust(const Party& p, const QString& amount, bool deduct, const QString& note = {}) {
    loyalty::showAdjustmentDialog(window.get(), *state, p);
    QWidget* d = modal();
    ASSERT_TRUE(d);
    if (deduct) d->findChild<QPushButton*>("loyalty:deduct")->click();
    d->findChild<QLineEdit*>("loyalty:points")->setText(amount);
    d->findChild<QLineEdit*>("loyalty:note")->setText(note);
    d->findChild<QPushButton*>("loyalty:confirm")->click();
    QApplication::processEvents();
  }
};

TEST_F(LoyaltyDialogsTest, TheRulesDialogStoresItsFieldsWithTheDefaultsForBadValues) {
  // A rate ending in a half shows that the field holds whole numbers: 150.5 appears as 151, and a
  // save then stores what the field shows.
  state->updateSetting("loyalty_earn_rate", "150.5");
  int saved = 0;
  loyalty::showRulesDialog(window.get(), *state, [&saved] { ++saved; });
  QWidget* d = modal();
  ASSERT_TRUE(d);
  EXPECT_EQ(d->findChild<QLineEdit*>("loyalty:earn")->text(), "151");
  EXPECT_EQ(d->findChild<QLineEdit*>("loyalty:redeem")->text(), "1.00");
  EXPECT_EQ(d->findChild<QLineEdit*>("loyalty:minimum")->text(), "10");
  EXPECT_TRUE(d->findChild<QCheckBox*>("loyalty:enabled")->isChecked());
  d->findChild<QLineEdit*>("loyalty:redeem")->setText("0");
  // A field that holds no number it may is refused by name, and nothing is stored.
  d->findChild<QLineEdit*>("loyalty:minimum")->setText("-5");
  d->findChild<QPushButton*>("loyalty:save")->click();
  QApplication::processEvents();
  EXPECT_EQ(saved, 0);
  EXPECT_EQ(messageIn(d), "Minimum Points: \"-5\" cannot be negative.");
  EXPECT_EQ(state->getSetting("loyalty_earn_rate"), "150.5");
  // A rate that reads but is no rate (0), and a blank minimum, keep their defaults.
  d->findChild<QLineEdit*>("loyalty:minimum")->clear();
  d->findChild<QPushButton*>("loyalty:save")->click();
  QApplication::processEvents();
  EXPECT_EQ(saved, 1);
  EXPECT_EQ(state->getSetting("loyalty_earn_rate"), "151.0") << "the shown rate saved unchanged";
  EXPECT_EQ(state->getSetting("loyalty_redeem_rate"), "1.0");
  EXPECT_EQ(state->getSetting("loyalty_min_redeem_points"), "10.0");
  EXPECT_EQ(message(), "Loyalty rules updated successfully!");

  // Opened without a callback this time, so saving has to work when nobody asked to be told. The
  // blank earn field stores the default 100.
  loyalty::showRulesDialog(window.get(), *state);
  d = modal();
  d->findChild<QLineEdit*>("loyalty:earn")->clear();
  d->findChild<QPushButton*>("loyalty:save")->click();
  EXPECT_EQ(state->getSetting("loyalty_earn_rate"), "100.0");
}

TEST_F(LoyaltyDialogsTest, FailedWritesKeepTheDialogOpenWithARedMessage) {
  auto shownKind = [](QWidget* w) {
    const auto bars = w->findChildren<QLabel*>(QStringLiteral("messageBar"), Qt::FindDirectChildrenOnly);
    // -1 stands for no bar at all, keeping that case apart from a real message kind.
    return bars.isEmpty() ? -1 : bars.last()->property("kind").toInt();
  };
  int saved = 0;
  loyalty::showRulesDialog(window.get(), *state, [&saved] { ++saved; });
  QWidget* d = modal();
  ASSERT_TRUE(d);
  d->findChild<QLineEdit*>("loyalty:earn")->setText("250");
  db().exec("PRAGMA query_only = 1");
  d->findChild<QPushButton*>("loyalty:save")->click();
  db().exec("PRAGMA query_only = 0");
  QApplication::processEvents();
  EXPECT_EQ(modal(), d);
  EXPECT_EQ(saved, 0);
  EXPECT_EQ(messageIn(d), "Could not save the loyalty rules. Please try again.");
  EXPECT_EQ(shownKind(d), int(MessageKind::Error));
  // The rate held by the state must not run ahead of the database: it is still 100, not the 250
  // typed into the field.
  EXPECT_DOUBLE_EQ(state->loyaltyEarnRate(), 100);
  d->close();
  QApplication::processEvents();

  const Party p = setPoints(party("Mehta Stores"), 20);
  // Blocks only the passbook insert, so the balance update could still succeed. RAISE(ABORT)
  // undoes just the failing statement, which means the balance stays at 20 instead of 70 only if
  // the adjustment as a whole is rolled back.
  db().exec("CREATE TEMP TRIGGER refuse BEFORE INSERT ON loyalty_transactions "
            "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
  loyalty::showAdjustmentDialog(window.get(), *state, p);
  d = modal();
  ASSERT_TRUE(d);
  d->findChild<QLineEdit*>("loyalty:points")->setText("50");
  d->findChild<QPushButton*>("loyalty:confirm")->click();
  QApplication::processEvents();
  db().exec("DROP TRIGGER refuse");
  EXPECT_EQ(modal(), d);
  EXPECT_TRUE(messageIn(d).startsWith("Could not adjust the points")) << messageIn(d).toStdString();
  EXPECT_EQ(shownKind(d), int(MessageKind::Error));
  EXPECT_DOUBLE_EQ(stored(p).loyaltyPoints, 20) << "the balance moved without its passbook row";
  d->close();
  QApplication::processEvents();
}

TEST_F(LoyaltyDialogsTest, AStaffUserWithoutSettingsEditIsRefusedTheRules) {
  SyncUser user;
  user.id = 4;
  user.name = "Ravi";
  user.phone = "9811122233";
  // The right to view settings is granted on purpose, so the refusal has to come from the missing
  // edit right.
  user.permissions = PermissionMap{{"Settings", ActionPermissions{{"view", true}, {"edit", false}}}};
  state->setCurrentUser(user);
  loyalty::showRulesDialog(window.get(), *state);
  EXPECT_FALSE(modal());
  // With no dialog to carry it, the refusal appears on the window.
  EXPECT_EQ(message(), accessDeniedMessage("Configure Loyalty Rules"));
}

TEST_F(LoyaltyDialogsTest, AdjustmentsAddDeductToZeroAndRefuseBadAmounts) {
  Party p = setPoints(party("Mehta Stores"), 20);
  adjust(p, "50", false);
  EXPECT_DOUBLE_EQ(stored(p).loyaltyPoints, 70);
  RowList rows = state->getLoyaltyTransactions();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]["points"], 50.0);
  // A blank note is replaced by this standard text; a typed one is trimmed, as the second
  // adjustment shows.
  EXPECT_EQ(rows[0]["notes"], "Manual adjustment by admin");
  EXPECT_EQ(message(), "Points updated for Mehta Stores!");

  p = setPoints(p, 20);
  // Deducting 30 from 20 stops at zero, so the row records -20 and the passbook still agrees with
  // the balance.
  adjust(p, "30", true, "  Correction  ");
  EXPECT_DOUBLE_EQ(stored(p).loyaltyPoints, 0);
  rows = state->getLoyaltyTransactions();
  // The newest row comes first, so index 0 is now the deduction and no longer the earlier credit
  // of 50.
  EXPECT_EQ(rows[0]["points"], -20.0) << "the row holds what was taken";
  EXPECT_EQ(rows[0]["notes"], "Correction");

  for (const char* bad : {"", "0", "-5"}) {
    loyalty::showAdjustmentDialog(window.get(), *state, stored(p));
    QWidget* d = modal();
    ASSERT_TRUE(d);
    d->findChild<QLineEdit*>("loyalty:points")->setText(bad);
    d->findChild<QPushButton*>("loyalty:confirm")->click();
    EXPECT_EQ(modal(), d) << "the dialog stays open";
    EXPECT_EQ(messageIn(d), "Please enter valid points amount.");
    // Closed before the next round, so that modal() finds the new dialog and not this one.
    d->close();
    QApplication::processEvents();
  }
  // Just the two accepted adjustments left rows; the three refused amounts wrote nothing.
  EXPECT_EQ(state->getLoyaltyTransactions().size(), 2u);
}

}  // namespace
}  // namespace zelk::test
