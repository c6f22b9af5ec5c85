/*
 * Drives the shell window through simulated keys, clicks, drags and direct calls, then checks
 * which page, message, menu or sheet results. A test fills the fake store first if it needs books,
 * then has the fixture make the state and the shell, and may change the user or the settings
 * afterwards to see the open shell follow. Fake timers, a fake sync service and recorded
 * operations stand in for time, the cloud and logouts, so a test decides when each answer arrives.
 * Dialogs that block are answered from a timer queued before they open. The last test runs the
 * pages at two window widths with very long names and looks for scroll bars and cut text.
 */
#include "page_width_checks.h"
#include "shell_fixture.h"
#include "support/fake_platform.h"
#include "support/pdf_tools.h"

#include "providers/app_provider_root_state.h"
#include "screens/billing_shared/document_register_frame.h"
#include "screens/company/manage_companies_screen.h"
#include "screens/items/items_screen.h"
#include "screens/parties/parties_screen.h"
#include "screens/purchases/create_purchase_screen.h"
#include "screens/reports/stock_summary_screen.h"
#include "screens/settings/item_settings_screen.h"
#include "screens/sales/create_sale_screen.h"
#include "screens/shell/zelk_notification_sheet.h"
#include "support/mouse_drag.h"
#include "widgets/slide_pager.h"
#include "widgets/elided_label.h"
#include "widgets/invoice_print_preview_dialog.h"
#include "widgets/message_bar.h"
#include "zelk_books_app.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QWidgetAction>

