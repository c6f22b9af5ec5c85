/*
 * Builds one fixed list of invoices in memory on the first call and hands out the same list
 * afterwards. The random choices come from one seeded generator, so the order of the draws decides
 * the data: adding or moving a draw changes what follows it.
 */
#include "support/year_of_sales.h"

#include <QDate>

#include <cmath>
#include <random>

namespace bench_sales {

const std::vector<Invoice>& yearOfSales() {
  static const std::vector<Invoice> invoices = [] {
    constexpr int kInvoices = 100000;
    constexpr int kLinesPerInvoice = 4;
    std::mt19937 random(20240401);
    const double rates[] = {5, 12, 18, 28};
    const char* units[] = {"Pcs", "Kg", "Box", "Nos", "Ltr"};
    // Registrations that pass the check, so the returns are the portal's tables alone.
    const char* gstins[] = {"27ABCDE1234F1Z0", "10BBBBB1234C1ZS", "", "", "URP", "29CCCCC1234D1Z0"};
    const QDate first(2024, 4, 1);
    std::vector<Invoice> year;
    year.reserve(kInvoices);
    for (int i = 0; i < kInvoices; ++i) {
      Invoice inv;
      inv.id = i + 1;
      inv.invoiceNumber = QStringLiteral("INV-%1").arg(i + 1, 6, 10, QLatin1Char('0'));
      // Offsets 0 to 364 run from 1 April 2024 to 31 March 2025, in no order of id.
      inv.date = first.addDays(static_cast<int>(random() % 365)).toString(Qt::ISODate);
      const QString gstin = QString::fromLatin1(gstins[random() % 6]);
      if (!gstin.isEmpty()) inv.partyGstin = gstin;
      inv.partyName = QStringLiteral("Party %1").arg(random() % 2000);
      for (int l = 0; l < kLinesPerInvoice; ++l) {
        InvoiceItem line;
        const int item = static_cast<int>(random() % 300);
        line.itemName = QStringLiteral("Item %1").arg(item);
        // Code, unit and rate follow from the item number, so an item keeps them across invoices:
        // item 61 has 8401, Kg and 12.
        line.hsnCode = QString::number(8400 + item % 60);
        line.quantity = 1 + random() % 10;
        line.unit = QString::fromLatin1(units[item % 5]);
        line.unitPrice = 10 + random() % 5000;
        line.taxRate = rates[item % 4];
        // The rate is a percentage: 3 at 55 with 5 gives 825 hundredths, a tax of 8.25.
        line.taxAmount = std::round(line.quantity * line.unitPrice * line.taxRate) / 100;
        line.totalAmount = line.quantity * line.unitPrice + line.taxAmount;
        inv.taxAmount += line.taxAmount;
        inv.grandTotal += line.totalAmount;
        inv.items.push_back(line);
      }
      inv.subtotal = inv.grandTotal - inv.taxAmount;
      year.push_back(std::move(inv));
    }
    return year;
  }();
  return invoices;
}

}  // namespace bench_sales
