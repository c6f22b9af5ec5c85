/*
 * Checks the sale editor from what is entered to what is stored: due dates, state of supply,
 * payment, remarks, loyalty points, settings and attachments. The usual path is to open an editor
 * over a fresh database, change it through its methods or through the section widgets, then
 * compare the draft, the recalculated totals and, after a save, the invoice held by the app. The
 * draft keeps amounts as text while the totals keep the numbers that count, so the two are checked
 * separately. Editors opened in one test share one app, so what one saves is there for the next.
 * Settings, company and party changes come before opening the editor that should pick them up.
 */
#include "sale_editor_fixture.h"

#include "models/sync_user.h"
#include "screens/sales/create_sale_screen_state.h"
#include "screens/sales/sale_remarks_section.h"
#include "screens/sales/sale_totals_panel.h"
#include "services/invoice_layouts/charge_lines.h"
#include "widgets/date_picker.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

// Adds a customer with points to the shared fixture, beside Asha, who is set up without any. The
// loyalty tests change copies of this party and leave the member as it was added.
class SaleBillSectionsTest : public SaleEditorTest {
 protected:
  Party rich;  // 800 points, with an address

  // The base SetUp must run first, since it creates the app that addParty needs. The returned
  // party is kept rather than the local one, because later tests look up the balance by its id.
  void SetUp() override {
    SaleEditorTest::SetUp();
    Party a;
    a.name = QStringLiteral("A");
    a.phone = QStringLiteral("9812345678");
    a.address = QStringLiteral("12 Main Road");
    a.loyaltyPoints = 800;
    a.type = PartyType::customer;
    rich = app->addParty(a);
  }

  // Opening and current balance start equal, as for an account without any movements yet.
  void addBank(const QString& display, const QString& bank, const QString& number, double opening) {
    BankAccount account;
    account.accountDisplayName = display;
    account.bankName = bank;
    account.accountNumber = number;
    account.openingBalance = opening;
    account.currentBalance = opening;
    app->addBankAccount(account);
  }
};

// Days are counted from the invoice date, across month ends. Net 30 from 20 January uses the 11
// days left in January and 19 of February; Net 60 uses 11, then the 28 of February 2025, then 21
// of March.
TEST_F(SaleBillSectionsTest, ATermSetsTheDueDateFromTheInvoiceDateAndKeepsItsDays) {
  auto editor = open();
  editor->setInvoiceDate(QDate(2025, 1, 20));
  const struct {
    const char* term;
    QDate due;
  } cases[] = {{"Net 30", {2025, 2, 19}}, {"Net 15", {2025, 2, 4}}, {"Net 60", {2025, 3, 21}}, {"Due on Receipt", {2025, 1, 20}}};
  for (const auto& c : cases) {
    // One editor goes through the terms in turn, so each choice must count from the invoice date
    // and not from the due date the previous term left.
    editor->choosePaymentTerms(QString::fromLatin1(c.term));
    EXPECT_EQ(editor->draft().dueDate, c.due) << c.term;
    EXPECT_EQ(editor->draft().paymentTerms, c.term);
  }
  editor->choosePaymentTerms(QStringLiteral("Net 30"));
  // 1 March plus the 30 days of the kept term gives 31 March. Had only the old due date been kept,
  // it would still read 19 February.
  editor->setInvoiceDate(QDate(2025, 3, 1));
  EXPECT_EQ(editor->draft().dueDate, QDate(2025, 3, 31));  // the date moves it, the term keeps its days
  EXPECT_EQ(editor->draft().paymentTerms, "Net 30");
  editor->setDueDate(QDate(2025, 4, 2));
  EXPECT_EQ(editor->draft().paymentTerms, "Net 30");  // a hand-picked date keeps the term
}

// Both ends of the range are included: a value on 1 January 2020 or 1 January 2035 stays, one a
// day outside moves to the nearer end.
TEST_F(SaleBillSectionsTest, TheDatePickerOpensAtTheValueHeldToItsRange) {
  const struct {
    QDate value, opens;
  } cases[] = {{{2025, 1, 20}, {2025, 1, 20}}, {{2019, 12, 31}, {2020, 1, 1}}, {{2035, 1, 2}, {2035, 1, 1}},
               {{2020, 1, 1}, {2020, 1, 1}},   {{2035, 1, 1}, {2035, 1, 1}}};
  for (const auto& c : cases) {
    DatePicker picker(c.value);
    EXPECT_EQ(picker.selectedDate(), c.opens) << c.value.toString().toStdString();
    EXPECT_EQ(picker.calendar()->minimumDate(), QDate(2020, 1, 1));
    EXPECT_EQ(picker.calendar()->maximumDate(), QDate(2035, 1, 1));
  }
}

// A listed state is matched without regard to case and takes the list's spelling, so the list
// stays at 36. An unknown one is appended at the end, which makes 37 and keeps the stored value
// selectable.
TEST_F(SaleBillSectionsTest, StateOfSupplyOffersEveryStateAndKeepsAnOutsideOne) {
  auto editor = open();
  EXPECT_EQ(editor->stateOfSupplyChoices().size(), 36);
  editor->setStateOfSupply(QStringLiteral("goa"));
  EXPECT_EQ(editor->draft().stateOfSupply, "Goa") << "spelled as the list spells it";
  EXPECT_EQ(editor->stateOfSupplyChoices().size(), 36);
  editor->setStateOfSupply(QStringLiteral("Sea View"));
  EXPECT_EQ(editor->stateOfSupplyChoices().size(), 37);
  EXPECT_EQ(editor->stateOfSupplyChoices().last(), "Sea View");
}

