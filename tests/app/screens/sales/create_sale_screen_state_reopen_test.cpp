// A sale-side document opened again shows what was stored, and "Start New" gives the form a new
// editor of the label opens with.

#include "sale_editor_fixture.h"

#include "core/database/posting_rules.h"
#include "screens/sales/sales_register_columns.h"
#include "services/pdf_invoice_service.h"
#include "support/pdf_tools.h"
#include "utils/money_format.h"

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

using Status = CreateSaleScreenState::SaveOutcome::Status;

// storedOf() expects one document per kind, so a label added here must open a kind of its own: the
// loops save under all the labels into one database.
const char* const kLabels[] = {"Sale Invoice",     "Estimate / Quotation",      "Proforma Invoice",
                               "Sale Order",       "Delivery Challan",          "Sale Return / Credit Note",
                               "Job Work Out (Challan)"};

// A missing day is written as "none", so two editors without it compare equal and one that lost it
// stands out.
QString dayText(const std::optional<QDate>& day) { return day ? day->toString(Qt::ISODate) : QStringLiteral("none"); }

// Every value of the editor that a save stores, one "name=value" line each.
QStringList storedFields(const CreateSaleScreenState& editor) {
  // The reopening tests compare nothing but these lines for the whole draft, so a stored value
  // without a line here can get lost on reopening unnoticed.
  const billing::SaleDraft& d = editor.draft();
  QStringList out;
  auto add = [&out](const char* name, const QString& value) { out << QString::fromLatin1(name) + '=' + value; };
  add("kind", invoiceTypeName(d.type));
  // Joined, because only the full number counts, not where it is split into prefix and digits.
  add("number", d.numberPrefix + d.number);
  add("party", d.selectedParty ? d.selectedParty->name : QStringLiteral("none"));
  add("partyName", d.partyName);
  add("phone", d.phone);
  add("billingAddress", d.billingAddress);
  add("shippingAddress", d.shippingAddress);
  add("stateOfSupply", d.stateOfSupply);
  add("date", dayText(d.date));
  // Hours and minutes only, so a difference in seconds does not count.
  add("time", editor.display().invoiceTime.toString(QStringLiteral("HH:mm")));
  add("terms", d.notes);
  add("description", d.billDescription.value_or(QStringLiteral("none")));
  add("vehicle", d.vehicle);
  for (const billing::BillRowData& row : d.rows) {
    // A line per row, in order, so a lost, added or moved row shows as well. The row's total is
    // not among the values.
    add("row", QStringList{row.name, row.qty, row.rate, row.unit, QString::number(row.taxRate), row.description,
                           row.serial}
                   .join('|'));
  }
  add("billDiscount", d.billDiscountAmount);
  add("freight", d.freight);
  add("freightGst", d.freightGstOption);
  add("freightSac", d.freightSac);
  add("additionalCharges", d.additionalCharges);
  add("otherCharges", d.otherCharges);
  add("roundOff", d.roundOffEnabled ? "on" : "off");
  add("withTax", d.priceIncludesTax ? "on" : "off");
  // Left out for kinds that take no payment, so leftovers in these draft fields cannot make two
  // such forms differ.
  if (posting::takesPayment(d.type)) {
    add("paymentType", d.paymentType);
    add("cash", d.isCashSale ? "on" : "off");
    // The amount counts only while its box is ticked. Otherwise the text left in the field is
    // ignored.
    add("received", d.isReceived ? d.received : QStringLiteral("unticked"));
  }
  add("paymentTerms", d.paymentTerms);
  add("dueDate", dayText(d.dueDate));
  add("poNumber", d.poNumber);
  add("poDate", dayText(d.poDate));
  add("reference", d.referenceNo);
  add("godown", d.godown);
  // Compared by file name only, not by content.
  add("photo", editor.hasPhoto() ? editor.photo()->fileName : QStringLiteral("none"));
  return out;
}