namespace zelk::test {
namespace {

// Flattens a menu to one string an entry, so a whole menu compares with a single list: "---" for a
// separator, "# " and the label's text for a heading, and the plain text for the rest. A widget
// action that is no heading falls through to its text, which may be empty, as the first line of
// the account menu is.
QStringList menuLines(QMenu* menu) {
  QStringList lines;
  for (QAction* a : menu->actions()) {
    if (a->isSeparator()) {
      lines << "---";
    } else if (auto* w = qobject_cast<QWidgetAction*>(a); w && a->objectName().startsWith("heading:")) {
      // The cast is unchecked, so an action whose object name starts with "heading:" must carry a
      // QLabel as its default widget.
      lines << "# " + static_cast<QLabel*>(w->defaultWidget())->text();
    } else {
      lines << a->text();
    }
  }
  return lines;
}

// The id doubles as title and is part of the message, so a notice can be told apart wherever it
// shows. The time is fixed to keep pictures of the sheet the same from run to run; a target of
// nullopt means the notice leads to no page.
ZelkNotification notice(const QString& id, ZelkNotificationType type, std::optional<QString> target) {
  ZelkNotification n;
  n.id = id;
  n.title = id;
  n.message = QStringLiteral("Message of ") + id;
  n.type = type;
  n.timestamp = QDateTime(QDate(2026, 12, 14), QTime(21, 5));
  n.targetPage = std::move(target);
  return n;
}

// With no user set the whole menu is offered. A right to view alone creates nothing, so the third
// user gets the one line that says so.
TEST_F(ShellTest, CreateMenuOffersOnlyWhatTheUserMayCreate) {
  struct Case {
    std::optional<SyncUser> user;
    QStringList lines;
  };
  // A group without a permitted entry loses its heading too, and the separator goes when one group
  // is left: create on Payment Out gives exactly "# EXPENSES & OUTFLOW" and "Payment-Out".
  const Case cases[] = {
      {std::nullopt,
       {"# REVENUE & INFLOW", "Sale Invoice", "Payment-In", "POS Quick Billing", "Estimate / Quotation", "---",
        "# EXPENSES & OUTFLOW", "Purchase Bill", "Payment-Out", "Expense Voucher"}},
      {staffWith({{"Payment Out", {"view", "create"}}}), {"# EXPENSES & OUTFLOW", "Payment-Out"}},
      {staffWith({{"Parties", {"view"}}}), {"No creation permissions assigned"}},
  };
  for (const Case& c : cases) {
    // Each case gets its own state and shell, and the user is set before the shell is built, so
    // nothing carries over from the case before.
    makeState();
    if (c.user) state->setCurrentUser(*c.user);
    auto& screen = makeShell();
    // The caller owns the menu that is built, hence the unique_ptr.
    std::unique_ptr<QMenu> menu(screen.buildCreateMenu());
    EXPECT_EQ(menuLines(menu.get()), c.lines);
  }
}

// The same staff user is refused one key and granted another, which shows that the right is looked
// up for each action and not for the keys as a whole.
TEST_F(ShellTest, StaffUserIsRefusedByFKeyAndSeesRestrictedPagesInsideTheFrame) {
  makeState();
  state->setCurrentUser(staffWith({{"Payment Out", {"view", "create"}}}));
  auto& screen = makeShell();
  QTest::keyClick(screen.frame(), Qt::Key_F2);
  EXPECT_EQ(messageBarText(),
            QStringLiteral("🔒 Access Denied: Your assigned role cannot perform \"Create Sale Invoice\"."));
  // The refusal has to come instead of the page, not on top of it.
  EXPECT_EQ(screen.topFullPage(), nullptr);
  QTest::keyClick(screen.frame(), Qt::Key_F5);
  ASSERT_NE(screen.topFullPage(), nullptr);
  EXPECT_EQ(screen.topFullPage()->property("title").toString(), QStringLiteral("Payment-Out"));
  screen.popFullPage();

  std::vector<int> shown;
  // Starting from page 0, the three choices leave 0, 3 and 5 behind in the history, with 7 open. A
  // page the role may not see is still selected and still counts as a visit; only its content is
  // replaced.
  for (int page : {3, 5, 7}) screen.shell().setSelectedIndex(page);
  EXPECT_EQ(screen.currentPage()->objectName(), QStringLiteral("accessDenied"));
  for (int i = 0; i < 3; ++i) {
    screen.shell().navigateBack();
    shown.push_back(screen.shell().selectedIndex());
  }
  // Going back from 7 takes the history from its end: 5, then 3, then 0, where the dashboard is
  // open to this user as well.
  EXPECT_EQ(shown, (std::vector<int>{5, 3, 0}));
  EXPECT_EQ(screen.currentPage()->objectName(), QStringLiteral("dashboard"));

  screen.shell().setSelectedIndex(3);
  auto* back = screen.currentPage()->findChild<QPushButton*>(QStringLiteral("backToOverview"));
  ASSERT_NE(back, nullptr);
  back->click();
  settle();
  EXPECT_EQ(screen.shell().selectedIndex(), 0);
  // Choosing page 3 put page 0 in the history. The button on the restricted page has to clear that
  // entry as well as go home, or Back would still have somewhere to go.
  EXPECT_TRUE(screen.shell().pageHistory().empty());
}

// The rights change while the parties page is open. That page has to give way to the restricted
// one without any navigation, because it was opened under rights the user no longer has.
TEST_F(ShellTest, RightsTakeEffectAtTheNextRebuild) {
  auto& screen = makeShell();
  screen.shell().setSelectedIndex(1);
  EXPECT_EQ(screen.currentPage()->objectName(), QStringLiteral("partiesScreen"));
  // The role now holds the view right on Items and nothing on Parties, so the open page is refused
  // while page 5 can still be opened.
  state->setCurrentUser(staffWith({{"Items", {"view"}}}));
  EXPECT_EQ(screen.currentPage()->objectName(), QStringLiteral("accessDenied"));
  screen.shell().setSelectedIndex(5);  // godowns open with the items right
  EXPECT_EQ(screen.currentPage()->objectName(), QStringLiteral("godownScreen"));
  // The page refuses what the role lacks with the shell's message.
  screen.currentPage()->findChild<QPushButton*>(QStringLiteral("godowns:transfer"))->click();
  EXPECT_EQ(messageBarText(),
            QStringLiteral("🔒 Access Denied: Your assigned role cannot perform \"Transfer Stock\"."));
}

// The typed text is trimmed and put in lower case before it filters: "  Ban " becomes "ban", which
// keeps cashbank and drops parties. The about entry stays in the list although its name has no
// such letters.
TEST_F(ShellTest, TopBarSearchFiltersTheSidebar) {
  auto& screen = makeShell();
  QTest::keyClicks(screen.searchField(), QStringLiteral("  Ban "));
  EXPECT_EQ(screen.shell().sidebarQuery(), QStringLiteral("ban"));
  EXPECT_NE(screen.findChild<QPushButton*>(QStringLiteral("sidebar:cashbank")), nullptr);
  EXPECT_EQ(screen.findChild<QPushButton*>(QStringLiteral("sidebar:parties")), nullptr);
  EXPECT_NE(screen.findChild<QPushButton*>(QStringLiteral("sidebar:about")), nullptr);
}

// Walks a stack of full pages up and down again: companies, then the sale editor over it, then
// back to companies and at last to the bare shell.
TEST_F(ShellTest, TheSidebarOpensTheCompaniesPageWhoseCutBillOpensTheSaleEditor) {
  store.companies.push_back(company(1, QStringLiteral("Sharma Traders"), QStringLiteral("9876543210")));
  auto& screen = makeShell();
  screen.findChild<QPushButton*>(QStringLiteral("sidebar:companies"))->click();
  settle();
  auto* companies = qobject_cast<ManageCompaniesScreen*>(screen.topFullPage());
  ASSERT_NE(companies, nullptr);
  EXPECT_EQ(companies->property("title").toString(), QStringLiteral("Manage Companies"));
  // The button is looked up inside the card of company 1, because its object name says nothing
  // about which company it belongs to.
  companies->findChild<QWidget*>(QStringLiteral("companyCard_1"))
      ->findChild<QPushButton*>(QStringLiteral("cardPrimary"))
      ->click();
  settle();
  auto* editor = qobject_cast<CreateSaleScreen*>(screen.topFullPage());
  ASSERT_NE(editor, nullptr);
  screen.popFullPage();
  settle();
  // Compares pointers: the companies page must be the same object as before, uncovered and not
  // built anew.
  ASSERT_EQ(screen.topFullPage(), companies);
  companies->findChild<QToolButton*>(QStringLiteral("companiesBack"))->click();
  settle();
  EXPECT_EQ(screen.topFullPage(), nullptr);
}

TEST_F(ShellTest, TheItemsPagesLinksOpenFullPagesThatGoBackToTheItems) {
  auto& screen = makeShell();
  screen.shell().setSelectedIndex(2);
  settle();
  auto* items = qobject_cast<ItemsScreen*>(screen.currentPage());
  ASSERT_NE(items, nullptr);
  // The second argument is the filter the summary opens with; it has to arrive in the page's query
  // as stockFilter.
  items->openPage("stock_summary", "low_stock");
  settle();
  auto* summary = qobject_cast<StockSummaryScreen*>(screen.topFullPage());
  ASSERT_NE(summary, nullptr);
  EXPECT_EQ(summary->query().stockFilter, "low_stock");
  summary->findChild<QToolButton*>("stock:back")->click();
  settle();
  EXPECT_EQ(screen.topFullPage(), nullptr);
  // The items page was covered and not replaced, so the pointer taken at the start still names the
  // current page and can be used for the next two links.
  EXPECT_EQ(screen.currentPage(), items);

  items->openPage("item_settings");
  settle();
  auto* settings = qobject_cast<ItemSettingsScreen*>(screen.topFullPage());
  ASSERT_NE(settings, nullptr);
  settings->findChild<QToolButton*>("itemSettings:back")->click();
  settle();
  EXPECT_EQ(screen.topFullPage(), nullptr);

  items->openPage("online_store");
  settle();
  ASSERT_NE(qobject_cast<MyOnlineStoreScreen*>(screen.topFullPage()), nullptr);
  EXPECT_EQ(screen.topFullPage()->property("title").toString(), "My Online Store");
  screen.topFullPage()->findChild<QToolButton*>("store:back")->click();
  settle();
  EXPECT_EQ(screen.topFullPage(), nullptr);
}

TEST_F(ShellTest, ThePurchaseEditorsGearOpensTheTransactionSettingsOverIt) {
  auto& screen = makeShell();
  // F3 opens the purchase editor as a full page, and the settings must then be stacked over it,
  // since the bill being entered lives in that editor.
  QTest::keyClick(screen.frame(), Qt::Key_F3);
  auto* editor = qobject_cast<CreatePurchaseScreen*>(screen.topFullPage());
  ASSERT_NE(editor, nullptr);
  auto* gear = editor->findChild<QToolButton*>("purchase:settings");
  ASSERT_NE(gear, nullptr);
  gear->click();
  settle();
  QWidget* over = screen.topFullPage();
  // ASSERT and not EXPECT: if the gear opened nothing, the top page would still be the editor and
  // the lookups below would search the wrong page.
  ASSERT_NE(over, editor);
  EXPECT_EQ(over->property("title").toString(), "Transaction Settings");
  EXPECT_NE(over->findChild<QWidget*>("settingsPage:TRANSACTION"), nullptr);
  over->findChild<QPushButton*>("fullPageBack")->click();
  settle();
  EXPECT_EQ(screen.topFullPage(), editor) << "the bill and what it holds stay";

  // A user who may not see the settings is told so, and the editor stays on top.
  state->setCurrentUser(staffWith({{"Purchase", {"view", "create"}}}));
  settle();
  // The gear can be clicked again because its editor stayed alive underneath the settings and is
  // on top once more.
  gear->click();
  settle();
  EXPECT_EQ(screen.topFullPage(), editor);
}

// Ctrl+F moves the focus into the search field, and F3 sent to that field still reaches the shell.
// A full page or a dialog that has the focus keeps F2 to itself.
TEST_F(ShellTest, ShortcutsActAfterActivationButNotWhileADialogHasTheFocus) {
  auto& screen = makeShell();
  QTest::keyClick(screen.frame(), Qt::Key_F, Qt::ControlModifier);
  EXPECT_TRUE(screen.searchField()->hasFocus());
  QTest::keyClick(screen.searchField(), Qt::Key_F3);
  ASSERT_NE(screen.topFullPage(), nullptr);
  EXPECT_EQ(screen.topFullPage()->property("title").toString(), QStringLiteral("Purchase Bill"));
  EXPECT_NE(qobject_cast<CreatePurchaseScreen*>(screen.topFullPage()), nullptr);
  // While a page over the shell has the focus, the shell's keys stay quiet.
  QTest::keyClick(screen.topFullPage(), Qt::Key_F2);
  EXPECT_EQ(screen.topFullPage()->property("title").toString(), QStringLiteral("Purchase Bill"));
  screen.popFullPage();

  // Starts as true so that the check at the end also fails when the queued step does not run or
  // stops at its ASSERT.
  bool pagePushed = true;
  // Queued before the dialog opens, because showShortcutsDialog does not return until the dialog
  // is closed; the step runs in the dialog's own event loop, and its close() lets the call come
  // back.
  QTimer::singleShot(0, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    QTest::keyClick(dialog, Qt::Key_F2);
    pagePushed = screen.topFullPage() != nullptr;
    dialog->close();
  });
  screen.showShortcutsDialog();
  EXPECT_FALSE(pagePushed);
}

// Ctrl+P prints the invoice of the register's current row, as its print action does; a page
// with nothing open to print says so. The shortcuts dialog lists the key.
TEST_F(ShellTest, CtrlPPrintsTheOpenDocumentAndTheShortcutsDialogListsIt) {
  // Takes the place of the platform's printing for the length of this test and keeps what was
  // printed in `printed`, so the pages can be read back.
  ScopedFakePlatform platform;
  Invoice sale;
  sale.id = 1;
  sale.type = InvoiceType::sale;
  sale.invoiceNumber = QStringLiteral("INV-7");
  sale.partyName = QStringLiteral("Asha Stores");
  sale.date = QStringLiteral("2026-12-14");
  sale.subtotal = sale.grandTotal = sale.balanceDue = 500;
  // The bill is put in the books before the state is made, so that the register has a row to
  // select.
  store.company(store.activeId).invoices = {sale};
  makeState();
  auto& screen = makeShell();
  QTest::keyClick(screen.frame(), Qt::Key_P, Qt::ControlModifier);
  EXPECT_EQ(messageBarText(), "Nothing to print here: choose an invoice in a register, or open a report.");
  // The message alone is not enough: the key must also have sent nothing to the printer.
  EXPECT_TRUE(platform.printing->printed.isEmpty());

  screen.shell().showSalesTab(QStringLiteral("Sale Invoice"));
  settle();
  auto* table = screen.currentPage()->findChild<QTableView*>(QStringLiteral("sales:table"));
  ASSERT_NE(table, nullptr);
  // Ctrl+P goes by the current row, so the table gets both the focus and a current index first;
  // the books hold one invoice, so row 0 is INV-7.
  table->setFocus();
  table->setCurrentIndex(table->model()->index(0, 0));
  // The invoice's print preview opens, as the register's own Print does; its Print prints it.
  QString previewed;
  // Queued before the key press, since the preview must be read and answered while it is open.
  QTimer::singleShot(0, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* preview = qobject_cast<InvoicePrintPreviewDialog*>(w);
      // Top-level widgets include hidden ones, so a preview counts only when it is visible.
      if (!preview || !preview->isVisible()) continue;
      previewed = pdf::text(preview->shownPdf());
      preview->printNow();
      preview->reject();
      // Leaves at the first preview found, so the failure after the loop is reached only when
      // there was none.
      return;
    }
    ADD_FAILURE() << "no print preview open";
  });
  QTest::keyClick(table, Qt::Key_P, Qt::ControlModifier);
  settle();
  EXPECT_TRUE(previewed.contains("INV-7")) << previewed.toStdString();
  // One press and one Print must give one job. The size is asserted because the next line reads
  // element 0.
  ASSERT_EQ(platform.printing->printed.size(), 1);
  EXPECT_TRUE(pdf::text(platform.printing->printed[0]).contains("INV-7"));

  // Collects the texts of the dialog's labels in the order findChildren gives them. An entry's
  // description comes directly before its key, which is what the check below builds on.
  QStringList keys;
  QTimer::singleShot(0, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    for (QLabel* label : dialog->findChildren<QLabel*>()) keys << label->text();
    dialog->close();
  });
  screen.showShortcutsDialog();
  const qsizetype at = keys.indexOf(QStringLiteral("Ctrl + P"));
  // indexOf gives -1 when the key is missing, and at 0 there would be no label before it; both
  // have to stop the test before keys[at - 1] is read.
  ASSERT_GE(at, 1) << keys.join(" | ").toStdString();
  EXPECT_EQ(keys[at - 1], "Print Invoice / Financial Report");
}

