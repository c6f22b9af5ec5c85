/*
 * Tests the statements written from a party's ledger: a CSV and a PDF of the listed rows, a detail
 * variant of each, and the names given to files and print jobs. Small helpers make invoices, turn
 * them into a ledger and, where the listed form is needed, reverse its rows before they go to the
 * writer. CSV output is compared as exact text or by line, while PDF output is read back as text
 * and page counts. Balances printed on a statement come from the ledger, so filtering or
 * cancelling rows must not disturb them.
 */
#include "services/party_statement_service.h"

#include "services/csv_transfer_service.h"
#include "support/pdf_tools.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

using party_ledger::LedgerDocument;

// A payment has nothing due whatever its total; for the other kinds the due sum is the total less
// what was paid.
Invoice document(qint64 id, InvoiceType type, const QString& number, const QString& date, double total, double paid) {
  Invoice i;
  i.id = id;
  i.type = type;
  i.invoiceNumber = number;
  i.date = date;
  i.grandTotal = total;
  i.paidAmount = paid;
  i.balanceDue = type == InvoiceType::paymentIn || type == InvoiceType::paymentOut ? 0 : total - paid;
  return i;
}

// Newest first, as the ledger view lists them.
std::vector<party_ledger::LedgerRow> listed(const party_ledger::Ledger& ledger) {
  // buildLedger gives the oldest row first. The ledger CSV takes this reversed list and still
  // writes the oldest row first, as the expected texts below show.
  return {ledger.rows.rbegin(), ledger.rows.rend()};
}

// No allocations or links are passed, so a payment here moves the balance by its whole amount.
party_ledger::Ledger ledgerOf(double opening, const std::vector<Invoice>& invoices) {
  std::vector<LedgerDocument> docs;
  for (const Invoice& i : invoices) docs.push_back(party_ledger::ledgerDocument(i, {}));
  return party_ledger::buildLedger(opening, docs);
}

Party named(const QString& name) {
  Party p;
  p.id = 1;
  p.name = name;
  p.phone = "9800000001";
  return p;
}

TEST(PartyStatement, TheWorkedExampleIsWrittenByteForByte) {
  const auto ledger = ledgerOf(0, {document(1, InvoiceType::sale, "INV-001", "2025-03-04", 1000, 400),
                                   document(2, InvoiceType::paymentIn, "REC-001", "05/03/2025", 400, 400)});
  // The sale leaves 1000 - 400 = 600 due, and the separate, unlinked payment of 400 brings the
  // balance to 200. A positive balance goes in the receivable column and the payable one stays
  // empty.
  const QString expected = QStringLiteral(
      "Party Name,Mehta Stores\n"
      "Party Address,\n"
      "Party GSTIN,\n"
      "\n\n\n"
      "Date,Txn Type,Invoice/Bill No.,Total Amount,Received,Paid,Txn Balance,Receivable Balance,Payable Balance,"
      "Payment Type,Payment Ref,Description\n"
      "\n"
      "04/03/2025,Sale,INV-001,1000,400,,600,600,,Cash,,\n"
      "05/03/2025,Payment-In,REC-001,400,400,,400,200,,Cash,,\n"
      "\n"
      ",,Total,,,,,200,,,,\n");
  EXPECT_EQ(party_statement::ledgerCsv(named("Mehta Stores"), listed(ledger), ledger.closingBalance), expected);
}

TEST(PartyStatement, ACancelledDocumentStaysListedMarkedAndMovesNoBalance) {
  Invoice cancelled = document(2, InvoiceType::sale, "INV-002", "2025-03-05", 700, 0);
  cancelled.isCancelled = true;
  const auto ledger = ledgerOf(0, {document(1, InvoiceType::sale, "INV-001", "2025-03-04", 1000, 400), cancelled});
  const QStringList lines =
      party_statement::ledgerCsv(named("Mehta Stores"), listed(ledger), ledger.closingBalance).split('\n');
  // Document rows start at index 8, after three party lines, three blank ones, the header and
  // another blank. Two rows fill 8 and 9, a blank follows, and the total is at 11.
  ASSERT_GE(lines.size(), 12);
  EXPECT_EQ(lines[9], "05/03/2025,Sale (Cancelled),INV-002,700,,,,600,,Cash,,");
  EXPECT_EQ(lines[11], ",,Total,,,,,600,,,,") << "the cancelled bill is in no total";
  const QString pdfText =
      pdf::text(party_statement::ledgerPdf(named("Mehta Stores"), listed(ledger), std::nullopt, QDateTime()));
  EXPECT_TRUE(pdfText.contains("Sale (Cancelled)")) << pdfText.toStdString();
}

