/*
 * Works the billing counter through its buttons, typed codes and dialogs on top of a
 * database-backed state, then checks the sales, stock, cash and bank rows that result. Scanning,
 * print preview, the closing question and the clock are callbacks that return or record fixture
 * fields, so no test waits for a device or a person. The store is filled first, then each test
 * opens the page and adds, holds, charges or closes bills. The bill number moves on with each sale
 * charged, so the order of sales inside a test decides the numbers it expects.
 */
#include "../../providers/database_state_fixture.h"
#include "../../screens/shell/shell_fixture.h"
#include "platform/barcode_scanner.h"
#include "screens/sales/pos_discount_dialog.h"
#include "screens/sales/pos_held_bills_sheet.h"
#include "screens/sales/pos_screen.h"
#include "screens/sales/pos_upi_qr_dialog.h"
#include "support/fake_platform.h"
#include "support/test_env.h"
#include "widgets/qr_code_view.h"
#include "widgets/theme.h"
#include "support/shown_dialog.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>

namespace zelk::test {
namespace {

// "Milk Bread" (code 8901, 117.41 with 18 % GST, so 99.50 before it, 10 in stock) and "Tea Pack"
// (code TEA1, 42.00 with 5 %, so 40.00 before it),
// the customer "Asha Stores" and the bank account "Main Current".
class PosScreenTest : public DatabaseStateTest {
 protected:
  std::unique_ptr<AppProvider> state;
  std::unique_ptr<QWidget> window;
  // Belongs to the window through its layout, so it is valid until the window is reset or the page
  // is opened again.
  PosScreen* page = nullptr;
  qint64 breadId = 0, teaId = 0, partyId = 0, bankId = 0;
  std::vector<std::pair<QString, QString>> previews;  // number, theme
  std::optional<QString> scanned;
  bool confirmAnswer = false;
  int questions = 0, closes = 0;

  void SetUp() override {
    DatabaseStateTest::SetUp();
    theme::apply();
    state = std::make_unique<AppProvider>(databaseServices());
    state->loadAllData(true);
    breadId = addItem("Milk Bread", "8901", 117.41, 18);
    teaId = addItem("Tea Pack", "TEA1", 42, 5);
    Party p;
    p.name = QStringLiteral("Asha Stores");
    p.phone = QStringLiteral("98765 12345");
    partyId = *state->addParty(p).id;
    BankAccount a;
    a.accountDisplayName = QStringLiteral("Main Current");
    a.bankName = QStringLiteral("HDFC");
    state->addBankAccount(a);
    // Read right after the account is added, while that account is the selected one. The UPI test
    // compares the deposit row with this id.
    bankId = *state->selectedBankAccount()->id;
  }
  void TearDown() override {
    // The page holds a reference to the state, so the window with the page in it has to go first.
    window.reset();
    state.reset();
  }
  qint64 addItem(const char* name, const char* code, double price, double rate) {
    Item i;
    i.name = QString::fromLatin1(name);
    i.itemCode = QString::fromLatin1(code);
    i.salePrice = price;
    i.taxRate = rate;
    i.stockQuantity = 10;
    state->addItem(i);
    // The id is looked up by name, so each product added here needs a name of its own. A missing
    // item throws, which stops the test before it works with a wrong id.
    for (const auto& it : state->items())
      if (it.name == i.name) return *it.id;
    throw std::logic_error("item not stored");
  }
  void setCompany(const char* name, const char* upi) {
    // Changes a copy and hands it back through the state, leaving the other company fields as they
    // were.
    Business b = *state->currentBusiness();
    b.name = QString::fromUtf8(name);
    b.upiId = QString::fromUtf8(upi);
    state->updateBusiness(b);
  }

