/*
 * Drives the sale editor page through its widgets, found by object name, and checks what the page
 * shows against what the books store. SetUp fills the app with an item and two parties; a test
 * that needs the page calls openPage first, since find, state and message all read through it. To
 * work in a dialog, a test queues an action with whenOpen, clicks the button that opens the
 * dialog, and calls settle before it looks at the result. Saved bills are checked through the app
 * and, for bank rows, through the database helper.
 */
#include "sale_editor_fixture.h"

#include "core/billing/bill_totals.h"
#include "core/billing/payment_accounts.h"
#include "screens/billing_shared/attachment_dialog.h"
#include "screens/billing_shared/bill_description_dialog.h"
#include "screens/billing_shared/calculator_dialog.h"
#include "screens/billing_shared/freight_sac_dialog.h"
#include "screens/billing_shared/party_search_delegate.h"
#include "screens/billing_shared/payment_type_dialog.h"
#include "screens/parties/add_party_dialog.h"
#include "screens/sales/billing_address_dialog.h"
#include "screens/sales/create_sale_screen.h"
#include "screens/sales/invoice_settings_dialog.h"
#include "support/fake_platform.h"
#include "utils/money_format.h"
#include "widgets/date_picker.h"
#include "widgets/elided_label.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace zelk::test {
namespace {

// The editor at 1366×768 over a catalogue of Sugar ("SG1", 50 at 5 %) and Pen (100 at 18 %),
// customer A (address, phone 9812345678, 800 points) and customer B (no address).
class SaleEditorSectionsTest : public SaleEditorTest {
 protected:
  // Owns the page through Qt's parent link, so `page` and the widgets that find returned are gone
  // once this is reset or replaced.
  std::unique_ptr<QWidget> window;
  CreateSaleScreen* page = nullptr;
  Party a, b;

  void SetUp() override {
    // The base comes first, because the items and parties below are added through the app it
    // prepares.
    SaleEditorTest::SetUp();
    theme::apply();
    Item sugar;
    sugar.name = QStringLiteral("Sugar");
    sugar.itemCode = QStringLiteral("SG1");
    sugar.salePrice = 50;
    sugar.taxRate = 5;
    sugar.stockQuantity = 100;
    app->addItem(sugar);
    Party pa;
    pa.name = QStringLiteral("A");
    pa.phone = QStringLiteral("9812345678");
    pa.address = QStringLiteral("12 Main Road, Patna");
    pa.loyaltyPoints = 800;
    pa.type = PartyType::customer;
    // The party is kept as addParty returns it, for the tests that choose it without going through
    // the search.
    a = app->addParty(pa);
    Party pb;
    pb.name = QStringLiteral("B");
    pb.phone = QStringLiteral("9700000000");
    pb.type = PartyType::customer;
    b = app->addParty(pb);
  }
  // The page was built on *app, so it is destroyed while the app still exists.
  void TearDown() override { window.reset(); }

  CreateSaleScreen& openPage(const QString& label = QStringLiteral("Sale Invoice")) {
    SaleEditorInputs in;
    in.documentLabel = label;
    return openPage(in);
  }
  // Shows a new page in a window of fixed size, which keeps field widths and screenshots
  // comparable. A second call in one test destroys the earlier window and its page, so pointers to
  // the old widgets must not be used afterwards.
  CreateSaleScreen& openPage(const SaleEditorInputs& in) {
    window = std::make_unique<QWidget>();
    window->resize(1366, 768);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    page = new CreateSaleScreen(*app, in, services());
    // Adding the page to the window's layout makes the window its parent, and with that its owner.
    layout->addWidget(page);
    window->show();
    settle();
    return *page;
  }
  CreateSaleScreenState& state() { return page->state(); }

  static void settle() {
    // Handling one event may post others, so several passes are made; the fixed count keeps events
    // that renew themselves from holding the test forever.
    for (int i = 0; i < 4; ++i) QApplication::processEvents();
  }

  template <typename W>
  W* find(const char* name) const {
    // Gives null when either the name or the widget type does not match. Callers use the result at
    // once, so both have to be exact.
    return window->findChild<W*>(QString::fromLatin1(name));
  }

  // Runs `act` on the next modal dialog of type D once it is open.
  template <typename D>
  static void whenOpen(std::function<void(D*)> act, const QString& name = QString()) {
    // The timer fires only when events are next processed, so this is called before the click that
    // opens the dialog. The action is copied, but locals it captures by reference must live until
    // it has run. It also has to finish the dialog itself, as nothing here closes it. The name
    // tells apart dialogs that are looked up as plain QDialog.
    QTimer::singleShot(0, [act, name] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* d = qobject_cast<D*>(w);
        if (d && d->isVisible() && (name.isEmpty() || d->objectName() == name)) {
          act(d);
          return;
        }
      }
      // Without a matching visible dialog the action never runs, and the test fails here instead
      // of passing unnoticed.
      ADD_FAILURE() << "no dialog open";
    });
  }

  // The latest message bar's text; a replaced bar lingers until its deferred deletion.
  QString message() const { return bars().isEmpty() ? QString() : bars().last()->text(); }
  QList<QLabel*> bars() const {
    // Takes only bars that are direct children of the window. They come in child order, which is
    // why message reads the last one.
    return window->findChildren<QLabel*>(QStringLiteral("messageBar"), Qt::FindDirectChildrenOnly);
  }

  // Sends key events where setText would skip the field's input checks and the signals Qt sends
  // only for a user's edits. The old text is erased first, so typing an empty text clears the
  // field.
  static void type(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
  }

  // Chooses an entry as a user would. The match is on the whole text, case included, and a missing
  // entry fails and returns before index -1 could clear the choice.
  static void pick(QComboBox* combo, const QString& text) {
    const int index = combo->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    combo->setCurrentIndex(index);
    // Qt sends activated only for a user's choice, not for setCurrentIndex, so it is emitted by
    // hand for handlers that listen to it.
    emit combo->activated(index);
  }

  // The customer search: types `query`, answers the names listed, then clicks `choose` (an
  // empty name clicks the walk-in entry).
  QStringList search(const QString& query, const QString& choose) {
    // Holds the names up to and including the chosen one; the rows after it are not read, because
    // the click ends the walk.
    QStringList listed;
    whenOpen<QDialog>(
        [&](QDialog* d) {
          QTest::keyClicks(d->findChild<QLineEdit*>(QStringLiteral("sale:customerQuery")), query);
          auto* list = d->findChild<QListView*>(QStringLiteral("sale:customerList"));
          for (int r = 0; r < list->model()->rowCount(); ++r) {
            const QModelIndex index = list->model()->index(r, 0);
            // A row's text may run over several lines; the part before the first line break is
            // compared as the name.
            const QString name = index.data().toString().section('\n', 0, 0);
            listed << name;
            if (name == choose) {
              // Item views take mouse events on their viewport, and visualRect is given in the
              // viewport's coordinates.
              QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
              return;
            }
          }
          // Reached when no row was clicked. A name that is not listed dismisses the dialog, so it
          // cannot stay open and hold up the test.
          if (choose.isEmpty()) d->findChild<QPushButton*>(QStringLiteral("sale:walkIn"))->click();
          else d->reject();
        },
        QStringLiteral("sale:customerSearch"));
    find<QPushButton>("sale:partyPicker")->click();
    settle();
    return listed;
  }

  void screenshot(const QString& name) {
    const QString dir = outputDir() + "/sales";
    QDir().mkpath(dir);
    const QImage image = window->grab().toImage();
    ASSERT_TRUE(image.save(dir + "/" + name + ".png"));
    // Samples every seventh pixel both ways and asks for at least nine different colours, so a
    // blank window fails even though its image was saved.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 7)
      for (int x = 0; x < image.width(); x += 7) colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 8);
  }
};

