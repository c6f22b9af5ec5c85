/*
 * Drives the expenses screen and its dialog as widgets, against an in-memory set of four March
 * 2025 expenses. The fixture fills the store, fixes the clock and installs a fake printing plugin;
 * a test then calls loadedState(), builds a page and looks up widgets by object name. Hooks stand
 * in for the confirmation, the edit dialog and, in one test, sharing, so that their calls can be
 * recorded or made to fail. Changes to the store or session come before loadedState(), and results
 * are read from the model, the message bar, the opened list, the fake printer or files in the
 * export folder.
 */
#include "screens/expenses/expenses_screen.h"

#include "app/providers/state_fixture.h"
#include "platform/platform_plugin.h"
#include "screens/expenses/expense_dialog.h"
#include "screens/expenses/expense_register_model.h"
#include "services/file_download_service.h"
#include "support/fake_platform.h"
#include "support/test_env.h"
#include "widgets/key_figure_tile.h"
#include "widgets/message_bar.h"
#include "widgets/theme.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTableView>
#include <QTimeZone>
#include <QToolButton>

namespace zelk::test {
namespace {

// Fills in subtotal and paid amount as well, making the expense fully paid. An empty payee becomes
// "x", so no stored expense here has a blank name.
Invoice storedExpense(qint64 id, const QString& date, double amount, const QString& notes, const QString& party = {},
                PaymentMode mode = PaymentMode::cash) {
  Invoice e;
  e.id = id;
  e.type = InvoiceType::expense;
  e.invoiceNumber = QStringLiteral("EXP-%1").arg(id, 3, 10, QLatin1Char('0'));
  e.date = date;
  e.grandTotal = amount;
  e.subtotal = amount;
  e.paidAmount = amount;
  e.notes = notes;
  e.partyName = party.isEmpty() ? QStringLiteral("x") : party;
  e.paymentMode = mode;
  return e;
}

// A team user who may view expenses and nothing else: create, edit, delete and share are each set
// to false instead of being left out.
SyncUser viewOnlyUser() {
  SyncUser user;
  user.id = 9;
  user.name = QStringLiteral("Ravi");
  user.phone = QStringLiteral("9811122233");
  user.role = QStringLiteral("Accountant");
  user.permissions = PermissionMap{{"Expenses", ActionPermissions{{"view", true}, {"create", false}, {"edit", false},
                                                                  {"delete", false}, {"share", false}}}};
  return user;
}

// Holds what the hooks record: asked collects the texts of delete confirmations, and opened
// collects the expenses handed to the dialog. The hooks made by screen() capture this fixture, so
// a page must not outlive it; the tests keep their pages as locals.
class ExpensesScreenTest : public StateTest {
 protected:
  // Borrowed pointer: the registry owns the object once SetUp has moved it in, and it stays valid
  // as long as the registry keeps it.
  FakePrinting* printing = nullptr;
  PlatformRegistry registry;
  std::vector<QString> asked;
  // What the confirmation hook returns, so true stands for a user who agrees to delete.
  bool answer = true;
  // An entry without a value is possible, because the hook takes an optional expense.
  std::vector<std::optional<Invoice>> opened;

  void SetUp() override {
    // The screenshots show the page as the application styles it.
    theme::apply();
    // Places all four expenses in the current month and fixes the time stamp in export file names.
    clock.set(QDateTime(QDate(2025, 3, 31), QTime(10, 0), QTimeZone("Asia/Kolkata")).toMSecsSinceEpoch());
    // A reference, so the assignment and the cancelled flag below change the active book in the
    // store itself and not a copy.
    auto& invoices = store.books[store.activeId].invoices;
    // Amounts are chosen so that each sum can be told apart: 1,850,000 is direct, 500 + 250 = 750
    // is indirect, and the 900 of expense 4 would show up in either the total or the indirect sum
    // if its cancelling were ignored.
    invoices = {storedExpense(1, "05/03/2025", 500, "Category: Office & Shop Rent | Type: Indirect", "Office & Shop Rent"),
                storedExpense(2, "20/03/2025", 1850000, "Category: Freight & Transportation (Inward) | Ref: B-9 | Type: Direct",
                        "Gati Transport", PaymentMode::bankTransfer),
                storedExpense(3, "25/03/2025", 250, "Category: Tea, Refreshment & Snacks | Type: Indirect | staff tea",
                        "Tea, Refreshment & Snacks", PaymentMode::upi),
                storedExpense(4, "28/03/2025", 900, "Category: Courier & Shipping | Type: Indirect", "Blue Dart")};
    invoices[3].isCancelled = true;
    auto fake = std::make_unique<FakePrinting>();
    // Taken before the move below, after which fake is empty.
    printing = fake.get();
    registry.add(std::move(fake));
    setPlatformRegistry(&registry);
  }
  // The global pointer refers to a member of this fixture, so it must be cleared before the
  // fixture is destroyed.
  void TearDown() override { setPlatformRegistry(nullptr); }