TEST(PartyStatement, AFilteredStatementKeepsTheLedgerBalancesAndTotalsOverAllDocuments) {
  const auto ledger = ledgerOf(100, {document(1, InvoiceType::sale, "INV-1", "2025-03-01", 500, 0),
                                     document(2, InvoiceType::purchase, "PB-1", "2025-03-02", 2000, 0),
                                     document(3, InvoiceType::sale, "INV-2", "2025-03-03", 50, 0)});
  // Only the purchase passes a filter; its balance stays the ledger's -1400.
  const std::vector<party_ledger::LedgerRow> purchaseOnly{ledger.rows[1]};
  const QStringList lines = party_statement::ledgerCsv(named("X"), purchaseOnly, ledger.closingBalance).split('\n');
  EXPECT_EQ(lines[8], "02/03/2025,Purchase,PB-1,2000,,0,2000,,1400,Cash,,");
  EXPECT_EQ(lines[10], ",,Total,,,,,,1350,,,") << "the closing balance of every document";
}

TEST(PartyStatement, TextCellsAreGuardedAndQuotedAmountsStayBare) {
  Party p = named("=HYPERLINK(\"http://x\")");
  p.address = "12, MG Road";
  Invoice sale = document(1, InvoiceType::sale, "INV,7", "2025-03-04", 1500, 0);
  sale.notes = QStringLiteral("@cmd");
  // An opening -3000 plus the sale of 1500 leaves -1500, which is printed as 1500 payable.
  auto ledger = ledgerOf(-3000, {sale});
  const QStringList lines = party_statement::ledgerCsv(p, listed(ledger), ledger.closingBalance).split('\n');
  // The apostrophe goes in front first, so a spreadsheet takes the text as text and not as a
  // formula; the quoting then wraps the cell and doubles its inner quotes.
  EXPECT_EQ(lines[0], "Party Name,\"'=HYPERLINK(\"\"http://x\"\")\"");
  EXPECT_EQ(lines[1], "Party Address,\"12, MG Road\"");
  EXPECT_EQ(lines[8], "04/03/2025,Sale,\"INV,7\",1500,0,,1500,,1500,Cash,,'@cmd");
  // A cell may come back quoted, so the quotes are removed before looking for the leading
  // apostrophe.
  for (const char* cell : {"-x", "+x", "\tx", "\rx"})
    EXPECT_EQ(csv_transfer::escapeCsv(QString::fromLatin1(cell)).remove('"').at(0), QChar('\'')) << cell;
  EXPECT_EQ(csv_transfer::escapeCsv("plain"), "plain");
}

TEST(PartyStatement, ALongStatementFlowsOverPagesWithItsHeaderOnEach) {
  std::vector<Invoice> docs;
  for (int i = 1; i <= 120; ++i)
    docs.push_back(document(i, InvoiceType::sale, QStringLiteral("ROW-%1").arg(i, 3, 10, QLatin1Char('0')), "2025-03-04", 10, 0));
  const auto ledger = ledgerOf(0, docs);
  Business business;
  business.name = "  Sharma Traders ";
  const QByteArray bytes = party_statement::ledgerPdf(named("A&B Traders"), listed(ledger), business,
                                                      QDateTime(QDate(2025, 3, 5), QTime(14, 25, 1)));
  pdf::renderPng(bytes, 1, 60, outputDir() + "/party_statement_page1.png");
  const int pages = pdf::info(bytes).pages;
  ASSERT_GE(pages, 3);
  for (int page = 1; page <= pages; ++page)
    EXPECT_TRUE(pdf::text(bytes, page, page).contains("Voucher No")) << "page " << page;
  const QString all = pdf::text(bytes);
  EXPECT_TRUE(all.contains("Sharma Traders"));
  EXPECT_TRUE(all.contains("Generated: 05/03/2025 14:25"));
  // Padding to three digits keeps one number from being found inside another, as ROW-1 would be in
  // ROW-10. A count of 1 shows that no row is lost or repeated at a page break.
  for (int i = 1; i <= 120; ++i) EXPECT_EQ(all.count(QStringLiteral("ROW-%1").arg(i, 3, 10, QLatin1Char('0'))), 1) << i;
  // 120 unpaid sales of 10 add up to 1200.
  EXPECT_TRUE(all.contains("Rs. 1,200.00")) << "the last running balance";
}

