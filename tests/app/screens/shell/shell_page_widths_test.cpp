#include "page_width_checks.h"
#include "shell_fixture.h"

#include "screens/items/items_screen.h"
#include "screens/parties/parties_screen.h"
#include "screens/shell/mobile_frame.h"
#include "screens/sales/create_sale_screen.h"
#include "screens/whatsapp/whatsapp_connect_screen.h"
#include "screens/whatsapp/whatsapp_workspace.h"
#include "screens/shell/shell_routes.h"
#include "widgets/plain_label.h"

#include <QCheckBox>
#include <QDialog>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include <set>

namespace zelk::test {
namespace {

constexpr int kWide = 1366;
constexpr int kNarrow = 600;

// Pages whose frame another change is rebuilding: they must let the window narrow, but their
// sideways scrolling inside the page is not held to account here yet.
const std::set<int> kRebuiltRegisters = {kPageSales, kPagePurchases};

QString fileSlug(QString title) {
  title = title.toLower();
  for (QChar& c : title)
    if (!c.isLetterOrNumber()) c = QLatin1Char('_');
  return title;
}

// Every page the sidebar and the menu open, shown first at full width and then in a window
// narrowed to 600 px: the window narrows, nothing scrolls the page sideways and no text is cut
// without an ellipsis.
class ShellEveryPageWidthTest : public ShellTest {
 protected:
  QTimer closer;

  void SetUp() override {
    ShellTest::SetUp();
    store.companies = {company(store.activeId, QStringLiteral("Shree Ganesh Kirana and General Provision Stores Private Limited"),
                               QStringLiteral("9876543210"))};
    // A route that asks something first is answered "no", so the walk goes on.
    QObject::connect(&closer, &QTimer::timeout, [] {
      if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
    });
    closer.start(5);
  }

  void resizeTo(int width) {
    window->resize(width, 768);
    settle();
    settle();
  }

  void backToHome() {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* dialog = qobject_cast<QDialog*>(top); dialog && dialog->isVisible()) dialog->reject();
    while (shell->topFullPage()) shell->popFullPage();
    shell->shell().setSelectedIndex(kPageHome);
    settle();
  }

