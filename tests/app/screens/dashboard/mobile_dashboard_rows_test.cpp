/*
 * Pins down the exact strings, tones and orders that the mobile dashboard derives from invoices
 * and parties. The tests build plain data with doc() and party(), pass documents through txnRow()
 * where a card is meant, and compare the result of free functions with literal text. No window or
 * application state is involved and each test makes its own data, so they can run in any order.
 * Amounts are written with Indian digit grouping, so a change of number format or wording shows up
 * in many tables at once.
 */
#include "screens/dashboard/mobile_dashboard_rows.h"

#include <gtest/gtest.h>

namespace zelk::mobile_dashboard {
namespace {

// The balance is worked out as total minus paid, so a test that wants a cancelled or differently
// settled document must overwrite balanceDue afterwards. No due date is set, which is why an open
// sale from here counts as partial or unpaid and not as overdue.
Invoice doc(InvoiceType type, const QString& number, double total, double paid, const QString& party = {}) {
  Invoice d;
  d.id = 1;
  d.type = type;
  d.invoiceNumber = number;
  d.partyName = party;
  d.date = QStringLiteral("2026-12-12");
  d.grandTotal = total;
  d.paidAmount = paid;
  d.balanceDue = total - paid;
  return d;
}

// The creation date is the epoch, which partyDateLine() treats as no date at all. A test that
// expects a creation date on the row has to set createdAt itself.
Party party(qint64 id, const QString& name, double balance, const QString& phone = {}) {
  Party p;
  p.id = id;
  p.name = name;
  p.phone = phone;
  p.currentBalance = balance;
  p.createdAt = QStringLiteral("1970-01-01T00:00:00");
  return p;
}

// Stands in for the translator that summaryLine() takes as an argument. An unknown key comes back
// unchanged, so a missing entry shows in a failed comparison as its raw key.
QString tr(const QString& key) {
  static const QHash<QString, QString> english{{"total", "Total"},   {"sale", "Sale"},       {"purchase", "Purchase"},
                                               {"expense", "Expense"}, {"transactions", "Transactions"},
                                               {"online_orders", "Online Orders"}};
  return english.value(key, key);
}

TEST(MobileDashboardRows, CardsTellTheStateOfEachDocument) {
  Invoice cancelled = doc(InvoiceType::sale, "INV-9", 500, 0);
  cancelled.isCancelled = true;
  // doc() left 500 open here; it is zeroed by hand so that the tag must come from isCancelled and
  // not from an open balance.
  cancelled.balanceDue = 0;
  Invoice upi = doc(InvoiceType::purchase, "P-1", 300, 0);
  upi.paymentMode = PaymentMode::upi;
  Invoice late = doc(InvoiceType::sale, "INV-1", 1000, 400);
  late.dueDate = QStringLiteral("2026-12-12");
  // Tolerance and fallbacks are covered as well as the plain states: 999.995 paid of 1,000 leaves
  // about 0.005, which counts as paid. A document without a party name takes a title that depends
  // on its kind, such as Cash Customer for a sale and Cash Supplier for a purchase.
  struct Case {
    Invoice d;
    QString tag;
    QString second;  // the second amount block's value, or the only block's label
    QString title;
  } cases[] = {
      // Due 12 Dec 2026 and open: late from the next day on.
      {late, "SALE : OVERDUE", "₹ 600.00", "Cash Customer"},
      {doc(InvoiceType::sale, "INV-3", 1000, 400), "SALE : PARTIAL", "₹ 600.00", "Cash Customer"},  // no due date
      {doc(InvoiceType::sale, "INV-2", 1000, 999.995), "SALE : PAID", "Fully Paid", "Cash Customer"},
      {cancelled, "CANCELLED", "CANCELLED", "Cash Customer"},
      {upi, "PURCHASE : UNPAID", "₹ 300.00", "Cash Supplier"},
      {doc(InvoiceType::estimate, "EST-1", 750, 0), "UNPAID", "₹ 750.00", "Counter"},  // an estimate never falls due
      {doc(InvoiceType::paymentIn, "R-1", 200, 200, "Asha"), "PAYMENT-IN", "Received", "Asha"},
      {doc(InvoiceType::paymentOut, "V-1", 90, 90), "PAYMENT-OUT", "Paid", "Counter"},
      {doc(InvoiceType::expense, "E-1", 40, 40), "EXPENSE", "Total", "Expense"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.d.invoiceNumber.toStdString());
    const TxnRow row = txnRow(c.d);
    EXPECT_EQ(cardTag(row).text, c.tag);
    EXPECT_EQ(cardTitle(row), c.title);
    const auto blocks = amountBlocks(row);
    // One column serves both card layouts: with two blocks the value of the second is compared,
    // with a single block its label. The else branch reads blocks[0], so amountBlocks() must
    // return at least one block.
    EXPECT_EQ(blocks.size() > 1 ? blocks[1].value : blocks[0].label, c.second);
  }
  EXPECT_EQ(cardTag(txnRow(cancelled)).tone, Tone::muted);
  EXPECT_EQ(cardSubtitle(txnRow(upi)), "#P-1 • 12 Dec, 26");
  EXPECT_EQ(modeTag(PaymentMode::upi), "UPI");
  Invoice undated = upi;
  // A date that cannot be parsed is shown as it was stored, so the subtitle keeps its second half.
  undated.date = QStringLiteral("someday");
  EXPECT_EQ(cardSubtitle(txnRow(undated)), "#P-1 • someday");
}

TEST(MobileDashboardRows, SummaryFigureFollowsTheChipAndLeavesCancelledOut) {
  // The amount is large on purpose: were the cancelled sale added in, the figure would read 10,999
  // and not 1,000. The row still counts in the number of transactions on the left.
  Invoice cancelled = doc(InvoiceType::sale, "INV-9", 9999, 0);
  cancelled.isCancelled = true;
  // Under All the figure depends on what the list holds. This one has a sale, a purchase and a
  // payment, and shows its sales alone; purchases by themselves show 500; payments by themselves
  // add in and out, 250 + 100 = 350.
  const std::vector<TxnRow> mixed{txnRow(doc(InvoiceType::sale, "INV-1", 1000, 0)), txnRow(cancelled),
                                  txnRow(doc(InvoiceType::purchase, "P-1", 500, 0)),
                                  txnRow(doc(InvoiceType::paymentIn, "R-1", 250, 250))};
  const std::vector<TxnRow> payments{txnRow(doc(InvoiceType::paymentIn, "R-1", 250, 250)),
                                     txnRow(doc(InvoiceType::paymentOut, "V-1", 100, 100))};
  const std::vector<TxnRow> purchases{txnRow(doc(InvoiceType::purchase, "P-1", 500, 0))};
  struct Case {
    QString key;
    std::vector<TxnRow> rows;
    QString left, right;
  } cases[] = {
      {"All", mixed, "4 TRANSACTIONS", "Sale: ₹ 1,000.00"},
      {"All", purchases, "1 TRANSACTIONS", "Purchase: ₹ 500.00"},
      {"All", payments, "2 TRANSACTIONS", "Total: ₹ 350.00"},
      {"Sale", {mixed[0], mixed[1]}, "2 TRANSACTIONS", "Total Sale: ₹ 1,000.00"},
      {"Payment-In", {payments[0]}, "1 TRANSACTIONS", "Total In: ₹ 250.00"},
      {"Payment-Out", {payments[1]}, "1 TRANSACTIONS", "Total Out: ₹ 100.00"},
      {"Online Orders", {}, "3 ONLINE ORDERS", "Store: 3 Pending"},
  };
  for (const Case& c : cases) {
    // The key alone would not tell the cases apart, since All occurs three times, so the expected
    // figure is added to the trace.
    SCOPED_TRACE(c.key.toStdString() + " " + c.right.toStdString());
    // The last argument is the number of online orders. It surfaces in the Online Orders case,
    // whose row list is empty, so both of its texts must come from this 3 and not from the rows.
    const SummaryLine line = summaryLine(tr, c.key, c.rows, 3);
    EXPECT_EQ(line.left, c.left);
    EXPECT_EQ(line.right, c.right);
  }
}

TEST(MobileDashboardRows, SearchMatchesNumbersAndPartiesInAnyCase) {
  // The first row can match by its number, the second by its party, and the third by neither, so
  // each way of matching is tested apart.
  const std::vector<TxnRow> rows{txnRow(doc(InvoiceType::sale, "INV-001", 1, 0, "Ravi")),
                                 txnRow(doc(InvoiceType::sale, "S-2", 1, 0, "Invicta Traders")),
                                 txnRow(doc(InvoiceType::sale, "S-3", 1, 0, "Mohan"))};
  // The query has spaces around it and mixed case; it must be trimmed and compared without regard
  // to case to find both rows.
  const auto found = searchRows(rows, QStringLiteral("  InV "));
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].number, "INV-001");
  EXPECT_EQ(found[1].party, "Invicta Traders");
  // An empty query filters nothing.
  EXPECT_EQ(searchRows(rows, {}).size(), 3u);
}

