/*
 * Checks how parties and items travel between the books and CSV or xlsx files, in widening steps:
 * single fields and rows, parsing into records with reasons for skipped lines, export followed by
 * re-import, workbooks, and last the imports that write to the database. Parser tests work on
 * bytes in memory, while the tests on the CsvImportStateTest fixture build an AppProvider, load it
 * first and then compare what DBHelper and the provider hold. Helpers build awkward records,
 * hostile workbooks and large files, and read the process's memory use so that limits can be
 * asserted. Line numbers in the expected messages count from 1 and include the header and blank
 * lines.
 */
#include "services/csv_transfer_service.h"

#include "core/database/db_helper.h"
#include "providers/app_provider.h"
#include "providers/csv_import.h"
#include "app/utils/gstin_cases.h"
#include "services/file_download_service.h"
#include "support/fake_platform.h"
#include "support/test_env.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>
#include <QFile>
#include <QStringEncoder>
#include <gtest/gtest.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <random>
#include <sys/resource.h>
#include <unistd.h>

namespace csv_transfer {
namespace {

// A fixed time makes the export's header text and file name predictable: 05/03/2026 14:07 in the
// report, 20260305_140709 in the name.
const QDateTime kNow(QDate(2026, 3, 5), QTime(14, 7, 9));

// Spaces around a field are kept, a trailing comma yields one more empty field, and an empty line
// yields one empty field rather than none. A quote that is not closed takes the rest of the line,
// so "open,rest stays a single field with its comma.
TEST(CsvRowTest, SplitsQuotedAndUnquotedFields) {
  struct Case {
    QString line;
    QStringList fields;
  };
  const std::vector<Case> cases = {
      {"a,b,c", {"a", "b", "c"}},
      {"\"Rice, Basmati\",450", {"Rice, Basmati", "450"}},
      {"\"He said \"\"hi\"\"\",1", {"He said \"hi\"", "1"}},
      {"Rice,1,500", {"Rice", "1", "500"}},
      {"a,", {"a", ""}},
      {"", {""}},
      {"\"open,rest", {"open,rest"}},
      {" a , b ", {" a ", " b "}},
  };
  for (const Case& c : cases) EXPECT_EQ(parseCsvRow(c.line), c.fields) << c.line.toStdString();
}

// A value starting with =, +, - or @ gets a leading apostrophe so a spreadsheet shows it as text.
// Inner quotes are doubled, and a line break becomes a space so that a record stays on one line.
// The round trip tests below need the import to take that apostrophe off again.
TEST(CsvRowTest, QuotedFieldsReadBackAndDoNotRunAsFormulas) {
  struct Case {
    QString value;
    QString written;
  };
  const std::vector<Case> cases = {
      {"plain", "\"plain\""},
      {"say \"x\"", "\"say \"\"x\"\"\""},
      {"=SUM(A1)", "\"'=SUM(A1)\""},
      {"+91 98765", "\"'+91 98765\""},
      {"-5 off", "\"'-5 off\""},
      {"@home", "\"'@home\""},
      {"two\nlines", "\"two lines\""},
  };
  for (const Case& c : cases) EXPECT_EQ(quoteField(c.value), c.written) << c.value.toStdString();
}

// The text must read back to the same double, which is why 0.1 + 0.2 keeps all its 17 digits
// instead of being rounded to 0.3. Whole numbers still carry one decimal, as in 1500.0.
TEST(CsvRowTest, DecimalsAreShortestWithOneFraction) {
  EXPECT_EQ(shortestDecimal(1500), "1500.0");
  EXPECT_EQ(shortestDecimal(-250.5), "-250.5");
  EXPECT_EQ(shortestDecimal(0.1 + 0.2), "0.30000000000000004");
  EXPECT_EQ(shortestDecimal(0), "0.0");
}

TEST(CsvImportParseTest, PartyLinesFollowTheSampleColumns) {
  const QByteArray file =
      "Party Name,Phone Number,Type,Opening Balance,GSTIN,Address\n"
      "A,,Customer,100\n"
      "A,9,SUPPLIER\n"
      "B,9,Vendor,12.5,07AAAAA0000A1Z5,\"Delhi, India\"\n"
      "\n"
      ",9,Customer\n";
  const ParsedImport<Party> parsed = parseParties(file);
  ASSERT_EQ(parsed.records.size(), 2u);
  EXPECT_EQ(parsed.records[0].type, PartyType::supplier);
  EXPECT_EQ(parsed.records[0].openingBalance, 0);
  EXPECT_FALSE(parsed.records[0].gstin.has_value());
  EXPECT_EQ(parsed.records[1].type, PartyType::customer);
  EXPECT_EQ(parsed.records[1].currentBalance, 12.5);
  EXPECT_EQ(parsed.records[1].address, QString("Delhi, India"));
  ASSERT_EQ(parsed.skipped.size(), 2u);
  EXPECT_EQ(parsed.skipped[0].line, 2);
  EXPECT_EQ(parsed.skipped[0].reason, "no phone number");
  EXPECT_EQ(parsed.skipped[1].line, 6);
  EXPECT_EQ(parsed.skipped[1].reason, "no party name");
}

// Runs the shared GSTIN cases through a file, one party each. A GSTIN that fails the check must
// not cost the party its line: the value is stored trimmed and in capitals, and is listed apart in
// gstinsToCheck.
TEST(CsvImportParseTest, GstinsAreKeptInCapitalsAndThoseThatFailTheCheckAreReported) {
  QString file = "Party Name,Phone Number,Type,Opening Balance,GSTIN,Address\n";
  int n = 0;
  for (const gstin_cases::Case& c : gstin_cases::kCases) {
    file += QString("Party %1,98765%2,Customer,0,\"%3\",Pune\n").arg(n).arg(10000 + n).arg(c.text);
    ++n;
  }
  const ParsedImport<Party> parsed = parseParties(file.toUtf8());
  EXPECT_TRUE(parsed.skipped.empty()) << "a GSTIN refuses no line";
  ASSERT_EQ(parsed.records.size(), std::size(gstin_cases::kCases));
  size_t reported = 0;
  for (size_t i = 0; i < parsed.records.size(); ++i) {
    const gstin_cases::Case& c = gstin_cases::kCases[i];
    SCOPED_TRACE(c.text);
    const QString kept = QString::fromLatin1(c.text).trimmed().toUpper();
    EXPECT_EQ(parsed.records[i].gstin, kept.isEmpty() ? std::nullopt : std::optional<QString>(kept));
    const int line = static_cast<int>(i) + 2;
    const auto found = std::find_if(parsed.gstinsToCheck.begin(), parsed.gstinsToCheck.end(),
                                    [&](const GstinToCheck& g) { return g.line == line; });
    // A blank GSTIN counts as not given, so it is not reported even where the case table names a
    // problem for it.
    const bool toCheck = c.problem && !kept.isEmpty();
    ASSERT_EQ(found != parsed.gstinsToCheck.end(), toCheck);
    if (!toCheck) continue;
    ++reported;
    EXPECT_EQ(found->partyName, parsed.records[i].name);
    EXPECT_EQ(found->gstin, kept);
    EXPECT_TRUE(found->problem.startsWith(QString::fromUtf8(c.problem))) << found->problem.toStdString();
  }
  // The loop finds one entry per line at most; comparing the totals also catches duplicate entries
  // and entries for lines that do not exist.
  EXPECT_EQ(parsed.gstinsToCheck.size(), reported);
}

TEST(CsvImportParseTest, ItemLinesFollowTheSampleColumns) {
  // The first line has "name" in it, so it is taken for a header even without one.
  const QByteArray file = "Nameless Sugar,1\r\nSugar\r\nRice,450,380,50,,,\rNoTax,1,1,1,BOX,1006,abc\n";
  const ParsedImport<Item> parsed = parseItems(file);
  ASSERT_EQ(parsed.records.size(), 2u);
  ASSERT_EQ(parsed.skipped.size(), 1u);
  EXPECT_EQ(parsed.skipped[0].line, 4);
  EXPECT_EQ(parsed.skipped[0].reason, "Tax Rate (%) \"abc\" is not one of the GST rates offered (0, 0.25, 3, 5, 12, 18, 28)");
  const Item& sugar = parsed.records[0];
  EXPECT_EQ(sugar.name, "Sugar");
  EXPECT_EQ(sugar.unit, "PCS");
  EXPECT_FALSE(sugar.hsnCode.has_value());
  EXPECT_EQ(sugar.taxRate, 0);
  const Item& rice = parsed.records[1];
  EXPECT_EQ(rice.stockQuantity, 50);
  // Rice has an HSN field with nothing in it, so the code is present but empty, while Sugar's line
  // ends before that column and leaves it unset. Item export and import keep the two apart.
  EXPECT_EQ(rice.hsnCode, QString(""));
  EXPECT_EQ(rice.unit, "PCS");
  EXPECT_EQ(rice.category, "General");
  EXPECT_EQ(rice.lowStockThreshold, 5);
}

// The bytes FF and FE cannot occur in valid UTF-8. A few such bytes damage only the name they
// stand in; the line is still imported, with U+FFFD in their place.
TEST(CsvImportParseTest, MalformedUtf8BecomesReplacementCharacters) {
  const QByteArray file = QByteArray("Item Name\nCaf\xff\xfe,10\n");
  const ParsedImport<Item> parsed = parseItems(file);
  ASSERT_EQ(parsed.records.size(), 1u);
  EXPECT_TRUE(parsed.records[0].name.startsWith("Caf"));
  EXPECT_TRUE(parsed.records[0].name.contains(QChar(0xFFFD)));
}

// Five lines stand before the first record, so it is at index 5. Unset codes are written as a
// dash, numbers stay unquoted, and the last item column is stock times purchase price: 2.5 * 100 =
// 250.00. A negative balance is a number, so it gets no apostrophe although it starts with a
// minus.
TEST(CsvExportTest, ItemAndPartyLinesCarryTheirPlaceholdersAndValues) {
  Item item;
  item.name = "Pen";
  item.unit = "PCS";
  item.stockQuantity = 2.5;
  item.purchasePrice = 100;
  item.salePrice = 12999;
  item.taxRate = 18;
  Party party;
  party.name = "Ravi";
  party.phone = "99";
  party.address = "Line one\nLine two";
  party.currentBalance = -250.5;
  const QStringList itemLines = itemsExportCsv({item}, kNow).split('\n');
  EXPECT_EQ(itemLines[0], "Item Inventory Report");
  EXPECT_EQ(itemLines[1], "Generated: 05/03/2026 14:07");
  EXPECT_EQ(itemLines[2], "Total Items: 1");
  EXPECT_EQ(itemLines[5], "\"Pen\",\"-\",\"-\",\"PCS\",12999.0,100.0,18.0,2.5,250.00");
  const QStringList partyLines = partiesExportCsv({party}, kNow).split('\n');
  EXPECT_EQ(partyLines[5], "\"Ravi\",\"99\",\"Customer\",\"-\",-250.5,\"Line one Line two\"");
  EXPECT_EQ(partiesExportFileName(kNow), "ZelkBooks_Parties_20260305_140709.csv");
}

// A fixture with everything that breaks a naive CSV writer or reader.
std::vector<Party> trickyParties() {
  std::vector<Party> parties;
  for (int i = 0; i < 200; ++i) {
    Party p;
    // The names cover a comma, inner quotes, Devanagari and a formula, next to a plain one. The
    // appended index makes each name distinct, so a swapped or lost record shows up in the
    // comparison.
    const QStringList names = {"Sharma, Sons & Co", "\"Best\" Traders", "रामलाल किराना", "=HYPERLINK(\"x\")",
                               "Plain"};
    p.name = names[i % names.size()] + ' ' + QString::number(i);
    // Every seventh phone starts with a plus, which the writer guards with an apostrophe, so the
    // reader has to strip it from phones as well as from names.
    p.phone = i % 7 == 0 ? "+91 98765 " + QString::number(i) : "98765" + QString::number(10000 + i);
    p.type = i % 3 == 0 ? PartyType::supplier : PartyType::customer;
    // Registrations that pass the check, of ten entity numbers.
    static const char* const kGstins[] = {"07AABCA1234F0ZC", "07AABCA1234F1ZB", "07AABCA1234F2ZA", "07AABCA1234F3Z9",
                                          "07AABCA1234F4Z8", "07AABCA1234F5Z7", "07AABCA1234F6Z6", "07AABCA1234F7Z5",
                                          "07AABCA1234F8Z4", "07AABCA1234F9Z3"};
    // Even indexes leave the GSTIN unset, so the dash written for a missing value must come back
    // as no value and not as the text "-".
    if (i % 2) p.gstin = QString::fromLatin1(kGstins[i % 10]);
    if (i % 4) p.address = "Gali No. " + QString::number(i) + ", दिल्ली";
    // Multiples of 10.25 are exact in binary, so the round trip can compare doubles with plain
    // equality. Every fifth balance is negated, for example -51.25 at i = 5.
    p.currentBalance = p.openingBalance = (i % 5 == 0 ? -1 : 1) * (i * 10.25);
    parties.push_back(p);
  }
  return parties;
}

// Items that strain the round trip in the same way as the parties, with a quote as an inch mark
// and names starting with =, - and @.
std::vector<Item> trickyItems() {
  std::vector<Item> items;
  for (int i = 0; i < 200; ++i) {
    Item it;
    const QStringList names = {"Rice, Basmati", "12\" Ruler", "बासमती चावल", "=1+1", "-Minus", "@Handle"};
    it.name = names[i % names.size()] + ' ' + QString::number(i);
    if (i % 2) it.itemCode = "ITM" + QString::number(i);
    // The HSN code takes three forms in turn: unset when i % 3 is 0, a real code at 1, and an
    // empty string at 2. The import has to tell the first from the last.
    if (i % 3 == 1) it.hsnCode = "1006" + QString::number(i % 10);
    if (i % 3 == 2) it.hsnCode = QStringLiteral("");
    it.unit = i % 2 ? "PCS" : "BAG";
    it.salePrice = i * 1.5;
    it.purchasePrice = i * 1.25;
    // These rates are all among those the import offers; any other rate would make it refuse the
    // line and break the count.
    it.taxRate = std::array{0.0, 5.0, 12.0, 18.0}[i % 4];
    // Every ninth item has half a unit in stock, so a reader that cut quantities to whole numbers
    // would fail.
    it.stockQuantity = i % 9 == 0 ? 0.5 : i;
    items.push_back(it);
  }
  return items;
}

// The report title, date and count above the column names must be passed over silently: an entry
// in skipped for one of them would fail the test. The export writes the current balance, and that
// is the balance compared here.
TEST(CsvRoundTripTest, ExportedPartiesImportBackUnchanged) {
  const std::vector<Party> parties = trickyParties();
  const ParsedImport<Party> back = parseParties(partiesExportCsv(parties, kNow).toUtf8());
  EXPECT_TRUE(back.skipped.empty());
  ASSERT_EQ(back.records.size(), parties.size());
  for (size_t i = 0; i < parties.size(); ++i) {
    SCOPED_TRACE(parties[i].name.toStdString());
    EXPECT_EQ(back.records[i].name, parties[i].name);
    EXPECT_EQ(back.records[i].phone, parties[i].phone);
    EXPECT_EQ(back.records[i].type, parties[i].type);
    EXPECT_EQ(back.records[i].gstin, parties[i].gstin);
    EXPECT_EQ(back.records[i].address, parties[i].address);
    EXPECT_EQ(back.records[i].currentBalance, parties[i].currentBalance);
  }
}

// Doubles are compared exactly, which works because the export writes the shortest text that reads
// back to the same value.
TEST(CsvRoundTripTest, ExportedItemsImportBackUnchanged) {
  const std::vector<Item> items = trickyItems();
  const ParsedImport<Item> back = parseItems(itemsExportCsv(items, kNow).toUtf8());
  EXPECT_TRUE(back.skipped.empty());
  ASSERT_EQ(back.records.size(), items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(items[i].name.toStdString());
    EXPECT_EQ(back.records[i].name, items[i].name);
    EXPECT_EQ(back.records[i].itemCode, items[i].itemCode);
    EXPECT_EQ(back.records[i].hsnCode, items[i].hsnCode);
    EXPECT_EQ(back.records[i].unit, items[i].unit);
    EXPECT_EQ(back.records[i].salePrice, items[i].salePrice);
    EXPECT_EQ(back.records[i].purchasePrice, items[i].purchasePrice);
    EXPECT_EQ(back.records[i].taxRate, items[i].taxRate);
    EXPECT_EQ(back.records[i].stockQuantity, items[i].stockQuantity);
  }
}

// Goes through the real download service and reads the file back from disk, so a byte order mark,
// changed line endings or added quotes would show. Both templates must also be importable as they
// stand, with three records each.
TEST(CsvTemplateTest, TemplatesAreWrittenByteForByteAndImport) {
  zelk::test::ScopedDesktop desktop;
  desktop.shell.downloads = zelk::test::downloadsDir();
  desktop.shell.documents = zelk::test::documentsDir();
  const QString itemsPath = zelk::FileDownloadService::downloadCsv(itemsTemplateCsv(), kItemsTemplateFileName);
  QFile file(itemsPath);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("Item Name,Sale Price,Purchase Price,Opening Stock,Unit,HSN Code,Tax Rate (%)\n"
                                       "Samsung Galaxy M14,12999.00,10500.00,10,PCS,851712,18\n"
                                       "Logitech Wireless Mouse,899.00,650.00,25,PCS,847160,18\n"
                                       "Basmati Rice 5kg,450.00,380.00,50,BAG,100630,5\n"));
  const QString partiesPath = zelk::FileDownloadService::downloadCsv(partiesTemplateCsv(), kPartiesTemplateFileName);
  QFile parties(partiesPath);
  ASSERT_TRUE(parties.open(QIODevice::ReadOnly));
  const QByteArray bytes = parties.readAll();
  EXPECT_EQ(bytes, partiesTemplateCsv().toUtf8());
  EXPECT_TRUE(bytes.startsWith("Party Name,Phone Number,Type,Opening Balance,GSTIN,Address\n"));
  EXPECT_FALSE(bytes.contains('"'));
  const ParsedImport<Party> sample = parseParties(bytes);
  ASSERT_EQ(sample.records.size(), 3u);
  EXPECT_EQ(sample.records[1].type, PartyType::supplier);
  EXPECT_EQ(sample.records[1].openingBalance, 5000);
  EXPECT_FALSE(sample.records[2].gstin.has_value());
  EXPECT_EQ(parseItems(itemsTemplateCsv().toUtf8()).records.size(), 3u);
}

TEST(CsvWorkbookTest, FirstSheetOfAWorkbookImportsLikeCsvLines) {
  const QString path = QDir(zelk::test::documentsDir()).filePath("items.xlsx");
  lxw_workbook* workbook = workbook_new(path.toUtf8().constData());
  lxw_worksheet* first = workbook_add_worksheet(workbook, "Stock");
  lxw_worksheet* second = workbook_add_worksheet(workbook, "Other");
  worksheet_write_string(first, 0, 0, "Item Name", nullptr);
  worksheet_write_string(first, 0, 1, "Sale Price", nullptr);
  worksheet_write_string(first, 1, 0, "Rice, Basmati", nullptr);
  worksheet_write_number(first, 1, 1, 450, nullptr);
  worksheet_write_number(first, 1, 3, 50, nullptr);
  worksheet_write_string(first, 1, 4, "BAG", nullptr);
  worksheet_write_string(first, 3, 0, "चीनी", nullptr);
  worksheet_write_string(first, 4, 1, "99", nullptr);
  worksheet_write_string(second, 1, 0, "Not this", nullptr);
  // Closing is what writes the file and frees the workbook, so it has to come before the file is
  // opened for reading.
  ASSERT_EQ(workbook_close(workbook), LXW_NO_ERROR);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const ParsedImport<Item> parsed = parseItems(file.readAll());
  ASSERT_EQ(parsed.records.size(), 2u);
  EXPECT_EQ(parsed.records[0].name, "Rice, Basmati");
  EXPECT_EQ(parsed.records[0].salePrice, 450);
  EXPECT_EQ(parsed.records[0].purchasePrice, 0);
  EXPECT_EQ(parsed.records[0].stockQuantity, 50);
  EXPECT_EQ(parsed.records[0].unit, "BAG");
  EXPECT_EQ(parsed.records[1].name, "चीनी");
  ASSERT_EQ(parsed.skipped.size(), 1u);
  EXPECT_EQ(parsed.skipped[0].line, 5);
}

// The first four bytes are the signature of a zip entry, but no archive follows. Such input must
// raise an error rather than be read as lines of text.
TEST(CsvWorkbookTest, DamagedWorkbookThrows) {
  EXPECT_ANY_THROW(parseItems(QByteArray("PK\x03\x04garbage", 11)));
}

// With autoStart off, each test calls loadAllData itself before it imports. The tests assert exact
// totals, so they depend on starting with empty books.
class CsvImportStateTest : public ::testing::Test {
 protected:
  std::unique_ptr<AppProvider> makeState() {
    AppProvider::Services services;
    services.autoStart = false;
    return std::make_unique<AppProvider>(services);
  }
};

TEST_F(CsvImportStateTest, ImportStoresAllGoodLinesAndTellsListenersOnce) {
  auto state = makeState();
  int changes = 0;
  QObject::connect(state.get(), &AppProvider::changed, [&] { ++changes; });
  state->loadAllData(true);
  // Loading may announce changes of its own, so the count starts again here and covers the import
  // alone.
  changes = 0;
  const ImportOutcome outcome = importParties(partiesExportCsv(trickyParties(), kNow).toUtf8() + "\"X\",\"\"\n", *state);
  EXPECT_EQ(outcome.added, 200);
  ASSERT_EQ(outcome.skipped.size(), 1u);
  EXPECT_EQ(outcome.skipped[0].line, 206);
  EXPECT_EQ(state->parties().size(), 200u);
  // The state follows the stored parties: one notice, not one per line nor a reload's.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(importMessage(outcome, "parties", "p.csv"),
            "✓ Successfully imported 200 parties from \"p.csv\"!\nSkipped 1 line(s): line 206: no phone number");

