/*
 * Drives the purchase bill page as a user would: a test opens the page, calls a screen method or
 * clicks a named widget, and reads the outcome from the editor's draft, the message bar or the
 * saved bills. Camera and file picker answers are scripted, so they have to be queued before the
 * call that asks for them. Dialogs are looked up by object name after they open, and most actions
 * are followed by a run of the event loop, so that closing dialogs and widget updates have
 * happened before the checks. Values are followed from typing through saving to reopening and
 * copying.
 */
#include "purchase_fixture.h"

#include "screens/billing_shared/attachment_dialog.h"
#include "screens/billing_shared/calculator_dialog.h"
#include "screens/billing_shared/sale_item_scanner_dialog.h"
#include "screens/billing_shared/sale_serial_numbers_dialog.h"
#include "screens/parties/add_party_dialog.h"
#include "screens/purchases/supplier_search_dialog.h"
#include "screens/purchases/supplier_search_model.h"
#include "services/file_download_service.h"
#include "support/scripted_barcode_scanner.h"
#include "support/shown_dialog.h"
#include "widgets/elided_label.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QListView>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>

namespace zelk::test {
namespace {

// Adds two catalogue items, a scripted camera, a scripted desktop and a temporary folder to the
// purchase screen fixture. Each test gets a fresh instance, so queued answers and files don't
// carry over between tests.
class PurchaseExtrasTest : public PurchaseScreenTest {
 protected:
  // Kept as added, so tests can pass it straight to selectItem() without a scan.
  Item sugar;
  ScriptedBarcodeScanner scanner;
  ScopedDesktop desktop;
  // The folder and the files made in it go away with the fixture, so a picked path is only good
  // within its own test.
  QTemporaryDir files;

  void SetUp() override {
    PurchaseScreenTest::SetUp();
    // The row amounts include the 18% tax: one Sugar gives 118 and three give 354, with nothing
    // added on top.
    sugar = addItem(QStringLiteral("Sugar"), 118, 18, QStringLiteral("8901234567890"));
    Item tea = addItem(QStringLiteral("Assam Tea"), 240, 5, QStringLiteral("TEA-09"));
    // The HSN code is set in a second step through updateItem(). The scanner search test relies on
    // it, as "090" occurs in "0902" but in neither barcode.
    Item stored = tea;
    stored.hsnCode = QStringLiteral("0902");
    state->updateItem(stored);
  }

