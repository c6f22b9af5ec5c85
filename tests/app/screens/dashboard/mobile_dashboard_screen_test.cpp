#include "mobile_dashboard_fixture.h"

#include "screens/dashboard/daily_due_reminder_modal.h"
#include "screens/dashboard/dashboard_document_actions.h"
#include "screens/dashboard/dashboard_parties_model.h"
#include "screens/dashboard/dashboard_transactions_model.h"
#include "screens/dashboard/transaction_actions_sheet.h"
#include "screens/dashboard/transaction_details_sheet.h"
#include "core/utils/settings_access.h"
#include "services/private_share_folder.h"
#include "widgets/card_list_view.h"

#include <QCheckBox>
#include <QDialog>
#include <QClipboard>
#include <QFile>
#include <QImageReader>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QUrlQuery>
#include <QWheelEvent>

namespace zelk::test {
namespace {

TEST_F(MobileDashboardTest, NarrowWindowShowsHeroTabsAndTheTransactionList) {
  makeScreen();
  ASSERT_NE(screen->mobileBody(), nullptr);
  EXPECT_TRUE(body().isVisible());
  EXPECT_FALSE(body().isSingleScroll());
  // INV-001 and S-002 count 1,000 each; INV-003 is cancelled and adds nothing.
  EXPECT_EQ(textOf("mobile:revenue"), "₹ 2,000.00");  // the month's two live sales; the cancelled one counts nowhere
  EXPECT_EQ(find<QToolButton>("mobile:periodChip")->text(), "This Month ▾") << "whole, beside the room it has";
  EXPECT_TRUE(find<QPushButton>("mobile:sendDues")->isVisible());
  EXPECT_TRUE(find<QPushButton>("mobile:insights")->isVisible());
  // The sum of three debts, 12,000.40 + 3,000 + 500, which is also the total of the due reminder
  // further down.
  EXPECT_EQ(textOf("mobile:receive:value"), "₹ 15,500.40");
  EXPECT_EQ(textOf("mobile:pay:value"), "₹ 90,000.00");
  auto* bar = find<QWidget>("mobile:tabBar");
  ASSERT_TRUE(bar && bar->isVisible());
  EXPECT_TRUE(find<QPushButton>("fab:sale")->isVisible());
  EXPECT_TRUE(find<QPushButton>("fab:purchase")->isVisible());
  // The wide pair of buttons and the small plus button replace each other: the plus belongs to the
  // short window.
  EXPECT_FALSE(find<QToolButton>("fab:plus")->isVisible());

  // "All" in this month: every document but the one of 2019, newest first; cancelled listed.
  EXPECT_EQ(listedNumbers(), (QStringList{"INV-001", "S-002", "INV-003", "P-001", "REC-1", "PAY-1", "EST-1", "EXP-1"}));
  EXPECT_EQ(textOf("txn:count"), "8 TRANSACTIONS");
  EXPECT_EQ(textOf("txn:figure"), "Sale: ₹ 2,000.00");
  const auto& rows = body().transactionsModel()->rows();
  EXPECT_EQ(mobile_dashboard::cardTag(rows[0]).text, "SALE : PARTIAL");  // part paid, no due date
  // 1,000 less the 400 already paid.
  EXPECT_EQ(mobile_dashboard::amountBlocks(rows[0])[1].value, "₹ 600.00");
  EXPECT_EQ(mobile_dashboard::cardTag(rows[1]).text, "SALE : PAID");
  EXPECT_EQ(mobile_dashboard::cardTag(rows[2]).text, "CANCELLED");

  const QImage shot = screenshot("mobile_dashboard_transactions");
  EXPECT_EQ(shot.size(), QSize(800, 600));
  // Two distant points of different colour show that the picture is not one blank area.
  EXPECT_NE(shot.pixelColor(40, 120), shot.pixelColor(400, 590));

  // The wheel over the list scrolls the hero away first, with the tab bar pinned once it is
  // gone; then the list scrolls. Back up, the list reaches its top before the hero returns.
  QListView* list = body().transactionsView();
  // One notch is 120 units of angle in Qt, and a negative count scrolls down. The event goes to
  // the list's viewport, where a real wheel event over the list would arrive, so the hand-over
  // between hero and list is tested from there.
  auto wheel = [&](int notches) {
    QWheelEvent event(QPointF(20, 20), QPointF(list->viewport()->mapToGlobal(QPoint(20, 20))), QPoint(),
                      QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(list->viewport(), &event);
    settle();
  };
  // Measured in the body's coordinates, so 0 means pinned to the top edge and heroHeight means
  // resting below the full hero.
  auto barTop = [&] { return bar->mapTo(&body(), QPoint()).y(); };
  const int heroHeight = find<QWidget>("mobile:heroClip")->height();
  // The checks after the first notch need a hero tall enough to be scrolled away in part; a very
  // low one would make them meaningless.
  ASSERT_GT(heroHeight, 100);
  EXPECT_EQ(barTop(), heroHeight);
  wheel(-1);
  EXPECT_GT(body().heroOffset(), 0);
  EXPECT_LT(body().heroOffset(), heroHeight);
  EXPECT_TRUE(body().isHeroShown());
  EXPECT_EQ(barTop(), heroHeight - body().heroOffset()) << "the bar follows the hero up";
  EXPECT_EQ(list->verticalScrollBar()->value(), 0) << "the hero goes first";
  // The limit of ten notches lets a hero that refuses to leave fail the next check instead of
  // hanging the test.
  for (int i = 0; i < 10 && body().isHeroShown(); ++i) wheel(-1);
  EXPECT_FALSE(body().isHeroShown());
  EXPECT_EQ(barTop(), 0) << "pinned at the top";
  wheel(-1);
  const int scrolled = list->verticalScrollBar()->value();
  EXPECT_GT(scrolled, 0) << "then the list scrolls";
  EXPECT_EQ(barTop(), 0);
  wheel(1);
  EXPECT_LT(list->verticalScrollBar()->value(), scrolled);
  EXPECT_FALSE(body().isHeroShown()) << "the list first";
  // Two loops, in this order: the first brings the list to its top, and from there on the second
  // can bring the hero back.
  for (int i = 0; i < 10 && list->verticalScrollBar()->value() > 0; ++i) wheel(1);
  for (int i = 0; i < 10 && body().heroOffset() > 0; ++i) wheel(1);
  EXPECT_EQ(body().heroOffset(), 0);
  EXPECT_EQ(barTop(), heroHeight);

  // The cancelled INV-003 stays in the list of sales while the figure leaves it out, so list and
  // figure are checked separately.
  find<QPushButton>("chip:Sale")->click();
  EXPECT_EQ(listedNumbers(), (QStringList{"INV-001", "S-002", "INV-003"}));
  EXPECT_EQ(textOf("txn:figure"), "Total Sale: ₹ 2,000.00");
  find<QPushButton>("chip:Payment-In")->click();
  EXPECT_EQ(textOf("txn:figure"), "Total In: ₹ 250.00");
  find<QPushButton>("chip:All")->click();

  // The leading space is trimmed for the search but stays in the box. S-002 has no such letters in
  // its number, so it is its party that matches.
  find<QLineEdit>("txn:search")->setText(QStringLiteral(" inv"));
  EXPECT_EQ(listedNumbers(), (QStringList{"INV-001", "S-002", "INV-003"}));
  // The parties tab's box shows the same search.
  EXPECT_EQ(find<QLineEdit>("party:search")->text(), " inv");
  find<QLineEdit>("txn:search")->clear();
  EXPECT_EQ(listedNumbers().size(), 8);
}

TEST_F(MobileDashboardTest, TheRaisedTabSlidesToTheChosenOneOverTwoHundredMilliseconds) {
  makeScreen();
  QWidget* thumb = body().tabThumb();
  auto* transactions = find<QPushButton>("tab:0");
  auto* parties = find<QPushButton>("tab:1");
  // At rest the thumb covers the chosen tab exactly, so equal geometry is the sign that a slide
  // has ended.
  EXPECT_EQ(thumb->geometry(), transactions->geometry());
  parties->click();
  EXPECT_EQ(body().tabSlideMs(), MobileDashboardBody::kTabSlideMs);
  // The fixture's timers are advanced by hand, so the test does not wait and can stop the slide at
  // an exact millisecond.
  timers.advance(MobileDashboardBody::kTabSlideMs / 2);
  EXPECT_GT(thumb->x(), transactions->x());
  EXPECT_LT(thumb->x(), parties->x());
  // Stops one millisecond short of the end: at a length of 200, 100 + 99 = 199. The thumb must not
  // have arrived yet, and the single step that follows must bring it there.
  timers.advance(MobileDashboardBody::kTabSlideMs / 2 - 1);
  EXPECT_NE(thumb->geometry(), parties->geometry());
  timers.advance(1);
  EXPECT_EQ(thumb->geometry(), parties->geometry());
  EXPECT_TRUE(find<QPushButton>("fab:addParty")->isVisible());
  // Back before it arrives: it turns where it stands.
  transactions->click();
  // A quarter of the time into the way back the thumb has already left the second tab. One more
  // full length is enough to arrive wherever the turn began.
  timers.advance(MobileDashboardBody::kTabSlideMs / 4);
  EXPECT_LT(thumb->x(), parties->x());
  timers.advance(MobileDashboardBody::kTabSlideMs);
  EXPECT_EQ(thumb->geometry(), transactions->geometry());
}

TEST_F(MobileDashboardTest, OnlyPaymentsShowTheirTotal) {
  // Takes out the first four documents before the screen loads them. No sale or purchase of this
  // month is left, so the figure falls back to the plain total.
  books().invoices.erase(books().invoices.begin(), books().invoices.begin() + 4);
  makeScreen();
  EXPECT_EQ(textOf("txn:figure"), "Total: ₹ 6,300.00");
}

TEST_F(MobileDashboardTest, CardsOpenEditorsOrDetailsAndTheirButtonsAct) {
  makeScreen();
  CardListView* list = body().transactionsView();
  const QRect first = list->visualRect(body().transactionsModel()->index(0, 0));
  // A point 60 pixels left of the centre counts as the card itself and opens the editor. The print
  // click below gets its position from the delegate's own buttonRect(), so it follows a change of
  // the card layout.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first.center() - QPoint(60, 0));
  EXPECT_EQ(editors, QStringList{"sale:Sale Invoice:INV-001:edit"});
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    TransactionCardDelegate::buttonRect(first, TransactionCardDelegate::print).center());
  EXPECT_EQ(previews, QStringList{"INV-001 / GST Theme 2"});

  // An estimate opens the details sheet when its card is tapped, so the number of recorded editors
  // must stay at one.
  body().activateCard(rowOf("EST-1"), TransactionCardDelegate::card);
  settle();
  auto* details = window->findChild<TransactionDetailsSheet*>();
  ASSERT_NE(details, nullptr);
  EXPECT_EQ(details->findChild<QLabel*>("details:title")->text(), "Transaction");
  EXPECT_EQ(details->findChild<QLabel*>("details:Party Name")->text(), "Cash Customer");
  EXPECT_EQ(editors.size(), 1);

  // Receipts and purchases each go to their own editor. The list is compared as a whole, which
  // also shows that the estimate added nothing in between.
  body().activateCard(rowOf("REC-1"), TransactionCardDelegate::card);
  body().activateCard(rowOf("P-001"), TransactionCardDelegate::card);
  EXPECT_EQ(editors, (QStringList{"sale:Sale Invoice:INV-001:edit", "payment_in:REC-1:edit",
                                  "purchase:Purchase Bills:P-001:edit"}));
}

TEST_F(MobileDashboardTest, ShortWindowIsOneScrollWithTheSmallPlusButton) {
  // 549 is the greatest height that still gets the single scroll; the resize to 550 below crosses
  // the limit and brings back the two-part layout.
  makeScreen({800, 549});
  EXPECT_TRUE(body().isSingleScroll());
  EXPECT_TRUE(find<QScrollArea>("mobile:singleScroll")->isVisible());
  EXPECT_TRUE(find<QToolButton>("fab:plus")->isVisible());
  EXPECT_FALSE(find<QWidget>("fab:pair")->isVisible());
  // The list takes its natural height: the page scrolls, not the list.
  EXPECT_EQ(body().transactionsView()->height(), 8 * TransactionCardDelegate::kHeight + 80);
  // The plus button has no choice of kind: it starts a sale.
  find<QToolButton>("fab:plus")->click();
  EXPECT_EQ(created, QStringList{"sale"});
  screenshot("mobile_dashboard_short");

  // The same window is resized, so the layout must switch on a living screen and not just when it
  // is built.
  window->resize(800, 550);
  settle();
  EXPECT_FALSE(body().isSingleScroll());
  EXPECT_TRUE(find<QWidget>("fab:pair")->isVisible());
  EXPECT_FALSE(find<QToolButton>("fab:plus")->isVisible());
  find<QPushButton>("fab:purchase")->click();
  EXPECT_EQ(created, (QStringList{"sale", "purchase"}));

  // Wide again: the wide page, and back narrow on the same tab and filters.
  body().setTxnFilter(QStringLiteral("Expense"));
  window->resize(1200, 700);
  settle();
  EXPECT_FALSE(body().isVisible());
  window->resize(800, 600);
  settle();
  EXPECT_EQ(listedNumbers(), QStringList{"EXP-1"});
}

TEST_F(MobileDashboardTest, PartiesTabFiltersSortsAndDatesItsRows) {
  // A sixth party, added before loading. Its 50,000 to receive lies below the 90,000 to pay, which
  // the sort by balance needs further down.
  books().parties.push_back(party(6, "Big Customer", 50000));
  makeScreen();
  // A click on the amount to pay does two things: it changes to the parties tab and sets the
  // matching filter there.
  QTest::mouseClick(find<QFrame>("mobile:pay"), Qt::LeftButton);
  settle();
  ASSERT_TRUE(find<QWidget>("mobile:parties")->isVisible());
  EXPECT_TRUE(find<QPushButton>("fab:addParty")->isVisible());
  EXPECT_EQ(textOf("party:filterLine"), "Filtered by: You'll Give");
  DashboardPartiesModel* model = body().partiesModel();
  ASSERT_EQ(model->rowCount(), 1);
  EXPECT_EQ(model->row(0).party.name, "Anil Supplier");
  EXPECT_EQ(model->row(0).amount, "₹ 90,000.00");
  EXPECT_EQ(model->row(0).caption, "You'll Give");
  EXPECT_EQ(model->row(0).dateLine, "10 Dec, 26");  // its purchase, found by name

  // The statements sheet lists every party while the tab is filtered.
  body().showPartyStatementsSheet();
  settle();
  auto* statements = window->findChild<QListView*>("statements:list");
  ASSERT_NE(statements, nullptr);
  EXPECT_EQ(statements->model()->rowCount(), 6);
  EXPECT_TRUE(statements->model()->index(0, 0).data().toString().contains("Balance: ₹ 500.00"));
  // The signal is emitted directly in place of a mouse click, so the row's position on the sheet
  // does not matter. It must open the party of the second row.
  emit statements->clicked(statements->model()->index(1, 0));
  settle();
  EXPECT_EQ(opened.last(), "party:Invicta Traders");

  find<QPushButton>("party:clearFilter")->click();
  body().setPartySort(QStringLiteral("Balance"));
  ASSERT_EQ(model->rowCount(), 6);
  // The order goes by the size of the balance whatever its sign, so 90,000 to pay stands before
  // 50,000 to receive.
  EXPECT_EQ(model->row(0).party.name, "Anil Supplier");
  EXPECT_EQ(model->row(1).party.name, "Big Customer");
  EXPECT_EQ(model->row(0).dateLine, "10 Dec, 26");
  body().setPartySort(QStringLiteral("Name"));
  EXPECT_EQ(model->row(0).party.name, "Anil Supplier");
  EXPECT_EQ(model->row(5).party.name, "Zara");
  EXPECT_EQ(model->row(5).amount, "₹ 0.00");
  EXPECT_EQ(model->row(5).caption, "");
  EXPECT_EQ(model->row(5).dateLine, "5 Jan, 26");  // no document: its creation date
  EXPECT_EQ(model->row(4).party.name, "Mohan");
  EXPECT_EQ(model->row(4).dateLine, "13 Dec, 26");  // by id, the newest of its documents
  const QImage shot = screenshot("mobile_dashboard_parties");
  EXPECT_FALSE(shot.isNull());

  QTest::mouseClick(body().partiesView()->viewport(), Qt::LeftButton, {},
                    body().partiesView()->visualRect(model->index(0, 0)).center());
  EXPECT_EQ(opened.last(), "party:Anil Supplier");
  // A search without a match swaps the rows for the empty notice, whose own button must lead to
  // the same add-party page.
  find<QLineEdit>("party:search")->setText(QStringLiteral("nobody"));
  EXPECT_TRUE(find<QWidget>("party:empty")->isVisible());
  find<QPushButton>("party:addEmpty")->click();
  EXPECT_EQ(opened.last(), "addParty");
}

TEST_F(MobileDashboardTest, PartySheetsOpenTheRealImportExportAndSettings) {
  makeScreen();
  body().setTab(1);
  settle();
  const std::pair<const char*, const char*> cases[] = {{"more:import", "import_parties_excel"},
                                                       {"more:export", "export_parties_excel"},
                                                       {"settings:credit", "parties"},
                                                       {"settings:groups", "partySettings"},
                                                       {"settings:reminders", "partySettings"}};
  // The sheet is opened anew for each entry, and the prefix of the entry's name decides which of
  // the two sheets that is. Groups and reminders lead to the same settings page, credit limits to
  // the list of parties.
  for (const auto& [entry, opens] : cases) {
    if (QString::fromLatin1(entry).startsWith("more:")) body().showMoreOptionsSheet();
    else body().showPartySettingsSheet();
    settle();
    auto* button = find<QPushButton>(QString::fromLatin1(entry));
    ASSERT_NE(button, nullptr) << entry;
    button->click();
    settle();
    // Stops the test before last() is called, which must not be used on an empty list.
    ASSERT_FALSE(opened.isEmpty()) << entry;
    EXPECT_EQ(opened.last(), QString::fromLatin1(opens)) << entry;
  }
  // Each settings entry: its symbol, title, subtitle and chevron.
  body().showPartySettingsSheet();
  settle();
  const std::tuple<const char*, const char*, const char*> entries[] = {
      {"settings:credit", "Credit Limits", "Set party-wise maximum credit limits"},
      {"settings:groups", "Party Groups", "Retailer, Wholesaler, Distributor, VIP"},
      {"settings:reminders", "Automated Payment Reminders", "Configure WhatsApp & SMS overdue alerts"}};
  for (const auto& [entry, title, subtitle] : entries) {
    const QString name = QString::fromLatin1(entry);
    ASSERT_NE(find<QPushButton>(name), nullptr) << entry;
    EXPECT_EQ(find<QLabel>(name + ":title")->text(), QString::fromLatin1(title));
    EXPECT_EQ(find<QLabel>(name + ":subtitle")->text(), QString::fromLatin1(subtitle));
    EXPECT_FALSE(find<QLabel>(name + ":chevron")->pixmap().isNull()) << entry;
  }
  find<QPushButton>(QStringLiteral("settings:credit"))->click();
  settle();
  // The network dialog under its hub mark: both buttons only close it.
  for (const char* button : {"network:close", "network:explore"}) {
    body().showNetworkDialog();
    settle();
    auto* dialog = find<QDialog>(QStringLiteral("networkDialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(find<QLabel>(QStringLiteral("network:hub"))->pixmap().isNull());
    // Kept for comparison, as neither button of the dialog may open a page.
    const QStringList before = opened;
    // The dialog may delete itself on closing. The guarded pointer then turns null, so both a
    // deleted and a merely hidden dialog pass without touching freed memory.
    QPointer<QDialog> watched(dialog);
    find<QPushButton>(QString::fromLatin1(button))->click();
    settle();
    EXPECT_TRUE(!watched || !watched->isVisible()) << button;
    EXPECT_EQ(opened, before) << button;
  }
}

TEST_F(MobileDashboardTest, PartyPagesAndEditorNeedTheirRights) {
  SyncUser staff;
  staff.id = 7;
  staff.name = QStringLiteral("Ravi");
  staff.role = QStringLiteral("Salesman");
  // Parties are closed to this user altogether, while sales may be seen but neither shared nor
  // edited. So the cards are listed, yet printing and editing them is refused.
  staff.permissions = PermissionMap{{"Parties", ActionPermissions{{"view", false}, {"create", false}}},
                                    {"Sale", ActionPermissions{{"view", true}, {"share", false}, {"edit", false}}}};
  // Set before makeScreen(), so the screen starts with this user's rights.
  store.session = staff;
  makeScreen();
  body().setTab(1);
  // Opening a row, adding a party and opening the parties page are each refused in turn. The first
  // and the last need the same right, so View Parties is recorded twice.
  body().openPartyRow(0);
  body().addParty();
  body().openParties();
  EXPECT_EQ(denied, (QStringList{"View Parties", "Add Party", "View Parties"}));
  body().setTab(0);
  body().activateCard(rowOf("INV-001"), TransactionCardDelegate::print);
  body().activateCard(rowOf("INV-001"), TransactionCardDelegate::card);
  // Skips the three refusals already checked above.
  EXPECT_EQ(denied.mid(3), (QStringList{"Print Sale Invoice", "Edit Sale Invoice"}));
  EXPECT_TRUE(previews.isEmpty());
  EXPECT_TRUE(editors.isEmpty());
  EXPECT_TRUE(opened.filter("party").isEmpty());
}

TEST_F(MobileDashboardTest, DetailsSheetOfAPaymentAndItsWhatsApp) {
  makeScreen();
  const Invoice receipt = state->invoices()[4];
  // Guards the fixed index: if the order of the fixture's documents changes, the test stops here
  // and does not examine the wrong one.
  ASSERT_EQ(receipt.invoiceNumber, "REC-1");
  body().documents()->showDetails(receipt);
  settle();
  auto* sheet = window->findChild<TransactionDetailsSheet*>();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->findChild<QLabel*>("details:title")->text(), "Payment-In Receipt");
  EXPECT_EQ(sheet->findChild<QLabel*>("details:status")->text(), "PAID");
  // The payment has no lines, so the heading for items is not created at all; a null result is
  // expected, not a hidden label.
  EXPECT_EQ(sheet->findChild<QLabel*>("details:items"), nullptr);
  EXPECT_EQ(sheet->findChild<QLabel*>("details:Payment Mode")->text(), "UPI / Online");
  EXPECT_EQ(sheet->findChild<QLabel*>("total:Subtotal"), nullptr);  // equal to the grand total
  EXPECT_EQ(sheet->findChild<QLabel*>("total:Balance Due"), nullptr);
  // The handle drags it between 40 % and 95 %.
  EXPECT_DOUBLE_EQ(sheet->heightFraction(), 0.70);
  // Dragging to the top edge asks for the full height and is held at 95 %; dragging to the bottom
  // edge asks for none and is held at 40 %.
  sheet->dragHandleTo(0);
  EXPECT_DOUBLE_EQ(sheet->heightFraction(), 0.95);
  sheet->dragHandleTo(sheet->height());
  EXPECT_DOUBLE_EQ(sheet->heightFraction(), 0.40);
  screenshot("mobile_dashboard_details");

  // Without a phone, "WhatsApp" opens the share sheet.
  sheet->findChild<QPushButton*>("details:whatsapp")->click();
  settle();
  // The details sheet must be gone before the share sheet is looked at: one replaces the other.
  EXPECT_EQ(window->findChild<TransactionDetailsSheet*>(), nullptr);
  auto* share = window->findChild<TransactionShareSheet*>();
  ASSERT_NE(share, nullptr);
  EXPECT_FALSE(share->defaultBox()->isChecked());
  EXPECT_TRUE(whatsApps.isEmpty());

  // With one, the message goes to it.
  share->dismiss();
  settle();
  const Invoice sale = state->invoices()[0];
  body().documents()->showDetails(sale);
  settle();
  // Looked up again, because the earlier pointer belongs to the sheet that has closed.
  sheet = window->findChild<TransactionDetailsSheet*>();
  EXPECT_EQ(sheet->findChild<QLabel*>("details:items")->text(), "Items (1)");
  // The line agrees with the document: 2.5 × 400 = 1,000, of which 600 is still open.
  EXPECT_EQ(sheet->findChild<QLabel*>("details:line:0")->text(), "2.5 Kg @ ₹ 400.00");
  EXPECT_EQ(sheet->findChild<QLabel*>("total:Balance Due")->text(), "₹ 600.00");
  sheet->findChild<QPushButton*>("details:whatsapp")->click();
  settle();
  EXPECT_EQ(whatsApps, QStringList{"98765 43210: Dear Mohan, thank you for your business. Invoice #INV-001 amount: ₹ 1,000.00, "
                                   "Balance Due: ₹ 600.00. - Ravi Stores"});
}

TEST_F(MobileDashboardTest, ShareAsImageWritesOnePagePngIntoThePrivateFolder) {
  // The slash and the colon cannot stand in a file name, so this number shows where the name and
  // the visible text must differ.
  books().invoices[0].invoiceNumber = QStringLiteral("INV/24:7");
  makeScreen();
  const Invoice sale = state->invoices()[0];
  ASSERT_TRUE(body().documents()->shareAsImage(sale));
  // One page is rendered, the first, since pages count from 0.
  ASSERT_EQ(printing->rendered.size(), 1);
  EXPECT_EQ(printing->rendered[0].page, 0);
  EXPECT_EQ(printing->rendered[0].dpi, 200);
  ASSERT_EQ(desktop.shell.revealed.size(), 1) << "the folder opens once, the file selected";
  const QString path = desktop.shell.revealed[0];
  EXPECT_EQ(QFileInfo(path).fileName(), "Invoice_INV_24_7.png");
  EXPECT_TRUE(path.startsWith(private_share_folder::folderPath()));
  // Neither the group nor other users may read the file; the mask leaves out the owner's rights,
  // which are not tested here.
  EXPECT_EQ(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
  // The clipboard keeps the number as written, with slash and colon, while the file name has
  // underscores.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "Invoice #INV/24:7");
  settle();
  EXPECT_EQ(messageBarText(), "The text \"Invoice #INV/24:7\" is on the clipboard and Invoice_INV_24_7.png is shown in "
                              "its folder.");
  QImageReader reader(path);
  EXPECT_EQ(reader.format(), "png");
  // An A4 page at 200 dots per inch: 210 / 25.4 × 200 is about 1,653 and 297 / 25.4 × 200 about
  // 2,339.
  EXPECT_EQ(reader.size(), QSize(1653, 2339));

  printing->renders = false;
  // Emptied first, or the text of the successful share would still be there and hide whether the
  // failed one wrote to it. A failed rendering must return false, reveal no file and leave the
  // clipboard alone.
  QGuiApplication::clipboard()->clear();
  EXPECT_FALSE(body().documents()->shareAsImage(sale));
  settle();
  EXPECT_EQ(desktop.shell.revealed.size(), 1);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "");
}

TEST_F(MobileDashboardTest, AFormatMadeTheDefaultSkipsTheShareSheet) {
  makeScreen();
  const Invoice sale = state->invoices()[0];
  const QString key = QString::fromLatin1(settings_keys::kTransactionShareFormat);
  body().documents()->showShareSheet(sale);
  settle();
  auto* sheet = window->findChild<TransactionShareSheet*>();
  ASSERT_NE(sheet, nullptr);
  EXPECT_FALSE(sheet->defaultBox()->isChecked());
  // The box has to be ticked before the format is chosen, because the click on the format both
  // shares and stores the choice.
  sheet->defaultBox()->setChecked(true);
  sheet->findChild<QPushButton*>("share:pdf")->click();
  settle();
  EXPECT_EQ(sharedPdfs, QStringList{"INV-001"});
  EXPECT_EQ(state->getSetting(key), "pdf");

  // The next share goes straight out in that format.
  body().documents()->showShareSheet(sale);
  settle();
  EXPECT_EQ(window->findChild<TransactionShareSheet*>(), nullptr);
  EXPECT_EQ(sharedPdfs, (QStringList{"INV-001", "INV-001"}));

  // Cleared (as the transaction settings page does), the sheet asks again, unticked; an
  // unticked choice stores nothing.
  ASSERT_TRUE(state->updateSetting(key, QString()));
  body().documents()->showShareSheet(sale);
  settle();
  sheet = window->findChild<TransactionShareSheet*>();
  ASSERT_NE(sheet, nullptr);
  EXPECT_FALSE(sheet->defaultBox()->isChecked());
  sheet->findChild<QPushButton*>("share:image")->click();
  settle();
  EXPECT_EQ(state->getSetting(key), "");
  // The image was shared although nothing was stored, so the box decides about remembering and not
  // about sharing.
  EXPECT_EQ(desktop.shell.revealed.size(), 1);
}

TEST_F(MobileDashboardTest, ActionsSheetCancelsDeletesAndPrintsAChallan) {
  makeScreen();
  body().activateCard(rowOf("INV-001"), TransactionCardDelegate::more);
  settle();
  auto* sheet = window->findChild<TransactionActionsSheet*>();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->findChild<QLabel*>("actions:title")->text(), "More Options");
  sheet->findChild<QPushButton*>("action:cancel")->click();
  settle();
  // The fixture records the question and the cancelling goes ahead, so the wording and the effect
  // can both be checked afterwards.
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0].title, "Cancel Document");
  EXPECT_EQ(questions[0].text, "Are you sure you want to cancel INV-001?");
  EXPECT_EQ(questions[0].keepLabel, "Keep Document");
  EXPECT_EQ(questions[0].confirmLabel, "Confirm Cancel");
  EXPECT_EQ(store.cancelledIds, QList<qint64>{1});
  EXPECT_EQ(messageBarText(), "INV-001 cancelled successfully.");
  settle();
  // The row is looked up again by number, and its tag shows that the list has taken over the new
  // state.
  EXPECT_EQ(mobile_dashboard::cardTag(body().transactionsModel()->row(rowOf("INV-001"))).text, "CANCELLED");

