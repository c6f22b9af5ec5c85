#include "core/database/snapshot_import.h"

#include "books_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using zelk::test::allRows;
using zelk::test::rowCount;
using zelk::test::scalar;

std::string setting(sql::Connection& db, const std::string& key) {
  const RowMap row = db.queryOne("SELECT value FROM app_settings WHERE key = ?", {key});
  return row.is_null() ? "<none>" : row["value"].get<std::string>();
}

RowMap item(const std::string& name, double stock) {
  return {{"name", name}, {"unit", "pcs"}, {"salePrice", 10.0}, {"purchasePrice", 8.0}, {"taxRate", 18.0},
          {"stockQuantity", stock}, {"lowStockThreshold", 1.0}, {"id", 900}};
}

RowMap party(const std::string& name, double balance) {
  return {{"name", name}, {"phone", ""}, {"type", "customer"}, {"openingBalance", 0.0}, {"currentBalance", balance},
          {"createdAt", "2026-01-01"}, {"id", 800}};
}

RowMap line(const std::string& itemName, double quantity, long long itemId = 900) {
  return {{"id", 700}, {"invoiceId", 600}, {"itemId", itemId}, {"itemName", itemName}, {"quantity", quantity},
          {"unit", "pcs"}, {"unitPrice", 10.0}, {"discount", 0.0}, {"taxRate", 18.0}, {"taxAmount", 1.8 * quantity},
          {"totalAmount", 11.8 * quantity}};
}

RowMap document(const std::string& number, const std::string& type, const std::string& partyName, RowMap lines) {
  double total = 0;
  for (const auto& l : lines) total += l["totalAmount"].get<double>();
  return {{"id", 600}, {"invoiceNumber", number}, {"type", type}, {"partyId", 800}, {"partyName", partyName},
          {"date", "2026-02-01"}, {"subtotal", total}, {"discountAmount", 0.0}, {"taxAmount", 0.0}, {"roundOff", 0.0},
          {"grandTotal", total}, {"paidAmount", 0.0}, {"balanceDue", total}, {"paymentMode", "cash"},
          {"isCancelled", 0}, {"items", std::move(lines)}};
}

RowMap company(const std::string& name, bool active) {
  return {{"business", {{"id", 42}, {"name", name}, {"phone", "011-5555"}, {"owner_phone", nullptr}, {"gstin", ""}}},
          {"isActive", active}};
}

// Two companies with every collection, the second active.
RowMap twoCompanySnapshot() {
  RowMap first = company("  Sharma Traders ", false);
  first["items"] = {item("Cement", 40.0), item("Nails", 5.0)};
  first["parties"] = {party("Ravi", 120.0)};
  // A sale and a purchase bill may share a number; both are kept apart.
  first["invoices"] = {document("1", "sale", "Ravi", {line("Cement", 2.0), line("Loose sand", 1.0, 555)}),
                       document("1", "purchase", "Unknown supplier", {line("Nails", 10.0)}),
                       document("PAY-1", "paymentIn", "Ravi", RowMap::array())};
  first["categories"] = {"Hardware", " hardware ", nullptr, "", "Paint"};
  first["bankAccounts"] = {{{"id", 3}, {"accountDisplayName", "SBI"}, {"bankName", "SBI"}, {"accountNumber", "111"},
                            {"openingBalance", 0.0}, {"currentBalance", 500.0}, {"createdAt", "2026-01-01"}},
                           {{"accountDisplayName", "Petty"}, {"bankName", "Cash"}, {"accountNumber", ""},
                            {"openingBalance", 0.0}, {"currentBalance", 5.0}, {"createdAt", "2026-01-01"}}};
  first["godowns"] = {{{"name", "Main"}, {"isDefault", 1}, {"createdAt", "2026-01-01"}}};
  first["logoBase64"] = "bG9nbw==";
  first["printLogo"] = "false";
  RowMap second = company("Gupta Kirana", true);
  second["items"] = {item("Rice", 3.0)};
  second["signatureBase64"] = "c2ln";
  second["signatureText"] = "Proprietor";
  return RowMap::array({first, second});
}

class SnapshotImportTest : public ::testing::Test {
 protected:
  sql::Connection db{":memory:"};
  void SetUp() override {
    zelk::test::createBooksSchema(db);
    db.exec("INSERT INTO businesses (name, phone, state, invoicePrefix, terms) VALUES ('My Business', '', 'Bihar', 'INV-', '')");
    db.exec("INSERT INTO categories (name, createdAt, business_id) VALUES ('General', 't', 0)");
  }
  RowMap import(const RowMap& companies, std::optional<std::string> owner = std::nullopt) {
    return SnapshotImport(db).importMultiCompanySnapshot(companies, owner);
  }
  std::map<std::string, RowList> everything() {
    std::map<std::string, RowList> all;
    for (const char* t : {"businesses", "items", "parties", "invoices", "invoice_items", "categories", "bank_accounts",
                          "godowns", "app_settings"})
      all[t] = allRows(db, t);
    return all;
  }
};

