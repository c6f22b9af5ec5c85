/*
 * Works the add-party dialog the way a user does, typing and clicking on widgets found by object
 * name, and checks the outcome in the store, in the callback's list and in the message shown. The
 * helper opens the dialog over a host window of a chosen width, since that width decides between
 * the wide and the compact form. Saving runs from the fields through the checks into the state,
 * and from there back to the callback. The look-up tests also wait for the dialog's finished
 * signal, because a GSTIN can be answered later than it is typed.
 */
#include "screens/parties/add_party_dialog.h"

#include "parties_fixture.h"
#include "services/http_client.h"
#include "support/loopback_server.h"
#include "support/test_tls.h"

#include <QComboBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace zelk::test {
namespace {

// The vector receives what the dialog's callback hands back, so a test can tell a stored party
// from one that was also reported, and how often.
class AddPartyDialogTest : public PartiesPageTest {
 protected:
  std::vector<Party> added;

  // The host window must exist first, because the layout follows its width. The dialog deletes
  // itself on close, so the returned reference must not be used after a save or close that may
  // have ended it; tests that go on looking hold a QPointer.
  AddPartyDialog& dialog(int width, const QString& name = {}, PartyType type = PartyType::customer) {
    host(width);
    auto* d = new AddPartyDialog(window.get(), *state, name, type, [this](const Party& p) { added.push_back(p); });
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->show();
    QApplication::processEvents();
    return *d;
  }
  // A missing widget is recorded as a failure but the null is still returned, so a caller that
  // uses the result at once would crash after the message naming the widget.
  template <class W = QLineEdit>
  static W* find(QWidget& d, const char* name) {
    W* w = d.findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  // Sends real key events after clearing, so the handlers that react to user edits run for each
  // character. An empty text just clears the field.
  static void type(QWidget& d, const char* name, const QString& text) {
    auto* edit = find(d, name);
    edit->clear();
    QTest::keyClicks(edit, text);
  }
  static void click(QWidget& d, const char* name) { QTest::mouseClick(find<QPushButton>(d, name), Qt::LeftButton); }
  // Compares the name exactly, with its case and blanks, so finding a party by its trimmed name
  // also proves that it was stored trimmed.
  std::optional<Party> storedNamed(const QString& name) {
    for (const Party& p : state->parties())
      if (p.name == name) return p;
    return std::nullopt;
  }
};

TEST_F(AddPartyDialogTest, TheWindowWidthChoosesTheLayoutAndTheWideWidth) {
  // 699 is the last compact width and 700 the first wide one.
  EXPECT_TRUE(addPartyLayoutFor(699).compact);
  // The first two widths are 95 percent of the window: 700 gives 665 and 720 gives 684. 1000 would
  // give 950 that way but gets 750, the upper limit.
  for (const auto& [window, width] : {std::pair{700, 665}, {720, 684}, {1000, 750}}) {
    EXPECT_FALSE(addPartyLayoutFor(window).compact) << window;
    EXPECT_EQ(addPartyLayoutFor(window).width, width) << window;
  }
  EXPECT_EQ(dialog(1000).width(), 750);
}

TEST_F(AddPartyDialogTest, SavingStoresTheFormAndHandsTheNewPartyBackOnce) {
  AddPartyDialog& d = dialog(1000, "  Gupta Kirana  ");
  type(d, "party:opening", "1,500");
  // A negative credit limit is accepted and stored with its sign.
  type(d, "party:credit", "-100");
  type(d, "party:gstin", "07aaaaa0000a1z4");
  find<QPlainTextEdit>(d, "party:billing")->setPlainText("  Chandni Chowk ");
  screenshot(d, "add_party_wide");
  click(d, "party:save");
  const auto p = storedNamed("Gupta Kirana");
  ASSERT_TRUE(p) << "the name is stored trimmed";
  // The phone was never filled in; the store keeps a dash for it instead of an empty text.
  EXPECT_EQ(p->phone, "-");
  EXPECT_DOUBLE_EQ(p->openingBalance, 1500);
  // A new party has no documents yet, so its current balance starts equal to the opening balance.
  EXPECT_DOUBLE_EQ(p->currentBalance, 1500);
  EXPECT_DOUBLE_EQ(p->creditLimit, -100);
  EXPECT_EQ(p->gstin.value_or(""), "07AAAAA0000A1Z4") << "stored upper-cased";
  EXPECT_EQ(p->address.value_or(""), "Chandni Chowk");
  ASSERT_EQ(added.size(), 1u);
  // The callback gets the party as stored, with the id it was given there, not the bare form
  // values.
  EXPECT_EQ(added[0].id, p->id);
  // The success message is looked for in the host window, unlike the refusals, which appear in the
  // dialog that stays open.
  EXPECT_TRUE(messageIn(window.get()).contains("saved successfully"));
}

// Enter in a one-line field saves, in both layouts; it never presses the GSTIN's fetch that
// stands next to the name.
TEST_F(AddPartyDialogTest, EnterInAFieldSavesTheParty) {
  for (const auto& [width, name] : {std::pair{1000, "Ramesh Kumar"}, {600, "Suresh Patel"}}) {
    SCOPED_TRACE(width);
    AddPartyDialog& d = dialog(width);
    // A successful save closes the dialog, which may delete it; the pointer then turns null and
    // the checks below can ask before touching it.
    QPointer<AddPartyDialog> guard(&d);
    type(d, "party:name", QString::fromLatin1(name));
    QTest::keyClick(find(d, "party:name"), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(storedNamed(QString::fromLatin1(name)));
    if (guard) {
      EXPECT_EQ(messageIn(guard.data()).toStdString(), "") << "the fetch was pressed";
    }
    // Deleted and merely hidden both count as closed, as the deletion may come later than the
    // closing.
    EXPECT_TRUE(guard.isNull() || !guard->isVisible());
  }
}

TEST_F(AddPartyDialogTest, BadNamesAndAmountsAreRefusedAndChangeNothing) {
  // Serves as the duplicate for the second case and as the one party the count below expects.
  party("Alpha Traders");
  // Each row has a single bad value, so its message can come from one check alone. The duplicate
  // differs from the stored name in case only. "1.500,00" is refused rather than read as 1500 or
  // 1.5. The last GSTIN has the right shape but ends in W, where the check character for the rest
  // is V.
  const struct {
    const char* name;
    const char* opening;
    const char* gstin;
    const char* message;
  } cases[] = {
      {"   ", "0", "", "Please enter Party Name"},
      {"ALPHA TRADERS", "0", "", "Party \"ALPHA TRADERS\" already exists!"},
      {"Beta", "abc", "", "Opening Balance is not a valid amount: abc"},
      {"Beta", "1.500,00", "", "Opening Balance is not a valid amount: 1.500,00"},
      {"Beta", "0", "27AAPFU0939F1KP", "GSTIN: The 14th character of a GSTIN is Z, 1 to 9 or A to J; \"K\" is none"},
      {"Beta", "0", "27aapfu0939f1zw",
       "GSTIN: This GSTIN's last character does not match the rest: check it for a typing mistake"},
  };
  for (const auto& c : cases) {
    AddPartyDialog& d = dialog(1000);
    // Rows with the name "Beta" can repeat it because none of them gets stored.
    type(d, "party:name", c.name);
    type(d, "party:opening", c.opening);
    type(d, "party:gstin", c.gstin);
    click(d, "party:save");
    EXPECT_EQ(messageIn(&d), c.message) << c.name;
    EXPECT_TRUE(d.isVisible()) << c.name;
    // One party means Alpha Traders alone: the refusal came before anything was written.
    EXPECT_EQ(state->parties().size(), 1u) << c.name;
    d.close();
  }
  EXPECT_TRUE(added.empty());
}

// A registered party's bills are B2B supplies that name its GSTIN: without one it is refused.
TEST_F(AddPartyDialogTest, ARegisteredPartyWithoutAGstinIsRefused) {
  const struct {
    const char* gstType;
    const char* gstin;
    const char* message;  // none: saved
  } cases[] = {
      {"Registered/Regular", "",
       "A Registered/Regular party needs its GSTIN: enter the GSTIN, or choose Unregistered/Consumer as the GST Type."},
      {"Composition", "   ",
       "A Composition party needs its GSTIN: enter the GSTIN, or choose Unregistered/Consumer as the GST Type."},
      {"Registered/Regular", "29AAPFU0939F1ZR", nullptr},
      {"Unregistered/Consumer", "", nullptr},
  };
  // Numbers the names, so no round is refused as a duplicate of an earlier one.
  int round = 0;
  size_t saved = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gstType);
    AddPartyDialog& d = dialog(1000, QStringLiteral("Party %1").arg(++round));
    QPointer<AddPartyDialog> guard(&d);
    find(d, "party:gstin")->setText(QString::fromLatin1(c.gstin));
    auto* gstType = find<QComboBox>(d, "party:gstType");
    gstType->setCurrentText(QString::fromLatin1(c.gstType));
    // Setting the text from code does not emit textActivated, which Qt keeps for a user's choice,
    // so the signal is sent by hand to run the dialog's handler. It comes after the GSTIN is set,
    // so the chosen type is the last word.
    emit gstType->textActivated(gstType->currentText());
    // Save and New leaves the dialog open after a success too, which is why the round closes it
    // itself.
    click(d, "party:saveNew");
    if (c.message) {
      EXPECT_EQ(messageIn(&d), c.message);
      EXPECT_EQ(added.size(), saved);
    } else {
      // The expected count grows with each accepted row and stays put for a refused one, so a
      // party reported by mistake shows in its own round.
      EXPECT_EQ(added.size(), ++saved);
    }
    if (guard) d.close();
  }
  // Two of the four rows are accepted: the registered party with a GSTIN and the unregistered one
  // without.
  EXPECT_EQ(state->parties().size(), 2u);

