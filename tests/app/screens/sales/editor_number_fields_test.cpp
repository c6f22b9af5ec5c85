/*
 * Tries number fields with texts such as "5abc" and checks that a text which is no number is
 * refused by name, not read in part or as nothing. One table of texts drives three tests: the
 * first saves through the sale editor and then checks documents, stock and balance, the second
 * asks what blocks the save of a purchase draft, and the third types into the fields of other
 * editors and reads their mark. The remaining tests follow single cases down to exact messages,
 * tooltips and saved pictures.
 */
#include "sale_editor_fixture.h"

#include "screens/cash_bank/adjust_cash_dialog.h"
#include "screens/expenses/expense_dialog.h"
#include "screens/items/add_item_dialog.h"
#include "screens/items/adjust_stock_dialog.h"
#include "screens/items/edit_item_dialog.h"
#include "screens/parties/add_party_dialog.h"
#include "screens/parties/edit_party_dialog.h"
#include "screens/payments/payment_editor.h"
#include "screens/payments/payment_side.h"
#include "screens/purchases/add_item_to_purchase_screen.h"
#include "screens/purchases/purchase_draft.h"
#include "screens/purchases/purchase_editor.h"
#include "screens/sales/add_item_to_sale_screen.h"
#include "screens/sales/pos_discount_dialog.h"
#include "screens/sales/sale_totals_panel.h"
#include "support/test_env.h"
#include "widgets/number_field_mark.h"
#include "widgets/theme.h"

#include <QDir>
#include <QLineEdit>
#include <QTest>

#include <functional>
#include <memory>