TEST(MobileDashboardRows, PartyAmountsCaptionsAndOrder) {
  // The sign of the balance goes into caption and tone, while the amount is printed without it:
  // -250 reads 250.00 under You'll Give. A remainder as small as 0.0005 counts as settled, with no
  // caption. Grouping takes the last three digits and then pairs, so 125000 becomes 1,25,000.
  struct Case {
    double balance;
    QString amount, caption;
    Tone tone;
  } cases[] = {{0.0005, "₹ 0.00", "", Tone::plain},
               {-250, "₹ 250.00", "You'll Give", Tone::danger},
               {1234.5, "₹ 1,234.50", "You'll Get", Tone::success},
               {125000, "₹ 1,25,000.00", "You'll Get", Tone::success},
               {276366.49, "₹ 2,76,366.49", "You'll Get", Tone::success}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.balance);
    EXPECT_EQ(partyAmountText(c.balance), c.amount);
    EXPECT_EQ(partyCaption(c.balance), c.caption);
    EXPECT_EQ(partyTone(c.balance), c.tone);
  }
  const std::vector<Party> all{party(1, "zed", 50000, "98765 43210"), party(2, "Anil Supplier", -90000), party(3, "mala", 0)};
  // sortParties() sorts in place, so each order gets its own copy and the original list stays as
  // it was for the filters below.
  std::vector<Party> byBalance = all;
  sortParties(byBalance, QStringLiteral("Balance"));
  // Balances are ordered by size regardless of sign: 90,000 to pay comes before 50,000 to receive.
  EXPECT_EQ(byBalance[0].name, "Anil Supplier");
  EXPECT_EQ(byBalance[1].name, "zed");
  std::vector<Party> byName = all;
  sortParties(byName, QStringLiteral("Name"));
  EXPECT_EQ(byName[0].name, "Anil Supplier");
  EXPECT_EQ(byName[1].name, "mala");

  EXPECT_EQ(partiesFor(all, QStringLiteral("Receivable"), {}).size(), 2u);  // the settled one counts as receivable
  ASSERT_EQ(partiesFor(all, QStringLiteral("Payable"), {}).size(), 1u);
  EXPECT_EQ(partiesFor(all, QStringLiteral("All"), QStringLiteral("MAL")).front().name, "mala");
  EXPECT_EQ(partiesFor(all, QStringLiteral("All"), QStringLiteral("98765 4")).size(), 1u);
  // The phone is compared as stored, space included. The query with the space is a part of 98765
  // 43210 and matches, while the same digits run together do not.
  EXPECT_TRUE(partiesFor(all, QStringLiteral("All"), QStringLiteral("9876543")).empty());
}

