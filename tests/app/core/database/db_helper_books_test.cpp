/*
 * Checks DBHelper against a real SQLite file: a test seeds rows, calls the helper, then looks at
 * the returned values and often at the stored rows through the raw connection. Company 1 is the
 * active one until setActiveBusinessId changes it, and reads called without a company follow the
 * active one. Much of the seeding places similar rows under both companies, so that a query which
 * forgets its company filter gives a wrong count or sum. Writes that must be refused or rolled
 * back are followed by a check that the old rows are still there.
 */
#include "core/database/db_helper.h"

#include "support/test_env.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

// Two companies (A = 1, the default, and B = 2) in a fresh file; helpers add raw rows so each
// test shows only the rows that matter to it.
class DBHelperBooksTest : public ::testing::Test {
 protected:
  DBHelper& helper = DBHelper::instance();
  sql::Connection& db() { return helper.database(); }

  // Company 1 is expected to be in the file already: the UPDATE would silently change nothing if
  // it were missing. Company 2 gets a fixed id so that tests can name it directly.
  void SetUp() override {
    db().execute("INSERT INTO businesses (id, name, phone, state, invoicePrefix, terms) VALUES (2, 'B Traders', "
                 "'9000000002', 'Goa', 'INV-', '')");
    db().execute("UPDATE businesses SET name = 'A Stores', phone = '9000000001' WHERE id = 1");
  }

  // The total goes into both subtotal and grandTotal, while paid and balance stay 0, so figures
  // that depend on an open balance need their own rows. The returned row id is what addLine and
  // the payment link inserts refer to.
  qint64 addInvoice(qint64 company, const std::string& number, const std::string& date, const std::string& type = "sale",
                    double total = 100, int cancelled = 0) {
    db().execute(
        "INSERT INTO invoices (invoiceNumber, type, partyName, date, subtotal, discountAmount, taxAmount, roundOff, "
        "grandTotal, paidAmount, balanceDue, paymentMode, isCancelled, business_id) "
        "VALUES (?, ?, 'P', ?, ?, 0, 0, 0, ?, 0, 0, 'cash', ?, ?)",
        {number, type, date, total, total, cancelled, company});
    return db().lastInsertRowId();
  }

  // The company is given apart from the invoice, so a line can carry a different stamp from its
  // document, such as 0 on an invoice of company 1.
  void addLine(qint64 invoiceId, const std::string& name, const RowMap& company) {
    db().execute(
        "INSERT INTO invoice_items (invoiceId, itemName, quantity, unit, unitPrice, discount, taxRate, taxAmount, "
        "totalAmount, business_id) VALUES (?, ?, 1, 'pcs', 10, 0, 0, 0, 10, ?)",
        {invoiceId, name, company});
  }

  // Opening and current balance are stored as given, with no documents to explain a difference
  // between them. The transaction reset test relies on this with 250 and 900.
  qint64 addParty(qint64 company, const std::string& name, double opening = 0, double current = 0) {
    db().execute(
        "INSERT INTO parties (name, phone, type, openingBalance, currentBalance, createdAt, business_id) "
        "VALUES (?, '', 'customer', ?, ?, '2024-01-01', ?)",
        {name, opening, current, company});
    return db().lastInsertRowId();
  }

  // Takes the first column of the first row, so it also serves to read a single integer field such
  // as business_id.
  qint64 count(const std::string& query, const std::vector<RowMap>& params = {}) {
    return db().queryOne(query, params).begin()->get<qint64>();
  }
};

// Keeps the order of the list, so comparing its result checks the sorting as well as the contents.
std::vector<std::string> numbersOf(const std::vector<Invoice>& invoices) {
  std::vector<std::string> numbers;
  for (const auto& inv : invoices) numbers.push_back(inv.invoiceNumber.toStdString());
  return numbers;
}

// Order is by day, newest first, and within a day by the number in the document number, highest
// first. INV-10 must precede INV-9, which a plain text comparison in descending order would
// reverse.
TEST_F(DBHelperBooksTest, DocumentsComeBackNewestFirstWithTheirLines) {
  const qint64 nine = addInvoice(1, "INV-9", "2024-05-01");
  addInvoice(1, "INV-10", "2024-05-01");
  // Same day written day first: the moments tie and the sequence decides.
  addInvoice(1, "INV-11", "01/05/2024");
  // Both fall on one day and the numbers decide, 2 before 1. Newest row first, or descending text,
  // would put B-1 ahead.
  addInvoice(1, "A-2", "2024-04-01");
  addInvoice(1, "B-1", "2024-04-01");
  // An empty date sorts after all the dated documents, whatever number it carries.
  addInvoice(1, "NODATE-5", "");
  // Numbers with and without digits on one day: no fault, numbered ones first, then text.
  addInvoice(1, "CASH", "2024-03-01");
  addInvoice(1, "A9", "2024-03-01");
  addInvoice(1, "BILL", "2024-03-01");
  addInvoice(1, "C1", "2024-03-01");
  // This has the latest date of all, so it would head the first list if the company filter failed.
  addInvoice(2, "INV-99", "2024-06-01");

  addLine(nine, "first", 1);
  // Lines stamped with company 0 must still come back with their invoice, which means they are
  // found by invoiceId and not by company.
  addLine(nine, "second", 0);
  addLine(nine, "third", 0);

  const std::vector<Invoice> invoices = helper.getAllInvoices();
  EXPECT_EQ(numbersOf(invoices), (std::vector<std::string>{"INV-11", "INV-10", "INV-9", "A-2", "B-1", "A9", "C1", "CASH",
                                                           "BILL", "NODATE-5"}));
  // Index 2 is INV-9 in the order just checked, the one document that was given lines.
  const Invoice& withLines = invoices[2];
  ASSERT_EQ(withLines.items.size(), 3u);
  EXPECT_EQ(withLines.items[0].itemName, "first");
  EXPECT_EQ(withLines.items[2].itemName, "third");
  EXPECT_TRUE(invoices[0].items.empty());

  EXPECT_EQ(numbersOf(helper.getAllInvoices(2)), (std::vector<std::string>{"INV-99"}));
}