  PosScreen& open(QSize size = {1366, 768}) {
    window = std::make_unique<QWidget>();
    window->resize(size);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    PosScreen::Services services;
    // The callbacks read the fixture when they are called, so a test can set the scanned code or
    // the answer after the page is open.
    services.scanBarcode = [this](QWidget*) { return scanned; };
    services.printPreview = [this](QWidget*, const Business&, const Invoice& i, const QString& theme) {
      previews.emplace_back(i.invoiceNumber, theme);
    };
    services.confirm = [this](QWidget*, const QString&, const QString&) {
      ++questions;
      return confirmAnswer;
    };
    // The fixed clock is what lets tests expect the sale date 15/12/2026 and the time 02:05 PM on
    // a held bill.
    services.now = [] { return QDateTime(QDate(2026, 12, 15), QTime(14, 5)); };
    page = new PosScreen(*state, services);
    QObject::connect(page, &PosScreen::closeRequested, [this] { ++closes; });
    layout->addWidget(page);
    window->show();
    // Qt gives keyboard focus to widgets of the active window, and the barcode test checks that
    // the search field keeps it.
    QApplication::setActiveWindow(window.get());
    settle();
    return *page;
  }
  void settle() {
    // Handling one event can post another, so a single pass could leave the page half updated.
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }
  template <class W>
  W* child(const char* name) {
    W* w = page->findChild<W*>(QString::fromLatin1(name));
    // The name is reported before null is returned, because most callers use the result straight
    // away.
    if (!w) ADD_FAILURE() << "no " << name;
    return w;
  }
  QString text(const char* name) { return child<QLabel>(name)->text(); }
  // Acts like a barcode reader that types a code and ends it with Return.
  void enterCode(const char* code) {
    auto* search = child<QLineEdit>("pos:search");
    search->setFocus();
    search->setText(QString::fromLatin1(code));
    QTest::keyClick(search, Qt::Key_Return);
    settle();
  }
  std::vector<Invoice> sales() const {
    // The sales are copied out, so a test can keep them while it goes on changing the state.
    std::vector<Invoice> out;
    for (const auto& i : state->invoices())
      if (i.type == InvoiceType::sale) out.push_back(i);
    return out;
  }
  std::optional<Invoice> saleNumbered(const char* number) const {
    for (const auto& i : sales())
      if (i.invoiceNumber == QLatin1String(number)) return i;
    return std::nullopt;
  }
  const Item& storedItem(qint64 id) const {
    for (const auto& i : state->items())
      if (i.id == id) return i;
    throw std::logic_error("no item");
  }
  const Party& party() const {
    for (const auto& p : state->parties())
      if (p.id == partyId) return p;
    throw std::logic_error("no party");
  }
  // 99.50 at 18 % and 2 × 40.00 at 5 %, with 10 % off the taxable value and its tax: 181.
  void ringSample(PosScreen& p) {
    p.addItem(breadId);
    p.addItem(teaId);
    p.addItem(teaId);
    // The dialog does not block: the call returns and the dialog is then found as a child of the
    // page.
    p.showDiscountDialog();
    settle();
    auto* dialog = page->findChild<PosDiscountDialog*>();
    // A failed assertion leaves this helper but not the calling test, which would go on with a
    // bill that has no discount.
    ASSERT_TRUE(dialog);
    dialog->findChild<QPushButton*>("pos:discountPercent")->click();
    dialog->findChild<QLineEdit*>("pos:discountValue")->setText("10");
    dialog->findChild<QPushButton*>("pos:discountApply")->click();
    settle();
  }
  QString screenshot(const QString& name) {
    const QString dir = outputDir() + "/sales";
    QDir().mkpath(dir);
    settle();
    const QString path = dir + "/" + name + ".png";
    window->grab().save(path);
    return path;
  }
};

TEST_F(PosScreenTest, BarcodesAddLinesAndUnknownCodesFilterTheGrid) {
  auto& p = open();
  // Stays attached to the catalog model for the whole test, so the model is also checked while the
  // filter changes its rows.
  QAbstractItemModelTester tester(child<QListView>("pos:catalog")->model());
  EXPECT_EQ(text("pos:billNumber"), "Bill: POS-001");
  enterCode("8901");
  EXPECT_EQ(p.lastMessage(), "Added \"Milk Bread\" to cart");
  EXPECT_TRUE(child<QLineEdit>("pos:search")->hasFocus());
  EXPECT_TRUE(child<QLineEdit>("pos:search")->text().isEmpty());
  enterCode("8901");
  ASSERT_EQ(p.cart().lines().size(), 1u);
  EXPECT_DOUBLE_EQ(p.cart().lines()[0].quantity, 2);

  // An unknown code stays in the field and acts as a filter, unlike a known one, which clears it
  // for the next scan.
  enterCode("999");
  EXPECT_EQ(p.lastMessage(), "No item found with barcode \"999\"");
  EXPECT_EQ(child<QLineEdit>("pos:search")->text(), "999");
  EXPECT_EQ(child<QListView>("pos:catalog")->model()->rowCount(), 0);
  EXPECT_TRUE(child<QLabel>("pos:noMatch")->isVisible());
  // Name or code, blanks and case ignored.
  child<QLineEdit>("pos:search")->setText("  MILK ");
  EXPECT_EQ(child<QListView>("pos:catalog")->model()->rowCount(), 1);
  child<QLineEdit>("pos:search")->setText("tea1");
  EXPECT_EQ(child<QListView>("pos:catalog")->model()->rowCount(), 1);

  // The bread was scanned twice, so the first step leaves one and the second removes the line.
  p.stepLine(0, -1);
  p.stepLine(0, -1);
  EXPECT_TRUE(p.cart().isEmpty());
  for (const char* name : {"pos:hold", "pos:clear", "pos:charge"}) EXPECT_FALSE(child<QPushButton>(name)->isEnabled()) << name;

  // Blanks around a scanned code are dropped before the lookup, while a code that matches no item
  // leaves the cart alone.
  scanned = QStringLiteral(" TEA1 ");
  p.scanWithCamera();
  EXPECT_EQ(p.cart().lines().size(), 1u);
  scanned = QStringLiteral("-1");
  p.scanWithCamera();
  EXPECT_EQ(p.cart().lines().size(), 1u);
}

TEST_F(PosScreenTest, ChargingCashStoresOneSaleAndStartsTheNextBill) {
  auto& p = open();
  ringSample(p);
  EXPECT_EQ(child<QPushButton>("pos:discount")->text(), "Discount (10.0%)");
  // The bread's 117.41 holds 2 × 8.96 of tax and leaves 99.49; the tea's 84.00 holds 4.00 and
  // leaves 80.00.
  EXPECT_EQ(text("pos:subtotal"), "₹ 179.49");  // taxable value of 117.41 + 2 × 42.00 with GST in them
  // Ten percent is taken in paise from each line, 9.95 and 8.00. Tax on the rest is 2 × 8.06 + 2 ×
  // 1.80 = 19.72, and 161.54 + 19.72 = 181.26 is rounded to 181.
  EXPECT_EQ(text("pos:discountAmount"), "- ₹ 17.95");
  EXPECT_EQ(text("pos:tax"), "₹ 19.72");
  EXPECT_EQ(text("pos:total"), "₹ 181.00");
  // Cash chosen with nothing tendered tenders the total; chips add to it.
  p.setPaymentMode(PaymentMode::upi);
  p.setPaymentMode(PaymentMode::cash);
  EXPECT_EQ(child<QLineEdit>("pos:cash")->text(), "181");
  child<QPushButton>("pos:chip:note500")->click();
  child<QPushButton>("pos:chip:200")->click();
  // The result is 500 + 200. The 181 filled in by the page is not part of the sum, which would
  // otherwise be 881.
  EXPECT_EQ(child<QLineEdit>("pos:cash")->text(), "700");
  QTest::keyClicks(child<QLineEdit>("pos:cash"), "");
  child<QLineEdit>("pos:cash")->clear();
  QTest::keyClicks(child<QLineEdit>("pos:cash"), "200");
  EXPECT_EQ(text("pos:change"), "Return Change:\n₹ 19.00");
  screenshot("pos_counter_wide");

  auto* charge = child<QPushButton>("pos:charge");
  // Qt takes a single & in a button text as a shortcut mark, so the label doubles it and the test
  // undoes that.
  EXPECT_EQ(charge->text().replace("&&", "&"), "CHARGE & PRINT (₹ 181.00)");
  // A double click and one more click must still store one sale: after the first charge the cart
  // is empty and the button disabled.
  QTest::mouseDClick(charge, Qt::LeftButton);
  charge->click();
  settle();
  const auto saved = sales();
  ASSERT_EQ(saved.size(), 1u);
  const Invoice& sale = saved[0];
  EXPECT_EQ(sale.invoiceNumber, "POS-001");
  EXPECT_EQ(sale.date, "15/12/2026");
  EXPECT_DOUBLE_EQ(sale.grandTotal, 181);
  // The paid amount is the bill's total, not the 200 tendered, since 19 went back as change.
  EXPECT_DOUBLE_EQ(sale.paidAmount, 181);
  EXPECT_EQ(sale.partyName, "Cash Customer");
  EXPECT_DOUBLE_EQ(storedItem(breadId).stockQuantity, 9);
  EXPECT_DOUBLE_EQ(storedItem(teaId).stockQuantity, 8);
  int cashIn = 0;
  // Rows without these keys fall back to -1 or an empty type and so do not match the sale.
  for (const auto& row : state->cashTransactions())
    if (row.value("linkedInvoiceId", qint64(-1)) == *sale.id && row.value("type", std::string()) == "cash_in") ++cashIn;
  EXPECT_EQ(cashIn, 1);
  ASSERT_EQ(previews.size(), 1u);
  EXPECT_EQ(previews[0].first, "POS-001");
  EXPECT_EQ(previews[0].second, "Thermal Receipt");
  EXPECT_EQ(p.lastMessage(), "POS Sale POS-001 completed successfully!");
  EXPECT_EQ(text("pos:billNumber"), "Bill: POS-002");
  EXPECT_TRUE(p.cart().isEmpty());
  EXPECT_DOUBLE_EQ(p.cart().discountValue(), 0);
  EXPECT_FALSE(charge->isEnabled());

  // The regular switch prints in the chosen theme.
  child<QCheckBox>("pos:printThermal")->setChecked(false);
  p.addItem(teaId);
  ASSERT_TRUE(p.completeSale());
  settle();
  ASSERT_EQ(previews.size(), 2u);
  EXPECT_EQ(previews[1].second, state->selectedPrintTheme());
}

TEST_F(PosScreenTest, CreditNeedsACustomerAndPutsTheTotalOnTheirAccount) {
  auto& p = open();
  ringSample(p);
  p.setPaymentMode(PaymentMode::credit);
  // The refusal keeps the cart, so the same bill can be charged once a customer is chosen.
  EXPECT_FALSE(p.completeSale());
  EXPECT_EQ(p.lastMessage(), "Select a customer for a credit sale.");
  EXPECT_TRUE(sales().empty());

  // Copied as a number before charging, because party() looks the customer up again on each call.
  const double before = party().currentBalance;
  auto* customers = child<QComboBox>("pos:customer");
  EXPECT_EQ(customers->itemText(0), "Cash Customer (Walk-in)");
  p.setCustomer(partyId);
  EXPECT_EQ(customers->currentText(), "Asha Stores");
  ASSERT_TRUE(p.completeSale());
  const auto stored = sales();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_DOUBLE_EQ(stored[0].paidAmount, 0);
  EXPECT_DOUBLE_EQ(stored[0].balanceDue, 181);
  EXPECT_EQ(stored[0].partyId, partyId);
  EXPECT_NEAR(party().currentBalance, before + 181, 1e-9);
}

TEST_F(PosScreenTest, HeldBillsComeBackWholeAndTakeTheirNumberWhenCharged) {
  auto& p = open();
  ringSample(p);
  p.setCustomer(partyId);
  p.setPaymentMode(PaymentMode::upi);
  child<QPushButton>("pos:hold")->click();
  settle();
  EXPECT_EQ(p.lastMessage(), "Bill held! (1 held bills in queue)");
  EXPECT_TRUE(p.cart().isEmpty());
  EXPECT_EQ(text("pos:heldBadge"), "1");

  p.addItem(teaId);
  // Holding a bill keeps UPI as the payment mode, so cash is chosen again for the sale in between.
  p.setPaymentMode(PaymentMode::cash);
  ASSERT_TRUE(p.completeSale());
  settle();
  // The held bill had reserved nothing: this sale takes POS-001, and the resumed bill is charged
  // as POS-002 further down.
  EXPECT_TRUE(saleNumbered("POS-001"));

  p.showHeldCartsSheet();
  settle();
  auto* sheet = window->findChild<PosHeldBillsSheet*>();
  ASSERT_TRUE(sheet);
  // The queue shows 117.41 + 84.00, before the discount and the rounding, although the bill is
  // charged at 181.
  EXPECT_EQ(sheet->findChild<QLabel*>("pos:heldAmount:0")->text(), "₹ 201.41");
  EXPECT_EQ(sheet->findChild<QLabel*>("pos:heldName:0")->text(), "Asha Stores");
  // The count adds up quantities, one bread and two teas, not the two lines.
  EXPECT_EQ(sheet->findChild<QLabel*>("pos:heldInfo:0")->text(), "POS-001 • 3 items • 02:05 PM");
  sheet->findChild<QPushButton*>("pos:heldResume:0")->click();
  settle();
  EXPECT_EQ(p.lastMessage(), "Resumed Bill POS-001!");
  EXPECT_EQ(p.mobileTab(), 1);
  ASSERT_EQ(p.cart().lines().size(), 2u);
  ASSERT_TRUE(p.cart().customer());
  EXPECT_EQ(p.cart().customer()->id, partyId);
  EXPECT_DOUBLE_EQ(p.cart().discountValue(), 10);
  EXPECT_TRUE(p.cart().isPercentDiscount());
  EXPECT_TRUE(p.cart().held().empty());
  ASSERT_TRUE(p.completeSale());
  const std::optional<Invoice> resumed = saleNumbered("POS-002");
  ASSERT_TRUE(resumed);
  EXPECT_EQ(resumed->partyId, partyId);
  EXPECT_DOUBLE_EQ(resumed->grandTotal, 181);
  EXPECT_EQ(sales().size(), 2u);
  EXPECT_EQ(p.lastMessage(), "POS Sale POS-002 completed successfully!");
}

TEST_F(PosScreenTest, UpiQrCarriesTheBillAndRefusesIdsThatAreNoAddress) {
  auto& p = open();
  // The first id is nothing but blanks; the second has an & that would begin another field in the
  // payment link.
  for (const char* bad : {"   ", "shop@ok&am=1"}) {
    setCompany("Tea & Snacks", bad);
    settle();
    // A line is added so that the refusal comes from the id and not from an empty bill.
    p.addItem(breadId);
    p.setPaymentMode(PaymentMode::upi);
    p.showUpiQrDialog();
    settle();
    EXPECT_EQ(p.lastMessage(), "Please set your Store UPI ID in Business Settings to accept UPI QR payments.") << bad;
    EXPECT_FALSE(page->findChild<PosUpiQrDialog*>()) << bad;
  }
  // Removes the bread added in the loop, which would otherwise be charged with the first cash
  // sale.
  p.clearCart();
  setCompany("Tea & Snacks", "teashop@okbank");
  // Three cash sales first, so the bill on the counter is POS-004.
  p.setPaymentMode(PaymentMode::cash);
  for (int i = 0; i < 3; ++i) {
    p.addItem(teaId);
    ASSERT_TRUE(p.completeSale());
  }
  settle();
  ringSample(p);
  p.setPaymentMode(PaymentMode::upi);
  EXPECT_EQ(p.billNumber(), "POS-004");
  // Two accounts (the new file's default and "Main Current"): the counter names the one the
  // money went into, and charges nothing until it is chosen.
  auto* account = child<QComboBox>("pos:account");
  EXPECT_FALSE(account->isHidden());
  EXPECT_FALSE(p.completeSale());
  EXPECT_EQ(p.lastMessage(), "Choose the account the payment was received in.");
  EXPECT_EQ(sales().size(), 3u);
  const int main = account->findData(QStringLiteral("Main Current"));
  ASSERT_GE(main, 0);
  account->setCurrentIndex(main);
  // Setting the index from code does not emit activated, which Qt keeps for a choice made by the
  // user, so the test emits it.
  emit account->activated(main);
  p.showUpiQrDialog();
  settle();
  auto* dialog = page->findChild<PosUpiQrDialog*>();
  ASSERT_TRUE(dialog);
  auto* qr = dialog->findChild<QrCodeView*>("pos:upiQr");
  ASSERT_TRUE(qr);
  // The name and the note are percent-encoded, so the & in the shop name cannot split the link.
  // The amount carries two decimals.
  const QString expected = "upi://pay?pa=teashop@okbank&pn=Tea%20%26%20Snacks&am=181.00&cu=INR&tn=Bill%20POS-004";
  EXPECT_EQ(qr->text(), expected);
  // Reading the code back from the drawn picture shows that it can be scanned, which the text
  // property alone would not.
  EXPECT_EQ(decodeBarcodeImage(qr->grab().toImage()), expected);
  const QString path = outputDir() + "/sales/pos_upi_dialog.png";
  QDir().mkpath(outputDir() + "/sales");
  dialog->grab().save(path);
  // A click beside it closes it and charges nothing; opened again, "Received" charges.
  QPointer<PosUpiQrDialog> first(dialog);
  clickBeside(page);
  settle();
  EXPECT_TRUE(!first || !first->isVisible());
  EXPECT_EQ(sales().size(), 3u);
  p.showUpiQrDialog();
  settle();
  dialog = nullptr;
  // The closed dialog may still be a child of the page, so the visible one is picked.
  for (auto* d : page->findChildren<PosUpiQrDialog*>())
    if (d->isVisible()) dialog = d;
  ASSERT_TRUE(dialog);
  dialog->findChild<QPushButton*>("pos:upiReceived")->click();
  settle();
  ASSERT_EQ(sales().size(), 4u);
  const std::optional<Invoice> stored = saleNumbered("POS-004");
  ASSERT_TRUE(stored);
  const Invoice& sale = *stored;
  EXPECT_EQ(sale.paymentMode, PaymentMode::upi);
  // The money must show up as one deposit in the chosen account, not in the default one.
  const auto rows = db().query("SELECT type, bankAccountId, amount FROM bank_transactions WHERE linkedInvoiceId = ?",
                                {*sale.id});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]["type"].get<std::string>(), "deposit");
  EXPECT_EQ(rows[0]["bankAccountId"].get<qint64>(), bankId);
  EXPECT_DOUBLE_EQ(rows[0]["amount"].get<double>(), 181);
  // Cash names no account.
  p.setPaymentMode(PaymentMode::cash);
  EXPECT_TRUE(account->isHidden());
}