TEST(PartyStatement, TheDetailVariantListsCancelledDocumentsAndGuardsItsCells) {
  Invoice cancelled = document(3, InvoiceType::sale, "=2+2", "2025-03-06", 900, 0);
  cancelled.isCancelled = true;
  cancelled.balanceDue = 0;
  const auto ledger = ledgerOf(0, {document(1, InvoiceType::purchase, "PB-1", "2025-03-04", 1000, 0),
                                   document(2, InvoiceType::paymentOut, "PAY-1", "05/03/2025", 1000, 1000), cancelled});
  Party p = named("Shah, Sons");
  // Unlike the ledger CSV, this one keeps dates as stored and has a single signed balance column.
  // The purchase gives -1000, the payment-out brings it to 0 and the cancelled sale leaves it
  // there. The number -1000 gets no apostrophe although it starts with a minus; the text =2+2
  // does.
  EXPECT_EQ(party_statement::detailCsv(p, ledger),
            "Party Name,\"Shah, Sons\"\n"
            "Party Address,\n"
            "Party GSTIN,\n"
            "\n"
            "Date,Txn Type,Invoice/Bill No.,Total Amount,Received,Paid,Txn Balance,Running Balance\n"
            "2025-03-04,Purchase,PB-1,1000,0,0,1000,-1000\n"
            "05/03/2025,Payment-Out,PAY-1,1000,0,1000,0,0\n"
            "2025-03-06,Sale,'=2+2,900,0,0,0,0\n");
}

TEST(PartyStatement, TheDetailPdfCarriesTheFooterOnEveryPage) {
  std::vector<Invoice> docs{document(1, InvoiceType::sale, "INV-1", "2025-03-04", 1000, 0),
                            document(2, InvoiceType::paymentIn, "REC-1", "05/03/2025", 400, 400)};
  // Estimates do not move the balance, so these 88 rows only make the statement long enough for a
  // second page.
  for (int i = 3; i <= 90; ++i) docs.push_back(document(i, InvoiceType::estimate, QStringLiteral("EST-%1").arg(i), "2025-03-06", 5, 5));
  const auto ledger = ledgerOf(0, docs);
  Party p = named("Mehta Stores");
  // The ledger itself closes at 1000 - 400 = 600, so finding -1500 in the text shows that the
  // current balance is taken from the party record.
  p.currentBalance = -1500;
  const QByteArray bytes = party_statement::detailPdf(p, ledger, std::nullopt, QDateTime(QDate(2025, 3, 5), QTime(9, 0)));
  pdf::renderPng(bytes, 1, 60, outputDir() + "/party_detail_statement_page1.png");
  const int pages = pdf::info(bytes).pages;
  ASSERT_GE(pages, 2);
  for (int page = 1; page <= pages; ++page)
    EXPECT_TRUE(pdf::text(bytes, page, page).contains("Powered by Brenvale")) << page;
  const QString all = pdf::text(bytes);
  EXPECT_TRUE(all.contains("04 Mar, 2025"));
  EXPECT_TRUE(all.contains("05/03/2025")) << "a day/month/year text is shown as stored";
  EXPECT_TRUE(all.contains("Current Balance: -Rs. 1,500.00"));
  EXPECT_TRUE(all.contains("(Payable)"));
  EXPECT_TRUE(all.contains("Business"));
}

TEST(PartyStatement, FileAndJobNames) {
  Party p = named("A&B Traders");
  const QDateTime at(QDate(2025, 3, 5), QTime(14, 25, 1));
  // The ampersand and the space each become an underscore, and the party id and the day follow.
  // The PDF name adds the time to the second, while the print job name keeps the party's name as
  // it is.
  EXPECT_EQ(party_statement::csvFileName(p, at), "Statement_A_B_Traders_1_20250305.csv");
  EXPECT_EQ(party_statement::pdfFileName(p, at), "Statement_A_B_Traders_1_20250305_142501.pdf");
  // Two names of the same length in another script read the same once made safe; the ids
  // keep their files apart.
  Party hindi = named("भारत");
  hindi.id = 7;
  Party gujarati = named("ગુજર");
  gujarati.id = 8;
  // Four of these underscores stand for the four characters of the name; the other two are the
  // separators around it.
  EXPECT_EQ(party_statement::csvFileName(hindi, at), "Statement______7_20250305.csv");
  EXPECT_NE(party_statement::csvFileName(hindi, at), party_statement::csvFileName(gujarati, at));
  EXPECT_NE(party_statement::pdfFileName(hindi, at), party_statement::pdfFileName(gujarati, at));
  EXPECT_EQ(party_statement::printJobName(p), "Statement_A&B Traders.pdf");
  EXPECT_EQ(party_statement::safeFileName("भारत"), "____");
}

}  // namespace
}  // namespace zelk::test
