/*
 * Fixes the rules by which ReportEngine sorts stored invoices into the tables of the detailed
 * GSTR-1 and GSTR-2, and those of the rate summary, the HSN summary and the state and unit tables.
 * The helpers gstr1() and gstr2() keep names and period constant, and plainSale() supplies a
 * one-line document, so a case varies just the value its rule depends on. Two golden tests compare
 * a whole report as JSON, which catches a change in a table that no single rule looks at; the
 * table-driven tests then show which rule moved.
 */
#include "services/report_engine.h"
#include "utils/gst_states.h"

#include "app/utils/gstin_cases.h"
#include "golden.h"
#include "report_fixtures.h"
#include "report_json.h"

#include <gtest/gtest.h>

using fixture::Doc;
using fixture::Line;
using fixture::doc;
using fixture::docWithLines;

namespace {

// Home of the reports unless a test passes another GSTIN: a party with code 10 is intra-state, one
// with code 27 inter-state.
const QString kHomeGstin = "10AAACZ1234B1Z5";  // Bihar

// The default state "Local" names no state, so the home state comes from the GSTIN's code, or from
// the fallback when that code is of no use. Credit notes are not passed here; a test that needs
// them calls the engine itself.
Gstr1DetailedReport gstr1(const std::vector<Invoice>& sales, const QString& gstin = kHomeGstin,
                          const QString& state = "Local") {
  return ReportEngine::calculateDetailedGstr1(gstin, "Zelk Traders", "September 2024", sales, "Zelk Traders",
                                              state);
}

Gstr2DetailedReport gstr2(const std::vector<Invoice>& bills, const QString& gstin = kHomeGstin) {
  return ReportEngine::calculateDetailedGstr2(gstin, "Zelk Traders", "September 2024", bills);
}

// One taxed line of 1000 + 180 on an otherwise plain sale.
Invoice plainSale(const QString& number, const QString& date, std::optional<QString> gstin = std::nullopt,
                  std::optional<QString> notes = std::nullopt, double total = 1180) {
  // Reads the total as including 18 % and rounds the tax to whole paise: 1180 holds 180, and
  // 100000.01 holds 15254.24. The unit price is the rest, so price and tax add up to the total
  // again. The same helper serves as a purchase bill in the GSTR-2 tests.
  const double tax = std::round(total * 18 / 118 * 100) / 100;
  return docWithLines({.number = number,
                       .date = date,
                       .party = "Buyer",
                       .gstin = gstin,
                       .notes = notes,
                       .lines = {{.name = "Widget", .hsn = "8471", .unitPrice = total - tax, .tax = tax,
                                  .total = total}}});
}

// Sales covering every table of the return: registered buyers in and out of the home
// state, unregistered buyers inside and outside it on both sides of the B2CL limits, a
// nil-rated line, a line without a stored rate, a document without lines, a cancelled
// invoice and one whose date cannot be read.
std::vector<Invoice> saleFixture() {
  // Some rows are a paisa apart on purpose: INV-104 is exactly at the 100,000 limit and INV-105
  // just above it, as INV-090 and INV-091 are for the 250,000 limit in July. INV-101 and INV-103
  // write a GSTIN and an HSN code with stray blanks. INV-102 has a home GSTIN beside an interstate
  // note, and the Charger line has tax but no rate. Changing a value here changes the golden file
  // as well.
  return {
      docWithLines({.number = "INV-101", .date = "2024-09-02", .party = "Mumbai Traders",
                    .gstin = " 27abcde1234f1z5 ",
                    .lines = {{.name = "Laptop Bag", .hsn = "4202", .quantity = 10, .unitPrice = 100, .tax = 180,
                               .total = 1180}}}),
      docWithLines({.number = "INV-102", .date = "2024-09-03", .party = "Patna Stores",
                    .gstin = "10BBBBB1234C1Z1", .notes = "Interstate delivery",
                    .lines = {{.name = "Rice", .hsn = "1006", .quantity = 2, .unit = "kg", .unitPrice = 500,
                               .rate = 5, .tax = 50, .total = 1050},
                              {.name = "Gift Box", .unit = "Box", .unitPrice = 200, .rate = 12, .tax = 24,
                               .total = 224}}}),
      docWithLines({.number = "INV-103", .date = "2024-09-04", .party = "Walk-in",
                    .lines = {{.name = "Laptop Bag", .hsn = " 4202 ", .quantity = 5, .unitPrice = 100, .tax = 90,
                               .total = 590},
                              {.name = "Charger", .hsn = "8504", .unitPrice = 100, .rate = 0, .tax = 18,
                               .total = 118}}}),
      docWithLines({.number = "INV-104", .date = "2024-09-05", .party = "Delhi Buyer", .gstin = "07DL",
                    .notes = "INTERSTATE",
                    .lines = {{.name = "Server", .hsn = "8471", .unit = "Nos", .unitPrice = 84745.76,
                               .tax = 15254.24, .total = 100000}}}),
      docWithLines({.number = "INV-105", .date = "2024-09-06", .party = "Chennai Buyer", .notes = "interstate",
                    .lines = {{.name = "Server", .hsn = "8471", .unit = "Nos", .unitPrice = 84745.77,
                               .tax = 15254.24, .total = 100000.01}}}),
      docWithLines({.number = "INV-090", .date = "2024-07-10", .party = "Kolkata Buyer", .notes = "Interstate",
                    .lines = {{.name = "Machine", .hsn = "8479", .unit = "Set", .unitPrice = 211864.41,
                               .tax = 38135.59, .total = 250000}}}),
      docWithLines({.number = "INV-091", .date = "2024-07-11", .party = "Kolkata Buyer", .gstin = "19XYZ",
                    .notes = "interstate",
                    .lines = {{.name = "Machine", .hsn = "8479", .unit = "Set", .unitPrice = 211864.42,
                               .tax = 38135.59, .total = 250000.01}}}),
      docWithLines({.number = "INV-106", .date = "2024-09-07", .party = "Walk-in",
                    .lines = {{.name = "Fresh Vegetables", .hsn = "0701", .quantity = 20, .unit = "kg",
                               .unitPrice = 25, .rate = 0, .tax = 0, .total = 500}}}),
      doc({.number = "INV-107", .date = "2024-09-08", .party = "Walk-in", .subtotal = 0, .tax = 18,
           .grandTotal = 118}),
      docWithLines({.number = "INV-108", .date = "2024-09-09", .party = "Mumbai Traders",
                    .gstin = "27ABCDE1234F1Z5",
                    .lines = {{.name = "Laptop Bag", .hsn = "4202", .quantity = 50, .unitPrice = 100, .tax = 900,
                               .total = 5900}},
                    .cancelled = true}),
      plainSale("INV-109", "5-4"),
  };
}

TEST(DetailedGstr1, FixtureMatchesGolden) {
  const std::vector<Invoice> sales = saleFixture();
  expectMatchesGolden(report_json::gstr1(gstr1(sales)), "gstr1_detailed.json");
  // INV-090, dated in July, is the earliest sale but stands in the middle of the list. Sorting the
  // caller's vector in place would bring it to the front.
  EXPECT_EQ(sales.front().invoiceNumber, "INV-101") << "the caller's list keeps its order";
}

// Some tables keep fixed rows even without documents: four rows of nil-rated supplies and one row
// of documents issued, which shows a dash for both numbers and counts of 0. The others are empty.
TEST(DetailedGstr1, EmptyListGivesEmptyTablesAndNilRows) {
  const Gstr1DetailedReport r = gstr1({}, "-");
  EXPECT_EQ(r.gstin, "-");
  EXPECT_TRUE(r.invoices.isEmpty());
  EXPECT_TRUE(r.b2b.isEmpty() && r.b2cl.isEmpty() && r.b2cs.isEmpty() && r.hsnB2b.isEmpty());
  ASSERT_EQ(r.exemp.size(), 4);
  for (const Gstr1ExempEntry& e : r.exemp) EXPECT_EQ(e.nilRated, 0);
  ASSERT_EQ(r.docs.size(), 1);
  EXPECT_EQ(r.docs[0].nature, "Invoices for outward supply");
  EXPECT_EQ(r.docs[0].fromNumber, "-");
  EXPECT_EQ(r.docs[0].toNumber, "-");
  EXPECT_EQ(r.docs[0].totalNumber, 0);
  EXPECT_EQ(r.docs[0].cancelled, 0);
}

// The home state decides every place of supply; an unregistered intra-state sale shows
// it in its B2CS row.
TEST(DetailedGstr1, HomeStateRule) {
  struct Case {
    QString gstin, state, reportedGstin, homeLabel;
  };
  // A GSTIN code that names a state decides first, even against the state given: 33 wins over
  // Gujarat. Otherwise the state name decides, as for code 45 with Gujarat, and if that names no
  // state either, Bihar is used. Code 25 still has its label here although gst::states() no longer
  // lists it. The GSTIN is reported trimmed and in capitals, and as "-" when empty.
  const Case cases[] = {
      {"27ABCDE1234F1Z5", "Local", "27ABCDE1234F1Z5", "27-Maharashtra"},
      {" 27abcde1234f1z5 ", "Local", "27ABCDE1234F1Z5", "27-Maharashtra"},
      {"-", "Local", "-", "10-Bihar"},
      {"", "karnataka", "-", "29-Karnataka"},  // spelled as the state list spells it
      {"", "Atlantis", "-", "10-Bihar"},  // a code is never paired with another state's name
      {"", "", "-", "10-Bihar"},
      {"25ABCDE1234F1Z5", "Local", "25ABCDE1234F1Z5", "25-Daman & Diu"},
      {"25ABCDE1234F1Z5", "Gujarat", "25ABCDE1234F1Z5", "25-Daman & Diu"},
      {"45ABCDE1234F1Z5", "Gujarat", "45ABCDE1234F1Z5", "24-Gujarat"},  // a code outside the list decides nothing
      {"33ABCDE1234F1Z5", "Gujarat", "33ABCDE1234F1Z5", "33-Tamil Nadu"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.gstin + " / " + c.state).toStdString());
    // The sale has no GSTIN, note or recorded state, so its place of supply can come from the home
    // state alone.
    const Gstr1DetailedReport r = gstr1({plainSale("INV-1", "2024-09-01")}, c.gstin, c.state);
    EXPECT_EQ(r.gstin, c.reportedGstin);
    ASSERT_EQ(r.b2cs.size(), 1);
    EXPECT_EQ(r.b2cs[0].placeOfSupply, c.homeLabel);
    EXPECT_FALSE(r.b2cs[0].placeOfSupplyUnknown);
  }
}

