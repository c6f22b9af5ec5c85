/*
 * Merges hand-built cloud snapshots into an in-memory database and checks what the books hold
 * afterwards. Small builders return JSON rows for items, parties, lines, documents and companies,
 * twoCompanySnapshot joins them into a full snapshot, and the tests edit that before passing it
 * through the fixture's import. Expectations then read the result object and query the tables
 * directly. Many tests import more than once, because a repeated merge must not duplicate rows,
 * and later steps in a test often depend on the state the earlier ones left. Row ids in the
 * snapshots are deliberately shared, so links have to be resolved by name or uid.
 */
#include "core/database/snapshot_import.h"

#include "core/database/document_identity.h"

#include "books_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

using zelk::test::allRows;
using zelk::test::rowCount;
using zelk::test::scalar;

std::string setting(sql::Connection& db, const std::string& key) {
  const RowMap row = db.queryOne("SELECT value FROM app_settings WHERE key = ?", {key});
  return row.is_null() ? "<none>" : row["value"].get<std::string>();
}

// Every item carries the id 900, whatever its name. Cement and Nails therefore share an id within
// one snapshot, and a merge that trusted snapshot ids would mix them up; the tests expect lines to
// find their item by name.
RowMap item(const std::string& name, double stock) {
  return {{"name", name}, {"unit", "pcs"}, {"salePrice", 10.0}, {"purchasePrice", 8.0}, {"taxRate", 18.0},
          {"stockQuantity", stock}, {"lowStockThreshold", 1.0}, {"id", 900}};
}

// The id is 800 for every party and matches the partyId that document() writes, while the row
// stored locally is expected to get an id of its own.
RowMap party(const std::string& name, double balance) {
  return {{"name", name}, {"phone", ""}, {"type", "customer"}, {"openingBalance", 0.0}, {"currentBalance", balance},
          {"createdAt", "2026-01-01"}, {"id", 800}};
}

// The amounts follow from the price of 10 and the 18 percent tax: 1.8 tax and 11.8 total per unit,
// so a quantity of 2 gives 3.6 and 23.6. Pass another itemId to build a line whose item is not in
// the snapshot.
RowMap line(const std::string& itemName, double quantity, long long itemId = 900) {
  return {{"id", 700}, {"invoiceId", 600}, {"itemId", itemId}, {"itemName", itemName}, {"quantity", quantity},
          {"unit", "pcs"}, {"unitPrice", 10.0}, {"discount", 0.0}, {"taxRate", 18.0}, {"taxAmount", 1.8 * quantity},
          {"totalAmount", 11.8 * quantity}};
}

// The total is the sum of the lines' totalAmount, and the document starts wholly unpaid with
// balanceDue equal to it. Lines of 2 Cement and 1 Loose sand give 23.6 + 11.8 = 35.4. An empty
// list gives 0, which is how the payments are built; tests that need a paid amount set it
// afterwards.
RowMap document(const std::string& number, const std::string& type, const std::string& partyName, RowMap lines) {
  double total = 0;
  for (const auto& l : lines) total += l["totalAmount"].get<double>();
  return {{"id", 600}, {"invoiceNumber", number}, {"type", type}, {"partyId", 800}, {"partyName", partyName},
          {"date", "2026-02-01"}, {"subtotal", total}, {"discountAmount", 0.0}, {"taxAmount", 0.0}, {"roundOff", 0.0},
          {"grandTotal", total}, {"paidAmount", 0.0}, {"balanceDue", total}, {"paymentMode", "cash"},
          {"isCancelled", 0}, {"items", std::move(lines)}};
}

// The business id is 42 for every company, so two companies in a list can be told apart only by
// name. owner_phone is null to leave room for the importer to fill it in, from its argument or
// from the settings.
RowMap company(const std::string& name, bool active) {
  return {{"business", {{"id", 42}, {"name", name}, {"phone", "011-5555"}, {"owner_phone", nullptr}, {"gstin", ""}}},
          {"isActive", active}};
}

// Two companies with every collection, the second active.
RowMap twoCompanySnapshot() {
  // The spaces around the name must be trimmed on the way in; the stored name is expected to be
  // "Sharma Traders".
  RowMap first = company("  Sharma Traders ", false);
  first["items"] = {item("Cement", 40.0), item("Nails", 5.0)};
  first["parties"] = {party("Ravi", 120.0)};
  // A sale and a purchase bill may share a number; both are kept apart.
  first["invoices"] = {document("1", "sale", "Ravi", {line("Cement", 2.0), line("Loose sand", 1.0, 555)}),
                       document("1", "purchase", "Unknown supplier", {line("Nails", 10.0)}),
                       document("PAY-1", "paymentIn", "Ravi", RowMap::array())};
  // Of these five entries two survive: " hardware " equals "Hardware" once trimmed and compared
  // without case, and the null and the empty text are dropped.
  first["categories"] = {"Hardware", " hardware ", nullptr, "", "Paint"};
  // The second account has neither an id nor an account number, so it can only be recognised by
  // its names. The balances of 500 and 5 matter to later tests, which expect them to give way to a
  // balance worked out from the account's rows.
  first["bankAccounts"] = {{{"id", 3}, {"accountDisplayName", "SBI"}, {"bankName", "SBI"}, {"accountNumber", "111"},
                            {"openingBalance", 0.0}, {"currentBalance", 500.0}, {"createdAt", "2026-01-01"}},
                           {{"accountDisplayName", "Petty"}, {"bankName", "Cash"}, {"accountNumber", ""},
                            {"openingBalance", 0.0}, {"currentBalance", 5.0}, {"createdAt", "2026-01-01"}}};
  first["godowns"] = {{{"name", "Main"}, {"isDefault", 1}, {"createdAt", "2026-01-01"}}};
  first["logoBase64"] = "bG9nbw==";
  // The flag is the text "false", not a boolean, and is expected in print_company_logo in that
  // same form.
  first["printLogo"] = "false";
  RowMap second = company("Gupta Kirana", true);
  second["items"] = {item("Rice", 3.0)};
  // The second company brings a signature but no flag for printing it; the first test expects
  // print_signature to end up "true" all the same.
  second["signatureBase64"] = "c2ln";
  second["signatureText"] = "Proprietor";
  return RowMap::array({first, second});
}

