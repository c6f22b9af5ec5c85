/*
 * Stores one sale with editor extras and an attached file, streams the active company's document
 * list out of the snapshot body, and searches the resulting text for what must and must not
 * travel.
 */
#include "services/cloud_snapshot_body.h"

#include "core/database/db_helper.h"

#include "support/test_env.h"

#include <gtest/gtest.h>

namespace {

// What a document's editor keeps beside the bill goes up with the snapshot; the files attached
// to it stay in the books.
TEST(CloudSnapshotBody, DocumentsCarryTheirExtrasButNotTheirFiles) {
  DBHelper& books = DBHelper::instance();
  Invoice sale;
  sale.invoiceNumber = QStringLiteral("INV-001");
  sale.date = QStringLiteral("2026-04-01");
  sale.grandTotal = sale.subtotal = sale.balanceDue = 100;
  sale.paymentTerms = QStringLiteral("Net 30");
  sale.dueDate = QStringLiteral("2026-05-01");
  sale.poNumber = QStringLiteral("PO-44");
  sale.godown = QStringLiteral("Back Store");
  DocumentAttachment order;
  order.kind = QStringLiteral("document");
  order.fileName = QStringLiteral("secret-order.pdf");
  // The content and the file name are recognisable texts, so a leak of either one can be found
  // separately below.
  order.content = "%PDF kept at home";
  order.size = order.content.size();
  sale.attachments = std::vector<DocumentAttachment>{order};
  books.createInvoice(sale);

  CloudSnapshotBody body(QString::fromStdString(books.database().path()));
  body.appendList(CloudSnapshotBody::List::documents, books.getActiveBusinessId());
  std::string text;
  char buffer[4096];
  // read() hands out the body in pieces and returns 0 at its end. The buffer is appended by the
  // returned length, since a piece need not fill it.
  for (size_t got = body.read(buffer, sizeof buffer); got > 0; got = body.read(buffer, sizeof buffer))
    text.append(buffer, got);
  for (const char* carried : {"\"paymentTerms\":\"Net 30\"", "\"dueDate\":\"2026-05-01\"", "\"poNumber\":\"PO-44\"",
                              "\"godown\":\"Back Store\""})
    EXPECT_NE(text.find(carried), std::string::npos) << carried << "\n" << text;
  EXPECT_EQ(text.find("secret-order"), std::string::npos);
  EXPECT_EQ(text.find("kept at home"), std::string::npos);
}

}  // namespace