TEST_F(SaleEditorSectionsTest, PartyAndDates) {
  openPage();
  setRow(state(), 0, QStringLiteral("Pen"), QStringLiteral("1"), QStringLiteral("100"));

  // The digits are looked for in phone numbers as well as names: A's number starts with 98, while
  // B's 9700000000 does not contain it.
  EXPECT_EQ(search(QStringLiteral("98"), QStringLiteral("A")), (QStringList{"A"}));
  // Choosing a stored customer turns the bill to Credit; the walk-in entry further down turns it
  // back to Cash and marks it as received.
  EXPECT_EQ(find<QComboBox>("sale:paymentType")->currentText(), "Credit");
  EXPECT_EQ(find<QLineEdit>("sale:billingName")->text(), "A");
  EXPECT_EQ(find<QLineEdit>("sale:phone")->text(), "9812345678");
  EXPECT_EQ(find<QPlainTextEdit>("sale:billingAddress")->toPlainText(), "12 Main Road, Patna");
  {
    // The phone takes what a phone number holds; a letter typed there never gets in.
    auto* phone = find<QLineEdit>("sale:phone");
    QTest::keyClicks(phone, QStringLiteral("x"));
    EXPECT_EQ(phone->text(), "9812345678");
  }

  search(QStringLiteral("B"), QStringLiteral("B"));
  // B has no address, so this shows that the address of A does not stay behind when the party
  // changes.
  EXPECT_EQ(find<QPlainTextEdit>("sale:billingAddress")->toPlainText(), QString());
  EXPECT_EQ(find<QPlainTextEdit>("sale:shippingAddress")->toPlainText(), QString());

  search(QString(), QString());  // the walk-in entry
  EXPECT_EQ(find<QComboBox>("sale:paymentType")->currentText(), "Cash");
  EXPECT_TRUE(find<QCheckBox>("sale:receivedBox")->isChecked());
  // A cash bill counts as paid in full, so the received amount follows the total: 1 × 100 = 100.
  EXPECT_EQ(find<QLineEdit>("sale:received")->text(), find<QLabel>("sale:grandTotal")->text());
  EXPECT_EQ(find<QLabel>("sale:grandTotal")->text(), "100");

  // "Net 30" on 20/01/2025, then another invoice date.
  const auto pickDate = [this](const char* box, QDate date) {
    whenOpen<DatePicker>([date](DatePicker* d) {
      d->calendar()->setSelectedDate(date);
      d->okButton()->click();
    });
    find<QPushButton>(box)->click();
    settle();
  };
  pickDate("sale:invoiceDate", QDate(2025, 1, 20));
  EXPECT_EQ(find<QPushButton>("sale:invoiceDate")->text(), "20/01/2025");
  pick(find<QComboBox>("sale:paymentTerms"), QStringLiteral("Net 30"));
  // 20 January leaves 11 days in the month, and the other 19 of the 30 reach 19 February.
  EXPECT_EQ(find<QPushButton>("sale:dueDate")->text(), "19/02/2025");
  pickDate("sale:invoiceDate", QDate(2025, 1, 25));
  // The due date moves with the invoice date while the term stays: 25 January leaves 6 days, and
  // the other 24 reach 24 February.
  EXPECT_EQ(find<QPushButton>("sale:dueDate")->text(), "24/02/2025");
  EXPECT_EQ(find<QComboBox>("sale:paymentTerms")->currentText(), "Net 30");

  // The PO date starts empty and takes the picked date; a dismissed picker changes nothing.
  EXPECT_EQ(find<QPushButton>("sale:poDate")->text(), "PO Date");
  pickDate("sale:poDate", QDate(2025, 1, 18));
  EXPECT_EQ(find<QPushButton>("sale:poDate")->text(), "18/01/2025");
  whenOpen<DatePicker>([](DatePicker* d) {
    d->calendar()->setSelectedDate(QDate(2026, 1, 1));
    d->reject();
  });
  find<QPushButton>("sale:poDate")->click();
  settle();
  EXPECT_EQ(find<QPushButton>("sale:poDate")->text(), "18/01/2025");
  screenshot(QStringLiteral("sale_party_and_dates_1366x768"));
}

// A billing name longer than its field shows from its start, as it is read, not its end.
TEST_F(SaleEditorSectionsTest, ALongBillingNameShowsItsStart) {
  Party shop;
  shop.name = QStringLiteral("Shree Ganesh Kirana & General Provision Store Private Limited");
  shop.phone = QStringLiteral("9845012349");
  shop.type = PartyType::customer;
  shop = app->addParty(shop);
  openPage();
  state().chooseCustomer(shop);
  settle();
  auto* billing = find<QLineEdit>("sale:billingName");
  ASSERT_EQ(billing->text(), shop.name);
  // A cursor at 0 proves something only if the name overflows its field, so the test stops here if
  // it would fit.
  ASSERT_LT(billing->width(), billing->fontMetrics().horizontalAdvance(shop.name)) << "the field is shorter than the name";
  EXPECT_EQ(billing->cursorPosition(), 0);
  // Typed into, the field keeps the cursor where the typing is.
  billing->setFocus();
  // Moves to the end without selecting, so the typed text is added to the name and does not
  // replace it.
  billing->end(false);
  QTest::keyClicks(billing, QStringLiteral(" X"));
  EXPECT_EQ(billing->cursorPosition(), billing->text().size());
}

