/*
 * Drives the page that lists an owner's companies, and the dialog behind it, through their real
 * widgets, then checks the database rows, the recorded settings writes, the cloud pushes and the
 * message bars. The fixture hosts the page in a window over a shared state object, and its helpers
 * look widgets up by object name at the moment of the call. A click or a direct call on the page
 * changes the state and the tables, and settle() has to run before the labels, cards and dialog
 * are read back. Failures are produced by database triggers and fixture switches, so the save,
 * switch and delete code under test stays the real one.
 */
#include "screens/company/manage_companies_screen.h"
#include "../settings/branding_fixture.h"
#include "screens/company/company_dialog.h"
#include "screens/settings/business_profile_dialog.h"
#include "screens/shared/brand_image_block.h"
#include "services/pdf_invoice_service.h"
#include "support/pdf_tools.h"
#include "support/shown_dialog.h"
#include "widgets/confirmation_dialog.h"
#include "widgets/message_bar.h"

#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace zelk::test {
namespace {

// Company 1, "Sharma Traders" with owner number 9876543210, exists before a test adds anything, so
// the counters start at "1 / 5" and row counts include it.
class ManageCompaniesScreenTest : public BrandingScreenTest {
 protected:
  ManageCompaniesScreen* screen = nullptr;
  int saleEditors = 0;

  // The settings written since `from` that are the company's own, without the mark of changes
  // waiting for the cloud, which comes and goes with the pushes.
  std::vector<RecordingStore::Write> companyWritesSince(size_t from) const {
    std::vector<RecordingStore::Write> out;
    // `from` is an earlier value of store->writes.size(). The result keeps the order in which the
    // writes were made, and tests index into it to check that order.
    for (size_t i = from; i < store->writes.size(); ++i)
      if (store->writes[i].key != QLatin1String(AppProvider::kCloudChangesPendingKey)) out.push_back(store->writes[i]);
    return out;
  }

  // May be called more than once in a test. Each call builds a new page on the same state and
  // repoints `screen`, so widgets fetched before a second call no longer belong to the page these
  // helpers search.
  ManageCompaniesScreen& open(QSize size = {1100, 860}) {
    host(size.width(), size.height());
    ManageCompaniesScreen::Services services;
    services.pickFile = picker();
    // A counter stands in for the sale editor, so a test can tell that "Cut Bill" asked for it
    // without opening one.
    services.openSaleEditor = [this] { ++saleEditors; };
    screen = new ManageCompaniesScreen(*state, services);
    // Adding the page to the layout gives it to the window as a child, so the fixture never
    // deletes `screen` itself.
    window->layout()->addWidget(screen);
    settle();

    return *screen;
  }
  template <class T = QLabel>
  T* find(const QString& name, QWidget* in = nullptr) const {
    // Searches the whole subtree and gives null when nothing has that name. Tests use the null to
    // show that a card or delete icon is absent, while text() dereferences the result and so needs
    // a label that exists.
    return (in ? in : static_cast<QWidget*>(screen))->findChild<T*>(name);
  }
  QString text(const char* name) const { return find(QString::fromLatin1(name))->text(); }
  QWidget* card(qint64 id) const { return find<QWidget>(QStringLiteral("companyCard_%1").arg(id)); }
  QPushButton* button(QWidget* in, const char* name) const { return in->findChild<QPushButton*>(QString::fromLatin1(name)); }
  QPushButton* addButton() const { return find<QPushButton>(QStringLiteral("companiesAdd")); }
  // The colour comes back as a string, which is why the tests compare it with QColor::name() and
  // not with a QColor.
  QString barColour() const { return find<QProgressBar>(QStringLiteral("companiesBar"))->property("fillColour").toString(); }