// GoogleTest builds a new fixture for each test, so each one starts from its own empty in-memory
// database. Ids are therefore predictable: the seeded company is 1 and the next one inserted is 2,
// which several tests rely on.
class SnapshotImportTest : public ::testing::Test {
 protected:
  sql::Connection db{":memory:"};
  void SetUp() override {
    zelk::test::createBooksSchema(db);
    // This is the untouched default company that an import may take over instead of adding a row.
    // Its empty phone and lack of items or invoices are what make it count as unused; tests that
    // must prevent the takeover give it an invoice.
    db.exec("INSERT INTO businesses (name, phone, state, invoicePrefix, terms) VALUES ('My Business', '', 'Bihar', 'INV-', '')");
    // The category belongs to business 0, so it stays out of the counts made for company 1.
    db.exec("INSERT INTO categories (name, createdAt, business_id) VALUES ('General', 't', 0)");
  }
  // A new SnapshotImport is made for every call, so whatever a second import knows about the first
  // it must read from the database.
  RowMap import(const RowMap& companies, std::optional<std::string> owner = std::nullopt) {
    return SnapshotImport(db).importMultiCompanySnapshot(companies, owner);
  }
  // Collects the rows of the listed tables by table name, so that two states of the books can be
  // compared with one ==. Ids are part of the rows: a row that was deleted and inserted again
  // under a new id counts as a change.
  std::map<std::string, RowList> everything() {
    std::map<std::string, RowList> all;
    for (const char* t : {"businesses", "items", "parties", "invoices", "invoice_items", "categories", "bank_accounts",
                          "godowns", "app_settings"})
      all[t] = allRows(db, t);
    return all;
  }
};

TEST_F(SnapshotImportTest, FirstImportMergesEverythingAndTheSecondAddsNothing) {
  // The owner's phone is given with country code, spaces and a dash, and is expected to be stored
  // as its ten digits, 9876543210.
  const RowMap first = import(twoCompanySnapshot(), "+91 98765-43210");
  ASSERT_TRUE(first["success"].get<bool>()) << first.dump();
  EXPECT_EQ(first["companiesCount"], 2);
  // The counters add up both companies: Cement and Nails from the first and Rice from the second
  // make 3 items.
  EXPECT_EQ(first["itemsImported"], 3);
  EXPECT_EQ(first["partiesImported"], 1);
  EXPECT_EQ(first["invoicesImported"], 3);
  EXPECT_EQ(first["message"], "Restored 2 companies and 3 transactions successfully from Cloud!");

  // The untouched default company was taken over, so ids start at 1.
  const RowList companies = allRows(db, "businesses");
  ASSERT_EQ(companies.size(), 2u);
  EXPECT_EQ(companies[0]["id"], 1);
  EXPECT_EQ(companies[0]["name"], "Sharma Traders");
  EXPECT_EQ(companies[0]["owner_phone"], "9876543210");
  // The seeded row said Bihar and the snapshot names no state, so the takeover does not leave the
  // old value behind but writes Delhi.
  EXPECT_EQ(companies[0]["state"], "Delhi");
  EXPECT_EQ(companies[1]["name"], "Gupta Kirana");
  EXPECT_EQ(setting(db, "active_business_id"), std::to_string(companies[1]["id"].get<long long>()));

  // The local ids are looked up by name because the snapshot's 800 and 900 are not expected to
  // survive where a matching party or item exists.
  const long long ravi = scalar(db, "SELECT id FROM parties WHERE name = 'Ravi' AND business_id = 1");
  const long long cement = scalar(db, "SELECT id FROM items WHERE name = 'Cement' AND business_id = 1");
  EXPECT_EQ(scalar(db, "SELECT partyId FROM invoices WHERE type = 'sale'"), ravi);
  EXPECT_EQ(scalar(db, "SELECT partyId FROM invoices WHERE type = 'purchase'"), 800);  // no such party: kept
  const RowList saleLines = db.query(
      "SELECT l.itemId, l.business_id FROM invoice_items l JOIN invoices i ON i.id = l.invoiceId WHERE i.type = 'sale' "
      "ORDER BY l.id");
  ASSERT_EQ(saleLines.size(), 2u);
  EXPECT_EQ(saleLines[0]["itemId"], cement);
  // No item is called "Loose sand", so its line keeps the id 555 it came with, just as the
  // purchase bill keeps its unknown party.
  EXPECT_EQ(saleLines[1]["itemId"], 555);
  EXPECT_EQ(saleLines[0]["business_id"], 1);

  EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM categories WHERE business_id = 1"), 2);  // Hardware, Paint
  EXPECT_EQ(rowCount(db, "bank_accounts"), 2);
  EXPECT_EQ(setting(db, "company_logo_base64_1"), "bG9nbw==");
  // Without an earlier mark the first company is the chosen one while its entry is merged.
  EXPECT_EQ(setting(db, "company_logo_base64"), "bG9nbw==");
  EXPECT_EQ(setting(db, "print_company_logo"), "false");
  // The signature settings come from the second company, which the snapshot marks active, while
  // the logo settings above come from the first. A company without a logo or signature must
  // therefore leave the earlier values in place.
  EXPECT_EQ(setting(db, "print_signature_text"), "Proprietor");
  EXPECT_EQ(setting(db, "print_signature"), "true");

  // The state after the first import is the yardstick for the second: the same snapshot again must
  // report two companies but nothing new, and leave the rows as they were.
  const auto before = everything();
  const RowMap second = import(twoCompanySnapshot(), "+91 98765-43210");
  ASSERT_TRUE(second["success"].get<bool>()) << second.dump();
  EXPECT_EQ(second["companiesCount"], 2);
  EXPECT_EQ(second["itemsImported"], 0);
  EXPECT_EQ(second["partiesImported"], 0);
  EXPECT_EQ(second["invoicesImported"], 0);
  const auto after = everything();
  for (const auto& [table, rows] : before) {
    if (table == "invoice_items") {
      EXPECT_EQ(after.at(table).size(), rows.size());  // replaced by equal lines under new ids
    } else {
      EXPECT_EQ(after.at(table), rows) << table;
    }
  }
}

// The cloud's GSTINs are kept in the form every GSTIN is kept in, on new rows and on rows the
// merge updates, so that one that fails the check is marked until it is mended.
TEST_F(SnapshotImportTest, MergedGstinsAreKeptTrimmedAndInCapitals) {
  // The three GSTINs differ in their stray whitespace, a space on both sides, a leading tab and a
  // trailing space, so that trimming is tested at both ends and for more than blanks. The one
  // ending in X differs from the company's only in its last character and is stored rather than
  // refused.
  RowMap entry = company("Sharma Traders", true);
  entry["business"]["gstin"] = " 27aapfu0939f1zv ";
  RowMap ravi = party("Ravi", 0.0);
  ravi["gstin"] = "\t27aapfu0939f1zx";
  entry["parties"] = {ravi};
  RowMap sale = document("S-1", "sale", "Ravi", RowMap::array());
  sale["partyGstin"] = "27aapfu0939f1zx ";
  entry["invoices"] = {sale};
  // The first run inserts the rows and the second finds them already there, so both ways of
  // writing a GSTIN are checked with the same input.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run == 0 ? "inserted" : "updated");
    ASSERT_TRUE(import(RowMap::array({entry}))["success"].get<bool>());
    EXPECT_EQ(db.queryOne("SELECT gstin FROM businesses WHERE name = 'Sharma Traders'")["gstin"], "27AAPFU0939F1ZV");
    EXPECT_EQ(db.queryOne("SELECT gstin FROM parties WHERE name = 'Ravi'")["gstin"], "27AAPFU0939F1ZX");
    EXPECT_EQ(db.queryOne("SELECT partyGstin FROM invoices WHERE invoiceNumber = 'S-1'")["partyGstin"], "27AAPFU0939F1ZX");
  }
}

