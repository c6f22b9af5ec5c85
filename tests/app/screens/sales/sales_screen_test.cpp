/*
 * Drives the whole sales register page over a real app state: lists, cards, menus, permissions,
 * exports and live updates. The fixture stores a small set of documents through the state itself,
 * so stock, balances and settlements come from the app's own rules, and then opens a page whose
 * hooks record requests instead of opening other pages or dialogs. Tests act through the page's
 * widgets, its menu or its public operations, and read results from the table model, the labels
 * and the state. Many expected figures rest on the amounts stored in SetUp, so changing one there
 * moves sums in several tests.
 */
#include "screens/sales/sales_screen.h"

#include "app/providers/database_state_fixture.h"
#include "app/screens/sales/sale_editor_fixture.h"
#include "platform/platform_plugin.h"
#include "screens/sales/sales_register_columns.h"
#include "screens/sales/sales_register_delegates.h"
#include "services/csv_transfer_service.h"
#include "support/shown_dialog.h"
#include "support/fake_platform.h"
#include "support/test_env.h"
#include "widgets/document_details_dialog.h"
#include "widgets/register_key_figures.h"
#include "widgets/register_table_model.h"
#include "widgets/theme.h"

#include <QPointer>
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

namespace zelk::test {
namespace {

// A fixed instant for "now".
class FixedClock : public Clock {
 public:
  // Pages get a pointer to this clock, so a test moves the page's time by setting this value; the
  // state's own clock is separate and stays where SetUp put it.
  QDateTime at;
  std::int64_t nowMs() const override { return at.toMSecsSinceEpoch(); }
  std::int64_t steadyMs() const override { return 0; }
};

// The company "Sharma Traders" with the customer "Asha Stores" and the item "Phone X" (10 in
// stock), and: INV-001 (cash 1,000, 600 of it due, two Phone X), INV-002 (UPI 1,180, one
// Phone X with serial SN-77), INV-003 (cash 500, cancelled), INV-004 dated "05-04-25", the
// estimate EST-001 and the payments REC-001 (300, settling INV-001) and REC-002 (250). Now is
// 20 June 2025.
class SalesScreenTest : public DatabaseStateTest {
 protected:
  std::unique_ptr<AppProvider> state;
  FixedClock fixed;
  PlatformRegistry registry;
  FakePrinting* printing = nullptr;
  qint64 partyId = 0, itemId = 0, inv1 = 0, inv2 = 0, inv3 = 0, inv4 = 0, est = 0, rec1 = 0, rec2 = 0;
  // What the hooks were asked to open. The editor, payment and POS pages themselves are not
  // created, so a test checks these records instead.
  std::vector<SaleEditorInputs> editors;
  std::vector<std::pair<std::optional<Invoice>, bool>> paymentPages;
  int posOpened = 0;
  // The answer both confirmation hooks give. While it is true, cancel and delete go ahead without
  // a dialog that would wait for a click.
  bool confirm = true;
  std::vector<QString> previews;

  void SetUp() override {
    DatabaseStateTest::SetUp();
    theme::apply();
    fixed.at = QDateTime(QDate(2025, 6, 20), QTime(10, 0));
    // The state's clock decides the day a document falls overdue; it agrees with the page's.
    clock.set(fixed.at.toMSecsSinceEpoch());
    auto fake = std::make_unique<FakePrinting>();
    printing = fake.get();
    registry.add(std::move(fake));
    // The registry is a member of the fixture and dies with it, so TearDown has to withdraw this
    // pointer before then.
    setPlatformRegistry(&registry);
    state = std::make_unique<AppProvider>(databaseServices());
    state->loadAllData(true);
    Party p;
    p.name = QStringLiteral("Asha Stores");
    p.phone = QStringLiteral("9876512345");
    // The party and the item must be stored first: add() and pay() write their ids into the
    // documents that follow.
    partyId = *state->addParty(p).id;
    Item phone;
    phone.name = QStringLiteral("Phone X");
    phone.salePrice = 500;
    phone.stockQuantity = 10;
    itemId = state->addItem(phone);
    inv1 = add(InvoiceType::sale, "INV-001", "2025-06-01", 1000, 400, PaymentMode::cash, 2);
    inv2 = add(InvoiceType::sale, "INV-002", "2025-06-02", 1180, 1180, PaymentMode::upi, 1, "SN-77");
    inv3 = add(InvoiceType::sale, "INV-003", "2025-06-03", 500, 500, PaymentMode::cash);
    // Stored as a live sale and then cancelled, so the row reaches its state through the app's own
    // cancelling rather than a flag set by hand.
    state->cancelInvoice(inv3);
    inv4 = add(InvoiceType::sale, "INV-004", "05-04-25", 200, 200, PaymentMode::cash);
    est = add(InvoiceType::estimate, "EST-001", "2025-06-04", 750, 0, PaymentMode::credit, 1);
    // Needs the id of INV-001, so it comes after it. The payment brings that invoice's balance
    // from 600 down to 300, and its paid amount from 400 to 700.
    rec1 = pay("REC-001", 300, inv1);
    rec2 = pay("REC-002", 250, std::nullopt);
  }
  void TearDown() override {
    setPlatformRegistry(nullptr);
    state.reset();
  }