  // The open dialog of that name (closed ones wait for their deletion).
  template <class D>
  D* dialog(const char* name, QWidget* under = nullptr) const {
    // findChildren() searches the whole tree below the parent, and a closed dialog can still be
    // there under the same name, so the visible one is taken. Without one the result is null,
    // which tests also use to prove that a dialog has closed.
    for (D* d : (under ? under : screen)->findChildren<D*>(QString::fromLatin1(name)))
      if (d->isVisible()) return d;
    return nullptr;
  }
  // A file of `size` bytes (the picture when `png`) in the temporary folder.
  QString file(const QString& name, qsizetype size, bool png = false) {
    // `size` counts only for the filler content; a PNG gets whatever length its encoding has. The
    // filler is a run of 'x' bytes, so a file named .png made this way holds no readable image.
    const QString path = files.filePath(name);
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    if (png) {
      QImage image(40, 30, QImage::Format_RGB32);
      image.fill(Qt::darkCyan);
      image.save(&out, "PNG");
    } else {
      out.write(QByteArray(size, 'x'));
    }
    return path;
  }
  // Pending events run first so that layout and painting are settled before the grab. The
  // assertion leaves only this helper, and the calling test goes on after a failed picture.
  void shoot(QWidget* widget, const QString& name) {
    QApplication::processEvents();
    const QImage image = widget->grab().toImage();
    ASSERT_FALSE(image.isNull());
    image.save(outputDir() + "/" + name + ".png");
  }
  // The answer is queued before the scan asks for it, and the events run afterwards so that the
  // row, the message or the scanner dialog is in place when the caller checks.
  void scan(const QString& code) {
    scanner.answers.push_back(code);
    screen->scanBarcodeDirectlyWithCamera();
    QApplication::processEvents();
  }
  // Reads the button's whole text, as the text on the face may be shortened to fit or carry a
  // doubled "&".
  QString buttonText(const char* name) const { return buttonFullText(find<QPushButton>(name)); }
};

// The first scan of a code fills row 0 and the second raises its quantity. A code without an item
// falls through to the scanner dialog, from which the same row can still be counted up.
TEST_F(PurchaseExtrasTest, ScannedCodesFillOrCountUpTheRowsAndUnknownCodesOpenTheScanner) {
  open(1366);
  scan(QStringLiteral("8901234567890"));
  EXPECT_EQ(scanner.titles.last(), "Scan Product Barcode");
  EXPECT_EQ(screen->editor().rows()[0].name, "Sugar");
  EXPECT_EQ(message(), "Added \"Sugar\" to bill!");
  scan(QStringLiteral("8901234567890"));
  EXPECT_EQ(screen->editor().rows()[0].qty, "2");
  EXPECT_EQ(message(), "Incremented \"Sugar\" quantity to 2!");
  // Still two rows after two scans: the repeated code went into the row already holding Sugar and
  // did not use the blank one.
  EXPECT_EQ(screen->editor().rows().size(), 2u);

  screen->scanBarcodeDirectlyWithCamera();  // cancelled: nothing
  EXPECT_EQ(screen->editor().rows()[0].qty, "2");

  scan(QStringLiteral("999"));
  EXPECT_EQ(message(), "No item found matching barcode \"999\"");
  auto* scannerDialog = dialog<SaleItemScannerDialog>("purchase:itemScanner");
  ASSERT_NE(scannerDialog, nullptr);
  // The unmatched code is carried into the search field, so the user can correct it there and need
  // not type it again.
  EXPECT_EQ(scannerDialog->searchField()->text(), "999");
  EXPECT_EQ(scannerDialog->matches()->rowCount(), 0);
  // Each query matches through a different field: "8901" the barcode, "assam" the name in another
  // case, "090" the HSN code. Each must leave exactly one row.
  const std::pair<const char*, const char*> queries[] = {
      {"8901", "Sugar"}, {"assam", "Assam Tea"}, {"090", "Assam Tea"}};
  for (const auto& [query, name] : queries) {
    scannerDialog->searchField()->setText(QString::fromLatin1(query));
    ASSERT_EQ(scannerDialog->matches()->rowCount(), 1) << query;
    EXPECT_EQ(scannerDialog->matches()->index(0, 0).data().toString(), name);
  }
  scannerDialog->searchField()->setText(QStringLiteral("sugar"));
  EXPECT_EQ(scannerDialog->matches()->index(0, 0).data(Qt::ToolTipRole).toString(),
            "Purchase: ₹118.00 | Stock: 0.0 Pcs | GST: 18.0%");
  // Adding from the dialog follows the same counting as a scan, so the quantity goes from 2 to 3,
  // and the dialog closes itself afterwards.
  scannerDialog->addMatchToBill(0);
  QApplication::processEvents();
  EXPECT_EQ(screen->editor().rows()[0].qty, "3");
  EXPECT_EQ(message(), "Sugar added to bill!");
  EXPECT_EQ(dialog<SaleItemScannerDialog>("purchase:itemScanner"), nullptr);
}

// Four ways a scan can yield nothing: no answer, the text "-1", blanks only, and a scanner that
// fails. None may touch the first row, open the scanner dialog or leave a message, unlike a real
// code that matches no item.
TEST_F(PurchaseExtrasTest, ACancelledBlankOrFailedScanChangesAndShowsNothing) {
  open(1366);
  const std::pair<std::optional<QString>, bool> reads[] = {
      {std::nullopt, false}, {QStringLiteral("-1"), false}, {QStringLiteral("   "), false}, {std::nullopt, true}};
  for (const auto& [answer, fails] : reads) {
    // Set on every pass, as the scanner object is shared by the whole loop.
    scanner.fail = fails;
    scanner.answers.push_back(answer);
    screen->scanBarcodeDirectlyWithCamera();
    QApplication::processEvents();
    EXPECT_TRUE(screen->editor().rows()[0].name.isEmpty());
    EXPECT_EQ(dialog<SaleItemScannerDialog>("purchase:itemScanner"), nullptr);
    EXPECT_EQ(message(), "");
  }
}

// Serials are trimmed and compared with case, so " A1 " and "a1" are two entries while the later
// "A1" is refused. More serials than the quantity are allowed, and saving then raises the quantity
// to match.
TEST_F(PurchaseExtrasTest, TheSerialDialogCountsAddsRefusesDuplicatesAndSaves) {
  open(1366);
  screen->editor().selectItem(0, sugar);
  screen->editor().rows()[0].qty = QStringLiteral("2");
  // The quantity was written straight into the row, so the amounts are brought in line by hand
  // before the dialog opens.
  screen->editor().recalculateAll();
  screen->openSerialNoDialog(0);
  auto* serials = dialog<SaleSerialNumbersDialog>("purchase:serialDialog");
  ASSERT_NE(serials, nullptr);
  EXPECT_EQ(serials->windowTitle(), "Purchase Item - Serial No.");
  auto* field = serials->findChild<QLineEdit*>("sale:serialField");
  auto* counter = serials->findChild<QLabel*>("sale:serialCounter");
  for (const char* serial : {" A1 ", "a1", "A2", "A1"}) {
    field->setText(QString::fromLatin1(serial));
    serials->addSerial();
  }
  EXPECT_EQ(serials->serials(), QStringList({"A1", "a1", "A2"}));
  // A refused serial stays in the field, where the user can edit it.
  EXPECT_EQ(field->text(), "A1");
  EXPECT_EQ(serials->findChildren<QLabel*>("messageBar").last()->text(), "Serial number \"A1\" is already added!");
  // The counter shows entered over expected: three accepted serials against a quantity of 2. It
  // doesn't act as a limit.
  EXPECT_EQ(counter->text(), "3/2 Entered");
  serials->findChild<QPushButton*>("sale:serialSave")->click();
  QApplication::processEvents();
  // Saving three serials lifts the quantity from 2 to 3, and the total follows: 3 × 118 = 354.
  EXPECT_EQ(screen->editor().rows()[0].qty, "3");
  EXPECT_EQ(screen->editor().rows()[0].serial, "A1, a1, A2");
  EXPECT_DOUBLE_EQ(screen->editor().rows()[0].total, 354);
  // The grid cell shows how many serials there are, while the row itself keeps them as one
  // comma-separated text.
  EXPECT_EQ(screen->rowsModel()->index(0, PurchaseRowsModel::Serial).data().toString(), "☰ 3");

  // "Close" keeps the row as it was; a quantity of 0.5 expects none.
  screen->editor().rows()[1].qty = QStringLiteral("0.5");
  screen->openSerialNoDialog(1);
  serials = dialog<SaleSerialNumbersDialog>("purchase:serialDialog");
  EXPECT_EQ(serials->findChild<QLabel*>("sale:serialCounter")->text(), "0/0 Entered");
  serials->findChild<QLineEdit*>("sale:serialField")->setText(QStringLiteral("Z9"));
  // Z9 is added inside the dialog only. Closing without Save has to drop it, so the row ends up
  // with no serials and its old quantity.
  serials->addSerial();
  serials->findChild<QPushButton*>("sale:serialClose")->click();
  QApplication::processEvents();
  EXPECT_TRUE(screen->editor().rows()[1].currentSerials().isEmpty());
  EXPECT_EQ(screen->editor().rows()[1].qty, "0.5");
}

// A negative balance is money owed to the supplier, shown as payable in the search and in the
// danger colour on the card. The test goes from a typed phone through the search to the saved
// bill.
TEST_F(PurchaseExtrasTest, TheSupplierSearchChoosesAndTheCardShowsTheBalance) {
  Party owed = party(QStringLiteral("Ravi Traders"), -1500, PartyType::supplier);
  party(QStringLiteral("Walk-in Buyer"), 0, PartyType::customer);
  open(1366);
  EXPECT_EQ(find<QLabel>("purchase:supplierBalance")->text(), "BAL: ₹ 0.00");
  // This phone belongs to neither party. It doesn't narrow the search opened next, which still
  // lists both, and the chosen supplier's own phone later replaces it.
  typeInto("purchase:supplierPhone", QStringLiteral("11111"));
  screen->showSupplierSearchDialog();
  auto* search = dialog<SupplierSearchDialog>("purchase:supplierSearch");
  ASSERT_NE(search, nullptr);
  EXPECT_EQ(search->model()->rowCount(), 2);  // customers are offered too
  // Enter picks nobody among several, and the one the search finds once it finds one.
  QTest::keyClick(search->search(), Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_TRUE(search->isVisible());
  EXPECT_FALSE(screen->editor().draft().supplier.has_value());
  search->search()->setText(QStringLiteral("ravi"));
  // The query is lower case while the name is "Ravi Traders", so the match ignores case. With a
  // single row left, Enter has an unambiguous choice.
  ASSERT_EQ(search->model()->rowCount(), 1);
  EXPECT_EQ(search->model()->index(0).data(SupplierSearchModel::ChipRole).toString(), "⚠ Payable: ₹1,500.00");
  shoot(search, QStringLiteral("purchase_supplier_search"));
  QTest::keyClick(search->search(), Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(screen->editor().draft().supplier->id, owed.id);
  EXPECT_EQ(find<QLineEdit>("purchase:supplierPhone")->text(), "9800000001");
  auto* balance = find<QLabel>("purchase:supplierBalance");
  EXPECT_EQ(balance->text(), "BAL: -₹ 1,500.00");
  EXPECT_TRUE(balance->styleSheet().contains(theme::kDanger.name()));
  EXPECT_EQ(buttonFullText(find<QPushButton>("purchase:supplierPicker")), "Ravi Traders");

  // A phone typed after the choice is the one saved.
  typeInto("purchase:supplierPhone", QStringLiteral("90000 12345"));
  screen->editor().selectItem(0, sugar);
  click("purchase:save");
  ASSERT_EQ(docs(InvoiceType::purchase).size(), 1u);
  EXPECT_EQ(docs(InvoiceType::purchase)[0].partyPhone, "90000 12345");
  EXPECT_EQ(docs(InvoiceType::purchase)[0].partyName, "Ravi Traders");
}

// A supplier's "&" shows as typed in the picker of a new bill and of the same bill reopened,
// not as an underline under the next letter; the whole name is the one the picker keeps.
TEST_F(PurchaseExtrasTest, ASuppliersAmpersandShowsAsTypedInNewAndEditBill) {
  const Party grain = stored(party(QStringLiteral("Grain & Edible Oil Suppliers"), 0, PartyType::supplier));
  // The order of the passes matters: the first saves the bill that the second one opens, so the
  // picker is checked once from setSupplier() and once from stored data.
  for (const bool reopened : {false, true}) {
    SCOPED_TRACE(reopened ? "Edit Bill" : "New Bill");
    if (reopened) {
      ASSERT_EQ(docs(InvoiceType::purchase).size(), 1u);
      open(1366, QStringLiteral("Purchase Bills"), docs(InvoiceType::purchase)[0]);
    } else {
      open(1366);
      screen->setSupplier(grain);
    }
    QApplication::processEvents();
    auto* picker = find<QPushButton>("purchase:supplierPicker");
    // Qt buttons read a single "&" as a shortcut marker and draw "&&" as one ampersand. The face
    // therefore holds the doubled form, while the full text keeps the name as stored.
    EXPECT_EQ(picker->text(), "Grain && Edible Oil Suppliers");
    EXPECT_EQ(buttonFullText(picker), grain.name);
    EXPECT_TRUE(picker->toolTip().isEmpty()) << "whole, so no tip repeats it";
    // Only the first pass saves, so that exactly one bill exists when the second pass looks for
    // it.
    if (!reopened) {
      screen->editor().selectItem(0, sugar);
      click("purchase:save");
    }
  }
}

// Clearing has to reset three places together: the supplier in the draft, the phone field and the
// picker's text, which returns to its prompt.
TEST_F(PurchaseExtrasTest, TheClearIconEmptiesSupplierAndPhone) {
  Party ravi = party(QStringLiteral("Ravi Traders"), 0, PartyType::supplier);
  open(1366);
  screen->setSupplier(stored(ravi));
  find<QToolButton>("purchase:supplierClear")->click();
  EXPECT_FALSE(screen->editor().draft().supplier.has_value());
  EXPECT_EQ(find<QLineEdit>("purchase:supplierPhone")->text(), "");
  EXPECT_EQ(buttonFullText(find<QPushButton>("purchase:supplierPicker")), "Search Supplier by Name/Phone *");
}

// Covers both ways from the search to a new supplier: askCreate() carries the typed name along,
// askAddNew() starts without a query. Either way the party saved ends up as the bill's supplier.
TEST_F(PurchaseExtrasTest, ASupplierCreatedFromTheSearchIsNamedAsTypedAndGoesIntoTheBill) {
  open(1366);
  // Searched from the window and not from the screen, and looked up anew on each call, so no
  // pointer to a closed dialog is reused.
  const auto editorDialog = [this] { return dialog<AddPartyDialog>("addPartyDialog", window.get()); };
  // The assertion inside the lambda leaves only the lambda. If no dialog is visible, the test
  // fails but carries on with its next line.
  const auto saveParty = [&](const char* name, bool andNew) {
    AddPartyDialog* d = editorDialog();
    ASSERT_NE(d, nullptr);
    d->findChild<QLineEdit*>("party:name")->setText(QString::fromLatin1(name));
    d->save(andNew);
    QApplication::processEvents();
  };
  screen->showSupplierSearchDialog();
  auto* search = dialog<SupplierSearchDialog>("purchase:supplierSearch");
  search->search()->setText(QStringLiteral("nobody"));
  ASSERT_EQ(search->model()->rowCount(), 0);
  search->askCreate();
  QApplication::processEvents();
  ASSERT_NE(editorDialog(), nullptr);
  // The dialog opened from here starts with the supplier type already set, so the user doesn't
  // have to choose it.
  EXPECT_EQ(editorDialog()->partyType(), PartyType::supplier);
  EXPECT_EQ(editorDialog()->findChild<QLineEdit*>("party:name")->text(), "nobody") << "the typed name is carried over";
  saveParty("Nobody Ltd", false);
  ASSERT_TRUE(screen->editor().draft().supplier.has_value());
  EXPECT_EQ(screen->editor().draft().supplier->name, "Nobody Ltd");
  QApplication::processEvents();

  screen->showSupplierSearchDialog();
  dialog<SupplierSearchDialog>("purchase:supplierSearch")->askAddNew();
  QApplication::processEvents();
  // With `andNew` true a visible dialog must still be found afterwards, as the next call looks for
  // one to enter the second name.
  saveParty("First Supplier", true);
  saveParty("Second Supplier", true);
  ASSERT_TRUE(screen->editor().draft().supplier.has_value());
  // Of several suppliers saved in a row, the last one goes into the bill. It has an id, so the
  // bill refers to a stored party and not just to a name.
  EXPECT_EQ(screen->editor().draft().supplier->name, "Second Supplier");
  EXPECT_TRUE(screen->editor().draft().supplier->id.has_value());
}

// Net 30 from 10 March gives 9 April, as March has 31 days. Moving the bill date two days on moves
// the due date to 11 April without choosing the term again.
TEST_F(PurchaseExtrasTest, TermsSetTheDueDateFromTheBillDateAndKeepTheirDays) {
  open(1366);
  screen->setBillDate(QDate(2025, 3, 10));
  screen->setPaymentTerm(QStringLiteral("Net 30"));
  EXPECT_EQ(screen->editor().draft().dueDate, QDate(2025, 4, 9));
  screen->setBillDate(QDate(2025, 3, 12));
  EXPECT_EQ(screen->editor().draft().dueDate, QDate(2025, 4, 11));
  EXPECT_EQ(find<QPushButton>("purchase:dueDate")->text(), "11/04/2025");
  // Custom freezes whatever due date is there, here 11 April. Due on Receipt then returns it to
  // the current bill date, 12 March, not the first one.
  screen->setPaymentTerm(QStringLiteral("Custom"));
  EXPECT_EQ(screen->editor().draft().dueDate, QDate(2025, 4, 11));
  screen->setPaymentTerm(QStringLiteral("Due on Receipt"));
  EXPECT_EQ(screen->editor().draft().dueDate, QDate(2025, 3, 12));
}

// The surrounding blanks of all three typed values are dropped on saving. The ITC line appears
// although the test never sets it, as a new draft already has that choice.
TEST_F(PurchaseExtrasTest, SavedNotesCarryTheDescriptionAndVehicleTags) {
  open(1366);
  screen->editor().selectItem(0, sugar);
  screen->openAddDescriptionDialog();
  auto* describe = dialog<QDialog>("purchase:descriptionDialog");
  ASSERT_NE(describe, nullptr);
  EXPECT_EQ(describe->windowTitle(), "Add Purchase Remarks / Description");
  describe->findChild<QPlainTextEdit*>("sale:descriptionField")->setPlainText(QStringLiteral("  Rack 4 "));
  describe->findChild<QPushButton*>("sale:descriptionSave")->click();
  QApplication::processEvents();
  EXPECT_EQ(buttonText("purchase:description"), "✓ Description Added");
  typeInto("purchase:vehicle", QStringLiteral(" BR01 AB 1234 "));
  typeInto("purchase:poNumber", QStringLiteral(" PO-77 "));
  click("purchase:save");
  ASSERT_EQ(docs(InvoiceType::purchase).size(), 1u);
  EXPECT_EQ(docs(InvoiceType::purchase)[0].notes,
            "[ITC: Eligible for ITC - Input]\n[Description: Rack 4]\n"
            "[Vehicle: BR01 AB 1234]");
  // The PO number has a field of its own.
  EXPECT_EQ(docs(InvoiceType::purchase)[0].poNumber, "PO-77");
}

// An account named like a fixed entry must not appear twice, and two accounts of one bank must
// stay separate entries. Choosing an account in the dialog sets the payment type and the account
// together.
TEST_F(PurchaseExtrasTest, PaymentTypesListEachAccountAndTheDialogPicksTheAccount) {
  BankAccount cheque;
  cheque.accountDisplayName = QStringLiteral("Cheque");  // a name the fixed entries already have
  cheque.bankName = QStringLiteral("SBI");
  state->addBankAccount(cheque);
  BankAccount hdfc;
  hdfc.accountDisplayName = QStringLiteral("Current account");
  hdfc.bankName = QStringLiteral("HDFC");
  hdfc.accountNumber = QStringLiteral("5010");
  state->addBankAccount(hdfc);
  // Copied from the first account, so both share the bank HDFC and differ only in name and number.
  BankAccount savings = hdfc;
  savings.accountDisplayName = QStringLiteral("Savings account");
  savings.accountNumber = QStringLiteral("5020");
  state->addBankAccount(savings);
  open(1366);
  auto* types = find<QComboBox>("purchase:paymentType");
  QStringList entries;
  for (int i = 0; i < types->count(); ++i) entries << types->itemText(i);
  EXPECT_EQ(entries.count("Cheque"), 1);
  EXPECT_TRUE(entries.contains("Current account"));
  EXPECT_TRUE(entries.contains("Savings account"));  // one bank, two entries
  screen->openAddPaymentTypeDialog();
  auto* pick = dialog<QDialog>("purchase:paymentTypeDialog");
  ASSERT_NE(pick, nullptr);
  auto* list = pick->findChild<QListView*>();
  int savingsRow = -1;
  // The row is found by its text, name and account number on two lines, so the test doesn't depend
  // on the order of the accounts. If it is missing, savingsRow stays -1 and the assertion below
  // stops the test.
  for (int r = 0; r < list->model()->rowCount(); ++r)
    if (list->model()->index(r, 0).data().toString() == "Savings account\nA/C: 5020") savingsRow = r;
  ASSERT_GE(savingsRow, 0);
  // The heading is a row of the same list, so row numbers in this model are not positions in the
  // list of accounts.
  EXPECT_EQ(list->model()->index(2, 0).data().toString(), "Linked Bank Accounts:");
  // The signal is emitted directly, which runs the connected handler without needing the row's
  // position on the screen.
  emit list->clicked(list->model()->index(savingsRow, 0));
  QApplication::processEvents();
  EXPECT_EQ(screen->editor().draft().paymentType, "Savings account");
  ASSERT_TRUE(screen->editor().draft().paymentAccount);
  // The account number shows which of the two HDFC accounts was taken; the bank name alone
  // couldn't tell them apart.
  EXPECT_EQ(screen->editor().draft().paymentAccount->accountNumber, "5020");
  EXPECT_EQ(types->currentText(), "Savings account");
  EXPECT_EQ(find<QComboBox>("purchase:paymentAccount")->currentText(), "Savings account (HDFC)");
}

// openAddImageDialog() asks a second picker when the first is cancelled, and shows the attached
// photo when there already is one. The scripted answers are replaced before each step, in the
// order in which the pickers will ask.
TEST_F(PurchaseExtrasTest, AttachmentsPickTwiceRefuseLargeFilesAndStartNewRemovesThem) {
  open(1366);
  EXPECT_EQ(buttonText("purchase:photo"), "📷 ADD IMAGE");
  // Both pickers cancelled: nothing changes, nothing shows.
  desktop.shell.pickAnswers = {std::nullopt, std::nullopt};
  screen->openAddImageDialog();
  EXPECT_EQ(desktop.shell.pickCalls, 2);
  EXPECT_EQ(desktop.shell.pickFilters,
            QStringList({FileDownloadService::kImageFilter, FileDownloadService::kImageFilter}));
  EXPECT_FALSE((screen->pageValues().files.of("photo") != nullptr));
  EXPECT_EQ(message(), "");

  // 12 × 1024 × 1024 bytes is over the 10 MB limit. The file is refused with a message, and the
  // bill still has no photo.
  desktop.shell.pickAnswers = {file("big.jpg", 12 * 1024 * 1024)};
  screen->openAddImageDialog();
  EXPECT_FALSE((screen->pageValues().files.of("photo") != nullptr));
  EXPECT_EQ(message(), "\"big.jpg\" is larger than 10 MB and was not attached.");

  // The first picker cancelled, the second gives bytes that are no picture.
  desktop.shell.pickAnswers = {std::nullopt, file("bill.png", 300)};
  screen->openAddImageDialog();
  ASSERT_TRUE((screen->pageValues().files.of("photo") != nullptr));
  EXPECT_EQ(message(), "Photo \"bill.png\" attached successfully!");
  EXPECT_EQ(buttonText("purchase:photo"), "✓ bill.png");
  // The same call as before, but with a photo attached it opens the preview and not a picker.
  screen->openAddImageDialog();
  auto* preview = dialog<AttachmentDialog>("purchase:photoDialog");
  ASSERT_NE(preview, nullptr);
  // The attached bytes can't be decoded as an image, yet the preview must still show some pixmap
  // and not an empty label.
  EXPECT_FALSE(preview->findChild<QLabel*>("sale:photoPreview")->pixmap().isNull());
  preview->reject();
  QApplication::processEvents();

  // 1536 / 1024 gives "1.5 KB". An empty file is accepted as well and shown as "0.0 KB".
  const std::pair<qsizetype, const char*> sizes[] = {{1536, "1.5 KB"}, {0, "0.0 KB"}};
  for (const auto& [size, text] : sizes) {
    desktop.shell.pickAnswers = {file(QStringLiteral("doc%1.pdf").arg(size), size)};
    // On the first pass nothing is attached, so the picker is asked at once. On the second the
    // call opens the card of the first document, and the picker is reached through its change
    // button.
    if (screen->pageValues().files.of("document")) {
      screen->openAddDocumentDialog();
      dialog<AttachmentDialog>("purchase:documentDialog")->changeButton()->click();
    } else {
      screen->openAddDocumentDialog();
    }
    QApplication::processEvents();
    // Opened once more just to read the size label, as attaching a file and showing its card are
    // separate calls.
    screen->openAddDocumentDialog();
    auto* card = dialog<AttachmentDialog>("purchase:documentDialog");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->sizeLabel()->text(), text);
    card->reject();
    QApplication::processEvents();
  }
  screen->startNew();
  // processEvents() doesn't reliably carry out deleteLater(), so these deletions are forced.
  // Otherwise a lookup by name could still find a button of the old form.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the form made anew
  EXPECT_FALSE((screen->pageValues().files.of("photo") != nullptr));
  EXPECT_FALSE((screen->pageValues().files.of("document") != nullptr));
  EXPECT_EQ(buttonText("purchase:photo"), "📷 ADD IMAGE");
  EXPECT_EQ(buttonText("purchase:document"), "📄 ADD DOCUMENT");
}

// A chip fills in its code and the set button puts it into the draft. Text of blanks only is
// trimmed to nothing, which clears the code left by the loop.
TEST_F(PurchaseExtrasTest, TheSacDialogTakesAChipOrTheTrimmedText) {
  open(1366);
  const std::pair<const char*, const char*> cases[] = {{"sale:sac996511", "996511"}, {"sale:sac996791", "996791"}};
  for (const auto& [chip, code] : cases) {
    screen->openSacDialog();
    auto* sac = dialog<QDialog>("purchase:sacDialog");
    sac->findChild<QPushButton*>(chip)->click();
    sac->findChild<QPushButton*>("sale:sacSet")->click();
    QApplication::processEvents();
    EXPECT_EQ(screen->editor().draft().freightSac, code);
  }
  screen->openSacDialog();
  auto* sac = dialog<QDialog>("purchase:sacDialog");
  sac->findChild<QLineEdit*>("sale:sacField")->setText(QStringLiteral("   "));
  sac->findChild<QPushButton*>("sale:sacSet")->click();
  QApplication::processEvents();
  EXPECT_EQ(screen->editor().draft().freightSac, "");
}

// Whole results show without decimals and others with two, so 7÷2 gives "3.50". Division by zero
// and a number with two points both give "Error" and not a number.
TEST_F(PurchaseExtrasTest, TheCalculatorEvaluatesLikeEveryEditorAndCopiesItsResult) {
  open(1366);
  find<QToolButton>("purchase:calculator")->click();
  auto* calc = dialog<CalculatorDialog>("purchase:calculatorDialog");
  ASSERT_NE(calc, nullptr);
  // A null result means that the calculator has no such key, so key() may only be dereferenced for
  // keys known to exist.
  EXPECT_EQ(calc->key("%"), nullptr);
  EXPECT_EQ(calc->copyButton()->text(), "Use Result in Active Field");
  const std::pair<const char*, const char*> cases[] = {
      {"12+5=", "17"}, {"7÷2=", "3.50"}, {"12+5+3=", "20"}, {"-5+3=", "-2"}, {"8÷0=", "Error"}, {"1.2.3+1=", "Error"},
  };
  for (const auto& [keys, result] : cases) {
    // Clearing before each case keeps the previous expression or error out of the next one.
    calc->key("C")->click();
    // "÷" takes two bytes in UTF-8, so the text is decoded first. The loop can then press one key
    // per character.
    const QString typed = QString::fromUtf8(keys);
    for (const QChar c : typed) calc->key(QString(c))->click();
    EXPECT_EQ(calc->result(), result) << keys;
    // "=" only evaluates and isn't part of the expression, so the last typed character is cut off
    // before comparing.
    EXPECT_EQ(calc->expression(), typed.chopped(1)) << keys;
  }
  shoot(calc, QStringLiteral("purchase_calculator"));
  calc->key("C")->click();
  EXPECT_EQ(calc->expression(), "");
  EXPECT_EQ(calc->result(), "0");
  // Deleting from an empty expression must leave it empty.
  calc->key("⌫")->click();
  EXPECT_EQ(calc->expression(), "");
  calc->copyButton()->click();
  QApplication::processEvents();
  EXPECT_EQ(QApplication::clipboard()->text(), "0");
  EXPECT_EQ(message(), "Result 0 copied!");

  // A click beside the calculator closes it without copying.
  find<QToolButton>("purchase:calculator")->click();
  // Closing may delete the dialog. QPointer then turns null, so the check below can accept both a
  // deleted and a hidden dialog.
  QPointer<CalculatorDialog> again = dialog<CalculatorDialog>("purchase:calculatorDialog");
  ASSERT_NE(again, nullptr);
  // A known text goes into the clipboard first, so that a copy made while closing would show.
  QApplication::clipboard()->setText("untouched");
  clickBeside(screen);
  EXPECT_TRUE(!again || !again->isVisible());
  EXPECT_EQ(QApplication::clipboard()->text(), "untouched");
}

// At this width the vendor card and the bottom sections are there, and the compact block and the
// godown row are not built at all: the lookup gives null, not a hidden widget.
TEST_F(PurchaseExtrasTest, TheWidePageShowsTheCardAndThreeBottomSections) {
  Party ravi = party(QStringLiteral("Ravi Traders"), -1500, PartyType::supplier);
  open(1366);
  screen->setSupplier(stored(ravi));
  scan(QStringLiteral("8901234567890"));
  typeInto("purchase:poNumber", QStringLiteral("PO-77"));
  for (const char* name : {"purchase:vendorCard", "purchase:leftSection", "purchase:middleSection", "purchase:totals"})
    EXPECT_TRUE(find<QWidget>(name)->isVisible()) << name;
  EXPECT_EQ(find<QWidget>("purchase:compactBlock"), nullptr);
  EXPECT_EQ(find<QWidget>("purchase:godownRow"), nullptr);
  EXPECT_EQ(find<QComboBox>("purchase:stateOfSupply")->count(), 36);
  screenshot(QStringLiteral("purchase_extras_wide"));
  auto* body = find<QScrollArea>("purchase:body");
  // The bottom sections may lie below the visible part, so the page is scrolled to its end for the
  // second picture.
  body->verticalScrollBar()->setValue(body->verticalScrollBar()->maximum());
  screenshot(QStringLiteral("purchase_extras_wide_bottom"));
}

// At 600 wide the details and the extra charges start folded. What is folded away is still hinted
// at, by the PO chip and the "+ Add" label, and both folds change their hints when opened.
TEST_F(PurchaseExtrasTest, TheNarrowPageFoldsDetailsAndShowsTheCompactBlock) {
  Godown store;
  store.name = QStringLiteral("Back Store");
  state->addGodown(store);
  open(600, QStringLiteral("Purchase Bills"), std::nullopt, false, 1400);
  // Typed while the details are folded: the field exists and takes text, and the chip is the only
  // place where the value shows.
  typeInto("purchase:poNumber", QStringLiteral("PO-77"));
  EXPECT_FALSE(find<QWidget>("purchase:details")->isVisible());
  EXPECT_TRUE(find<QLabel>("purchase:poChip")->isVisible());
  EXPECT_EQ(find<QLabel>("purchase:poChip")->text(), "PO: PO-77");
  EXPECT_EQ(find<QPushButton>("purchase:detailsToggle")->text(), "More Details (PO No, Date, etc.)");
  EXPECT_EQ(find<QPushButton>("purchase:godownRow")->text(), "Godown: Main Godown  ▾");
  // The sheet offers the company's godowns.
  click("purchase:godownRow");
  auto* sheet = window->findChild<QWidget*>(QStringLiteral("purchase:godownSheet"));
  ASSERT_NE(sheet, nullptr);
  // Main Godown is offered although the test adds only Back Store.
  EXPECT_NE(sheet->findChild<QPushButton*>(QStringLiteral("purchase:godown:Main Godown")), nullptr);
  auto* entry = sheet->findChild<QPushButton*>(QStringLiteral("purchase:godown:Back Store"));
  ASSERT_NE(entry, nullptr);
  entry->click();
  QApplication::processEvents();
  EXPECT_EQ(find<QPushButton>("purchase:godownRow")->text(), "Godown: Back Store  ▾");
  EXPECT_EQ(screen->editor().draft().godown, "Back Store");
  EXPECT_FALSE(find<QWidget>("purchase:moreCharges")->isVisible());
  EXPECT_EQ(find<QPushButton>("purchase:chargesToggle")->text(), "More Charges, ITC && Transport (Optional)");
  EXPECT_EQ(find<QLabel>("purchase:chargesHint")->text(), "+ Add");
  screen->editor().selectItem(0, sugar);
  // The editor was changed directly and not through the grid, so the rows model is told to read
  // its rows again.
  screen->rowsModel()->reload();
  EXPECT_TRUE(find<QCheckBox>("purchase:compactPaid")->isChecked()) << "a new bill is paid in cash";
  // While the box is ticked, the paid amount equals the total, 118 for one Sugar. Unticking it
  // sets the amount to 0.
  EXPECT_EQ(screen->editor().draft().paid, "118");
  find<QCheckBox>("purchase:compactPaid")->click();
  EXPECT_EQ(screen->editor().draft().paid, "0");
  EXPECT_TRUE(find<QCheckBox>("purchase:compactRoundOff")->text().endsWith("(+0.00)"));
  click("purchase:chargesToggle");
  EXPECT_TRUE(find<QWidget>("purchase:moreCharges")->isVisible());
  EXPECT_EQ(find<QPushButton>("purchase:chargesToggle")->text(), "Hide Extra Details && ITC");
  EXPECT_EQ(find<QLabel>("purchase:chargesHint")->text(), "Optional");
  screenshot(QStringLiteral("purchase_extras_narrow"));
  click("purchase:detailsToggle");
  EXPECT_TRUE(find<QWidget>("purchase:details")->isVisible());
  EXPECT_FALSE(find<QLabel>("purchase:poChip")->isVisible());
}

// The PO date, the terms and due date, the reference, the freight's SAC code, the godown and
// the attached files are stored with the bill, shown again when it is opened and carried to a
// copy; the terms picker is not shown, as a purchase keeps no terms texts.
TEST_F(PurchaseExtrasTest, WhatThePageKeepsIsStoredReadBackAndCopied) {
  Godown store;
  store.name = QStringLiteral("Back Store");
  state->addGodown(store);
  // The clock is fixed before the page opens, as the new bill takes its date from it. Net 15 then
  // gives 25 March.
  clock.set(QDateTime(QDate(2025, 3, 10), QTime(10, 0)).toMSecsSinceEpoch());
  open(1366);
  EXPECT_EQ(find<QComboBox>("purchase:termsTemplate"), nullptr);
  auto* godowns = find<QComboBox>("purchase:godown");
  ASSERT_NE(godowns, nullptr);
  QStringList names;
  for (int i = 0; i < godowns->count(); ++i) names << godowns->itemText(i);
  EXPECT_EQ(names, (QStringList{"Godown: Main Godown", "Godown: Back Store"}));
  godowns->setCurrentIndex(1);
  // Qt sends activated() only for a choice made by the user, not for setCurrentIndex(), so it is
  // emitted by hand to let the page store the godown.
  emit godowns->activated(1);
  screen->editor().selectItem(0, sugar);
  screen->setPaymentTerm(QStringLiteral("Net 15"));
  screen->editor().draft().poDate = QDate(2025, 3, 1);
  typeInto("purchase:poNumber", QStringLiteral("PO-9"));
  typeInto("purchase:reference", QStringLiteral("SUP-INV-44"));
  screen->editor().draft().freightSac = QStringLiteral("996791");
  // A real picture this time; the 0 is unused, as the PNG's length comes from its encoding.
  desktop.shell.pickAnswers = {file("bill.png", 0, true)};
  screen->openAddImageDialog();
  desktop.shell.pickAnswers = {file("challan.pdf", 2048)};
  screen->openAddDocumentDialog();
  click("purchase:save");
  ASSERT_EQ(docs(InvoiceType::purchase).size(), 1u);
  // A copy and not a reference, as the bill is used again after the page has been reopened and
  // saved.
  const Invoice bill = docs(InvoiceType::purchase)[0];
  EXPECT_EQ(bill.paymentTerms, "Net 15");
  EXPECT_EQ(bill.dueDate, "2025-03-25");
  EXPECT_EQ(bill.poNumber, "PO-9");
  EXPECT_EQ(bill.poDate, "2025-03-01");
  EXPECT_EQ(bill.referenceNo, "SUP-INV-44");
  EXPECT_EQ(bill.freightSac, "996791");
  EXPECT_EQ(bill.godown, "Back Store");
  auto stored = state->documentAttachments(*bill.id, true);
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].fileName, "bill.png");
  EXPECT_EQ(stored[1].size, 2048);