TEST_F(SaleEditorSectionsTest, TotalsAndPayment) {
  // Makes a point worth 2 rupees, on which the redeemed points further down depend.
  app->updateSetting(QStringLiteral("loyalty_redeem_rate"), QStringLiteral("2"));
  BankAccount hdfc;
  hdfc.accountDisplayName = QStringLiteral("HDFC Current");
  hdfc.bankName = QStringLiteral("HDFC");
  hdfc.accountNumber = QStringLiteral("50100012345678");
  app->addBankAccount(hdfc);
  BankAccount icici;
  icici.accountDisplayName = QStringLiteral("ICICI Savings");
  icici.bankName = QStringLiteral("ICICI");
  app->addBankAccount(icici);
  openPage();
  setRow(state(), 0, QStringLiteral("Sugar"), QStringLiteral("21"), QStringLiteral("50"), 5);  // 1,050
  search(QStringLiteral("A"), QStringLiteral("A"));

  // 10 % off, freight 100 at GST@12 %, round-off on: the panel shows the library's figures.
  type(find<QLineEdit>("sale:discountPercent"), QStringLiteral("10"));
  type(find<QLineEdit>("sale:freight"), QStringLiteral("100"));
  pick(find<QComboBox>("sale:freightGst"), QStringLiteral("GST@12%"));
  ASSERT_TRUE(find<QCheckBox>("sale:roundOffBox")->isChecked());
  // Computes the totals with the library from whatever the draft holds when it is called, so `t`
  // below is a snapshot that the next edit makes stale.
  const auto expected = [this] { return billing::computeTotals(state().draft().rows, state().draft().billInputs()); };
  billing::BillTotals t = expected();
  // The percent is of the taxable value (1,050 with 5 % GST is 1,000 before it): 100 off, and
  // the tax falls with it, 900 + 45 + 100 + 12.
  EXPECT_DOUBLE_EQ(t.discountAmount, 100);
  EXPECT_DOUBLE_EQ(t.freightTaxAmount, 12);
  EXPECT_EQ(find<QLabel>("sale:grandTotal")->text(), formatIndianNumber(t.grandTotal, 0));
  // The written figure stands beside the computed one, so an error shared by the page and the
  // library still shows. The sum is already whole, which is why the round-off is +0.00.
  EXPECT_EQ(find<QLabel>("sale:grandTotal")->text(), "1,057");
  EXPECT_EQ(find<QLabel>("sale:roundOff")->text(), "+0.00");
  EXPECT_EQ(find<QLabel>("sale:balanceDue")->text(), formatRupees(t.balanceDue));
  pick(find<QComboBox>("sale:freightGst"), QStringLiteral("None"));
  // Without its tax the freight counts as 100 and not 112, so the total falls by 12.
  EXPECT_EQ(find<QLabel>("sale:grandTotal")->text(), "1,045");
  pick(find<QComboBox>("sale:freightGst"), QStringLiteral("GST@12%"));

  // Loyalty at 2 rupees a point: ticking fills 525; choosing another party unticks it.
  type(find<QLineEdit>("sale:discountPercent"), QString());
  type(find<QLineEdit>("sale:freight"), QString());
  auto* redeem = find<QCheckBox>("sale:redeemLoyalty");
  ASSERT_TRUE(redeem->isVisible());
  EXPECT_EQ(redeem->text(), QStringLiteral("★ Redeem Loyalty Pts (800 avail)"));
  redeem->click();
  // The bill of 1,050 at 2 rupees a point takes 525 points, fewer than the 800 A holds, so the
  // total sets the limit here and ends at 0.
  EXPECT_EQ(find<QLineEdit>("sale:redeemPoints")->text(), "525");
  EXPECT_EQ(find<QLabel>("sale:loyaltyDiscount")->text(), QStringLiteral("- ₹1,050.00"));
  EXPECT_EQ(find<QLabel>("sale:grandTotal")->text(), "0");
  search(QStringLiteral("B"), QStringLiteral("B"));
  // The draft is checked and not only the box, since points left in it would still reduce the bill
  // of a customer who has none.
  EXPECT_FALSE(state().draft().redeemLoyalty);
  EXPECT_TRUE(state().draft().redeemPoints.isEmpty());
  EXPECT_FALSE(find<QFrame>("sale:loyaltyBox")->isVisible());  // B holds no points

  // Saved with "Bank: HDFC Current" while the notes mention another bank.
  search(QStringLiteral("A"), QStringLiteral("A"));
  pick(find<QComboBox>("sale:paymentType"), QStringLiteral("Bank: HDFC Current"));
  EXPECT_TRUE(find<QCheckBox>("sale:receivedBox")->isChecked());
  // The field holds the plain number, without the grouping comma that the total's label has.
  EXPECT_EQ(find<QLineEdit>("sale:received")->text(), "1050");
  auto* notes = find<QPlainTextEdit>("sale:notes");
  notes->setFocus();
  // Whatever the notes already hold is selected, so the typed text replaces it.
  notes->selectAll();
  QTest::keyClicks(notes, QStringLiteral("Bank: ICICI"));
  type(find<QLineEdit>("sale:vehicle"), QStringLiteral("BR01 1234"));
  screenshot(QStringLiteral("sale_totals_and_payment_1366x768"));

  find<QPushButton>("sale:save")->click();
  settle();
  const Invoice& doc = onlyDocument(InvoiceType::sale);
  EXPECT_TRUE(doc.notes->startsWith("Bank: ICICI")) << doc.notes->toStdString();
  EXPECT_TRUE(doc.notes->contains("\n[Bank: HDFC Current]")) << doc.notes->toStdString();
  // The save adds its own bracketed lines after the user's text, the bank before the vehicle.
  EXPECT_TRUE(doc.notes->endsWith("\n[Bank: HDFC Current]\n[Vehicle: BR01 1234]")) << doc.notes->toStdString();
  EXPECT_EQ(doc.paymentMode, PaymentMode::bankTransfer);
  qint64 hdfcId = 0, iciciId = 0;
  for (const BankAccount& account : app->bankAccounts()) {
    if (account.bankName == "HDFC") hdfcId = *account.id;
    if (account.bankName == "ICICI") iciciId = *account.id;
  }
  const auto rowsOf = [&](qint64 account) {
    int count = 0;
    // Rows are counted and not just looked for, so a payment entered twice for the same bill fails
    // as well.
    for (const BankTransaction& row : helper.getBankTransactions(account)) count += row.linkedInvoiceId == doc.id;
    return count;
  };
  const int hdfcRows = rowsOf(hdfcId), iciciRows = rowsOf(iciciId);
  EXPECT_EQ(hdfcRows, 1);
  // The money follows the chosen payment type; the bank named in the notes gets no row.
  EXPECT_EQ(iciciRows, 0);
}