// Registration and place of supply of the buyer, on a Bihar business.
TEST(DetailedGstr1, BuyerClassification) {
  enum Table { B2B, B2CS, B2CL };
  struct Case {
    std::optional<QString> gstin;
    std::optional<QString> notes;
    Table table;
    QString label;  // place of supply of the B2B or B2C row
    bool interState;
  };
  // A full GSTIN decides by its code, and the notes do not change that. "URP (SUPPLIER)" on a sale
  // counts as a registered buyer without a state code, so it keeps the home label even where the
  // note makes it inter-state. A partial GSTIN such as "27ABCDE12" is an unregistered buyer; its
  // first two digits name the place only if the note says interstate, and a prefix of 10 then
  // names none, since home cannot be the place of an inter-state sale.
  const Case cases[] = {
      {" 27abcde1234f1z5 ", std::nullopt, B2B, "27-Maharashtra", true},
      {"27ABCDE1234F1Z5", "intra-state job", B2B, "27-Maharashtra", true},
      {"10ABCDE1234F1Z5", "INTERSTATE", B2B, "10-Bihar", false},
      {"99ABCDE1234F1Z5", std::nullopt, B2B, "99-Centre Jurisdiction", true},
      {"97ABCDE1234F1ZT", std::nullopt, B2B, "97-Other Territory", true},
      // A code that names no state is no place of supply: the document is taxed at home.
      {"45ABCDE1234F1Z5", std::nullopt, B2B, "10-Bihar", false},
      {"URP (SUPPLIER)", std::nullopt, B2B, "10-Bihar", false},
      {"URP (SUPPLIER)", "InterState", B2B, "10-Bihar", true},
      {"URP (Consumer)", std::nullopt, B2CS, "10-Bihar", false},
      {"urp", std::nullopt, B2CS, "10-Bihar", false},
      {"None", std::nullopt, B2CS, "10-Bihar", false},
      {"27ABCDE12", std::nullopt, B2CS, "10-Bihar", false},
      {std::nullopt, std::nullopt, B2CS, "10-Bihar", false},
      // Inter-state to an unregistered buyer: the buyer's state, or none at all, never Bihar.
      {"27ABCDE12", "interstate", B2CS, "27-Maharashtra", true},
      {std::nullopt, "interstate", B2CS, "", true},
      {"10ABC", "interstate", B2CS, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.gstin.value_or("<none>") + " / " + c.notes.value_or("<none>")).toStdString());
    // The sale of 1180 is far below the B2CL limit, so an inter-state sale to an unregistered
    // buyer also stays in B2CS.
    const Gstr1DetailedReport r = gstr1({plainSale("INV-1", "2024-09-01", c.gstin, c.notes)});
    ASSERT_EQ(r.invoices.size(), 1);
    const Gstr1InvoiceEntry& row = r.invoices[0];
    // The document carries a tax of 180, so just one of the two heads may be zero; this holds the
    // tax to the expected side even where the label is empty.
    EXPECT_EQ(row.igst != 0, c.interState);
    EXPECT_EQ(row.cgst != 0, !c.interState);
    if (c.table == B2B) {
      ASSERT_EQ(r.b2b.size(), 1);
      EXPECT_EQ(r.b2b[0].placeOfSupply, c.label);
      EXPECT_EQ(row.gstin, r.b2b[0].recipientGstin);
      // The invoice list shows the bare state name, so the code and hyphen of "27-Maharashtra" are
      // cut off before comparing.
      EXPECT_EQ(row.placeOfSupply, c.label.mid(3));
    } else {
      ASSERT_EQ(r.b2cs.size(), 1);
      EXPECT_EQ(r.b2cs[0].placeOfSupply, c.label);
      EXPECT_EQ(r.b2cs[0].placeOfSupplyUnknown, c.label.isEmpty());
      EXPECT_EQ(row.gstin, "");
      EXPECT_EQ(row.placeOfSupply, "");
    }
  }
}