TEST_F(SnapshotImportTest, TheEditorsExtrasTravelWithTheirDocuments) {
  RowMap companies = twoCompanySnapshot();
  // This is a reference into companies, so the members set through it below reach the snapshot
  // that is imported.
  RowMap& sale = companies[0]["invoices"][0];
  const std::pair<const char*, const char*> extras[] = {
      {"paymentTerms", "Net 30"}, {"dueDate", "2026-03-03"}, {"referenceNo", "REF-4"}, {"poNumber", "PO-9"},
      {"poDate", "2026-01-25"},   {"freightSac", "996791"},  {"godown", "Back Store"}};
  for (const auto& [key, value] : extras) sale[key] = value;
  ASSERT_TRUE(import(companies)["success"].get<bool>());
  const RowMap stored = db.queryOne("SELECT * FROM invoices WHERE type = 'sale'");
  for (const auto& [key, value] : extras) EXPECT_EQ(stored[key], value) << key;
  // A document of a snapshot that does not know them has none.
  EXPECT_TRUE(db.queryOne("SELECT dueDate FROM invoices WHERE type = 'purchase'")["dueDate"].is_null());
}

// Takes the document by value and returns the changed copy. The uid decides which local document
// it meets, and updatedAt which of the two copies is the later one. The stamps share one
// fixed-width format, so their text order is also their order in time.
RowMap stamped(RowMap document, const std::string& uid, const std::string& stamp) {
  document["uid"] = uid;
  document["updatedAt"] = stamp;
  return document;
}

TEST_F(SnapshotImportTest, DocumentsMeetByIdentityAndTheLaterChangeStays) {
  RowMap snapshot = twoCompanySnapshot();
  snapshot[0]["invoices"] = {stamped(document("1", "sale", "Ravi", {line("Cement", 2.0)}), "u-1", "2026-02-01T10:00:00.000")};
  ASSERT_TRUE(import(snapshot)["success"].get<bool>());
  // The local id is remembered because a later copy must update this row in place; a delete and
  // insert would break whatever refers to the sale by id.
  const long long sale = scalar(db, "SELECT id FROM invoices WHERE uid = 'u-1'");
  // Reads the lines' item names in id order, so the comparison shows whether lines were replaced,
  // left alone or doubled.
  auto linesOf = [&](long long id) {
    std::vector<std::string> names;
    for (const auto& row : db.query("SELECT itemName FROM invoice_items WHERE invoiceId = ? ORDER BY id", {id}))
      names.push_back(row["itemName"]);
    return names;
  };

  // item is the single line the incoming copy carries, while lines is what the stored sale must
  // hold afterwards; the two differ when the incoming copy loses.
  struct Case {
    const char* what;
    const char* stamp;
    const char* item;
    bool keptLocal;
    std::vector<std::string> lines;
  };
  // The order of the cases matters, since each starts from what the one before left. The first
  // raises the stored stamp from 1 February to 2 February 09:00 and brings Nails; the second,
  // stamped 1 February 08:00, is then too old for its Paint to be taken; the third equals the
  // stored stamp and is neither newer nor a local change.
  for (const Case& c : {Case{"a later copy replaces the lines with its totals", "2026-02-02T09:00:00.000", "Nails", false,
                             {"Nails"}},
                        Case{"an earlier copy leaves the later local change", "2026-02-01T08:00:00.000", "Paint", true,
                             {"Nails"}},
                        Case{"the same copy again changes nothing", "2026-02-02T09:00:00.000", "Nails", false, {"Nails"}}}) {
    RowMap changed = twoCompanySnapshot();
    changed[0]["invoices"] = {stamped(document("1", "sale", "Ravi", {line(c.item, 7.0)}), "u-1", c.stamp)};
    const RowMap result = import(changed);
    ASSERT_TRUE(result["success"].get<bool>()) << c.what;
    // The counter stands for new documents only, so updating a known one leaves it at 0.
    EXPECT_EQ(result["invoicesImported"], 0) << c.what;
    // keptLocal reports that this PC holds something the snapshot lacks or has only in an older
    // form, which means there is something to send up.
    EXPECT_EQ(result["keptLocal"], c.keptLocal) << c.what;
    EXPECT_EQ(linesOf(sale), c.lines) << c.what;
    EXPECT_EQ(scalar(db, "SELECT id FROM invoices WHERE uid = 'u-1'"), sale) << c.what;
  }
  // The total must belong to the same copy as the lines: 7 Nails at 11.8 give 82.6, not the 23.6
  // of the first import.
  const RowMap grand = db.queryOne("SELECT grandTotal FROM invoices WHERE id = ?", {sale});
  EXPECT_DOUBLE_EQ(grand["grandTotal"].get<double>(), 11.8 * 7.0);

  // Another PC's sale under the same number is another document: both stay.
  RowMap other = twoCompanySnapshot();
  other[0]["invoices"] = {stamped(document("1", "sale", "Ravi", {line("Cement", 1.0)}), "u-2", "2026-02-03T09:00:00.000")};
  const RowMap result = import(other);
  // The number and type equal those of u-1, but the uid is different, so the sale counts as new. A
  // match by number would have overwritten the other PC's document.
  EXPECT_EQ(result["invoicesImported"], 1);
  EXPECT_EQ(result["keptLocal"], true) << "u-1 is not in that snapshot";
  EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM invoices WHERE type = 'sale' AND invoiceNumber = '1'"), 2);
}