  const ImportOutcome items = importItems(itemsExportCsv(trickyItems(), kNow).toUtf8(), *state);
  EXPECT_EQ(items.added, 200);
  EXPECT_EQ(state->items().size(), 200u);
}

TEST_F(CsvImportStateTest, PartiesWithAGstinToCheckAreStoredAndNamedInTheSummary) {
  auto state = makeState();
  state->loadAllData(true);
  const QByteArray file =
      "Party Name,Phone Number,Type,Opening Balance,GSTIN,Address\n"
      "Agarwal Enterprises,9876543210,Customer,0,07aabca1234f1zb,Delhi\n"
      "Old Books Traders,9876543211,Customer,0, 27AAPFU0939F1ZW ,Pune\n"
      "Embassy,9876543212,Customer,0,0717UNO00157UNO,Delhi\n"
      "Typo & Co,9876543213,Supplier,0,29ABC,Mysuru\n";
  const ImportOutcome outcome = importParties(file, *state);
  EXPECT_EQ(outcome.added, 4);
  EXPECT_EQ(importMessage(outcome, "parties", "p.csv").toStdString(),
            "✓ Successfully imported 4 parties from \"p.csv\"!\n4 added, 2 with a GSTIN to check (marked on the "
            "parties page): line 3: Old Books Traders (27AAPFU0939F1ZW: This GSTIN's last character does not match "
            "the rest: check it for a typing mistake); line 5: Typo & Co (29ABC: A GSTIN has 15 characters; this one "
            "has 5)");
  std::map<QString, std::optional<QString>> stored;
  for (const Party& p : state->parties()) stored[p.name] = p.gstin;
  EXPECT_EQ(stored["Agarwal Enterprises"], QString("07AABCA1234F1ZB"));
  EXPECT_EQ(stored["Old Books Traders"], QString("27AAPFU0939F1ZW")) << "kept, not refused";
  EXPECT_EQ(stored["Embassy"], QString("0717UNO00157UNO"));
  EXPECT_EQ(stored["Typo & Co"], QString("29ABC"));
}