  // Stores one document through the state and returns its id. The balance is what remains of the
  // total after the paid part. With a quantity of zero the document gets no item line and so moves
  // no stock.
  qint64 add(InvoiceType type, const char* number, const char* date, double total, double paid, PaymentMode mode,
             double quantity = 0, const char* serial = nullptr) {
    Invoice d;
    d.type = type;
    d.invoiceNumber = QString::fromLatin1(number);
    d.partyId = partyId;
    d.partyName = QStringLiteral("Asha Stores");
    d.date = QString::fromLatin1(date);
    d.subtotal = d.grandTotal = total;
    d.paidAmount = paid;
    d.balanceDue = total - paid;
    d.paymentMode = mode;
    if (quantity > 0) {
      InvoiceItem line;
      line.itemId = itemId;
      line.itemName = QStringLiteral("Phone X");
      line.quantity = quantity;
      // The price is worked back from the total, so line and document agree: 1,000 for two gives
      // 500 each. The quantity check above also keeps this from dividing by zero.
      line.unitPrice = total / quantity;
      line.totalAmount = total;
      if (serial) line.serialNumbers = QString::fromLatin1(serial);
      d.items.push_back(line);
    }
    return state->createInvoice(d);
  }
  // Records money received from the party and returns the payment's id. With an invoice id the
  // full amount is allocated to that invoice; without one the payment settles nothing.
  qint64 pay(const char* number, double amount, std::optional<qint64> settles) {
    AppProvider::PaymentArgs args;
    args.date = QStringLiteral("2025-06-10");
    args.partyId = partyId;
    args.partyName = QStringLiteral("Asha Stores");
    args.amount = amount;
    // This field carries the receipt's own number, not the number of the invoice being settled,
    // which is named by id in the allocations.
    args.invoiceNumber = QString::fromLatin1(number);
    if (settles) args.allocations.push_back(RowMap{{"invoiceId", *settles}, {"amount", amount}});
    return state->recordPaymentIn(args);
  }

  // Opens the page at a given size. The size matters: at the default width of 1366 the page uses
  // its table, while tests that pass 800 get the cards. The caller owns the page and lets it go
  // before TearDown drops the state.
  std::unique_ptr<SalesScreen> open(const QString& label, int width = 1366, int height = 768) {
    SalesScreen::Hooks hooks;
    hooks.clock = &fixed;
    hooks.confirmCancel = [this](QWidget*, const Invoice&) { return confirm; };
    hooks.confirmDelete = [this](QWidget*, const Invoice&) { return confirm; };
    hooks.openSaleEditor = [this](SaleEditorInputs inputs) { editors.push_back(std::move(inputs)); };
    hooks.openPaymentIn = [this](std::optional<Invoice> p, bool copy) { paymentPages.push_back({std::move(p), copy}); };
    hooks.openPos = [this] { ++posOpened; };
    hooks.previewPdf = [this](QWidget*, const QByteArray&, const QString& title, const QString& job) {
      // Title and job name are joined so that a test can compare both at once; the PDF's bytes are
      // not kept.
      previews.push_back(title + "|" + job);
    };
    auto page = std::make_unique<SalesScreen>(*state, label, hooks);
    page->resize(width, height);
    page->show();
    // Lets Qt deliver the pending show and layout events, so that visibility and positions are
    // settled when a test reads them.
    QApplication::processEvents();
    return page;
  }

  // Returns a reference into the state's list, so a test that wants to change a document copies it
  // first. It throws for an unknown id; use exists() to ask whether a document is still there.
  const Invoice& document(qint64 id) const {
    for (const Invoice& d : state->invoices())
      if (d.id == id) return d;
    throw std::logic_error("no document");
  }
  bool exists(qint64 id) const {
    for (const Invoice& d : state->invoices())
      if (d.id == id) return true;
    return false;
  }
  double partyBalance() const {
    for (const Party& p : state->parties())
      if (p.id == partyId) return p.currentBalance;
    return -1;
  }
  double stock() const {
    for (const Item& i : state->items())
      if (i.id == itemId) return i.stockQuantity;
    return -1;
  }