namespace zelk::test {
namespace {

// The texts every number field is tried with, and whether it takes them (no field here takes
// a negative).
const std::pair<const char*, bool> kTexts[] = {{"5abc", false}, {"abc", false}, {"1a0", false},
                                               {"1,00,000", true}, {"-5", false}, {"1e3", false},
                                               {"", true},         {" 12 ", true}};

using SaleField = std::function<void(CreateSaleScreenState&, const QString&)>;

// Every number field of the sale editor, on both layouts (they write the same draft).
const std::vector<std::pair<const char*, SaleField>> kSaleFields = {
    {"Qty (row 1)", [](CreateSaleScreenState& e, const QString& t) { e.setRowText(0, CreateSaleScreenState::RowText::qty, t); }},
    {"Price/Unit (row 1)",
     [](CreateSaleScreenState& e, const QString& t) { e.setRowText(0, CreateSaleScreenState::RowText::rate, t); }},
    {"Discount %", [](CreateSaleScreenState& e, const QString& t) { e.draft().billDiscountPercent = t; }},
    {"Discount", [](CreateSaleScreenState& e, const QString& t) { e.draft().billDiscountAmount = t; }},
    {"Freight", [](CreateSaleScreenState& e, const QString& t) { e.draft().freight = t; }},
    {"Additional Charges", [](CreateSaleScreenState& e, const QString& t) { e.draft().additionalCharges = t; }},
    {"Other Charges", [](CreateSaleScreenState& e, const QString& t) { e.draft().otherCharges = t; }},
    {"Received",
     [](CreateSaleScreenState& e, const QString& t) {
       // The tick comes first and the text last, so the text under test is the last thing put in
       // before the save.
       e.setReceivedTicked(true, 2);
       e.setReceivedText(t);
     }},
};

// A refused save names the field and writes nothing: no document, no stock moved, no balance.
TEST_F(SaleEditorTest, EveryNumberFieldOfTheSaleEditorIsReadStrictly) {
  // Eight fields times eight texts give 64 rounds on one app. The editor is new in each round, but
  // documents, stock and the party's balance carry over from the saves that went through.
  for (const auto& [field, put] : kSaleFields) {
    for (const auto& [text, takes] : kTexts) {
      SCOPED_TRACE(std::string(field) + " = '" + text + "'");
      // Read anew in each round, because an accepted save in an earlier round may have added a
      // document.
      const size_t before = app->invoices().size();
      auto editor = open();
      choose(*editor, asha);
      // A row with plain numbers, so that only the text under test can be refused as a number. It
      // must be filled before the put, which overwrites part of it for the quantity and price
      // fields.
      setRow(*editor, 0, QStringLiteral("Pen"), QStringLiteral("1"), QStringLiteral("100"));
      put(*editor, QString::fromUtf8(text));
      const auto outcome = saveAndSettle(*editor);
      // A charge may take something off the bill.
      const bool charge = std::string(field).find("Charges") != std::string::npos;
      // The table lists "-5" as not taken; the two fields with "Charges" in their label are the
      // exception. Freight does not match, so "-5" must still be refused there.
      if (takes || (charge && std::string(text) == "-5")) {
        // "1,00,000" pens are more than the stock; only the number reading is checked here.
        EXPECT_FALSE(outcome.message.contains(QStringLiteral("is not a number"))) << outcome.message.toStdString();
        continue;
      }
      EXPECT_EQ(outcome.status, CreateSaleScreenState::SaveOutcome::Status::refused);
      // The label in the table doubles as the start of the message, so a label renamed in the
      // editor has to be renamed here too. The words after the quoted text are left open.
      EXPECT_TRUE(outcome.message.startsWith(QString::fromUtf8(field) + QStringLiteral(": \""))) << outcome.message.toStdString();
      EXPECT_EQ(app->invoices().size(), before);
    }
  }
  const Item* pen = nullptr;
  // Item and party are looked up again after the last save, because the figures must be the app's
  // present ones; the fixture's party serves only for its id.
  for (const Item& i : app->items())
    if (i.name == QLatin1String("Pen")) pen = &i;
  ASSERT_TRUE(pen);
  const Party* stored = nullptr;
  for (const Party& p : app->parties())
    if (p.id == asha.id) stored = &p;
  ASSERT_TRUE(stored);
  // Only the saves that took their text moved anything; none of the refused ones did.
  double sold = 0;
  double owed = 0;
  // The expected figures come from the documents that were stored, as the number of accepted saves
  // is not fixed here.
  for (const Invoice& d : app->invoices()) {
    for (const InvoiceItem& line : d.items) sold += line.quantity;
    owed += d.balanceDue;
  }
  // The pens start at 10. A refused save that took one pen but left no document would put the
  // stock one below 10 minus the sum of the stored lines.
  EXPECT_DOUBLE_EQ(pen->stockQuantity, 10 - sold);
  EXPECT_DOUBLE_EQ(stored->currentBalance, owed);
}

// "5abc" in Received on a bill of 13,750 is refused, never stored as fully received.
TEST_F(SaleEditorTest, TextInReceivedIsNeverTheBillTotal) {
  auto editor = open();
  choose(*editor, asha);
  setRow(*editor, 0, QStringLiteral("Pen"), QStringLiteral("1"), QStringLiteral("13750"), 0);
  editor->choosePaymentType(QStringLiteral("Cash"));
  editor->setReceivedText(QStringLiteral("5abc"));
  // The text counts as nothing received even before the save. Reading only the leading 5 would
  // leave 13745 due, and taking the bill total would leave 0.
  EXPECT_DOUBLE_EQ(editor->totals().paidAmount, 0);
  EXPECT_DOUBLE_EQ(editor->totals().balanceDue, 13750);
  const auto outcome = saveAndSettle(*editor);
  EXPECT_EQ(outcome.status, CreateSaleScreenState::SaveOutcome::Status::refused);
  // The whole message is compared here, while the table test checks only its start.
  EXPECT_EQ(outcome.message, "Received: \"5abc\" is not a number.");
  EXPECT_TRUE(app->invoices().empty());
}

using PurchaseField = std::function<void(purchase::PurchaseDraft&, const QString&)>;

// Needs no fixture: it fills a draft in memory and asks saveBlock for the reason that would stop a
// save, so no document is created. An empty optional means that nothing blocks it.
TEST(PurchaseNumberFields, EveryNumberFieldOfThePurchaseEditorIsReadStrictly) {
  const std::vector<std::pair<const char*, PurchaseField>> fields = {
      {"Qty (row 1)", [](purchase::PurchaseDraft& d, const QString& t) { d.rows[0].qty = t; }},
      {"Price/Unit (row 1)", [](purchase::PurchaseDraft& d, const QString& t) { d.rows[0].rate = t; }},
      {"Discount %", [](purchase::PurchaseDraft& d, const QString& t) { d.discountPercent = t; }},
      {"Discount", [](purchase::PurchaseDraft& d, const QString& t) { d.discountAmount = t; }},
      {"Freight", [](purchase::PurchaseDraft& d, const QString& t) { d.freight = t; }},
      {"Additional Charges", [](purchase::PurchaseDraft& d, const QString& t) { d.additionalCharges = t; }},
      {"Other Charges", [](purchase::PurchaseDraft& d, const QString& t) { d.otherCharges = t; }},
      {"Paid",
       [](purchase::PurchaseDraft& d, const QString& t) {
         // Text and flag are set together, before recalculateAll runs, so the recalculation meets
         // an amount already marked as typed.
         d.paid = t;
         d.paidTyped = true;
       }},
  };
  // Static, so the empty list outlives every editor built in the loop.
  static const std::vector<Item> none;
  for (const auto& [field, put] : fields) {
    for (const auto& [text, takes] : kTexts) {
      SCOPED_TRACE(std::string(field) + " = '" + text + "'");
      // A new editor in each round keeps the text put into one field from blocking the next round.
      purchase::PurchaseEditor editor(QStringLiteral("Purchase Bills"), none);
      editor.rows()[0].name = QStringLiteral("Cement");
      editor.rows()[0].qty = QStringLiteral("1");
      // The grouped rate must itself read as a number: otherwise it would cause an "is not a
      // number" block in the rounds where the text under test is fine.
      editor.rows()[0].rate = QStringLiteral("1,00,000");
      put(editor.draft(), QString::fromUtf8(text));
      editor.recalculateAll();
      const std::optional<QString> block = purchase::saveBlock(editor.draft());
      const bool charge = std::string(field).find("Charges") != std::string::npos;
      if (takes || (charge && std::string(text) == "-5")) {
        // An accepted text may still leave a block for another reason, so only the number wording
        // is ruled out. The dereference in the failure text runs only when the check fails, and
        // then block is set.
        EXPECT_FALSE(block && block->contains(QStringLiteral("is not a number"))) << block->toStdString();
      } else {
        ASSERT_TRUE(block);
        EXPECT_TRUE(block->startsWith(QString::fromUtf8(field) + QStringLiteral(": \""))) << block->toStdString();
      }
    }
  }
}

// The number fields of the other editors and dialogs carry the same mark as the user types.
TEST_F(SaleEditorTest, EveryEditorsNumberFieldsAreMarkedAsTheUserTypes) {
  using Make = std::function<std::unique_ptr<QWidget>()>;
  AppProvider& state = *app;
  // Made by hand and not added to the app: the item and the party below only give the edit and
  // stock dialogs a record to open on.
  Item stored;
  stored.id = 1;
  stored.name = QStringLiteral("Cement");
  stored.salePrice = 400;
  Party buyer;
  buyer.id = 1;
  buyer.name = QStringLiteral("Asha Stores");
  // Fields whose save reads a minus (a party's balance owed the other way, the item editor's
  // numbers) are marked by that same rule.
  enum Minus : bool { refused = false, read = true };
  // Each entry holds a label for failures, a factory, the object names of the fields and the rule
  // for a minus. The factories run later, one per pass of the loop, and capture locals by
  // reference, so those must stay declared before the table.
  const std::vector<std::tuple<const char*, Make, std::vector<const char*>, Minus>> editors = {
      {"sale add-item page", [&] { return std::make_unique<AddItemToSaleScreen>(state, AddItemToSaleInputs{}); },
       {"addItem:quantity", "addItem:rate"}, refused},
      {"purchase add-item page", [&] { return std::make_unique<AddItemToPurchaseScreen>(state, AddItemInputs{}); },
       {"addItem:quantity", "addItem:rate"}, refused},
      {"counter discount", [] { return std::make_unique<PosDiscountDialog>(0, false); }, {"pos:discountValue"}, refused},
      {"expense", [&] { return std::make_unique<ExpenseDialog>(state, std::nullopt); }, {"expense:amount"}, refused},
      {"payment in",
       [&] {
         return std::make_unique<PaymentEditor>(state, PaymentSide::received(), std::nullopt, std::nullopt, false,
                                                nullptr, nullptr);
       },
       {"receivedAmount"}, refused},
      {"adjust cash", [&] { return std::make_unique<AdjustCashDialog>(nullptr, state); }, {"field:amount"}, refused},
      {"item editor, full",
       [&] { return std::make_unique<AddItemDialog>(state, QSize(1366, 768), AddItemOptions{}, ItemEditorHooks{}); },
       {"salePrice", "purchasePrice", "openingStock", "minimumStock"}, read},
      {"item editor, compact",
       [&] { return std::make_unique<AddItemDialog>(state, QSize(400, 800), AddItemOptions{}, ItemEditorHooks{}); },
       {"salePrice", "purchasePrice", "openingStock", "minimumStock"}, read},
      {"item edit dialog", [&] { return std::make_unique<EditItemDialog>(state, stored); },
       {"editSalePrice", "editPurchasePrice", "editMrp"}, read},
      {"adjust stock", [&] { return std::make_unique<AdjustStockDialog>(state, stored); }, {"items:adjustQuantity"},
       refused},
      {"party editor",
       [&] { return std::make_unique<AddPartyDialog>(nullptr, state, QString(), PartyType::customer, nullptr); },
       {"party:opening", "party:credit"}, read},
      {"party edit dialog",
       [&] {
         return std::make_unique<EditPartyDialog>(nullptr, state, buyer, EditPartyDialog::Variant::partiesPage, nullptr);
       },
       {"editParty:opening", "editParty:credit"}, read},
  };
  for (const auto& [editor, make, names, minus] : editors) {
    const std::unique_ptr<QWidget> widget = make();
    for (const char* name : names) {
      auto* field = widget->findChild<QLineEdit*>(QString::fromLatin1(name));
      // A renamed field ends the whole test here, before the null pointer could be used.
      ASSERT_TRUE(field) << editor << " " << name;
      for (const auto& [text, takes] : kTexts) {
        // Without this the texts would run together: "abc" after "5abc" would be tried as
        // "5abcabc". It also removes a value the dialog filled in, and leaves the field empty for
        // the "" case, which sends no keys.
        field->clear();
        // Keys are sent instead of calling setText because only typing makes QLineEdit emit
        // textEdited. A field that dropped letters would keep "5" from "5abc", show no problem and
        // fail the check.
        QTest::keyClicks(field, QString::fromUtf8(text));
        // For "-5" the editor's own rule replaces the table's: "party:opening" must stay unmarked,
        // "expense:amount" must be marked.
        const bool expected = std::string(text) == "-5" ? minus == read : takes;
        EXPECT_EQ(numberFieldProblem(field).isEmpty(), expected) << editor << " " << name << " = '" << text << "'";
      }
    }
  }
}

// The red mark as a user sees it, in the sale editor's totals.
TEST_F(SaleEditorTest, TheTotalsPanelMarksAReceivedAmountThatIsNoNumber) {
  theme::apply();
  auto editor = open();
  choose(*editor, asha);
  setRow(*editor, 0, QStringLiteral("Pen"), QStringLiteral("1"), QStringLiteral("13750"), 0);
  editor->choosePaymentType(QStringLiteral("Cash"));
  SaleTotalsPanel panel(*editor);
  panel.resize(420, 640);
  panel.show();
  auto* received = panel.findChild<QLineEdit*>(QStringLiteral("sale:received"));
  ASSERT_TRUE(received);
  // Typing then replaces whatever the field already shows; added to an earlier value, the text
  // would no longer match the quoted "5abc".
  received->selectAll();
  QTest::keyClicks(received, QStringLiteral("5abc"));
  EXPECT_EQ(numberFieldProblem(received), "\"5abc\" is not a number");
  EXPECT_EQ(received->toolTip(), "\"5abc\" is not a number");
  // The panel works on this same editor, so its totals must still show the full amount due after
  // the typing.
  EXPECT_DOUBLE_EQ(editor->totals().balanceDue, 13750);
  const QString dir = outputDir() + "/sales";
  // Saving a picture does not create missing folders, so the path is made first.
  QDir().mkpath(dir);
  // Only the writing of the picture is checked, not how the mark looks in it.
  EXPECT_TRUE(panel.grab().save(dir + "/totals_received_not_a_number.png"));
}

// The same mark in the item editor's compact layout.
TEST_F(SaleEditorTest, TheItemEditorMarksAPriceThatIsNoNumber) {
  theme::apply();
  const QString dir = outputDir() + "/sales";
  QDir().mkpath(dir);
  AddItemDialog item(*app, QSize(400, 800), AddItemOptions{}, ItemEditorHooks{});
  item.show();
  auto* price = item.findChild<QLineEdit*>(QStringLiteral("salePrice"));
  ASSERT_TRUE(price);
  // Nothing is selected or cleared first, so this relies on the price of a new item starting
  // empty; a filled-in value would change the text quoted in the tooltip.
  QTest::keyClicks(price, QStringLiteral("1a0"));
  EXPECT_EQ(price->toolTip(), "\"1a0\" is not a number");
  EXPECT_TRUE(item.grab().save(dir + "/item_editor_price_not_a_number.png"));
}

}  // namespace
}  // namespace zelk::test