  // The compact form has no GST type of its own: the GSTIN marks the party registered, and
  // taking the GSTIN out takes the mark with it.
  AddPartyDialog& d = dialog(600, "Compact Stores");
  // The first two digits are enough for the fetch to mark the party registered; the number need
  // not be complete.
  type(d, "party:gstin", "29");
  click(d, "party:fetch");
  EXPECT_EQ(d.gstType(), "Registered/Regular");
  find(d, "party:gstin")->selectAll();
  // With everything selected, one Backspace empties the field in a single edit.
  QTest::keyClick(find(d, "party:gstin"), Qt::Key_Backspace);
  EXPECT_EQ(d.gstType(), "Unregistered/Consumer");
  // Succeeds without a GSTIN because the type has gone back to unregistered; had the mark stayed,
  // the save would be refused as above.
  click(d, "party:save");
  EXPECT_TRUE(storedNamed("Compact Stores"));
}

TEST_F(AddPartyDialogTest, TheDirectionOfTheOpeningBalance) {
  // A positive balance is what the party owes, a negative one what is owed to it. The wide form
  // keeps a customer's typed sign and turns a supplier's 1500 into -1500. The compact form takes
  // the sign from its direction buttons: pay makes a customer's 1500 into -1500, and a supplier
  // gets that direction without a click. "1,00,000" is Indian grouping for 100000.
  const struct {
    int width;
    PartyType type;
    const char* opening;
    bool pay;  // compact only
    double stored;
  } cases[] = {
      {1000, PartyType::customer, "-1500", false, -1500}, {1000, PartyType::supplier, "1500", false, -1500},
      {1000, PartyType::customer, "1,00,000", false, 100000}, {480, PartyType::customer, "1500", true, -1500},
      {480, PartyType::supplier, "1500", false, -1500},
  };
  int n = 0;
  for (const auto& c : cases) {
    const QString name = QStringLiteral("P%1").arg(++n);
    AddPartyDialog& d = dialog(c.width, name, c.type);
    type(d, "party:opening", c.opening);
    if (c.pay) click(d, "party:pay");
    click(d, "party:save");
    // Stops the test when the party is missing, as the next line reads through the optional.
    ASSERT_TRUE(storedNamed(name)) << name.toStdString();
    EXPECT_DOUBLE_EQ(storedNamed(name)->openingBalance, c.stored) << name.toStdString();
  }
}

TEST_F(AddPartyDialogTest, ChoosingSupplierThenCustomerResetsTheCompactDirection) {
  AddPartyDialog& d = dialog(480, "Ravi");
  EXPECT_TRUE(d.isCompact());
  // Moves the direction away from the customer's default, so the receive button being checked at
  // the end shows that changing the type reset it.
  click(d, "party:pay");
  click(d, "party:supplier");
  click(d, "party:customer");
  EXPECT_TRUE(find<QPushButton>(d, "party:receive")->isChecked());
  // Unfolds the part of the compact form that holds the GSTIN section.
  click(d, "party:expander");
  screenshot(d, "add_party_compact");
  EXPECT_TRUE(find(d, "party:gstinSection")->isVisible());
}

TEST_F(AddPartyDialogTest, AFailingStoreKeepsTheValuesAndSaveAndNewEmptiesOnlyAfterSuccess) {
  // The trigger makes SQLite abort each insert into the table, so the save fails in the real store
  // after the form's own checks have passed.
  db().execute("CREATE TRIGGER refuse BEFORE INSERT ON parties BEGIN SELECT RAISE(ABORT, 'disk is full'); END");
  AddPartyDialog& d = dialog(1000, "Kumar Bros");
  type(d, "party:phone", "9811111111");
  click(d, "party:saveNew");
  EXPECT_TRUE(messageIn(&d).startsWith("Failed to save party: ")) << messageIn(&d).toStdString();
  EXPECT_EQ(find(d, "party:name")->text(), "Kumar Bros");
  EXPECT_EQ(find(d, "party:phone")->text(), "9811111111");
  // The buttons must be usable again after a failure, or the user could not retry with the values
  // kept.
  EXPECT_TRUE(find<QPushButton>(d, "party:save")->isEnabled());
  click(d, "party:save");
  EXPECT_TRUE(d.isVisible()) << "a failed Save keeps the dialog open";
  EXPECT_TRUE(added.empty());

  // The same dialog now saves the values it kept; nothing is typed again.
  db().execute("DROP TRIGGER refuse");
  click(d, "party:saveNew");
  EXPECT_TRUE(storedNamed("Kumar Bros"));
  EXPECT_EQ(find(d, "party:name")->text(), "");
  // The emptied form goes back to its starting values, so the opening balance reads "0" and not an
  // empty text.
  EXPECT_EQ(find(d, "party:opening")->text(), "0");
  // The two failed attempts reported nothing; the one entry is the successful save.
  EXPECT_EQ(added.size(), 1u);
}

TEST_F(AddPartyDialogTest, FetchWithAShortGstinSetsTheStateAndWarns) {
  AddPartyDialog& d = dialog(1000);
  click(d, "party:fetch");
  EXPECT_EQ(messageIn(&d), "Please enter a 15-digit GSTIN");
  EXPECT_EQ(d.workingState(), state->currentBusiness()->state) << "the company's state until a GSTIN names another";
  // Five characters are too few for a look-up, but the first two already name the state: 27 is
  // Maharashtra. The warning counts what was typed, here 5.
  type(d, "party:gstin", "27abc");
  click(d, "party:fetch");
  EXPECT_EQ(d.workingState(), "Maharashtra");
  EXPECT_EQ(d.gstType(), "Registered/Regular");
  EXPECT_EQ(find<QComboBox>(d, "party:state")->currentText(), "Maharashtra");
  EXPECT_TRUE(messageIn(&d).contains("(Aapne 5 digits dale hain)"));
}

TEST_F(AddPartyDialogTest, AFifteenCharacterGstinFillsFromTheBooksAndOnlyBlankContactFields) {
  Party known;
  known.name = "Patel Agencies";
  known.phone = "9822222222";
  known.email = "patel@example.com";
  known.gstin = "27AAPFU0939F1ZV";
  known.address = "Pune";
  // The party goes into the books first, so the look-up can answer from there.
  state->addParty(known);
  AddPartyDialog& d = dialog(1000, "typed name");
  // Typed before the look-up, so it must survive it, while the blank e-mail gets filled. The name
  // is treated differently: the one from the books replaces "typed name".
  type(d, "party:phone", "9000000000");
  QEventLoop loop;
  // Connected before the typing, because the fifteenth character starts the look-up by itself and
  // a quick answer could otherwise be missed.
  QObject::connect(&d, &AddPartyDialog::lookupFinished, &loop, &QEventLoop::quit);
  type(d, "party:gstin", "27aapfu0939f1zv");
  // The look-up may be over already; waiting then would be for a signal that has been sent.
  if (d.isFetching()) loop.exec();
  EXPECT_EQ(find(d, "party:name")->text(), "Patel Agencies");
  EXPECT_EQ(find(d, "party:phone")->text(), "9000000000");
  EXPECT_EQ(find(d, "party:email")->text(), "patel@example.com");
  EXPECT_EQ(find<QPlainTextEdit>(d, "party:billing")->toPlainText(), "Pune");
  EXPECT_EQ(messageIn(&d), "✅ Auto-filled: Patel Agencies (Maharashtra)");
}

// A GSTIN the books and the service do not know gives its state alone; the name is asked for
// only while none is typed.
TEST_F(AddPartyDialogTest, AStateOnlyLookUpAsksForANameOnlyWhenNoneIsTyped) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "ℹ️ State auto-filled (Karnataka) from GSTIN. Enter name manually."},
      {"Ravi Traders", "ℹ️ State auto-filled (Karnataka) from GSTIN."},
  };
  for (const auto& [typed, said] : cases) {
    SCOPED_TRACE(typed);
    AddPartyDialog& d = dialog(1000, QString::fromUtf8(typed));
    QEventLoop loop;
    QObject::connect(&d, &AddPartyDialog::lookupFinished, &loop, &QEventLoop::quit);
    // Ends the wait after five seconds if no answer comes, so the checks fail instead of the test
    // hanging.
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    type(d, "party:gstin", "29aaaaa0000a1z5");
    if (d.isFetching()) loop.exec();
    EXPECT_EQ(find(d, "party:name")->text(), QString::fromUtf8(typed));
    EXPECT_EQ(messageIn(&d), QString::fromUtf8(said));
    d.close();
    QApplication::processEvents();
  }
}