  // Reads one column from top to bottom as the user would see it, after filtering and sorting, so
  // comparing the list checks the order too.
  static QStringList column(const SalesScreen& page, int column) {
    QStringList out;
    for (int r = 0; r < page.model()->rowCount(); ++r) out << page.model()->index(r, column).data().toString();
    return out;
  }
  static int rowOf(const SalesScreen& page, const QString& number) {
    for (int r = 0; r < page.model()->rowCount(); ++r) {
      // Sales and payments keep their number in different columns. Looking in both lets one helper
      // serve either kind of page; if two rows share a number, the upper one is returned.
      for (int c : {int(sales_columns::docNumber), int(sales_columns::payRef)})
        if (page.model()->index(r, c).data().toString() == number) return r;
    }
    return -1;
  }
  // Returns the object names of the entries offered for a document, which don't change with the
  // visible wording. The menu is deleted afterwards, so the next call can't find an old one by the
  // same name.
  static QStringList menuEntries(SalesScreen& page, qint64 id) {
    page.showMoreMenu(id, QPoint(10, 10));
    QStringList out;
    for (QMenu* menu : page.findChildren<QMenu*>("sales:moreMenu")) {
      for (QAction* a : menu->actions())
        if (!a->isSeparator()) out << a->objectName();
      menu->close();
      delete menu;
    }
    return out;
  }
  // Picks an entry as a click would. A failed ASSERT leaves only this helper, not the calling
  // test, so the test carries on with its own checks after the entry was not found.
  static void chooseFromMenu(SalesScreen& page, qint64 id, const char* entry) {
    page.showMoreMenu(id, QPoint(10, 10));
    QMenu* menu = page.findChild<QMenu*>("sales:moreMenu");
    ASSERT_TRUE(menu);
    QAction* action = menu->findChild<QAction*>(QString::fromLatin1(entry));
    ASSERT_TRUE(action) << entry;
    // Trigger runs the connected operation at once, and the menu can be deleted right after. The
    // events processed below let the page catch up with the change.
    action->trigger();
    menu->close();
    delete menu;
    QApplication::processEvents();
  }
  static QStringList messages(QWidget& page) {
    QStringList out;
    // Message bars are looked up from the window, since they need not be children of the page
    // itself. Several can be present together, so tests ask whether the list contains a text.
    for (QLabel* bar : page.window()->findChildren<QLabel*>("messageBar")) out << bar->text();
    return out;
  }
  void shoot(QWidget& page, const char* name) {
    QDir().mkpath(outputDir() + "/sales");
    QApplication::processEvents();
    // Saves a picture for a person to look at. Nothing compares it with an earlier one; the test
    // fails only if the page can't be drawn.
    const QImage image = page.grab().toImage();
    ASSERT_FALSE(image.isNull());
    image.save(outputDir() + "/sales/" + name + ".png");
  }
};

TEST_F(SalesScreenTest, SaleInvoicesOfThisYearSumOnlyLiveDocumentsAndSearchFindsUpiAndSerials) {
  auto page = open("Sale Invoices");
  // Watches the model for broken rules of Qt's item models while rows are filtered. In this mode
  // findings are logged and don't fail the test.
  QAbstractItemModelTester tester(page->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
  EXPECT_EQ(page->period(), "This Year");
  EXPECT_TRUE(page->desktop());
  // INV-004 (year 25) is outside; INV-003 is listed but summed nowhere.
  EXPECT_EQ(column(*page, sales_columns::docNumber), (QStringList{"INV-003", "INV-002", "INV-001"}));
  auto* cards = page->findChild<RegisterKeyFigures*>();
  ASSERT_TRUE(cards);
  EXPECT_EQ(cards->card(0)->caption(), "TOTAL SALES AMOUNT");
  // 1,000 and 1,180 make 2,180; the cancelled 500 is left out, although the note below still
  // counts its document among the three.
  EXPECT_EQ(cards->card(0)->value(), "₹ 2,180.00");
  EXPECT_EQ(cards->card(0)->note(), "3 documents in filter");
  page->setSearch(QStringLiteral("INV-001"));
  EXPECT_EQ(cards->card(0)->note(), "1 document in filter");
  page->setSearch(QString());
  EXPECT_EQ(cards->card(1)->value(), "₹ 1,880.00");  // 400 + the 300 received later + 1,180
  // What is left of 2,180 after 1,880 was received, which is the open balance of INV-001.
  EXPECT_EQ(cards->card(2)->value(), "₹ 300.00");
  const int cancelled = rowOf(*page, "INV-003");
  EXPECT_EQ(page->model()->index(cancelled, sales_columns::docBalance).data().toString(), "₹ 0.00");
  EXPECT_EQ(page->model()->index(cancelled, sales_columns::docStatus).data().toString(), "Cancelled");
  EXPECT_EQ(page->model()->index(rowOf(*page, "INV-002"), sales_columns::docType).data().toString(), "UPI");
  EXPECT_EQ(page->model()->index(rowOf(*page, "INV-001"), sales_columns::docStatus).data().toString(), "Partial");  // no due date: never late
  shoot(*page, "register_desktop");

  auto* search = page->findChild<QLineEdit*>("sales:search");
  // The field is filled as if typed, so the page filters through its own signal. No number or
  // party contains this text; the match comes from the payment mode.
  search->setText("upi");
  EXPECT_EQ(column(*page, sales_columns::docNumber), QStringList{"INV-002"});
  search->setText("sn-77");
  ASSERT_EQ(column(*page, sales_columns::docNumber), QStringList{"INV-002"});
  const QString badge = page->model()->index(0, sales_columns::docNumber).data(sales_columns::kBadgeRole).toString();
  EXPECT_EQ(badge, "S/N: SN-77");
  // The badge keeps its capitals while the query is in lower case, so the highlight has to ignore
  // case.
  EXPECT_TRUE(badgeHighlighted(badge, "sn-77"));
  shoot(*page, "register_desktop_serial_search");
  search->setText("nobody");
  EXPECT_EQ(page->model()->rowCount(), 0);
  EXPECT_EQ(page->findChild<QLabel*>("sales:emptyText")->text(), "No Sale Invoices entries found");
}

TEST_F(SalesScreenTest, TwoDocumentsOfOneNumberAreMarkedUntilOneIsRenumbered) {
  // As a merge of two PCs' books leaves them: the store refuses such a save itself.
  db().execute("UPDATE invoices SET invoiceNumber = 'INV-001' WHERE id = ?", {inv2});
  // The update above went straight to the database, so the state still holds the old number until
  // it loads everything again.
  state->loadAllData(true);
  auto page = open("Sale Invoices");
  auto marked = [&](int row) {
    return page->model()->index(row, sales_columns::docParty).data(Qt::ForegroundRole).value<QColor>() ==
           theme::kWarning;
  };
  // Newest first: the renumbered document of 2 June is now row 1 and the real INV-001 of 1 June is
  // row 2. Both must be marked, since either could be the one to change.
  ASSERT_EQ(column(*page, sales_columns::docNumber), (QStringList{"INV-003", "INV-001", "INV-001"}));
  for (int row : {1, 2}) {
    EXPECT_TRUE(marked(row)) << row;
    EXPECT_EQ(page->model()->index(row, sales_columns::docDate).data(Qt::ToolTipRole).toString(),
              "Another document of this kind also carries number INV-001. Renumber one of them.");
  }
  EXPECT_FALSE(marked(0));

  // Copied by value, because updateInvoice is handed the document as it was before the edit, and
  // the list it came from is changed by that same call.
  const Invoice stored = *std::find_if(state->invoices().begin(), state->invoices().end(),
                                       [&](const Invoice& d) { return d.id == inv2; });
  Invoice renumbered = stored;
  renumbered.invoiceNumber = QStringLiteral("INV-002");
  state->updateInvoice(renumbered, stored);
  ASSERT_EQ(column(*page, sales_columns::docNumber), (QStringList{"INV-003", "INV-002", "INV-001"}));
  // Only the document in row 1 was written, yet the mark must also go from row 2. The page
  // therefore has to refresh the other holder of the old number, not just the edited row.
  for (int row : {0, 1, 2}) EXPECT_FALSE(marked(row)) << row;
  EXPECT_TRUE(page->model()->index(1, sales_columns::docDate).data(Qt::ToolTipRole).toString().isEmpty());
}

// The narrow page's cards mark them too: the number chip in the warning colour, and the tip.
TEST_F(SalesScreenTest, TheCardsOfTwoDocumentsOfOneNumberAreMarkedUntilOneIsRenumbered) {
  db().execute("UPDATE invoices SET invoiceNumber = 'INV-001' WHERE id = ?", {inv2});
  state->loadAllData(true);
  auto page = open("Sale Invoices", 800, 900);
  auto* list = page->findChild<QListView*>("sales:list");
  ASSERT_TRUE(list && list->isVisible());
  // The chip's fill, as the sales cards tint their number.
  const QColor warned = theme::tint(theme::kWarning, 0.08);
  // The cards are painted rather than built from widgets, so the chip's colour can only be read
  // from the picture. The function counts pixels of exactly the warning tint inside the card's
  // visible part, and asks for more than 40 so that a few chance matches don't count.
  auto chipWarned = [&](int row) {
    const QImage shown = list->viewport()->grab().toImage();
    const QRect card = list->visualRect(list->model()->index(row, 0));
    int pixels = 0;
    for (int y = card.top(); y <= card.bottom() && y < shown.height(); ++y)
      for (int x = card.left(); x <= card.right() && x < shown.width(); ++x)
        if (shown.pixelColor(x, y).rgb() == warned.rgb()) ++pixels;
    return pixels > 40;
  };
  auto tip = [&](int row) { return list->model()->index(row, 0).data(Qt::ToolTipRole).toString(); };
  ASSERT_EQ(column(*page, sales_columns::docNumber), (QStringList{"INV-003", "INV-001", "INV-001"}));
  for (int row : {1, 2}) {
    EXPECT_TRUE(chipWarned(row)) << row;
    EXPECT_EQ(tip(row), "Another document of this kind also carries number INV-001. Renumber one of them.");
  }
  EXPECT_FALSE(chipWarned(0));
  EXPECT_TRUE(tip(0).isEmpty());
  shoot(*page, "register_cards_shared_number");

  const Invoice stored = document(inv2);
  Invoice renumbered = stored;
  renumbered.invoiceNumber = QStringLiteral("INV-002");
  state->updateInvoice(renumbered, stored);
  // The cards must be repainted before the next picture is taken, so pending events are handled
  // first.
  QApplication::processEvents();
  ASSERT_EQ(column(*page, sales_columns::docNumber), (QStringList{"INV-003", "INV-002", "INV-001"}));
  for (int row : {0, 1, 2}) {
    EXPECT_FALSE(chipWarned(row)) << row;
    EXPECT_TRUE(tip(row).isEmpty()) << row;
  }
}

TEST_F(SalesScreenTest, PaymentInOpensOnEveryPaymentWithTheChipAskingForADate) {
  auto page = open("Payment-In");
  EXPECT_EQ(page->findChild<QComboBox*>("sales:period")->currentText(), "All Payment-In Invoices");
  EXPECT_EQ(page->findChild<QPushButton*>("sales:dateChip")->text(), "Pick a date");
  EXPECT_EQ(column(*page, sales_columns::payRef).size(), 2);
  // REC-002 settles no invoice and still reads Used like REC-001, so this text doesn't tell an
  // allocated payment from a free one.
  EXPECT_EQ(column(*page, sales_columns::payStatus), (QStringList{"Used", "Used"}));
  EXPECT_TRUE(column(*page, sales_columns::payRef).contains("REC-001"));  // with its prefix
  EXPECT_TRUE(column(*page, sales_columns::payRef).contains("REC-002"));
  shoot(*page, "register_payments");
}

// The register's cells and cards write each amount in lakhs with its paise, never rounded to rupees.
TEST_F(SalesScreenTest, TheRegistersShowEveryAmountWithItsPaise) {
  struct Case {
    const char* number;
    double amount;
    const char* shown;
  };
  const Case cases[] = {{"INV-101", 125000.50, "₹ 1,25,000.50"}, {"INV-102", 1349.99, "₹ 1,349.99"},
                        {"INV-103", 276366.49, "₹ 2,76,366.49"}, {"INV-104", 375350.01, "₹ 3,75,350.01"},
                        {"INV-105", 0.5, "₹ 0.50"}};
  // Nothing is paid, so the balance equals the amount, and both columns can be checked against the
  // same text.
  for (const Case& c : cases) add(InvoiceType::sale, c.number, "2025-06-15", c.amount, 0, PaymentMode::credit);
  {
    // The surrounding block closes this page before the receipts are stored and the payment page
    // is opened.
    auto page = open("Sale Invoices");
    for (const Case& c : cases) {
      SCOPED_TRACE(c.number);
      const int row = rowOf(*page, c.number);
      ASSERT_GE(row, 0);
      // The expected texts hold the rupee sign, which Latin-1 lacks, so they must be read as
      // UTF-8.
      EXPECT_EQ(page->model()->index(row, sales_columns::docAmount).data().toString(), QString::fromUtf8(c.shown));
      EXPECT_EQ(page->model()->index(row, sales_columns::docBalance).data().toString(), QString::fromUtf8(c.shown));
    }
    // With the fixture's live 2,180.
    EXPECT_EQ(page->findChild<RegisterKeyFigures*>()->card(0)->value(), "₹ 7,80,247.49");
  }
  // Makes REC-10 to REC-14. The temporary behind constData lives until the end of this statement,
  // so pay() must take its own copy of the number, which it does.
  for (int i = 0; i < 5; ++i) pay(QStringLiteral("REC-1%1").arg(i).toLatin1().constData(), cases[i].amount, std::nullopt);
  auto payments = open("Payment-In");
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(cases[i].number);
    const int row = rowOf(*payments, QStringLiteral("REC-1%1").arg(i));
    ASSERT_GE(row, 0) << "the receipt's number with its prefix";
    EXPECT_EQ(payments->model()->index(row, sales_columns::payTotal).data().toString(), QString::fromUtf8(cases[i].shown));
    EXPECT_EQ(payments->model()->index(row, sales_columns::payReceived).data().toString(),
              QString::fromUtf8(cases[i].shown));
  }
}

TEST_F(SalesScreenTest, TheNarrowPageListsCards) {
  auto page = open("Sale Invoices", 800, 900);
  EXPECT_FALSE(page->desktop());
  auto* list = page->findChild<QListView*>("sales:list");
  ASSERT_TRUE(list && list->isVisible());
  // The table still exists on the narrow page and is only hidden, so its visibility is checked and
  // not its absence.
  EXPECT_FALSE(page->findChild<QTableView*>("sales:table")->isVisible());
  // The count includes the cancelled document, just as the note on the wide page does.
  EXPECT_EQ(page->findChild<QLabel*>("sales:listTitle")->text(), "Txns (3)");
  EXPECT_EQ(page->findChild<QPushButton*>("sales:add")->text(), "Add");
  EXPECT_FALSE(page->findChild<QToolButton*>("sales:chart")->isVisible());
  EXPECT_EQ(page->findChild<RegisterKeyFigures*>()->card(1)->caption(), "COLLECTED");
  shoot(*page, "register_cards_800");
}

TEST_F(SalesScreenTest, CancellingFromTheMenuRestoresStockAndBalanceAndKeepsTheRow) {
  auto page = open("Sale Invoices");
  // Both values are read before the sale is stored, so they are what cancelling has to bring back.
  const double balanceBefore = partyBalance();
  const double stockBefore = stock();
  const qint64 sale = add(InvoiceType::sale, "INV-009", "2025-06-18", 1000, 250, PaymentMode::cash, 3);
  ASSERT_EQ(stock(), stockBefore - 3);
  // Together with the stock check above, this proves that the sale had an effect. Without it, the
  // equal values after cancelling would prove nothing.
  ASSERT_NE(partyBalance(), balanceBefore);
  chooseFromMenu(*page, sale, "cancel");
  EXPECT_TRUE(document(sale).isCancelled);
  EXPECT_EQ(stock(), stockBefore);
  EXPECT_EQ(partyBalance(), balanceBefore);
  EXPECT_TRUE(messages(*page).contains("Invoice INV-009 cancelled. Stock and party balance restored."));
  const int row = rowOf(*page, "INV-009");
  ASSERT_GE(row, 0);
  EXPECT_EQ(page->model()->index(row, sales_columns::docStatus).data().toString(), "Cancelled");
  EXPECT_FALSE(menuEntries(*page, sale).contains("cancel"));
  // The menu goes on offering edit for a cancelled document; it is editDocument that refuses, with
  // a message, as another test below shows.
  EXPECT_TRUE(menuEntries(*page, sale).contains("edit"));
  EXPECT_EQ(page->findChild<RegisterKeyFigures*>()->card(0)->value(), "₹ 2,180.00");
}

TEST_F(SalesScreenTest, DeletingAPaymentGivesTheSettledInvoiceItsBalanceBack) {
  auto page = open("Payment-In");
  // 600 was open and REC-001 covered 300 of it. Deleting the payment must return exactly that
  // part, so the balance goes back to 600.
  ASSERT_EQ(document(inv1).balanceDue, 300);
  chooseFromMenu(*page, rec1, "delete");
  EXPECT_FALSE(exists(rec1));
  EXPECT_EQ(document(inv1).balanceDue, 600);
  EXPECT_EQ(page->model()->rowCount(), 1);
  EXPECT_TRUE(messages(*page).contains("Invoice REC-001 deleted successfully."));
}

TEST_F(SalesScreenTest, EditingOpensTheEditorUnderTheDocumentsOwnKindAndKeepsIt) {
  auto page = open("Estimate / Quotation");
  chooseFromMenu(*page, est, "edit");
  ASSERT_EQ(editors.size(), 1u);
  EXPECT_EQ(editors[0].documentLabel, "Estimate / Quotation");
  // The inputs that the page passed to the hook are given to a real editor state, which loads and
  // saves without a change. That checks the hand-over from page to editor, not just the label.
  CreateSaleScreenState editor(*state, editors[0]);
  editor.load();
  const auto outcome = editor.save();
  ASSERT_EQ(outcome.status, CreateSaleScreenState::SaveOutcome::Status::saved) << outcome.message.toStdString();
  EXPECT_EQ(document(est).type, InvoiceType::estimate);
  EXPECT_EQ(page->model()->rowCount(), 1);
  // The four sales are INV-001 to INV-004, the cancelled one included. A fifth would mean that the
  // estimate had been saved as a sale.
  EXPECT_EQ(state->sales().size(), 4u);
}

TEST_F(SalesScreenTest, ACancelledDocumentIsNotOpenedForEditing) {
  auto page = open("Sale Invoices");
  // Called directly, without the menu, so the refusal is shown to sit in the operation itself.
  page->editDocument(inv3);
  EXPECT_TRUE(editors.empty());
  EXPECT_TRUE(messages(*page).contains("A cancelled document cannot be edited."));
}

TEST_F(SalesScreenTest, TheAddButtonOpensThePageOfTheLabel) {
  struct Case {
    const char* label;
    int editors, payments, pos;
  };
  for (const Case& c : {Case{"Sale Order", 1, 0, 0}, Case{"Payment-In", 0, 1, 0}, Case{"ZelkBooks POS", 0, 0, 1}}) {
    // The whole loop runs in one fixture, so the records of the label before must be cleared, or
    // the counts would add up.
    editors.clear();
    paymentPages.clear();
    posOpened = 0;
    auto page = open(c.label);
    page->findChild<QPushButton*>("sales:add")->click();
    EXPECT_EQ(int(editors.size()), c.editors) << c.label;
    EXPECT_EQ(int(paymentPages.size()), c.payments) << c.label;
    EXPECT_EQ(posOpened, c.pos) << c.label;
    if (c.editors) {
      EXPECT_EQ(editors[0].documentLabel, QString::fromLatin1(c.label));
    }
  }
}

TEST_F(SalesScreenTest, AViewOnlyTeamUserIsOfferedNothingAndTheOperationsRefuse) {
  SyncUser user;
  user.id = 7;
  user.name = QStringLiteral("Ravi");
  user.phone = QStringLiteral("9811122233");
  // Only view is granted, and the menu below is expected to shrink to that one entry.
  user.permissions = PermissionMap{{"Sale", ActionPermissions{{"view", true}, {"create", false}, {"edit", false},
                                                              {"delete", false}, {"share", false}}}};
  user.id = helper.insertSyncUser(user);  // signed-in team users are rows of this PC
  // Set before the page is opened, so its buttons are built for this user from the start.
  state->setCurrentUser(user);
  auto page = open("Sale Invoices");
  const QStringList entries = menuEntries(*page, inv1);
  EXPECT_EQ(entries, QStringList{"view"});
  EXPECT_FALSE(page->findChild<QPushButton*>("sales:add")->isVisible());
  EXPECT_FALSE(page->findChild<QToolButton*>("sales:exportCsv")->isVisible());
  const double balance = partyBalance();
  // The operations are called past the missing menu entries. The confirmation hook would answer
  // yes, so if nothing changes it is the permission check that stopped them.
  page->cancelDocument(inv1);
  page->deleteDocument(inv2);
  page->editDocument(inv1);
  EXPECT_FALSE(page->exportCsv());
  EXPECT_FALSE(document(inv1).isCancelled);
  EXPECT_TRUE(exists(inv2));
  EXPECT_TRUE(editors.empty());
  EXPECT_EQ(partyBalance(), balance);
  EXPECT_EQ(page->model()->rowCount(), 3);
}

TEST_F(SalesScreenTest, ExportsAreNamedByTheLabelAndTheClock) {
  // Moves only the page's clock, and does so before the page opens; the time stamps in the file
  // names come from it.
  fixed.at = QDateTime(QDate(2025, 1, 31), QTime(17, 45, 2));
  auto page = open("Sale Invoices");
  // Needed to reach four records: INV-004 is dated in year 25 and would fall outside This Year.
  page->setPeriod("All Time");
  ASSERT_TRUE(page->exportCsv());
  QFile csv(downloadsDir() + "/ZelkBooks/Sale_Invoices_Register_20250131_174502.csv");
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(csv.readAll()).split('\n', Qt::SkipEmptyParts);
  EXPECT_EQ(lines.size(), 3 + 1 + 4);  // three heading lines with text, the header, four sales
  // Index 3 is the row of column headings here, not 4 as in the raw file, because the split above
  // has dropped the blank line.
  for (int i = 3; i < lines.size(); ++i) EXPECT_EQ(csv_transfer::parseCsvRow(lines[i]).size(), 11);
  EXPECT_TRUE(messages(*page).contains("✓ Sale Invoices (4 records) exported to Excel/CSV successfully!"));

  auto payments = open("Payment-In");
  ASSERT_TRUE(payments->printPdf());
  // Printing goes through the preview hook under the print name, with its hyphen, whereas the
  // download below is saved under the name with underscores and time.
  EXPECT_EQ(previews, std::vector<QString>{"Payment-In Register Preview|Payment-In_Register.pdf"});
  ASSERT_TRUE(payments->downloadPdf());
  EXPECT_TRUE(QFile::exists(downloadsDir() + "/ZelkBooks/Payment_In_Register_20250131_174502.pdf"));
}

TEST_F(SalesScreenTest, TheRegisterFollowsWritesRowByRow) {
  auto page = open("Sale Invoices");
  // Here a broken model rule stops the test run at once, since this test is about the signals the
  // model sends for each write.
  QAbstractItemModelTester tester(page->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  int resets = 0, changes = 0;
  QObject::connect(page->model(), &QAbstractItemModel::modelReset, [&] { ++resets; });
  QObject::connect(page->model(), &QAbstractItemModel::dataChanged, [&] { ++changes; });
  const qint64 added = add(InvoiceType::sale, "INV-005", "2025-06-19", 90, 0, PaymentMode::cash);
  // 19 June is later than the other dates listed, so the new sale must come in at the top without
  // the page being opened again.
  EXPECT_EQ(rowOf(*page, "INV-005"), 0);
  EXPECT_EQ(page->figures().count, 4);
  // Adding the row may have sent signals of its own. The counters start again so that only the
  // edit is measured.
  resets = changes = 0;
  Invoice edited = document(added);
  edited.partyName = QStringLiteral("Walk-in");
  state->updateInvoice(edited, document(added));
  // An edit must arrive as a change of the row. A model reset would make attached views drop their
  // selection and current row.
  EXPECT_EQ(resets, 0);
  EXPECT_GE(changes, 1);
  EXPECT_EQ(page->model()->index(0, sales_columns::docParty).data().toString(), "Walk-in");
  state->deleteInvoice(added);
  EXPECT_EQ(rowOf(*page, "INV-005"), -1);
  // An estimate written elsewhere changes nothing on this page.
  resets = changes = 0;
  add(InvoiceType::estimate, "EST-002", "2025-06-19", 10, 0, PaymentMode::cash);
  EXPECT_EQ(resets, 0);
  EXPECT_EQ(changes, 0);
}

TEST_F(SalesScreenTest, TheSummaryBreaksTheLiveDocumentsDownByMode) {
  auto page = open("Sale Invoices");
  page->showSummary();
  auto* dialog = page->findChild<QDialog*>("sales:summary");
  ASSERT_TRUE(dialog);
  // 1,000 of 2,180 is 45.9%, shown as 46%, and 1,180 is 54.1%, shown as 54%. The cash line counts
  // the invoice total, not the 400 paid at first, and leaves out the cancelled 500.
  EXPECT_EQ(dialog->findChild<QLabel*>("summary:mode:CASH")->text(), "₹ 1,000.00 (46%)");
  EXPECT_EQ(dialog->findChild<QLabel*>("summary:mode:UPI")->text(), "₹ 1,180.00 (54%)");
  EXPECT_EQ(dialog->findChild<QFrame*>("summary:received")->findChild<QLabel*>("value")->text(), "₹ 1,880.00");
  dialog->close();
}

TEST_F(SalesScreenTest, SwitchingTheFeatureResetsThePeriodButKeepsSearchAndRange) {
  auto page = open("Payment-In");
  page->findChild<QLineEdit*>("sales:search")->setText("asha");
  page->setPeriod("Custom Range");
  // No range has been picked yet, so the chip falls back to the current calendar year.
  EXPECT_EQ(page->findChild<QPushButton*>("sales:dateChip")->text(), "01/01/2025 To 31/12/2025");
  page->setFeature("Sale Invoices");
  EXPECT_EQ(page->period(), "This Year");
  EXPECT_EQ(page->findChild<QLineEdit*>("sales:search")->text(), "asha");
  // All four sales belong to Asha Stores and match the kept search; the fourth is missing because
  // This Year leaves out its year 25.
  EXPECT_EQ(page->model()->rowCount(), 3);
  page->setFeature("Estimates");
  // An unknown label has no entry in the box, so nothing is selected, and the page falls back to
  // the general button text.
  EXPECT_EQ(page->findChild<QComboBox*>("sales:feature")->currentIndex(), -1);
  EXPECT_EQ(page->findChild<QPushButton*>("sales:add")->text(), "+ Add Record");
}

// The details list what the editor kept beside the bill; an attached file opens from there.
TEST_F(SalesScreenTest, DetailsShowTheKeptExtrasAndOpenTheAttachedFiles) {
  // Records the files that would be handed to the system's viewer, so it must be in place before
  // the attachment is clicked.
  ScopedDesktop desktop;
  Invoice sale = document(inv1);
  sale.paymentTerms = QStringLiteral("Net 30");
  sale.dueDate = QStringLiteral("2025-07-01");
  sale.poNumber = QStringLiteral("PO-44");
  sale.poDate = QStringLiteral("2025-05-28");
  sale.referenceNo = QStringLiteral("UTR 7781");
  sale.godown = QStringLiteral("Back Store");
  DocumentAttachment order;
  order.kind = QStringLiteral("document");
  order.fileName = QStringLiteral("order.pdf");
  order.content = "%PDF order";
  order.size = order.content.size();
  sale.attachments = std::vector<DocumentAttachment>{order};
  state->updateInvoice(sale, document(inv1));
  auto page = open("Sale Invoices");
  page->showDetails(inv1);
  auto* dialog = page->findChild<DocumentDetailsDialog*>("sales:details");
  ASSERT_TRUE(dialog);
  QStringList lines;
  for (QLabel* label : dialog->findChildren<QLabel*>("details:extra")) lines << label->text();
  EXPECT_EQ(lines, (QStringList{"Payment Terms: Net 30", "Due Date: 01/07/2025", "PO No.: PO-44", "PO Date: 28/05/2025",
                                "Reference No.: UTR 7781", "Godown: Back Store"}));
  auto* file = dialog->findChild<QPushButton*>("details:attachment:0");
  ASSERT_TRUE(file);
  // The ten bytes of content are about 0.01 KB, which one decimal place shows as 0.0.
  EXPECT_EQ(file->text(), "order.pdf  (0.0 KB)");
  file->click();
  ASSERT_EQ(desktop.shell.openedWithSystem.size(), 1);
  // The attachment is kept as bytes in the document, so opening it means writing a real file
  // first. Its name and content must both match what was attached.
  QFile opened(desktop.shell.openedWithSystem[0].toLocalFile());
  ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
  EXPECT_EQ(opened.readAll(), "%PDF order");
  EXPECT_TRUE(opened.fileName().endsWith("/order.pdf"));
  // Due on 1 July, it is not late on 20 June.
  EXPECT_EQ(page->model()->index(rowOf(*page, "INV-001"), sales_columns::docStatus).data().toString(), "Partial");
  // A click beside the details closes them, as Close does.
  QPointer<DocumentDetailsDialog> shown(dialog);
  clickBeside(page.get());
  // Closing may hide the dialog or delete it. The QPointer turns null on deletion, so both
  // outcomes pass, and the raw pointer is not touched again.
  EXPECT_TRUE(!shown || !shown->isVisible());
}

}  // namespace
}  // namespace zelk::test