TEST_F(PosScreenTest, NarrowCounterUsesTabsAndABottomBar) {
  // At this width the catalog and the cart share the space as tabs instead of standing side by
  // side.
  auto& p = open({700, 900});
  EXPECT_TRUE(child<QPushButton>("pos:tabCatalog")->isVisible());
  EXPECT_EQ(child<QPushButton>("pos:tabCatalog")->text(), "Catalog (2)");
  EXPECT_FALSE(child<QWidget>("pos:bottomBar")->isVisible());
  p.addItem(breadId);
  settle();
  EXPECT_TRUE(child<QWidget>("pos:bottomBar")->isVisible());
  EXPECT_EQ(text("pos:bottomCount"), "1 Items in cart");
  // The tab shows the rounded total, 117 for the bread's 117.41.
  EXPECT_EQ(child<QPushButton>("pos:tabCart")->text(), "Cart (1)  ₹ 117.00");
  screenshot("pos_counter_narrow");
  child<QPushButton>("pos:viewCart")->click();
  settle();
  EXPECT_EQ(p.mobileTab(), 1);
  // The bar leads to the cart, so it goes away once the cart itself is showing.
  EXPECT_FALSE(child<QWidget>("pos:bottomBar")->isVisible());
  EXPECT_TRUE(child<QWidget>("pos:cartSection")->isVisible());
  screenshot("pos_counter_narrow_cart");
}

TEST_F(PosScreenTest, ClosingAsksWhileBillsWouldBeLost) {
  auto& p = open();
  p.requestClose();
  EXPECT_EQ(questions, 0);
  EXPECT_EQ(closes, 1);
  p.addItem(teaId);
  // Holding empties the cart, so the question that follows is asked for the held bill alone.
  p.holdCurrentCart();
  confirmAnswer = false;
  p.requestClose();
  EXPECT_EQ(questions, 1);
  EXPECT_EQ(closes, 1);
  confirmAnswer = true;
  p.requestClose();
  EXPECT_EQ(closes, 2);
}

TEST_F(PosScreenTest, ChargingNeedsTheRightToCreateSales) {
  auto& p = open();
  p.addItem(teaId);
  // The user changes after the page is open and the line is added, so the right has to be checked
  // at the moment of charging.
  state->setCurrentUser(staffWith({{"Sale", {"view"}}}));
  EXPECT_FALSE(p.completeSale());
  EXPECT_TRUE(sales().empty());
}

}  // namespace
}  // namespace zelk::test
