/*
 * Checks how the sale editor's draft reacts when its party changes. Each test opens an editor over
 * the app state that SetUp has given two customers, one with an address and 800 loyalty points,
 * one with neither, and then drives CreateSaleScreenState directly and reads back its draft. The
 * search test needs no editor: it filters the customer list through a static function.
 */
#include "sale_editor_fixture.h"

#include "screens/sales/create_sale_screen_state.h"

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

class SalePartyTest : public SaleEditorTest {
 protected:
  Party withAddress, without;

  void SetUp() override {
    SaleEditorTest::SetUp();
    Party a;
    a.name = QStringLiteral("A");
    a.phone = QStringLiteral("9812345678");
    a.address = QStringLiteral("12 Main Road");
    a.gstin = QStringLiteral("10ABCDE1234F1Z5");
    a.loyaltyPoints = 800;
    a.type = PartyType::customer;
    // The party that addParty hands back is kept rather than the local one, since the tests pass
    // it to chooseCustomer as a stored customer.
    withAddress = app->addParty(a);
    Party b;
    b.name = QStringLiteral("B");
    b.phone = QStringLiteral("-");
    b.type = PartyType::customer;
    without = app->addParty(b);
  }
};

TEST_F(SalePartyTest, TheSearchMatchesNamePhoneOrGstinInListOrder) {
  // The third customer, Asha, comes from the base fixture, so a change to her name or phone there
  // alters these expected lists.
  const auto customers = app->customers();
  const struct {
    QString query;
    QStringList names;
  } cases[] = {
      {QString(), {"A", "Asha", "B"}},
      {QStringLiteral("98"), {"A", "Asha"}},
      {QStringLiteral("abcde"), {"A"}},  // a GSTIN stored in capitals
      {QStringLiteral(" a"), {}},        // the blank counts
      {QStringLiteral("zz"), {}},
  };
  for (const auto& c : cases) {
    QStringList names;
    for (const Party& p : CreateSaleScreenState::filterCustomers(customers, c.query)) names << p.name;
    EXPECT_EQ(names, c.names) << c.query.toStdString();
  }
}

TEST_F(SalePartyTest, AddressesFollowTheCustomerAndTheWalkInReceivesCash) {
  auto editor = open();
  // A priced row gives the bill a total above zero; otherwise the walk-in check on the received
  // amount could pass by comparing zero with zero.
  setRow(*editor, 0, QStringLiteral("Pen"), QStringLiteral("1"), QStringLiteral("100"));
  editor->chooseCustomer(withAddress);
  EXPECT_EQ(editor->draft().paymentType, QStringLiteral("Credit"));
  EXPECT_EQ(editor->draft().phone, QStringLiteral("9812345678"));
  EXPECT_EQ(editor->draft().billingAddress, QStringLiteral("12 Main Road"));

  editor->chooseCustomer(without);
  // Choosing a customer without an address must clear the one copied from the customer before.
  EXPECT_EQ(editor->draft().billingAddress, QString());
  EXPECT_EQ(editor->draft().shippingAddress, QString());
  EXPECT_EQ(editor->draft().phone, QStringLiteral("-"));

  editor->chooseWalkIn();
  EXPECT_FALSE(editor->draft().selectedParty.has_value());
  EXPECT_EQ(editor->draft().paymentType, QStringLiteral("Cash"));
  EXPECT_TRUE(editor->draft().isCashSale);
  EXPECT_DOUBLE_EQ(editor->draft().received.toDouble(), editor->totals().grandTotal);
}

TEST_F(SalePartyTest, ARedemptionIsDroppedWhenThePartyChanges) {
  const struct {
    const char* step;
    std::function<void(CreateSaleScreenState&)> act;
  } steps[] = {
      {"another party", [this](CreateSaleScreenState& e) { e.chooseCustomer(without); }},
      {"clear", [](CreateSaleScreenState& e) { e.clearParty(); }},
      {"walk-in", [](CreateSaleScreenState& e) { e.chooseWalkIn(); }},
      {"start new", [](CreateSaleScreenState& e) { e.resetNewInvoice(); }},
  };
  for (const auto& step : steps) {
    auto editor = open();
    editor->chooseCustomer(withAddress);
    editor->draft().redeemLoyalty = true;
    // The redemption is written straight into the draft, 525 of the party's 800 points, so each
    // step starts with something to drop.
    editor->draft().redeemPoints = QStringLiteral("525");
    step.act(*editor);
    EXPECT_FALSE(editor->draft().redeemLoyalty) << step.step;
    EXPECT_TRUE(editor->draft().redeemPoints.isEmpty()) << step.step;
  }
  // Choosing the same party again keeps it.
  auto editor = open();
  editor->chooseCustomer(withAddress);
  editor->draft().redeemLoyalty = true;
  editor->chooseCustomer(withAddress);
  EXPECT_TRUE(editor->draft().redeemLoyalty);
}

}  // namespace
}  // namespace zelk::test