// The state of supply opens on the company's, follows each chosen customer (its GSTIN first),
// says how the bill will be taxed, and is stored and read back on edit and copy.
TEST_F(SaleBillSectionsTest, TheStateOfSupplyFollowsTheCustomerAndIsStored) {
  // The GSTIN is cleared so that the company's state can come only from the state column. The SQL
  // goes past the app, hence the reload that follows; without it the editor would open on the data
  // loaded earlier.
  db().execute("UPDATE businesses SET state = 'Maharashtra', gstin = NULL WHERE id = 1");
  app->loadAllData();
  Party inGoa;
  inGoa.name = QStringLiteral("Goa Mart");
  inGoa.phone = QStringLiteral("9822000000");
  inGoa.state = QStringLiteral("Goa");
  inGoa = app->addParty(inGoa);
  // The copy still says Goa while its GSTIN starts with 29, the code of Karnataka, so the two
  // sources disagree and the check below shows which one wins. It is not added to the app, only
  // handed to the editor.
  Party registered = inGoa;
  registered.gstin = QStringLiteral("29ABCDE1234F1Z5");

  auto editor = openLabel(QStringLiteral("Sale Invoice"));
  EXPECT_EQ(editor->draft().stateOfSupply, "Maharashtra");
  EXPECT_EQ(editor->supplyTaxText(), "CGST + SGST · intra-state supply in 27-Maharashtra");
  editor->chooseCustomer(registered);
  EXPECT_EQ(editor->draft().stateOfSupply, "Karnataka") << "the GSTIN's code outweighs the chosen state";
  // Going back to a walk-in must drop the last customer's state and return to the company's, or
  // the bill would stay taxed as inter-state.
  editor->chooseWalkIn();
  EXPECT_EQ(editor->draft().stateOfSupply, "Maharashtra");
  editor->chooseCustomer(inGoa);
  EXPECT_EQ(editor->draft().stateOfSupply, "Goa");
  EXPECT_EQ(editor->supplyTaxText(), "IGST · inter-state supply to 30-Goa");
  // Kerala is neither the company's state nor the customer's, so finding it after the save proves
  // that the bill's own value was stored and not worked out afresh.
  editor->setStateOfSupply(QStringLiteral("Kerala"));
  setRow(*editor, 0, QStringLiteral("Pen"), QStringLiteral("1"), QStringLiteral("100"));
  const auto saved = saveAndSettle(*editor);
  ASSERT_EQ(saved.status, CreateSaleScreenState::SaveOutcome::Status::saved) << saved.message.toStdString();

  const Invoice sale = onlyDocument(InvoiceType::sale);
  EXPECT_EQ(sale.stateOfSupply, "Kerala");
  EXPECT_EQ(edit(sale)->draft().stateOfSupply, "Kerala") << "read back, not taken again from the party";
  EXPECT_EQ(edit(sale, QStringLiteral("Sale Invoice"), true)->draft().stateOfSupply, "Kerala") << "a copy keeps it";
}

// The same payment type acts differently by where it is chosen. The drop-down sets both the amount
// and the tick, while the dialog keeps a positive received amount and leaves the tick alone on
// Credit.
TEST_F(SaleBillSectionsTest, PaymentTypesOfTheDropDownAndOfTheDialogDiffer) {
  addBank(QStringLiteral("HDFC Current"), QStringLiteral("HDFC"), QStringLiteral("5010"), 2500);
  addBank(QStringLiteral("HDFC Savings"), QStringLiteral("HDFC"), QStringLiteral("5020"), 100);
  addBank(QStringLiteral("ICICI"), QStringLiteral("ICICI"), QStringLiteral("6010"), 0);
  SaleEditorInputs in;
  // The order's payment method is what adds the last entry, UPI / Online; the editor opened later
  // in this test has no order.
  in.onlineOrder = QVariantMap{{"customerName", "Ravi"}, {"paymentMethod", "ONLINE_UPI"}};
  auto online = open(in);
  // One entry per account, after the fresh book's own account; the order's type comes last.
  EXPECT_EQ(online->paymentTypeChoices().join("|"),
            "Cash|Bank Transfer|UPI / QR|Cheque|Credit|Bank: Primary Bank Account|Bank: HDFC Current|"
            "Bank: HDFC Savings|Bank: ICICI|UPI / Online");
  // The order was paid by UPI: into the account shown beside it, the fresh book's own first.
  EXPECT_TRUE(online->showsPaymentAccount());
  // Stops the test here if no account is set, since the next line dereferences it.
  ASSERT_TRUE(online->paymentAccount());
  EXPECT_EQ(online->paymentAccount()->accountDisplayName, "Primary Bank Account");

  auto editor = open();
  // The row has the default tax rate of 18, yet the expected total is 10 × 100 = 1000: the tax is
  // contained in the rate and not added on top.
  setRow(*editor, 0, QStringLiteral("Pen"), QStringLiteral("10"), QStringLiteral("100"));  // 1000
  // The drop-down replaces the received amount; the dialog keeps a positive one.
  editor->draft().received = QStringLiteral("500");
  // The 500 was written straight into the draft and not through setReceivedText, so it does not
  // count as typed by hand. That is why the drop-down may replace it below; a typed amount would
  // survive, as a later test requires.
  editor->choosePaymentInDialog(QStringLiteral("Cash"));
  EXPECT_EQ(editor->draft().received, "500");
  EXPECT_TRUE(editor->draft().isCashSale && editor->draft().isReceived);
  // 1000 less the 500 kept by the dialog.
  EXPECT_DOUBLE_EQ(editor->totals().balanceDue, 500);
  editor->choosePaymentType(QStringLiteral("Cash"));
  EXPECT_EQ(editor->draft().received, "1000");

  editor->choosePaymentInDialog(QStringLiteral("Credit"));
  EXPECT_EQ(editor->draft().received, "0");
  EXPECT_TRUE(editor->draft().isReceived);  // the dialog leaves the tick
  EXPECT_FALSE(editor->draft().isCashSale);
  // Credit has just set the amount to 0, so the dialog finds no positive amount to keep and fills
  // in the total.
  editor->choosePaymentInDialog(QStringLiteral("Bank: HDFC Savings"));
  EXPECT_EQ(editor->draft().received, "1000");  // nothing received: the grand total
  ASSERT_TRUE(editor->paymentAccount());
  // Two accounts share the bank name HDFC, so the number tells whether the right one was taken.
  EXPECT_EQ(editor->paymentAccount()->accountNumber, "5020");
  editor->choosePaymentType(QStringLiteral("Credit"));
  EXPECT_FALSE(editor->draft().isReceived);
  EXPECT_EQ(editor->draft().received, "0");
}