// With the page's own choices, which a new editor starts from as well.
QStringList formFields(const CreateSaleScreenState& editor) {
  QStringList out = storedFields(editor);
  const auto& shown = editor.display();
  out << "copy=" + shown.copyLabel;
  // These lines carry no column name. Their fixed order, serial, description, expiry, MRP, tells
  // which one differs.
  for (bool column : {shown.showSerialColumn, shown.showDescriptionColumn, shown.showExpiryColumn, shown.showMrpColumn})
    out << QStringLiteral("column=") + (column ? "on" : "off");
  out << QStringLiteral("modified=") + (editor.isModified() ? "yes" : "no");
  out << QStringLiteral("stored=") + (editor.isEditingStored() ? "yes" : "no");
  return out;
}

int occurrences(const QString& text, const QString& part) { return static_cast<int>(text.count(part)); }

class SaleReopenTest : public SaleEditorTest {
 protected:
  Item pen;

  void SetUp() override {
    SaleEditorTest::SetUp();
    // A copy is changed and handed back through updateBusiness(). The wording differs from the
    // terms fillEveryField() sets, so a print shows which of the two it took.
    Business company = *app->currentBusiness();
    company.terms = QStringLiteral("Goods once sold will not be taken back.");
    app->updateBusiness(company);
    // Taken by position: the checks for "Pen" at 100.00 rely on the catalogue listing it first.
    pen = app->items().front();
    // A fixed clock, so the due dates checked below do not depend on the day the tests run.
    editorClock = QDateTime(QDate(2025, 1, 20), QTime(10, 0));
  }

  // Every field an owner can set, through the editor's own operations.
  void fillEveryField(CreateSaleScreenState& editor) {
    editor.chooseCustomer(asha);
    editor.setBillingAddress(QStringLiteral("12 MG Road, Pune"));
    editor.draft().shippingAddress = QStringLiteral("Godown 4, Pune");
    editor.setStateOfSupply(QStringLiteral("Maharashtra"));
    editor.setInvoiceDate(QDate(2025, 1, 18));
    editor.setInvoiceTime(QTime(9, 30));
    // Counted from the document date set above, the 18th, not from the clock's 20th: 30 days on is
    // the 17th of the next month, which the register must show.
    editor.choosePaymentTerms(QStringLiteral("Net 30"));
    editor.onItemSelect(0, pen);
    editor.setRowText(0, CreateSaleScreenState::RowText::qty, QStringLiteral("10"));
    editor.setRowText(0, CreateSaleScreenState::RowText::description, QStringLiteral("Blue ink"));
    editor.draft().billDiscountAmount = QStringLiteral("20");
    editor.draft().freight = QStringLiteral("50");
    editor.draft().freightGstOption = QStringLiteral("GST@12%");
    editor.setFreightSac(QStringLiteral("996511"));
    editor.draft().additionalCharges = QStringLiteral("30");
    editor.draft().otherCharges = QStringLiteral("10");
    // Discount, freight and charges went straight into the draft, so the totals are brought up to
    // date here, once for all of them.
    editor.recalculateAll();
    editor.draft().notes = QStringLiteral("Payment within 30 days of delivery.");
    editor.setBillDescription(QStringLiteral("Diwali order for the Pune branch"));
    editor.draft().vehicle = QStringLiteral("MH12AB1234");
    editor.draft().poNumber = QStringLiteral("PO-44");
    editor.setPoDate(QDate(2025, 1, 15));
    editor.draft().referenceNo = QStringLiteral("UTR 7781");
    // Saved on credit with part of it received.
    if (editor.takesPayment()) editor.setReceivedText(QStringLiteral("500"));
    editor.touch();
  }

  Invoice storedOf(InvoiceType kind) {
    const auto& docs = app->invoicesOfKind(kind);
    // Not an ASSERT, since the function returns a value. With no document an empty Invoice goes
    // back, so front() is not called on an empty list.
    EXPECT_EQ(docs.size(), 1u);
    return docs.empty() ? Invoice{} : docs.front();
  }
};

