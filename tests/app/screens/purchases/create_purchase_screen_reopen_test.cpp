// A purchase-side document opened again shows what was stored, and "Start New" gives the form a
// new editor of the label opens with.

#include "purchase_fixture.h"

#include "core/database/posting_rules.h"
#include "screens/purchases/purchases_screen.h"
#include "services/pdf_invoice_service.h"
#include "support/pdf_tools.h"
#include "utils/money_format.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTextEdit>

namespace zelk::test {
namespace {

// The tests loop over these in one book, so documents of the earlier labels are still stored on a
// later pass. Counts are therefore taken by kind.
const char* const kLabels[] = {"Purchase Bills", "Purchase Order", "Purchase Return"};

// A missing date gets a word of its own, so a date lost between saving and reopening shows up as a
// difference.
QString dayText(const std::optional<QDate>& day) { return day ? day->toString(Qt::ISODate) : QStringLiteral("none"); }

// Every value of the editor that a save stores, one "name=value" line each.
QStringList storedFields(const purchase::PurchaseDraft& d) {
  QStringList out;
  auto add = [&out](const char* name, const QString& value) { out << QString::fromLatin1(name) + '=' + value; };
  add("kind", invoiceTypeName(d.type));
  add("number", d.number);
  add("supplier", d.supplier ? d.supplier->name : QStringLiteral("none"));
  add("phone", d.supplierPhone);
  add("stateOfSupply", d.stateOfSupply);
  add("date", dayText(d.billDate));
  add("time", d.billTime.toString(QStringLiteral("HH:mm")));
  add("paymentTerm", d.paymentTerm);
  add("dueDate", dayText(d.dueDate));
  add("poNumber", d.poNumber);
  add("poDate", dayText(d.poDate));
  add("reference", d.referenceNumber);
  add("godown", d.godown);
  add("freightSac", d.freightSac);
  add("vehicle", d.vehicleNumber);
  add("terms", d.terms);
  // An absent description reads "none" while an empty one reads as nothing, so the two do not
  // compare equal.
  add("description", d.billDescription.value_or(QStringLiteral("none")));
  add("itc", d.itcEligibility);
  add("discount", d.discountAmount);
  add("freight", d.freight);
  add("freightGst", d.freightGstOption);
  add("additionalCharges", d.additionalCharges);
  add("otherCharges", d.otherCharges);
  add("roundOff", d.roundOffEnabled ? "on" : "off");
  add("withTax", d.priceIncludesTax ? "on" : "off");
  if (posting::takesPayment(d.type)) {
    add("paymentType", d.paymentType);
    // The tick is part of the compared value: the same 500 with the box cleared gives "unticked
    // 500".
    add("paid", d.fullyPaid ? d.paid : QStringLiteral("unticked ") + d.paid);
  }
  for (const billing::BillRowData& row : d.rows) {
    // Blank rows are passed over, so a reopened form may have another number of spare rows and
    // still compare equal.
    if (!row.isNamed()) continue;
    add("row", QStringList{row.name, row.qty, row.rate, row.unit, QString::number(row.taxRate), row.description}.join('|'));
  }
  return out;
}

class PurchaseReopenTest : public PurchaseScreenTest {
 protected:
  Party supplier;
  Item sugar;

  void SetUp() override {
    PurchaseScreenTest::SetUp();
    supplier = party(QStringLiteral("Ravi Traders"), 0, PartyType::supplier);
    sugar = addItem(QStringLiteral("Sugar"), 118, 18);
  }
  // Read from the book at each use, because a saved bill can change the supplier's balance and the
  // copy kept by SetUp would be out of date.
  Party storedSupplier() const {
    for (const Party& p : state->parties())
      if (p.id == supplier.id) return p;
    return supplier;
  }
  QString comboText(const char* name) const { return find<QComboBox>(name)->currentText(); }
  QString buttonText(const char* name) const { return find<QPushButton>(name)->text(); }