TEST_F(SnapshotImportTest, PaymentLinksAndMoneyRowsTravelWithTheirDocuments) {
  RowMap snapshot = twoCompanySnapshot();
  RowMap sale = stamped(document("S-1", "sale", "Ravi", {line("Cement", 2.0)}), "sale-1", "2026-02-01T10:00:00.000");
  sale["paidAmount"] = 10.0;
  RowMap payment = stamped(document("PAY-1", "paymentIn", "Ravi", RowMap::array()), "pay-1", "2026-02-02T10:00:00.000");
  payment["paidAmount"] = 5.0;
  payment["paymentMode"] = "bankTransfer";
  snapshot[0]["invoices"] = {sale, payment};
  // Links and money rows name their documents by uid, as row ids differ from PC to PC; the
  // importer has to turn them into local ids, which the joins below check.
  snapshot[0]["paymentLinks"] = {{{"paymentUid", "pay-1"}, {"invoiceUid", "sale-1"}, {"amount", 5.0}, {"date", "2026-02-02"}}};
  snapshot[0]["cashRows"] = {{{"invoiceUid", "sale-1"}, {"type", "sale"}, {"amount", 10.0}, {"partyName", "Ravi"},
                              {"date", "2026-02-01"}, {"description", "SALE #S-1"}}};
  snapshot[0]["bankRows"] = {{{"invoiceUid", "pay-1"}, {"type", "paymentIn"}, {"amount", 5.0}, {"partyName", "Ravi"},
                              {"date", "2026-02-02"}, {"accountNumber", "111"}, {"accountDisplayName", "SBI"}}};
  // The second pass sends the same snapshot again: the counts must stay at 1, or links and money
  // would double with every sync.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    ASSERT_TRUE(import(snapshot)["success"].get<bool>());
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM payment_links l JOIN invoices p ON p.id = l.paymentInvoiceId "
                         "JOIN invoices s ON s.id = l.salesInvoiceId WHERE p.uid = 'pay-1' AND s.uid = 'sale-1'"),
              1);
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM cash_transactions c JOIN invoices i ON i.id = c.linkedInvoiceId "
                         "WHERE i.uid = 'sale-1' AND c.amount = 10"),
              1);
    // The snapshot claims a balance of 500 for this account, but the opening balance of 0 plus the
    // one payment of 5 gives the 5 expected below. Were the row added twice it would be 10.
    const long long sbi = scalar(db, "SELECT id FROM bank_accounts WHERE accountNumber = '111'");
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM bank_transactions WHERE bankAccountId = ?", {sbi}), 1);
    // The account's balance is its opening balance and its rows, not the other PC's figure.
    EXPECT_EQ(scalar(db, "SELECT CAST(currentBalance AS INTEGER) FROM bank_accounts WHERE id = ?", {sbi}), 5);
  }
}

// The three stamps are in rising order and all lie before the fixed deletedAt used by deletion(),
// so a test can tell whether the stamp or the time of deletion decided.
constexpr const char* kFirst = "2026-02-01T10:00:00.000";
constexpr const char* kLater = "2026-02-02T10:00:00.000";
constexpr const char* kLatest = "2026-02-03T10:00:00.000";

// updatedAt is the stamp of the last copy the deleting PC had seen, not the time of the deletion.
// It is what decides: a local copy stamped 3 February outlives a deletion with the stamp 2
// February, even though deletedAt says 5 February.
RowMap deletion(const std::string& uid, const std::string& stamp) {
  return {{"uid", uid}, {"updatedAt", stamp}, {"deletedAt", "2026-02-05T10:00:00.000"}};
}

// A sale of 2 Cement, 23.6 in total, with the given part paid: paying 10 leaves 13.6 due. The uid
// also goes into the number, so sales built with different uids never share one.
RowMap paidSale(const std::string& uid, double paid, const std::string& stamp) {
  RowMap sale = stamped(document("S-" + uid, "sale", "Ravi", {line("Cement", 2.0)}), uid, stamp);
  sale["paidAmount"] = paid;
  sale["balanceDue"] = sale["grandTotal"].get<double>() - paid;
  return sale;
}

// A cash row tied to a document by uid; it must follow that document when it is deleted or kept.
RowMap cashRowOf(const std::string& uid, double amount) {
  return {{"invoiceUid", uid}, {"type", "cash_in"}, {"amount", amount}, {"partyName", "Ravi"}, {"date", "2026-02-01"},
          {"description", "SALE"}};
}

RowMap linkOf(const std::string& payment, const std::string& sale, double amount) {
  return {{"paymentUid", payment}, {"invoiceUid", sale}, {"amount", amount}, {"date", "2026-02-02"}};
}

TEST_F(SnapshotImportTest, AnotherPcsDeletionRemovesOnlyWhatItHadSeen) {
  RowMap snapshot = twoCompanySnapshot();
  RowMap payment = stamped(document("PAY-1", "paymentIn", "Ravi", RowMap::array()), "pay-1", kFirst);
  payment["paidAmount"] = 5.0;
  snapshot[0]["invoices"] = {paidSale("u-a", 10, kFirst), paidSale("u-b", 10, kFirst), paidSale("u-c", 10, kFirst), payment};
  snapshot[0]["cashRows"] = {cashRowOf("u-a", 10), cashRowOf("u-b", 10), cashRowOf("u-c", 10)};
  snapshot[0]["paymentLinks"] = {linkOf("pay-1", "u-a", 5)};
  ASSERT_TRUE(import(snapshot)["success"].get<bool>());
  // This PC's own copy of u-c changed after the other PC last had it.
  db.execute("UPDATE invoices SET notes = 'called', updatedAt = ? WHERE uid = 'u-c'", {kLatest});

  // removed tells whether the deletion must win over the local copy. For a document this PC never
  // had it is false, as there is nothing to remove.
  struct Case {
    const char* what;
    const char* uid;
    const char* deletedStamp;
    bool removed;
  };
  // A deletion wins when its stamp is at least that of the local copy. u-a has equal stamps and
  // goes, u-b has 2 February against 1 February and goes, and u-c has 2 February against the local
  // 3 February and stays.
  const Case cases[] = {
      {"the copy this PC holds", "u-a", kFirst, true},
      {"a later copy than this PC's", "u-b", kLater, true},
      {"an earlier copy than this PC's changed one", "u-c", kLater, false},
      {"a document this PC never had", "u-z", kFirst, false},
  };
  RowMap deleting = twoCompanySnapshot();
  // The payment is still listed unchanged, which leaves u-c as the document that this snapshot
  // neither lists nor succeeds in deleting.
  deleting[0]["invoices"] = {payment};
  deleting[0]["deletedDocuments"] = RowMap::array();
  for (const Case& c : cases) deleting[0]["deletedDocuments"].push_back(deletion(c.uid, c.deletedStamp));
  const RowMap result = import(deleting);
  ASSERT_TRUE(result["success"].get<bool>()) << result.dump();
  EXPECT_EQ(result["keptLocal"], true) << "u-c goes up again to the PC that deleted it";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // u-z was never in the books, so its expected count is 0 although it is not marked as removed;
    // its deletion must be remembered nonetheless.
    const bool held = c.uid != std::string("u-z");
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM invoices WHERE uid = ?", {c.uid}), held && !c.removed ? 1 : 0);
    // Remembered, so that it travels on and no copy of it is taken again; a document that
    // outlives the deletion is not.
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM deleted_documents WHERE uid = ?", {c.uid}), c.removed || !held ? 1 : 0);
  }
  // Deleting a document must take its lines and cash rows along. These counts find rows whose
  // document no longer exists, whichever document it was.
  EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM invoice_items WHERE invoiceId NOT IN (SELECT id FROM invoices)"), 0);
  EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM cash_transactions WHERE linkedInvoiceId NOT IN (SELECT id FROM invoices)"), 0);
  EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM payment_links"), 0) << "the link to the deleted u-a went with it";
  // u-c outlived its deletion, so its cash row must still be there as well.
  EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM cash_transactions c JOIN invoices i ON i.id = c.linkedInvoiceId "
                       "WHERE i.uid = 'u-c'"),
            1);

  // A snapshot of an earlier version knows no deletions: it reads as it always did, and the
  // copies it still carries of deleted documents are not taken again, unless changed after
  // the deletion; such a copy comes back with the links of payments this PC holds unchanged.
  RowMap older = twoCompanySnapshot();
  // u-a and u-z carry the stamp their remembered deletions name, so they are turned away. u-b is
  // stamped 3 February, after the 2 February of its deletion, and comes back as the one imported
  // document.
  older[0]["invoices"] = {paidSale("u-a", 10, kFirst), paidSale("u-z", 10, kFirst), paidSale("u-b", 10, kLatest), payment};
  // The payment itself is the same copy this PC already holds, so the link must be added even
  // though neither an insert nor an update of the payment calls for it.
  older[0]["paymentLinks"] = {linkOf("pay-1", "u-b", 5)};
  const RowMap merged = import(older);
  ASSERT_TRUE(merged["success"].get<bool>()) << merged.dump();
  EXPECT_EQ(merged["invoicesImported"], 1);
  EXPECT_EQ(merged["keptLocal"], true) << "the deletions go up with the next push";
  EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM invoices WHERE uid IN ('u-a', 'u-z')"), 0);
  EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM invoices WHERE uid = 'u-b'"), 1);
  // Once u-b is back its deletion must be forgotten, or the next exchange would carry both the
  // document and the order to remove it.
  EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM deleted_documents WHERE uid = 'u-b'"), 0);
  EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM payment_links l JOIN invoices s ON s.id = l.salesInvoiceId "
                       "WHERE s.uid = 'u-b'"),
            1);
}

