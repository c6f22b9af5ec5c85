/*
 * Changes stored parties through the edit dialog and reads the store back, to show what an update
 * writes and what it leaves alone. Each dialog starts from a copy of the party, while documents or
 * points may be posted after it opened, so the tests compare with the store and not with that
 * copy. Refusals and failing writes must leave both the party and the callback's list untouched.
 * The last test goes through the parties page instead and deletes a party that has documents.
 */
#include "screens/parties/edit_party_dialog.h"

#include "parties_fixture.h"
#include "screens/parties/party_ledger_view.h"
#include "widgets/confirmation_dialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace zelk::test {
namespace {

class EditPartyDialogTest : public PartiesPageTest {
 protected:
  std::vector<Party> updated;

  // The window is created once and reused, so a test can open several dialogs in turn. The party
  // is passed as the caller's copy, which is why tests hand over a freshly stored one.
  EditPartyDialog& dialog(const Party& p, EditPartyDialog::Variant variant = EditPartyDialog::Variant::partiesPage) {
    if (!window) host(1000);
    auto* d = new EditPartyDialog(window.get(), *state, p, variant, [this](const Party& saved) { updated.push_back(saved); });
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->show();
    QApplication::processEvents();
    return *d;
  }
  // Gives null without a failure when the field is absent; the detail page test relies on that to
  // show that a field is not offered.
  static QLineEdit* field(QWidget& d, const char* name) { return d.findChild<QLineEdit*>(QString::fromLatin1(name)); }
  static void set(QWidget& d, const char* name, const QString& text) {
    field(d, name)->clear();
    QTest::keyClicks(field(d, name), text);
  }
  static void update(QWidget& d) { QTest::mouseClick(d.findChild<QPushButton*>("editParty:update"), Qt::LeftButton); }
};

TEST_F(EditPartyDialogTest, ANewOpeningBalanceMovesTheCurrentBalanceByTheDifference) {
  const Party p = party("Mehta Stores", -200);
  post(p, InvoiceType::sale, 150);
  // The sale of 150 brings the opening -200 to -50, so the opening and current balances differ
  // before the edit.
  ASSERT_DOUBLE_EQ(stored(p).currentBalance, -50);
  EditPartyDialog& d = dialog(stored(p));
  EXPECT_EQ(field(d, "editParty:opening")->text(), "-200.00");
  screenshot(d, "edit_party");
  set(d, "editParty:opening", "300");
  update(d);
  EXPECT_DOUBLE_EQ(stored(p).openingBalance, 300);
  // The opening balance rises from -200 to 300, by 500, and the current balance moves with it from
  // -50 to 450. Copying the new opening balance over it would lose the sale.
  EXPECT_DOUBLE_EQ(stored(p).currentBalance, 450);
  ASSERT_EQ(updated.size(), 1u);
  EXPECT_DOUBLE_EQ(updated[0].currentBalance, 450);
}

TEST_F(EditPartyDialogTest, AStaleCopyNeverWritesBackTheBalanceOrThePoints) {
  const Party p = party("Mehta Stores", 0);
  // The dialog's copy holds a balance of 0 and no points. Both change in the store below, so
  // writing the whole copy back would undo them.
  EditPartyDialog& d = dialog(stored(p));
  post(p, InvoiceType::sale, 800);  // posted while the dialog is open
  state->adjustPartyLoyaltyPoints(*p.id, "bonus", 40);
  set(d, "editParty:phone", "");
  d.findChild<QLineEdit*>("editParty:gstin")->clear();
  update(d);
  EXPECT_DOUBLE_EQ(stored(p).currentBalance, 800);
  EXPECT_DOUBLE_EQ(stored(p).loyaltyPoints, 40);
  // An emptied phone is stored as a dash, an emptied GSTIN as no value at all.
  EXPECT_EQ(stored(p).phone, "-");
  EXPECT_FALSE(stored(p).gstin);
}

TEST_F(EditPartyDialogTest, RefusedInputShowsAMessageAndChangesNothing) {
  const Party p = party("Mehta Stores", 100);
  // Each row spoils one field of an otherwise valid party. "1,0,0" is refused because its commas
  // do not group the digits, although correctly placed commas are accepted.
  const struct {
    const char* field;
    const char* text;
    const char* message;
  } cases[] = {
      {"editParty:name", "  ", "Please enter Party Name"},
      {"editParty:opening", "1,0,0", "Opening Balance is not a valid amount: 1,0,0"},
      {"editParty:credit", "lots", "Credit Limit is not a valid amount: lots"},
      {"editParty:gstin", "27AAPFU0939F1ZX",
       "GSTIN: This GSTIN's last character does not match the rest: check it for a typing mistake"},
  };
  for (const auto& c : cases) {
    // A new dialog from the stored party for each row, so the bad value of one row cannot cause
    // the message of the next.
    EditPartyDialog& d = dialog(stored(p));
    set(d, c.field, QString::fromLatin1(c.text));
    update(d);
    EXPECT_EQ(messageIn(&d), c.message) << c.field;
    EXPECT_TRUE(d.isVisible()) << c.field;
    d.close();
  }
  EXPECT_TRUE(updated.empty());
  EXPECT_EQ(stored(p).name, "Mehta Stores");
}

// The party's State opens on its own (the company's when none is on record), is stored, and a
// valid GSTIN sets it to the state the GSTIN names.
TEST_F(EditPartyDialogTest, TheStateIsChosenStoredAndFollowsAValidGstin) {
  db().execute("UPDATE businesses SET state = 'Maharashtra' WHERE id = 1");
  // The update went straight to the database, so the state has to read it again before the dialog
  // can offer the company's new state.
  state->loadAllData();
  const Party p = party("Mehta Stores", 0);
  {
    EditPartyDialog& d = dialog(stored(p));
    auto* choice = d.findChild<QComboBox*>("editParty:state");
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->currentText(), "Maharashtra");
    choice->setCurrentText(QStringLiteral("Goa"));
    update(d);
  }
  EXPECT_EQ(stored(p).state, "Goa");
  {
    EditPartyDialog& d = dialog(stored(p));
    EXPECT_EQ(d.findChild<QComboBox*>("editParty:state")->currentText(), "Goa");
    set(d, "editParty:gstin", "29abcde1234f1zw");
    // The state changes while the GSTIN is typed, before the update is pressed: 29 stands for
    // Karnataka and replaces the Goa chosen earlier.
    EXPECT_EQ(d.findChild<QComboBox*>("editParty:state")->currentText(), "Karnataka");
    update(d);
  }
  EXPECT_EQ(stored(p).state, "Karnataka");
  EXPECT_EQ(stored(p).gstin.value_or(""), "29ABCDE1234F1ZW");
}