TEST_F(SnapshotImportTest, FirstImportMergesEverythingAndTheSecondAddsNothing) {
  const RowMap first = import(twoCompanySnapshot(), "+91 98765-43210");
  ASSERT_TRUE(first["success"].get<bool>()) << first.dump();
  EXPECT_EQ(first["companiesCount"], 2);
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
  EXPECT_EQ(companies[0]["state"], "Delhi");
  EXPECT_EQ(companies[1]["name"], "Gupta Kirana");
  EXPECT_EQ(setting(db, "active_business_id"), std::to_string(companies[1]["id"].get<long long>()));

  const long long ravi = scalar(db, "SELECT id FROM parties WHERE name = 'Ravi' AND business_id = 1");
  const long long cement = scalar(db, "SELECT id FROM items WHERE name = 'Cement' AND business_id = 1");
  EXPECT_EQ(scalar(db, "SELECT partyId FROM invoices WHERE type = 'sale'"), ravi);
  EXPECT_EQ(scalar(db, "SELECT partyId FROM invoices WHERE type = 'purchase'"), 800);  // no such party: kept
  const RowList saleLines = db.query(
      "SELECT l.itemId, l.business_id FROM invoice_items l JOIN invoices i ON i.id = l.invoiceId WHERE i.type = 'sale' "
      "ORDER BY l.id");
  ASSERT_EQ(saleLines.size(), 2u);
  EXPECT_EQ(saleLines[0]["itemId"], cement);
  EXPECT_EQ(saleLines[1]["itemId"], 555);
  EXPECT_EQ(saleLines[0]["business_id"], 1);

  EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM categories WHERE business_id = 1"), 2);  // Hardware, Paint
  EXPECT_EQ(rowCount(db, "bank_accounts"), 2);
  EXPECT_EQ(setting(db, "company_logo_base64_1"), "bG9nbw==");
  // Without an earlier mark the first company is the chosen one while its entry is merged.
  EXPECT_EQ(setting(db, "company_logo_base64"), "bG9nbw==");
  EXPECT_EQ(setting(db, "print_company_logo"), "false");
  EXPECT_EQ(setting(db, "print_signature_text"), "Proprietor");
  EXPECT_EQ(setting(db, "print_signature"), "true");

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

TEST_F(SnapshotImportTest, MatchedDocumentTakesTheSnapshotsLinesWithItsTotals) {
  ASSERT_TRUE(import(twoCompanySnapshot())["success"].get<bool>());
  RowMap changed = twoCompanySnapshot();
  changed[0]["invoices"] = {document("1", "sale", "Ravi", {line("Nails", 7.0)})};
  const RowMap result = import(changed);
  ASSERT_TRUE(result["success"].get<bool>());
  EXPECT_EQ(result["invoicesImported"], 0);
  const RowMap sale = db.queryOne("SELECT id, grandTotal FROM invoices WHERE type = 'sale'");
  const RowList lines = db.query("SELECT itemName, quantity, totalAmount FROM invoice_items WHERE invoiceId = ?", {sale["id"]});
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["itemName"], "Nails");
  EXPECT_DOUBLE_EQ(lines[0]["totalAmount"].get<double>(), sale["grandTotal"].get<double>());
  // The purchase bill with the same number is another document and keeps its line.
  EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM invoice_items l JOIN invoices i ON i.id = l.invoiceId "
                       "WHERE i.type = 'purchase'"),
            1);
}

TEST_F(SnapshotImportTest, CompanyMatchingAndTheActiveChoice) {
  db.exec("INSERT INTO businesses (name, phone, state, invoicePrefix, terms) VALUES ('GUPTA kirana', '1', 'Delhi', 'X-', '')");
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
  shop["items"] = {item("Cement", 1.0)};
  ASSERT_TRUE(import(RowMap::array({company("My Business", false), shop}))["success"].get<bool>());
  EXPECT_EQ(names(), (std::vector<std::string>{"Real Shop"}));
  EXPECT_EQ(setting(db, "active_business_id"), "2");
  EXPECT_EQ(scalar(db, "SELECT business_id FROM items WHERE name = 'Cement'"), 2);

  db.exec("INSERT INTO businesses (name, phone, state, invoicePrefix, terms, email) VALUES "
          "('Sample', '', 'Delhi', 'INV-', '', ' SUPPORT@zelkbooks.in'), ('my business', '', 'Delhi', 'INV-', '', '')");
  db.exec("INSERT INTO items (name, unit, salePrice, purchasePrice, taxRate, stockQuantity, lowStockThreshold, business_id) "
          "VALUES ('Kept item', 'pcs', 1, 1, 0, 0, 0, 4)");
  ASSERT_TRUE(import(RowMap::array({company("Real Shop", true)}))["success"].get<bool>());
  EXPECT_EQ(names(), (std::vector<std::string>{"Real Shop", "my business"}));  // it holds an item
}