TEST_F(ShellTest, NoticesAreRefreshedAfterTheFirstFrameAndEveryThirtySeconds) {
  auto& screen = makeShell();
  settle();  // the window's activation is a return to the foreground and refreshes too
  // Counted from here and not from zero, because the number of refreshes caused by the window's
  // activation is of no interest to this test.
  const int before = operations.refreshes;
  // Advancing by 0 fires what is already due: the refresh put off until after the first frame.
  timers.advance(0);
  EXPECT_EQ(operations.refreshes, before + 1);
  timers.advance(ShellScreen::kUpdateCheckDelayMs);
  // The home page asks once right after its first frame, the shell 3 s after its own; the update
  // service drops a check asked for while one runs.
  EXPECT_EQ(updateChecks, 2);
  // One whole period passes, so the repeating refresh fires once more: before + 1 from the first
  // frame, before + 2 now.
  timers.advance(ShellScreen::kNotificationRefreshMs);
  EXPECT_EQ(operations.refreshes, before + 2);
  Q_UNUSED(screen);
}

// Follows the two counts through the sheet. Three notices with one read give All (3) and Unread
// (2); dismissing an unread one lowers both to 2 and 1; tapping the last unread one leaves 0.
TEST_F(ShellTest, NotificationSheetCountsDismissesAndOpensTargets) {
  auto& screen = makeShell();
  // `built` is what the next refresh delivers, so it has to be filled before
  // refreshZelkNotifications is called. The first notice has no target page, the other two have
  // one.
  operations.built = {notice("admin_broadcast_latest", ZelkNotificationType::adminBroadcast, std::nullopt),
                      notice("low_stock_summary", ZelkNotificationType::lowStock, QStringLiteral("items")),
                      notice("payment_due_summary", ZelkNotificationType::paymentDue, QStringLiteral("parties"))};
  operations.refreshZelkNotifications();
  state->markNotificationAsRead(QStringLiteral("admin_broadcast_latest"));
  EXPECT_EQ(screen.findChild<QLabel*>(QStringLiteral("bellBadge"))->text(), QStringLiteral("2"));

  screen.showNotificationSheet();
  auto* sheet = window->findChild<ZelkNotificationSheet*>();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->tabs()->tabText(0), QStringLiteral("All (3)"));
  EXPECT_EQ(sheet->tabs()->tabText(1), QStringLiteral("Unread (2)"));
  screenshot(window.get(), QStringLiteral("notifications_sheet"));

  // A card's object name is "notice_" followed by the notice's id.
  auto* lowStock = sheet->findChild<QFrame*>(QStringLiteral("notice_low_stock_summary"));
  ASSERT_NE(lowStock, nullptr);
  lowStock->findChild<QToolButton*>(QStringLiteral("dismiss"))->click();
  EXPECT_EQ(sheet->tabs()->tabText(0), QStringLiteral("All (2)"));
  operations.refreshZelkNotifications();  // open while refreshed: stays open, dismissed stays away
  EXPECT_EQ(sheet->tabs()->tabText(0), QStringLiteral("All (2)"));
  EXPECT_EQ(sheet->tabs()->tabText(1), QStringLiteral("Unread (1)"));

  auto* dues = sheet->findChild<QFrame*>(QStringLiteral("notice_payment_due_summary"));
  ASSERT_NE(dues, nullptr);
  // A tap does two things: it marks the notice as read and opens its target, "parties", as a full
  // page over the shell.
  QTest::mouseClick(dues, Qt::LeftButton);
  settle();
  EXPECT_EQ(state->unreadNotificationCount(), 0);
  ASSERT_NE(screen.topFullPage(), nullptr);
  EXPECT_EQ(screen.topFullPage()->property("title").toString(), QStringLiteral("Parties"));
}