TEST_F(DBHelperBooksTest, GodownReadListsEveryRowAndCreatesTheDefault) {
  db().exec("DELETE FROM godowns");
  // The rows differ by case, by outer blanks or by having no name at all, and company 2 holds one
  // more "Shop". The default row 11 is listed first although its id is higher than 10; the others
  // follow by id.
  db().exec("INSERT INTO godowns (id, name, isDefault, business_id, createdAt) VALUES "
            "(10, 'shop ', 0, 1, ''), (11, 'Shop', 1, 1, ''), (12, 'Store', 0, 1, ''), (13, '', 0, 1, ''),"
            "(14, ' ', 0, 1, ''), (15, 'Shop', 0, 2, '')");
  std::vector<QString> names;
  for (const auto& g : helper.getAllGodowns()) names.push_back(g.name);
  // Same-name rows from an older backup are shown, not deleted behind the user's back.
  EXPECT_EQ(names, (std::vector<QString>{"Shop", "shop ", "Store", "", " "}));
  // Five rows of company 1 and one of company 2: the read has neither merged nor deleted anything.
  EXPECT_EQ(count("SELECT COUNT(*) FROM godowns"), 6);

  db().exec("DELETE FROM godowns WHERE business_id = 2");
  // This read also writes: a company without a godown gets one stored and returned. Counts of the
  // godowns table should therefore use raw SQL when the point is that no row exists.
  const std::vector<Godown> created = helper.getAllGodowns(2);
  ASSERT_EQ(created.size(), 1u);
  EXPECT_EQ(created[0].name, "Main Godown");
  EXPECT_EQ(created[0].address, QString("Main Central Warehouse"));
  EXPECT_TRUE(created[0].isDefault);
}

// Names are compared without regard to case or outer blanks, within one company, and a row does
// not collide with itself. The error text quotes the trimmed name in the caller's own spelling, so
// " main godown " is reported as "main godown".
TEST_F(DBHelperBooksTest, GodownNamesAreRefusedWhenAnotherGodownOfTheCompanyHasThem) {
  db().exec("DELETE FROM godowns");
  db().exec("INSERT INTO godowns (id, name, address, isDefault, business_id, createdAt) VALUES "
            "(1, 'Main Godown', 'Kept', 1, 1, 'c1'), (2, 'Shop', NULL, 0, 1, 'c2'), (3, 'Back Room', NULL, 0, 2, '')");
  auto godown = [](std::optional<qint64> id, const QString& name) {
    Godown g;
    g.id = id;
    g.name = name;
    // The address differs from the stored 'Kept', so a refused insert that had overwritten the
    // existing row would be noticed.
    g.address = QStringLiteral("New");
    return g;
  };
  struct Case {
    const char* what;
    std::function<void()> write;
    const char* message;  // null when the write goes through
  };
  // The cases share one table and run in order. The refused ones come first and must leave it
  // untouched; the last two do change it, and the checks after the loop read their results.
  const std::vector<Case> cases = {
      {"add, other case and spaces", [&] { helper.insertGodown(godown({}, " main godown ")); },
       "A godown named \"main godown\" already exists."},
      {"add under a record id that is taken", [&] { helper.insertGodown(godown(2, "Shop")); },
       "A godown named \"Shop\" already exists."},
      {"rename onto another", [&] { helper.updateGodown(godown(2, "MAIN GODOWN")); },
       "A godown named \"MAIN GODOWN\" already exists."},
      {"another company's name", [&] { helper.insertGodown(godown({}, "Back Room")); }, nullptr},
      {"keeping its own name in another case", [&] { helper.updateGodown(godown(2, "shop")); }, nullptr},
  };
  for (const Case& c : cases) {
    const int before = count("SELECT COUNT(*) FROM godowns");
    // The whole rows are kept as well as the count, because a replace of an existing row would
    // leave the count the same.
    const RowList rows = db().query("SELECT * FROM godowns ORDER BY id");
    try {
      c.write();
      // Reaching this line means nothing was thrown, so a case that names a message has failed.
      EXPECT_EQ(c.message, nullptr) << c.what;
    } catch (const std::runtime_error& e) {
      // Stops the test when an unexpected error arrives, since comparing its text with a null
      // message would say nothing useful.
      ASSERT_NE(c.message, nullptr) << c.what << ": " << e.what();
      EXPECT_STREQ(e.what(), c.message) << c.what;
      EXPECT_TRUE(db().query("SELECT * FROM godowns ORDER BY id") == rows) << c.what << " wrote nothing";
      EXPECT_EQ(count("SELECT COUNT(*) FROM godowns"), before) << c.what;
    }
  }
  EXPECT_EQ(db().queryOne("SELECT name FROM godowns WHERE id = 2")["name"], "shop");
  EXPECT_EQ(db().queryOne("SELECT address FROM godowns WHERE id = 1")["address"], "Kept");
  // Company 2 already had a "Back Room"; the new row must stand beside it under company 1.
  EXPECT_EQ(count("SELECT COUNT(*) FROM godowns WHERE name = 'Back Room' AND business_id = 1"), 1);
}

// Two accounts of a bank match by trimmed number when they have one: 5 matches 3 and 6 matches 4,
// although the names differ. Without a number the name decides, ignoring case and outer blanks, so
// 2 and 7 match 1. Rows 3 and 4 share a name but not a number and are separate accounts.
TEST_F(DBHelperBooksTest, BankAccountReadRemovesOnlyEmptyDuplicates) {
  db().exec("DELETE FROM bank_accounts");
  db().exec(
      "INSERT INTO bank_accounts (id, accountDisplayName, bankName, accountNumber, currentBalance, createdAt, "
      "business_id) VALUES "
      "(1, 'Current', 'SBI', NULL, 0, '', 1), (2, 'current ', 'SBI', '', 0, '', 1),"
      "(3, 'Savings', 'HDFC', '111', 0, '', 1), (4, 'Savings', 'HDFC', '222', 0, '', 1),"
      "(5, 'Other name', 'HDFC', ' 111 ', 500, '', 1), (6, 'Copy', 'HDFC', '222', 0, '', 1),"
      "(7, 'CURRENT', 'SBI', NULL, 0, '', 1)");
  // Account 7 has a zero balance, so this passbook row is the one thing that saves it from
  // removal.
  db().exec("INSERT INTO bank_transactions (bankAccountId, type, date, amount) VALUES (7, 'deposit', '2024-01-01', 5)");
  std::vector<qint64> ids;
  for (const auto& a : helper.getAllBankAccounts()) ids.push_back(a.id.value_or(0));
  // 2 and 6 are copies without money or passbook rows; 5 holds a balance and 7 passbook rows.
  EXPECT_EQ(ids, (std::vector<qint64>{1, 3, 4, 5, 7}));
  // The duplicates are deleted from the file by the read, not merely hidden from its result. This
  // count covers both companies, so it has to come before the next read, which stores an account
  // for company 2.
  EXPECT_EQ(count("SELECT COUNT(*) FROM bank_accounts"), 5);

  const std::vector<BankAccount> created = helper.getAllBankAccounts(2);
  ASSERT_EQ(created.size(), 1u);
  EXPECT_EQ(created[0].accountDisplayName, "Primary Bank Account");
}