  // Every field an owner can set, through the page's own fields where it has them.
  void fillEveryField() {
    // What the page has fields for is entered first and the rest is written into the draft
    // afterwards. The paid amount comes last, when the total is settled: the row alone is worth 10
    // x 118 = 1180, so 500 is a part payment.
    screen->setSupplier(storedSupplier());
    screen->setBillDate(QDate::fromString("2025-01-18", Qt::ISODate));
    screen->setPaymentTerm(QStringLiteral("Net 30"));
    typeName(0, QStringLiteral("Sugar"));
    setCell(0, PurchaseRowsModel::Quantity, QStringLiteral("10"));
    setCell(0, PurchaseRowsModel::Description, QStringLiteral("50 kg bags"));
    typeInto("purchase:discountAmount", QStringLiteral("20"));
    typeInto("purchase:freight", QStringLiteral("50"));
    typeInto("purchase:additional", QStringLiteral("30"));
    typeInto("purchase:other", QStringLiteral("10"));
    typeInto("purchase:vehicle", QStringLiteral("MH12AB1234"));
    purchase::PurchaseDraft& d = screen->editor().draft();
    d.freightGstOption = QStringLiteral("GST@12%");
    d.freightSac = QStringLiteral("996511");
    d.itcEligibility = QStringLiteral("Ineligible for ITC");
    d.poNumber = QStringLiteral("PO-44");
    d.poDate = QDate(2025, 1, 15);
    d.referenceNumber = QStringLiteral("SUP/908");
    d.billDescription = QStringLiteral("Monthly stock");
    d.terms = QStringLiteral("Supplier's terms: 30 days.");
    // Writing to the draft changes neither the totals nor the widgets. The freight's tax option
    // needs the recalculation, and the refresh then brings the page's fields in line with the
    // draft.
    screen->editor().recalculateAll();
    screen->refreshFromDraft();
    // Paid in part.
    if (posting::takesPayment(d.type)) typeInto("purchase:paid", QStringLiteral("500"));
  }