TEST_F(ShellTest, NoticesSwipeAwayAndTheTwoListsSwipeSideBySide) {
  auto& screen = makeShell({600, 760});
  operations.built = {notice("low_stock_summary", ZelkNotificationType::lowStock, QStringLiteral("items")),
                      notice("payment_due_summary", ZelkNotificationType::paymentDue, QStringLiteral("parties"))};
  operations.refreshZelkNotifications();
  screen.showNotificationSheet();
  auto* sheet = window->findChild<ZelkNotificationSheet*>();
  ASSERT_NE(sheet, nullptr);
  settle();
  // The sheet builds its cards afresh whenever the notices change, so each step looks its card up.
  auto lowStock = [&] { return sheet->findChild<QFrame*>(QStringLiteral("notice_low_stock_summary")); };
  ASSERT_NE(lowStock(), nullptr);
  // Measured while the card is at rest. The drags start 30 px from its right edge, which leaves
  // room for 20 px the wrong way and for half a width to the left. A sixth of the width must be
  // too short to dismiss, half of it must be enough: with a card 540 px wide, 90 px springs back
  // and 270 px dismisses.
  const int w = lowStock()->width(), y = lowStock()->height() / 2;
  const QPoint start(w - 30, y);

  // Let go short of the threshold, or dragged the wrong way, the card springs back: no tap, no dismissal.
  for (const QPoint end : {start - QPoint(w / 6, 0), start + QPoint(20, 0)}) {
    drag(lowStock(), start, end);
    settle();
    // Asserted because the next line reads the card's position, and a card dismissed by mistake
    // would be null here.
    ASSERT_NE(lowStock(), nullptr) << end.x();
    EXPECT_EQ(lowStock()->x(), 0);
    EXPECT_EQ(state->unreadNotificationCount(), 2) << "a released drag is no tap";
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->tabs()->tabText(0), QStringLiteral("All (2)"));
  }

  // While it is dragged from right to left the light red band and its bin show behind it.
  QFrame* card = lowStock();
  // The last argument keeps the button down, so the card can be examined in mid-drag. The returned
  // origin is kept for the release: the card has moved by then, and its own mapping to the screen
  // with it.
  const QPoint origin = drag(card, start, start - QPoint(w / 2, 0), false);
  // Both sides round the same way for an odd width: for 541 the drag is 270 px and -w / 2 is -270.
  EXPECT_EQ(card->x(), -w / 2);
  QWidget* slot = card->parentWidget();
  // The card's parent is grabbed, as it holds both the card and what lies behind it. A point 5 px
  // from the right edge is uncovered once the card has moved left, and shows the plain band.
  const QImage behind = slot->grab().toImage();
  EXPECT_EQ(behind.pixelColor(slot->width() - 5, slot->height() / 2), theme::tint(theme::kDanger, 0.14));
  // Counts the pixels in the full danger colour in a box 32 px wide and 20 px high near the right
  // edge. The band is a tint of that colour and does not count; softened edges of the symbol do
  // not either, so a low limit of 10 out of 640 is enough.
  int bin = 0;
  for (int x = slot->width() - 40; x < slot->width() - 8; ++x)
    for (int yy = slot->height() / 2 - 10; yy < slot->height() / 2 + 10; ++yy)
      if (behind.pixelColor(x, yy) == theme::kDanger) ++bin;
  EXPECT_GT(bin, 10) << "the delete symbol";
  screenshot(window.get(), QStringLiteral("notice_swiping"));
  // Ends the drag begun above at the same point, given once in the card's coordinates and once on
  // the screen by adding the origin.
  mouse(card, QEvent::MouseButtonRelease, start - QPoint(w / 2, 0), origin + start - QPoint(w / 2, 0));
  settle();
  EXPECT_EQ(sheet->tabs()->tabText(0), QStringLiteral("All (1)")) << "dismissed as by its close button";
  EXPECT_EQ(sheet->findChild<QFrame*>(QStringLiteral("notice_low_stock_summary")), nullptr);
  EXPECT_TRUE(sheet->isVisible());

  // The lists stand side by side: the tabs slide between them, and so does a swipe.
  SlidePager* lists = sheet->lists();
  // Position 0 is the All list and 1 the Unread list; values between them occur while the pager
  // slides. The slide runs on the fake timers, so it stands still until they are advanced by
  // kSwipeMs.
  EXPECT_EQ(lists->position(), 0.0);
  sheet->tabs()->setCurrentIndex(1);
  EXPECT_TRUE(lists->moving());
  timers.advance(SlidePager::kSwipeMs);
  EXPECT_EQ(lists->position(), 1.0);
  const int lw = lists->width(), ly = lists->height() / 2;
  // A drag to the right, from one fifth of the width to four fifths, goes back to the list before:
  // in a pager 500 px wide, from 100 to 400.
  drag(lists, QPoint(lw / 5, ly), QPoint(lw * 4 / 5, ly));
  // The tab changes on release, before the slide has run, so it is checked ahead of the advance.
  EXPECT_EQ(sheet->tabs()->currentIndex(), 0);
  timers.advance(SlidePager::kSwipeMs);
  EXPECT_EQ(lists->position(), 0.0);
  drag(lists, QPoint(lw * 4 / 5, ly), QPoint(lw / 5, ly));
  EXPECT_EQ(sheet->tabs()->currentIndex(), 1);
}