TEST(MobileDashboardRows, PartyDateLineComesFromTheLatestDocument) {
  ActivityDates dates;
  dates.byId.insert(1, QStringLiteral("5 Dec, 25"));
  // Keys of byName are trimmed and lower case. The party below is stored with spaces and capitals,
  // so partyDateLine() has to bring its name to this form before the lookup.
  dates.byName.insert(QStringLiteral("walk in"), QStringLiteral("3 Nov, 25"));
  Party byId = party(1, "Asha", 0);
  Party byName = party(2, "  Walk In ", 0);
  Party created = party(3, "New", 0);
  created.createdAt = QStringLiteral("2026-02-07T10:00:00.000");
  // Neither map knows this party and its creation date is the epoch from party(), so the line
  // stays empty instead of showing 1970.
  Party none = party(4, "Old", 0);
  EXPECT_EQ(partyDateLine(byId, dates), "5 Dec, 25");
  EXPECT_EQ(partyDateLine(byName, dates), "3 Nov, 25");
  EXPECT_EQ(partyDateLine(created, dates), "7 Feb, 26");
  EXPECT_EQ(partyDateLine(none, dates), "");
}

TEST(MobileDashboardRows, DetailsTotalsShowOnlyWhatApplies) {
  Invoice plain = doc(InvoiceType::sale, "INV-1", 1180, 0);
  // The subtotal equals the grand total, which is the condition for leaving the Subtotal row out.
  plain.subtotal = 1180;
  Invoice rounded = doc(InvoiceType::sale, "INV-2", 1000, 999.995);
  rounded.subtotal = 847.06;
  rounded.taxAmount = 152.54;
  // The parts add up to the grand total: 847.06 + 152.54 + 0.40 = 1,000.00. About 0.005 stays
  // open, too little for a Balance Due row.
  rounded.roundOff = 0.40;
  Invoice down = doc(InvoiceType::sale, "INV-3", 1000, 0);
  // Kept without lines: 1,010.40 less 10 off, rounded down by 0.40.
  down.subtotal = 1010.40;
  down.roundOff = -0.40;
  down.discountAmount = 10;
  // A pair with an empty label is a divider between the rows; it is written as two dashes so that
  // its position is compared too.
  const auto labels = [](const Pairs& rows) {
    QStringList out;
    for (const auto& [l, v] : rows) out << (l.isEmpty() ? QStringLiteral("--") : l + QStringLiteral("=") + v);
    return out;
  };
  EXPECT_EQ(labels(totalsRows(plain, billing::documentSummary(plain, false))),
            (QStringList{"Grand Total=₹ 1,180.00", "--", "Paid Amount=₹ 0.00", "Balance Due=₹ 1,180.00"}));
  EXPECT_EQ(labels(totalsRows(rounded, billing::documentSummary(rounded, false))), (QStringList{"Subtotal=₹ 847.06", "GST / Tax=+ ₹ 152.54", "Round Off=+₹ 0.40",
                                                      "Grand Total=₹ 1,000.00", "--", "Paid Amount=₹ 1,000.00"}));
  EXPECT_EQ(detailsStatus(rounded).text, "PAID");
  // The downward rounding gets no row of its own but is taken off the subtotal: 1,010.40 - 0.40 =
  // 1,010.00. The visible rows still add up, as 1,010 less 10 gives 1,000.
  EXPECT_EQ(labels(totalsRows(down, billing::documentSummary(down, false))), (QStringList{"Subtotal=₹ 1,010.00", "Discount=- ₹ 10.00", "Grand Total=₹ 1,000.00", "--",
                                                   "Paid Amount=₹ 0.00", "Balance Due=₹ 1,000.00"}));
  Invoice cancelled = plain;
  cancelled.isCancelled = true;
  EXPECT_EQ(detailsStatus(cancelled).text, "CANCELLED");
  // The copy still carries a balance of 1,180, so it is the cancelled flag that drops the Balance
  // Due row and leaves Paid Amount last.
  EXPECT_EQ(labels(totalsRows(cancelled, billing::documentSummary(cancelled, false))).last(), "Paid Amount=₹ 0.00");

  InvoiceItem line;
  line.quantity = 2.5;
  line.unit = QStringLiteral("Kg");
  line.unitPrice = 40;
  EXPECT_EQ(lineCaption(line), "2.5 Kg @ ₹ 40.00") << "the quantity keeps its fraction";
  EXPECT_EQ(detailsTitle(InvoiceType::paymentIn), "Payment-In Receipt");
  EXPECT_EQ(detailsTitle(InvoiceType::estimate), "Transaction");
  EXPECT_EQ(detailsDate(QStringLiteral("2026-12-12")), "12 Dec, 2026");
  EXPECT_EQ(detailsDate(QStringLiteral("")), "");
}