// Typing in Received without ticking the box still counts what was typed.
TEST_F(SaleBillSectionsTest, ATypedReceivedAmountCountsWithoutTheTick) {
  auto editor = open();
  // The customer is chosen without a payment type, so the bill starts unticked and the tick seen
  // later can come only from typing.
  choose(*editor, asha);
  setRow(*editor, 0, QStringLiteral("Pen"), QStringLiteral("1"), QStringLiteral("100"), 0);
  ASSERT_FALSE(editor->draft().isReceived);
  SaleTotalsPanel panel(*editor);
  panel.show();
  // The widgets are found by object name, so renaming them in the panel breaks these lookups and
  // not the build.
  auto* received = panel.findChild<QLineEdit*>(QStringLiteral("sale:received"));
  auto* box = panel.findChild<QCheckBox*>(QStringLiteral("sale:receivedBox"));
  ASSERT_TRUE(received && box);
  // Selecting first makes the keys replace whatever the field holds instead of being added to it.
  // Key events are used because QLineEdit::setText does not emit textEdited, which a user's typing
  // does.
  received->selectAll();
  QTest::keyClicks(received, QStringLiteral("50"));
  EXPECT_TRUE(box->isChecked());
  // 50 of the 100 is paid and 50 stays due; the same split must be found in the stored invoice,
  // not just on the screen.
  EXPECT_DOUBLE_EQ(editor->totals().paidAmount, 50);
  EXPECT_DOUBLE_EQ(editor->totals().balanceDue, 50);
  ASSERT_EQ(saveAndSettle(*editor).status, CreateSaleScreenState::SaveOutcome::Status::saved);
  const Invoice& stored = onlyDocument(InvoiceType::sale);
  EXPECT_DOUBLE_EQ(stored.paidAmount, 50);
  EXPECT_DOUBLE_EQ(stored.balanceDue, 50);
}