// Cash in hand is 100 - 30 - 20 - 5 = 45: a bank deposit and an expense lower it just as cash_out
// does. The 1000 belongs to company 2 and must not appear.
TEST_F(DBHelperBooksTest, CashBalanceAndDashboardFigures) {
  db().exec(
      "INSERT INTO cash_transactions (type, amount, date, business_id) VALUES ('cash_in', 100, '', 1), "
      "('cash_out', 30, '', 1), ('bank_deposit', 20, '', 1), ('expense', 5, '', 1), ('cash_in', 1000, '', 2)");
  EXPECT_DOUBLE_EQ(helper.getCashBalance(), 45.0);

  addInvoice(1, "INV-1", "2024-01-01", "sale", 100);
  // Cancelled, so its 50 stays out of totalSales, as do the 70 of the purchase and the 999 of the
  // other company. That leaves 100.
  addInvoice(1, "INV-2", "2024-01-01", "sale", 50, 1);
  addInvoice(1, "PUR-1", "2024-01-01", "purchase", 70);
  addInvoice(2, "INV-1", "2024-01-01", "sale", 999);
  addParty(1, "Owes us", 0, 40);
  // A negative balance is money owed to the party; totalPayables reports it as a positive 15.
  addParty(1, "We owe", 0, -15);
  addParty(2, "Elsewhere", 0, 500);
  const RowMap metrics = helper.getDashboardMetrics();
  std::vector<std::string> keys;
  for (const auto& [key, value] : metrics.items()) {
    keys.push_back(key);
    // The counts are floating point too, so a caller can read all the figures as double.
    EXPECT_TRUE(value.is_number_float()) << key;
  }
  // The keys are compared in sequence and are not alphabetical, so RowMap has to keep the order in
  // which they were added.
  EXPECT_EQ(keys, (std::vector<std::string>{"totalSales", "totalReceivables", "totalPayables", "receivableCount",
                                            "payableCount", "lowStockCount"}));
  EXPECT_DOUBLE_EQ(metrics["totalSales"].get<double>(), 100.0);
  EXPECT_DOUBLE_EQ(metrics["totalReceivables"].get<double>(), 40.0);
  EXPECT_DOUBLE_EQ(metrics["totalPayables"].get<double>(), 15.0);
  EXPECT_DOUBLE_EQ(metrics["payableCount"].get<double>(), 1.0);
}

TEST_F(DBHelperBooksTest, LoyaltyReadsAndFigures) {
  const qint64 party = addParty(1, "Loyal");
  db().execute("UPDATE parties SET loyaltyPoints = 30 WHERE id = ?", {party});
  // i runs from 0 to 204: the 102 odd values add 10 points as earned, the 103 even ones take 4 as
  // adjusted. With 205 rows the list passes the limit of 200 that the read applies.
  for (int i = 0; i < 205; ++i) {
    db().execute("INSERT INTO loyalty_transactions (partyId, partyName, points, type, amount, date, business_id) "
                 "VALUES (?, 'Loyal', ?, ?, 0, '', 1)",
                 {party, i % 2 ? 10.0 : -4.0, i % 2 ? "earned" : "adjusted"});
  }
  const RowList all = helper.getLoyaltyTransactions();
  ASSERT_EQ(all.size(), 200u);
  // Newest first, so the limit drops the oldest rows.
  EXPECT_GT(all.front()["id"].get<qint64>(), all.back()["id"].get<qint64>());
  EXPECT_EQ(helper.getLoyaltyTransactions("earned").size(), 102u);
  // The summary covers all 205 rows and not just the 200 listed: 102 x 10 = 1020 earned and 103 x
  // 4 = 412 redeemed, where negative adjustments count as redeemed. Circulating points come from
  // the party's stored 30, not from 1020 - 412 = 608.
  const RowMap m = helper.getLoyaltySummaryMetrics();
  EXPECT_DOUBLE_EQ(m["circulatingPoints"].get<double>(), 30.0);
  EXPECT_DOUBLE_EQ(m["totalEarned"].get<double>(), 1020.0);
  EXPECT_DOUBLE_EQ(m["totalRedeemed"].get<double>(), 412.0);
  EXPECT_DOUBLE_EQ(m["activeCustomers"].get<double>(), 1.0);
}

TEST_F(DBHelperBooksTest, ListsOfOneCompanyNeverShowAnother) {
  const qint64 party = addParty(2, "B only");
  db().exec(
      "INSERT INTO items (name, unit, salePrice, purchasePrice, taxRate, stockQuantity, lowStockThreshold, business_id) "
      "VALUES ('B item', 'pcs', 1, 1, 0, 0, 0, 2);"
      "INSERT INTO categories (name, createdAt, business_id) VALUES ('B tools', '', 2);"
      "INSERT INTO cheques (chequeNumber, type, partyName, bankName, amount, issueDate, status, createdAt, business_id) "
      "VALUES ('1', 'received', 'x', 'y', 1, '', 'pending', '', 2);"
      "INSERT INTO loan_accounts (accountName, type, lenderBorrowerName, principalAmount, currentBalance, startDate, "
      "createdAt, business_id) VALUES ('L', 'taken', 'x', 1, 1, '', '', 2);"
      "INSERT INTO stock_transfers (itemId, itemName, fromGodownId, fromGodownName, toGodownId, toGodownName, quantity, "
      "date, business_id) VALUES (1, 'x', 1, 'a', 2, 'b', 1, '', 2);"
      "INSERT INTO cash_transactions (type, amount, date, business_id) VALUES ('cash_in', 1, '', 2);");
  addInvoice(2, "INV-1", "2024-01-01");

  EXPECT_TRUE(helper.getAllParties().empty());
  EXPECT_TRUE(helper.getAllItems().empty());
  // The shared categories are visible to both companies, so this list is not empty and the test
  // looks for the one name instead.
  EXPECT_FALSE(helper.getAllCategories().contains("B tools"));
  EXPECT_TRUE(helper.getAllInvoices().empty());
  EXPECT_TRUE(helper.getAllCheques().empty());
  EXPECT_TRUE(helper.getAllLoanAccounts().empty());
  EXPECT_TRUE(helper.getAllStockTransfers().empty());
  EXPECT_TRUE(helper.getCashTransactions().empty());
  // One and not none, because a company has at least the default godown once it has been read.
  EXPECT_EQ(helper.getAllGodowns().size(), 1u);
  // Reads by id are not scoped.
  ASSERT_TRUE(helper.getPartyById(party).has_value());
  EXPECT_EQ(helper.getPartyById(party)->name, "B only");
  EXPECT_FALSE(helper.getPartyById(9999).has_value());

  // The same calls without an argument now follow the new active company.
  helper.setActiveBusinessId(2);
  EXPECT_EQ(helper.getAllParties().size(), 1u);
  EXPECT_TRUE(helper.getAllCategories().contains("B tools"));
  EXPECT_EQ(helper.getAllInvoices().size(), 1u);
}