TEST(MobileDashboardRows, WhatsAppTextAndImageName) {
  Invoice d = doc(InvoiceType::paymentIn, "R/1", 250, 0, "Asha");
  // With no business given, the message is signed with a fixed name.
  EXPECT_EQ(detailsWhatsAppMessage(d, std::nullopt),
            "Dear Asha, thank you for your business. Invoice #R/1 amount: ₹ 250.00, Balance Due: ₹ 250.00. - ZelkBooks");
  Business b;
  b.name = QStringLiteral("Ravi Stores");
  // Half a paisa counts as nothing due, so the whole balance clause leaves the message instead of
  // reading 0.00 or 0.01.
  d.balanceDue = 0.005;
  EXPECT_EQ(detailsWhatsAppMessage(d, b), "Dear Asha, thank you for your business. Invoice #R/1 amount: ₹ 250.00. - Ravi Stores");
  // Each character that Windows forbids in a file name becomes one underscore. This case covers
  // the slash and the colon, the next one the other seven.
  EXPECT_EQ(invoiceImageName(QStringLiteral("INV/24:7")), "Invoice_INV_24_7.png");
  EXPECT_EQ(invoiceImageName(QStringLiteral("a\\b?c*d\"e<f>g|h")), "Invoice_a_b_c_d_e_f_g_h.png");
}