TEST_F(AddPartyDialogTest, AnOvertakenLookUpChangesNothing) {
  // The dialog's client speaks HTTPS, so the local server needs a certificate for localhost, and
  // the client is told below to accept the authority that issued it.
  test::TestPki pki;
  const auto cert = pki.serverCert(QStringLiteral("localhost"));
  LoopbackHttps maker(cert.certPath.toStdString().c_str(), cert.keyPath.toStdString().c_str());
  maker.routes().Get(R"(/api/gst/lookup/(.*))", [](const httplib::Request& req, httplib::Response& res) {
    // The first GSTIN is answered 400 ms late, so the reply to the second one overtakes it.
    const bool slow = req.matches[1] == "27AAAAA1111A1Z1";
    if (slow) std::this_thread::sleep_for(std::chrono::milliseconds(400));
    res.set_content(slow ? R"({"success":true,"tradeName":"Old Co"})" : R"({"success":true,"tradeName":"New Co"})",
                    "application/json");
  });
  ASSERT_TRUE(maker.start());
  HttpClient http;
  ConnectionPolicy policy;
  policy.caBundlePath = pki.caCertPath();
  http.setPolicy(policy);
  AddPartyDialog& d = dialog(1000);
  d.lookupSources().apiBaseUrl = QStringLiteral("https://localhost:%1").arg(maker.port());
  d.lookupSources().http = &http;
  int finished = 0;
  QEventLoop loop;
  QObject::connect(&d, &AddPartyDialog::lookupFinished, &loop, [&] {
    // The overtaken look-up reports its end as well. Waiting for both means the late "Old Co" has
    // arrived before the name is checked; stopping at the first would prove nothing.
    if (++finished == 2) loop.quit();
  });
  QTimer::singleShot(5000, &loop, &QEventLoop::quit);
  d.autoFill("27AAAAA1111A1Z1");
  // Started while the first is still running, which makes the first one out of date.
  d.autoFill("27AAAAA2222A1Z2");
  loop.exec();
  // Fails if the timer ended the wait, in which case the name below would not be a fair check.
  EXPECT_EQ(finished, 2);
  EXPECT_EQ(find(d, "party:name")->text(), "New Co");
  EXPECT_FALSE(d.isFetching());
}

TEST_F(AddPartyDialogTest, AStaffUserWithoutTheCreateRightCannotOpenIt) {
  SyncUser staff;
  staff.id = 9;
  staff.name = "Ravi";
  staff.role = "Salesman";
  PermissionMap map;
  // Fills in each module and action explicitly, true for viewing and false for the rest, so
  // creating is denied and not just left unset.
  for (const QString& module : SyncUser::allModules())
    for (const QString& action : SyncUser::allActions()) map[module][action] = action == "view";
  staff.permissions = map;
  state->setCurrentUser(staff);
  host(1000);
  // Goes through the function that opens the dialog for a user, as the fixture's helper constructs
  // it directly.
  showAddPartyDialog(window.get(), *state);
  EXPECT_EQ(window->findChild<AddPartyDialog*>(), nullptr);
  EXPECT_TRUE(messageIn(window.get()).contains("Access Denied"));
}

}  // namespace
}  // namespace zelk::test
