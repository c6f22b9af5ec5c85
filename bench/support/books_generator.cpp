/*
 * Writes a company's books with prepared statements that are bound, stepped and reset for each
 * row. Parties and items go in first, because documents and lines refer to them by position: index
 * + 1 is taken as the row id, which holds only if both tables number their new rows from 1. Every
 * value comes from loop counters and the shape, with no randomness.
 */
#include "support/books_generator.h"

#include <string>

namespace bench_books {

void fillCompany(sql::Connection& db, std::int64_t businessId, const Shape& shape) {
  // At least one party, since the document loop takes d % parties: 19 documents would otherwise
  // give 19 / 20 = 0.
  const int parties = shape.parties > 0 ? shape.parties : std::max(1, shape.documents / 20);
  sql::Transaction tx(db);
  {
    auto insert = db.prepare(
        "INSERT INTO parties (name, phone, type, openingBalance, currentBalance, createdAt, business_id) "
        "VALUES (?, ?, ?, 0, 0, '2024-01-01T00:00:00.000', ?)");
    for (int p = 0; p < parties; ++p) {
      insert.bind(1, "Party " + std::to_string(p)).bind(2, std::to_string(9000000000LL + p));
      insert.bind(3, p % 4 == 0 ? "supplier" : "customer").bind(4, businessId);
      insert.step();
      insert.reset();
    }
  }
  {
    auto insert = db.prepare(
        "INSERT INTO items (name, hsnCode, unit, salePrice, purchasePrice, taxRate, stockQuantity, lowStockThreshold, "
        "business_id) VALUES (?, '8471', 'Pcs', ?, ?, 18, 100, 5, ?)");
    for (int i = 0; i < shape.items; ++i) {
      insert.bind(1, "Item " + std::to_string(i)).bind(2, 100.0 + i).bind(3, 80.0 + i).bind(4, businessId);
      insert.step();
      insert.reset();
    }
  }
  auto document = db.prepare(
      "INSERT INTO invoices (invoiceNumber, type, partyId, partyName, partyPhone, date, subtotal, discountAmount, "
      "taxAmount, roundOff, grandTotal, paidAmount, balanceDue, paymentMode, notes, isCancelled, business_id) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?, 0, ?, ?, ?, ?, NULL, 0, ?)");
  auto line = db.prepare(
      "INSERT INTO invoice_items (invoiceId, itemId, itemName, hsnCode, quantity, unit, unitPrice, discount, taxRate, "
      "taxAmount, totalAmount, business_id) VALUES (?, ?, ?, '8471', ?, 'Pcs', ?, 0, 18, ?, ?, ?)");
  int payments = 0;
  for (int d = 0; d < shape.documents; ++d) {
    const int party = d % parties;
    // Counted from January of firstYear, so it can run past 11 into the next year. With firstMonth
    // 11 and d = 3 it is 13: month 2 of firstYear + 1, day 4.
    const int monthIndex = shape.firstMonth - 1 + d % 12;
    const int month = monthIndex % 12 + 1;
    const std::string date = std::to_string(shape.firstYear + monthIndex / 12) + "-" + (month < 10 ? "0" : "") +
                             std::to_string(month) + "-" + std::string(d % 28 < 9 ? "0" : "") +
                             std::to_string(d % 28 + 1);
    // With purchasesPerFive at 1, documents 4, 9, 14 and so on are purchases; at 0 none are.
    const bool purchase = d % 5 >= 5 - shape.purchasesPerFive;
    const double taxable = 100.0 * shape.linesPerDocument;
    document.bind(1, (purchase ? "PUR-" : "INV-") + std::to_string(d + 1)).bind(2, purchase ? "purchase" : "sale");
    document.bind(3, party + 1).bind(4, "Party " + std::to_string(party)).bind(5, std::to_string(9000000000LL + party));
    // Totals agree with the lines below, each 100 plus 18 tax: four lines give 400, 72 and 472.
    document.bind(6, date).bind(7, taxable).bind(8, taxable * 0.18).bind(9, taxable * 1.18);
    document.bind(10, d % 3 == 0 ? taxable * 1.18 : 0.0).bind(11, d % 3 == 0 ? 0.0 : taxable * 1.18);
    document.bind(12, d % 3 == 0 ? "cash" : "credit").bind(13, businessId);
    document.step();
    document.reset();
    // Read before the lines go in, as their inserts change the last row id.
    const std::int64_t invoiceId = db.lastInsertRowId();
    for (int l = 0; l < shape.linesPerDocument; ++l) {
      // Runs on across documents and wraps round: with 4 lines and 200 items, document 49 ends on
      // item 199 and document 50 starts at 0. The shape needs at least one item.
      const int item = (d * shape.linesPerDocument + l) % shape.items;
      line.bind(1, invoiceId).bind(2, item + 1).bind(3, "Item " + std::to_string(item)).bind(4, 1.0);
      line.bind(5, 100.0).bind(6, 18.0).bind(7, 118.0).bind(8, businessId);
      line.step();
      line.reset();
    }
    // Payments come on top of shape.documents. They reuse the document statement, so all 13
    // parameters are bound again.
    if (shape.paymentsPerTen > 0 && d % 10 < shape.paymentsPerTen) {
      ++payments;
      document.bind(1, "REC-" + std::to_string(payments)).bind(2, "paymentIn");
      document.bind(3, party + 1).bind(4, "Party " + std::to_string(party)).bind(5, std::to_string(9000000000LL + party));
      document.bind(6, date).bind(7, 50.0).bind(8, 0.0).bind(9, 50.0).bind(10, 50.0).bind(11, 0.0);
      document.bind(12, "upi").bind(13, businessId);
      document.step();
      document.reset();
    }
  }
  tx.commit();
}

}  // namespace bench_books