TEST(MobileDashboardRows, ActionRowsPerKind) {
  Invoice cancelled = doc(InvoiceType::sale, "INV-9", 500, 0);
  cancelled.isCancelled = true;
  const auto texts = [](const Invoice& d) {
    QStringList out;
    for (const ActionRow& r : actionRows(d)) out << r.text;
    return out;
  };
  // The rows are compared in order. A sale offers a credit note and a challan, a purchase a debit
  // note, and payments and estimates have neither a return nor a history. A cancelled sale loses
  // Edit and Cancel Invoice but can still be deleted.
  struct Case {
    Invoice d;
    QString title;
    QStringList rows;
  } cases[] = {
      {doc(InvoiceType::sale, "INV-1", 1, 0), "More Options",
       {"View Invoice Details", "Duplicate", "Credit Note", "Delivery Challan", "Payment History", "Share as PDF", "Edit",
        "Cancel Invoice", "Delete"}},
      {doc(InvoiceType::purchase, "P-1", 1, 0), "More Options",
       {"View Invoice Details", "Duplicate", "Debit Note", "Payment History", "Share as PDF", "Edit", "Cancel Invoice", "Delete"}},
      {doc(InvoiceType::paymentIn, "R-1", 1, 1), "Payment-In Options",
       {"View Invoice Details", "Duplicate", "Share as PDF", "Edit", "Cancel Payment-In", "Delete"}},
      {doc(InvoiceType::estimate, "E-1", 1, 0), "More Options",
       {"View Invoice Details", "Duplicate", "Share as PDF", "Edit", "Cancel Invoice", "Delete"}},
      {cancelled, "More Options",
       {"View Invoice Details", "Duplicate", "Credit Note", "Delivery Challan", "Payment History", "Share as PDF", "Delete"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.d.invoiceNumber.toStdString());
    EXPECT_EQ(actionsTitle(c.d.type), c.title);
    EXPECT_EQ(texts(c.d), c.rows);
  }
  EXPECT_EQ(deleteName(InvoiceType::paymentIn), "Payment-In Receipt");
  EXPECT_EQ(deleteName(InvoiceType::sale), "Invoice");
}

TEST(MobileDashboardRows, PaymentHistoryOfASettledCashSale) {
  Invoice d = doc(InvoiceType::sale, "INV-1", 1180, 1180);
  QStringList rows;
  for (const HistoryRow& r : paymentHistoryRows(d)) rows << (r.label.isEmpty() ? QStringLiteral("--") : r.label + "=" + r.value);
  EXPECT_EQ(rows, (QStringList{"Total Amount=₹ 1,180.00", "--", "Paid Amount=₹ 1,180.00", "Balance Due=₹ 0.00", "--",
                               "Payment Mode=CASH", "Invoice Date=12/12/2026"}));
  // Index 3 is the Balance Due row, because the divider at index 1 counts as a row. Adding a row
  // above it shifts this index and the one below.
  EXPECT_EQ(paymentHistoryRows(d)[3].tone, Tone::success);
  d.isCancelled = true;
  EXPECT_EQ(paymentHistoryRows(d)[3].value, "CANCELLED");
}

TEST(MobileDashboardRows, PlaceholderCompanyOfActionsWithoutOne) {
  const Business b = placeholderCompany();
  EXPECT_EQ(b.name, "My Business");
  EXPECT_EQ(b.phone, "");
  EXPECT_EQ(b.state, "Delhi");
  EXPECT_EQ(b.invoicePrefix, "INV-");
  EXPECT_EQ(b.terms, "1. Goods once sold will not be taken back.\n2. Subject to local jurisdiction.");
}

TEST(MobileDashboardRows, DueRemindersOrderAmountsAndText) {
  // Kept are the parties with a positive balance, largest first: 12,000.40, 3,000 and 500. The one
  // that is owed 700 and the settled one drop out.
  const auto due = dueParties({party(1, "A", 500), party(2, "B", 12000.40), party(3, "C", -700), party(4, "D", 3000), party(5, "E", 0)});
  ASSERT_EQ(due.size(), 3u);
  EXPECT_EQ(due[0].name, "B");
  EXPECT_EQ(due[1].name, "D");
  // Reminder amounts have no space after the rupee sign, unlike the amounts on the cards, so the
  // two formats are not interchangeable.
  EXPECT_EQ(dueMoney(500 + 12000.40 + 3000), "₹15,500.40");
  EXPECT_EQ(dueMoney(151649.49), "₹1,51,649.49");

  Business noPhone;
  // A name of spaces counts as missing, so Business takes its place in both the store line and the
  // signature. Without a phone the Contact line is left out.
  noPhone.name = QStringLiteral("  ");
  const QString message = reminderMessage(party(1, "Asha", 12000.60), noPhone);
  EXPECT_EQ(message,
            "Namaste Asha ji,\nAapka payment balance pending hai:\nStore: Business\nDue Amount: ₹12,000.60\n-\nKripya jald se jald "
            "payment clear karein.\nDhanyawad,\nBusiness");
  Business shop;
  shop.name = QStringLiteral("Ravi Stores");
  shop.phone = QStringLiteral(" 98100 00000 ");
  EXPECT_TRUE(reminderMessage(party(1, "Asha", 10), shop).endsWith("Dhanyawad,\nRavi Stores\nContact: 98100 00000"));
}

}  // namespace
}  // namespace zelk::mobile_dashboard