// A GSTIN kept from an import that fails the check is marked, but only a changed GSTIN has to
// pass it: the party's other fields can be edited meanwhile.
TEST_F(EditPartyDialogTest, AKeptGstinToCheckIsMarkedAndOnlyAChangedOneMustPass) {
  Party p;
  p.name = "Old Books Traders";
  p.phone = "9876500001";
  p.gstin = "27AAPFU0939F1ZW";
  // Adding through the state accepts the GSTIN although its last character should be V, which
  // gives the test a stored number that fails the check.
  p = state->addParty(p);
  {
    EditPartyDialog& d = dialog(stored(p));
    QLineEdit* gstin = field(d, "editParty:gstin");
    EXPECT_EQ(gstin->toolTip(), "GSTIN to check: This GSTIN's last character does not match the rest: check it for a "
                                "typing mistake");
    EXPECT_FALSE(gstin->styleSheet().isEmpty());
    set(d, "editParty:name", "Old Books & Co");
    update(d);
  }
  // The rename went through with the failing GSTIN still in its field, as the number itself was
  // not changed.
  EXPECT_EQ(stored(p).name, "Old Books & Co");
  EXPECT_EQ(stored(p).gstin, QString("27AAPFU0939F1ZW"));
  {
    EditPartyDialog& d = dialog(stored(p));
    set(d, "editParty:gstin", "27AAPFU0939F1ZX");
    update(d);
    // Going from one wrong number to another counts as a change and is refused; the dialog stays
    // open, and the next value is typed into the same field.
    EXPECT_EQ(messageIn(&d), "GSTIN: This GSTIN's last character does not match the rest: check it for a typing mistake");
    set(d, "editParty:gstin", "27aapfu0939f1zv");
    EXPECT_TRUE(field(d, "editParty:gstin")->styleSheet().isEmpty()) << "the mark goes with the mistake";
    update(d);
  }
  EXPECT_EQ(stored(p).gstin, QString("27AAPFU0939F1ZV"));
}