// Two accounts of one bank besides the fresh book's own: each mode is stored with the account
// shown beside it, whose balance and passbook take the money, and reopens on both.
TEST_F(SaleEditorSectionsTest, EveryBankModeGoesIntoTheAccountChosenBesideIt) {
  // Adds an account and returns the stored copy, found by its display name, because the local one
  // has no id and the checks below need it.
  const auto account = [this](const char* name, const char* number) {
    BankAccount a;
    a.accountDisplayName = QString::fromUtf8(name);
    a.bankName = QStringLiteral("HDFC");
    a.accountNumber = QString::fromLatin1(number);
    // Keeps the added accounts off printed invoices, so the fresh book's own account stays the one
    // that the fifth case expects to be shown unasked.
    a.printDetailsInInvoice = false;
    app->addBankAccount(a);
    for (const BankAccount& added : app->bankAccounts())
      if (added.accountDisplayName == a.accountDisplayName) return added;
    ADD_FAILURE() << name;
    return a;
  };
  const BankAccount current = account("HDFC Current", "5010");
  const BankAccount savings = account("HDFC Savings", "5020");
  const BankAccount primary = app->bankAccounts().front();  // the fresh book's, printed on invoices
  // Reads the balance the app holds now; the copies taken above keep the one from when they were
  // made. An account that is not found gives -1.
  const auto balanceOf = [this](const BankAccount& a) {
    for (const BankAccount& now : app->bankAccounts())
      if (now.id == a.id) return now.currentBalance;
    return -1.0;
  };
  // "Bank Transfer" is the one type here that reopens under another name: saved with Savings
  // beside it, it comes back as "Bank: HDFC Savings", in the form the fourth case picks directly.
  struct Case {
    const char* type;
    const char* chosen;  // the account picked beside the type; none keeps the one shown
    PaymentMode mode;
    const BankAccount* into;  // none: no bank row
    const char* reopened;     // the type the bill reopens with
  } cases[] = {
      {"UPI / QR", "HDFC Savings (HDFC)", PaymentMode::upi, &savings, "UPI / QR"},
      {"Cheque", "HDFC Current (HDFC)", PaymentMode::cheque, &current, "Cheque"},
      {"Bank Transfer", "HDFC Savings (HDFC)", PaymentMode::bankTransfer, &savings, "Bank: HDFC Savings"},
      {"Bank: HDFC Current", nullptr, PaymentMode::bankTransfer, &current, "Bank: HDFC Current"},
      {"UPI / QR", nullptr, PaymentMode::upi, &primary, "UPI / QR"},
      {"Cash", nullptr, PaymentMode::cash, nullptr, "Cash"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " / " + (c.chosen ? c.chosen : "as shown"));
    // Balances grow from case to case, so each case is compared with its own starting figures.
    std::map<qint64, double> before;
    for (const BankAccount& a : app->bankAccounts()) before[*a.id] = a.currentBalance;
    openPage();
    setRow(state(), 0, QStringLiteral("Pen"), QStringLiteral("1"), QStringLiteral("100"));
    pick(find<QComboBox>("sale:paymentType"), QString::fromUtf8(c.type));
    auto* box = find<QComboBox>("sale:paymentAccount");
    // The account box belongs to types that put money into a bank; for Cash it is hidden.
    ASSERT_EQ(box->isVisible(), c.into != nullptr);
    if (c.chosen) pick(box, QString::fromUtf8(c.chosen));
    if (c.into) {
      EXPECT_EQ(box->currentText(), billing::paymentAccountLabel(*c.into));
    }
    find<QPushButton>("sale:save")->click();
    settle();
    // Bills pile up over the cases, so the one just saved is the one with the highest id. The
    // empty id of this default Invoice compares below every set one, so the first stored bill
    // replaces it.
    Invoice doc;
    for (const Invoice& stored : app->invoicesOfKind(InvoiceType::sale))
      if (stored.id > doc.id) doc = stored;
    // With nothing paid, the balance checks below would pass without any money having moved.
    ASSERT_GT(doc.paidAmount, 0);
    EXPECT_EQ(doc.paymentMode, c.mode);
    for (const BankAccount& a : app->bankAccounts()) {
      int rows = 0;
      for (const BankTransaction& row : helper.getBankTransactions(*a.id)) rows += row.linkedInvoiceId == doc.id;
      // The other accounts are checked too, so money that went to the wrong one, or to two at
      // once, is noticed.
      const bool into = c.into && c.into->id == a.id;
      EXPECT_EQ(rows, into ? 1 : 0) << a.accountDisplayName.toStdString();
      EXPECT_NEAR(a.currentBalance, before[*a.id] + (into ? doc.paidAmount : 0), 1e-9)
          << a.accountDisplayName.toStdString();
    }

    SaleEditorInputs again;
    again.documentLabel = QStringLiteral("Sale Invoice");
    again.invoice = doc;
    // Replaces the page, so `box` from the first one is no longer valid.
    openPage(again);
    EXPECT_EQ(find<QComboBox>("sale:paymentType")->currentText(), QString::fromUtf8(c.reopened));
    if (c.into) {
      EXPECT_EQ(find<QComboBox>("sale:paymentAccount")->currentText(), billing::paymentAccountLabel(*c.into));
    }
    // Saved again unchanged, the money stays where it went.
    find<QPushButton>("sale:save")->click();
    settle();
    if (c.into) {
      // The payment is counted once, so a second save that entered it again on top of the first
      // would miss this sum.
      EXPECT_NEAR(balanceOf(*c.into), before[*c.into->id] + doc.paidAmount, 1e-9);
    }
  }
}