  // Null while no dialog is open, as after an add refused at the limit. Callers that may meet that
  // case check it before using field() or saveDialog(), which dereference it.
  CompanyDialog* dialog() const { return screen->dialog(); }
  QLineEdit* field(const char* name) const { return dialog()->findChild<QLineEdit*>(QString::fromLatin1(name)); }
  // Only presses the button and waits. A refused save leaves the dialog up, so the caller has to
  // check the outcome.
  void saveDialog() {
    dialog()->findChild<QPushButton*>(QStringLiteral("companySave"))->click();
    settle();
  }
  // Adds a company through the page as a user would; answers its id.
  qint64 addThroughDialog(const QString& name, const QString& phone = QStringLiteral("9000000000")) {
    addButton()->click();
    settle();
    // EXPECT with a plain return, because gtest's ASSERT macros work only in functions that return
    // void.
    EXPECT_NE(dialog(), nullptr);
    if (!dialog()) return 0;
    field("company:name")->setText(name);
    field("company:phone")->setText(phone);
    saveDialog();
    // A company that was just added becomes the current one, so its id is read from there. After a
    // refused save this would be the id of the company that was active before.
    return currentId();
  }
  // Call this before the click that raises the question. The zero timer fires the next time events
  // are processed, when the question should be the dialog on show; with another dialog or none
  // there, nothing is pressed.
  static void confirmNextQuestion() {
    QTimer::singleShot(0, [] {
      if (auto* question = qobject_cast<ConfirmationDialog*>(shownDialog()))
        question->confirmButton()->click();
    });
  }
  // Zero means that neither the company's own row nor a row in the listed tables is left; a
  // company without any books counts 1. Table names are joined into the text because SQL cannot
  // bind an identifier, while the id is bound.
  qint64 rowsOf(qint64 company) {
    qint64 rows = 0;
    for (const char* table : {"parties", "items", "invoices", "invoice_items", "godowns", "stock_transfers",
                              "bank_accounts", "bank_transactions", "cash_transactions", "cheques", "loan_accounts",
                              "loyalty_transactions", "payment_links"}) {
      rows += db().queryOne(std::string("SELECT COUNT(*) AS n FROM ") + table + " WHERE business_id = ?",
                            {company})["n"]
                  .get<qint64>();
    }
    return rows + db().queryOne("SELECT COUNT(*) AS n FROM businesses WHERE id = ?", {company})["n"].get<qint64>();
  }
};

// One long test because each step needs the places filled before it: one company at the start,
// Gupta Stores as the second, then three from the table to reach five.
TEST_F(ManageCompaniesScreenTest, AUserFillsTheFivePlacesAndTheLimitShowsAtEachStep) {
  open();
  EXPECT_EQ(text("companiesCounter"), QStringLiteral("1 / 5"));
  EXPECT_EQ(text("companiesOwner"), QStringLiteral("Owner Account Mobile: +91 9876543210"));
  EXPECT_EQ(text("companiesActive"), QStringLiteral("Active for Billing: Sharma Traders"));
  EXPECT_EQ(button(card(1), "cardPrimary")->text(), QStringLiteral("Cut Bill"));
  EXPECT_EQ(card(1)->findChild<QToolButton*>(QStringLiteral("cardDelete")), nullptr);  // the sole company

  // An empty name is refused in the dialog, which stays open.
  addButton()->click();
  settle();
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(field("company:phone")->text(), QStringLiteral("9876543210"));  // the owner number
  EXPECT_EQ(dialog()->findChild<QComboBox*>(QStringLiteral("company:state"))->currentText(), QStringLiteral("Delhi"));
  // Name and phone are now both empty, yet the message speaks of the name, so the name is checked
  // first.
  field("company:phone")->clear();
  saveDialog();
  EXPECT_EQ(messageIn(dialog()), QStringLiteral("Please enter Company Name"));
  EXPECT_TRUE(dialog()->isVisible());
  // With the phone left empty the owner number becomes it.
  field("company:name")->setText(QStringLiteral("Gupta Stores"));
  saveDialog();
  const qint64 gupta = currentId();
  EXPECT_EQ(helper.getBusiness(gupta).phone, QStringLiteral("9876543210"));
  EXPECT_EQ(messageIn(screen), QStringLiteral("Company \"Gupta Stores\" created and set as active for billing!"));

  struct Step {
    const char* name;
    const char* counter;
    QColor bar;
    const char* button;
  };
  const QColor amber("#D97706");
  EXPECT_EQ(text("companiesCounter"), QStringLiteral("2 / 5"));
  EXPECT_EQ(barColour(), theme::kSuccess.name());
  // Two companies still show the success colour, three and four turn the bar amber, and five gives
  // the danger colour. The button counts what is left, so "3 / 5" goes with 2 slots, and the text
  // says "1 slots" for a single one.
  for (const Step& s : {Step{"Verma & Co", "3 / 5", amber, "Add Company (2 slots left)"},
                        Step{"Bansal Traders", "4 / 5", amber, "Add Company (1 slots left)"},
                        Step{"Mehta Retail", "5 / 5", theme::kDanger, "Max 5 Limit Reached"}}) {
    const qint64 id = addThroughDialog(QString::fromUtf8(s.name));
    EXPECT_EQ(text("companiesCounter"), QString::fromLatin1(s.counter)) << s.name;
    EXPECT_EQ(barColour(), s.bar.name()) << s.name;
    EXPECT_EQ(addButton()->text(), QString::fromLatin1(s.button)) << s.name;
    // The new company bills; the others offer the switch and the delete icon.
    EXPECT_TRUE(card(id)->property("active").toBool()) << s.name;
    EXPECT_EQ(button(card(id), "cardPrimary")->text(), QStringLiteral("Cut Bill"));
    EXPECT_EQ(card(id)->findChild<QLabel*>(QStringLiteral("cardStatus"))->text(), QStringLiteral("✓ ACTIVE"));
    EXPECT_EQ(card(id)->findChild<QToolButton*>(QStringLiteral("cardDelete")), nullptr);
    // Company 1 had no delete icon while it was the only company. It has one now because another
    // company is active.
    EXPECT_NE(card(1)->findChild<QToolButton*>(QStringLiteral("cardDelete")), nullptr);
  }
  EXPECT_EQ(text("companiesSlots"), QStringLiteral("0 slots available"));
  // The button still answers a click at the limit, but with a message on the page instead of a
  // dialog.
  addButton()->click();
  settle();
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_EQ(messageIn(screen), QStringLiteral("Maximum limit reached: 1 mobile number can manage up to 5 companies."));

  // "Switch & Bill" makes that card the active one and says so, and books that hold something
  // go up; "Cut Bill" opens the sale editor.
  db().execute("INSERT INTO parties (name, phone, type, openingBalance, currentBalance, createdAt, business_id) "
               "VALUES ('Ravi', '', 'customer', 0, 0, '2026-01-01', 1)");
  // The new party belongs to company 1, while the switch goes from Mehta Retail to Gupta Stores.
  // Counting from here leaves out the pushes made by the earlier adds, so exactly one more is
  // expected.
  const int pushes = sync.backupCalls;
  button(card(gupta), "cardPrimary")->click();
  settle();
  EXPECT_EQ(currentId(), gupta);
  EXPECT_TRUE(card(gupta)->property("active").toBool());
  EXPECT_EQ(messageIn(screen), QStringLiteral("Switched active billing company to \"Gupta Stores\""));
  EXPECT_EQ(sync.backupCalls, pushes + 1);
  // The same button now means "Cut Bill", because its card has become the active one. The card is
  // looked up again instead of keeping a pointer across the switch.
  button(card(gupta), "cardPrimary")->click();
  EXPECT_EQ(saleEditors, 1);
  screenshot(window.get(), QStringLiteral("manage_companies"));

  screen->editCompany(helper.getBusiness(1));
  settle();
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(dialog()->windowTitle(), QStringLiteral("Edit Company Profile"));
  screenshot(dialog(), QStringLiteral("company_dialog"));
}

TEST_F(ManageCompaniesScreenTest, WithoutAnyOwnerNumberAnEmptyPhoneIsRefused) {
  host(900, 800);
  // Built directly with an empty owner number, so the fallback that fills a missing phone has
  // nothing to offer. save() must then return false and leave the single existing company alone.
  CompanyDialog noOwner(window.get(), *state, QString(), std::nullopt, picker());
  noOwner.findChild<QLineEdit*>(QStringLiteral("company:name"))->setText(QStringLiteral("Gupta Stores"));
  EXPECT_FALSE(noOwner.save());
  EXPECT_EQ(messageIn(&noOwner), QStringLiteral("Please enter Mobile Number"));
  EXPECT_EQ(helper.getAllBusinesses().size(), 1u);
}

TEST_F(ManageCompaniesScreenTest, OnANarrowWindowTheDialogFillsIt) {
  struct Case {
    QSize window;
    bool full;
    QSize dialog;
  };
  // The two widths sit on either side of the change at 700. At 699 the dialog takes the whole 699
  // by 760; at 700 it is 650 wide and 684 high, nine tenths of 760.
  for (const Case& c : {Case{{699, 760}, true, {699, 760}}, Case{{700, 760}, false, {650, 684}}}) {
    open(c.window);
    screen->addCompany();
    settle();
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->isFullWindow(), c.full) << c.window.width();
    EXPECT_EQ(dialog()->size(), c.dialog) << c.window.width();
    dialog()->reject();
  }
  open({420, 820});
  Business second;
  second.name = QStringLiteral("Gupta Stores & Sons Wholesale");
  second.address = QStringLiteral("12, Station Road, Near Clock Tower, Muzaffarpur, Bihar 842001");
  state->addBusiness(second);
  settle();
  EXPECT_EQ(text("companiesCounter"), QStringLiteral("2 / 5"));
  // A label that would not shrink could raise the layout's minimum width and push the window past
  // 420. The long name has to be cut with an ellipsis instead.
  EXPECT_EQ(window->width(), 420);
  EXPECT_TRUE(find(QStringLiteral("cardName"), card(currentId()))->text().endsWith(QStringLiteral("…")));
  screenshot(window.get(), QStringLiteral("manage_companies_narrow"));
}