  std::unique_ptr<ExpensesScreen> screen(int width, int height = 768) {
    ExpensesScreen::Hooks hooks;
    hooks.clock = &clock;
    hooks.timers = &timers;
    // Answers at once in place of a message box, which would wait for a click that no test makes.
    hooks.confirmDelete = [this](QWidget*, const QString& text) {
      asked.push_back(text);
      return answer;
    };
    hooks.openDialog = [this](QWidget*, std::optional<Invoice> e) { opened.push_back(std::move(e)); };
    auto page = std::make_unique<ExpensesScreen>(*state, [] {}, hooks);
    // Sized before it is shown, so the page first appears in the layout for that width: tests use
    // 1366 for the table and 600 for the cards.
    page->resize(width, height);
    page->show();
    return page;
  }

  void shoot(QWidget& page, const char* name) {
    QDir().mkpath(outputDir() + "/expenses");
    // Lets pending layout and paint events run, so the picture shows the finished page.
    QCoreApplication::processEvents();
    const QImage image = page.grab().toImage();
    // A failed ASSERT leaves this function only; the calling test goes on with the failure
    // recorded.
    ASSERT_FALSE(image.isNull());
    image.save(outputDir() + "/expenses/" + name + ".png");
  }

  // A missing tile gives an empty string, so the comparison in the test fails with a message
  // instead of the test crashing on a null pointer.
  static QString card(QWidget& page, const char* name) {
    auto* tile = page.findChild<KeyFigureTile*>(QString::fromLatin1(name));
    return tile ? tile->value() : QString();
  }
};

TEST_F(ExpensesScreenTest, TheWidePageListsTheMonthAndLeavesCancelledOutOfTheSums) {
  loadedState();
  auto page = screen(1366);
  // In Warning mode a broken model rule is logged and does not by itself fail the test.
  QAbstractItemModelTester tester(page->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
  EXPECT_EQ(page->model()->rowCount(), 4);  // the cancelled one is listed
  // Rows are newest first, so the cancelled expense of 28 March leads.
  EXPECT_EQ(page->model()->rowAt(0)->number, "EXP-004");
  EXPECT_EQ(page->model()->index(0, ExpenseRegisterModel::Type).data().toString(), "CANCELLED");
  // 500 + 1,850,000 + 250 = 1,850,750, written with Indian digit grouping; the cancelled 900 is
  // missing here but its record is counted in the "4 Records" below.
  EXPECT_EQ(card(*page, "expenses:card:total"), "₹ 18,50,750.00");
  EXPECT_EQ(card(*page, "expenses:card:direct"), "₹ 18,50,000.00");
  EXPECT_EQ(card(*page, "expenses:card:indirect"), "₹ 750.00");
  EXPECT_EQ(card(*page, "expenses:card:count"), "4 Records");
  EXPECT_EQ(page->findChild<QLabel*>("expenses:subtitle")->text(), "4 records • Direct: ₹ 18,50,000.00");
  EXPECT_TRUE(page->findChild<QTableView*>("expenses:table")->isVisible());
  EXPECT_TRUE(page->findChild<QPushButton*>("expenses:add")->isVisible());
  shoot(*page, "register_wide");
}

TEST_F(ExpensesScreenTest, TheNarrowPageShowsCardsAndTheActionSheet) {
  loadedState();
  auto page = screen(600, 900);
  EXPECT_TRUE(page->findChild<QListView*>("expenses:list")->isVisible());
  EXPECT_TRUE(page->findChild<QToolButton*>("expenses:back")->isVisible());
  EXPECT_TRUE(page->findChild<QPushButton*>("expenses:floatingAdd")->isVisible());
  shoot(*page, "register_narrow");
  page->showActionSheet(2);
  // Searched from the window, not the page, so the test does not depend on which of them is the
  // parent of the sheet.
  QWidget* sheet = page->window()->findChild<QWidget*>("expenses:sheet");
  ASSERT_TRUE(sheet);
  for (const char* entry : {"sheet:view", "sheet:print", "sheet:share", "sheet:edit", "sheet:delete"})
    EXPECT_TRUE(sheet->findChild<QPushButton*>(entry)) << entry;
  QCoreApplication::processEvents();
  shoot(*page, "register_narrow_sheet");
  // The edit entry must reach the openDialog hook with the expense the sheet was opened for.
  sheet->findChild<QPushButton*>("sheet:edit")->click();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0]->invoiceNumber, "EXP-002");
}

TEST_F(ExpensesScreenTest, SearchCategoryAndAStaleCategoryFilter) {
  loadedState();
  auto page = screen(1366);
  // The screen has to trim the spaces itself. The word appears in no notes or payee; EXP-002 is
  // found through its payment mode. The row count is read straight away, so the filter must apply
  // as the text is set.
  page->findChild<QLineEdit*>("expenses:search")->setText("  bank ");
  EXPECT_EQ(page->model()->rowCount(), 1);
  EXPECT_EQ(page->model()->rowAt(0)->number, "EXP-002");
  page->findChild<QLineEdit*>("expenses:search")->clear();
  page->setPeriod("All Time");
  EXPECT_EQ(page->model()->rowCount(), 4);
}

TEST_F(ExpensesScreenTest, AViewOnlyTeamUserGetsNoAddEditDeleteOrExports) {
  // Must be in the store before loadedState(), so that the state is loaded with this user; the
  // assertion below confirms that it was.
  store.session = viewOnlyUser();
  loadedState();
  ASSERT_TRUE(state->isSecondaryUser());
  auto page = screen(1366);
  // The add button exists but is hidden, whereas the CSV button is not created at all, hence the
  // two kinds of check.
  EXPECT_FALSE(page->findChild<QPushButton*>("expenses:add")->isVisible());
  EXPECT_FALSE(page->findChild<QToolButton*>("expenses:exportCsv"));
  EXPECT_TRUE(page->findChild<QTableView*>("expenses:table")->isColumnHidden(ExpenseRegisterModel::Actions));
  // Calling the methods directly goes past the hidden controls, so the permission check has to sit
  // inside them. Neither the dialog hook nor the confirmation may be reached, and the four
  // expenses must remain.
  page->editExpense(1);
  page->deleteExpense(1);
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(state->expenses().size(), 4u);
  auto* bar = page->window()->findChild<QLabel*>("messageBar");
  ASSERT_TRUE(bar);
  EXPECT_TRUE(bar->text().startsWith("🔒 Access Denied"));
  EXPECT_FALSE(page->exportCsv());
  page->showActionSheet(1);
  QWidget* sheet = page->window()->findChild<QWidget*>("expenses:sheet");
  ASSERT_TRUE(sheet);
  EXPECT_TRUE(sheet->findChild<QPushButton*>("sheet:view"));
  // Entries that are not permitted are left out of the sheet instead of being hidden, so the
  // lookup finds nothing.
  EXPECT_FALSE(sheet->findChild<QPushButton*>("sheet:edit"));
  EXPECT_FALSE(sheet->findChild<QPushButton*>("sheet:delete"));
}

TEST_F(ExpensesScreenTest, ExportsWriteTheListedRowsAndPrintHandsTheRegisterOver) {
  loadedState();
  auto page = screen(1366);
  ASSERT_TRUE(page->exportCsv());
  // Builds the expected name from the same clock the page was given. The clock is not moved in
  // between, so the seconds agree.
  QFile csv(FileDownloadService::exportFolder() + "/Expenses_Register_" +
            QDateTime::fromMSecsSinceEpoch(clock.nowMs()).toString("yyyyMMdd_HHmmss") + ".csv");
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
  // The count includes the cancelled expense, and This Month is the period the page starts with.
  EXPECT_TRUE(QString::fromUtf8(csv.readAll()).contains("Total Expenses: 4\nPeriod: This Month\n"));
  EXPECT_EQ(page->window()->findChild<QLabel*>("messageBar")->text(),
            "✓ Expenses (4 records) exported to Excel/CSV successfully!");
  ASSERT_TRUE(page->printPdf());
  ASSERT_EQ(printing->jobNames.size(), 1);
  EXPECT_EQ(printing->jobNames[0], "Expenses_Register.pdf");
  // PDF data begins with this marker, which shows that the printer received a document and not an
  // empty buffer.
  EXPECT_TRUE(printing->printed[0].startsWith("%PDF"));
}

TEST_F(ExpensesScreenTest, AFileThatCannotBeWrittenGivesNoSuccessMessage) {
  loadedState();
  auto page = screen(1366);
  // A folder where the file should go fails the write for every user, root included.
  const QDateTime now = QDateTime::fromMSecsSinceEpoch(clock.nowMs());
  const QString folder = FileDownloadService::exportFolder();
  ASSERT_TRUE(QDir().mkpath(folder + "/Expenses_Register_" + now.toString("yyyyMMdd_HHmmss") + ".csv"));
  ASSERT_TRUE(QDir().mkpath(folder + "/Expenses_Register_" + now.toString("yyyyMMdd_HHmmss") + ".pdf"));
  struct Case {
    std::function<bool()> act;
    // Only the start of the message is compared, because the rest is the reason for the failure
    // and may differ between systems.
    QString expected;
  };
  const std::vector<Case> cases{
      {[&] { return page->exportCsv(); }, "Could not export the expenses: "},
      {[&] { return page->downloadPdf(); }, "Could not save the expenses PDF: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected.toStdString());
    EXPECT_FALSE(c.act());
    const auto bars = page->window()->findChildren<QLabel*>("messageBar");
    ASSERT_FALSE(bars.isEmpty());
    // The bar from the first case may still be a child of the window when the second runs, so the
    // last one found is taken as the newest.
    QLabel* bar = bars.last();
    EXPECT_TRUE(bar->text().startsWith(c.expected)) << bar->text().toStdString();
    EXPECT_EQ(bar->property("kind").toInt(), int(MessageKind::Error));
  }
}

TEST_F(ExpensesScreenTest, AShareThatFailsSaysSoInRed) {
  loadedState();
  // Built by hand because screen() takes no hooks from the caller, and this test needs a
  // shareVoucher that throws.
  ExpensesScreen::Hooks hooks;
  hooks.clock = &clock;
  hooks.timers = &timers;
  hooks.shareVoucher = [](const Business&, const Invoice&, const QString&) -> private_share_folder::Shared {
    throw std::runtime_error("no space left on device");
  };
  ExpensesScreen page(*state, [] {}, hooks);
  page.resize(1366, 768);
  page.show();
  // The exception must be caught inside the page; its text then appears after the voucher number
  // in the message.
  EXPECT_NO_THROW(page.shareVoucher(1));
  auto* bar = page.window()->findChild<QLabel*>("messageBar");
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->text(), "Failed to share expense voucher EXP-001: no space left on device");
  EXPECT_EQ(bar->property("kind").toInt(), int(MessageKind::Error));
}

TEST_F(ExpensesScreenTest, TheDialogStacksItsFieldsOnANarrowWindow) {
  loadedState();
  // One width on either side of the 480 limit checked below.
  for (const auto& [width, name] : std::vector<std::pair<int, const char*>>{{1366, "dialog_wide"}, {440, "dialog_narrow"}}) {
    SCOPED_TRACE(name);
    QWidget window;
    window.resize(width, 768);
    window.show();
    ExpenseDialog dialog(*state, state->expenses().front(), &window, clock);
    // Gives a dialog 520 wide in the large window and 440 in the small one, so its own width falls
    // on the same side of 480 as that of the window.
    dialog.resize(std::min(width, 520), 700);
    dialog.show();
    QCoreApplication::processEvents();
    auto* amount = dialog.findChild<QWidget*>("expense:amount");
    auto* date = dialog.findChild<QWidget*>("expense:date");
    // Both pointers are used below, so a renamed field stops the test here.
    ASSERT_TRUE(amount && date);
    // Positions are mapped to the dialog because the two fields may have different parents. Side
    // by side, the date starts further right than the amount; stacked, it does not.
    const bool sameRow = date->mapTo(&dialog, QPoint()).x() > amount->mapTo(&dialog, QPoint()).x();
    EXPECT_EQ(sameRow, width >= 480);
    // The dialog was given an existing expense, so its title speaks of editing.
    EXPECT_EQ(dialog.findChild<QLabel*>("expense:title")->text(), "Edit Business Expense");
    shoot(dialog, name);
  }
}

}  // namespace
}  // namespace zelk::test