// The search draws each customer with a badge and a chip in the colours of what they owe, marks
// the chosen one, and "+ Create Party" saves a customer without choosing it; the picker's box
// shows whether a party is chosen.
TEST_F(SaleEditorSectionsTest, TheCustomerSearchShowsWhatEachOwesAndWhoIsChosen) {
  // A balance above zero is money the customer owes, one below zero an advance: 99.5 is shown as
  // "Due: ₹99.50" and -1200 as "Adv: ₹1,200.00".
  const auto customer = [this](const char* name, double balance) {
    Party p;
    p.name = QString::fromUtf8(name);
    p.type = PartyType::customer;
    p.openingBalance = p.currentBalance = balance;
    app->addParty(p);
  };
  customer("kiran", 99.5);
  customer("Zoya", -1200);
  openPage();
  // One button with two roles: without a party it opens the search, with one it clears the choice,
  // and its tooltip tells which.
  auto* end = find<QToolButton>("sale:clearParty");
  // Kept for comparison, so the checks do not depend on how the style is written, only on its
  // changing and coming back.
  const QString unchosenStyle = find<QFrame>("sale:partyBox")->styleSheet();
  EXPECT_EQ(end->toolTip(), "Search");
  search(QStringLiteral("A"), QStringLiteral("A"));
  ASSERT_TRUE(state().draft().selectedParty);
  EXPECT_EQ(end->toolTip(), "Clear");
  EXPECT_NE(find<QFrame>("sale:partyBox")->styleSheet(), unchosenStyle);  // highlighted

  // What the search should show for a customer. The badge is a capital even for "kiran", and only
  // a customer who owes has it in the danger colour; an advance changes the chip alone.
  struct Row {
    const char* name;
    const char* badge;
    QColor badgeInk;
    QString chip;
    QColor chipInk;
    bool chosen;
  };
  const Row rows[] = {
      {"A", "A", theme::kInfo, QStringLiteral("✓ No Due"), theme::kMutedText, true},
      {"kiran", "K", theme::kDanger, QStringLiteral("⚠ Due: ₹99.50"), theme::kDanger, false},
      {"Zoya", "Z", theme::kInfo, QStringLiteral("✓ Adv: ₹1,200.00"), theme::kSuccess, false},
  };
  // A failed ASSERT inside the action leaves only the action, so this flag tells the test whether
  // the action got to its end.
  bool created = false;
  whenOpen<QDialog>(
      [&](QDialog* d) {
        auto* list = d->findChild<QListView*>(QStringLiteral("sale:customerList"));
        // The picture is taken once, before anything is typed, and each row is then read from it
        // at the place the list gives for that row.
        const QImage drawn = list->viewport()->grab().toImage();
        for (const Row& row : rows) {
          SCOPED_TRACE(row.name);
          QModelIndex at;
          for (int r = 0; r < list->model()->rowCount(); ++r)
            if (list->model()->index(r, 0).data().toString() == QString::fromUtf8(row.name)) at = list->model()->index(r, 0);
          ASSERT_TRUE(at.isValid());
          EXPECT_EQ(at.data(party_search::AvatarRole).toString(), QString::fromUtf8(row.badge));
          EXPECT_EQ(at.data(party_search::AvatarInkRole).value<QColor>(), row.badgeInk);
          EXPECT_EQ(at.data(party_search::ChipRole).toString(), row.chip);
          EXPECT_EQ(at.data(party_search::ChipInkRole).value<QColor>(), row.chipInk);
          EXPECT_EQ(at.data(party_search::SelectedRole).toBool(), row.chosen);
          // The chosen customer's row is drawn on the highlight.
          const QRect cell = list->visualRect(at);
          const QRgb highlight = theme::tint(theme::kInfo, 0.10).rgb();
          int lit = 0;
          for (int y = cell.top(); y <= cell.bottom() && y < drawn.height(); ++y)
            for (int x = cell.left(); x <= cell.right() && x < drawn.width(); ++x) lit += drawn.pixel(x, y) == highlight;
          // More than four full lines of highlight pixels count as a highlighted row, so a few
          // matching pixels in the text or the badge do not.
          EXPECT_EQ(lit > cell.width() * 4, row.chosen) << lit << " of a cell " << cell.width() << "x" << cell.height()
                                                       << " in " << drawn.width() << "x" << drawn.height();
        }
        // No match: the empty view's "+ Create Party".
        QTest::keyClicks(d->findChild<QLineEdit*>(QStringLiteral("sale:customerQuery")), QStringLiteral("Nobody"));
        auto* create = d->findChild<QPushButton*>(QStringLiteral("sale:createParty"));
        ASSERT_TRUE(create->isVisible());
        create->click();
        created = true;
      },
      QStringLiteral("sale:customerSearch"));
  find<QPushButton>("sale:partyPicker")->click();
  settle();
  ASSERT_TRUE(created);
  auto* editor = window->findChild<AddPartyDialog*>();
  ASSERT_NE(editor, nullptr);
  // No field is filled in here, so the name "Nobody" can only have come from the text typed in the
  // search.
  editor->save(false);
  settle();
  bool stored = false;
  for (const Party& p : app->customers()) stored = stored || p.name == "Nobody";
  EXPECT_TRUE(stored);
  ASSERT_TRUE(state().draft().selectedParty);
  EXPECT_EQ(state().draft().selectedParty->name, "A");  // saved, but not chosen

  end->click();
  EXPECT_FALSE(state().draft().selectedParty);
  EXPECT_EQ(end->toolTip(), "Search");
  EXPECT_EQ(find<QFrame>("sale:partyBox")->styleSheet(), unchosenStyle);
}

