/*
 * Checks that editing a bill from the items page opens an editor over the shell that holds the
 * stored document in its own kind. A purchase order, a delivery challan and a purchase bill
 * sharing one item are stored before the shell is built, then opened one after another through the
 * items page.
 */
#include "shell_fixture.h"

#include "screens/items/items_screen.h"
#include "screens/purchases/create_purchase_screen.h"
#include "screens/sales/create_sale_screen.h"

namespace zelk::test {
namespace {

// Builds an unpaid document with one line whose figures agree: 2 at 50 gives 100, which is also
// the subtotal, the grand total and the balance due. The line's item id 1 must match the pen
// stored by the test.
Invoice document(qint64 id, InvoiceType type, const QString& number) {
  Invoice d;
  d.id = id;
  d.type = type;
  d.invoiceNumber = number;
  d.partyName = QStringLiteral("Asha Stores");
  d.date = QStringLiteral("2026-12-10");
  InvoiceItem line;
  line.itemId = 1;
  line.itemName = QStringLiteral("Ball Pen");
  line.quantity = 2;
  line.unitPrice = 50;
  line.totalAmount = 100;
  d.items.push_back(line);
  d.subtotal = d.grandTotal = d.balanceDue = 100;
  return d;
}

// The stock ledger's "Edit Bill" opens the document's own editor over the shell, editing the
// stored document in its own kind.
TEST_F(ShellTest, TheItemsPagesEditBillOpensTheDocumentsEditor) {
  Item pen;
  pen.id = 1;
  pen.name = QStringLiteral("Ball Pen");
  store.books[store.activeId].items.push_back(pen);
  // The same copies are stored and later passed to editDocument, so their ids match the stored
  // documents.
  const std::vector<Invoice> documents{document(11, InvoiceType::purchaseOrder, "PO-7"),
                                       document(12, InvoiceType::deliveryChallan, "DC-3"),
                                       document(13, InvoiceType::purchase, "PUR-2")};
  for (const Invoice& d : documents) store.books[store.activeId].invoices.push_back(d);
  auto& screen = makeShell();
  screen.shell().setSelectedIndex(kPageItems);
  settle();
  auto* items = qobject_cast<ItemsScreen*>(screen.currentPage());
  ASSERT_NE(items, nullptr);
  for (const Invoice& d : documents) {
    items->editDocument(d);
    settle();
    QWidget* top = screen.topFullPage();
    ASSERT_NE(top, nullptr) << d.invoiceNumber.toStdString();
    // The sale and purchase editors are unrelated types here, so the page is tried as the first
    // and otherwise must be the second. Either way it must be in edit mode and keep the document's
    // type.
    if (auto* sale = qobject_cast<CreateSaleScreen*>(top)) {
      EXPECT_TRUE(sale->state().isEditingStored());
      EXPECT_EQ(sale->state().draft().type, d.type);
    } else {
      auto* purchase = qobject_cast<CreatePurchaseScreen*>(top);
      ASSERT_NE(purchase, nullptr) << d.invoiceNumber.toStdString();
      EXPECT_EQ(purchase->editor().mode(), purchase::EditorMode::edit);
      EXPECT_EQ(purchase->editor().draft().type, d.type);
    }
    // Removes this editor so the next document is checked against its own page.
    screen.popFullPage();
    settle();
  }
  // An empty bar after the three openings shows that no message was left behind.
  EXPECT_TRUE(messageBarText().isEmpty()) << messageBarText().toStdString();
}

}  // namespace
}  // namespace zelk::test