// Every form of GSTIN a buyer may hold, and the texts that are none, as sales of a company in
// Maharashtra that recorded Karnataka as the state of supply.
TEST(DetailedGstr1, NoGstinReachesTheReturnUnchecked) {
  std::vector<Invoice> sales;
  int n = 0;
  for (const gstin_cases::Case& c : gstin_cases::kCases) {
    // The number is padded to two digits and unique, because the rows are found again by it below;
    // the date is the same for each sale.
    Invoice inv = plainSale(QString("INV-%1").arg(++n, 2, 10, QChar('0')), "2024-09-01", QString::fromLatin1(c.text));
    inv.stateOfSupply = "Karnataka";
    sales.push_back(inv);
  }
  const Gstr1DetailedReport r = gstr1(sales, "27AAPFU0939F1ZV");
  QStringList listed;
  for (const GstinToCheckEntry& e : r.gstinsToCheck) listed << e.documentNumber;
  for (size_t i = 0; i < sales.size(); ++i) {
    const gstin_cases::Case& c = gstin_cases::kCases[i];
    const Invoice& inv = sales[i];
    SCOPED_TRACE(c.text);
    const QString kept = QString::fromLatin1(c.text).trimmed().toUpper();
    const auto b2b = std::find_if(r.b2b.begin(), r.b2b.end(),
                                  [&](const Gstr1B2bEntry& e) { return e.invoiceNumber == inv.invoiceNumber; });
    const auto row = std::find_if(r.invoices.begin(), r.invoices.end(),
                                  [&](const Gstr1InvoiceEntry& e) { return e.invoiceNumber == inv.invoiceNumber; });
    ASSERT_NE(row, r.invoices.end());
    // This has to be an assertion that ends the test, as the lines below read through the B2B
    // iterator whenever a place is expected.
    ASSERT_EQ(b2b != r.b2b.end(), c.b2bPlace != nullptr) << "a failed check moves no row between B2B and B2C";
    if (c.b2bPlace) {
      EXPECT_EQ(b2b->recipientGstin, kept);
      EXPECT_EQ(b2b->placeOfSupply, QString::fromUtf8(c.b2bPlace));
      EXPECT_EQ(row->gstin, kept);
      // Whichever code decides, the label pairs it with its own state, and the tax follows it.
      EXPECT_EQ(row->igst != 0, b2b->placeOfSupply.left(2) != "27");
    } else {
      EXPECT_EQ(row->gstin, "");
    }
    // The position in the list of numbers is also the index into gstinsToCheck, since the one was
    // filled from the other in order.
    const qsizetype at = listed.indexOf(inv.invoiceNumber);
    ASSERT_EQ(at >= 0, c.listed);
    if (!c.listed) continue;
    const GstinToCheckEntry& e = r.gstinsToCheck[at];
    EXPECT_EQ(e.gstin, kept);
    EXPECT_EQ(e.partyName, "Buyer");
    EXPECT_EQ(e.documentDate, "01/09/2024");
    EXPECT_EQ(e.documentType, "Invoice");
    // Only the start of the text is compared, so the engine may add detail after the words the
    // case expects.
    EXPECT_TRUE(e.problem.startsWith(QString::fromUtf8(c.problem))) << e.problem.toStdString();
  }
  // The search above finds a document's first entry only and would miss a second one. Equal counts
  // rule that out.
  EXPECT_EQ(listed.size(), std::count_if(std::begin(gstin_cases::kCases), std::end(gstin_cases::kCases),
                                         [](const gstin_cases::Case& c) { return c.listed; }))
      << "each document once";

  // A credit note to such a buyer is listed after the invoices; a cancelled invoice is in no return.
  const Invoice sale = plainSale("INV-W", "2024-09-02", QString("27AAPFU0939F1ZW"));
  // This GSTIN differs from the company's own in its last character, the check character, so it is
  // listed for checking while its code 27 still gives the place of supply.
  Invoice note = plainSale("CN-1", "2024-09-02", QString("27AAPFU0939F1ZW"));
  note.type = InvoiceType::saleReturn;
  Invoice cancelled = plainSale("INV-X", "2024-09-02", QString("27AAPFU0939F1ZW"));
  cancelled.isCancelled = true;
  const Gstr1DetailedReport withNote = ReportEngine::calculateDetailedGstr1(
      "27AAPFU0939F1ZV", "Zelk Traders", "September 2024", std::vector<Invoice>{sale, cancelled}, "Zelk Traders",
      "Local", std::vector<Invoice>{note});
  // Three documents carry the failing GSTIN, but the cancelled invoice is left out, so two entries
  // remain.
  ASSERT_EQ(withNote.gstinsToCheck.size(), 2);
  EXPECT_EQ(withNote.gstinsToCheck[0].documentNumber, "INV-W");
  EXPECT_EQ(withNote.gstinsToCheck[1].documentNumber, "CN-1");
  EXPECT_EQ(withNote.gstinsToCheck[1].documentType, "Credit Note");
  ASSERT_EQ(withNote.cdnr.size(), 1) << "its note stays a registered buyer's";
  EXPECT_EQ(withNote.cdnr[0].placeOfSupply, "27-Maharashtra");
}