TEST_F(ShellTest, EmptySheetSaysSoInBothTabs) {
  makeShell();
  shell->showNotificationSheet();
  auto* sheet = window->findChild<ZelkNotificationSheet*>();
  EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("notificationCount"))->text(), QStringLiteral("0 updates active"));
  // isVisibleTo asks whether the button would show if the sheet did, so the answer does not depend
  // on whether the window itself is on screen.
  EXPECT_FALSE(sheet->findChild<QToolButton*>(QStringLiteral("notificationMenu"))->isVisibleTo(sheet));
  // Each tab: the crossed-out bell in its circle, the heading and the line under it.
  const auto headings = sheet->findChildren<QLabel*>(QStringLiteral("noNotifications"));
  // One of each for each of the two tabs; the lists are built side by side, so both sets exist at
  // the same time.
  ASSERT_EQ(headings.size(), 2);
  for (QLabel* heading : headings) EXPECT_EQ(heading->text(), "No notifications here");
  const auto lines = sheet->findChildren<QLabel*>(QStringLiteral("noNotificationsLine"));
  ASSERT_EQ(lines.size(), 2);
  for (QLabel* line : lines) EXPECT_EQ(line->text(), "Everything is up to date.");
  const auto bells = sheet->findChildren<QLabel*>(QStringLiteral("noNotificationsBell"));
  ASSERT_EQ(bells.size(), 2);
  EXPECT_FALSE(bells[0]->pixmap().isNull());
  screenshot(window.get(), QStringLiteral("notifications_sheet_empty"));
  // 21:05 becomes 09:05 PM: twelve-hour time with a leading zero, then the day and the short month
  // without a year.
  EXPECT_EQ(ZelkNotificationSheet::timeText(QDateTime(QDate(2026, 12, 14), QTime(21, 5))), QStringLiteral("09:05 PM, 14 Dec"));
}

TEST_F(ShellTest, AccountMenuAndLogoutFollowTheKindOfUser) {
  makeState();
  auto& owner = makeShell();
  std::unique_ptr<QMenu> menu(owner.buildAccountMenu());
  // The doubled ampersand is Qt's way to write a plain one in a menu, where a single one would
  // mark a shortcut letter. The first entry has an empty text, so it reads as "".
  EXPECT_EQ(menuLines(menu.get()), QStringList({"", "---", "Settings && Profile", "Switch User / OTP Login", "Logout Session"}));
  // The menu goes before the loop below replaces the state and the shell it was built from.
  menu.reset();

  // `confirm` says which button answers the dialog; `staff` and `account` are the numbers of calls
  // expected to each kind of sign-out.
  struct Case {
    QString role;
    bool confirm;
    int staff, account;
  };
  // A team user whose role reads as the owner's is a team user still: only that session ends.
  const Case cases[] = {{"Salesman", true, 1, 0}, {" OWNER ", true, 1, 0}, {"Salesman", false, 0, 0}};
  for (const Case& c : cases) {
    makeState();
    state->setCurrentUser(staffWith({{"Sale", {"view"}}}, c.role));
    // The operations object is shared by all rounds, so its counters start again for each case.
    operations.staffLogouts = operations.accountLogouts = 0;
    operations.failLogout = true;  // a failing sign-out is logged and the session still ends
    auto& screen = makeShell();
    int signedOut = 0;
    QObject::connect(&screen, &ShellScreen::signedOut, [&] { ++signedOut; });
    QString title;
    // Polls every 10 ms, because the dialog may not be up at the first tick. It stops itself
    // before the click, so a dialog is answered once.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
      auto* dialog = window->findChild<ConfirmationDialog*>();
      if (!dialog || !dialog->isVisible()) return;
      answer.stop();
      title = dialog->findChild<QLabel*>(QStringLiteral("confirmationTitle"))->text();
      (c.confirm ? dialog->confirmButton() : dialog->cancelButton())->click();
    });
    answer.start(10);
    screen.handleUserLogout();
    // All three rows have a team user and so expect the staff title: the first two through staff
    // being 1, the cancelled one, whose count is 0, through !confirm.
    EXPECT_EQ(title, c.staff || (!c.confirm) ? QStringLiteral("Log Out Staff") : QStringLiteral("Log Out Account"));
    EXPECT_EQ(operations.staffLogouts, c.staff) << c.role.toStdString();
    EXPECT_EQ(operations.accountLogouts, c.account);
    // A confirmed logout signals signedOut once even though the sign-out call failed; a cancelled
    // one signals nothing.
    EXPECT_EQ(signedOut, c.confirm ? 1 : 0);
  }
}

TEST_F(ShellTest, LockButtonAndLockEntryOnlyWithAPasscode) {
  makeState();
  auto& screen = makeShell();
  EXPECT_FALSE(screen.findChild<QToolButton*>(QStringLiteral("lockButton"))->isVisible());
  // The button has to follow the settings in the open shell, whereas the menu is built on request
  // and is therefore built after the change.
  state->updateSettings({{"enable_passcode", "true"}, {"passcode_pin", "1234"}});
  EXPECT_TRUE(screen.findChild<QToolButton*>(QStringLiteral("lockButton"))->isVisible());
  std::unique_ptr<QMenu> menu(screen.buildAccountMenu());
  EXPECT_TRUE(menuLines(menu.get()).contains("Lock App Now"));
}

TEST_F(ShellTest, NarrowTopBarDropsTheOptionalParts) {
  auto& screen = makeShell({1000, 700});
  // At 1000 px the business name and the shortcuts button go altogether, while the cloud chip
  // stays without its text.
  EXPECT_FALSE(screen.findChild<QLabel*>(QStringLiteral("topBarBusiness"))->isVisible());
  EXPECT_FALSE(screen.findChild<QToolButton*>(QStringLiteral("shortcutsButton"))->isVisible());
  EXPECT_TRUE(screen.findChild<QToolButton*>(QStringLiteral("cloudChip"))->text().isEmpty());
  // The badge has room for one digit: 9 is written out, 12 becomes "9+", and 0 gives an empty
  // text.
  EXPECT_EQ(Badge::countText(12), QStringLiteral("9+"));
  EXPECT_EQ(Badge::countText(9), QStringLiteral("9"));
  EXPECT_EQ(Badge::countText(0), QString());
}

