/*
 * Follows a barcode label from the item it starts from to the code a scanner would read off the
 * printed page. Tests that need items put them in the in-memory store first and then call
 * loaded(), which builds the AppProvider from that store and the page that parents the dialogs.
 * The modal entry points block, so withOpenDialog() works the dialog from a timer inside their
 * event loop, and printThrough() builds on it to press the print button. The outcome is read from
 * the jobs kept by the fake printing, the item writes counted by the store and the items held by
 * the AppProvider.
 */
#include "screens/shared/barcode_label_dialog.h"

#include "../../providers/fake_cloud.h"
#include "../../providers/operations_store.h"
#include "../../providers/scripted_services.h"
#include "providers/app_provider.h"
#include "../shell/shell_fixture.h"
#include "support/fake_clock.h"
#include "support/fake_platform.h"
#include "support/pdf_tools.h"
#include "support/test_env.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

namespace {

using namespace zelk::test;
using barcode_label::Variant;
namespace tools = zelk::test::pdf;

// The memory books with the item write the labels use, counted, and a switch to make it fail.
class LabelStore final : public OperationsStore {
 public:
  // Holds successful writes in call order. A write that throws leaves no entry, so the size tells
  // how often a label code was stored.
  std::vector<Item> itemUpdates;
  bool failUpdates = false;

  // Replaces the item with the same id in the active company. An id the company doesn't hold still
  // counts as an update but changes no item.
  void updateItem(const Item& item) override {
    if (failUpdates) throw std::runtime_error("database is locked");
    itemUpdates.push_back(item);
    for (Item& stored : company(activeId).items) {
      if (stored.id == item.id) stored = item;
    }
  }
};

// An absent `code` is std::nullopt, which differs from a code that is present but blank. Unit and
// HSN code keep the defaults of Item, so tests about those label lines set them themselves.
Item stockItem(qint64 id, const QString& name, std::optional<QString> code, double sale, double mrp = 0) {
  Item item;
  item.id = id;
  item.name = name;
  item.itemCode = std::move(code);
  item.salePrice = sale;
  item.mrp = mrp;
  return item;
}

class BarcodeLabelDialogTest : public ::testing::Test {
 protected:
  // A fixed moment in local time, so no result depends on the day the tests run. The timers below
  // are built on this clock, which is why it is declared first.
  ManualClock clock{QDateTime(QDate(2026, 12, 14), QTime(10, 0)).toMSecsSinceEpoch()};
  ManualTimers timers{clock};
  LabelStore store;
  ScriptedSyncService sync;
  ScriptedDeviceIdentity identity;
  CountingDrive drive;
  ScopedFakePlatform platform;
  // Null until loaded() runs. It is built from the store, services, clock and timers above, so
  // those have to outlive it.
  std::unique_ptr<AppProvider> state;
  std::unique_ptr<QWidget> page;

  void SetUp() override {
    zelk::theme::apply();
    // items() looks up company 1, so the id given here has to match.
    store.companies = {company(1, QStringLiteral("Shree Traders"))};
  }
  // The page goes first and takes any dialog still parented to it along, while the AppProvider
  // those dialogs were given still exists.
  void TearDown() override {
    page.reset();
    state.reset();
  }

  // A reference into the store, so assigning to it changes what loadAllData() finds. Tests do that
  // before loaded().
  std::vector<Item>& items() { return store.company(1).items; }

  AppProvider& loaded() {
    state = std::make_unique<AppProvider>(scriptedServices(store, sync, identity, drive, clock, timers));
    state->loadAllData();
    page = std::make_unique<QWidget>();
    // A roomy window by default; the test of low windows shrinks the page after loaded(), because
    // this line would undo an earlier resize.
    page->resize(1366, 768);
    page->show();
    return *state;
  }