TEST(DetailedGstr1, B2clLimitFollowsTheInvoiceDate) {
  struct Case {
    QString date;
    double value;
    bool large;
  };
  // Up to 31 July 2024 an invoice must be above 250,000 to be a row of its own, from 1 August
  // above 100,000. The limit itself is not above: 100000 stays in B2CS and 100000.01 goes to B2CL.
  // Both stored date forms are tried on each side of the change, because a date compared as text
  // would pick the wrong limit.
  const Case cases[] = {
      {"2024-07-31", 250000, false},   {"2024-07-31", 250000.01, true}, {"2024-07-31", 100000.01, false},
      {"2024-08-01", 100000, false},   {"2024-08-01", 100000.01, true}, {"31/07/2024", 250000, false},
      {"01/08/2024", 100000.01, true}, {"2023-04-01", 249999.99, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.date + " " + QString::number(c.value, 'f', 2)).toStdString());
    // "27ABC" is too short to register the buyer but still gives Maharashtra as the place, which
    // together with the note makes an inter-state sale to an unregistered buyer.
    const Gstr1DetailedReport r = gstr1({plainSale("INV-1", c.date, "27ABC", "interstate", c.value)});
    EXPECT_EQ(r.b2cl.size(), c.large ? 1 : 0);
    EXPECT_EQ(r.b2cs.size(), c.large ? 0 : 1);
  }
  // A registered buyer is B2B at any value; an intra-state supply is never B2CL.
  EXPECT_EQ(gstr1({plainSale("INV-1", "2024-09-01", "27ABCDE1234F1Z5", {}, 900000)}).b2cl.size(), 0);
  // The sale has neither GSTIN nor note, so it is taken as a supply in the home state, and even
  // 900,000 does not bring it into B2CL.
  EXPECT_EQ(gstr1({plainSale("INV-1", "2024-09-01", {}, {}, 900000)}).b2cl.size(), 0);
}

TEST(DetailedGstr1, RateFallbackOfALineWithoutRate) {
  struct Case {
    double taxRate, taxAmount, total, rate;
  };
  // A stored rate other than 0 is used as it stands, even -5. With rate 0 the rate is worked out
  // from the tax over the total less tax, to one decimal: 1 on 7 is 14.2857 and gives 14.3. A tax
  // of 120 in a total of 100 leaves -20 to divide by, and the rate stays 0.
  const Case cases[] = {
      {0, 18, 118, 18.0}, {0, 1, 8, 14.3}, {0, 0, 500, 0}, {0, 120, 100, 0}, {-5, 0, 100, -5}, {12, 0, 112, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QString("%1/%2/%3").arg(c.taxRate).arg(c.taxAmount).arg(c.total).toStdString());
    const Gstr1DetailedReport r = gstr1({docWithLines(
        {.number = "INV-1", .date = "2024-09-01",
         .lines = {{.name = "X", .rate = c.taxRate, .tax = c.taxAmount, .total = c.total}}})});
    ASSERT_EQ(r.invoices.size(), 1);
    EXPECT_DOUBLE_EQ(r.invoices[0].rate, c.rate);
  }
}

// Groups of lines at one rate: the recorded tax is used when there is any; otherwise the
// group total is read as tax-inclusive.
TEST(DetailedGstr1, RateGroupFigures) {
  struct Case {
    const char* what;
    QList<Line> lines;
    // The four lists run in step, one place for each rate group, and each group is expected as one
    // row of the return.
    QList<double> rates, taxables, cgsts, sgsts;
  };
  // At 18 % a total of 118 without recorded tax holds 18, leaving 100. In the second case the
  // untaxed 50 is 44.64 plus 5.36, so the group has 144.64 taxable and 6 + 2.68 = 8.68 under each
  // head. In the third, the two 5 % lines join although the 18 % line stands between them: 100 +
  // 200 taxable, 5 + 10 tax.
  const Case cases[] = {
      {"18 % group without tax", {{.name = "A", .rate = 18, .tax = 0, .total = 118}}, {18}, {100}, {9}, {9}},
      // Each line is read alone: the untaxed one holds its tax (2.68 a head) in its 50.
      {"12 % group, one line taxed",
       {{.name = "A", .rate = 12, .tax = 12, .total = 112}, {.name = "B", .rate = 12, .tax = 0, .total = 50}},
       {12},
       {144.64},
       {8.68},
       {8.68}},
      {"5 % and 18 % lines",
       {{.name = "A", .rate = 5, .tax = 5, .total = 105}, {.name = "B", .rate = 18, .tax = 18, .total = 118},
        {.name = "C", .rate = 5, .tax = 10, .total = 210}},
       {5, 18},
       {300, 100},
       {7.5, 9},
       {7.5, 9}},
      // The halves add up to the tax: the odd paisa goes to the central one.
      {"odd tax halves", {{.name = "A", .rate = 5, .tax = 0.25, .total = 5.25}}, {5}, {5}, {0.13}, {0.12}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Gstr1DetailedReport r =
        gstr1({docWithLines({.number = "INV-1", .date = "2024-09-01", .gstin = "10ABCDE1234F1Z5", .lines = c.lines})});
    ASSERT_EQ(r.invoices.size(), c.rates.size());
    ASSERT_EQ(r.b2b.size(), c.rates.size());
    for (qsizetype i = 0; i < c.rates.size(); ++i) {
      EXPECT_DOUBLE_EQ(r.invoices[i].rate, c.rates[i]);
      EXPECT_DOUBLE_EQ(r.invoices[i].taxableValue, c.taxables[i]);
      EXPECT_DOUBLE_EQ(r.invoices[i].cgst, c.cgsts[i]);
      EXPECT_DOUBLE_EQ(r.invoices[i].sgst, c.sgsts[i]);
      // Every rate row of an invoice repeats the value of the whole invoice, so adding up this
      // column over the rows would count an invoice with two rates twice.
      EXPECT_EQ(r.invoices[i].invoiceValue, r.invoices[0].invoiceValue);
    }
  }
}

TEST(DetailedGstr1, LinelessDocumentRule) {
  struct Case {
    double subtotal, tax, grandTotal, taxable, rate, cgst;
  };
  // A subtotal of 0 is replaced by the grand total less tax: 118 - 18 gives 100. The rate is then
  // the tax over that value, as 50 on 1000 is 5 %. Where tax is there but no taxable value, as in
  // 5 of 5, nothing can be divided and 18 is used; without tax the rate is 0.
  const Case cases[] = {
      {0, 18, 118, 100, 18.0, 9},
      {100, 0, 100, 100, 0, 0},
      {0, 5, 5, 0, 18, 2.5},
      {0, 0, 0, 0, 0, 0},
      {1000, 50, 1050, 1000, 5.0, 25},
      {0, 0.05, 1.05, 1, 5.0, 0.03},  // the odd paisa on the central half
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QString("%1/%2/%3").arg(c.subtotal).arg(c.tax).arg(c.grandTotal).toStdString());
    const Gstr1DetailedReport r = gstr1({doc({.number = "INV-1", .date = "2024-09-01", .subtotal = c.subtotal,
                                              .tax = c.tax, .grandTotal = c.grandTotal})});
    ASSERT_EQ(r.invoices.size(), 1);
    EXPECT_DOUBLE_EQ(r.invoices[0].taxableValue, c.taxable);
    EXPECT_DOUBLE_EQ(r.invoices[0].rate, c.rate);
    EXPECT_DOUBLE_EQ(r.invoices[0].cgst, c.cgst);
    EXPECT_EQ(r.docs[0].totalNumber, 1);
    // Kept without lines, it is one row of its totals in the HSN and item summaries.
    ASSERT_EQ(r.hsnB2c.size(), 1);
    ASSERT_EQ(r.itemSummary.size(), 1);
    EXPECT_DOUBLE_EQ(r.hsnB2c[0].taxableValue, c.taxable);
    EXPECT_EQ(r.hsnB2c[0].description, "Other");
    if (c.rate == 0) {
      // The last nil row takes intra-state supplies to unregistered buyers, which is what a
      // document without GSTIN, note or recorded state is.
      EXPECT_DOUBLE_EQ(r.exemp[3].nilRated, c.taxable);
    }
  }
}

