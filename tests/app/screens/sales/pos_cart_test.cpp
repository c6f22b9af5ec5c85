#include "screens/sales/pos_cart.h"

#include <gtest/gtest.h>

namespace zelk {
namespace {

Item product(qint64 id, const char* name, double price, double rate) {
  Item i;
  i.id = id;
  i.name = QString::fromLatin1(name);
  i.salePrice = price;
  i.taxRate = rate;
  i.unit = QStringLiteral("Pcs");
  return i;
}

// Item prices include GST; the counter prices its lines without it.
const Item kBread = product(1, "Milk Bread", 117.41, 18);
const Item kTea = product(2, "Tea Pack", 42.00, 5);

// 99.50 at 18 % and 2 × 40.00 at 5 %.
PosCart sampleCart() {
  PosCart cart;
  cart.add(kBread);
  cart.add(kTea);
  cart.add(kTea);
  return cart;
}

TEST(PosCart, TotalsOfTheCounter) {
  struct Case {
    const char* what;
    double discount;
    bool percent;
    double cash;
    double subtotal, discountAmount, taxable, tax, raw, total, roundOff, change;
  };
  const Case cases[] = {
      // The discount lowers every line's taxable value in paise (9.95 and 8.00), and each line's
      // tax is worked out again on what is left: 2 × 8.06 + 2 × 1.80.
      {"10 % off, 200 tendered", 10, true, 200, 179.49, 17.95, 161.54, 19.72, 181.26, 181, -0.26, 19},
      // The buyer pays the prices with tax in them, each head in paise: 117.41 holds 2 × 8.96, and
      // 84.00 holds 2 × 2.00.
      {"no discount, too little tendered", 0, false, 100, 179.49, 0, 179.49, 21.92, 201.41, 201, -0.41, 0},
      // Mended: a discount never exceeds the subtotal, so the stored figures always add up.
      {"flat above the subtotal", 500, false, 0, 179.49, 179.49, 0, 0, 0, 0, 0, 0},
      {"150 % is 100 %", 150, true, 0, 179.49, 179.49, 0, 0, 0, 0, 0, 0},
      {"negative is none", -20, false, 0, 179.49, 0, 179.49, 21.92, 201.41, 201, -0.41, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PosCart cart = sampleCart();
    cart.setDiscount(c.discount, c.percent);
    cart.setCashReceived(c.cash);
    EXPECT_NEAR(cart.subtotal(), c.subtotal, 1e-9);
    EXPECT_NEAR(cart.discountAmount(), c.discountAmount, 1e-9);
    EXPECT_NEAR(cart.taxableSubtotal(), c.taxable, 1e-9);
    EXPECT_NEAR(cart.totalTax(), c.tax, 1e-9);
    EXPECT_NEAR(cart.rawGrandTotal(), c.raw, 1e-9);
    EXPECT_DOUBLE_EQ(cart.grandTotal(), c.total);
    EXPECT_NEAR(cart.roundOff(), c.roundOff, 1e-9);
    EXPECT_NEAR(cart.changeDue(), c.change, 1e-9);
    EXPECT_EQ(cart.totalQuantity(), 3);
    const Invoice sale = cart.buildSale("POS-001", "15/12/2026");
    EXPECT_NEAR(sale.subtotal - sale.discountAmount + sale.taxAmount + sale.roundOff, sale.grandTotal, 1e-9);
    // The stored lines carry their share, so the returns read the same tax from them.
    double lineTax = 0;
    for (const InvoiceItem& line : sale.items) lineTax += line.taxAmount;
    EXPECT_NEAR(lineTax, sale.taxAmount, 1e-9);
  }
}

TEST(PosCart, LinesCountUpAtTheirFirstPriceAndGoAtZero) {
  PosCart cart = sampleCart();
  ASSERT_EQ(cart.lines().size(), 2u);
  EXPECT_DOUBLE_EQ(cart.lines()[0].unitPrice, 99.50);
  EXPECT_DOUBLE_EQ(cart.lines()[1].quantity, 2);
  EXPECT_NEAR(cart.lines()[1].taxAmount, 4.0, 1e-9);
  EXPECT_NEAR(cart.lines()[1].totalAmount, 84.0, 1e-9);
  EXPECT_NEAR(cart.lines()[0].totalAmount, 117.41, 1e-9);

  Item dearer = kTea;
  dearer.salePrice = 57.75;
  dearer.name = QStringLiteral("Tea Pack 250g");
  cart.add(dearer);
  EXPECT_DOUBLE_EQ(cart.lines()[1].quantity, 3);
  EXPECT_DOUBLE_EQ(cart.lines()[1].unitPrice, 40);
  EXPECT_EQ(cart.lines()[1].itemName, "Tea Pack 250g");

  cart.step(0, -1);
  ASSERT_EQ(cart.lines().size(), 1u);
  EXPECT_EQ(cart.lines()[0].itemName, "Tea Pack 250g");
  cart.step(0, +1);
  EXPECT_DOUBLE_EQ(cart.lines()[0].quantity, 4);
  cart.step(5, -1);  // no such line
  EXPECT_EQ(cart.lines().size(), 1u);
}

TEST(PosCart, CashModeTendersTheTotalOnlyWhenNothingWasTendered) {
  PosCart cart = sampleCart();
  cart.setPaymentMode(PaymentMode::upi);
  cart.setPaymentMode(PaymentMode::cash);
  EXPECT_DOUBLE_EQ(cart.cashReceived(), 201);
  cart.setCashReceived(300);
  cart.setPaymentMode(PaymentMode::upi);
  cart.setPaymentMode(PaymentMode::cash);
  EXPECT_DOUBLE_EQ(cart.cashReceived(), 300);
}

TEST(PosCart, SaleRecordAndCreditNeedsACustomer) {
  PosCart cart = sampleCart();
  // 10 % off lowers the taxable value and its tax: 181.27 rounds to 181.
  cart.setDiscount(10, true);
  Invoice cash = cart.buildSale("POS-001", "15/12/2026");
  EXPECT_EQ(cash.partyName, "Cash Customer");
  EXPECT_FALSE(cash.partyId);
  EXPECT_DOUBLE_EQ(cash.paidAmount, 181);
  EXPECT_DOUBLE_EQ(cash.balanceDue, 0);
  EXPECT_EQ(cash.date, "15/12/2026");
  EXPECT_EQ(cash.items.size(), 2u);

  cart.setPaymentMode(PaymentMode::credit);
  EXPECT_EQ(cart.chargeRefusal(), QStringLiteral("Select a customer for a credit sale."));
  Party asha;
  asha.id = 7;
  asha.name = QStringLiteral("Asha Stores");
  asha.phone = QStringLiteral("98765 12345");
  cart.setCustomer(asha);
  EXPECT_EQ(cart.chargeRefusal(), std::nullopt);
  const Invoice credit = cart.buildSale("POS-002", "15/12/2026");
  EXPECT_EQ(credit.partyId, 7);
  EXPECT_EQ(credit.partyPhone, "98765 12345");
  EXPECT_DOUBLE_EQ(credit.paidAmount, 0);
  EXPECT_DOUBLE_EQ(credit.balanceDue, 181);
  EXPECT_EQ(credit.paymentMode, PaymentMode::credit);
  EXPECT_TRUE(PosCart().chargeRefusal().has_value());

  // The receiving account is named on a UPI or bank sale only, and stays for the next bill.
  cart.setReceivingAccount(QStringLiteral("Main Current"));
  EXPECT_FALSE(cart.buildSale("POS-003", "15/12/2026").notes);
  for (const PaymentMode mode : {PaymentMode::upi, PaymentMode::bankTransfer}) {
    cart.setPaymentMode(mode);
    EXPECT_EQ(cart.buildSale("POS-003", "15/12/2026").notes, QStringLiteral("[Bank: Main Current]"));
  }
  cart.startNewBill();
  EXPECT_EQ(cart.receivingAccount(), "Main Current");
  EXPECT_FALSE(cash.notes);
}

TEST(PosCart, HoldAndResumeKeepLinesCustomerAndDiscount) {
  const QDateTime at(QDate(2026, 12, 15), QTime(14, 5));
  PosCart cart = sampleCart();
  Party asha;
  asha.id = 7;
  asha.name = QStringLiteral("Asha Stores");
  cart.setCustomer(asha);
  cart.setDiscount(10, true);
  cart.setPaymentMode(PaymentMode::upi);
  cart.hold("POS-001", at);
  ASSERT_EQ(cart.held().size(), 1u);
  EXPECT_NEAR(cart.held()[0].heldAmount(), 201.41, 1e-9);
  EXPECT_DOUBLE_EQ(cart.held()[0].totalQuantity(), 3);
  EXPECT_TRUE(cart.isEmpty());
  EXPECT_FALSE(cart.customer());
  EXPECT_DOUBLE_EQ(cart.discountValue(), 0);
  EXPECT_TRUE(cart.isPercentDiscount());
  EXPECT_EQ(cart.paymentMode(), PaymentMode::upi);

  // Resuming over a bill with lines holds that one first, at the end of the queue.
  cart.add(kTea);
  EXPECT_EQ(cart.resume(0, "POS-002", at), QStringLiteral("POS-001"));
  ASSERT_EQ(cart.held().size(), 1u);
  EXPECT_EQ(cart.held()[0].billNumber, "POS-002");
  EXPECT_EQ(cart.lines().size(), 2u);
  ASSERT_TRUE(cart.customer());
  EXPECT_EQ(cart.customer()->id, 7);
  EXPECT_DOUBLE_EQ(cart.discountValue(), 10);
  EXPECT_DOUBLE_EQ(cart.grandTotal(), 181);

  EXPECT_EQ(cart.resume(3, "POS-003", at), std::nullopt);
  cart.removeHeld(0);
  EXPECT_TRUE(cart.held().empty());

  cart.hold("POS-003", at);
  cart.add(kBread);
  cart.startNewBill();
  EXPECT_TRUE(cart.isEmpty());
  EXPECT_EQ(cart.held().size(), 1u);
}

}  // namespace
}  // namespace zelk