  void expectFitsNarrow(const QString& what, QWidget* page, bool mayScrollSideways) {
    ASSERT_NE(page, nullptr) << what.toStdString();
    EXPECT_EQ(window->width(), kNarrow) << what.toStdString() << " holds the window wider: "
                                        << widerThan(page, kNarrow).join(", ").toStdString();
    EXPECT_LE(page->width(), kNarrow) << what.toStdString();
    if (!mayScrollSideways) {
      EXPECT_EQ(pageScrollBars(page).join(", ").toStdString(), "") << what.toStdString() << " scrolls sideways";
    }
    EXPECT_EQ(cutTexts(page).join(", ").toStdString(), "") << what.toStdString();
    EXPECT_EQ(cutAtTheRight(page).join(", ").toStdString(), "") << what.toStdString();
  }
};

TEST_F(ShellEveryPageWidthTest, EveryShellPageOpenedWideLetsTheWindowNarrowTo600) {
  makeShell({kWide, 768});
  for (const ShellPageEntry& entry : shellPages()) {
    const QString title = QString::fromLatin1(entry.title);
    SCOPED_TRACE(entry.title);
    backToHome();
    resizeTo(kWide);
    shell->shell().setSelectedIndex(entry.index);
    settle();
    resizeTo(kNarrow);
    expectFitsNarrow(title, shell->currentPage(), kRebuiltRegisters.count(entry.index) > 0);
    // The narrow frame's bar cuts the long company name with an ellipsis, its arrow kept.
    if (auto* name = window->findChild<QPushButton*>(QStringLiteral("appBarBusiness")); name && name->isVisible()) {
      const QString text = name->text();
      EXPECT_TRUE(text.contains(QChar(0x2026)) && text.endsWith(QStringLiteral("▾"))) << text.toStdString();
      EXPECT_LE(name->fontMetrics().horizontalAdvance(text), name->contentsRect().width()) << text.toStdString();
    }
    screenshot(window.get(), QStringLiteral("every_page_%1_600").arg(fileSlug(title)));
  }
}

TEST_F(ShellEveryPageWidthTest, EveryRoutedPageAndEditorOpenedWideLetsTheWindowNarrowTo600) {
  makeShell({kWide, 768});
  const std::set<ShellRoute::Kind> pages = {ShellRoute::showPage, ShellRoute::overPage, ShellRoute::saleEditor,
                                            ShellRoute::purchaseEditor, ShellRoute::onlineStore};
  for (const QString& title : routedTitles()) {
    const std::optional<ShellRoute> route = routeForTitle(title);
    if (!route || !pages.count(route->kind)) continue;
    SCOPED_TRACE(title.toStdString());
    backToHome();
    resizeTo(kWide);
    shell->openTitle(title);
    settle();
    resizeTo(kNarrow);
    QWidget* shown = shell->topFullPage() ? shell->topFullPage() : shell->currentPage();
    const bool rebuilt = route->kind == ShellRoute::showPage && kRebuiltRegisters.count(route->page) > 0;
    expectFitsNarrow(title, shown, rebuilt);
  }
  backToHome();
}


// The narrow layouts are reached by narrowing a window that showed the wide ones, and the wide
// ones come back when it widens again.
TEST_F(ShellEveryPageWidthTest, PagesSwitchLayoutWhenTheWindowCrossesTheWidth) {
  Item item{};
  item.id = 7;
  item.name = QStringLiteral("Fortune Sunlite Refined Sunflower Oil Pouch 1 Litre Family Saver Pack of Twelve");
  item.salePrice = 2350;
  item.purchasePrice = 2100;
  item.stockQuantity = 24;
  item.itemCode = QStringLiteral("FSO-1L-12");
  store.company(store.activeId).items.push_back(item);
  makeShell({kWide, 768});

  // The items page with an item's details open.
  shell->shell().setSelectedIndex(kPageItems);
  settle();
  auto* items = qobject_cast<ItemsScreen*>(shell->currentPage());
  ASSERT_NE(items, nullptr);
  items->select(7);
  settle();
  resizeTo(kNarrow);
  items->openItemDetails(7);
  settle();
  EXPECT_TRUE(items->showsItemDetails());
  expectFitsNarrow(QStringLiteral("item details"), items, false);
  screenshot(window.get(), QStringLiteral("every_page_item_details_600"));
  resizeTo(kWide);
  auto* listPane = items->findChild<QWidget*>(QStringLiteral("items:listPane"));
  ASSERT_NE(listPane, nullptr);
  EXPECT_TRUE(listPane->isVisible()) << "the list comes back beside the details";

  // The WhatsApp centre: one pane and the tabs in a strip when narrow, side by side when wide.
  for (const bool connected : {false, true}) {
    SCOPED_TRACE(connected ? "connected" : "pairing");
    shell->shell().setSelectedIndex(kPageWhatsApp);
    settle();
    auto* centre = qobject_cast<WhatsAppConnectScreen*>(shell->currentPage());
    ASSERT_NE(centre, nullptr);
    if (connected) {
      centre->setTermsAccepted(true);
      centre->triggerSyncAndConnect();
      timers.advance(2000);
      settle();
      ASSERT_TRUE(centre->isConnected());
    }
    EXPECT_FALSE(centre->isCompact());
    EXPECT_NE(centre->findChild<QWidget*>(QStringLiteral("whatsapp:title")), nullptr);
    screenshot(window.get(), QStringLiteral("whatsapp_%1_1366").arg(connected ? "workspace" : "pairing"));
    resizeTo(kNarrow);
    EXPECT_TRUE(centre->isCompact());
    // The narrow frame's bar carries the back arrow and the title: the centre shows no second one.
    EXPECT_EQ(centre->findChild<QWidget*>(QStringLiteral("whatsapp:title")), nullptr);
    EXPECT_EQ(centre->isConnected(), connected) << "the state outlives the change of form";
    expectFitsNarrow(QStringLiteral("WhatsApp centre"), centre, false);
    screenshot(window.get(), QStringLiteral("whatsapp_%1_600").arg(connected ? "workspace" : "pairing"));
    resizeTo(kWide);
    EXPECT_FALSE(centre->isCompact());
    EXPECT_EQ(centre->isConnected(), connected);
    shell->shell().setSelectedIndex(kPageHome);
    settle();
  }
}


// The names and headings that were cut with room to spare, on a 1366 px window: each shows whole.
// A cut label keeps its whole text as its tooltip, so a test of "whole" is text == full text.
TEST_F(ShellTest, NamedLabelsShowWholeAt1366) {
  store.companies = {company(store.activeId, QStringLiteral("Sharma General Stores"), QStringLiteral("9876543210"))};
  Party party;
  party.id = 5;
  party.name = QStringLiteral("Bangalore Traders Pvt Ltd");
  party.phone = QStringLiteral("9845012345");
  party.currentBalance = 2500;
  store.company(store.activeId).parties.push_back(party);
  Item item{};
  item.id = 9;
  item.name = QStringLiteral("Basmati Rice Premium 5kg");
  item.stockQuantity = 100;
  item.purchasePrice = 80;
  store.company(store.activeId).items.push_back(item);
  makeShell({1366, 768});
  settle();

  auto whole = [](QWidget* where, const char* name) -> std::string {
    auto* label = where->findChild<ElidedLabel*>(QString::fromLatin1(name));
    if (!label) return "missing";
    if (label->text() != label->fullText()) return label->text().toStdString();
    if (label->fontMetrics().horizontalAdvance(label->text()) > label->contentsRect().width()) return "clipped";
    return "whole";
  };
  EXPECT_EQ(whole(shell, "topBarBusiness"), "whole");
  EXPECT_EQ(whole(shell, "topBarUserName"), "whole");
  auto* companion = shell->findChild<QPushButton*>(QStringLiteral("sidebar:companion"));
  ASSERT_NE(companion, nullptr);
  // "&&" is how a button shows one "&" rather than underlining the next letter.
  EXPECT_EQ(companion->text().simplified().replace(QStringLiteral("&&"), QStringLiteral("&")),
            "Staff Attendance & Payroll")
      << "on two lines rather than cut";

  // The dashboard fits the window's width.
  EXPECT_EQ(pageScrollBars(shell->currentPage()).join(", ").toStdString(), "")
      << widerThan(shell->currentPage(), shell->currentPage()->width()).join(", ").toStdString();

  shell->shell().setSelectedIndex(kPageParties);
  settle();
  auto* parties = qobject_cast<PartiesScreen*>(shell->currentPage());
  ASSERT_NE(parties, nullptr);
  parties->openParty(5);
  settle();
  EXPECT_EQ(whole(parties, "parties:name"), "whole");

  shell->shell().setSelectedIndex(kPageItems);
  settle();
  auto* items = qobject_cast<ItemsScreen*>(shell->currentPage());
  ASSERT_NE(items, nullptr);
  items->select(9);
  settle();
  auto* ledger = items->findChild<QTableView*>(QStringLiteral("items:ledger"));
  ASSERT_NE(ledger, nullptr);
  for (int column = 0; column < ledger->model()->columnCount(); ++column) {
    const QString heading = ledger->model()->headerData(column, Qt::Horizontal).toString();
    SCOPED_TRACE(heading.toStdString());
    EXPECT_FALSE(heading.contains(QLatin1String("...")));
    EXPECT_LE(ledger->horizontalHeader()->fontMetrics().horizontalAdvance(heading),
              ledger->horizontalHeader()->sectionSize(column) - 8);
  }

  // The narrow drawer's role chip shows its role whole beside the name.
  window->resize(600, 768);
  settle();
  settle();
  shell->mobileFrame()->drawer()->open();
  settle();
  auto* role = shell->findChild<QLabel*>(QStringLiteral("drawerRole"));
  ASSERT_NE(role, nullptr);
  EXPECT_EQ(role->text(), "Admin");
  EXPECT_GE(role->contentsRect().width(), role->fontMetrics().horizontalAdvance(role->text()));
}

// Books full of long names, several with an "&" in them, as a kirana wholesaler's are.
class ShellLongNamesTest : public ShellEveryPageWidthTest {
 protected:
  const QString companyName = QStringLiteral("Shree Ganesh Kirana & General Store");
  const QStringList partyNames = {QStringLiteral("Shree Ganesh Kirana & General Store"),
                                  QStringLiteral("Bangalore Traders Pvt Ltd"), QStringLiteral("Ramesh Kumar Electricals"),
                                  QStringLiteral("Pune Wholesale Distributors & Co"),
                                  QStringLiteral("Grain & Edible Oil Suppliers")};
  void SetUp() override {
    ShellEveryPageWidthTest::SetUp();
    store.companies = {company(store.activeId, companyName, QStringLiteral("9876543210"))};
    auto& books = store.company(store.activeId);
    Item oil;
    oil.id = 3;
    oil.name = QStringLiteral("Fortune Sunflower Oil 1L & Pouch");
    oil.category = QStringLiteral("Oil & Ghee");
    oil.stockQuantity = 40;
    oil.salePrice = 180;
    oil.purchasePrice = 150;
    books.items.push_back(oil);
    books.categories = {QStringLiteral("Oil & Ghee")};
    Godown back;
    back.id = 2;
    back.name = QStringLiteral("Front & Back Store");
    books.godowns.push_back(back);
    for (int i = 0; i < partyNames.size(); ++i) {
      Party party;
      party.id = 50 + i;
      party.name = partyNames[i];
      party.phone = QStringLiteral("98450123%1").arg(40 + i);
      party.type = i == partyNames.size() - 1 ? PartyType::supplier : PartyType::customer;
      books.parties.push_back(party);
      const bool purchase = party.type == PartyType::supplier;
      Invoice bill = invoiceOf(purchase ? InvoiceType::purchase : InvoiceType::sale, 100 + i,
                               QStringLiteral("2026-12-%1").arg(i + 1, 2, 10, QLatin1Char('0')));
      bill.invoiceNumber = (purchase ? QStringLiteral("PUR-%1") : QStringLiteral("INV-%1")).arg(i + 1);
      bill.partyId = party.id;
      bill.partyName = party.name;
      bill.grandTotal = bill.balanceDue = 116940 + 1000 * i;
      InvoiceItem line;
      line.itemId = oil.id;
      line.itemName = oil.name;
      line.quantity = 2;
      line.unitPrice = bill.grandTotal / 2;
      line.totalAmount = bill.grandTotal;
      bill.items.push_back(line);
      books.invoices.push_back(bill);
    }
  }