TEST_F(SnapshotImportTest, ADeletedPaymentGivesBackWhatItSettledOnce) {
  // Three sales are each paid 15, of which 5 came through a linked payment. Deleting that payment
  // must bring paidAmount down to 10 exactly once, whichever side already did the subtraction.
  RowMap snapshot = twoCompanySnapshot();
  RowMap first = stamped(document("PAY-1", "paymentIn", "Ravi", RowMap::array()), "pay-1", kFirst);
  RowMap second = stamped(document("PAY-2", "paymentIn", "Ravi", RowMap::array()), "pay-2", kFirst);
  RowMap third = stamped(document("PAY-3", "paymentIn", "Ravi", RowMap::array()), "pay-3", kFirst);
  first["paidAmount"] = second["paidAmount"] = third["paidAmount"] = 5.0;
  snapshot[0]["invoices"] = {paidSale("s-1", 15, kFirst), paidSale("s-2", 15, kFirst), paidSale("s-3", 15, kFirst),
                             first, second, third};
  snapshot[0]["paymentLinks"] = {linkOf("pay-1", "s-1", 5), linkOf("pay-2", "s-2", 5), linkOf("pay-3", "s-3", 5)};
  ASSERT_TRUE(import(snapshot)["success"].get<bool>());
  // The later stamp makes this PC's s-2 win over the copy in the next snapshot, so the 5 has to be
  // taken off here.
  db.execute("UPDATE invoices SET notes = 'called', updatedAt = ? WHERE uid = 's-2'", {kLatest});

  // The other PC deleted both payments. Its copy of s-1, later than this PC's, has the money
  // back already; of s-2 this PC keeps its own later copy, which gets it back here. s-3 was
  // deleted with its payment: what its payment gives back is no change that keeps it.
  RowMap deleting = twoCompanySnapshot();
  // s-1 arrives with 10 already paid; taking the payment's 5 off once more would leave 5. s-2
  // still says 15 there but is the older copy, so the local 15 becomes 10.
  deleting[0]["invoices"] = {paidSale("s-1", 10, kLater), paidSale("s-2", 15, kFirst)};
  deleting[0]["deletedDocuments"] = {deletion("pay-1", kFirst), deletion("pay-2", kFirst), deletion("pay-3", kFirst),
                                     deletion("s-3", kFirst)};
  ASSERT_TRUE(import(deleting)["success"].get<bool>());
  // Both sales must arrive at the same figures by their different ways: 10 paid and 23.6 - 10 =
  // 13.6 due.
  for (const char* uid : {"s-1", "s-2"}) {
    const RowMap sale = db.queryOne("SELECT paidAmount, balanceDue, grandTotal FROM invoices WHERE uid = ?", {uid});
    EXPECT_DOUBLE_EQ(sale["paidAmount"].get<double>(), 10.0) << uid;
    EXPECT_DOUBLE_EQ(sale["balanceDue"].get<double>(), sale["grandTotal"].get<double>() - 10.0) << uid;
  }
  EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM invoices WHERE type = 'paymentIn' OR uid = 's-3'"), 0);
}