  // From here on the store refuses to cancel. The reason it gives must reach the user along with
  // the document's number, in a bar marked as an error.
  store.cancelFailure = QStringLiteral("the store is read-only");
  body().documents()->run(QStringLiteral("cancel"), state->invoices()[1]);
  settle();
  EXPECT_EQ(messageBarText(), "Could not cancel S-002: the store is read-only");
  EXPECT_EQ(window->findChild<QLabel*>("messageBar")->property("kind").toInt(), int(MessageKind::Error));

  const Invoice receipt = state->invoices()[4];
  // run() is called directly, without the sheet. The question names the kind of document, and 5 is
  // the receipt's id, not its index 4.
  body().documents()->run(QStringLiteral("delete"), receipt);
  EXPECT_EQ(questions.back().title, "Delete Payment-In Receipt");
  EXPECT_EQ(store.deletedIds, QList<qint64>{5});

  // Without a company the challan prints for the placeholder one.
  store.companies.clear();
  // Clearing the store's companies is not enough: the state keeps what it loaded until this forced
  // reload.
  state->loadAllData(true);
  settle();
  body().documents()->printDeliveryChallan(state->invoices()[1]);
  ASSERT_EQ(printing->jobNames, QStringList{"Delivery_Challan_S-002.pdf"});
  EXPECT_FALSE(printing->printed[0].isEmpty());
}