TEST_F(SaleEditorSectionsTest, Dialogs) {
  openPage();

  // The calculator evaluates with the billing library and copies its result.
  QString shown;
  whenOpen<CalculatorDialog>([&](CalculatorDialog* d) {
    // Presses the dialog's own buttons for 2 × 3 + 4, which gives 10. The × is outside ASCII,
    // hence fromUtf8.
    for (const char* key : {"2", "×", "3", "+", "4", "="}) d->key(QString::fromUtf8(key))->click();
    shown = d->findChild<QLabel*>(QStringLiteral("sale:calculatorResult"))->text();
    const QString dir = outputDir() + "/sales";
    QDir().mkpath(dir);
    EXPECT_TRUE(d->grab().save(dir + "/sale_calculator_dialog.png"));
    d->copyButton()->click();
  });
  find<QToolButton>("sale:calculator")->click();
  settle();
  EXPECT_EQ(shown, "10");
  EXPECT_EQ(QApplication::clipboard()->text(), "10");
  EXPECT_EQ(message(), "Result 10 copied!");

  // Both photo pickers cancelled: nothing changes and nothing is shown.
  ScopedDesktop desktop;
  // qWait also carries out deferred deletions, so bars already replaced are gone before the list
  // is recorded for comparison.
  QTest::qWait(0);
  const auto before = bars();
  find<QPushButton>("sale:addImage")->click();
  settle();
  // Cancelling the first picker leads on to a second one. Their filters tell them apart: the first
  // has none, the second names *.png.
  EXPECT_EQ(desktop.shell.pickCalls, 2);
  ASSERT_EQ(desktop.shell.pickFilters.size(), 2);
  EXPECT_TRUE(desktop.shell.pickFilters[0].isEmpty());
  EXPECT_TRUE(desktop.shell.pickFilters[1].contains("*.png"));
  EXPECT_FALSE(state().hasPhoto());
  // The bars are compared as pointers, so even a new bar with an old text would be noticed.
  EXPECT_EQ(bars(), before);
  EXPECT_EQ(find<QPushButton>("sale:addImage")->text(), app->tr(QStringLiteral("add_image")));

  // A document of 1,536 bytes.
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("order.pdf"));
  {
    // The file is closed at the end of this block, so all its bytes are written before the page
    // looks at it.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(1536, 'x'));
  }
  desktop.shell.pickAnswer = path;
  find<QPushButton>("sale:addDocument")->click();
  settle();
  EXPECT_EQ(buttonFullText(find<QPushButton>("sale:addDocument")), QStringLiteral("✓ order.pdf"));
  EXPECT_EQ(message(), QStringLiteral("Document \"order.pdf\" attached successfully!"));
  QString size;
  // With a document attached, the same button opens this dialog and no longer the file picker.
  whenOpen<AttachmentDialog>([&](AttachmentDialog* d) {
    size = d->sizeLabel()->text();
    d->removeButton()->click();
  });
  find<QPushButton>("sale:addDocument")->click();
  settle();
  // Sizes are counted in units of 1,024 bytes: 1536 / 1024 = 1.5.
  EXPECT_EQ(size, "1.5 KB");
  EXPECT_FALSE(state().hasDocument());

  // "Cancel" in the address dialog keeps the address; "Save Address" writes it.
  state().setBillingAddress(QStringLiteral("12 Main Road, Patna"));
  const auto editAddress = [this](const QString& text, bool save) {
    whenOpen<BillingAddressDialog>([text, save](BillingAddressDialog* d) {
      d->field()->setPlainText(text);
      d->findChild<QPushButton*>(save ? QStringLiteral("sale:addressSave") : QStringLiteral("sale:addressCancel"))->click();
    });
    find<QPushButton>("sale:changeAddress")->click();
    settle();
  };
  editAddress(QStringLiteral("Somewhere else"), false);
  EXPECT_EQ(state().draft().billingAddress, "12 Main Road, Patna");
  EXPECT_EQ(find<QPlainTextEdit>("sale:billingAddress")->toPlainText(), "12 Main Road, Patna");
  editAddress(QStringLiteral("4 Station Road"), true);
  EXPECT_EQ(find<QPlainTextEdit>("sale:billingAddress")->toPlainText(), "4 Station Road");
}

TEST_F(SaleEditorSectionsTest, EnterInADialogFieldDoesWhatItsMainButtonDoes) {
  openPage();
  // With A chosen beforehand, the third case can tell an Enter that picked the walk-in entry from
  // one that picked nothing.
  choose(state(), a);
  state().touch();
  settle();
  // One dialog and what Enter in its field should do. The search is the case that must stay open,
  // since "Zed" matches no customer.
  struct Case {
    const char* dialog;
    const char* opener;  // the page's button that opens it
    const char* field;
    const char* typed;
    bool closes;  // Enter presses the main button
    std::function<void()> check;
  };
  const Case cases[] = {
      {"sale:sacDialog", "sale:freightSac", "sale:sacField", "998877", true,
       [this] { EXPECT_EQ(state().freightSac(), "998877") << "the typed code, not the first preset"; }},
      {"sale:settingsDialog", "sale:settings", "sale:settingsPrefix", "BILL-", true,
       [this] { EXPECT_EQ(state().draft().numberPrefix, "BILL-") << "saved, not cancelled"; }},
      {"sale:customerSearch", "sale:partyPicker", "sale:customerQuery", "Zed", false,
       [this] {
         ASSERT_TRUE(state().draft().selectedParty.has_value()) << "the walk-in entry is not picked";
         EXPECT_EQ(state().draft().selectedParty->name, "A");
       }},
  };
  for (const Case& c : cases) {
    bool closedByEnter = false;
    whenOpen<QDialog>(
        [&](QDialog* d) {
          auto* field = d->findChild<QLineEdit*>(QString::fromLatin1(c.field));
          ASSERT_NE(field, nullptr) << c.dialog;
          field->setFocus();
          field->selectAll();
          QTest::keyClicks(field, QString::fromLatin1(c.typed));
          QTest::keyClick(field, Qt::Key_Return);
          // Read before reject, which would hide the dialog as well and make it look closed by
          // Enter.
          closedByEnter = !d->isVisible();
          if (!closedByEnter) d->reject();
        },
        QString::fromLatin1(c.dialog));
    // The openers are of different button classes, so they are looked up as plain widgets and
    // pressed with the mouse.
    QWidget* opener = window->findChild<QWidget*>(QString::fromLatin1(c.opener));
    ASSERT_NE(opener, nullptr) << c.opener;
    QTest::mouseClick(opener, Qt::LeftButton);
    settle();
    EXPECT_EQ(closedByEnter, c.closes) << c.dialog;
    c.check();
  }
}

// The keyboard alone picks a customer: the search highlights its first match, the arrows move
// the highlight and Enter picks the highlighted one; with nothing highlighted Enter picks nothing.
TEST_F(SaleEditorSectionsTest, TheCustomerSearchPicksTheHighlightedCustomerWithTheKeys) {
  openPage();
  // The row counts within the list that `typed` leaves, not within all customers. The first match
  // is highlighted from the start, so one Down after "a" picks row 1, and two Downs with two Ups
  // come back to row 0. The empty query and "Zed" give Enter nothing to pick.
  struct Case {
    const char* typed;
    std::vector<Qt::Key> keys;
    int row;  // the listed row picked, -1 when Enter picks nothing
  };
  const Case cases[] = {{"B", {Qt::Key_Return}, 0},
                        {"9812", {Qt::Key_Enter}, 0},
                        {"a", {Qt::Key_Down, Qt::Key_Return}, 1},
                        {"a", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Up, Qt::Key_Return}, 0},
                        {"", {Qt::Key_Return}, -1},
                        {"Zed", {Qt::Key_Down, Qt::Key_Return}, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Each case starts with B chosen, so one that picks nothing must end with B, the value
    // `expected` starts with.
    choose(state(), b);
    settle();
    bool closedByKeys = false;
    QString expected = QStringLiteral("B");
    whenOpen<QDialog>(
        [&](QDialog* d) {
          auto* field = d->findChild<QLineEdit*>(QStringLiteral("sale:customerQuery"));
          auto* list = d->findChild<QListView*>(QStringLiteral("sale:customerList"));
          ASSERT_TRUE(field && list);
          QTest::keyClicks(field, QString::fromLatin1(c.typed));
          if (c.row >= 0) {
            ASSERT_GT(list->model()->rowCount(), c.row);
            // The name is taken from the list, so the cases do not depend on how customers are
            // sorted. It is read before the keys, as a pick closes the dialog.
            expected = list->model()->index(c.row, 0).data().toString().section('\n', 0, 0);
          }
          // The keys go to the query field and not to the list, because the focus stays in the
          // field while the highlight moves.
          for (Qt::Key key : c.keys) QTest::keyClick(field, key);
          closedByKeys = !d->isVisible();
          if (!closedByKeys) d->reject();
        },
        QStringLiteral("sale:customerSearch"));
    find<QPushButton>("sale:partyPicker")->click();
    settle();
    EXPECT_EQ(closedByKeys, c.row >= 0);
    ASSERT_TRUE(state().draft().selectedParty.has_value());
    EXPECT_EQ(state().draft().selectedParty->name.toStdString(), expected.toStdString());
  }
}