TEST_F(DBHelperBooksTest, PaymentLinksCarryTheNumbersOfBothDocuments) {
  const qint64 sale = addInvoice(1, "INV-1", "2024-01-01");
  const qint64 receipt = addInvoice(1, "REC-1", "2024-01-02", "paymentIn");
  // The second link points at invoice 999, which does not exist. It must still be listed, with a
  // null number in place of the missing document's.
  db().execute("INSERT INTO payment_links (paymentInvoiceId, salesInvoiceId, amount, date) VALUES (?, ?, 40, ''), "
               "(?, 999, 10, '')",
               {receipt, sale, receipt});
  const RowList links = helper.getPaymentLinksForInvoice(receipt);
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links[0]["salesInvoiceNumber"], "INV-1");
  EXPECT_EQ(links[0]["receiptNumber"], "REC-1");
  EXPECT_TRUE(links[1]["salesInvoiceNumber"].is_null());
  // A link is found from either end: the receipt sees both of its links, the sale sees the one
  // that names it.
  EXPECT_EQ(helper.getPaymentLinksForInvoice(sale).size(), 1u);
  EXPECT_EQ(helper.getAllPaymentLinks().size(), 2u);
}

// The limit is five companies and the placeholder does not use up a place. A, B, Third and Fourth
// make four listed; Fifth is accepted although it is the sixth row in the table, and Sixth is
// refused.
TEST_F(DBHelperBooksTest, CompanyLimitAndPlaceholders) {
  // The default company is a placeholder while real companies are listed.
  db().execute("INSERT INTO businesses (name, phone, state, invoicePrefix, terms) VALUES ('My Business', ' ', 'Bihar', "
               "'INV-', '')");
  Business extra;
  extra.name = "Third";
  extra.phone = "9000000003";
  helper.insertBusiness(extra);
  extra.name = "Fourth";
  helper.insertBusiness(extra);
  EXPECT_EQ(helper.getAllBusinesses().size(), 4u);
  extra.name = "Fifth";
  helper.insertBusiness(extra);
  extra.name = "Sixth";
  try {
    helper.insertBusiness(extra);
    FAIL() << "a sixth company was added";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Maximum limit reached: 1 mobile number can manage up to 5 companies.");
  }
  // The refusal must come without a row left behind.
  EXPECT_EQ(count("SELECT COUNT(*) FROM businesses WHERE name = 'Sixth'"), 0);
}

TEST_F(DBHelperBooksTest, SingleDefaultCompanyIsListed) {
  // Company 1 now looks like the placeholder that is hidden beside real companies. With nothing
  // else to show it must be listed, or the list would be empty.
  db().exec("DELETE FROM businesses WHERE id = 2; UPDATE businesses SET name = 'My Business', phone = '' WHERE id = 1");
  ASSERT_EQ(helper.getAllBusinesses().size(), 1u);
  EXPECT_EQ(helper.getBusiness().name, "My Business");
  // An id that no company has falls back to an existing company.
  EXPECT_EQ(helper.getBusiness(77).id, 1);
}

// Phones are compared by their last ten digits, so 919876543210 and +91 98765-43210 are the same
// owner. Company 2 has no owner_phone and is matched through its own phone. The third company has
// another owner and is left out.
TEST_F(DBHelperBooksTest, OwnerPhoneFilterAndFill) {
  db().exec("UPDATE businesses SET owner_phone = '919876543210' WHERE id = 1;"
            "UPDATE businesses SET owner_phone = NULL, phone = '+91 98765 43210' WHERE id = 2;"
            "INSERT INTO businesses (name, phone, owner_phone, state, invoicePrefix, terms) "
            "VALUES ('Not mine', '', '1111111111', 'Goa', 'INV-', '')");
  std::vector<QString> names;
  for (const auto& b : helper.getAllBusinesses(QString("+91 98765-43210"))) names.push_back(b.name);
  EXPECT_EQ(names, (std::vector<QString>{"A Stores", "B Traders"}));

  struct Case {
    const char* name;
    std::optional<QString> appLogin;
    std::optional<QString> userPhone;
    RowMap expected;
  };
  // A new company takes its owner from app_login_phone, or from user_phone when the first is not
  // stored, cut to the last ten digits: 09876543210 becomes 9876543210. A login phone that is
  // stored but empty does not fall back, and the owner stays null.
  const std::vector<Case> cases = {
      {"user phone of 11 digits", std::nullopt, QString("09876543210"), "9876543210"},
      {"login phone set but empty", QString(""), QString("09876543210"), nullptr},
      {"login phone wins", QString("+91 91234 56789"), QString("09876543210"), "9123456789"},
  };
  db().exec("DELETE FROM businesses WHERE id > 2");
  for (const auto& c : cases) {
    // Both keys are removed before a case, because an absent setting and an empty one give
    // different results here.
    db().exec("DELETE FROM app_settings WHERE key IN ('app_login_phone', 'user_phone')");
    if (c.appLogin) helper.setSetting("app_login_phone", *c.appLogin);
    if (c.userPhone) helper.setSetting("user_phone", *c.userPhone);
    Business b;
    b.name = c.name;
    const qint64 id = helper.insertBusiness(b);
    EXPECT_EQ(db().queryOne("SELECT owner_phone FROM businesses WHERE id = ?", {id})["owner_phone"], c.expected) << c.name;
    db().execute("DELETE FROM businesses WHERE id = ?", {id});
  }
}