TEST_F(ShellTest, TheTopBarShowsTheProductsMarkBesideItsName) {
  auto& screen = makeShell();
  // A null pixmap would mean that the logo was not loaded, which the label alone would not show.
  EXPECT_FALSE(screen.findChild<QLabel*>(QStringLiteral("logo"))->pixmap().isNull());
  EXPECT_EQ(screen.findChild<QLabel*>(QStringLiteral("logoName"))->text(), QStringLiteral("ZelkBooks"));
}

// Takes the chip through each state by holding the fake service's answers back: a probe first,
// then a backup that fails, then one that succeeds.
TEST_F(ShellTest, TheCloudChipShowsWhatTheCloudCopyIsKnownToBe) {
  Party ravi;
  ravi.id = 1;
  ravi.name = QStringLiteral("Ravi");
  store.company(store.activeId).parties = {ravi};
  makeState();
  // The number counts as confirmed when owner_verified equals user_phone; without it the chip
  // would ask for verification and not show the state of the copy.
  ASSERT_TRUE(state->updateSettings({{"user_phone", "9876543210"}, {"owner_verified", "9876543210"}}));
  // Never in touch with the cloud, nothing says what the copy there is.
  EXPECT_EQ(state->cloudStatus(), AppProvider::CloudStatus::offline);
  // Back in front, the window asks the cloud; it holds nothing of the books, so they go up.
  sync.holdProbes = true;
  sync.backupResult = true;
  auto& screen = makeShell();
  // Coming back to the front starts the probe. Its answer is held, which is what keeps the chip at
  // "Syncing…" long enough to be read.
  state->handleLifecycleState(AppLifecycleState::resumed);
  auto* chip = screen.findChild<QToolButton*>(QStringLiteral("cloudChip"));
  EXPECT_EQ(chip->text(), QStringLiteral("Syncing…"));
  sync.holdProbes = false;
  ASSERT_FALSE(sync.pendingProbes.empty());
  // Each answer is taken out of the queue before it is called, so an answer that queues another
  // probe does not disturb the loop; the loop ends when none is left.
  while (!sync.pendingProbes.empty()) {
    auto answer = std::move(sync.pendingProbes.front());
    sync.pendingProbes.pop_front();
    answer();
  }
  EXPECT_EQ(chip->text(), QStringLiteral("Cloud Synced"));
  sync.holdRequests = true;
  state->scheduleAutoCloudSync();
  // The chip changes as soon as the sync is scheduled, ahead of the request itself.
  EXPECT_EQ(chip->text(), QStringLiteral("Syncing…"));
  // The scheduled backup goes out after a delay; 300 ms on the fake timers bring it to the
  // service, so that answerBackup has a request to answer.
  timers.advance(300);
  sync.answerBackup(false);
  EXPECT_EQ(chip->text(), QStringLiteral("Sync failed"));
  state->scheduleAutoCloudSync();
  timers.advance(300);
  sync.answerBackup(true);
  // A later success must clear the failure, or the chip would stay at "Sync failed" with the copy
  // up to date.
  EXPECT_EQ(chip->text(), QStringLiteral("Cloud Synced"));
  window->resize(1000, 700);
  settle();
  EXPECT_TRUE(chip->text().isEmpty());
  // On a narrow bar the chip has no text, so the tooltip has to carry the state.
  EXPECT_EQ(chip->toolTip(), QStringLiteral("Cloud Synced"));
}

TEST_F(ShellTest, TheAccountDialogAsksForTheCodeWhileTheNumberIsUnconfirmed) {
  makeState();
  // A phone number is set and registered, but there is no owner_verified, which is what makes the
  // number unconfirmed.
  ASSERT_TRUE(state->updateSettings(
      {{"user_phone", "9876543210"}, {"is_registered", "true"}, {"api_base_url", "http://127.0.0.1:9"}}));
  auto& screen = makeShell();
  auto* chip = screen.findChild<QToolButton*>(QStringLiteral("cloudChip"));
  EXPECT_EQ(chip->text(), QStringLiteral("Verify your number to sync"));
  QString vault, lastBackup;
  // Queued before the click, as the dialog blocks until it is rejected. The texts are copied out
  // here because they are checked after the dialog has closed.
  QTimer::singleShot(0, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->objectName(), QStringLiteral("cloudSyncDialog"));
    vault = dialog->findChild<QLabel*>(QStringLiteral("value:ZelkBooks Cloud Vault"))->text();
    lastBackup = dialog->findChild<QLabel*>(QStringLiteral("value:Last Cloud Backup"))->text();
    screenshot(dialog, QStringLiteral("account_dialog_unverified"));
    static_cast<QDialog*>(dialog)->reject();
  });
  chip->click();
  EXPECT_EQ(vault, QStringLiteral("Verify your number to sync"));
  EXPECT_EQ(lastBackup, QStringLiteral("None since ZelkBooks started"));
  // Opening the dialog must not send the books anywhere while the number is unconfirmed.
  EXPECT_EQ(sync.backupCalls, 0);
}

TEST_F(ShellTest, ScreenshotsOfTheDesktopFrame) {
  makeState();
  Business business;
  business.name = QStringLiteral("Sharma Traders");
  state->updateSettings({{"user_phone", "9876543210"}});
  auto& screen = makeShell();
  screen.shell().toggle(ShellState::Sales);
  screen.shell().showSalesTab(QStringLiteral("Payment-In"));
  settle();
  screenshot(window.get(), QStringLiteral("desktop_frame"));
  screen.shell().setSidebarCollapsed(true);
  // Waits in real time and not on the fake timers, so that the sidebar has reached its new width
  // when the picture is taken.
  QTest::qWait(260);
  screenshot(window.get(), QStringLiteral("sidebar_collapsed"));
  screen.shell().setSidebarCollapsed(false);
  QTest::qWait(260);

  // Both menus are built before the first round starts, and each is deleted by hand after its
  // picture. popup() returns at once, where exec() would wait for a choice.
  for (auto [name, menu] : {std::pair{"create_menu", screen.buildCreateMenu()}, std::pair{"account_menu", screen.buildAccountMenu()}}) {
    menu->popup(window->mapToGlobal(QPoint(700, 50)));
    settle();
    screenshot(menu, QString::fromLatin1(name));
    delete menu;
  }
  screen.shell().setSelectedIndex(9);
  // The page is chosen first and the rights are taken away after, so the picture shows the
  // restricted page in the place of one that was open.
  state->setCurrentUser(staffWith({{"Sale", {"view"}}}));
  settle();
  screenshot(window.get(), QStringLiteral("access_restricted"));
}

}  // namespace
}  // namespace zelk::test