TEST_F(SaleEditorSectionsTest, AnOverpaymentShowsItsChangeAndStoresTheTotal) {
  openPage();
  choose(state(), a);
  setRow(state(), 0, QStringLiteral("Pen"), QStringLiteral("1"), QStringLiteral("100"));
  settle();
  EXPECT_FALSE(find<QWidget>("sale:change")->isVisible()) << "nothing handed back yet";
  find<QCheckBox>("sale:receivedBox")->click();
  // With 200 received on a bill of 100, the surplus goes to the change, and the balance stays at 0
  // where a plain difference would be -100.
  type(find<QLineEdit>("sale:received"), QStringLiteral("200"));
  settle();
  EXPECT_TRUE(find<QWidget>("sale:change")->isVisible());
  EXPECT_EQ(find<QLabel>("sale:change")->text(), "₹ 100.00");  // 200 on a bill of 100
  EXPECT_EQ(find<QLabel>("sale:balanceDue")->text(), "₹ 0.00");
  ASSERT_EQ(saveAndSettle(state()).status, CreateSaleScreenState::SaveOutcome::Status::saved);
  EXPECT_DOUBLE_EQ(onlyDocument(InvoiceType::sale).paidAmount, 100) << "capped at the total";
}

TEST_F(SaleEditorSectionsTest, LoyaltyPointsBelowTheLeastRedeemableSayHowManyAreNeeded) {
  // The minimum is set above the 800 points A holds, so the customer has points but cannot redeem
  // them yet.
  ASSERT_TRUE(app->updateSetting(QStringLiteral("loyalty_min_redeem_points"), QStringLiteral("1000")));
  openPage();
  setRow(state(), 0, QStringLiteral("Pen"), QStringLiteral("1"), QStringLiteral("100"));
  state().chooseCustomer(a);
  settle();
  auto* redeem = find<QCheckBox>("sale:redeemLoyalty");
  ASSERT_TRUE(redeem->isVisible());
  EXPECT_FALSE(redeem->isEnabled()) << "no box that does nothing";
  EXPECT_EQ(redeem->text(), "★ Loyalty Pts: 800 avail, 1000 needed to redeem");
  // The state refuses too, so a call that does not come through the disabled box cannot redeem the
  // points either.
  state().setRedeemLoyalty(true);
  EXPECT_FALSE(state().draft().redeemLoyalty);
  EXPECT_DOUBLE_EQ(state().totals().loyaltyDiscountAmount, 0);

  ASSERT_TRUE(app->updateSetting(QStringLiteral("loyalty_min_redeem_points"), QStringLiteral("10")));
  // The page is already open when the setting changes, so touch is called to have it take up the
  // new minimum. The same box is then read again, now enabled, as 800 is above 10.
  state().touch();
  settle();
  EXPECT_TRUE(redeem->isEnabled());
  EXPECT_EQ(redeem->text(), "★ Redeem Loyalty Pts (800 avail)");
}

// The total keeps its paise unless the bill is rounded, and a received tick takes exactly it.
TEST_F(SaleEditorSectionsTest, TheRoundOffBoxCarriesItsSignAndOnlyARoundedTotalDropsThePaise) {
  openPage();
  // The round-off is what is added to the bill: 99.60 + 0.40 = 100 and 100.25 - 0.25 = 100.
  // Without rounding, 1234.56 shows +0.00 and keeps its paise.
  const struct {
    const char* rate;
    bool roundOff;
    const char* shown;
    const char* total;
  } cases[] = {{"99.60", true, "+0.40", "100"}, {"100.25", true, "-0.25", "100"}, {"1234.56", false, "+0.00", "1,234.56"}};
  for (const auto& c : cases) {
    setRow(state(), 0, QStringLiteral("Pen"), QStringLiteral("1"), QString::fromLatin1(c.rate));
    // A click toggles the box, so it is made only when the box differs from what the case needs.
    if (find<QCheckBox>("sale:roundOffBox")->isChecked() != c.roundOff) find<QCheckBox>("sale:roundOffBox")->click();
    EXPECT_EQ(find<QLabel>("sale:roundOff")->text(), c.shown) << c.rate;
    EXPECT_EQ(find<QLabel>("sale:grandTotal")->text(), c.total) << c.rate;
  }
  find<QCheckBox>("sale:receivedBox")->click();
  // The last case is still on the page, so the tick takes 1234.56 with its paise, written without
  // the grouping comma.
  EXPECT_EQ(find<QLineEdit>("sale:received")->text(), "1234.56");
  EXPECT_EQ(find<QLabel>("sale:balanceDue")->text(), QStringLiteral("₹ 0.00"));
  EXPECT_FALSE(find<QWidget>("sale:change")->isVisible()) << "nothing to hand back on an exact payment";
  find<QCheckBox>("sale:receivedBox")->click();
  // Removing the tick sets the received amount back to 0, so the whole total is due again.
  EXPECT_EQ(find<QLineEdit>("sale:received")->text(), "0");
  EXPECT_EQ(find<QLabel>("sale:balanceDue")->text(), QStringLiteral("₹ 1,234.56"));

  // The SAC line takes the trimmed code and changes no amount.
  whenOpen<FreightSacDialog>([](FreightSacDialog* d) {
    d->field()->setText(QStringLiteral("  996791 "));
    d->setButton()->click();
  });
  find<QPushButton>("sale:freightSac")->click();
  settle();
  EXPECT_EQ(find<QPushButton>("sale:freightSac")->text(), "SAC: 996791");
  EXPECT_EQ(find<QLabel>("sale:grandTotal")->text(), "1,234.56");
}