// A typed amount is what was received: no payment type, switch or later edit of the bill
// replaces it; ticking the box again hands the field back to the total.
TEST_F(SaleBillSectionsTest, NoPaymentTypeReplacesATypedReceivedAmount) {
  using Change = std::function<void(CreateSaleScreenState&)>;
  // The names serve the trace of a failing case. The list covers three ways to pick a payment
  // type, both directions of the cash switch, and the walk-in customer.
  const std::pair<const char*, Change> changes[] = {
      {"drop-down Cash", [](CreateSaleScreenState& e) { e.choosePaymentType(QStringLiteral("Cash")); }},
      {"drop-down UPI", [](CreateSaleScreenState& e) { e.choosePaymentType(QStringLiteral("UPI / QR")); }},
      {"drop-down Credit", [](CreateSaleScreenState& e) { e.choosePaymentType(QStringLiteral("Credit")); }},
      {"dialog Cash", [](CreateSaleScreenState& e) { e.choosePaymentInDialog(QStringLiteral("Cash")); }},
      {"dialog Credit", [](CreateSaleScreenState& e) { e.choosePaymentInDialog(QStringLiteral("Credit")); }},
      {"narrow Cash", [](CreateSaleScreenState& e) { e.chooseNarrowPaymentType(QStringLiteral("Cash")); }},
      {"narrow Credit", [](CreateSaleScreenState& e) { e.chooseNarrowPaymentType(QStringLiteral("Credit")); }},
      {"switch to cash", [](CreateSaleScreenState& e) { e.setCashSale(true); }},
      {"switch to credit", [](CreateSaleScreenState& e) { e.setCashSale(false); }},
      {"walk-in", [](CreateSaleScreenState& e) { e.chooseWalkIn(); }},
  };
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    // A new editor for each change keeps one change from hiding the effect of another.
    auto editor = open();
    choose(*editor, asha);
    setRow(*editor, 0, QStringLiteral("Pen"), QStringLiteral("1"), QStringLiteral("2230"), 0);
    // This setter marks the amount as entered by hand; writing draft().received directly would
    // not.
    editor->setReceivedText(QStringLiteral("1000"));
    change(*editor);
    EXPECT_EQ(editor->draft().received, "1000");
    EXPECT_DOUBLE_EQ(editor->totals().paidAmount, 1000);
    // Setting the quantity recalculates the bill: 2 × 2230 = 4460, less the typed 1000, leaves
    // 3460 due. An amount that followed the total would leave nothing due.
    editor->setRowText(0, CreateSaleScreenState::RowText::qty, QStringLiteral("2"));
    EXPECT_EQ(editor->draft().received, "1000") << "a new total keeps the typed amount";
    EXPECT_DOUBLE_EQ(editor->totals().balanceDue, 3460);
  }
  auto editor = open();
  setRow(*editor, 0, QStringLiteral("Pen"), QStringLiteral("1"), QStringLiteral("2230"), 0);
  editor->setReceivedText(QStringLiteral("1000"));
  editor->choosePaymentType(QStringLiteral("Cash"));
  // The amount is still 1000 after Cash was chosen; ticking the box is what ends the typed state.
  // From here the field follows the total, first 2230 and then 4460 for two pieces.
  editor->setReceivedTicked(true);
  EXPECT_EQ(editor->draft().received, "2230");
  editor->setRowText(0, CreateSaleScreenState::RowText::qty, QStringLiteral("2"));
  EXPECT_EQ(editor->draft().received, "4460") << "the ticked box follows the total again";
}

// A stored part payment was typed once: editing the bill keeps it.
TEST_F(SaleBillSectionsTest, AnEditedPartPaidBillKeepsItsReceivedAmount) {
  auto editor = open();
  // Cash comes first, so the amount would follow the total if it had not been typed afterwards.
  // The stored bill is thus a cash sale of 2230 with 1000 received.
  editor->choosePaymentType(QStringLiteral("Cash"));
  setRow(*editor, 0, QStringLiteral("Pen"), QStringLiteral("1"), QStringLiteral("2230"), 0);
  editor->setReceivedText(QStringLiteral("1000"));
  ASSERT_EQ(saveAndSettle(*editor).status, CreateSaleScreenState::SaveOutcome::Status::saved);
  // The new editor knows only the stored invoice, so it must see from the 1000 paid of 2230 that
  // the amount is not to follow the total. Otherwise doubling the quantity would show 4460 as
  // paid.
  auto reopened = edit(onlyDocument(InvoiceType::sale));
  reopened->setRowText(0, CreateSaleScreenState::RowText::qty, QStringLiteral("2"));
  EXPECT_DOUBLE_EQ(reopened->totals().paidAmount, 1000);
  EXPECT_DOUBLE_EQ(reopened->totals().balanceDue, 3460);
}

// The vehicle number typed in an edit is there on reopening, and two saves print it once.
TEST_F(SaleBillSectionsTest, TheVehicleNumberIsReadBackAndWrittenOnce) {
  // The bill is first saved without a vehicle, so the first edit has to start with an empty field.
  auto editor = open();
  choose(*editor, asha);
  setRow(*editor, 0, QStringLiteral("Pen"), QStringLiteral("1"), QStringLiteral("100"), 0);
  ASSERT_EQ(saveAndSettle(*editor).status, CreateSaleScreenState::SaveOutcome::Status::saved);
  // The first round types the number and saves it; the second changes nothing and saves again. The
  // second save is the one that would write the tag twice if reading the bill had left it in the
  // notes.
  for (int save = 0; save < 2; ++save) {
    auto edited = edit(onlyDocument(InvoiceType::sale));
    // The section is built on the editor after the bill has been loaded, so its field can be
    // checked for the number read from the notes.
    SaleRemarksSection remarks(*edited);
    auto* vehicle = remarks.findChild<QLineEdit*>(QStringLiteral("sale:vehicle"));
    ASSERT_TRUE(vehicle);
    if (save == 0) {
      EXPECT_TRUE(vehicle->text().isEmpty());
      QTest::keyClicks(vehicle, QStringLiteral("MH12AB1234"));
    } else {
      EXPECT_EQ(vehicle->text(), "MH12AB1234") << "read back on reopening";
      // The draft's notes must equal the company's terms alone, with the tag moved out into the
      // vehicle field.
      EXPECT_EQ(edited->draft().notes, app->currentBusiness()->terms.trimmed()) << "the tag is no text to edit";
    }
    ASSERT_EQ(saveAndSettle(*edited).status, CreateSaleScreenState::SaveOutcome::Status::saved);
  }
  const Invoice& stored = onlyDocument(InvoiceType::sale);
  // In storage the vehicle is a bracketed tag inside the notes; printedNotes turns it into a plain
  // line below the terms.
  EXPECT_EQ(stored.notes->count(QStringLiteral("[Vehicle: MH12AB1234]")), 1) << stored.notes->toStdString();
  EXPECT_EQ(invoice_layouts::printedNotes(stored), app->currentBusiness()->terms.trimmed() + "\nVehicle: MH12AB1234");
}