TEST_F(CsvImportStateTest, ARowTheBooksRefuseIsNamedAndTheRestIsStored) {
  auto state = makeState();
  state->loadAllData(true);
  // The trigger makes SQLite itself refuse one row. RAISE(ABORT) undoes just the failing insert
  // and leaves an open transaction usable, so the row before it can still be kept, and its text
  // "no" reaches the user's message.
  DBHelper::instance().database().execute(
      "CREATE TRIGGER refuse_x BEFORE INSERT ON items WHEN NEW.name = 'Broken' BEGIN SELECT RAISE(ABORT, 'no'); END");
  const ImportOutcome outcome = importItems("Item Name\nFine,1\nBroken,2\n", *state);
  EXPECT_EQ(outcome.added, 1);
  EXPECT_EQ(importMessage(outcome, "items", "i.csv").toStdString(),
            "✓ Successfully imported 1 items from \"i.csv\"!\nSkipped 1 line(s): line 3: the books refused it (step: no)");
  ASSERT_EQ(state->items().size(), 1u);
  EXPECT_EQ(state->items()[0].name, "Fine");
}

// The balances of a parties file as people write them, and values that are no balance: each
// bad value leaves out its own line and is named with its line and column.
TEST_F(CsvImportStateTest, PartyBalancesAreReadAsWrittenAndUnreadableOnesNameTheirLine) {
  auto state = makeState();
  state->loadAllData(true);
  const QByteArray file =
      "Party Name,Phone Number,Type,Opening Balance,GSTIN,Address\n"
      "Agarwal,9876500001,Customer,\"1,500.00\",,Delhi\n"
      "Bansal,9876500002,Customer,\u20b92500,,Delhi\n"
      "Chopra,9876500003,Customer,five hundred,,Delhi\n"
      "Dutta,9876500004,Customer,inf,,Delhi\n"
      "Engineer,9876500005,Supplier,nan,,Delhi\n"
      "\"=HYPERLINK(\"\"https://fateh.in\"\",\"\"Fateh Stores\"\")\",9876500006,Customer,\" Rs. 1,25,000 \",,Delhi\n"
      "=HYPERLINK(\"https://gill.in\",\"Gill\"),9876500007,Customer,0,,Delhi\n"
      "=SUM(A1:A3),9876500008,Customer,0,,Delhi\n"
      "Harsh,9876500009,Supplier,-250.5,,Delhi\n";
  const ImportOutcome outcome = importParties(file, *state);
  EXPECT_EQ(outcome.added, 4);
  EXPECT_EQ(importMessage(outcome, "parties", "p.csv").toStdString(),
            "✓ Successfully imported 4 parties from \"p.csv\"!\nSkipped 5 line(s): "
            "line 4: Opening Balance \"five hundred\" is not a number; "
            "line 5: Opening Balance \"inf\" is not a number; "
            "line 6: Opening Balance \"nan\" is not a number; "
            "line 8: Party Name holds a spreadsheet formula (\"=HYPERLINK(https://gill.in\"), not its value; "
            "line 9: Party Name holds a spreadsheet formula (\"=SUM(A1:A3)\"), not its value");
  // Read from the database rather than from the provider, so the amounts compared are those
  // actually stored. A negative opening balance is legitimate here, unlike a negative price on an
  // item.
  std::map<QString, double> stored;
  for (const Party& p : DBHelper::instance().getAllParties()) stored[p.name] = p.currentBalance;
  EXPECT_EQ(stored, (std::map<QString, double>{
                        {"Agarwal", 1500}, {"Bansal", 2500}, {"Fateh Stores", 125000}, {"Harsh", -250.5}}));
  EXPECT_EQ(state->parties().size(), 4u);
}