// Each kind saved with every field set opens again as it was saved; its register row and its
// print say what the editor said.
TEST_F(SaleReopenTest, EachKindReopensAsSavedAndListsAndPrintsIt) {
  for (const char* label : kLabels) {
    SCOPED_TRACE(label);
    auto editor = openLabel(QString::fromLatin1(label));
    fillEveryField(*editor);
    ASSERT_EQ(saveAndSettle(*editor).status, Status::saved);
    const QStringList saved = storedFields(*editor);
    const Invoice doc = storedOf(editor->documentKind());

    auto reopened = edit(doc, QString::fromLatin1(label));
    EXPECT_EQ(storedFields(*reopened), saved);
    EXPECT_FALSE(reopened->isModified());
    // Both lists above come from the same function, so these checks against literals catch a
    // mistake that would hit the two alike.
    EXPECT_EQ(reopened->draft().rows.front().qty, "10");
    EXPECT_EQ(reopened->draft().rows.front().rate, "100.00");
    if (reopened->takesPayment()) {
      EXPECT_EQ(reopened->draft().paymentType, "Credit");
      EXPECT_TRUE(reopened->draft().isReceived);
      EXPECT_EQ(reopened->draft().received, "500");
    }

    const SalesFeature& feature = salesFeature(QString::fromLatin1(label));
    auto cell = [&](int column) { return salesCell(doc, feature, false, column, Qt::DisplayRole).toString(); };
    EXPECT_EQ(cell(sales_columns::docNumber), editor->fullNumber());
    EXPECT_EQ(cell(sales_columns::docParty), "Asha");
    EXPECT_EQ(cell(sales_columns::docDate), "18/01/2025");
    EXPECT_EQ(cell(sales_columns::docDue), "17/02/2025");
    EXPECT_EQ(cell(sales_columns::docAmount), formatRupees(editor->totals().grandTotal));
    // The type and balance cells are checked only for kinds that take payment. The balance is the
    // total less the 500 received.
    if (reopened->takesPayment()) {
      EXPECT_EQ(cell(sales_columns::docType), "Credit");
      EXPECT_EQ(cell(sales_columns::docBalance), formatRupees(editor->totals().grandTotal - 500));
    }

    for (const char* theme : {"GST Theme 1", "GST Theme 2", "GST Theme 3", "GST Theme 4"}) {
      SCOPED_TRACE(theme);
      // simplified() turns line breaks and runs of blanks into single blanks, so a sentence the
      // layout wrapped is still found whole.
      const QString printed =
          pdf::text(PdfInvoiceService::generateTaxInvoicePdf(*app->currentBusiness(), doc, QString::fromLatin1(theme)))
              .simplified();
      // The document's own terms print once, in the company's place.
      EXPECT_EQ(occurrences(printed, QStringLiteral("Payment within 30 days of delivery.")), 1);
      EXPECT_EQ(occurrences(printed, QStringLiteral("Goods once sold")), 0);
      EXPECT_EQ(occurrences(printed, QStringLiteral("Thanks for doing business")), 0);
      EXPECT_TRUE(printed.contains(QStringLiteral("Pen")));
    }
    const QString theme2 =
        pdf::text(PdfInvoiceService::generateTaxInvoicePdf(*app->currentBusiness(), doc, QStringLiteral("GST Theme 2")))
            .simplified();
    EXPECT_EQ(occurrences(theme2, QStringLiteral("Diwali order for the Pune branch")), 1);
    EXPECT_TRUE(theme2.contains(QStringLiteral("Vehicle: MH12AB1234")));
  }
}