TEST(DetailedGstr1, DocumentDates) {
  struct Case {
    QString text;
    QString slash;  // empty when the date cannot be read
    QString portal;
  };
  // The slash form is read day first, so 05/04/2024 is 5 April. The ISO form may carry a time,
  // which is dropped. The invoice list writes the date with slashes, the B2B table with the
  // month's short name.
  const Case cases[] = {
      {"05/04/2024", "05/04/2024", "05-Apr-2024"},
      {"2024-04-05", "05/04/2024", "05-Apr-2024"},
      {"2024-04-05T10:30:00.000", "05/04/2024", "05-Apr-2024"},
      {"2024-04-05 10:30:00", "05/04/2024", "05-Apr-2024"},
      {"29/02/2024", "29/02/2024", "29-Feb-2024"},
      // A day that does not exist is listed for mending, never moved into the next month.
      {"32/07/2024", "", ""},
      {"31/02/2024", "", ""},
      {"01/13/2024", "", ""},
      {"2024-12-32", "", ""},
      {"5-4", "", ""},
      {"", "", ""},
      {"05/2024", "", ""},
      {"aa/05/2024", "", ""},
      {"tomorrow", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    // The GSTIN puts the sale into B2B, so one report shows both written forms of its date.
    const Gstr1DetailedReport r = gstr1({plainSale("INV-1", c.text, "27ABCDE1234F1Z5")});
    // A document without a readable date is kept out of the rows, the value total and the count of
    // documents issued. It appears in unreadableDates alone, with its date as stored, so that it
    // can be found and mended.
    if (c.slash.isEmpty()) {
      EXPECT_TRUE(r.invoices.isEmpty());
      EXPECT_EQ(r.docs[0].totalNumber, 0);
      EXPECT_EQ(r.totalInvoiceValue, 0);
      ASSERT_EQ(r.unreadableDates.size(), 1);
      EXPECT_EQ(r.unreadableDates[0].date, c.text);
      EXPECT_EQ(r.unreadableDates[0].invoiceNumber, "INV-1");
    } else {
      ASSERT_EQ(r.invoices.size(), 1);
      EXPECT_EQ(r.invoices[0].invoiceDate, c.slash);
      EXPECT_EQ(r.b2b[0].invoiceDate, c.portal);
      EXPECT_TRUE(r.unreadableDates.isEmpty());
    }
  }
}

TEST(DetailedGstr1, ReturnOrder) {
  struct Case {
    const char* what;
    QList<std::pair<QString, QString>> numberAndDate;
    QStringList order;
  };
  // Rows are ordered by the date as read, then by number. The last case would fail with dates
  // compared as text: "01/05/2024" would come before "15/04/2024", and both before any ISO date.
  const Case cases[] = {
      {"same date, by number", {{"INV-010", "2024-04-05"}, {"INV-009", "2024-04-05"}}, {"INV-009", "INV-010"}},
      {"by date first", {{"INV-001", "2024-04-06"}, {"INV-002", "2024-04-05"}}, {"INV-002", "INV-001"}},
      {"both stored forms in calendar order",
       {{"POS-1", "15/04/2024"}, {"INV-2", "2024-04-10"}, {"POS-3", "01/05/2024"}},
       {"INV-2", "POS-1", "POS-3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Invoice> sales;
    for (const auto& [number, date] : c.numberAndDate) sales.push_back(plainSale(number, date));
    const Gstr1DetailedReport r = gstr1(sales);
    QStringList order;
    for (const Gstr1InvoiceEntry& row : r.invoices) order.append(row.invoiceNumber);
    EXPECT_EQ(order, c.order);
  }
}

// The two live sales add up to 2 x 1180 = 2360, and the cancelled one gives no B2B row in spite of
// its GSTIN. Its number is still used up, so it is the last number of the series, and it counts in
// the total of 3 as well as in cancelled.
TEST(DetailedGstr1, CancelledInvoicesCountOnlyAsCancelledDocuments) {
  Invoice cancelled = plainSale("INV-003", "2024-09-03", "27ABCDE1234F1Z5");
  cancelled.isCancelled = true;
  const Gstr1DetailedReport r =
      gstr1({plainSale("INV-001", "2024-09-01"), cancelled, plainSale("INV-002", "2024-09-02")});
  EXPECT_EQ(r.invoices.size(), 2);
  EXPECT_TRUE(r.b2b.isEmpty());
  EXPECT_DOUBLE_EQ(r.totalInvoiceValue, 2360);
  ASSERT_EQ(r.docs.size(), 1);
  EXPECT_EQ(r.docs[0].fromNumber, "INV-001");
  EXPECT_EQ(r.docs[0].toNumber, "INV-003");
  EXPECT_EQ(r.docs[0].totalNumber, 3);
  EXPECT_EQ(r.docs[0].cancelled, 1);
}

// Table 13 names each series by its numbers, not by the documents' dates: an invoice numbered
// last but dated first does not start the series.
TEST(DetailedGstr1, DocumentsIssuedRunByNumberWithinEachSeries) {
  // POS-10 is dated before POS-9 and also sorts before it as text, so just a comparison of the
  // numeric part gives the range POS-9 to POS-10. The prefix separates the series: INV and POS get
  // a row each, with their own totals and cancelled counts.
  Invoice cancelled = plainSale("POS-10", "2024-09-04");
  cancelled.isCancelled = true;
  const Gstr1DetailedReport r =
      gstr1({plainSale("INV-001", "2024-09-02"), plainSale("INV-002", "2024-09-03"), plainSale("INV-003", "2024-09-01"),
             plainSale("POS-9", "2024-09-05"), cancelled});
  ASSERT_EQ(r.docs.size(), 2);
  EXPECT_EQ(r.invoices[0].invoiceNumber, "INV-003") << "the return's rows keep their dates' order";
  EXPECT_EQ(r.docs[0].fromNumber, "INV-001");
  EXPECT_EQ(r.docs[0].toNumber, "INV-003");
  EXPECT_EQ(r.docs[0].totalNumber, 3);
  EXPECT_EQ(r.docs[0].cancelled, 0);
  EXPECT_EQ(r.docs[1].fromNumber, "POS-9");
  EXPECT_EQ(r.docs[1].toNumber, "POS-10");
  EXPECT_EQ(r.docs[1].totalNumber, 2);
  EXPECT_EQ(r.docs[1].cancelled, 1);
}

TEST(DetailedGstr2, FixtureMatchesGolden) {
  // Besides ordinary bills the list holds a code with a trailing blank that belongs with "1701", a
  // line at 5 % without recorded tax, a supplier marked "URP", a date in the slash form, a bill
  // without lines, a cancelled one and one without a date. The golden file depends on each value
  // here.
  const std::vector<Invoice> bills = {
      docWithLines({.number = "BILL-01", .date = "2024-09-01", .party = "Pune Supplies",
                    .gstin = "27PQRSX1234A1Z2",
                    .lines = {{.name = "Steel Rod", .hsn = "7214", .quantity = 100, .unit = "kg", .unitPrice = 50,
                               .tax = 900, .total = 5900}}}),
      docWithLines({.number = "BILL-02", .date = "2024-09-02", .party = "Local Wholesale",
                    .gstin = "10LMNOP1234Q1Z3",
                    .lines = {{.name = "Sugar", .hsn = "1701", .unit = "Bag", .unitPrice = 100, .rate = 5, .tax = 5,
                               .total = 105},
                              {.name = "Jaggery", .hsn = "1701 ", .unit = "Bag", .unitPrice = 105, .rate = 5,
                               .tax = 0, .total = 105}}}),
      docWithLines({.number = "BILL-03", .date = "2024-09-03", .party = "Ramesh Farm", .gstin = "URP",
                    .lines = {{.name = "Tools", .hsn = "8201", .quantity = 2, .unitPrice = 500, .tax = 180,
                               .total = 1180}}}),
      docWithLines({.number = "BILL-04", .date = "03/09/2024", .party = "Kolkata Trader",
                    .notes = "interstate purchase",
                    .lines = {{.name = "Books", .hsn = "4901", .quantity = 10, .unit = "Nos", .unitPrice = 50,
                               .rate = 0, .tax = 0, .total = 500}}}),
      doc({.number = "BILL-05", .date = "2024-09-05", .party = "Transport Co", .gstin = "10TRANS1234X1Z9",
           .subtotal = 0, .tax = 0.05, .grandTotal = 1.05}),
      docWithLines({.number = "BILL-06", .date = "2024-09-06", .party = "Pune Supplies",
                    .gstin = "27PQRSX1234A1Z2",
                    .lines = {{.name = "Steel Rod", .hsn = "7214", .unitPrice = 50, .tax = 9, .total = 59}},
                    .cancelled = true}),
      docWithLines({.number = "BILL-07", .date = "", .party = "Pune Supplies",
                    .lines = {{.name = "Steel Rod", .unitPrice = 50, .tax = 9, .total = 59}}}),
  };
  expectMatchesGolden(report_json::gstr2(gstr2(bills)), "gstr2_detailed.json");
  // Each bill with a readable date falls between these two moments, so a report with the bounds
  // has to equal the one without them.
  const QDateTime start(QDate(2024, 9, 1), QTime(0, 0));
  const QDateTime end(QDate(2024, 9, 30), QTime(23, 59, 59));
  EXPECT_EQ(report_json::gstr2(ReportEngine::calculateDetailedGstr2(kHomeGstin, "Zelk Traders", "September 2024",
                                                                    bills, start, end)),
            report_json::gstr2(gstr2(bills)))
      << "the period bounds change nothing";
}

TEST(DetailedGstr2, SupplierClassification) {
  struct Case {
    std::optional<QString> gstin;
    std::optional<QString> notes;
    bool registered;
    QString rowGstin, label, supplyType;
  };
  // The mirror image of the buyer's rule: on a purchase "URP (CONSUMER)" is taken as registered,
  // and "urp (supplier)", "NONE" and no GSTIN at all become "URP (Supplier)". Unlike an
  // unregistered buyer in GSTR-1, a supplier without a state code keeps the home label even when
  // the note makes the bill inter-state; only the tax head and the supply type change.
  const Case cases[] = {
      {"27PQRSX1234A1Z2", std::nullopt, true, "27PQRSX1234A1Z2", "27-Maharashtra", "Inter-State"},
      {"URP (CONSUMER)", "Interstate", true, "URP (CONSUMER)", "10-Bihar", "Inter-State"},
      {"URP (CONSUMER)", std::nullopt, true, "URP (CONSUMER)", "10-Bihar", "Intra-State"},
      {"urp (supplier)", std::nullopt, false, "URP (Supplier)", "10-Bihar", "Intra-State"},
      {"NONE", "INTERSTATE", false, "URP (Supplier)", "10-Bihar", "Inter-State"},
      {std::nullopt, std::nullopt, false, "URP (Supplier)", "10-Bihar", "Intra-State"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gstin.value_or("<none>").toStdString());
    const Gstr2DetailedReport r = gstr2({plainSale("B-1", "2024-09-01", c.gstin, c.notes)});
    ASSERT_EQ(r.invoices.size(), 1);
    EXPECT_EQ(r.invoices[0].gstin, c.rowGstin);
    const bool inter = c.supplyType == "Inter-State";
    // The whole 180 is IGST on an inter-state bill, otherwise 90 goes to each of the two heads.
    EXPECT_EQ(r.invoices[0].igst, inter ? 180 : 0);
    EXPECT_EQ(r.invoices[0].cgst, inter ? 0 : 90);
    if (c.registered) {
      ASSERT_EQ(r.b2b.size(), 1);
      EXPECT_EQ(r.b2b[0].placeOfSupply, c.label);
      // The credit taken is the full tax paid, with no part held back, for registered suppliers
      // and, below, for unregistered ones.
      EXPECT_EQ(r.b2b[0].availedIgst, r.b2b[0].igstPaid);
    } else {
      ASSERT_EQ(r.b2bur.size(), 1);
      EXPECT_EQ(r.b2bur[0].placeOfSupply, c.label);
      EXPECT_EQ(r.b2bur[0].supplyType, c.supplyType);
      EXPECT_EQ(r.b2bur[0].availedCgst, r.b2bur[0].cgstPaid);
    }
  }
}

// Purchase-side halves are whole paise that add up to the tax, the odd paisa on the central
// half: 5.35 is stored just below 5.35 and still splits as 2.68 and 2.67.
TEST(DetailedGstr2, TaxHalvesRoundTheExactValue) {
  struct Case {
    double tax, central, state;
  };
  // The central half is the tax over two, rounded away from zero, and the state half is the
  // remainder: 0.25 gives 0.13 and leaves 0.12. A negative tax mirrors that, -0.25 giving -0.13
  // and -0.12, and a single paisa goes wholly to the central half.
  const Case cases[] = {
      {0.25, 0.13, 0.12}, {5.35, 2.68, 2.67}, {0.05, 0.03, 0.02}, {-0.25, -0.13, -0.12}, {0.01, 0.01, 0}, {0.5, 0.25, 0.25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tax);
    // A bill without lines hands its tax to the split as recorded, so no rate calculation comes
    // between the value of the case and its halves.
    const Gstr2DetailedReport r =
        gstr2({doc({.number = "B-1", .date = "2024-09-01", .subtotal = 100, .tax = c.tax, .grandTotal = 100 + c.tax})});
    ASSERT_EQ(r.invoices.size(), 1);
    EXPECT_DOUBLE_EQ(r.invoices[0].cgst, c.central);
    EXPECT_DOUBLE_EQ(r.invoices[0].sgst, c.state);
  }
}

// The two exempt rows, inter-state first, are there even without bills. Readers of the report may
// therefore use their index; the filing tests take index 1 for the intra-state figures.
TEST(DetailedGstr2, EmptyListGivesTwoExemptRows) {
  const Gstr2DetailedReport r = gstr2({});
  ASSERT_EQ(r.exemp.size(), 2);
  EXPECT_EQ(r.exemp[0].description, "Inter-State supplies");
  EXPECT_EQ(r.exemp[1].description, "Intra-State supplies");
  EXPECT_EQ(r.totalTax, 0);
  EXPECT_TRUE(r.invoices.isEmpty() && r.hsnSummary.isEmpty());
}

TEST(GstTables, StateTableHoldsEveryCodeInOrder) {
  // Codes 25 and 28 are absent from the list, so a code must be looked up and never used as an
  // index into it.
  const QStringList expected = {
      "01 Jammu & Kashmir", "02 Himachal Pradesh", "03 Punjab", "04 Chandigarh", "05 Uttarakhand", "06 Haryana",
      "07 Delhi", "08 Rajasthan", "09 Uttar Pradesh", "10 Bihar", "11 Sikkim", "12 Arunachal Pradesh",
      "13 Nagaland", "14 Manipur", "15 Mizoram", "16 Tripura", "17 Meghalaya", "18 Assam", "19 West Bengal",
      "20 Jharkhand", "21 Odisha", "22 Chhattisgarh", "23 Madhya Pradesh", "24 Gujarat",
      "26 Dadra & Nagar Haveli and Daman & Diu", "27 Maharashtra", "29 Karnataka", "30 Goa", "31 Lakshadweep",
      "32 Kerala", "33 Tamil Nadu", "34 Puducherry", "35 Andaman & Nicobar Islands", "36 Telangana",
      "37 Andhra Pradesh", "38 Ladakh"};
  QStringList actual;
  for (const gst::State& s : gst::states()) {
    actual.append(s.code + " " + s.name);
    EXPECT_EQ(gst::stateName(s.code), s.name);
  }
  EXPECT_EQ(actual, expected);
  // An unknown code gives an empty name. The code is matched as text, so "1" is not taken for
  // "01".
  for (const QString code : {"39", "00", "1", ""}) EXPECT_EQ(gst::stateName(code), "");
  EXPECT_EQ(gst::placeOfSupplyLabel("10", "Bihar"), "10-Bihar");
}

TEST(GstTables, UnitQuantityCodes) {
  // Case and outer blanks do not matter, but the whole text has to match: "KG S" with a blank
  // inside is not kilograms and falls to OTH-OTHERS, as do an empty unit and one without a code of
  // its own. The full form "NA-Not Applicable" is accepted as input too.
  const std::pair<QString, QString> cases[] = {
      {"PCS", "PCS-PIECES"},        {"Pcs", "PCS-PIECES"},         {"pieces", "PCS-PIECES"},
      {"Piece", "PCS-PIECES"},      {"NOS", "NOS-NUMBERS"},        {"numbers", "NOS-NUMBERS"},
      {"Number", "NOS-NUMBERS"},    {" kgs ", "KGS-KILOGRAMS"},    {"kg", "KGS-KILOGRAMS"},
      {"Kilogram", "KGS-KILOGRAMS"}, {"m", "MTR-METRES"},          {"MTR", "MTR-METRES"},
      {"metre", "MTR-METRES"},      {"Metres", "MTR-METRES"},      {"box", "BOX-BOX"},
      {"Boxes", "BOX-BOX"},         {"set", "SET-SETS"},           {"SETS", "SET-SETS"},
      {"l", "LTR-LITRES"},          {"Ltr", "LTR-LITRES"},         {"litre", "LTR-LITRES"},
      {"LITRES", "LTR-LITRES"},     {"bag", "BAG-BAGS"},           {"Bags", "BAG-BAGS"},
      {"pac", "PAC-PACKETS"},       {"Pack", "PAC-PACKETS"},       {"packet", "PAC-PACKETS"},
      {"PACKETS", "PAC-PACKETS"},   {"na", "NA-NOT APPLICABLE"},   {"NA-Not Applicable", "NA-NOT APPLICABLE"},
      {"Dozen", "OTH-OTHERS"},      {"", "OTH-OTHERS"},            {"KG S", "OTH-OTHERS"},
  };
  for (const auto& [unit, uqc] : cases) EXPECT_EQ(ReportEngine::getGstUqc(unit), uqc) << unit.toStdString();
}

TEST(RateSummary, SlabsAndFallbackRow) {
  struct Case {
    const char* what;
    std::vector<Invoice> sales;
    double totalSales, taxable, totalTax;
    QList<std::tuple<QString, double, double>> rows;  // rate text, taxable, cgst (= sgst)
  };
  Invoice cancelled = plainSale("C", "2024-09-01");
  cancelled.isCancelled = true;
  // Without live sales a single 18 % row of zeros remains, so the table is never empty. The
  // taxable value of a line is quantity times price less discount: 2 x 100 - 20 = 180 for line Y.
  // Slabs are ordered by number, which puts 5 % before 12.5 %, where an order by text would not. A
  // document with 200 tax in 100 has no usable rate and is put under 18 %.
  const Case cases[] = {
      {"no invoices", {}, 0, 0, 0, {{"18%", 0, 0}}},
      {"lineless only", {doc({.number = "A", .tax = 180, .grandTotal = 1180})}, 1180, 1000, 180, {{"18%", 1000, 90}}},
      {"lineless beside lines: each at its rate",
       {doc({.number = "A", .tax = 180, .grandTotal = 1180}),
        docWithLines({.number = "B",
                      .lines = {{.name = "X", .quantity = 2, .unitPrice = 50, .rate = 5, .tax = 5, .total = 105}}})},
       1285,
       1100,
       185,
       {{"5%", 100, 2.5}, {"18%", 1000, 90}}},
      // As every return reads such a document: its totals leave a negative taxable value.
      {"tax above sales", {doc({.number = "A", .tax = 200, .grandTotal = 100})}, 100, -100, 200, {{"18%", -100, 100}}},
      {"5 before 18; odd rates have their own slab",
       {docWithLines(
           {.number = "A",
            .lines = {{.name = "X", .unitPrice = 100, .rate = 18, .tax = 18, .total = 118},
                      {.name = "Y", .quantity = 2, .unitPrice = 100, .rate = 5, .tax = 9, .total = 189, .discount = 20},
                      {.name = "Z", .unitPrice = 100, .rate = 12.5, .tax = 12.5, .total = 112.5},
                      {.name = "W", .unitPrice = 40, .rate = 0.25, .tax = 0.1, .total = 40.1}}})},
       459.6,
       420,
       39.6,
       {{"0.25%", 40, 0.05}, {"5%", 180, 4.5}, {"12.5%", 100, 6.25}, {"18%", 100, 9}}},
      {"a slab with tax but no taxable value is shown",
       {docWithLines({.number = "A", .lines = {{.name = "X", .unitPrice = 0, .rate = 28, .tax = 28, .total = 28}}})},
       28,
       0,
       28,
       {{"28%", 0, 14}}},
      {"cancelled invoices count nowhere", {cancelled}, 0, 0, 0, {{"18%", 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const GSTRReportData d = ReportEngine::calculateGSTR1(c.sales);
    EXPECT_DOUBLE_EQ(d.totalSales, c.totalSales);
    EXPECT_DOUBLE_EQ(d.taxableValue, c.taxable);
    EXPECT_DOUBLE_EQ(d.totalTax, c.totalTax);
    ASSERT_EQ(d.rateRows.size(), c.rows.size());
    for (qsizetype i = 0; i < c.rows.size(); ++i) {
      const auto& [rate, taxable, cgst] = c.rows[i];
      EXPECT_EQ(d.rateRows[i]["rate"].toString(), rate);
      // The row values are sums of doubles, so a tiny difference is allowed where the row count
      // and the rate text must match exactly.
      EXPECT_NEAR(d.rateRows[i]["taxable"].toDouble(), taxable, 1e-9);
      EXPECT_NEAR(d.rateRows[i]["cgst"].toDouble(), cgst, 1e-9);
      EXPECT_NEAR(d.rateRows[i]["sgst"].toDouble(), cgst, 1e-9);
    }
  }
}

TEST(HsnSummary, GroupsByTrimmedCodeLargestFirst) {
  // At a million this would head the list, which is sorted by taxable value, if cancelled
  // documents were counted.
  Invoice cancelled = docWithLines(
      {.number = "C", .lines = {{.name = "Ghost", .hsn = "9999", .unitPrice = 1e6, .total = 1e6}}, .cancelled = true});
  const std::vector<Invoice> sales = {
      docWithLines({.number = "A",
                    .lines = {{.name = "Laptop", .hsn = "8471", .quantity = 2, .unit = "Nos", .unitPrice = 100,
                               .tax = 36, .total = 236},
                              {.name = "Cable", .quantity = 3, .unitPrice = 10, .tax = 5.4, .total = 35.4},
                              {.name = "Mouse", .hsn = " 8471 ", .quantity = 1, .unit = "Pcs", .unitPrice = 50,
                               .tax = 8.1, .total = 53.1, .discount = 5}}}),
      docWithLines({.number = "B",
                    .lines = {{.name = "Tape", .hsn = "", .quantity = 1, .unitPrice = 20, .tax = 3.6, .total = 23.6},
                              {.name = "Glue", .hsn = "   ", .quantity = 1, .unitPrice = 5, .tax = 0.9, .total = 5.9},
                              {.name = "Desk", .hsn = "9403", .quantity = 1, .unitPrice = 500, .tax = 90,
                               .total = 590}}}),
      cancelled,
  };
  // Code 8471 collects 2 x 100 and 50 - 5, so 245, with 36 + 8.1 = 44.1 tax. Cable, Tape and Glue
  // have no code or a blank one and share a single row: 30 + 20 + 5 = 55. The HSN tables of the
  // detailed GSTR-1 differ here, as they keep such lines apart by item name.
  const QList<HsnSummaryEntry> rows = ReportEngine::calculateHsnSummary(sales);
  ASSERT_EQ(rows.size(), 3);
  EXPECT_EQ(rows[0].hsnCode, "9403");
  EXPECT_EQ(rows[1].hsnCode, "8471");
  // Description and unit come from the first line with the code: the Mouse line in Pcs adds its
  // quantity to the Laptop row in Nos without any conversion.
  EXPECT_EQ(rows[1].description, "Laptop");
  EXPECT_EQ(rows[1].unit, "Nos");
  EXPECT_DOUBLE_EQ(rows[1].quantity, 3);
  EXPECT_DOUBLE_EQ(rows[1].taxableValue, 245);
  EXPECT_DOUBLE_EQ(rows[1].cgst, 22.05);
  EXPECT_DOUBLE_EQ(rows[1].totalTax, 44.1);
  EXPECT_EQ(rows[2].hsnCode, "Unspecified");
  EXPECT_EQ(rows[2].description, "Cable");
  EXPECT_DOUBLE_EQ(rows[2].quantity, 5);
  EXPECT_DOUBLE_EQ(rows[2].taxableValue, 55);
  EXPECT_DOUBLE_EQ(rows[2].sgst, 4.95);
  EXPECT_TRUE(ReportEngine::calculateHsnSummary({}).isEmpty());
}

}  // namespace