// The terms picker offers the terms the settings keep (the company's invoice terms) and fills
// the terms with them; where none are kept it is not shown.
TEST_F(SaleBillSectionsTest, TheTermsPickerFillsTheTermsKeptInTheSettings) {
  Business company = *app->currentBusiness();
  company.terms = QStringLiteral("1. Goods once sold will not be returned.\n2. Interest at 18% after 30 days.");
  app->updateBusiness(company);
  auto editor = open();
  SaleRemarksSection remarks(*editor);
  auto* picker = remarks.findChild<QComboBox*>(QStringLiteral("sale:termsTemplate"));
  ASSERT_TRUE(picker);
  // The section is never shown here, so isVisible would be false in either case. isHidden tells
  // whether the picker itself was hidden.
  EXPECT_FALSE(picker->isHidden());
  ASSERT_EQ(picker->count(), 1);
  EXPECT_EQ(picker->itemText(0), "Invoice Terms & Conditions");
  // The signal is emitted by hand because QComboBox sends activated only for a user's choice, not
  // when the index is set from code.
  emit picker->activated(0);
  // The text must reach both the draft, which is saved, and the edit field, which the user sees.
  EXPECT_EQ(editor->draft().notes, company.terms);
  EXPECT_EQ(remarks.findChild<QPlainTextEdit*>(QStringLiteral("sale:notes"))->toPlainText(), company.terms);

  company.terms.clear();
  app->updateBusiness(company);
  // Needs a new editor and a new section, as the first pair was opened while the company still had
  // terms.
  auto bare = open();
  SaleRemarksSection none(*bare);
  EXPECT_TRUE(none.findChild<QComboBox*>(QStringLiteral("sale:termsTemplate"))->isHidden());
  EXPECT_EQ(bare->draft().notes, "") << "a new document's terms are the company's";
}

// Ticking the box fills the smaller of the party's points and the bill's worth in points, rounded
// down. At rate 2 a bill of 1050 is worth 525 points; a party with 300 gets 300, a discount of
// 600. At rate 1 a bill of 99.90 takes 99 points, leaving 0.90 to pay.
TEST_F(SaleBillSectionsTest, TheRedeemBoxFillsWhatThePartyAndTheBillAllow) {
  const struct {
    const char* rate;
    double points;
    const char* qty;
    const char* price;
    QString filled;
  } cases[] = {
      {"2", 800, "21", "50", "525"},   // 1,050 at 2 per point
      {"2", 300, "21", "50", "300"},   // held to the party's points
      {"1", 500, "1", "99.90", "99"},  // whole points only
  };
  for (const auto& c : cases) {
    app->updateSetting(QStringLiteral("loyalty_redeem_rate"), QString::fromLatin1(c.rate));
    // The points are changed both in the app and in the copy given to chooseCustomer, so the two
    // cannot disagree on the balance.
    Party party = rich;
    party.loyaltyPoints = c.points;
    app->updateParty(party);
    auto editor = open();
    setRow(*editor, 0, QStringLiteral("Pen"), QString::fromLatin1(c.qty), QString::fromLatin1(c.price), 5);
    editor->chooseCustomer(party);
    ASSERT_TRUE(editor->offersLoyalty());
    editor->setRedeemLoyalty(true);
    EXPECT_EQ(editor->draft().redeemPoints, c.filled) << c.rate << " " << c.points;
    // The discount is money, points times rate: 525 points at 2 give 1050, the whole bill.
    EXPECT_DOUBLE_EQ(editor->totals().loyaltyDiscountAmount, c.filled.toDouble() * QString(c.rate).toDouble());
    editor->setRedeemLoyalty(false);
    EXPECT_TRUE(editor->draft().redeemPoints.isEmpty());
  }
}