  // Opened again: every value and both files are there, and nothing counts as changed.
  open(1366, QStringLiteral("Purchase Bills"), bill);
  // Filling the form from a stored bill must not count as an edit.
  EXPECT_FALSE(screen->isModified());
  EXPECT_EQ(find<QComboBox>("purchase:paymentTerm")->currentText(), "Net 15");
  EXPECT_EQ(find<QPushButton>("purchase:dueDate")->text(), "25/03/2025");
  EXPECT_EQ(find<QLineEdit>("purchase:reference")->text(), "SUP-INV-44");
  EXPECT_EQ(find<QComboBox>("purchase:godown")->currentText(), "Godown: Back Store");
  EXPECT_EQ(buttonText("purchase:photo"), "✓ bill.png");
  EXPECT_EQ(buttonText("purchase:document"), "✓ challan.pdf");
  screen->openAddDocumentDialog();
  // The removal reaches the stored bill with the save below, after which only the photo is left.
  dialog<AttachmentDialog>("purchase:documentDialog")->removeButton()->click();
  QApplication::processEvents();
  click("purchase:save");
  EXPECT_EQ(state->documentAttachments(*bill.id).size(), 1u);

  // A copy of a week later keeps the terms, falls due 15 days after its own date and has a
  // copy of the photo of its own.
  clock.set(QDateTime(QDate(2025, 3, 17), QTime(10, 0)).toMSecsSinceEpoch());
  // The last argument opens the bill as a copy: saving it adds a second bill and leaves the first
  // in place. The date is the clock's new day, and 17 March plus 15 days is 1 April.
  open(1366, QStringLiteral("Purchase Bills"), docs(InvoiceType::purchase)[0], true);
  EXPECT_EQ(screen->editor().draft().dueDate, QDate(2025, 4, 1));
  click("purchase:save");
  ASSERT_EQ(docs(InvoiceType::purchase).size(), 2u);
  // Both bills are checked, which shows that the copy took the photo along without taking it away
  // from the original.
  for (const Invoice& doc : docs(InvoiceType::purchase)) {
    EXPECT_EQ(doc.poNumber, "PO-9");
    EXPECT_EQ(doc.godown, "Back Store");
    ASSERT_EQ(state->documentAttachments(*doc.id).size(), 1u) << doc.invoiceNumber.toStdString();
  }
}

}  // namespace
}  // namespace zelk::test