TEST_F(SnapshotImportTest, MoneyWithoutADocumentMeetsItsCopyByIdentity) {
  RowMap snapshot = twoCompanySnapshot();
  // Without invoices in this company, the money rows counted below can only come from the two
  // entry lists.
  snapshot[0]["invoices"] = RowMap::array();
  // These rows belong to no document, so each has a uid of its own to be recognised by. c-2 is the
  // cash side of a deposit and also names the bank account, which must become a local account id.
  snapshot[0]["cashEntries"] = {
      {{"uid", "c-1"}, {"type", "cash_in"}, {"amount", 100.0}, {"partyName", "Cash Added"}, {"date", "2026-02-01"},
       {"description", "counted"}},
      {{"uid", "c-2"}, {"type", "bank_deposit"}, {"amount", 40.0}, {"partyName", "SBI"}, {"date", "2026-02-01"},
       {"description", "Cash deposited into SBI"}, {"accountNumber", "111"}, {"accountDisplayName", "SBI"}}};
  // b-1 and b-2 are the two halves of one transfer, and b-3 is the bank side of the cash deposit
  // c-2. Petty has no account number, so b-2 can find its account by display name alone.
  snapshot[0]["bankEntries"] = {
      {{"uid", "b-1"}, {"type", "transferOut"}, {"amount", 30.0}, {"partyName", "Transfer to Petty"},
       {"date", "2026-02-01"}, {"accountNumber", "111"}, {"accountDisplayName", "SBI"}},
      {{"uid", "b-2"}, {"type", "transferIn"}, {"amount", 30.0}, {"partyName", "Transfer from SBI"},
       {"date", "2026-02-01"}, {"accountNumber", nullptr}, {"accountDisplayName", "Petty"}},
      {{"uid", "b-3"}, {"type", "deposit"}, {"amount", 40.0}, {"partyName", "Cash Deposit"}, {"date", "2026-02-01"},
       {"accountNumber", "111"}, {"accountDisplayName", "SBI"}}};
  // The first import happens inside this initialiser, because the company has no row to look up
  // before it. Both passes of the loop below are therefore repeats and must add nothing.
  const long long company = [&] {
    import(snapshot);
    return scalar(db, "SELECT id FROM businesses WHERE name = 'Sharma Traders'");
  }();
  auto balanceOf = [&](const char* name) {
    return db.queryOne("SELECT currentBalance FROM bank_accounts WHERE accountDisplayName = ?", {name})["currentBalance"]
        .get<double>();
  };
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    const RowMap result = import(snapshot);
    ASSERT_TRUE(result["success"].get<bool>());
    EXPECT_EQ(result["keptLocal"], false);
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM cash_transactions WHERE business_id = ?", {company}), 2);
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM bank_transactions WHERE business_id = ?", {company}), 3);
    EXPECT_EQ(scalar(db, "SELECT linkedBankAccountId FROM cash_transactions WHERE uid = 'c-2'"),
              scalar(db, "SELECT id FROM bank_accounts WHERE accountNumber = '111'"));
    // SBI opens at 0, loses 30 to the transfer and gains the 40 deposited, which makes 10; Petty
    // gets the 30. The snapshot's own figures of 500 and 5 play no part, and c-2 must not be added
    // to the bank a second time.
    EXPECT_DOUBLE_EQ(balanceOf("SBI"), 10.0);
    EXPECT_DOUBLE_EQ(balanceOf("Petty"), 30.0);
  }
  // Cash counted on this PC alone stays, and goes up with the next push; a snapshot without
  // these lists (an earlier version's) leaves every row as it is.
  db.execute("INSERT INTO cash_transactions (type, amount, partyName, date, description, business_id) "
             "VALUES ('cash_out', 5, 'Cash Reduced', '2026-02-02', 'counted', ?)",
             {company});
  EXPECT_EQ(import(snapshot)["keptLocal"], true);
  EXPECT_EQ(import(twoCompanySnapshot())["keptLocal"], true);
  EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM cash_transactions WHERE business_id = ?", {company}), 3);
  // COUNT(DISTINCT) passes over nulls, so 3 shows that the row inserted by hand without a uid has
  // been given one, different from c-1 and c-2.
  EXPECT_EQ(scalar(db, "SELECT COUNT(DISTINCT uid) FROM cash_transactions"), 3);
}

TEST_F(SnapshotImportTest, AMergeNeverChangesTheActiveCompany) {
  // This company gets id 2, after the seeded one, and is made the active choice before the merge.
  // In the first test no choice was stored, and there the snapshot's mark did count.
  db.exec("INSERT INTO businesses (name, phone, state, invoicePrefix, terms) VALUES ('Verma Foods', '1', 'Delhi', 'V-', '')");
  db.exec("INSERT INTO app_settings (key, value) VALUES ('active_business_id', '2')");
  ASSERT_TRUE(import(twoCompanySnapshot())["success"].get<bool>());
  EXPECT_EQ(setting(db, "active_business_id"), "2") << "the snapshot's active company is another PC's choice";
}

TEST_F(SnapshotImportTest, BooksFromBeforeIdentitiesGiveTheirDocumentsTheSameIdentityOnEveryPc) {
  // Two PCs' copies of the same books, the second with its documents stored in another order
  // and its company under another id.
  sql::Connection other{":memory:"};
  zelk::test::createBooksSchema(other);
  // Writes one company and three sales, two of them alike in every column. Reversing swaps the
  // first two, giving INV-2, INV-1, INV-2, so row ids no longer agree between the two books. The
  // company is found through MAX(id), whatever id it was given.
  auto fill = [](sql::Connection& books, bool reversed) {
    books.exec("INSERT INTO businesses (name, phone, state, invoicePrefix, terms) VALUES ('Sharma Traders', '', 'Delhi', 'INV-', '')");
    std::vector<std::pair<std::string, double>> documents{{"INV-1", 100}, {"INV-2", 250}, {"INV-2", 250}};
    if (reversed) std::swap(documents[0], documents[1]);
    for (const auto& [number, total] : documents)
      books.execute("INSERT INTO invoices (invoiceNumber, type, partyName, date, subtotal, discountAmount, taxAmount, "
                    "roundOff, grandTotal, paidAmount, balanceDue, paymentMode, business_id) VALUES (?, 'sale', "
                    "'Ravi', '2026-02-01', ?, 0, 0, 0, ?, 0, ?, 'cash', (SELECT MAX(id) FROM businesses))",
                    {number, total, total, total});
  };
  // Removes the seeded company so that the one added by fill() is the only one here, as it is in
  // the other books.
  db.exec("DELETE FROM businesses");
  fill(db, false);
  fill(other, true);
  for (sql::Connection* books : {&db, &other}) {
    // The schema has to be prepared before the backfill can store identities. The backfill returns
    // how many documents it gave one, here all three, after which none may be left without.
    document_identity::ensureSchema(*books);
    EXPECT_EQ(document_identity::backfill(*books), 3);
    EXPECT_FALSE(document_identity::anyWithout(*books));
  }
  // A multiset keeps repeated values and ignores row order, so the two books can be compared
  // although they store their documents in a different sequence, and an identity given twice would
  // still show.
  auto identities = [](sql::Connection& books) {
    std::multiset<std::string> out;
    for (const auto& row : books.query("SELECT uid, updatedAt FROM invoices")) {
      out.insert(row["uid"].get<std::string>());
      EXPECT_TRUE(row["updatedAt"].is_null()) << "giving an identity is no change of the document";
    }
    return out;
  };
  const std::multiset<std::string> given = identities(db);
  EXPECT_EQ(given, identities(other));
  EXPECT_EQ(std::set<std::string>(given.begin(), given.end()).size(), 3u)
      << "two alike documents still get two identities";

  // From then on the books stamp every change, give new documents fresh identities and keep
  // every identity once given.
  db.exec("UPDATE invoices SET notes = 'x' WHERE invoiceNumber = 'INV-1'");
  EXPECT_FALSE(db.queryOne("SELECT updatedAt FROM invoices WHERE invoiceNumber = 'INV-1'")["updatedAt"].is_null());
  const std::string kept = db.queryOne("SELECT uid FROM invoices WHERE invoiceNumber = 'INV-1'")["uid"].get<std::string>();
  // The attempt to overwrite the uid raises no failure here but must have no effect: other PCs
  // know the document by its first identity, and a changed one would make it a second document to
  // them.
  db.exec("UPDATE invoices SET uid = 'other' WHERE invoiceNumber = 'INV-1'");
  EXPECT_EQ(db.queryOne("SELECT uid FROM invoices WHERE invoiceNumber = 'INV-1'")["uid"], kept);
  db.exec("INSERT INTO invoices (invoiceNumber, type, partyName, date, subtotal, discountAmount, taxAmount, roundOff, "
          "grandTotal, paidAmount, balanceDue, paymentMode) VALUES ('INV-3', 'sale', 'Ravi', '2026-02-01', 1, 0, 0, 0, 1, "
          "0, 1, 'cash')");
  // The insert named neither uid nor updatedAt, so both must have been filled in by the books
  // themselves.
  const RowMap fresh = db.queryOne("SELECT uid, updatedAt FROM invoices WHERE invoiceNumber = 'INV-3'");
  EXPECT_EQ(fresh["uid"].get<std::string>().size(), 32u);
  EXPECT_FALSE(fresh["updatedAt"].is_null());
}