TEST_F(DBHelperBooksTest, DeletingACompanyRemovesAllItsRows) {
  const qint64 saleB = addInvoice(2, "INV-1", "2024-01-01");
  const qint64 receiptB = addInvoice(2, "REC-1", "2024-01-01", "paymentIn");
  const qint64 saleA = addInvoice(1, "INV-1", "2024-01-01");
  addLine(saleB, "b line", 2);
  addParty(2, "B party");
  addParty(1, "A party");
  // These links carry no company of their own, so they must be removed through the documents they
  // name. The first joins two documents of company 2 and goes; the second names a sale of company
  // 1 and stays, though its payment id matches no document.
  db().execute("INSERT INTO payment_links (paymentInvoiceId, salesInvoiceId, amount, date) VALUES (?, ?, 1, ''), "
               "(?, ?, 1, '')",
               {receiptB, saleB, saleA + 100, saleA});
  // The company about to be deleted is the active one, so the helper has to switch to one that
  // remains.
  helper.setActiveBusinessId(2);

  EXPECT_EQ(helper.deleteBusiness(2), 1);
  EXPECT_EQ(helper.getActiveBusinessId(), 1);
  // Raw counts are needed here: getAllGodowns and getAllBankAccounts would create a default row
  // for an empty company.
  for (const char* table : {"invoices", "invoice_items", "parties", "godowns", "bank_accounts"}) {
    EXPECT_EQ(count(std::string("SELECT COUNT(*) FROM ") + table + " WHERE business_id = 2"), 0) << table;
  }
  EXPECT_EQ(count("SELECT COUNT(*) FROM payment_links"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM parties WHERE business_id = 1"), 1);

  // Deleting another company leaves the active one.
  db().execute("INSERT INTO businesses (id, name, phone, state, invoicePrefix, terms) VALUES (5, 'E', '', 'Goa', "
               "'INV-', '')");
  helper.deleteBusiness(5);
  EXPECT_EQ(helper.getActiveBusinessId(), 1);

  try {
    // Company 1 is the last one left by now, so the delete is refused and the row must remain.
    helper.deleteBusiness(1);
    FAIL() << "the last company was deleted";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Cannot delete the only remaining company. At least 1 company must exist.");
  }
  EXPECT_EQ(count("SELECT COUNT(*) FROM businesses"), 1);
}

TEST_F(DBHelperBooksTest, DeletingACompanyIsAllOrNothing) {
  addParty(2, "B party");
  // The trigger fires per deleted row, so company 2 needs a cheque for the refusal to happen.
  db().exec("CREATE TRIGGER refuse BEFORE DELETE ON cheques BEGIN SELECT RAISE(ABORT, 'refused'); END;"
            "INSERT INTO cheques (chequeNumber, type, partyName, bankName, amount, issueDate, status, createdAt, "
            "business_id) VALUES ('1', 'received', 'x', 'y', 1, '', 'pending', '', 2)");
  EXPECT_THROW(helper.deleteBusiness(2), sql::Error);
  EXPECT_EQ(count("SELECT COUNT(*) FROM businesses WHERE id = 2"), 1);
  // The party must still be there whether its table came before or after the refused one.
  EXPECT_EQ(count("SELECT COUNT(*) FROM parties WHERE business_id = 2"), 1);
}

// The wipe for a new user clears every table or none: a delete that fails half-way leaves
// the books and the sign-in as they were and tells the caller.
TEST_F(DBHelperBooksTest, TheWipeForANewUserIsAllOrNothingAndPassesItsErrorOn) {
  addInvoice(1, "INV-001", "2026-01-01");
  addParty(1, "A party");
  helper.setSetting("user_phone", "9000000001");
  helper.setSetting("is_registered", "true");
  // Documents and lines go before parties: the refusal comes after the first tables are cleared.
  db().exec("CREATE TRIGGER refuse BEFORE DELETE ON parties BEGIN SELECT RAISE(ABORT, 'disk refused'); END;");
  try {
    helper.resetEntireDatabaseForNewUser();
    FAIL() << "the refused wipe reported nothing";
  } catch (const sql::Error& e) {
    // The trigger's own text must reach the caller inside the error, so that the reason for the
    // failure is not lost.
    EXPECT_NE(std::string(e.what()).find("disk refused"), std::string::npos) << e.what();
  }
  EXPECT_EQ(count("SELECT COUNT(*) FROM invoices"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM parties"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM businesses"), 2);
  EXPECT_EQ(helper.getSetting("user_phone"), QString("9000000001"));
  EXPECT_EQ(helper.getSetting("is_registered"), QString("true"));
  EXPECT_FALSE(db().inTransaction());
  db().exec("DROP TRIGGER refuse");
  // With the trigger gone the same call runs to the end, which shows the failed attempt left
  // nothing that blocks a retry. Of the two companies one default row remains.
  helper.resetEntireDatabaseForNewUser();
  EXPECT_EQ(count("SELECT COUNT(*) FROM invoices"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM businesses"), 1);
}

TEST_F(DBHelperBooksTest, ResetsForANewCompanyAndANewUser) {
  addParty(1, "Old party");
  helper.setActiveBusinessId(2);
  DBHelper::NewCompany company;
  // Name and phone carry outer blanks, which the reset trims before storing them. The phone also
  // becomes the user_phone setting.
  company.name = "  New Co ";
  company.phone = " 9123456789 ";
  company.state = "Kerala";
  company.logoBase64 = "aGVsbG8=";
  helper.resetForNewCompany(company);
  const std::vector<Business> list = helper.getAllBusinesses();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].name, "New Co");
  // The caller set neither prefix nor terms; the reset fills in these defaults.
  EXPECT_EQ(list[0].invoicePrefix, "INV-");
  EXPECT_EQ(list[0].terms, "Thank you for doing business with us.");
  // Company 2 was active and is gone, so the active id must move to the new company.
  EXPECT_EQ(helper.getActiveBusinessId(), *list[0].id);
  EXPECT_EQ(count("SELECT COUNT(*) FROM parties"), 0);
  // Zero here includes the shared categories, which this reset removes as well.
  EXPECT_EQ(count("SELECT COUNT(*) FROM categories"), 0);
  EXPECT_EQ(helper.getSetting("user_phone"), QString("9123456789"));
  EXPECT_EQ(helper.getSetting("print_company_logo"), QString("true"));

  helper.setSetting("last_synced_cloud_etag", "abc");
  helper.setSetting("app_language", "hi");
  helper.insertSyncUser(SyncUser{});
  helper.resetEntireDatabaseForNewUser();
  EXPECT_EQ(count("SELECT COUNT(*) FROM sync_users"), 0);
  const Business fresh = helper.getBusiness();
  EXPECT_EQ(fresh.name, "My Business");
  EXPECT_EQ(fresh.state, "Delhi");
  EXPECT_EQ(helper.getSetting("is_registered"), QString("false"));
  // The sign-in keys are written back with reset values, while the cloud key below is deleted. A
  // caller sees an empty string for one and no value for the other.
  EXPECT_EQ(helper.getSetting("user_phone"), QString(""));
  EXPECT_EQ(helper.getSetting("last_synced_cloud_etag"), std::nullopt);
  EXPECT_EQ(helper.getSetting("app_language"), QString("hi"));
}

// The next number is the highest whole number after the exact prefix, plus one, padded to three
// digits. Blanks around the number and a leading plus are accepted, so "INV-+12" counts as 12 and
// leads to INV-013. Text such as "7A", "2024/005" or "2 2" is passed over. So is a value too large
// for a signed 64-bit integer.
TEST_F(DBHelperBooksTest, NextDocumentNumber) {
  struct Case {
    const char* name;
    std::vector<std::string> numbers;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"none yet", {}, "INV-001"},
      {"highest plus one", {"INV-001", "INV-009", "INV-010"}, "INV-011"},
      {"three digits is a minimum", {"INV-999"}, "INV-1000"},
      {"not whole numbers after the prefix", {"INV-2024/005", "INV-7A", "INV-003"}, "INV-004"},
      {"blank after the prefix", {"INV- 12"}, "INV-013"},
      {"other case and other prefixes", {"inv-050", "XINV-070", "INV-002"}, "INV-003"},
      {"a sign before the number", {"INV-+12", "INV--90", "INV-+-40", "INV-004"}, "INV-013"},
      {"blanks of every kind around it", {"INV-\t21\n", "INV-2 2"}, "INV-022"},
      {"too long to be a count", {"INV-12345678901234567890", "INV-007"}, "INV-008"},
      {"blanks of another script", {"INV-\u00a031", "INV-007"}, "INV-032"},
      {"the prefix alone", {"INV-", "INV-+", "INV-006"}, "INV-007"},
  };
  // Numbering is per company: this 500 must not raise the numbers of company 1.
  addInvoice(2, "INV-500", "2024-01-01");
  for (const auto& c : cases) {
    db().exec("DELETE FROM invoices WHERE business_id = 1");
    // The last argument marks the documents as cancelled, so the cases also show that a cancelled
    // document keeps its number in use.
    for (const auto& number : c.numbers) addInvoice(1, number, "2024-01-01", "sale", 1, 1);
    EXPECT_EQ(helper.generateNextInvoiceNumber("INV-"), c.expected) << c.name;
  }
}

// Both companies get matching rows, so that a statement without a company filter would spoil the
// checks on company B. Parties and bank accounts go back to their opening balance, 900 to 250 and
// 400 to 100, while stock and loyalty points go to 0.
TEST_F(DBHelperBooksTest, TransactionResetTouchesOnlyTheActiveCompany) {
  const qint64 partyA = addParty(1, "A", 250, 900);
  const qint64 partyB = addParty(2, "B", 0, 70);
  db().execute("UPDATE parties SET loyaltyPoints = 9");
  db().exec(
      "INSERT INTO bank_accounts (id, accountDisplayName, bankName, openingBalance, currentBalance, createdAt, "
      "business_id) VALUES (50, 'A bank', 'x', 100, 400, '', 1), (51, 'B bank', 'x', 10, 40, '', 2);"
      "INSERT INTO items (id, name, unit, salePrice, purchasePrice, taxRate, stockQuantity, lowStockThreshold, "
      "business_id) VALUES (60, 'A item', 'pcs', 1, 1, 0, 8, 0, 1), (61, 'B item', 'pcs', 1, 1, 0, 8, 0, 2);"
      "INSERT INTO cash_transactions (type, amount, date, business_id) VALUES ('cash_in', 5, '', 1), "
      "('cash_in', 5, '', 2);");
  const qint64 saleA = addInvoice(1, "INV-1", "2024-01-01");
  const qint64 saleB = addInvoice(2, "INV-1", "2024-01-01");
  addLine(saleA, "a", 1);
  addLine(saleB, "b", 2);
  // The payment ids match no document, so a link can be tied to its company through the sale
  // alone. The one for saleA goes and the one for saleB stays.
  db().execute("INSERT INTO payment_links (paymentInvoiceId, salesInvoiceId, amount, date) VALUES (999, ?, 1, ''), "
               "(998, ?, 1, '')",
               {saleA, saleB});

  helper.resetAllTransactions();

  EXPECT_EQ(count("SELECT COUNT(*) FROM invoices WHERE business_id = 1"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM invoice_items WHERE business_id = 1"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM cash_transactions WHERE business_id = 1"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM payment_links"), 1);
  const RowMap a = db().queryOne("SELECT currentBalance, loyaltyPoints FROM parties WHERE id = ?", {partyA});
  EXPECT_DOUBLE_EQ(a["currentBalance"].get<double>(), 250.0);
  EXPECT_DOUBLE_EQ(a["loyaltyPoints"].get<double>(), 0.0);
  EXPECT_DOUBLE_EQ(db().queryOne("SELECT currentBalance FROM bank_accounts WHERE id = 50")["currentBalance"].get<double>(),
                   100.0);
  EXPECT_DOUBLE_EQ(db().queryOne("SELECT stockQuantity FROM items WHERE id = 60")["stockQuantity"].get<double>(), 0.0);

  // Company B as it was.
  EXPECT_DOUBLE_EQ(db().queryOne("SELECT currentBalance FROM parties WHERE id = ?", {partyB})["currentBalance"].get<double>(),
                   70.0);
  EXPECT_DOUBLE_EQ(db().queryOne("SELECT currentBalance FROM bank_accounts WHERE id = 51")["currentBalance"].get<double>(),
                   40.0);
  EXPECT_DOUBLE_EQ(db().queryOne("SELECT stockQuantity FROM items WHERE id = 61")["stockQuantity"].get<double>(), 8.0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM invoice_items WHERE business_id = 2"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM cash_transactions WHERE business_id = 2"), 1);
}

TEST_F(DBHelperBooksTest, FinancialYearsAndLogs) {
  EXPECT_FALSE(helper.getCurrentFinancialYear().has_value());
  FinancialYear year;
  year.startDate = QDateTime(QDate(2023, 4, 1), QTime(0, 0));
  year.endDate = QDateTime(QDate(2024, 3, 31), QTime(0, 0));
  const qint64 first = helper.insertFinancialYear(year);
  year.startDate = QDateTime(QDate(2024, 4, 1), QTime(0, 0));
  year.endDate = QDateTime(QDate(2025, 3, 31), QTime(0, 0));
  const qint64 second = helper.insertFinancialYear(year);
  // Of the open years the latest is current. Closing it makes the earlier one, which is still
  // open, current again.
  EXPECT_EQ(helper.getCurrentFinancialYear()->id, second);
  helper.markFinancialYearClosed(second);
  EXPECT_EQ(helper.getCurrentFinancialYear()->id, first);
  EXPECT_EQ(count("SELECT COUNT(*) FROM financial_years WHERE is_closed = 1"), 1);

  BackupLog log;
  log.fileName = "one.json";
  helper.insertBackupLog(log);
  log.fileName = "two.json";
  helper.insertBackupLog(log);
  // The newest log comes first.
  EXPECT_EQ(helper.getAllBackupLogs().front().fileName, "two.json");
  UserActivity activity;
  activity.action = "Login";
  helper.insertUserActivity(activity);
  EXPECT_EQ(helper.getAllUserActivities().front().action, "Login");
}

// Both sides are reduced to their last ten digits before comparing, so a country code, a leading 0
// and punctuation do not matter. Part of a number matches nobody, otherwise "98765" would sign in
// as Asha.
TEST_F(DBHelperBooksTest, TeamUserFoundByTheWholeNumber) {
  SyncUser user;
  user.name = "Asha";
  user.phone = "+91 98765-43210";
  helper.insertSyncUser(user);
  user.name = "Ravi";
  user.phone = "9123456789";
  const qint64 ravi = helper.insertSyncUser(user);

  struct Case {
    const char* phone;
    const char* expected;  // null: nobody
  };
  const std::vector<Case> cases = {
      {"9876543210", "Asha"}, {"+91 9876543210", "Asha"}, {"09123456789", "Ravi"},
      {"98765", nullptr},     {"43210", nullptr},         {"no digits", nullptr},
  };
  for (const auto& c : cases) {
    const auto found = helper.getSyncUserByPhone(c.phone);
    if (c.expected) {
      ASSERT_TRUE(found.has_value()) << c.phone;
      EXPECT_EQ(found->name, c.expected) << c.phone;
    } else {
      EXPECT_FALSE(found.has_value()) << c.phone;
    }
  }

  // insertSyncUser returns the id, and the update finds its row by it. Without an id, as with
  // withoutId below, no row is changed and the result is 0.
  user.id = ravi;
  user.role = "Accountant";
  EXPECT_EQ(helper.updateSyncUser(user), 1);
  EXPECT_EQ(helper.getAllSyncUsers().back().role, "Accountant");
  SyncUser withoutId;
  EXPECT_EQ(helper.updateSyncUser(withoutId), 0);
  EXPECT_EQ(helper.deleteSyncUser(ravi), 1);
}

TEST_F(DBHelperBooksTest, SignedInTeamUserSession) {
  EXPECT_FALSE(helper.getCurrentUserSession().has_value());

  SyncUser user;
  user.id = 4;
  user.name = "Asha";
  user.phone = "9876543210";
  user.role = "Salesman";
  helper.setCurrentUserSession(user);
  auto session = helper.getCurrentUserSession();
  ASSERT_TRUE(session.has_value());
  EXPECT_EQ(session->id, 4);
  EXPECT_FALSE(session->permissions.has_value());

  // A permission is granted by the JSON value true alone; the number 1 does not count.
  helper.setSetting("current_user_permissions", R"({"Sales": {"view": true, "create": 1}})");
  session = helper.getCurrentUserSession();
  EXPECT_TRUE(session->canAccess("Sales", "view"));
  EXPECT_FALSE(session->canAccess("Sales", "create"));
  // Text that cannot be parsed gives a session without permissions instead of an error.
  helper.setSetting("current_user_permissions", "not json");
  EXPECT_FALSE(helper.getCurrentUserSession()->permissions.has_value());

  // No role stored: nothing is allowed, not everything.
  helper.setSetting("current_user_permissions", R"({"Sales": {"view": true}})");
  // The row is deleted directly because the case is about a role that is absent. The stored
  // permissions still allow viewing Sales, yet without a role they must not be applied.
  db().exec("DELETE FROM app_settings WHERE key = 'current_user_role'");
  session = helper.getCurrentUserSession();
  ASSERT_TRUE(session.has_value());
  EXPECT_FALSE(session->isAdmin());
  EXPECT_FALSE(session->canAccess("Sales", "view"));
  EXPECT_FALSE(session->canAccess("Settings", "view"));

  // The phone decides whether anyone is signed in: with it empty there is no session, even if
  // other keys are still stored.
  helper.setSetting("current_user_phone", "");
  EXPECT_FALSE(helper.getCurrentUserSession().has_value());
  helper.setCurrentUserSession(user);
  helper.clearCurrentUserSession();
  EXPECT_FALSE(helper.getCurrentUserSession().has_value());
  // Clearing leaves the keys in place with empty values, so this reads as an empty string and not
  // as no value.
  EXPECT_EQ(helper.getSetting("current_user_name"), QString(""));
}

TEST_F(DBHelperBooksTest, CategoriesPerCompanyAndShared) {
  // General is one of the four shared rows, stored with business_id 0.
  const qint64 general = db().queryOne("SELECT id FROM categories WHERE name = 'General'")["id"].get<qint64>();
  EXPECT_TRUE(helper.getAllCategories().contains("General"));
  EXPECT_EQ(count("SELECT COUNT(*) FROM categories WHERE business_id = 0"), 4);

  // Blank names give 0 and store nothing. A name that is already visible, ignoring case and outer
  // blanks, gives the id of the existing row, so callers can use the result without looking first.
  EXPECT_EQ(helper.insertCategory("   "), 0);
  EXPECT_EQ(helper.insertCategory(" general "), general);
  const qint64 tools = helper.insertCategory("Tools");
  EXPECT_GT(tools, 0);
  EXPECT_EQ(helper.insertCategory("TOOLS"), tools);

  // Another company may keep a category of the same name.
  helper.setActiveBusinessId(2);
  const qint64 toolsB = helper.insertCategory("Tools");
  EXPECT_GT(toolsB, 0);
  EXPECT_NE(toolsB, tools);
  // A delete reaches the active company's own rows, so the shared General stays and the result is
  // 0. Unlike the insert it minds case: "tools" finds nothing, while " Tools " is trimmed and
  // removes the row.
  EXPECT_EQ(helper.deleteCategory("General"), 0);
  EXPECT_EQ(helper.deleteCategory("tools"), 0);
  EXPECT_EQ(helper.deleteCategory(" Tools "), 1);
  helper.setActiveBusinessId(1);
  // The "Tools" of company 1 has to outlive the delete made under company 2.
  EXPECT_TRUE(helper.getAllCategories().contains("Tools"));

  // Shared seeds survive a reopening as shared rows.
  helper.reopenDatabase();
  // Still four: opening the file again neither adds the shared rows twice nor gives them to a
  // company.
  EXPECT_EQ(count("SELECT COUNT(*) FROM categories WHERE business_id = 0"), 4);
  helper.setActiveBusinessId(2);
  EXPECT_TRUE(helper.getAllCategories().contains("Hardware"));
}

// Dead stock counts from the day an item was added, so that day must survive every write.
TEST_F(DBHelperBooksTest, AnItemKeepsTheDayItWasAdded) {
  // Looks the item up through the normal list, so the date is checked as the program reads it. An
  // unknown id gives no value.
  auto storedAdded = [&](qint64 id) {
    for (const Item& item : helper.getAllItems()) {
      if (item.id == id) return item.createdAt;
    }
    return std::optional<QString>();
  };
  Item fresh;
  fresh.name = "Rice 5kg";
  // No date was set, so the insert stamps the current day.
  const qint64 freshId = helper.insertItem(fresh);
  const std::optional<QString> added = storedAdded(freshId);
  ASSERT_TRUE(added.has_value());
  Item read;
  read.createdAt = added;
  EXPECT_EQ(read.addedOn(), QDate::currentDate());

  Item carried;
  carried.name = "Dal 1kg";
  carried.createdAt = QStringLiteral("2025-11-03T08:00:00.000");
  const qint64 carriedId = helper.insertItem(carried);
  EXPECT_EQ(storedAdded(carriedId), carried.createdAt) << "an import keeps the day it brings";

  // An editor's copy without the date, or with another one, leaves the stored day alone.
  for (const std::optional<QString>& copyDate : {std::optional<QString>(), std::optional<QString>("2026-12-01")}) {
    carried.id = carriedId;
    carried.createdAt = copyDate;
    carried.salePrice = 99;
    EXPECT_EQ(helper.updateItem(carried), 1);
    EXPECT_EQ(storedAdded(carriedId), QStringLiteral("2025-11-03T08:00:00.000"));
  }
}

TEST_F(DBHelperBooksTest, MasterDataWritesStampTheActiveCompany) {
  Party party;
  party.id = 500;
  party.name = "Ravi";
  const qint64 partyId = helper.insertParty(party);
  // A party gets a new id whatever the record brings, whereas insertItem below keeps the 700 it is
  // given. Code that links to a party must use the returned id.
  EXPECT_NE(partyId, 500);
  EXPECT_EQ(count("SELECT business_id FROM parties WHERE id = ?", {partyId}), 1);

  Item item;
  item.id = 700;
  item.name = "Pen";
  EXPECT_EQ(helper.insertItem(item), 700);

  // An update moves the row to the active company.
  helper.setActiveBusinessId(2);
  party.id = partyId;
  party.name = "Ravi K";
  EXPECT_EQ(helper.updateParty(party), 1);
  EXPECT_EQ(count("SELECT business_id FROM parties WHERE id = ?", {partyId}), 2);
  item.stockQuantity = 12;
  EXPECT_EQ(helper.updateItem(item), 1);
  // Company 2 had no items, so finding this one at the front shows that updateItem moved it there
  // from company 1.
  EXPECT_EQ(helper.getAllItems().front().stockQuantity, 12);
  party.id = 99999;
  EXPECT_EQ(helper.updateParty(party), 0);

  // A godown of an existing name (any case, outer blanks) is refused and the stored one kept.
  Godown godown;
  godown.name = "Back Room";
  const qint64 back = helper.insertGodown(godown);
  godown.name = " back room ";
  godown.address = "Rear";
  EXPECT_THROW(helper.insertGodown(godown), std::runtime_error);
  const RowMap stored = db().queryOne("SELECT name, address FROM godowns WHERE id = ?", {back});
  EXPECT_EQ(stored["name"], "Back Room");
  // The refused insert carried the address "Rear"; null shows that it was not merged into the
  // stored row.
  EXPECT_TRUE(stored["address"].is_null());
  helper.setActiveBusinessId(1);
  godown.name = "Back Room";
  // Company 1 is active again and may use the name, so a separate row with its own id is made.
  EXPECT_NE(helper.insertGodown(godown), back);

  StockTransfer transfer;
  transfer.itemName = "Pen";
  transfer.date = "2024-01-01";
  const qint64 transferId = helper.recordStockTransfer(transfer);
  EXPECT_EQ(count("SELECT business_id FROM stock_transfers WHERE id = ?", {transferId}), 1);

  // Deletes act on the id alone and leave the documents that name the row.
  const qint64 doc = addInvoice(2, "INV-1", "2024-01-01");
  db().execute("UPDATE invoices SET partyId = ?, partyName = 'Ravi K' WHERE id = ?", {partyId, doc});
  EXPECT_EQ(helper.deleteParty(partyId), 1);
  // The invoice keeps the id of the deleted party, so code that follows partyId must expect to
  // find no row.
  EXPECT_EQ(db().queryOne("SELECT partyId FROM invoices WHERE id = ?", {doc})["partyId"], partyId);
  EXPECT_EQ(helper.deleteItem(700), 1);
  EXPECT_EQ(helper.deleteGodown(back), 1);
  EXPECT_EQ(helper.deleteGodown(back), 0);
}

}  // namespace