namespace zelk::test {
namespace {

// Starts the whole app and not the shell alone: with a phone number stored and is_registered set,
// the start-up has to end at the shell with the dashboard in it. The settings are stored before
// the state is made, as the start goes by them.
TEST_F(ShellTest, RegisteredStartAt1366x768ShowsTheDesktopFrame) {
  store.settings["user_phone"] = "9876543210";
  store.settings["is_registered"] = "true";
  makeState();
  AppProviderRootState rootState(*state);
  // Declared after rootState, so it is destroyed before it and takes the app widget along while
  // the state that widget uses still exists.
  QWidget host;
  host.resize(1366, 768);
  auto* layout = new QVBoxLayout(&host);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* root = new ZelkBooksApp(true, rootState, clock, timers);
  // The app creates the shell by itself when it gets there, so the fixture's state, operations and
  // timers are handed in through a factory.
  root->setShellFactory([this] {
    ShellScreen::Services services;
    services.operations = &operations;
    services.timers = &timers;
    return new ShellScreen(*state, services);
  });
  layout->addWidget(root);
  host.show();
  // Moves the clock on by 2 s in 40 steps of 50 ms, and lets due timers and Qt's events run after
  // each, so that a start-up step set off by the one before gets its turn.
  for (int i = 0; i < 40; ++i) {
    clock.advance(50);
    timers.advance(0);
    QApplication::processEvents();
  }
  ASSERT_EQ(root->currentScreen(), RootScreen::Shell);
  auto* screen = qobject_cast<ShellScreen*>(root->currentWidget());
  ASSERT_NE(screen, nullptr);
  EXPECT_NE(screen->findChild<QWidget*>(QStringLiteral("topBar")), nullptr);
  EXPECT_NE(screen->findChild<QPushButton*>(QStringLiteral("sidebar:cashbank")), nullptr);
  EXPECT_NE(qobject_cast<DashboardScreen*>(screen->currentPage()), nullptr);
  screenshot(&host, QStringLiteral("start_1366x768"));
}

}  // namespace
}  // namespace zelk::test

namespace zelk::test {
namespace {

TEST_F(ShellTest, TheOnlineStoreIsPageFifteenAndAPageOfItsOwnForThoseWhoMayViewSales) {
  // The service is a single global instance. It points at the fixture's object during this test
  // and is set back to null at the end, because that object goes away with the fixture.
  SyncService::setInstance(&sync);
  auto& screen = makeShell();
  screen.shell().setSelectedIndex(kPageOnlineStore);
  QApplication::processEvents();
  // This `store` is the page; from here to the end of the test the name hides the fixture's store
  // of books.
  auto* store = qobject_cast<MyOnlineStoreScreen*>(screen.currentPage());
  ASSERT_NE(store, nullptr);
  store->findChild<QToolButton*>("store:back")->click();
  QApplication::processEvents();
  // The same back button has two effects: on the page in the frame it goes home, on the page
  // opened over the shell it removes that page and leaves the frame as it was.
  EXPECT_EQ(screen.shell().selectedIndex(), kPageHome);

  // Opened over the shell, its back button takes it off again.
  screen.openOnlineStore();
  QApplication::processEvents();
  ASSERT_NE(qobject_cast<MyOnlineStoreScreen*>(screen.topFullPage()), nullptr);
  screen.topFullPage()->findChild<QToolButton*>("store:back")->click();
  QApplication::processEvents();
  EXPECT_EQ(screen.topFullPage(), nullptr);

  // A right to Items alone does not open the store. The call over the shell is refused with a
  // message and no page, while the page index is selected and shows the restricted page.
  state->setCurrentUser(staffWith({{"Items", {"view"}}}));
  QApplication::processEvents();
  screen.openOnlineStore();
  EXPECT_EQ(screen.topFullPage(), nullptr);
  EXPECT_EQ(messageBarText(), accessDeniedMessage("View Online Store"));
  screen.shell().setSelectedIndex(kPageOnlineStore);
  QApplication::processEvents();
  EXPECT_EQ(screen.currentPage()->objectName(), "accessDenied");
  SyncService::setInstance(nullptr);
}


// Long enough to be cut at both widths, and used for the company, the party and both bills, so
// that one constant serves each comparison.
const QString kWidthsLongName = QStringLiteral("Shree Ganesh Kirana and General Provision Stores Private Limited");

// The pages a long company, party and customer name reach, at 1366 × 768 and at 600 px wide:
// no scroll bar across the page, every column of the sales register in sight, and every long
// name cut with an ellipsis inside its room.
class ShellPageWidthsTest : public ShellTest {
 protected:
  // The company takes the active id, so the long name is that of the books in use. The reference
  // to the books is taken after `companies` is assigned, since the assignment replaces what it
  // would refer to.
  void SetUp() override {
    ShellTest::SetUp();
    store.companies = {company(store.activeId, kWidthsLongName, QStringLiteral("9876543210"))};
    auto& books = store.company(store.activeId);
    Party party;
    party.id = 41;
    party.name = kWidthsLongName;
    party.phone = QStringLiteral("9876512345");
    books.parties.push_back(party);
    // One bill, so the sales register shows its table rather than its empty page.
    Invoice bill = invoiceOf(InvoiceType::sale, 7, QStringLiteral("2026-12-10"));
    bill.invoiceNumber = QStringLiteral("INV-7");
    bill.partyName = kWidthsLongName;
    // An unpaid bill: the balance due equals the total.
    bill.grandTotal = bill.balanceDue = 1180;
    books.invoices.push_back(bill);
    // And one purchase bill from the same long name, for the purchases register.
    Invoice purchase = invoiceOf(InvoiceType::purchase, 8, QStringLiteral("2026-12-11"));
    purchase.invoiceNumber = QStringLiteral("PUR-8");
    purchase.partyName = kWidthsLongName;
    purchase.grandTotal = purchase.balanceDue = 2360;
    books.invoices.push_back(purchase);
  }

  // `sideways`: the page still scrolls sideways at this width (not built yet).
  void expectFits(const QString& what, QWidget* page, int width, bool sideways = false) {
    // Names the page and the width in every failure, as the same checks run for many pages in a
    // loop, for example "sales at 600".
    const std::string where = what.toStdString() + " at " + std::to_string(width);
    ASSERT_NE(page, nullptr) << where;
    // A page whose minimum width is larger than asked for would hold the window open, and the
    // checks below would then pass at the wrong width.
    EXPECT_EQ(window->width(), width) << where << ": the page let the window narrow";
    EXPECT_LE(page->width(), width) << where;
    if (!sideways) {
      // Compared with an empty list and not by size, so that a failure prints the offending
      // entries.
      EXPECT_EQ(pageScrollBars(page), QStringList()) << where;
    }
    EXPECT_EQ(cutTexts(page), QStringList()) << where;
    screenshot(window.get(), QStringLiteral("widths_%1_%2").arg(what).arg(width));
  }