TEST_F(SnapshotImportTest, CompanyBeyondTheLimitIsSkippedWithoutMixingItsBooks) {
  for (int i = 0; i < 4; ++i) {
    db.execute("INSERT INTO businesses (name, phone, state, invoicePrefix, terms) VALUES (?, '', 'Delhi', 'INV-', '')",
               {"Shop " + std::to_string(i)});
    db.execute("INSERT INTO invoices (invoiceNumber, type, partyName, date, subtotal, discountAmount, taxAmount, roundOff, "
               "grandTotal, paidAmount, balanceDue, paymentMode, business_id) VALUES ('1', 'sale', 'A', 'd', 0, 0, 0, 0, 0, 0, 0, 'cash', ?)",
               {i + 2});
  }
  db.exec("INSERT INTO invoices (invoiceNumber, type, partyName, date, subtotal, discountAmount, taxAmount, roundOff, "
          "grandTotal, paidAmount, balanceDue, paymentMode, business_id) VALUES ('1', 'sale', 'A', 'd', 0, 0, 0, 0, 0, 0, 0, 'cash', 1)");
  RowMap extra = company("Sixth", true);
  extra["items"] = {item("Stray", 1.0)};
  const RowMap result = import(RowMap::array({extra}));
  ASSERT_TRUE(result["success"].get<bool>());
  EXPECT_EQ(result["companiesCount"], 0);
  EXPECT_EQ(result["companiesSkipped"], 1);
  EXPECT_EQ(rowCount(db, "businesses"), 5);
  EXPECT_EQ(rowCount(db, "items"), 0);
}

TEST_F(SnapshotImportTest, UnknownMembersAreDroppedAndADatabaseErrorChangesNothing) {
  RowMap snapshot = twoCompanySnapshot();
  snapshot[0]["business"]["colour\"; DROP TABLE items; --"] = "red";
  snapshot[0]["items"][0]["notAColumn"] = 1;
  ASSERT_TRUE(import(snapshot)["success"].get<bool>());
  EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM items WHERE name = 'Cement'"), 1);

  const auto before = everything();
  RowMap broken = twoCompanySnapshot();
  broken[1]["items"] = {{{"name", "No unit"}}};  // NOT NULL columns missing
  const RowMap result = import(broken);
  EXPECT_FALSE(result["success"].get<bool>());
  EXPECT_EQ(result["message"].get<std::string>().rfind("Failed to restore multi-company snapshot: ", 0), 0u);
  EXPECT_EQ(everything(), before);
}

TEST_F(SnapshotImportTest, OwnerPhoneFallsBackToTheSignedInPhone) {
  db.exec("INSERT INTO app_settings VALUES ('app_login_phone', ''), ('user_phone', '91 99887 76655')");
  ASSERT_TRUE(import(RowMap::array({company("Solo", true)}))["success"].get<bool>());
  EXPECT_EQ(db.queryOne("SELECT owner_phone FROM businesses WHERE name = 'Solo'")["owner_phone"], "9988776655");
}


// A value nested far deeper than any snapshot, built without copying (a copy recurses).
RowMap nestedValue(int levels) { return RowMap::parse(std::string(levels, '[') + "1" + std::string(levels, ']')); }

struct HostileSnapshot {
  const char* name;
  std::function<RowMap()> snapshot;
  const char* named;  // what the refusal names
};

TEST_F(SnapshotImportTest, HostileSnapshotsAreRefusedAndChangeNothing) {
  ASSERT_TRUE(import(twoCompanySnapshot())["success"].get<bool>());
  auto edited = [](std::function<void(RowMap&)> edit) {
    return [edit] {
      RowMap s = twoCompanySnapshot();
      edit(s);
      return s;
    };
  };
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
    const RowMap snapshot = c.snapshot();
    const auto before = everything();
    const RowMap result = import(snapshot);
    ASSERT_TRUE(result.is_object());
    EXPECT_FALSE(result["success"].get<bool>());
    const std::string message = result["message"].get<std::string>();
    EXPECT_EQ(message.rfind("Failed to restore multi-company snapshot: ", 0), 0u) << message;
    EXPECT_NE(message.find(c.named), std::string::npos) << message;
    EXPECT_EQ(message.find("successfully"), std::string::npos) << message;
    EXPECT_TRUE(everything() == before);
  }
}

}  // namespace