  // The cells of `column` whose text is wider than the column shows.
  static QStringList cutCells(QTableView* table, int column) {
    QStringList cut;
    QStyleOptionViewItem option;
    option.initFrom(table);
    option.widget = table;
    for (int row = 0; row < table->model()->rowCount(); ++row) {
      const QModelIndex index = table->model()->index(row, column);
      const int asked = table->itemDelegateForIndex(index)->sizeHint(option, index).width();
      if (asked > table->columnWidth(column)) cut << index.data().toString();
    }
    return cut;
  }
};

// Every page of the shell at 1366 px and at 600 px: no label or button loses the end of its
// text without an ellipsis, and no "&" of a name turns into an underlined letter.
TEST_F(ShellLongNamesTest, EveryPageShowsItsNamesWithoutClippingAndItsAmpersandsAsTyped) {
  makeShell({kWide, 768});
  for (const int width : {kWide, kNarrow}) {
    resizeTo(width);
    for (const ShellPageEntry& entry : shellPages()) {
      SCOPED_TRACE(std::string(entry.title) + " at " + std::to_string(width));
      while (shell->topFullPage()) shell->popFullPage();
      shell->shell().setSelectedIndex(entry.index);
      settle();
      EXPECT_EQ(clippedTexts(window.get()).join(", ").toStdString(), "");
      EXPECT_EQ(shortcutMarks(window.get()).join(", ").toStdString(), "");
      if (entry.index != kPageReports || width != kWide) continue;
      // The list of reports takes a second line for a long name rather than cutting it.
      for (auto* row : shell->currentPage()->findChildren<QPushButton*>()) {
        if (!row->objectName().startsWith(QLatin1String("reports:row:")) || !row->isVisible()) continue;
        const QString shown = row->text().replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1String("&&"), QLatin1String("&"));
        EXPECT_EQ(shown, buttonFullText(row));
      }
    }
  }
  // The narrow drawer's name, cut only where the drawer is too narrow for it.
  shell->shell().setSelectedIndex(kPageHome);
  settle();
  shell->mobileFrame()->drawer()->open();
  settle();
  auto* business = shell->findChild<QPushButton*>(QStringLiteral("drawerBusiness"));
  ASSERT_NE(business, nullptr);
  EXPECT_EQ(buttonFullText(business), companyName);
  EXPECT_TRUE(business->text() == literalAmpersands(companyName) || business->text().endsWith(QChar(0x2026)))
      << business->text().toStdString();
  EXPECT_EQ(clippedTexts(window.get()).join(", ").toStdString(), "");
  EXPECT_EQ(shortcutMarks(window.get()).join(", ").toStdString(), "");
  screenshot(window.get(), QStringLiteral("long_names_drawer_600"));
}