// The text is cut to the lowest limit as it is typed. The party holds 800 points but the bill is
// worth 500, so 5000 and 700 both become 500. Text below the minimum or without a number stays as
// typed and gives no discount.
TEST_F(SaleBillSectionsTest, TypedPointsAreHeldToThePartyAndTheBillAndCountOnlyWhenDeducted) {
  auto editor = open();
  setRow(*editor, 0, QStringLiteral("Pen"), QStringLiteral("5"), QStringLiteral("100"));  // 500 at rate 1
  editor->chooseCustomer(rich);
  editor->setRedeemLoyalty(true);
  const struct {
    const char* typed;
    const char* kept;
    double discount;
  } cases[] = {
      {"5000", "500", 500},  // more than the party holds and the bill is worth
      {"700", "500", 500},   // the bill is worth 500 points only
      {"120", "120", 120},
      {"5", "5", 0},  // below the minimum of 10: never deducted, so no discount
      {"abc", "abc", 0},
  };
  for (const auto& c : cases) {
    // The setter returns the text to show in the field, which may differ from what was typed.
    EXPECT_EQ(editor->setRedeemPointsText(QString::fromLatin1(c.typed)), c.kept) << c.typed;
    EXPECT_DOUBLE_EQ(editor->totals().loyaltyDiscountAmount, c.discount) << c.typed;
  }

  // A typed name without a registered party redeems nothing.
  auto walkIn = open();
  setRow(*walkIn, 0, QStringLiteral("Pen"), QStringLiteral("5"), QStringLiteral("100"));
  // Only the id is removed; the 800 points stay on the copy, so the missing registration is the
  // sole reason for a discount of 0.
  Party unregistered = rich;
  unregistered.id.reset();
  choose(*walkIn, unregistered);
  // The draft is filled directly, past the setters, so the totals must be asked for by hand. They
  // have to refuse the points even when the draft claims them.
  walkIn->draft().redeemLoyalty = true;
  walkIn->draft().redeemPoints = QStringLiteral("100");
  walkIn->recalculateAll();
  EXPECT_DOUBLE_EQ(walkIn->totals().loyaltyDiscountAmount, 0);

  // The saved bill and the party's balance agree.
  editor->setRedeemPointsText(QStringLiteral("5"));
  // Back to the first editor, now with 5 points typed, which is below the minimum of 10. The saved
  // bill must have neither the discount nor its note, as no points are taken.
  ASSERT_EQ(saveAndSettle(*editor).status, CreateSaleScreenState::SaveOutcome::Status::saved);
  const Invoice& doc = onlyDocument(InvoiceType::sale);
  EXPECT_DOUBLE_EQ(doc.discountAmount, 0);
  EXPECT_FALSE(doc.notes.value_or(QString()).contains("Loyalty Discount"));
  // A lower bound, so points that the sale itself may add do not fail the check; what matters is
  // that none were taken.
  EXPECT_GE(pointsOf(*rich.id), 800);
}

// Points pay towards a sale only: a return, an estimate or a challan neither offers them nor
// takes them off the customer.
TEST_F(SaleBillSectionsTest, OnlyASaleOffersItsCustomersPoints) {
  const struct {
    const char* label;
    InvoiceType type;
  } kinds[] = {{"Sale Return / Credit Note", InvoiceType::saleReturn},
               {"Estimate / Quotation", InvoiceType::estimate},
               {"Delivery Challan", InvoiceType::deliveryChallan}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.label);
    auto editor = openLabel(QString::fromLatin1(k.label));
    setRow(*editor, 0, QStringLiteral("Pen"), QStringLiteral("5"), QStringLiteral("100"));
    editor->chooseCustomer(rich);
    EXPECT_FALSE(editor->offersLoyalty());
    // Sets the draft as if the points had been offered after all, to show that the totals and the
    // save go by the kind of document and not only by the hidden offer.
    editor->draft().redeemLoyalty = true;
    editor->draft().redeemPoints = QStringLiteral("100");
    editor->recalculateAll();
    EXPECT_DOUBLE_EQ(editor->totals().loyaltyDiscountAmount, 0);
    ASSERT_EQ(saveAndSettle(*editor).status, CreateSaleScreenState::SaveOutcome::Status::saved);
    const Invoice& doc = onlyDocument(k.type);
    EXPECT_DOUBLE_EQ(doc.discountAmount, 0);
    EXPECT_FALSE(doc.notes.value_or(QString()).contains("Loyalty Discount"));
    // Exact this time: these kinds must neither take points nor add any. The three saves share one
    // customer, so a change by any of them would show.
    EXPECT_DOUBLE_EQ(pointsOf(*rich.id), 800);
  }
}

// The loyalty tag of a bill stands for the points that bill redeemed: its edits keep it, a copy,
// which redeems nothing, carries none.
TEST_F(SaleBillSectionsTest, OnlyTheBillThatRedeemedPointsKeepsItsLoyaltyTag) {
  auto editor = open();
  setRow(*editor, 0, QStringLiteral("Pen"), QStringLiteral("5"), QStringLiteral("100"));
  editor->chooseCustomer(rich);
  editor->setRedeemLoyalty(true);
  editor->setRedeemPointsText(QStringLiteral("100"));
  ASSERT_EQ(saveAndSettle(*editor).status, CreateSaleScreenState::SaveOutcome::Status::saved);
  // A copy and not a reference, because the saves below change the app's list of sales while the
  // bill is still needed for editing and for its id.
  const Invoice bill = onlyDocument(InvoiceType::sale);
  ASSERT_TRUE(bill.notes.value_or(QString()).contains("Loyalty Discount"));

  auto again = edit(bill);
  ASSERT_EQ(saveAndSettle(*again).status, CreateSaleScreenState::SaveOutcome::Status::saved);
  auto copy = edit(bill, QStringLiteral("Sale Invoice"), true);
  ASSERT_EQ(saveAndSettle(*copy).status, CreateSaleScreenState::SaveOutcome::Status::saved);
  const auto& sales = app->invoicesOfKind(InvoiceType::sale);
  // Two and not three: the edit saved over the bill, and only the copy added a new one.
  ASSERT_EQ(sales.size(), 2u);
  for (const Invoice& d : sales) {
    SCOPED_TRACE(d.invoiceNumber.toStdString());
    // The tag must be there exactly when the id is that of the first bill, so this catches both a
    // tag lost in the edit and one carried into the copy.
    EXPECT_EQ(d.notes.value_or(QString()).contains("Loyalty Discount"), d.id == bill.id);
  }
}