TEST_F(ManageCompaniesScreenTest, EditingAnotherCompanyWritesOnlyItsOwnKeysAndBlankingClears) {
  Business other;
  other.name = QStringLiteral("Gupta Stores");
  other.phone = QStringLiteral("9000000002");
  other.email = QStringLiteral("gupta@shop.in");
  other.ownerPhone = QStringLiteral("9876543210");
  const qint64 gupta = state->addBusiness(other);
  // Adding Gupta Stores made it current. Switching back makes the edit below one of a company that
  // is not active, which is the case under test.
  state->switchBusiness(1);
  // A red logo for company 1, set so that the green one picked for Gupta Stores would be noticed
  // if it landed on the wrong company.
  state->updateSetting("company_logo_base64", base64Png(20, 20, Qt::red));
  open();
  screen->editCompany(helper.getBusiness(gupta));
  settle();
  // Blanks only, which the save must treat as no email: the stored value ends as nullopt, not as
  // two spaces.
  field("company:email")->setText(QStringLiteral("  "));
  willPick(pngBytes(30, 30, Qt::green));
  dialog()->pickImage(BrandImage::logo);
  dialog()->findChild<QComboBox*>(QStringLiteral("company:type"))->setCurrentText(QStringLiteral("Distributor"));
  // Taken after the setup and the picks, right before the save, so that only the save's own writes
  // are counted.
  const size_t from = store->writes.size();
  saveDialog();

  const QString own = QString::number(gupta);
  const auto written = companyWritesSince(from);
  // ASSERT, because the lines below index three entries. They come as type, logo and signature,
  // each key ending in the company's id, and the signature is written empty because none was
  // chosen.
  ASSERT_EQ(written.size(), 3u) << store->keysSince(from).join(" ").toStdString();
  EXPECT_EQ(written[0].key + "=" + written[0].value, "business_type_" + own + "=Distributor");
  EXPECT_EQ(written[1].key, "company_logo_base64_" + own);
  EXPECT_EQ(colourOf(written[1].value), QColor(Qt::green));
  EXPECT_EQ(written[2].key + "=" + written[2].value, "signature_image_base64_" + own + "=");
  EXPECT_FALSE(helper.getBusiness(gupta).email.has_value());
  // Editing must not switch the active company, and the red logo of company 1 must survive.
  EXPECT_EQ(currentId(), 1);
  EXPECT_EQ(colourOf(stored("company_logo_base64")), QColor(Qt::red));
  EXPECT_EQ(messageIn(screen), QStringLiteral("Company \"Gupta Stores\" updated."));

  // Opening it again shows what was stored.
  screen->editCompany(helper.getBusiness(gupta));
  settle();
  EXPECT_EQ(dialog()->findChild<QComboBox*>(QStringLiteral("company:type"))->currentText(), QStringLiteral("Distributor"));
  EXPECT_EQ(dialog()->findChild<QLabel*>(QStringLiteral("tileCaption"))->text(), QStringLiteral("Logo Active"));
}