TEST_F(SnapshotImportTest, CompanyMatchingAndTheActiveChoice) {
  // The name differs from the snapshot's in letter case and surrounding spaces, and must still be
  // recognised as the same company. It gets id 2.
  db.exec("INSERT INTO businesses (name, phone, state, invoicePrefix, terms) VALUES ('GUPTA kirana', '1', 'Delhi', 'X-', '')");
  // The invoice makes company 2 one that is in use, so it can be matched by name but not taken
  // over as an empty default.
  db.exec("INSERT INTO invoices (invoiceNumber, type, partyName, date, subtotal, discountAmount, taxAmount, roundOff, "
          "grandTotal, paidAmount, balanceDue, paymentMode, business_id) VALUES ('9', 'sale', 'A', 'd', 0, 0, 0, 0, 0, 0, 0, 'cash', 2)");
  RowMap list = RowMap::array({company(" Gupta Kirana ", true), company("Third", false), company("ZelkBooks Store", false)});
  const RowMap result = import(list);
  ASSERT_TRUE(result["success"].get<bool>()) << result.dump();
  EXPECT_EQ(result["companiesCount"], 2);  // the demo store is left out of a longer list
  const RowList companies = allRows(db, "businesses");
  std::vector<std::string> names;
  for (const auto& c : companies) names.push_back(c["name"]);
  // "Gupta" kept its id and took the trimmed name; "Third" took over the empty default company.
  EXPECT_EQ(names, (std::vector<std::string>{"Third", "Gupta Kirana"}));
  EXPECT_EQ(companies[1]["id"], 2);
  EXPECT_EQ(setting(db, "active_business_id"), "2");  // a later entry without the mark does not win

  // The same demo store is accepted when it is the only entry: leaving it out here would leave
  // nothing to restore.
  const RowMap alone = import(RowMap::array({company("ZelkBooks Store", false)}));
  EXPECT_EQ(alone["companiesCount"], 1);
}

TEST_F(SnapshotImportTest, PlaceholderCompaniesAreRemovedOnlyWhenNothingIsLost) {
  auto names = [&] {
    std::vector<std::string> list;
    for (const auto& c : allRows(db, "businesses")) list.push_back(c["name"]);
    return list;
  };
  // Listed, but still an empty placeholder: it goes at the end, and the other entry does
  // not take it over once the first entry has written it.
  RowMap shop = company("Real Shop", true);
  // The item is what shows where the shop's books went: it must end up under company 2 and not
  // under the placeholder that is removed.
  shop["items"] = {item("Cement", 1.0)};
  ASSERT_TRUE(import(RowMap::array({company("My Business", false), shop}))["success"].get<bool>());
  EXPECT_EQ(names(), (std::vector<std::string>{"Real Shop"}));
  EXPECT_EQ(setting(db, "active_business_id"), "2");
  EXPECT_EQ(scalar(db, "SELECT business_id FROM items WHERE name = 'Cement'"), 2);

  // The two rows get the ids 3 and 4. "my business" is written in small letters, which must not be
  // what saves it: the item stored below under company 4 is.
  db.exec("INSERT INTO businesses (name, phone, state, invoicePrefix, terms, email) VALUES "
          "('Sample', '', 'Delhi', 'INV-', '', ' SUPPORT@zelkbooks.in'), ('my business', '', 'Delhi', 'INV-', '', '')");
  db.exec("INSERT INTO items (name, unit, salePrice, purchasePrice, taxRate, stockQuantity, lowStockThreshold, business_id) "
          "VALUES ('Kept item', 'pcs', 1, 1, 0, 0, 0, 4)");
  ASSERT_TRUE(import(RowMap::array({company("Real Shop", true)}))["success"].get<bool>());
  EXPECT_EQ(names(), (std::vector<std::string>{"Real Shop", "my business"}));  // it holds an item
}

TEST_F(SnapshotImportTest, CompanyBeyondTheLimitIsSkippedWithoutMixingItsBooks) {
  // Together with the seeded company these four make five, the number at which a further one is
  // refused. Shop 0 has id 2, hence the i + 2, and each gets an invoice so that it does not count
  // as empty.
  for (int i = 0; i < 4; ++i) {
    db.execute("INSERT INTO businesses (name, phone, state, invoicePrefix, terms) VALUES (?, '', 'Delhi', 'INV-', '')",
               {"Shop " + std::to_string(i)});
    db.execute("INSERT INTO invoices (invoiceNumber, type, partyName, date, subtotal, discountAmount, taxAmount, roundOff, "
               "grandTotal, paidAmount, balanceDue, paymentMode, business_id) VALUES ('1', 'sale', 'A', 'd', 0, 0, 0, 0, 0, 0, 0, 'cash', ?)",
               {i + 2});
  }
  // The seeded company needs an invoice too; without one "Sixth" could take it over and the limit
  // would not be reached.
  db.exec("INSERT INTO invoices (invoiceNumber, type, partyName, date, subtotal, discountAmount, taxAmount, roundOff, "
          "grandTotal, paidAmount, balanceDue, paymentMode, business_id) VALUES ('1', 'sale', 'A', 'd', 0, 0, 0, 0, 0, 0, 0, 'cash', 1)");
  RowMap extra = company("Sixth", true);
  extra["items"] = {item("Stray", 1.0)};
  const RowMap result = import(RowMap::array({extra}));
  ASSERT_TRUE(result["success"].get<bool>());
  // Skipping a company is no failure: the import still succeeds and reports it in a counter of its
  // own. Its item must not be filed under one of the other five.
  EXPECT_EQ(result["companiesCount"], 0);
  EXPECT_EQ(result["companiesSkipped"], 1);
  EXPECT_EQ(rowCount(db, "businesses"), 5);
  EXPECT_EQ(rowCount(db, "items"), 0);
}