  // Expects a single document of the kind. With none stored it gives an empty Invoice instead of
  // reading past the end, and the caller's check of the id can stop the test.
  Invoice storedOf(InvoiceType kind) const {
    const std::vector<Invoice> all = docs(kind);
    EXPECT_EQ(all.size(), 1u);
    return all.empty() ? Invoice{} : all.front();
  }
};

// Each kind saved with every field set opens again as it was saved; its register row and its
// print say what the editor said.
TEST_F(PurchaseReopenTest, EachKindReopensAsSavedAndListsAndPrintsIt) {
  // The clock's day is two days after the bill date that fillEveryField sets, so a reopened
  // document that took today's date would be noticed.
  clock.set(QDateTime(QDate(2025, 1, 20), QTime(10, 0)).toMSecsSinceEpoch());
  for (const char* label : kLabels) {
    SCOPED_TRACE(label);
    open(1366, QString::fromLatin1(label));
    fillEveryField();
    // Taken before the click, so the comparison is with what the editor held and not with anything
    // the save may change.
    const QStringList saved = storedFields(screen->editor().draft());
    const double total = screen->editor().totals().grandTotal;
    click("purchase:save");
    const Invoice doc = storedOf(purchase::kindForLabel(QString::fromLatin1(label)));
    ASSERT_TRUE(doc.id) << message().toStdString();

    open(1366, QString::fromLatin1(label), doc);
    EXPECT_EQ(storedFields(screen->editor().draft()), saved);
    EXPECT_FALSE(screen->isModified());
    EXPECT_EQ(screen->editor().rows()[0].qty, "10");
    EXPECT_EQ(screen->editor().rows()[0].rate, "118.00");
    EXPECT_EQ(buttonText("purchase:addSac"), "SAC: 996511");
    EXPECT_EQ(find<QTextEdit>("purchase:terms")->toPlainText(), "Supplier's terms: 30 days.");
    if (posting::takesPayment(doc.type)) {
      // The box is ticked for a part payment too: here it stands beside 500 on a bill whose row is
      // worth 1180.
      EXPECT_TRUE(find<QCheckBox>("purchase:fullyPaid")->isChecked());
      EXPECT_EQ(find<QLineEdit>("purchase:paid")->text(), "500");
      EXPECT_EQ(comboText("purchase:paymentType"), "Cash");
      // A part paid stays as stored when a row changes.
      setCell(0, PurchaseRowsModel::Quantity, QStringLiteral("11"));
      EXPECT_EQ(find<QLineEdit>("purchase:paid")->text(), "500");
    }

    PurchasesScreen::Hooks hooks;
    hooks.clock = &clock;
    PurchasesScreen page(*state, purchaseFeature(QString::fromLatin1(label)).label, hooks);
    // The bill is dated by the test's clock, so a narrower period could hide its row.
    page.setPeriod(QStringLiteral("All Time"));
    // On the second and third pass the book also holds the other kinds, so one row means the page
    // lists its own kind alone.
    ASSERT_EQ(page.model()->rowCount(), 1);
    auto cell = [&page](int column) { return page.model()->index(0, column).data().toString(); };
    EXPECT_EQ(cell(0), "18/01/2025");
    EXPECT_EQ(cell(1), doc.invoiceNumber);
    EXPECT_EQ(cell(2), "Ravi Traders");
    EXPECT_EQ(cell(4), formatRupees(total));
    // Net 30 counted from 18 January: 13 days to the end of the month and 17 more.
    EXPECT_EQ(cell(6), "17/02/2025");

    // Collapsing the white space lets a sentence match even where the page breaks it over two
    // lines.
    const QString printed =
        pdf::text(PdfInvoiceService::generateTaxInvoicePdf(*state->currentBusiness(), doc, QStringLiteral("GST Theme 2")))
            .simplified();
    EXPECT_EQ(printed.count(QStringLiteral("Supplier's terms: 30 days.")), 1);
    EXPECT_EQ(printed.count(QStringLiteral("Thanks for doing business")), 0);
    EXPECT_EQ(printed.count(QStringLiteral("Monthly stock")), 1);
  }
}

// A new purchase opens on "Cash", paid as it is written: picking its first item keeps it so.
TEST_F(PurchaseReopenTest, PickingTheFirstItemKeepsANewPurchaseOnCash) {
  open(1366);
  EXPECT_EQ(comboText("purchase:paymentType"), "Cash");
  EXPECT_TRUE(screen->editor().draft().terms.isEmpty());
  typeName(0, QStringLiteral("Sugar"));
  setCell(0, PurchaseRowsModel::Quantity, QStringLiteral("2"));
  EXPECT_EQ(comboText("purchase:paymentType"), "Cash");
  EXPECT_TRUE(find<QCheckBox>("purchase:fullyPaid")->isChecked());
  // Two at 118 with GST in the price. The paid amount follows the total when the quantity goes
  // from one to two.
  EXPECT_EQ(find<QLineEdit>("purchase:paid")->text(), "236");
  // The owner who bought on credit says so.
  screen->setPaymentType(QStringLiteral("Credit"));
  EXPECT_FALSE(find<QCheckBox>("purchase:fullyPaid")->isChecked());
  EXPECT_EQ(find<QLineEdit>("purchase:paid")->text(), "0");
  click("purchase:save");
  EXPECT_EQ(storedOf(InvoiceType::purchase).paymentMode, PaymentMode::credit);
}

// The due date keeps its days after the bill date when that date is changed.
TEST_F(PurchaseReopenTest, TheDueDateMovesWithTheBillDate) {
  clock.set(QDateTime(QDate(2025, 1, 20), QTime(10, 0)).toMSecsSinceEpoch());
  open(1366);
  screen->setPaymentTerm(QStringLiteral("Net 15"));
  // No bill date is set here, so the term counts from the clock's day: 20 January and 15 days is 4
  // February. From 25 January it is 9 February.
  EXPECT_EQ(screen->editor().draft().dueDate, QDate(2025, 2, 4));
  screen->setBillDate(QDate(2025, 1, 25));
  EXPECT_EQ(screen->editor().draft().dueDate, QDate(2025, 2, 9));
  EXPECT_EQ(buttonText("purchase:dueDate"), "09/02/2025");
}

// "Start New", also on an opened bill, leaves the form a new editor of the label opens with.
TEST_F(PurchaseReopenTest, StartNewGivesTheFormOfANewEditorForEachKind) {
  clock.set(QDateTime(QDate(2025, 1, 20), QTime(10, 0)).toMSecsSinceEpoch());
  for (const char* label : kLabels) {
    SCOPED_TRACE(label);
    const QString name = QString::fromLatin1(label);
    open(1366, name);
    fillEveryField();
    click("purchase:save");
    const Invoice doc = storedOf(purchase::kindForLabel(name));
    // Opened after the save so that it shows the number following the stored one. It is not saved
    // itself, so "Start New" has to arrive at the same number.
    open(1366, name);
    const QStringList next = storedFields(screen->editor().draft());
    open(1366, name, doc);
    screen->startNew();
    // Until the old widgets are really deleted, a search by object name could find one of them
    // instead of its replacement.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the form made anew
    EXPECT_EQ(storedFields(screen->editor().draft()), next);
    EXPECT_FALSE(screen->isModified());
    EXPECT_EQ(buttonText("purchase:addSac"), "SAC: 9965");
    typeName(0, QStringLiteral("Sugar"));
    click("purchase:save");
    EXPECT_EQ(docs(purchase::kindForLabel(name)).size(), 2u) << "a new bill, the opened one unchanged";
  }
}

}  // namespace
}  // namespace zelk::test