TEST(CsvImportParseTest, ItemValuesOutsideWhatTheProgramTakesRefuseTheirLineOnly) {
  // The two numbers are compared only when refusal is empty, so the refused cases leave them at 0.
  struct Case {
    const char* line;
    const char* refusal;  // empty: stored
    double salePrice = 0;
    double taxRate = 0;
  };
  // An empty tax rate means 0 and a percent sign is allowed, but a number outside the offered list
  // is refused even when it looks plausible, such as 17. 1e999 is too large for a double and is
  // reported as not a number instead of becoming infinity.
  const Case cases[] = {
      {"Rice,\"\u20b91,500.00\",380,50,BAG,1006,18", "", 1500, 18},
      {"Rice,\"1,25,000\",380,50,BAG,1006,18%", "", 125000, 18},
      {"Rice,450,380,50,BAG,1006,0.25", "", 450, 0.25},
      {"Rice,450,380,50,BAG,1006,", "", 450, 0},
      {"Rice,450,380,50,BAG,1006,1000", "Tax Rate (%) \"1000\" is not one of the GST rates offered (0, 0.25, 3, 5, 12, 18, 28)"},
      {"Rice,450,380,50,BAG,1006,17", "Tax Rate (%) \"17\" is not one of the GST rates offered (0, 0.25, 3, 5, 12, 18, 28)"},
      {"Rice,450,380,50,BAG,1006,-5", "Tax Rate (%) \"-5\" is not one of the GST rates offered (0, 0.25, 3, 5, 12, 18, 28)"},
      {"Rice,-5,380,50", "Sale Price \"-5\" is negative"},
      {"Rice,450,-1,50", "Purchase Price \"-1\" is negative"},
      {"Rice,450,380,-2", "Opening Stock \"-2\" is negative"},
      {"Rice,450,abc", "Purchase Price \"abc\" is not a number"},
      {"Rice,nan", "Sale Price \"nan\" is not a number"},
      {"Rice,450,380,inf", "Opening Stock \"inf\" is not a number"},
      {"Rice,1e999", "Sale Price \"1e999\" is not a number"},
      {"Rice,450,380,50,=A1", "Unit holds a spreadsheet formula (\"=A1\"), not its value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const ParsedImport<Item> parsed = parseItems(QByteArray("Item Name,Sale Price\n") + c.line + "\nSalt,5\n");
    if (std::string(c.refusal).empty()) {
      ASSERT_EQ(parsed.records.size(), 2u);
      EXPECT_TRUE(parsed.skipped.empty());
      EXPECT_EQ(parsed.records[0].salePrice, c.salePrice);
      EXPECT_EQ(parsed.records[0].taxRate, c.taxRate);
    } else {
      ASSERT_EQ(parsed.records.size(), 1u) << "the other line is kept";
      EXPECT_EQ(parsed.records[0].name, "Salt");
      ASSERT_EQ(parsed.skipped.size(), 1u);
      EXPECT_EQ(parsed.skipped[0].line, 2);
      EXPECT_EQ(parsed.skipped[0].reason, QString::fromUtf8(c.refusal));
    }
  }
}

// A workbook holding one sheet part; the part's text comes from a file so that a large one
// is never held in memory here.
QByteArray workbookWithSheetFile(const QString& sheetPath) {
  // The archive has no workbook.xml or other parts, so the reader must get as far as its limits
  // from the sheet's path alone.
  const QString path = QDir(zelk::test::homeDir()).filePath("bomb.xlsx");
  QFile::remove(path);
  int error = 0;
  zip_t* archive = zip_open(path.toUtf8().constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  EXPECT_NE(archive, nullptr);
  // Start 0 and length -1 take the whole file. libzip reads it only when the archive is closed, so
  // the sheet file must be complete and stay in place until then.
  zip_source_t* source = zip_source_file(archive, sheetPath.toUtf8().constData(), 0, -1);
  EXPECT_GE(zip_file_add(archive, "xl/worksheets/sheet1.xml", source, ZIP_FL_OVERWRITE), 0);
  EXPECT_EQ(zip_close(archive), 0);
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  return file.readAll();
}

QByteArray workbookWithSheet(const QByteArray& rowsXml) {
  const QString sheet = QDir(zelk::test::homeDir()).filePath("sheet.xml");
  QFile file(sheet);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("<worksheet><sheetData>" + rowsXml + "</sheetData></worksheet>");
  // Closing flushes the buffered text; otherwise the archive could pick up a sheet that is cut
  // short.
  file.close();
  return workbookWithSheetFile(sheet);
}

// Writes spaces 1 MiB at a time, so 80 MiB takes 80 writes. Deflate shrinks such a run to a tiny
// part of its size, which gives a small file that is large only once unpacked.
QByteArray inflatingWorkbook(qint64 inflatedBytes) {
  const QString sheet = QDir(zelk::test::homeDir()).filePath("sheet.xml");
  QFile file(sheet);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  const QByteArray spaces(1 << 20, ' ');
  for (qint64 written = 0; written < inflatedBytes; written += spaces.size()) file.write(spaces);
  file.close();
  return workbookWithSheetFile(sheet);
}

// The fixed seed gives the same bytes on each run. With lowest = 1 the result is 1 + (0 to 254),
// so no byte is NUL and a check for NUL alone cannot recognise the data as binary.
QByteArray randomBytes(size_t size, unsigned char lowest) {
  std::mt19937 random(58);
  QByteArray bytes(static_cast<qsizetype>(size), '\0');
  for (auto& b : bytes) b = static_cast<char>(lowest + random() % (256 - lowest));
  return bytes;
}

// The byte order mark is written first, so the bytes themselves say which of the two orders they
// use.
QByteArray utf16(const QString& text, QStringConverter::Encoding encoding) {
  QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
  return encoder.encode(text);
}

// The second number in statm is the resident size in pages, hence the multiplication by the page
// size. If it cannot be read the result is 0, which makes the memory checks stricter, not looser.
long residentBytes() {
  long pages = 0, resident = 0;
  FILE* statm = fopen("/proc/self/statm", "r");
  if (statm) {
    if (fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    fclose(statm);
  }
  return resident * sysconf(_SC_PAGESIZE);
}

// Linux reports ru_maxrss in KiB. It is a high-water mark for the life of the process and does not
// fall when memory is freed.
long peakBytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss * 1024L;
}

// The bytes come from a function, so each input is built only when its turn comes and the large
// ones are not all held at once.
struct ImportBomb {
  const char* name;
  std::function<QByteArray()> bytes;
  const char* refusal;  // empty: the file is read and its records imported
  size_t imported;
};

TEST_F(CsvImportStateTest, BombsAreRefusedBeforeTheyAllocateAndImportNothing) {
  auto state = makeState();
  state->loadAllData(true);
  const QString lines = QStringLiteral("Item Name,Sale Price\nचीनी,10\nSalt,5\n");
  // XFD is column 16,384, the last one in an xlsx sheet. Six Zs name column 321,272,406, and eight
  // name one past 217 billion, which no longer fits in 32 bits, so the check must hold while the
  // letters are being added up. Row two billion does fit in a signed 32-bit integer, so only a
  // range check stops it.
  const std::vector<ImportBomb> cases = {
      {"part inflating to 80 MiB", [] { return inflatingWorkbook(80 << 20); }, "inflates to more than 64 MiB", 0},
      {"cell ZZZZZZ2",
       [] { return workbookWithSheet(R"(<row r="2"><c r="ZZZZZZ2" t="inlineStr"><is><t>x</t></is></c></row>)"); },
       "beyond column XFD", 0},
      {"cell ZZZZZZZZ2", [] { return workbookWithSheet(R"(<row r="2"><c r="ZZZZZZZZ2"><v>1</v></c></row>)"); },
       "beyond column XFD", 0},
      {"row two billion", [] { return workbookWithSheet(R"(<row r="2000000000"><c r="A2000000000"><v>1</v></c></row>)"); },
       "row number beyond 1,048,576", 0},
      {"a cell at XFD in every row",
       [] {
         // Each row holds one real cell but is 16,384 columns wide. The 2,000,000 limit therefore
         // has to count the width: 122 rows make 1,998,848 cells, and row 123 goes over.
         QByteArray rows;
         for (int r = 1; r <= 200; ++r) rows += QByteArray("<row r=\"") + QByteArray::number(r) + "\"><c r=\"XFD" +
                                                QByteArray::number(r) + "\"><v>1</v></c></row>";
         return workbookWithSheet(rows);
       },
       "more than 2,000,000 cells", 0},
      {"UTF-16 little-endian", [&] { return utf16(lines, QStringConverter::Utf16LE); }, "", 2},
      {"UTF-16 big-endian", [&] { return utf16(lines, QStringConverter::Utf16BE); }, "", 2},
      {"random bytes", [] { return randomBytes(256 * 1024, 0); }, "not a text (CSV) file", 0},
      {"random bytes without a NUL", [] { return randomBytes(256 * 1024, 1); }, "not a text (CSV) file", 0},
  };
  constexpr long kMemoryBound = 200L * 1024 * 1024;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray bytes = c.bytes();
    const size_t before = DBHelper::instance().getAllItems().size();
    // Measured after the input is built, so the file's own bytes belong to the baseline and not to
    // what the import is charged with.
    const long resident = residentBytes();
    if (std::string(c.refusal).empty()) {
      const ImportOutcome outcome = importItems(bytes, *state);
      EXPECT_EQ(outcome.added, static_cast<int>(c.imported));
      EXPECT_TRUE(outcome.skipped.empty());
    } else {
      // A refusal has to arrive as an exception that names the limit and also says that nothing
      // was imported; a normal return is a failure.
      try {
        importItems(bytes, *state);
        ADD_FAILURE() << "the file was imported";
      } catch (const std::exception& error) {
        EXPECT_NE(std::string(error.what()).find(c.refusal), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("nothing was imported"), std::string::npos) << error.what();
      }
    }
    // The peak of the whole process can only overstate what the import took.
    EXPECT_LT(peakBytes() - resident, kMemoryBound);
    // The books carry over from case to case, so the count is compared with the one taken just
    // before: two more for each UTF-16 file and none for a refusal.
    EXPECT_EQ(DBHelper::instance().getAllItems().size(), before + c.imported);
  }
  // Counts alone would not notice a wrong byte order, so this looks for the Devanagari name as it
  // should have been decoded.
  bool hindi = false;
  for (const Item& item : DBHelper::instance().getAllItems()) hindi = hindi || item.name == QStringLiteral("चीनी");
  EXPECT_TRUE(hindi);
}

// A big file read a piece at a time: the rows go into the books as they are read.
QString writeLargePartiesFile(const QString& name, int rows) {
  // Each row has commas inside quotes and a grouped balance: row 0 has 0,500.50, which reads as
  // 500.5, and row 1 has 1,500.50. The text is flushed whenever it passes 1 MiB, so building the
  // file does not itself raise the memory peak that the tests measure.
  const QString path = QDir(zelk::test::homeDir()).filePath(name);
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("Party Name,Phone Number,Type,Opening Balance,GSTIN,Address\r\n");
  QByteArray chunk;
  for (int i = 0; i < rows; ++i) {
    chunk += "\"Sharma Traders, Unit " + QByteArray::number(i) + "\",98" + QByteArray::number(10000000 + i) +
             (i % 3 ? ",Customer," : ",Supplier,") + "\"\u20b9" + QByteArray::number(i % 997) +
             ",500.50\",07AABCA1234F1ZB,\"Gali " + QByteArray::number(i) + ", Delhi\"\r\n";
    if (chunk.size() > (1 << 20)) {
      file.write(chunk);
      chunk.clear();
    }
  }
  file.write(chunk);
  return path;
}

TEST_F(CsvImportStateTest, ALargeFileIsStoredInBoundedMemoryAndACancelStoresNothing) {
  auto state = makeState();
  state->loadAllData(true);
  constexpr int kRows = 200000;
  const QString path = writeLargePartiesFile("large.csv", kRows);
  const qint64 size = QFileInfo(path).size();
  ASSERT_GT(size, 15 << 20);
  // A second DBHelper does the import, while the checks read through the shared instance, so they
  // see what really reached the books.
  std::unique_ptr<DBHelper> books = DBHelper::instance().beside();

  // Stopped part way, after rows went in: none of them stays.
  int told = 0;
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The progress callback doubles as the cancel switch: returning false on its 20th call makes
  // importRows throw. A count of exactly 20 shows that it was not called again afterwards.
  EXPECT_THROW(importRows(ImportKind::parties, file, *books, [&](qint64, qint64) { return ++told < 20; }),
               ImportCancelled);
  EXPECT_EQ(told, 20);
  EXPECT_TRUE(DBHelper::instance().getAllParties().empty());

  // Reopening puts the read position back at the start; the cancelled run left it part way through
  // the file.
  file.close();
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const long resident = residentBytes();
  // Starting at -1 lets a first report of 0 bytes pass. Progress may stand still but not go back,
  // the total must be the file size each time, and the last report must reach it.
  qint64 lastDone = -1;
  bool forward = true;
  const ImportOutcome outcome = importRows(ImportKind::parties, file, *books, [&](qint64 done, qint64 total) {
    forward = forward && done >= lastDone && total == size;
    lastDone = done;
    return true;
  });
  // The file is never held whole, let alone decoded and split whole: beside the ids, what the
  // import holds at any time is a piece of the file. AddressSanitizer keeps freed memory aside
  // to catch late uses, so under it the peak says nothing of what the import holds.
#ifndef __SANITIZE_ADDRESS__
  EXPECT_LT(peakBytes() - resident, size / 2);
#endif
  EXPECT_TRUE(forward);
  EXPECT_EQ(lastDone, size);
  EXPECT_EQ(outcome.added, kRows);
  EXPECT_EQ(outcome.skippedCount, 0u);
  // The first and last ids stand for rows 0 and 199,999, so a lost or reordered end of the file
  // would show without loading all the parties.
  const std::vector<Party> stored = DBHelper::instance().getPartiesByIds({outcome.ids.front(), outcome.ids.back()});
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].openingBalance, 500.5);
  EXPECT_EQ(stored[1].name, QString("Sharma Traders, Unit %1").arg(kRows - 1));
}