TEST_F(SnapshotImportTest, UnknownMembersAreDroppedAndADatabaseErrorChangesNothing) {
  RowMap snapshot = twoCompanySnapshot();
  // Member names end up as candidates for column names. This one contains a quote and a statement
  // of its own, so it must be dropped and not become part of the SQL; the next line does the same
  // with a harmless unknown name.
  snapshot[0]["business"]["colour\"; DROP TABLE items; --"] = "red";
  snapshot[0]["items"][0]["notAColumn"] = 1;
  ASSERT_TRUE(import(snapshot)["success"].get<bool>());
  EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM items WHERE name = 'Cement'"), 1);

  const auto before = everything();
  RowMap broken = twoCompanySnapshot();
  // The faulty item sits in the second company, so the first has already been merged when the
  // error comes. A repeated import gives document lines new ids, so finding the tables equal
  // afterwards shows that the first company's work was undone as well.
  broken[1]["items"] = {{{"name", "No unit"}}};  // NOT NULL columns missing
  const RowMap result = import(broken);
  EXPECT_FALSE(result["success"].get<bool>());
  // rfind with position 0 looks at the start of the text only, so this checks the prefix and
  // leaves the rest of the message open.
  EXPECT_EQ(result["message"].get<std::string>().rfind("Failed to restore multi-company snapshot: ", 0), 0u);
  EXPECT_EQ(everything(), before);
}

TEST_F(SnapshotImportTest, OwnerPhoneFallsBackToTheSignedInPhone) {
  // No owner is passed to import here. The empty app_login_phone must count as no phone at all, so
  // that user_phone is used, cut down from "91 99887 76655" to its ten digits.
  db.exec("INSERT INTO app_settings VALUES ('app_login_phone', ''), ('user_phone', '91 99887 76655')");
  ASSERT_TRUE(import(RowMap::array({company("Solo", true)}))["success"].get<bool>());
  EXPECT_EQ(db.queryOne("SELECT owner_phone FROM businesses WHERE name = 'Solo'")["owner_phone"], "9988776655");
}


// A value nested far deeper than any snapshot, built without copying (a copy recurses).
RowMap nestedValue(int levels) { return RowMap::parse(std::string(levels, '[') + "1" + std::string(levels, ']')); }

// The snapshot is held as a function and built when its case runs, so the deeply nested ones never
// have to be copied along with the table of cases.
struct HostileSnapshot {
  const char* name;
  std::function<RowMap()> snapshot;
  const char* named;  // what the refusal names
};

// The first import fills the books, so that a refusal has rows it could damage; each case then
// compares the tables before and after.
TEST_F(SnapshotImportTest, HostileSnapshotsAreRefusedAndChangeNothing) {
  ASSERT_TRUE(import(twoCompanySnapshot())["success"].get<bool>());
  // Turns an edit of the standard snapshot into a function that builds a fresh one and applies the
  // edit. The edit is captured by value because the returned function outlives this call.
  auto edited = [](std::function<void(RowMap&)> edit) {
    return [edit] {
      RowMap s = twoCompanySnapshot();
      edit(s);
      return s;
    };
  };
  // Each wrong value must be refused with the name of the table it was meant for, so a line's
  // quantity names invoice_items and not invoices. The number in godowns is 2^64 - 1, above the
  // largest signed 64-bit value, 2^63 - 1. The last entries have the right types but no company
  // that could be restored.
  const std::vector<HostileSnapshot> cases = {
      {"value nested 100,000 levels",
       edited([](RowMap& s) { s[0]["items"][0]["description"] = nestedValue(100000); }), "nested more than 32 levels"},
      {"company list nested 100,000 levels", [] { return nestedValue(100000); }, "nested more than 32 levels"},
      {"text where a price belongs", edited([](RowMap& s) { s[1]["items"][0]["salePrice"] = "cheap"; }), "items"},
      {"object as a party name", edited([](RowMap& s) { s[0]["parties"][0]["name"] = {{"en", "Ravi"}}; }), "parties"},
      {"list as a document total", edited([](RowMap& s) { s[0]["invoices"][0]["grandTotal"] = {1, 2}; }), "invoices"},
      {"text as a line quantity",
       edited([](RowMap& s) { s[0]["invoices"][0]["items"][0]["quantity"] = "two"; }), "invoice_items"},
      {"number beyond 64 bits", edited([](RowMap& s) { s[0]["godowns"][0]["isDefault"] = 18446744073709551615ull; }),
       "godowns"},
      {"object as the company's state", edited([](RowMap& s) { s[0]["business"]["state"] = {{"x", 1}}; }),
       "businesses"},
      {"text as an account balance",
       edited([](RowMap& s) { s[0]["bankAccounts"][0]["currentBalance"] = "lots"; }), "bank_accounts"},
      {"plain text", [] { return RowMap("Restore me"); }, "no company list"},
      {"an empty object", [] { return RowMap::object(); }, "no company list"},
      {"an empty list", [] { return RowMap::array(); }, "no company"},
      {"a list of numbers", [] { return RowMap::parse("[1, 2, 3]"); }, "no company"},
      {"companies without names", [] { return RowMap::parse(R"([{"business": {"name": "  "}}, {"items": []}])"); },
       "no company"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The snapshot is built here and handed on by reference; copying it would recurse through the
    // 100,000 levels and could exhaust the stack.
    const RowMap snapshot = c.snapshot();
    const auto before = everything();
    const RowMap result = import(snapshot);
    ASSERT_TRUE(result.is_object());
    EXPECT_FALSE(result["success"].get<bool>());
    const std::string message = result["message"].get<std::string>();
    EXPECT_EQ(message.rfind("Failed to restore multi-company snapshot: ", 0), 0u) << message;
    EXPECT_NE(message.find(c.named), std::string::npos) << message;
    // The message must not also contain the wording used for a finished restore.
    EXPECT_EQ(message.find("successfully"), std::string::npos) << message;
    EXPECT_TRUE(everything() == before);
  }
}

}  // namespace