// An estimate, a proforma, a sale order or a challan takes no money: whatever the cash default,
// the walk-in customer or a payment type says, it is stored unpaid and no receipt is made.
TEST_F(SaleBillSectionsTest, ADocumentThatOwesNothingTakesNoMoney) {
  // Turned on before the editors open, so they start from the setting that pushes hardest towards
  // a paid bill.
  app->updateSetting(QStringLiteral("tx_cash_sale_by_default"), QStringLiteral("true"));
  const struct {
    const char* label;
    InvoiceType type;
  } kinds[] = {{"Estimate / Quotation", InvoiceType::estimate},
               {"Proforma Invoice", InvoiceType::proforma},
               {"Sale Order", InvoiceType::saleOrder},
               {"Delivery Challan", InvoiceType::deliveryChallan}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.label);
    auto editor = openLabel(QString::fromLatin1(k.label));
    EXPECT_FALSE(editor->takesPayment());
    setRow(*editor, 0, QStringLiteral("Pen"), QStringLiteral("1"), QStringLiteral("100"));
    // The walk-in customer and Cash are added on top of the default; the paid amount must stay 0
    // under all three together.
    editor->chooseWalkIn();
    editor->choosePaymentType(QStringLiteral("Cash"));
    EXPECT_DOUBLE_EQ(editor->totals().paidAmount, 0);
    const auto saved = saveAndSettle(*editor);
    ASSERT_EQ(saved.status, CreateSaleScreenState::SaveOutcome::Status::saved) << saved.message.toStdString();
    const Invoice& doc = onlyDocument(k.type);
    EXPECT_DOUBLE_EQ(doc.paidAmount, 0);
    EXPECT_DOUBLE_EQ(doc.balanceDue, doc.grandTotal);
  }
  // Checked after the loop, so a receipt or a cash entry made by any of the four saves is caught.
  EXPECT_TRUE(app->invoicesOfKind(InvoiceType::paymentIn).empty());
  EXPECT_DOUBLE_EQ(app->cashBalance(), 0);
}

// What older books stored as received on an estimate goes to its customer as an advance when
// it is next saved, and only then: the cash stays counted once.
TEST_F(SaleBillSectionsTest, MoneyOlderBooksHeldOnAnEstimateBecomesTheCustomersAdvanceOnce) {
  auto editor = openLabel(QStringLiteral("Estimate / Quotation"));
  setRow(*editor, 0, QStringLiteral("Pen"), QStringLiteral("1"), QStringLiteral("100"));
  editor->chooseCustomer(asha);
  ASSERT_EQ(saveAndSettle(*editor).status, CreateSaleScreenState::SaveOutcome::Status::saved);
  const qint64 id = *onlyDocument(InvoiceType::estimate).id;
  // Writes the state that the editor no longer produces: an estimate of 100 with 50 paid. The cash
  // row inserted next is linked to it and makes up the 50 in hand.
  db().execute("UPDATE invoices SET paidAmount = 50, balanceDue = grandTotal - 50 WHERE id = ?", {id});
  db().execute(
      "INSERT INTO cash_transactions (type, amount, partyName, date, description, linkedInvoiceId, "
      "business_id) VALUES ('cash_in', 50, 'Asha', '2026-04-01', 'ESTIMATE', ?, 1)",
      {id});
  // Both rows were written past the app, so it has to read them before the cash balance and the
  // estimate show the 50.
  app->loadAllData();
  ASSERT_DOUBLE_EQ(app->cashBalance(), 50);

  auto reopened = edit(onlyDocument(InvoiceType::estimate), QStringLiteral("Estimate / Quotation"));
  EXPECT_DOUBLE_EQ(reopened->totals().paidAmount, 50);
  // The same open editor is saved twice. The first save moves the 50 into the advance; the second
  // must find nothing left to move, even though the editor was opened while the estimate still
  // held the money.
  for (int save = 0; save < 2; ++save) {
    SCOPED_TRACE(save);
    ASSERT_EQ(saveAndSettle(*reopened).status, CreateSaleScreenState::SaveOutcome::Status::saved);
    EXPECT_DOUBLE_EQ(onlyDocument(InvoiceType::estimate).paidAmount, 0);
    // onlyDocument also fails if the second save makes another advance.
    const Invoice& advance = onlyDocument(InvoiceType::paymentIn);
    EXPECT_EQ(advance.partyId, asha.id);
    EXPECT_DOUBLE_EQ(advance.paidAmount, 50);
    // The advance takes the place of the estimate's cash entry; if both counted, the balance would
    // be 100.
    EXPECT_DOUBLE_EQ(app->cashBalance(), 50);
  }
}