  // Opens a dialog through an entry point and lets `act` handle it once it is on screen.
  void withOpenDialog(const std::function<void()>& open, const std::function<void(BarcodeLabelDialog&)>& act) {
    bool seen = false;
    auto* poll = new QTimer;
    poll->setInterval(5);
    // The locals are captured by reference, which holds because the timer is deleted before this
    // function returns. The timer pointer is captured by value.
    QObject::connect(poll, &QTimer::timeout, [&, poll] {
      auto* dialog = qobject_cast<BarcodeLabelDialog*>(QApplication::activeModalWidget());
      // With no modal widget yet, or one of another type, the next tick 5 ms later looks again.
      if (!dialog || seen) return;
      // The flag and stop() come before act(), since a print may run an event loop of its own and
      // a further tick would then act on the same dialog twice.
      seen = true;
      poll->stop();
      act(*dialog);
    });
    poll->start();
    // Blocks until the dialog closes, so `act` has to end it by printing or closing; otherwise the
    // test would hang here.
    open();
    delete poll;
    // A failed ASSERT leaves only this helper. The calling test carries on with its own checks.
    ASSERT_TRUE(seen) << "no label dialog was shown";
  }

  // `start` reaches the dialog only for the items page. The shell's entry point takes no item, so
  // a start passed along with Variant::shell is ignored.
  void printThrough(Variant variant, const std::optional<Item>& start = std::nullopt) {
    withOpenDialog(
        [&] {
          if (variant == Variant::shell) zelk::showBarcodeGeneratorUtility(page.get(), *state);
          else zelk::showBarcodeLabelModal(page.get(), *state, start);
        },
        [](BarcodeLabelDialog& d) { d.printButton()->click(); });
  }

  // Reads the Code 128 bars back from a rendered image, so tests compare what a scanner would get
  // and not just the text printed with them. Each call overwrites the same image, and `index` must
  // name an existing print job.
  QStringList decodedPrint(int index) {
    const QString png = tools::renderPng(platform.printing->printed.at(index), 1, 600, homeDir() + "/printed.png");
    return tools::decodeCode128(png);
  }