TEST_F(ManageCompaniesScreenTest, AStateOutsideTheListIsKeptAndTheOtherSpellingSelectsItsEntry) {
  struct Case {
    const char* stored;
    const char* shown;
  };
  // "Jammu and Kashmir" selects the listed "Jammu & Kashmir", and saving stores that spelling.
  // "Old Territory" has no entry but is shown and saved unchanged, and "Bihar" is the ordinary
  // case.
  for (const Case& c : {Case{"Jammu and Kashmir", "Jammu & Kashmir"}, Case{"Old Territory", "Old Territory"},
                        Case{"Bihar", "Bihar"}}) {
    // SQL puts the spelling straight into the row, past the dialog. loadBusinesses() then has to
    // reread it, since the dialog is filled from the state's copy of the company.
    db().execute("UPDATE businesses SET state = ? WHERE id = 1", {std::string(c.stored)});
    state->loadBusinesses();
    open();
    screen->editCompany(*state->currentBusiness());
    settle();
    EXPECT_EQ(dialog()->findChild<QComboBox*>(QStringLiteral("company:state"))->currentText(), QString::fromLatin1(c.shown));
    saveDialog();
    EXPECT_EQ(helper.getBusiness(1).state, QString::fromLatin1(c.shown)) << c.stored;
  }
}