TEST_F(MobileDashboardTest, ActionRowsOpenTheEditorsOfTheirKind) {
  makeScreen();
  const auto run = [&](const QString& value, const QString& number) {
    // The row on screen serves as index into the state's invoices. That holds while no filter or
    // search is set and both have the same order; a test that filters first would pick the wrong
    // document.
    body().documents()->run(value, state->invoices()[static_cast<size_t>(rowOf(number))]);
    settle();
  };
  run("duplicate", "INV-001");
  run("return", "INV-001");
  run("return", "P-001");
  run("edit", "EST-1");
  run("duplicate", "EST-1");
  // Four entries for five calls: duplicating the estimate opens nothing and gives the message
  // checked below. A return is opened as a copy of its source, under the title of the return.
  EXPECT_EQ(editors, (QStringList{"sale:Sale Invoice:INV-001:copy", "sale:Sale Return / Credit Note:INV-001:copy",
                                  "purchase:Purchase Return:P-001:copy", "sale:Estimate / Quotation:EST-1:edit"}));
  EXPECT_EQ(messageBarText(), "Duplicate not supported for this transaction type.");
  run("edit", "EXP-1");
  // An expense has no editor here, so Edit shows its details sheet instead.
  EXPECT_NE(window->findChild<TransactionDetailsSheet*>(), nullptr);

  body().documents()->showPaymentHistory(state->invoices()[0]);
  settle();
  auto* history = window->findChild<PaymentHistorySheet*>();
  ASSERT_NE(history, nullptr);
  EXPECT_EQ(history->findChild<QLabel*>("history:title")->text(), "Payment History #INV-001");
  EXPECT_EQ(history->findChild<QLabel*>("history:Balance Due")->text(), "₹ 600.00");
  EXPECT_EQ(history->findChild<QLabel*>("history:Payment Mode")->text(), "CASH");
}