  // The pictures are for looking at; no check depends on them.
  void screenshot(QWidget& widget, const QString& name) {
    const QString dir = outputDir() + "/labels";
    QDir().mkpath(dir);
    widget.grab().save(dir + "/" + name + ".png");
  }
};

TEST_F(BarcodeLabelDialogTest, CompanyWithoutItemsShowsAndPrintsTheDemoItem) {
  loaded();
  for (Variant variant : {Variant::shell, Variant::itemsPage}) {
    BarcodeLabelDialog dialog(variant, *state, std::nullopt, page.get());
    // With nothing to choose from there is no picker at all, so callers of itemPicker() must
    // expect null.
    EXPECT_EQ(dialog.itemPicker(), nullptr);
    EXPECT_EQ(dialog.currentItem().name, "Demo Product Label");
    EXPECT_TRUE(dialog.previewTexts().contains("Price: ₹ 499.00"));
    EXPECT_TRUE(dialog.previewTexts().contains(*barcode_label::demoItem().itemCode));
  }
  printThrough(Variant::shell);
  ASSERT_EQ(platform.printing->printed.size(), 1);
  // The preview shows the price with the rupee sign, while the text of the PDF has "Rs." before
  // the same 499.00.
  EXPECT_TRUE(tools::text(platform.printing->printed[0]).contains("Price: Rs. 499.00"));
  EXPECT_EQ(decodedPrint(0), QStringList{*barcode_label::demoItem().itemCode});
  // The demo item has no stored counterpart, so printing it must not reach updateItem().
  EXPECT_TRUE(store.itemUpdates.empty());
}

// An item without a code is labelled "ITM" followed by its id, so id 7 gives ITM7. The preview
// shows that code, and printing also stores it on the item.
TEST_F(BarcodeLabelDialogTest, ItemWithoutCodeGetsItsLabelCodeStoredOnFirstPrintOnly) {
  items() = {stockItem(7, QStringLiteral("Basmati Rice"), std::nullopt, 99)};
  loaded();
  {
    BarcodeLabelDialog dialog(Variant::itemsPage, *state, state->items().front(), page.get());
    EXPECT_TRUE(dialog.previewTexts().contains("ITM7"));
  }
  // The second round depends on the first: it finds ITM7 already stored, so the number of updates
  // stays at 1 while another label is printed.
  for (Variant variant : {Variant::itemsPage, Variant::shell}) {
    SCOPED_TRACE(variant == Variant::shell ? "second print, shell" : "first print, items page");
    printThrough(variant, state->items().front());
    ASSERT_EQ(store.itemUpdates.size(), 1u);
    EXPECT_EQ(store.itemUpdates[0].id, 7);
    EXPECT_EQ(store.itemUpdates[0].itemCode, "ITM7");
    EXPECT_EQ(state->items().front().itemCode, "ITM7");
    EXPECT_EQ(decodedPrint(platform.printing->printed.size() - 1), QStringList{"ITM7"});
  }
  // The items page names the job after the item, while the shell leaves the name empty. QString()
  // compares equal to an empty text whether that is null or not.
  EXPECT_EQ(platform.printing->jobNames, (QStringList{"Barcode_Basmati Rice.pdf", QString()}));
  EXPECT_EQ(platform.printing->formats.front().sizePoints, barcode_label::labelPrintFormat().sizePoints);
}

// " AB-77 " decodes as "AB-77", so the spaces are dropped for the label only. The item already has
// a code, hence no update is written and the stored text keeps its spaces.
TEST_F(BarcodeLabelDialogTest, PaddedCodePrintsTrimmedAndStaysAsStored) {
  items() = {stockItem(7, QStringLiteral("Basmati Rice"), QStringLiteral(" AB-77 "), 99)};
  loaded();
  printThrough(Variant::itemsPage);
  ASSERT_EQ(platform.printing->printed.size(), 1);
  EXPECT_EQ(decodedPrint(0), QStringList{"AB-77"});
  EXPECT_TRUE(store.itemUpdates.empty());
  EXPECT_EQ(state->items().front().itemCode, " AB-77 ");
}

TEST_F(BarcodeLabelDialogTest, TeamUserWithoutEditRightPrintsWithoutStoringTheCode) {
  items() = {stockItem(7, QStringLiteral("Basmati Rice"), std::nullopt, 99)};
  loaded();
  // The rights for Items hold view and create but not edit. Printing still works with the derived
  // ITM7, but the code is neither written nor set on the item in memory.
  state->setCurrentUser(staffWith({{"Items", {"view", "create"}}}));
  printThrough(Variant::shell);
  ASSERT_EQ(platform.printing->printed.size(), 1);
  EXPECT_EQ(decodedPrint(0), QStringList{"ITM7"});
  EXPECT_TRUE(store.itemUpdates.empty());
  EXPECT_FALSE(state->items().front().itemCode.has_value());
}

// The steps build on each other: the failed update has to leave the item without a code, so that
// the next print can be seen to store one.
TEST_F(BarcodeLabelDialogTest, FailuresEndThePrintQuietly) {
  items() = {stockItem(7, QStringLiteral("Basmati Rice"), std::nullopt, 99)};
  loaded();
  // A failed update prints nothing.
  store.failUpdates = true;
  // The code is stored before the job is handed over, so an update that throws ends the print with
  // no job and the item in memory unchanged.
  printThrough(Variant::itemsPage);
  EXPECT_TRUE(platform.printing->printed.isEmpty());
  EXPECT_FALSE(state->items().front().itemCode.has_value());
  // A refused or cancelled print dialog keeps the code the update stored.
  store.failUpdates = false;
  platform.printing->answer = zelk::PrintOutcome::failed;
  printThrough(Variant::itemsPage);
  // The fake keeps the job even when it answers with a failure, so one entry here means the job
  // was handed over, not that it succeeded.
  EXPECT_EQ(platform.printing->printed.size(), 1);
  EXPECT_EQ(state->items().front().itemCode, "ITM7");
  // Without a printing facility nothing is printed either, and nothing is shown.
  zelk::setPlatformRegistry(nullptr);
  // Calls the print step directly, without a dialog, so its false result can be seen. The item has
  // its code by now.
  EXPECT_FALSE(barcode_label::printLabel(Variant::shell, *state, state->items().front()));
  zelk::setPlatformRegistry(&platform.registry);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(BarcodeLabelDialogTest, CloseNeitherPrintsNorStores) {
  // The item has no code on purpose: had closing gone through the print path, a write of ITM7
  // would show up.
  items() = {stockItem(7, QStringLiteral("Basmati Rice"), std::nullopt, 99)};
  loaded();
  withOpenDialog([&] { zelk::showBarcodeGeneratorUtility(page.get(), *state); },
                 [](BarcodeLabelDialog& d) { d.closeButton()->click(); });
  EXPECT_TRUE(platform.printing->printed.isEmpty());
  EXPECT_TRUE(store.itemUpdates.empty());
}

TEST_F(BarcodeLabelDialogTest, DropDownListsEveryItemWithItsSalePriceAndSwitchesThePreview) {
  // The ids 3 and 7 differ from the picker's indexes 0 and 1, so mixing up the two would fail the
  // checks below.
  items() = {stockItem(3, QStringLiteral("Atta 5kg"), QStringLiteral("ATA-5"), 240),
             stockItem(7, QStringLiteral("Basmati Rice"), std::nullopt, 99, 120)};
  loaded();
  BarcodeLabelDialog dialog(Variant::shell, *state, std::nullopt, page.get());
  QComboBox* picker = dialog.itemPicker();
  ASSERT_NE(picker, nullptr);
  ASSERT_EQ(picker->count(), 2);
  EXPECT_EQ(picker->itemText(0), "Atta 5kg (₹ 240.00)");
  EXPECT_EQ(picker->itemText(1), "Basmati Rice (₹ 99.00)");
  EXPECT_EQ(picker->itemData(1).toLongLong(), 7);
  EXPECT_EQ(picker->currentIndex(), 0);
  EXPECT_EQ(dialog.currentItem().id, 3);

  picker->setCurrentIndex(1);
  // Qt emits activated() only when a user chooses an entry, not for setCurrentIndex(), so the test
  // emits it by hand.
  emit picker->activated(1);
  EXPECT_EQ(dialog.currentItem().id, 7);
  // This item sells at 99 and has an MRP of 120; the label shows the MRP.
  EXPECT_TRUE(dialog.previewTexts().contains("MRP: ₹ 120.00"));
  EXPECT_TRUE(dialog.previewTexts().contains("ITM7"));
  // An id no item has keeps the current item.
  dialog.selectItem(99);
  EXPECT_EQ(dialog.currentItem().id, 7);
  EXPECT_EQ(picker->currentIndex(), 1);
}

TEST_F(BarcodeLabelDialogTest, VariantsDifferInTitleCardOrderAndButtons) {
  Item rice = stockItem(7, QStringLiteral("Basmati Rice"), QStringLiteral("AB-77"), 99, 120);
  rice.unit = QStringLiteral("Kg");
  rice.hsnCode = QStringLiteral("1006");
  items() = {stockItem(3, QStringLiteral("Atta 5kg"), QStringLiteral("ATA-5"), 240), rice};
  loaded();

  BarcodeLabelDialog shell(Variant::shell, *state, std::nullopt, page.get());
  EXPECT_EQ(shell.windowTitle(), "Barcode Generator & Label Preview");
  EXPECT_EQ(shell.printButton()->text(), "Print Label (PDF)");
  EXPECT_EQ(shell.closeButton()->text(), "Close");
  // Without a start item the dialog opens at the first one, Atta 5kg, so the rice has to be
  // selected.
  shell.selectItem(7);
  // The order matters in this comparison. The shell puts the price above the code and ends with
  // the unit line; the items page puts the code above the price and ends with the HSN line.
  EXPECT_EQ(shell.previewTexts(),
            (QStringList{"Shree Traders", "Basmati Rice", "MRP: ₹ 120.00", "AB-77", "Unit: Kg | Incl. of all taxes"}));
  for (QLabel* label : shell.findChildren<QLabel*>()) EXPECT_FALSE(label->text().startsWith("Standard 50mm"));

  // The items page starts at the item it is given.
  BarcodeLabelDialog items(Variant::itemsPage, *state, rice, page.get());
  // From here on `items` is the dialog and hides the fixture's items().
  EXPECT_EQ(items.windowTitle(), "Item Barcode / Price Tag Preview");
  EXPECT_EQ(items.printButton()->text(), "Print Label");
  EXPECT_EQ(items.itemPicker()->currentIndex(), 1);
  EXPECT_EQ(items.previewTexts(), (QStringList{"Shree Traders", "Basmati Rice", "AB-77", "MRP: ₹ 120.00", "HSN: 1006"}));
  bool caption = false;
  for (QLabel* label : items.findChildren<QLabel*>()) caption |= label->text() == "Standard 50mm x 25mm Thermal / Sticky Label layout";
  EXPECT_TRUE(caption);

  shell.show();
  items.show();
  // Lets both dialogs be laid out and painted before they are grabbed.
  QApplication::processEvents();
  screenshot(shell, "barcode_generator_shell");
  screenshot(items, "barcode_label_items_page");
}

TEST_F(BarcodeLabelDialogTest, OptionalLinesFollowUnitAndHsn) {
  Item plain = stockItem(7, QStringLiteral("Basmati Rice"), QStringLiteral("AB-77"), 99);
  plain.unit = QString();
  Item emptyHsn = plain;
  emptyHsn.hsnCode = QString();
  items() = {plain};
  loaded();
  // Four texts remain: company, item name, price and code. Without a unit the shell drops its
  // whole last line, the tax wording included, and without an HSN code the items page drops its
  // own.
  EXPECT_EQ(BarcodeLabelDialog(Variant::shell, *state, plain).previewTexts().size(), 4);
  EXPECT_EQ(BarcodeLabelDialog(Variant::itemsPage, *state, plain).previewTexts().size(), 4);
  // An HSN code that is present but empty still gets its line.
  EXPECT_EQ(BarcodeLabelDialog(Variant::itemsPage, *state, emptyHsn).previewTexts().last(), "HSN: ");
}

TEST_F(BarcodeLabelDialogTest, CompanyNameFallsBackAsEachVariantDoes) {
  store.companies = {company(1, QString())};
  loaded();
  // Only the shell replaces an empty company name; the items page leaves the line blank.
  EXPECT_EQ(BarcodeLabelDialog(Variant::shell, *state, std::nullopt).previewTexts().front(), "My Business");
  EXPECT_EQ(BarcodeLabelDialog(Variant::itemsPage, *state, std::nullopt).previewTexts().front(), "");
}

TEST_F(BarcodeLabelDialogTest, LongNamesStayWithinTheCard) {
  Item item = stockItem(7, QStringLiteral("Premium Basmati Rice Extra Long Grain Aged Two Years Twenty Five Kilogram Family Bag With Free Steel Container"),
                        std::nullopt, 99);
  items() = {item};
  store.companies = {company(1, QStringLiteral("Shree Ganesh Wholesale Traders and Commission Agents Private Limited"))};
  loaded();
  BarcodeLabelDialog dialog(Variant::shell, *state, std::nullopt, page.get());
  const QStringList texts = dialog.previewTexts();
  // previewTexts() gives the texts as shortened for the card. The company name gets one line, the
  // item name two, hence at most one line break in it.
  EXPECT_TRUE(texts[0].endsWith(QStringLiteral("…"))) << texts[0].toStdString();
  EXPECT_LE(texts[1].count('\n'), 1);
  EXPECT_TRUE(texts[1].endsWith(QStringLiteral("…"))) << texts[1].toStdString();
  dialog.show();
  QApplication::processEvents();
  EXPECT_LE(dialog.width(), 500);
  screenshot(dialog, "barcode_generator_long_names");
}

TEST_F(BarcodeLabelDialogTest, ContentScrollsWithinItsShareOfALowWindow) {
  Item rice = stockItem(7, QStringLiteral("Basmati Rice"), QStringLiteral("AB-77"), 99);
  rice.hsnCode = QStringLiteral("1006");
  items() = {rice};
  loaded();
  // Comes after loaded(), which sets the page to a height of 768.
  page->resize(1366, 300);
  BarcodeLabelDialog dialog(Variant::itemsPage, *state, std::nullopt, page.get());
  dialog.show();
  QApplication::processEvents();
  auto* scroll = dialog.findChild<QScrollArea*>();
  ASSERT_NE(scroll, nullptr);
  // 216 is 72% of the page height of 300.
  EXPECT_LE(scroll->height(), 216);
  EXPECT_LE(scroll->width(), 380);
  // The content must be taller than its viewport, or there would be nothing to scroll and the
  // limits above would prove little.
  EXPECT_GT(scroll->widget()->height(), scroll->viewport()->height());
  screenshot(dialog, "barcode_label_low_window");
}

}  // namespace