TEST_F(ManageCompaniesScreenTest, FailuresShowTheirReasonInRed) {
  // Four companies of another number fill the store while this owner lists only one.
  for (int i = 0; i < 4; ++i) {
    Business foreign;
    foreign.name = QStringLiteral("Other %1").arg(i);
    foreign.phone = QStringLiteral("9111111111");
    foreign.ownerPhone = foreign.phone;
    helper.insertBusiness(foreign);
  }
  state->loadBusinesses();
  open();
  // The page counts only this owner's company and so lets the dialog open, while the table holds 1
  // + 4 = 5 rows. The refusal therefore has to come from the save and appear inside the dialog.
  ASSERT_EQ(text("companiesCounter"), QStringLiteral("1 / 5"));
  addButton()->click();
  settle();
  field("company:name")->setText(QStringLiteral("Sixth"));
  const int pushes = sync.backupCalls;
  saveDialog();
  ASSERT_NE(dialog(), nullptr);
  EXPECT_TRUE(dialog()->isVisible());
  EXPECT_EQ(messageIn(dialog()), QStringLiteral("Maximum limit reached: 1 mobile number can manage up to 5 companies."));
  EXPECT_EQ(sync.backupCalls, pushes);
  dialog()->reject();

  // RAISE(ABORT) undoes the update and hands its text to the caller, so the dialog must stay open
  // with "disk full" and the old name must remain in the row.
  db().exec("CREATE TRIGGER refuse BEFORE UPDATE ON businesses BEGIN SELECT RAISE(ABORT, 'disk full'); END");
  screen->editCompany(*state->currentBusiness());
  settle();
  field("company:name")->setText(QStringLiteral("Renamed"));
  saveDialog();
  EXPECT_TRUE(dialog()->isVisible());
  EXPECT_TRUE(messageIn(dialog()).contains(QStringLiteral("disk full"))) << messageIn(dialog()).toStdString();
  EXPECT_EQ(helper.getBusiness(1).name, QStringLiteral("Sharma Traders"));
  dialog()->reject();

  // Clears the way for the next case: the trigger would refuse further updates, and the four
  // foreign companies fill the places that "Second" needs. Once added, "Second" is active, so card
  // 1 offers the switch.
  db().exec("DROP TRIGGER refuse");
  db().execute("DELETE FROM businesses WHERE owner_phone = '9111111111'");
  Business second;
  second.name = QStringLiteral("Second");
  state->addBusiness(second);
  settle();
  // Makes the fixture's store fail the switch. It is reset right after the click has settled so
  // that the delete case below fails only through its own trigger.
  store->refuseSwitch = true;
  button(card(1), "cardPrimary")->click();
  settle();
  store->refuseSwitch = false;
  EXPECT_EQ(messageIn(screen), QStringLiteral("database is locked"));
  EXPECT_NE(currentId(), 1);

  // The question is confirmed, but the row cannot go. The page has to show the reason and keep the
  // card as long as the company exists.
  db().exec("CREATE TRIGGER keep BEFORE DELETE ON businesses BEGIN SELECT RAISE(ABORT, 'disk full'); END");
  confirmNextQuestion();
  card(1)->findChild<QToolButton*>(QStringLiteral("cardDelete"))->click();
  settle();
  EXPECT_TRUE(messageIn(screen).contains(QStringLiteral("disk full"))) << messageIn(screen).toStdString();
  EXPECT_EQ(helper.getBusiness(1).name, QStringLiteral("Sharma Traders"));
  EXPECT_NE(card(1), nullptr);
}