TEST_F(MobileDashboardTest, DueReminderListsDebtorsAndOpensTheirChats) {
  // Written with a space on purpose; the link below must carry the number without it. Set before
  // loading so that the screen sees it.
  books().parties[0].phone = QStringLiteral("98765 43210");
  makeScreen();
  find<QPushButton>("mobile:sendDues")->click();
  settle();
  auto* modal = window->findChild<DailyDueReminderModal*>();
  ASSERT_NE(modal, nullptr);
  EXPECT_DOUBLE_EQ(modal->heightFraction(), 0.8);
  EXPECT_EQ(modal->findChild<QLabel*>("due:total")->text(), "₹15,500.40");
  QStringList names, amounts;
  for (int i = 0; i < 3; ++i) {
    auto* row = modal->findChild<QFrame*>(QStringLiteral("due:row:%1").arg(i));
    ASSERT_NE(row, nullptr);
    names << row->findChild<QLabel*>("name")->text();
    amounts << row->findChild<QLabel*>("amount")->text();
  }
  // Largest debt first, so the row numbers used below follow this order: 0 is Invicta Traders, 1
  // Kiran and 2 Mohan.
  EXPECT_EQ(names, (QStringList{"Invicta Traders", "Kiran", "Mohan"}));
  EXPECT_EQ(amounts.first(), "₹12,000.40");
  auto* kiran = modal->findChild<QFrame*>("due:row:1");
  EXPECT_EQ(kiran->findChild<QLabel*>("phone")->text(), "No Phone Added");
  // Without a phone there is nobody to write to, so the row stays in the list but its button is
  // disabled.
  EXPECT_FALSE(kiran->findChild<QPushButton*>("remind")->isEnabled());
  screenshot("mobile_dashboard_due_reminder");

  modal->remind(0);
  modal->remind(2);
  ASSERT_EQ(links->launched.size(), 2);
  for (const QUrl& url : links->launched) {
    SCOPED_TRACE(url.toString().toStdString());
    const QString phone = QUrlQuery(url).queryItemValue(QStringLiteral("phone"));
    // The country code 91 and ten digits make twelve, with no spaces or plus sign.
    EXPECT_EQ(phone.size(), 12);
    EXPECT_TRUE(phone.startsWith("91"));
  }
  EXPECT_EQ(QUrlQuery(links->launched[0]).queryItemValue("phone"), "919123456789");
  EXPECT_EQ(QUrlQuery(links->launched[1]).queryItemValue("phone"), "919876543210");
  // The text is percent-encoded in the link, line break included, so it is decoded in full before
  // the comparison.
  EXPECT_TRUE(QUrlQuery(links->launched[0]).queryItemValue("text", QUrl::FullyDecoded).contains("Due Amount: ₹12,000.40\n"));
  EXPECT_EQ(messageBarText(), "Opening WhatsApp for Mohan...");

  // It follows the state: a party settled leaves the list.
  books().parties[1].currentBalance = 0;
  state->loadAllData(true);
  settle();
  // The modal is still the one opened above. With the 12,000.40 of Invicta Traders gone, 3,000 +
  // 500 remains.
  EXPECT_EQ(modal->findChild<QLabel*>("due:total")->text(), "₹3,500.00");
}