// A new document's terms box holds the company's terms, which then print once; an emptied box
// prints the company's as well.
TEST_F(SaleReopenTest, ANewDocumentsTermsAreTheCompanysAndPrintOnce) {
  for (const char* label : kLabels) {
    SCOPED_TRACE(label);
    auto editor = openLabel(QString::fromLatin1(label));
    EXPECT_EQ(editor->draft().notes, "Goods once sold will not be taken back.");
    editor->onItemSelect(0, pen);
    // Only the sale invoice empties its box and the other six save the prefilled text. Both ways
    // must print the company's terms once, not zero times and not twice.
    if (QString::fromLatin1(label) == QLatin1String("Sale Invoice")) editor->draft().notes.clear();
    ASSERT_EQ(saveAndSettle(*editor).status, Status::saved);
    const Invoice doc = storedOf(editor->documentKind());
    const QString printed =
        pdf::text(PdfInvoiceService::generateTaxInvoicePdf(*app->currentBusiness(), doc, QStringLiteral("GST Theme 2")))
            .simplified();
    EXPECT_EQ(occurrences(printed, QStringLiteral("Goods once sold will not be taken back.")), 1);
    EXPECT_EQ(occurrences(printed, QStringLiteral("Thanks for doing business")), 0);
  }
}

// "Start New" after a save, also after editing a stored document, leaves exactly the form a new
// editor of the label opens with.
TEST_F(SaleReopenTest, StartNewGivesTheFormOfANewEditorForEachKind) {
  for (const char* label : kLabels) {
    SCOPED_TRACE(label);
    const QString name = QString::fromLatin1(label);
    auto editor = openLabel(name);
    fillEveryField(*editor);
    // fillEveryField() leaves the copy label, the columns and the photo alone. They are changed
    // here so that the reset has them to undo as well.
    editor->display().copyLabel = QStringLiteral("Duplicate");
    editor->setColumnShown(CreateSaleScreenState::OptionalColumn::mrp, false);
    // attachPhoto() returns a message when it refuses a file, so no value means it was attached.
    ASSERT_FALSE(editor->attachPhoto(QStringLiteral("bill.png"), QByteArray("png")).has_value());
    ASSERT_EQ(editor->save(CreateSaleScreenState::SaveAction::saveAndNew).status, Status::saved);
    QCoreApplication::processEvents();
    editor->resetNewInvoice();
    // Opened only after the save, because the compared lines include the document number: both
    // editors must offer the one that follows the stored document.
    auto fresh = openLabel(name);
    EXPECT_EQ(formFields(*editor), formFields(*fresh));

    // The same from a stored document opened for editing.
    auto edited = edit(storedOf(editor->documentKind()), name);
    edited->resetNewInvoice();
    EXPECT_EQ(formFields(*edited), formFields(*fresh));
    // Were the reset editor still tied to the opened document, this save would overwrite it and
    // the count below would stay at 1.
    edited->onItemSelect(0, pen);
    ASSERT_EQ(saveAndSettle(*edited).status, Status::saved);
    EXPECT_EQ(app->invoicesOfKind(fresh->documentKind()).size(), 2u) << "a new document, the opened one unchanged";
  }
}

// The due date keeps its days after the document date when that date is changed.
TEST_F(SaleReopenTest, TheDueDateMovesWithTheDocumentDate) {
  auto editor = openLabel(QStringLiteral("Sale Invoice"));
  editor->choosePaymentTerms(QStringLiteral("Net 15"));
  // From the 20th, 15 days run past the 31st to the 4th.
  EXPECT_EQ(editor->draft().dueDate, QDate(2025, 2, 4));
  editor->setInvoiceDate(QDate(2025, 1, 25));
  // The date moved by five days and the due date with it, from the 4th to the 9th. The chosen term
  // stays.
  EXPECT_EQ(editor->draft().dueDate, QDate(2025, 2, 9));
  EXPECT_EQ(editor->draft().paymentTerms, "Net 15");
  // A due date picked by hand keeps its distance from the date too.
  editor->setDueDate(QDate(2025, 2, 1));
  editor->setInvoiceDate(QDate(2025, 1, 20));
  // The 1st lies seven days after the 25th, so a document date of the 20th gives the 27th.
  EXPECT_EQ(editor->draft().dueDate, QDate(2025, 1, 27));
}

}  // namespace
}  // namespace zelk::test