TEST_F(ManageCompaniesScreenTest, ARefusedSettingStopsTheSaveWithAMessageAndPushesNothing) {
  open();
  // The WHEN clause limits the refusal to one key, so the company row and the business type are
  // still saved and the failure falls in the middle of the settings.
  db().exec("CREATE TRIGGER refuse BEFORE INSERT ON app_settings WHEN NEW.key = 'company_logo_base64_1' "
            "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
  screen->editCompany(*state->currentBusiness());
  settle();
  willPick(pngBytes(30, 30, Qt::green));
  dialog()->pickImage(BrandImage::logo);
  const int pushes = sync.backupCalls;
  const size_t from = store->writes.size();
  saveDialog();
  EXPECT_TRUE(dialog()->isVisible());
  EXPECT_EQ(messageIn(dialog()), QStringLiteral("The company was saved, but its logo and settings could not be written."));
  // The business type, then the refused logo; nothing after it.
  const auto written = companyWritesSince(from);
  // The refused logo is in the list too, so the store records a write that the database then
  // rejects. The signature, which follows the logo in a full save, must be missing, and no push
  // may send the half-written settings.
  ASSERT_EQ(written.size(), 2u) << store->keysSince(from).join(" ").toStdString();
  EXPECT_EQ(written[0].key + "=" + written[0].value, QStringLiteral("business_type_1=Retail"));
  EXPECT_EQ(written[1].key, QStringLiteral("company_logo_base64_1"));
  EXPECT_EQ(stored("company_logo_base64"), QStringLiteral("<absent>"));
  EXPECT_EQ(sync.backupCalls, pushes);
}

TEST_F(ManageCompaniesScreenTest, SyncCloudReportsItsOutcomeAndTheRefreshIconStaysQuiet) {
  open();
  find<QToolButton>(QStringLiteral("companiesRefresh"))->click();
  settle();
  EXPECT_EQ(messageIn(screen), QString());
  find<QPushButton>(QStringLiteral("companiesSync"))->click();
  settle();
  EXPECT_EQ(messageIn(screen), QStringLiteral("Cloud sync failed: the cloud could not be reached. Please try again."));
  // Bars from earlier messages may still be children of the window, so the last one is taken as
  // the newest and its kind is checked.
  auto bars = window->findChildren<QLabel*>(QStringLiteral("messageBar"));
  ASSERT_FALSE(bars.isEmpty());
  EXPECT_EQ(bars.last()->property("kind").toInt(), int(MessageKind::Error));
  // Until this point the fixture's backup reports failure. The same button must now lead to the
  // success text, which counts one company.
  sync.backupResult = true;
  find<QPushButton>(QStringLiteral("companiesSync"))->click();
  settle();
  EXPECT_TRUE(messageIn(screen).startsWith(QStringLiteral("Cloud Sync Success: 1 companies"))) << messageIn(screen).toStdString();
}

TEST_F(ManageCompaniesScreenTest, DeletingACompanyLeavesNoRowAndNoneOfItsKeys) {
  Business b;
  b.name = QStringLiteral("Gupta Stores");
  // The new company becomes current, so the party, the invoice and the payment created below are
  // booked under it.
  const qint64 gupta = state->addBusiness(b);
  Party party;
  party.name = QStringLiteral("Ramesh");
  party.type = PartyType::customer;
  const qint64 ramesh = *state->addParty(party).id;
  Invoice sale;
  sale.invoiceNumber = QStringLiteral("INV-001");
  sale.partyId = ramesh;
  sale.partyName = QStringLiteral("Ramesh");
  sale.date = QStringLiteral("2026-02-01");
  InvoiceItem line;
  line.itemName = QStringLiteral("Soap");
  line.quantity = 2;
  line.totalAmount = 100;
  sale.items = {line};
  sale.grandTotal = sale.subtotal = sale.balanceDue = 100;
  const qint64 saleId = state->createInvoice(sale);
  AppProvider::PaymentArgs payment;
  payment.partyId = ramesh;
  payment.partyName = QStringLiteral("Ramesh");
  payment.date = QStringLiteral("2026-02-03");
  // Pays 60 of the 100 due and is allocated to the sale, so the company also holds a payment
  // linked to an invoice when it is deleted.
  payment.amount = 60;
  RowMap allocation = RowMap::object();
  allocation["invoiceId"] = saleId;
  allocation["amount"] = 60.0;
  payment.allocations.push_back(allocation);
  state->recordPaymentIn(payment);
  for (const char* key : {"business_type_", "company_logo_base64_", "signature_image_base64_"})
    state->updateSetting(QString::fromLatin1(key) + QString::number(gupta), QStringLiteral("kept"));
  // Keeps the zero at the end from being an empty success. The company, party, invoice and invoice
  // line make four rows, so more than four shows that something beyond them was stored too.
  ASSERT_GT(rowsOf(gupta), 4);
  // The active card has no delete icon, so the company to be removed must not be the current one.
  state->switchBusiness(1);

  open();
  EXPECT_EQ(card(1)->findChild<QToolButton*>(QStringLiteral("cardDelete")), nullptr);  // the active card
  auto* remove = card(gupta)->findChild<QToolButton*>(QStringLiteral("cardDelete"));
  ASSERT_NE(remove, nullptr);
  EXPECT_EQ(remove->toolTip(), QStringLiteral("Delete Company"));
  confirmNextQuestion();
  remove->click();
  settle();
  EXPECT_EQ(rowsOf(gupta), 0);
  // rowsOf() does not look at the settings, so the keys that end in the company's id are checked
  // on their own.
  for (const char* key : {"business_type_", "company_logo_base64_", "signature_image_base64_"})
    EXPECT_FALSE(helper.getSetting(QString::fromLatin1(key) + QString::number(gupta)).has_value()) << key;
  EXPECT_EQ(messageIn(screen), QStringLiteral("Company \"Gupta Stores\" removed."));
  EXPECT_EQ(card(gupta), nullptr);
  EXPECT_EQ(text("companiesCounter"), QStringLiteral("1 / 5"));
}

TEST_F(ManageCompaniesScreenTest, EachCompanysInvoicesAndProfileShowItsOwnLogo) {
  open();
  // Company A takes a red logo through its dialog, company B is added with a blue one.
  screen->editCompany(*state->currentBusiness());
  settle();
  willPick(pngBytes(60, 60, Qt::red));
  dialog()->pickImage(BrandImage::logo);
  saveDialog();
  addButton()->click();
  settle();
  field("company:name")->setText(QStringLiteral("Gupta Stores"));
  willPick(pngBytes(60, 60, Qt::blue));
  dialog()->pickImage(BrandImage::logo);
  saveDialog();
  const qint64 gupta = currentId();
  ASSERT_NE(gupta, 1);

  Invoice invoice;
  invoice.invoiceNumber = QStringLiteral("INV-001");
  invoice.partyName = QStringLiteral("Walk-in");
  invoice.date = QStringLiteral("2026-02-01");
  invoice.grandTotal = invoice.subtotal = 100;
  auto printedLogo = [&] {
    const PreparedInvoiceDocument doc = PdfInvoiceService::prepare(*state->currentBusiness(), invoice);
    // Samples the middle pixel of the logo, which is enough for a picture of one colour. Without a
    // logo the colour is invalid and equals neither red nor blue.
    return doc.companyLogo ? doc.companyLogo->pixelColor(doc.companyLogo->width() / 2, doc.companyLogo->height() / 2)
                           : QColor();
  };
  auto pageHolds = [&](const QColor& colour) {
    const QByteArray pdf = PdfInvoiceService::generateTaxInvoicePdf(*state->currentBusiness(), invoice);
    const QImage page(pdf::renderPng(pdf, 1, 72, pdf::writeTemp(pdf, "logo.pdf") + ".png"));
    int near = 0;
    for (int y = 0; y < page.height(); ++y) {
      for (int x = 0; x < page.width(); ++x) {
        const QColor p = page.pixelColor(x, y);
        // Adds up the differences of the three channels to allow for small shifts in rendering.
        // Against pure red (255, 0, 0), a pixel of (250, 10, 10) differs by 25 and counts, while
        // (240, 10, 10) differs by 35 and does not.
        if (std::abs(p.red() - colour.red()) + std::abs(p.green() - colour.green()) + std::abs(p.blue() - colour.blue()) < 30)
          ++near;
      }
    }
    // Asks for a small patch, so a few stray pixels of a similar colour do not pass for a logo.
    return near >= 16;
  };
  auto profileLogo = [&] {
    // A new dialog for each call, so the logo is the one loaded for the company that is current at
    // that moment.
    BusinessProfileDialog profile(window.get(), *state, state->currentBusiness(), picker());
    return colourOf(profile.logoBlock()->image().value_or(QString()));
  };
  struct Step {
    qint64 company;
    QColor own, other;
  };
  // Gupta Stores comes first and last, so its logo is also checked after the other company's has
  // been in use.
  for (const Step& s : {Step{gupta, Qt::blue, Qt::red}, Step{1, Qt::red, Qt::blue}, Step{gupta, Qt::blue, Qt::red}}) {
    // On the active card this button would be "Cut Bill" and open a sale, so it is pressed only
    // when a switch is needed. The first step needs none, since Gupta Stores is current after
    // being added.
    if (currentId() != s.company) {
      button(card(s.company), "cardPrimary")->click();
      settle();
    }
    ASSERT_EQ(currentId(), s.company);
    EXPECT_EQ(printedLogo(), s.own) << s.company;
    EXPECT_TRUE(pageHolds(s.own)) << s.company;
    EXPECT_FALSE(pageHolds(s.other)) << s.company;
    EXPECT_EQ(profileLogo(), s.own) << s.company;
  }
}

TEST_F(ManageCompaniesScreenTest, TheCompanyDialogAndTheDeleteQuestionCloseOnAClickBeside) {
  Business second;
  second.name = QStringLiteral("Second");
  const qint64 secondId = state->addBusiness(second);
  state->switchBusiness(1);
  open();
  addButton()->click();
  settle();
  ASSERT_NE(dialog(), nullptr);
  ASSERT_TRUE(dialog()->isVisible());
  // A QPointer turns null when its object is deleted, so the check below holds whether closing
  // hides the dialog or destroys it.
  QPointer<CompanyDialog> added(dialog());
  clickBeside(window.get());
  settle();
  EXPECT_TRUE(!added || !added->isVisible());
  EXPECT_EQ(state->businesses().size(), 2u) << "no company added";

  bool asked = false;
  // Queued before the delete click so that it runs while the question is on show. `asked` proves
  // that the question appeared; without it, two remaining companies could also mean that the click
  // did nothing.
  QTimer::singleShot(0, [&] {
    if (!qobject_cast<ConfirmationDialog*>(shownDialog())) return;
    asked = true;
    clickBeside(window.get());
  });
  card(secondId)->findChild<QToolButton*>(QStringLiteral("cardDelete"))->click();
  settle();
  EXPECT_TRUE(asked);
  EXPECT_EQ(state->businesses().size(), 2u) << "a click beside answers no";
  EXPECT_NE(card(secondId), nullptr);
}

}  // namespace
}  // namespace zelk::test