// The prefix is kept per kind of document, while the terms belong to the company and are shared.
// Only a sale also writes its prefix to the company.
TEST_F(SaleBillSectionsTest, InvoiceSettingsWriteTheKindsOwnPrefixAndOnlyASaleTheCompanys) {
  const QString companyPrefix = app->currentBusiness()->invoicePrefix;
  auto estimate = openLabel(QStringLiteral("Estimate / Quotation"));
  EXPECT_EQ(estimate->prefixSettingKey(), "prefix_estimate");
  // The blanks around both texts are there to be trimmed. The result is empty on success and
  // otherwise holds the message to show.
  EXPECT_EQ(estimate->saveInvoiceSettings(QStringLiteral(" QT- "), QStringLiteral(" Valid for 7 days ")), std::nullopt);
  EXPECT_EQ(app->getSetting(QStringLiteral("prefix_estimate")), "QT-");
  EXPECT_EQ(app->currentBusiness()->invoicePrefix, companyPrefix);
  EXPECT_EQ(app->currentBusiness()->terms, "Valid for 7 days");
  // The open editor takes over the new prefix and terms at once, without being opened again.
  EXPECT_EQ(estimate->draft().numberPrefix, "QT-");
  EXPECT_EQ(estimate->draft().notes, "Valid for 7 days");
  EXPECT_EQ(openLabel(QStringLiteral("Estimate / Quotation"))->fullNumber(), "QT-001");

  auto sale = openLabel(QStringLiteral("Sale Invoices"));
  // The label is in the plural here and in the singular below; both lead to the sale's settings.
  EXPECT_EQ(sale->saveInvoiceSettings(QStringLiteral("S-"), QStringLiteral("Thanks")), std::nullopt);
  EXPECT_EQ(app->getSetting(QStringLiteral("prefix_sale")), "S-");
  EXPECT_EQ(app->currentBusiness()->invoicePrefix, "S-");
  EXPECT_EQ(openLabel(QStringLiteral("Sale Invoice"))->fullNumber(), "S-001");
  // No prefix: invoices are numbered without one, whatever the old setting says.
  EXPECT_EQ(sale->saveInvoiceSettings(QString(), QStringLiteral("Thanks")), std::nullopt);
  EXPECT_EQ(app->currentBusiness()->invoicePrefix, "");
  EXPECT_EQ(openLabel(QStringLiteral("Sale Invoice"))->fullNumber(), "001");

  // A failed company update changes nothing in the editor.
  db().execute("CREATE TRIGGER refuse BEFORE UPDATE ON businesses BEGIN SELECT RAISE(ABORT, 'disk is full'); END");
  // The trigger makes SQLite refuse any update of the company row, so the save fails part way. The
  // prefix setting has to keep QT- as well, or settings and company would end up half changed.
  auto failing = openLabel(QStringLiteral("Estimate / Quotation"));
  const auto problem = failing->saveInvoiceSettings(QStringLiteral("X-"), QStringLiteral("Other"));
  ASSERT_TRUE(problem.has_value());
  EXPECT_TRUE(problem->contains("disk is full")) << problem->toStdString();
  EXPECT_EQ(failing->draft().numberPrefix, "QT-");
  EXPECT_EQ(app->getSetting(QStringLiteral("prefix_estimate")), "QT-");
  // Removed before the next case, so that its refusal can come only from the user's rights.
  db().execute("DROP TRIGGER refuse");

  // A team user needs the right to edit settings.
  SyncUser staff;
  staff.id = 7;
  staff.name = QStringLiteral("Ravi");
  staff.phone = QStringLiteral("9811122233");
  staff.role = QStringLiteral("Salesman");
  // The role may view and create sales but has no entry for settings, which is enough to be
  // refused.
  staff.permissions = PermissionMap{{"Sale", ActionPermissions{{"view", true}, {"create", true}}}};
  app->setCurrentUser(staff);
  auto refused = openLabel(QStringLiteral("Estimate / Quotation"));
  const auto denied = refused->saveInvoiceSettings(QStringLiteral("Y-"), QStringLiteral("Other"));
  ASSERT_TRUE(denied.has_value());
  EXPECT_TRUE(denied->contains("Access Denied")) << denied->toStdString();
  EXPECT_EQ(app->getSetting(QStringLiteral("prefix_estimate")), "QT-");
}

// Sizes are divided by 1024 and shown with one decimal, always in KB: 1536 gives 1.5, 100 gives
// 0.098 and so 0.1, and 1048576 stays 1024.0 KB.
TEST_F(SaleBillSectionsTest, AttachmentsAndTheDescriptionAreWholeValues) {
  const struct {
    qint64 bytes;
    const char* shown;
  } sizes[] = {{1536, "1.5 KB"}, {100, "0.1 KB"}, {0, "0.0 KB"}, {1048576, "1024.0 KB"}};
  for (const auto& c : sizes) EXPECT_EQ(CreateSaleScreenState::attachmentSizeText(c.bytes), c.shown);

  auto editor = open();
  editor->attachPhoto(QStringLiteral("shop.png"), QByteArray("png"));
  editor->attachDocument(QStringLiteral("po.pdf"), QByteArray(1536, 'x'));
  // Blanks are trimmed to an empty text, but the description still counts as added. The optional
  // tells the two states apart: an empty string is present, nullopt means there is none.
  editor->setBillDescription(QStringLiteral("   "));
  EXPECT_TRUE(editor->hasPhoto() && editor->hasDocument());
  EXPECT_EQ(editor->draft().billDescription, QString());  // added, though empty
  editor->removePhoto();
  EXPECT_FALSE(editor->hasPhoto());
  // The document and the description are still set at this point, so the reset has something to
  // clear. The description must go back to nullopt and not to an empty text.
  editor->resetNewInvoice();
  EXPECT_FALSE(editor->hasDocument());
  EXPECT_FALSE(editor->draft().billDescription.has_value());
}

}  // namespace
}  // namespace zelk::test