  void resizeTo(int width) {
    // Settles twice, so that work queued while the first pass handles the new size gets its turn
    // in the second.
    window->resize(width, 768);
    settle();
    settle();
  }
};

TEST_F(ShellPageWidthsTest, LongNamesAndWideListsFitAt1366AndAt600) {
  makeShell({1366, 768});
  // One shell serves both widths, the wide one first, so at 600 the pages have to shrink from a
  // wide layout and are not simply built narrow.
  for (const int width : {1366, 600}) {
    resizeTo(width);
    shell->shell().setSelectedIndex(kPageHome);
    settle();
    expectFits(QStringLiteral("dashboard"), shell->currentPage(), width);
    if (width == 1366) {
      auto* name = shell->currentPage()->findChild<ElidedLabel*>(QStringLiteral("companyName"));
      ASSERT_NE(name, nullptr);
      EXPECT_EQ(name->fullText(), kWidthsLongName);
      // The badge on the companion app's entry covers none of its label.
      auto* companion = shell->findChild<QPushButton*>(QStringLiteral("sidebar:companion"));
      ASSERT_NE(companion, nullptr);
      auto* badge = companion->findChild<QWidget*>(QStringLiteral("badge"));
      ASSERT_NE(badge, nullptr);
      // The label may take two lines: the wider one decides.
      int widest = 0;
      // The button's text holds "&&" for one visible ampersand, so it is put back to "&" before
      // measuring; otherwise the label would come out too wide.
      for (const QString& line : companion->text().replace(QStringLiteral("&&"), QStringLiteral("&")).split('\n'))
        widest = std::max(widest, companion->fontMetrics().horizontalAdvance(line));
      // Adds up the room left of and between icon and label, then the widest line. With an icon of
      // 18 and a line of 100 the text ends at 18 + 17 + 100 = 135, so the badge has to start at
      // 136 or later.
      const int textRight = companion->iconSize().width() + 10 + 3 + 4 + widest;
      EXPECT_LT(textRight, badge->x()) << companion->text().toStdString();
      EXPECT_TRUE(companion->toolTip().isEmpty()) << "whole on two lines, so no tip repeats it";
    }

    shell->shell().setSelectedIndex(kPageParties);
    settle();
    auto* parties = qobject_cast<PartiesScreen*>(shell->currentPage());
    ASSERT_NE(parties, nullptr);
    parties->openParty(41);
    settle();
    auto* partyName = parties->findChild<ElidedLabel*>(QStringLiteral("parties:name"));
    // The name label is checked only where this layout shows it. text() is the cut form that ends
    // in an ellipsis (U+2026), while fullText() must still give the whole name.
    if (partyName && partyName->isVisible()) {
      EXPECT_TRUE(partyName->text().endsWith(QChar(0x2026))) << partyName->text().toStdString();
      EXPECT_EQ(partyName->fullText(), kWidthsLongName);
    }
    // The party may show inside the parties page or as a full page over it; whichever is on top is
    // the one to measure.
    QWidget* shown = shell->topFullPage() ? shell->topFullPage() : parties;
    expectFits(QStringLiteral("party"), shown, width);
    while (shell->topFullPage()) shell->popFullPage();
    settle();

    // Both registers: their narrow layout (the cards) at 600, and no sideways scroll there.
    for (const auto& [page, name] : {std::pair{kPageSales, "sales"}, std::pair{kPagePurchases, "purchases"}}) {
      shell->shell().setSelectedIndex(page);
      settle();
      auto* documents = qobject_cast<DocumentRegisterFrame*>(shell->currentPage());
      ASSERT_NE(documents, nullptr) << name;
      // The registers change layout at 900 px: 1366 gives the table and hides the cards, 600 does
      // the reverse.
      EXPECT_EQ(documents->desktop(), width >= 900) << name;
      auto* cards = documents->findChild<QListView*>(QString::fromLatin1(name) + QStringLiteral(":list"));
      ASSERT_NE(cards, nullptr) << name;
      EXPECT_EQ(cards->isVisible(), width < 900) << name;
      if (cards->isVisible() && cards->model()->rowCount() > 0) {
        // The first card must be no wider than the visible part of the list, or the list would
        // have to scroll sideways.
        EXPECT_LE(cards->visualRect(cards->model()->index(0, 0)).width(), cards->viewport()->width()) << name;
      }
      expectFits(QString::fromLatin1(name), documents, width);
    }
    // The loop ended on the purchases page, so the sales register is chosen again for the checks
    // of its columns.
    shell->shell().setSelectedIndex(kPageSales);
    settle();
    if (width == 1366) {
      auto* table = shell->currentPage()->findChild<QTableView*>(QStringLiteral("sales:table"));
      ASSERT_NE(table, nullptr);
      QHeaderView* head = table->horizontalHeader();
      const int last = head->count() - 1;
      // The right edge of the last column is its position in the viewport plus its width: at 1000
      // with a width of 120 it ends at 1120, which must not pass the viewport's width.
      EXPECT_LE(head->sectionViewportPosition(last) + head->sectionSize(last), table->viewport()->width())
          << "the Actions column is in sight";
      EXPECT_EQ(table->model()->headerData(last, Qt::Horizontal).toString(), QStringLiteral("Actions"));
    }

    shell->shell().setSelectedIndex(kPageItems);
    settle();
    expectFits(QStringLiteral("items"), shell->currentPage(), width);

    shell->openTitle(QStringLiteral("Sale Invoice"));
    settle();
    auto* sale = qobject_cast<CreateSaleScreen*>(shell->topFullPage());
    ASSERT_NE(sale, nullptr);
    // The first party of the books is the one with the long name from SetUp.
    sale->state().chooseCustomer(store.company(store.activeId).parties.front());
    settle();
    if (width == 1366) {
      // The long name takes no width from the fields beside its picker.
      auto* picker = sale->findChild<QPushButton*>(QStringLiteral("sale:partyPicker"));
      auto* billing = sale->findChild<QWidget*>(QStringLiteral("sale:billingName"));
      auto* po = sale->findChild<QWidget*>(QStringLiteral("sale:poNumber"));
      ASSERT_TRUE(picker && billing && po);
      EXPECT_TRUE(picker->text().endsWith(QChar(0x2026))) << picker->text().toStdString();
      // A picker that grew with the name would squeeze its neighbours, so each must keep at least
      // 150 px.
      EXPECT_GE(billing->width(), 150);
      EXPECT_GE(po->width(), 150);
    }
    expectFits(QStringLiteral("sale_editor"), sale, width);
    // The choice is undone and the full pages are taken off, so that the next width starts from
    // the bare shell.
    sale->state().clearParty();
    while (shell->topFullPage()) shell->popFullPage();
    settle();
  }
}

}  // namespace
}  // namespace zelk::test