// A staff user's rights on the parties decide: without view no sheet opens (it lists every
// debtor's balance and phone); without share the sheet opens but sends nothing.
TEST_F(MobileDashboardTest, DueReminderFollowsTheStaffUsersPartyRights) {
  struct Case {
    const char* name;
    bool view, share;
    bool opens, sends;
    const char* message;
  };
  const Case cases[] = {
      {"view and share", true, true, true, true, "Opening WhatsApp for Invicta Traders..."},
      {"view only", true, false, true, false, "🔒 Access Denied: Your assigned role cannot perform \"WhatsApp Reminder\"."},
      {"neither", false, false, false, false,
       "🔒 Access Denied: Your assigned role cannot perform \"Daily Due Collection\"."},
  };
  makeScreen();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SyncUser user;
    user.id = 9;
    user.name = QStringLiteral("Ravi");
    user.phone = QStringLiteral("9811122233");
    user.permissions = PermissionMap{{QStringLiteral("Parties"),
                                      ActionPermissions{{QStringLiteral("view"), c.view}, {QStringLiteral("share"), c.share}}}};
    // The user is changed on the running state, so one screen serves all the cases and the rights
    // must be read afresh each time the reminder is shown.
    state->setCurrentUser(user);
    // Links pile up over the cases, so the list is emptied before the count of one or none is
    // checked.
    links->launched.clear();
    DailyDueReminderModal* modal = DailyDueReminderModal::show(screen, *state);
    settle();
    EXPECT_EQ(modal != nullptr, c.opens);
    if (modal) {
      modal->remind(0);
      settle();
      EXPECT_EQ(links->launched.size(), c.sends ? 1 : 0);
      // Removed before the next case, so that no modal of an earlier user stays on the screen.
      delete modal;
    }
    // Checked in all cases. With neither right the refusal comes from opening the sheet, with view
    // alone from the reminder itself, and the action named in the text tells the two apart.
    EXPECT_EQ(messageBarText(), QString::fromUtf8(c.message));
  }
}

TEST_F(MobileDashboardTest, NobodyOwingOpensNoReminder) {
  // Debts are cut to zero while negative balances stay, so there are still parties with money
  // open, just none that owes any.
  for (Party& p : books().parties) p.currentBalance = std::min(0.0, p.currentBalance);
  makeScreen();
  EXPECT_EQ(DailyDueReminderModal::show(screen, *state), nullptr);
  settle();
  EXPECT_EQ(window->findChild<DailyDueReminderModal*>(), nullptr);
  // Having nothing to collect is not an error: show() returns null without a message, unlike the
  // refusal for missing rights.
  EXPECT_EQ(messageBarText(), "");
}

}  // namespace
}  // namespace zelk::test