// At 1366 px the registers and the stock ledger give the names the room the figures leave, and
// a long name leaves the dashboard as wide as the window.
TEST_F(ShellLongNamesTest, TablesGiveTheirSpareRoomToTheNames) {
  makeShell({kWide, 768});
  shell->shell().setSelectedIndex(kPageHome);
  settle();
  EXPECT_EQ(pageScrollBars(shell->currentPage()).join(", ").toStdString(), "");
  EXPECT_EQ(widerThan(shell->currentPage(), shell->currentPage()->width()).join(", ").toStdString(), "");
  struct Case {
    int page;
    const char* table;
    int nameColumn;
  };
  for (const Case& c : {Case{kPageSales, "sales:table", 2}, Case{kPagePurchases, "purchases:table", 2}}) {
    SCOPED_TRACE(c.table);
    shell->shell().setSelectedIndex(c.page);
    settle();
    auto* table = shell->currentPage()->findChild<QTableView*>(QString::fromLatin1(c.table));
    ASSERT_NE(table, nullptr);
    ASSERT_GT(table->model()->rowCount(), 0);
    EXPECT_EQ(cutCells(table, c.nameColumn).join(", ").toStdString(), "");
    int total = 0;
    for (int column = 0; column < table->model()->columnCount(); ++column) {
      total += table->columnWidth(column);
      if (column != c.nameColumn) {
        EXPECT_EQ(cutCells(table, column).join(", ").toStdString(), "") << "column " << column;
      }
    }
    EXPECT_LE(total, table->viewport()->width()) << "no column behind a scroll bar";
    screenshot(window.get(), QStringLiteral("long_names_%1_1366").arg(QString::fromLatin1(c.table).section(':', 0, 0)));
  }
  shell->shell().setSelectedIndex(kPageItems);
  settle();
  auto* items = qobject_cast<ItemsScreen*>(shell->currentPage());
  ASSERT_NE(items, nullptr);
  items->select(3);
  settle();
  auto* ledger = items->findChild<QTableView*>(QStringLiteral("items:ledger"));
  ASSERT_NE(ledger, nullptr);
  ASSERT_GT(ledger->model()->rowCount(), 0);
  for (int column = 0; column < ledger->model()->columnCount(); ++column)
    EXPECT_EQ(cutCells(ledger, column).join(", ").toStdString(), "") << "column " << column;
  screenshot(window.get(), QStringLiteral("long_names_item_ledger_1366"));
}

// The F keys act wherever the focus was left: a page that held it and went takes it along to
// nowhere unless the shell gets it back.
TEST_F(ShellTest, FKeysWorkAfterAPageThatHeldTheFocusIsGone) {
  makeShell({kWide, 768});
  window->activateWindow();
  shell->shell().setSelectedIndex(kPageWhatsApp);
  settle();
  auto* terms = shell->currentPage()->findChild<QCheckBox*>(QStringLiteral("whatsapp:terms"));
  ASSERT_NE(terms, nullptr);
  terms->setFocus(Qt::MouseFocusReason);
  settle();
  ASSERT_TRUE(terms->hasFocus());
  shell->shell().setSelectedIndex(kPageHome);
  settle();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  settle();
  QWidget* focused = QApplication::focusWidget();
  ASSERT_NE(focused, nullptr) << "the focus went nowhere";
  EXPECT_TRUE(shell->isAncestorOf(focused)) << focused->objectName().toStdString();
  QTest::keyClick(focused, Qt::Key_F2);
  settle();
  EXPECT_NE(qobject_cast<CreateSaleScreen*>(shell->topFullPage()), nullptr);
}

}  // namespace
}  // namespace zelk::test