TEST_F(EditPartyDialogTest, AFailingUpdateShowsARedBarAndKeepsTheDialog) {
  const Party p = party("Mehta Stores", 100);
  // Created after the party was added. It refuses updates and not inserts, so the failure comes
  // from the edit alone.
  db().execute("CREATE TRIGGER refuse BEFORE UPDATE ON parties BEGIN SELECT RAISE(ABORT, 'database is locked'); END");
  EditPartyDialog& d = dialog(stored(p));
  set(d, "editParty:name", "Renamed");
  update(d);
  EXPECT_TRUE(messageIn(&d).startsWith("Failed to update party: ")) << messageIn(&d).toStdString();
  EXPECT_TRUE(messageIn(&d).contains("database is locked"));
  EXPECT_TRUE(d.isVisible());
  EXPECT_EQ(stored(p).name, "Mehta Stores");
}

TEST_F(EditPartyDialogTest, TheDetailPageVersionKeepsWhatItDoesNotShow) {
  Party p = party("Mehta Stores", 100);
  p.shippingAddress = QStringLiteral("Dock 4");
  p.partyGroup = "Wholesale Club";
  p.creditLimit = 5000;
  // Puts values in the store that this version of the dialog has no field for, along with the
  // credit limit, which it does show.
  state->updateParty(p);
  EditPartyDialog& d = dialog(stored(p), EditPartyDialog::Variant::detailPage);
  EXPECT_EQ(field(d, "editParty:opening"), nullptr);
  set(d, "editParty:credit", "");
  update(d);
  EXPECT_DOUBLE_EQ(stored(p).creditLimit, 5000) << "an empty limit leaves the old one here";
  EXPECT_EQ(stored(p).shippingAddress.value_or(""), "Dock 4");
  EXPECT_EQ(stored(p).partyGroup, "Wholesale Club");
}

TEST_F(EditPartyDialogTest, DeletingKeepsTheDocumentsUnderNoParty) {
  const Party p = party("Mehta Stores", 100);
  // A second party, so that one is left to be selected after the deletion.
  party("Arora Stores", 0);
  post(p, InvoiceType::sale, 250);
  PartiesScreen& page = open(1280);
  page.openParty(*p.id);
  const size_t documents = state->invoices().size();
  EXPECT_EQ(deletePartyQuestion(stored(p)),
            "Are you sure you want to delete \"Mehta Stores\"? This action cannot be undone.");
  // Set up before the click, so the confirmation is answered as soon as it opens.
  whenModal([](QWidget* modal) {
    if (auto* confirm = qobject_cast<ConfirmationDialog*>(modal)) confirm->confirmButton()->click();
  });
  QTest::mouseClick(page.findChild<QWidget*>("parties:delete"), Qt::LeftButton);
  settle();
  EXPECT_EQ(state->parties().size(), 1u);
  // The sale is still there although its party is gone.
  EXPECT_EQ(state->invoices().size(), documents);
  EXPECT_EQ(page.selectedParty()->name, "Arora Stores") << "the first listed party is chosen";
  // Arora Stores has no documents and no opening balance, so an empty ledger shows that the kept
  // sale did not move over to it.
  EXPECT_EQ(page.ledgerView()->model().rowCount(), 0);
}

}  // namespace
}  // namespace zelk::test