// The import runs on a worker: the window's thread keeps answering while the rows go in, the
// state follows them once they are in, and a cancel leaves the books and the state as they were.
TEST_F(CsvImportStateTest, AnImportOnAWorkerLeavesTheWindowFreeAndACancelStoresNothing) {
  auto state = makeState();
  state->loadAllData(true);
  const QString path = writeLargePartiesFile("worker.csv", 60000);
  QObject page;
  // The cancelled run goes first: the full run then expects exactly 60,000 parties, which also
  // proves that nothing was left behind.
  for (const bool cancel : {true, false}) {
    SCOPED_TRACE(cancel ? "cancelled" : "whole");
    std::optional<ImportAnswer> answer;
    // The answer arrives through this thread's event loop, so it stays empty until the loop below
    // processes events.
    const std::shared_ptr<ImportJob> job =
        startImport(ImportKind::parties, path, *state, &page, [&](const ImportAnswer& a) { answer = a; });
    if (cancel) job->cancel();
    QElapsedTimer clock;
    clock.start();
    // The timer should fire every 10 ms. The longest time between two ticks therefore shows how
    // long the window's thread was kept from handling events.
    qint64 last = 0, longestGap = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
      longestGap = std::max(longestGap, clock.elapsed() - last);
      last = clock.elapsed();
    });
    tick.start(10);
    while (!answer && clock.elapsed() < 120000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // The wait above ends after 120 seconds, so an answer that does not come fails here instead of
    // hanging the run.
    ASSERT_TRUE(answer.has_value());
    if (cancel) {
      EXPECT_TRUE(answer->cancelled);
      EXPECT_FALSE(answer->outcome.has_value());
      EXPECT_TRUE(DBHelper::instance().getAllParties().empty());
      continue;
    }
    ASSERT_TRUE(answer->outcome.has_value()) << answer->failure.toStdString();
    EXPECT_EQ(answer->outcome->added, 60000);
    EXPECT_GT(clock.elapsed(), 200) << "a file this size takes a while to store";
    EXPECT_LT(longestGap, 250) << "the window's thread waited on the import";
    EXPECT_EQ(job->percent(), 100);
    while (state->readingBooks()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // The provider rereads the books after the answer has been given, so its list can be counted
    // only once readingBooks has turned false.
    EXPECT_EQ(state->parties().size(), 60000u);
  }
}

}  // namespace
}  // namespace csv_transfer