TEST_F(SaleEditorSectionsTest, ThePaymentTypeDialogAndTheDescription) {
  BankAccount hdfc;
  hdfc.accountDisplayName = QStringLiteral("HDFC Current");
  hdfc.bankName = QStringLiteral("HDFC");
  hdfc.accountNumber = QStringLiteral("5010");
  // The two balances differ, so the entry checked below shows which one counts: 2,500.40 comes
  // from the opening balance, not from the 9000.
  hdfc.openingBalance = 2500.4;
  hdfc.currentBalance = 9000;
  app->addBankAccount(hdfc);
  openPage();
  setRow(state(), 0, QStringLiteral("Pen"), QStringLiteral("1"), QStringLiteral("100"));
  QStringList entries;
  whenOpen<PaymentTypeDialog>([&entries](PaymentTypeDialog* d) {
    QAbstractItemModel* model = d->list()->model();
    QModelIndex bank;
    // Collects each entry for the checks outside and remembers the HDFC one, which is then clicked
    // as a user would choose it.
    for (int r = 0; r < model->rowCount(); ++r) {
      entries << model->index(r, 0).data().toString();
      if (entries.last().startsWith("HDFC")) bank = model->index(r, 0);
    }
    QTest::mouseClick(d->list()->viewport(), Qt::LeftButton, {}, d->list()->visualRect(bank).center());
  });
  find<QPushButton>("sale:addPaymentType")->click();
  settle();
  EXPECT_EQ(entries.first(), "Cash");
  EXPECT_EQ(entries.last(), "Credit");
  EXPECT_TRUE(entries.contains(QStringLiteral("HDFC Current (5010)\nBalance: ₹2,500.40"))) << entries.join(" / ").toStdString();
  // The choice made in the dialog reaches both boxes on the page: the type names the account, and
  // the account box shows the same one with its bank.
  EXPECT_EQ(find<QComboBox>("sale:paymentType")->currentText(), "Bank: HDFC Current");
  EXPECT_EQ(find<QComboBox>("sale:paymentAccount")->currentText(), "HDFC Current (HDFC)");
  EXPECT_EQ(find<QLineEdit>("sale:received")->text(), "100");  // nothing received yet: the grand total

  // An empty description counts as added.
  whenOpen<BillDescriptionDialog>([](BillDescriptionDialog* d) {
    d->field()->setPlainText(QStringLiteral("   "));
    d->saveButton()->click();
  });
  find<QPushButton>("sale:addDescription")->click();
  settle();
  EXPECT_EQ(buttonFullText(find<QPushButton>("sale:addDescription")), QStringLiteral("✓ Description Added"));
}

TEST_F(SaleEditorSectionsTest, CalculatorKeysClearAndRubOut) {
  CalculatorDialog calculator;
  // One key and what must stand afterwards. The result changes only with "=" and "C", so rubbing
  // out the 3 leaves 15 in place. On an empty expression, both rubbing out and "=" leave
  // everything as it is.
  const struct {
    const char* key;
    const char* expression;
    const char* result;
  } steps[] = {{"1", "1", "0"}, {"2", "12", "0"}, {"+", "12+", "0"}, {"3", "12+3", "0"}, {"=", "12+3", "15"},
               {"⌫", "12+", "15"}, {"C", "", "0"}, {"⌫", "", "0"}, {"=", "", "0"}};
  for (const auto& step : steps) {
    calculator.press(QString::fromUtf8(step.key));
    EXPECT_EQ(calculator.expression(), QString::fromUtf8(step.expression)) << step.key;
    EXPECT_EQ(calculator.result(), QString::fromUtf8(step.result)) << step.key;
  }
  // The expression itself is empty at this point, but its label shows 0 and not a blank.
  EXPECT_EQ(calculator.findChild<QLabel*>(QStringLiteral("sale:calculatorExpression"))->text(), "0");
}

TEST_F(SaleEditorSectionsTest, FullscreenPutsTheWindowInFullScreenAndTheClosedPageTakesItOut) {
  openPage();
  auto* button = find<QToolButton>("sale:fullscreen");
  button->click();
  EXPECT_TRUE(window->isFullScreen());
  EXPECT_EQ(message(), "") << "no message stands in for the toggle";
  button->click();
  EXPECT_FALSE(window->isFullScreen());
  // Puts the window back in full screen, so that hiding the page has something to undo.
  button->click();
  page->hide();
  EXPECT_FALSE(window->isFullScreen());
}

TEST_F(SaleEditorSectionsTest, InvoiceSettingsInAnEstimate) {
  // Kept to show that a prefix set from an estimate does not touch the one the business uses for
  // its invoices.
  const QString companyPrefix = app->currentBusiness()->invoicePrefix;
  openPage(QStringLiteral("Estimate / Quotation"));
  whenOpen<InvoiceSettingsDialog>([](InvoiceSettingsDialog* d) {
    d->prefixField()->setText(QStringLiteral(" QT- "));
    d->saveButton()->click();
  });
  find<QToolButton>("sale:settings")->click();
  settle();
  // The blanks around the typed prefix are dropped, and it is stored under the estimate's own
  // setting.
  EXPECT_EQ(app->getSetting(QStringLiteral("prefix_estimate")), "QT-");
  EXPECT_EQ(app->currentBusiness()->invoicePrefix, companyPrefix);
  EXPECT_EQ(find<QLabel>("sale:numberPrefix")->text(), "QT-");
  EXPECT_EQ(message(), "Settings updated!");

  // A failing update shows its error and keeps the dialog open.
  db().execute("CREATE TRIGGER refuse BEFORE UPDATE ON businesses BEGIN SELECT RAISE(ABORT, 'disk is full'); END");
  // RAISE(ABORT) makes SQLite undo the statement and return the given text as its error, so that
  // text should turn up in the message.
  bool stillOpen = false;
  QString error;
  whenOpen<InvoiceSettingsDialog>([&](InvoiceSettingsDialog* d) {
    d->prefixField()->setText(QStringLiteral("Q2-"));
    d->saveButton()->click();
    // Read before reject, which closes the dialog in either case.
    stillOpen = d->isVisible();
    auto* bar = d->findChild<QLabel*>(QStringLiteral("messageBar"));
    // Looks in the dialog first and then in its window. If there is no bar at all, the text stays
    // empty and the check on the message fails.
    if (!bar) bar = d->window()->findChild<QLabel*>(QStringLiteral("messageBar"));
    error = bar ? bar->text() : QString();
    d->reject();
  });
  find<QToolButton>("sale:settings")->click();
  settle();
  db().execute("DROP TRIGGER refuse");
  EXPECT_TRUE(stillOpen);
  EXPECT_TRUE(error.contains("disk is full")) << error.toStdString();
  // The refused prefix did not reach the page either: it still shows the one saved before.
  EXPECT_EQ(find<QLabel>("sale:numberPrefix")->text(), "QT-");
}

}  // namespace
}  // namespace zelk::test
