/*
 * Checks how a foreign backup, an SQLite database that may be wrapped in an archive, is turned
 * into the application's own records. Each test writes rows into a ForeignBackup, takes its bytes
 * and lets BackupRestoreService parse them, then compares company, parties, items and documents
 * with expected values. The reader works in a temporary directory that must be empty again
 * afterwards, also when parsing fails. The cases concentrate on fallbacks: missing names,
 * prefixes, rates, prices and tables.
 */
#include "services/backup_restore_service.h"

#include "support/foreign_backup.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zelk::test {
namespace {

// Gives each test an empty backup to fill, a reader with default limits and a directory of its own
// in which leftovers can be seen.
class ForeignBackupReading : public ::testing::Test {
 protected:
  QTemporaryDir temp;
  // Must stay below temp, because members are initialised in the order of declaration and this one
  // takes its path.
  BackupRestoreService reader{BackupRestoreService::Limits{}, temp.path()};
  ForeignBackup backup;

  // Parses the rows added so far and checks that no working copy remains. A function that returns
  // a value cannot use ASSERT, so a failed parse is reported and an empty record is returned for
  // the test to go on with.
  BackupMigratedData parsed() {
    auto data = reader.parseBackupBytes(backup.bytes());
    EXPECT_TRUE(data.has_value());
    EXPECT_TRUE(QDir(temp.path()).isEmpty()) << "the private copy was left behind";
    return data.value_or(BackupMigratedData{});
  }
  // Returns a reference into data, which must outlive it. A missing id throws, which ends the test
  // with a clear message.
  static const Invoice& document(const BackupMigratedData& data, qint64 id) {
    for (const Invoice& doc : data.invoices)
      if (doc.id == id) return doc;
    throw std::runtime_error("no document " + std::to_string(id));
  }
  // Returns null for a missing id, because one test expects a party to be absent. The pointer is
  // valid as long as data is.
  static const Party* party(const BackupMigratedData& data, qint64 id) {
    for (const Party& p : data.parties)
      if (p.id == id) return &p;
    return nullptr;
  }
};

TEST_F(ForeignBackupReading, TakesTheDatabaseOutOfItsWrapping) {
  const QByteArray database = backup.bytes();
  const QByteArray text("just a note");
  struct Case {
    const char* label;
    QByteArray bytes;
    std::optional<QByteArray> expected;
  };
  std::vector<ForeignBackup::Entry> crowded;
  // The bound is inclusive and gives 10,001 entries, one more than the reader accepts.
  for (int i = 0; i <= 10000; ++i) crowded.push_back({"n" + std::to_string(i) + ".txt", QByteArray("x")});
  // An optional without a value means that no database was found. The 16-byte case is the SQLite
  // signature with its closing zero byte and nothing after it, so a matching start alone is not
  // enough. Among archive entries the first database name wins, in any letter case, and without
  // such a name the first entry is taken, whatever it holds.
  const Case cases[] = {
      {"a database as it is", database, database},
      {"16 bytes are too short for one", QByteArray("SQLite format 3", 16), std::nullopt},
      {"random bytes", QByteArray("\x13\x37 not an archive at all, nor a database"), std::nullopt},
      {"upper-case .VYP after a text", ForeignBackup::archive({{"readme.txt", text}, {"Books.VYP", database}}), database},
      {"an earlier .db wins over a later .vyp",
       ForeignBackup::archive({{"notes.txt", text}, {"old.db", QByteArray("first")}, {"new.vyp", database}}),
       QByteArray("first")},
      {"no database name: the first entry", ForeignBackup::archive({{"readme.txt", text}}), text},
      {"an empty archive", ForeignBackup::archive({}), std::nullopt},
      {"more than 10,000 entries", ForeignBackup::archive(crowded), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(reader.extractVypBytes(c.bytes), c.expected);
  }

  // Beyond the inflated size an archive is unreadable, whatever it compresses to.
  const BackupRestoreService strict({.maxInflatedBytes = 1000}, temp.path());
  // Zeros compress to a few bytes, so only a check on the inflated size can refuse them. 1001
  // bytes are over the limit and exactly 1000 still pass.
  const QByteArray zeros(1001, '\0');
  EXPECT_FALSE(strict.extractVypBytes(ForeignBackup::archive({{"books.vyp", zeros}})));
  EXPECT_TRUE(strict.extractVypBytes(ForeignBackup::archive({{"books.vyp", QByteArray(1000, '\0')}})));
}

TEST_F(ForeignBackupReading, WhatCannotBeOpenedThrowsAndLeavesNoCopy) {
  // A missing file gives an empty result, unlike unreadable content, which throws.
  EXPECT_FALSE(reader.parseBackupFile(temp.filePath("missing.vyb")));
  // The archive itself is fine and its single entry is extracted, so the failure comes only when
  // that text is opened as a database, the point at which a working copy could be left behind.
  const QByteArray text = ForeignBackup::archive({{"readme.txt", QByteArray(64, 'x')}});
  EXPECT_THROW(reader.parseBackupBytes(text), std::exception);
  EXPECT_TRUE(QDir(temp.path()).isEmpty());
}

TEST_F(ForeignBackupReading, CompanyPrefixesCategoriesAndItems) {
  // The rows mix padded text, the word "null", a type in two letter cases, an unknown tax code and
  // a blank name, so that each fallback checked below has a row that triggers it.
  backup.row("kb_firms", {{"firm_name", "  Gupta Kirana  "}, {"firm_phone", " 9812345678 "}, {"firm_state", "Punjab"}})
      .row("kb_prefix", {{"prefix_id", 1}, {"prefix_value", "GK-"}, {"prefix_is_default", 0}})
      .row("kb_prefix", {{"prefix_id", 2}, {"prefix_value", " SALE/ "}, {"prefix_is_default", 1}})
      .row("kb_paymentTypes", {{"paymentType_id", 1}, {"paymentType_type", "cash"}, {"paymentType_name", "Cash"}})
      .row("kb_paymentTypes", {{"paymentType_id", 2}, {"paymentType_type", "bank"}, {"paymentType_name", "Current"},
                               {"paymentType_bankName", "BANK"}, {"paymentType_accountNumber", "null"}})
      .row("kb_paymentTypes", {{"paymentType_id", 3}, {"paymentType_type", "BANK"}, {"paymentType_name", "HDFC"},
                               {"paymentType_bankName", "HDFC Bank"}, {"paymentType_accountNumber", " 5010 "},
                               {"pt_bank_ifsc_code", "HDFC0001"}, {"paymentType_opening_balance", 2500.5}})
      .row("kb_item_categories", {{"item_category_id", 7}, {"item_category_name", "Hardware"}})
      .row("kb_item_categories", {{"item_category_id", 8}, {"item_category_name", "Grocery"}})
      .row("kb_item_categories_mapping", {{"item_id", 2}, {"category_id", 8}})
      .row("kb_item_units", {{"unit_id", 1}, {"unit_name", "Kilogram"}})
      .row("kb_tax_code", {{"tax_code_id", 4}, {"tax_rate", 5}})
      .row("kb_items", {{"item_id", 1}, {"item_name", " Nails "}, {"item_tax_id", 99}})
      .row("kb_items", {{"item_id", 2}, {"item_name", "Rice"}, {"base_unit_id", 1}, {"item_tax_id", 4},
                        {"item_sale_unit_price", 60}, {"item_stock_quantity", 2.5}})
      .row("kb_items", {{"item_id", 3}, {"item_name", "  "}});
  const BackupMigratedData data = parsed();

  ASSERT_TRUE(data.business);
  EXPECT_EQ(data.business->id, 1);
  EXPECT_EQ(data.business->name, "Gupta Kirana");
  EXPECT_EQ(data.business->phone, "9812345678");
  EXPECT_EQ(data.business->state, "Punjab");
  EXPECT_EQ(data.business->invoicePrefix, "SALE/");  // the row marked default, not the last one
  EXPECT_EQ(data.business->bankAccountNo, "5010");   // the first account with a number lends its details
  EXPECT_EQ(data.business->bankIfsc, "HDFC0001");
  EXPECT_EQ(data.business->bankName, "HDFC Bank");
  EXPECT_EQ(data.business->terms, "Thanks for doing business with us!");

  // Of the three payment types the cash one is no bank account; "bank" and "BANK" both count.
  ASSERT_EQ(data.bankAccounts.size(), 2u);
  EXPECT_EQ(data.bankAccounts[0].accountDisplayName, "Current");
  // The stored bank name is just the word BANK, so the account's own name takes its place.
  EXPECT_EQ(data.bankAccounts[0].bankName, "Current");
  // The text "null" counts as no number, which is also why this account does not lend its details
  // to the company.
  EXPECT_FALSE(data.bankAccounts[0].accountNumber);
  // The opening balance of the payment type is carried over as the current balance.
  EXPECT_EQ(data.bankAccounts[1].currentBalance, 2500.5);

  EXPECT_EQ(data.categories, (QStringList{"Hardware", "Grocery"}));
  ASSERT_EQ(data.items.size(), 3u);
  EXPECT_EQ(data.items[0].name, "Nails");
  EXPECT_EQ(data.items[0].category, "Hardware");  // unmapped: the first category
  EXPECT_EQ(data.items[0].taxRate, 18);           // unknown tax code
  EXPECT_EQ(data.items[0].unit, "Pcs");
  EXPECT_EQ(data.items[0].lowStockThreshold, 5);
  EXPECT_EQ(data.items[1].category, "Grocery");
  EXPECT_EQ(data.items[1].unit, "Kilogram");
  EXPECT_EQ(data.items[1].taxRate, 5);
  EXPECT_EQ(data.items[1].stockQuantity, 2.5);
  // A blank name is replaced by one built from the id; the row is not dropped.
  EXPECT_EQ(data.items[2].name, "Item #3");
}

TEST_F(ForeignBackupReading, PrefixFallbacks) {
  struct Case {
    const char* label;
    std::vector<std::pair<int, bool>> prefixes;  // id, marked default
    QString expected;
  };
  const Case cases[] = {
      {"none marked: the last id read", {{5, false}, {3, false}}, "P3"},
      {"no prefix rows", {}, "INV-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // A backup of its own for each case, so prefixes do not pile up from one case to the next. The
    // firm row is needed because the prefix is read from the company record.
    ForeignBackup own;
    own.row("kb_firms", {{"firm_name", "A"}});
    for (const auto& [id, marked] : c.prefixes)
      own.row("kb_prefix", {{"prefix_id", id}, {"prefix_value", "P" + std::to_string(id)}, {"prefix_is_default", marked}});
    const auto data = reader.parseBackupBytes(own.bytes());
    ASSERT_TRUE(data && data->business);
    // With 5 stored before 3 the answer is P3, so the order of reading decides and not the highest
    // id.
    EXPECT_EQ(data->business->invoicePrefix, c.expected);
  }
}

TEST_F(ForeignBackupReading, PartiesAndWhichSideTheyAreOn) {
  // Each name has one feature that decides its side: a balance, a purchase, another kind of
  // document, or an account type. Transaction type 5 is an opening balance and type 2 a purchase.
  backup.row("kb_names", {{"name_id", 1}, {"full_name", "Ravi"}, {"amount", 150}})
      .row("kb_names", {{"name_id", 2}, {"full_name", "Owed Supplier"}, {"amount", -500}})
      .row("kb_names", {{"name_id", 3}, {"full_name", "Mill"}, {"phone_number", " 9800000003 "},
                        {"name_gstin_number", " 27aapfu0939f1zw "}})
      .row("kb_names", {{"name_id", 4}, {"full_name", "Proforma Only"}})
      .row("kb_names", {{"name_id", 5}, {"full_name", "Challan Only"}})
      .row("kb_names", {{"name_id", 6}, {"full_name", "Rent Account"}, {"name_type", 2}, {"phone_number", "98111"}})
      .row("kb_names", {{"name_id", 7}, {"full_name", "Regd Co"}, {"name_customer_type", 1}, {"email", "  "}})
      .row("kb_transactions", {{"txn_id", 1}, {"txn_type", 5}, {"txn_name_id", 1}, {"txn_balance_amount", 0},
                               {"txn_cash_amount", 40}})
      .row("kb_transactions", {{"txn_id", 2}, {"txn_type", 2}, {"txn_name_id", 3}, {"txn_cash_amount", 10}})
      .row("kb_transactions", {{"txn_id", 3}, {"txn_type", 23}, {"txn_name_id", 4}, {"txn_cash_amount", 10}})
      .row("kb_transactions", {{"txn_id", 4}, {"txn_type", 27}, {"txn_name_id", 5}, {"txn_cash_amount", 10}})
      .row("kb_transactions", {{"txn_id", 5}, {"txn_type", 1}, {"txn_name_id", 6}, {"txn_cash_amount", 10}})
      .row("kb_transactions", {{"txn_id", 6}, {"txn_type", 1}, {"txn_name_id", 7}, {"txn_cash_amount", 10}});
  const BackupMigratedData data = parsed();

  struct Case {
    qint64 id;
    PartyType type;
  };
  // A negative balance makes a supplier without any document, and a purchase does so without a
  // balance. Types 23 and 27 leave the party a customer.
  const Case cases[] = {{1, PartyType::customer}, {2, PartyType::supplier}, {3, PartyType::supplier},
                        {4, PartyType::customer}, {5, PartyType::customer}, {7, PartyType::customer}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const Party* p = party(data, c.id);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->type, c.type);
  }
  EXPECT_FALSE(party(data, 6));  // an account, not a party
  // The opening balance adds up the entry's two amounts, 0 balance + 40 cash, while the current
  // balance comes from the name row, 150.
  EXPECT_EQ(party(data, 1)->openingBalance, 40);
  EXPECT_EQ(party(data, 1)->currentBalance, 150);
  EXPECT_EQ(party(data, 3)->phone, "9800000003");
  // A GSTIN is kept in capitals without its blanks, failing the check or not, on the party and
  // its documents alike.
  EXPECT_EQ(party(data, 3)->gstin, QString("27AAPFU0939F1ZW"));
  EXPECT_EQ(document(data, 2).partyGstin, QString("27AAPFU0939F1ZW"));
  EXPECT_FALSE(party(data, 7)->gstin);
  // An email of blanks counts as none.
  EXPECT_FALSE(party(data, 7)->email);

  // The account is left out of the parties, yet its document still shows its name and phone.
  EXPECT_EQ(document(data, 5).partyName, "Rent Account");
  EXPECT_EQ(document(data, 5).partyPhone, "98111");
  // A registered customer without a GSTIN gets this marker on the document, while the party itself
  // keeps none.
  EXPECT_EQ(document(data, 6).partyGstin, "10REG_BUSINESS");
  // Six transactions went in, and one of them was the opening balance.
  EXPECT_EQ(data.invoices.size(), 5u);  // the opening balance is no document
}

TEST_F(ForeignBackupReading, DocumentAmountsNumbersAndKinds) {
  // One transaction for each rule on amounts, numbering, kind and payment mode. Their ids are the
  // keys of the table of expected values below.
  backup.row("kb_names", {{"name_id", 1}, {"full_name", "Ravi"}})
      .row("kb_prefix", {{"prefix_id", 9}, {"prefix_value", "RV/"}})
      .row("kb_paymentTypes", {{"paymentType_id", 2}, {"paymentType_type", "BANK"}, {"paymentType_name", "SBI"}})
      .row("kb_paymentTypes", {{"paymentType_id", 3}, {"paymentType_type", "CHEQUE"}, {"paymentType_name", "Chq"}})
      .row("kb_items", {{"item_id", 50}, {"item_name", "Tea"}, {"item_hsn_sac_code", "0902"}})
      // 10: cash 200, balance 800, links 300.
      .row("kb_transactions", {{"txn_id", 10}, {"txn_type", 1}, {"txn_name_id", 1}, {"txn_cash_amount", 200},
                               {"txn_balance_amount", 800}, {"txn_ref_number_char", "7"}, {"txn_prefix_id", 9},
                               {"txn_date", "2024-03-15 10:20:00"}})
      .row("kb_txn_links", {{"txn_links_txn_1_id", 10}, {"txn_links_txn_2_id", 90}, {"txn_links_amount", 300}})
      .row("kb_txn_links", {{"txn_links_txn_1_id", 10}, {"txn_links_amount", -50}})
      // 11: cash 200, balance 800, links 900: more than the total.
      .row("kb_transactions", {{"txn_id", 11}, {"txn_type", 1}, {"txn_cash_amount", 200}, {"txn_balance_amount", 800},
                               {"txn_ref_number_char", "0"}, {"txn_date", "15/3/24"}})
      .row("kb_txn_links", {{"txn_links_txn_1_id", 11}, {"txn_links_amount", 900}})
      // 12: a due of 0.004 is paid.
      .row("kb_transactions", {{"txn_id", 12}, {"txn_type", 1}, {"txn_cash_amount", 99.996}, {"txn_balance_amount", 0.004}})
      // 13: lines without a price, rate from the amounts; a charge.
      .row("kb_transactions", {{"txn_id", 13}, {"txn_type", 2}, {"txn_ref_number_char", " B-77 "}, {"txn_cash_amount", 0},
                               {"txn_balance_amount", 0}, {"txn_ac1_amount", 118}, {"ac1_tax_amount", 18},
                               {"txn_ac3_amount", 30}, {"ac3_name", " Freight "}})
      .row("kb_lineitems", {{"lineitem_id", 1}, {"lineitem_txn_id", 13}, {"item_id", 404}, {"quantity", 4},
                            {"priceperunit", 0}, {"total_amount", 472}, {"lineitem_tax_amount", 72}})
      .row("kb_lineitems", {{"lineitem_id", 2}, {"lineitem_txn_id", 13}, {"item_id", 405},
                            {"lineitem_description", "Loose sugar"}, {"total_amount", 105}, {"lineitem_tax_amount", 5},
                            {"priceperunit", 100}})
      .row("kb_lineitems", {{"lineitem_id", 3}, {"lineitem_txn_id", 13}, {"item_id", 50},
                            {"lineitem_description", " tea "}, {"total_amount", 50}})
      .row("kb_lineitems", {{"lineitem_id", 4}, {"lineitem_txn_id", 13}, {"item_id", 50},
                            {"lineitem_description", "Assam, 1 kg"}, {"total_amount", 50}})
      .row("kb_transactions", {{"txn_id", 14}, {"txn_type", 3}, {"txn_ref_number_char", "12"}, {"txn_cash_amount", 500}})
      .row("txn_payment_mapping", {{"txn_id", 14}, {"payment_id", 2}})
      .row("kb_transactions", {{"txn_id", 15}, {"txn_type", 21}, {"txn_sub_type", 2}, {"txn_balance_amount", 10}})
      .row("kb_transactions", {{"txn_id", 16}, {"txn_type", 21}, {"txn_sub_type", 1}, {"txn_balance_amount", 10}})
      .row("kb_transactions", {{"txn_id", 17}, {"txn_type", 1}, {"txn_balance_amount", 10}, {"txn_payment_status", 3}})
      .row("txn_payment_mapping", {{"txn_id", 17}, {"payment_id", 3}})
      .row("kb_transactions", {{"txn_id", 18}, {"txn_type", 27}, {"txn_balance_amount", 10}})
      .row("kb_transactions", {{"txn_id", 19}, {"txn_type", 30}, {"txn_balance_amount", 10}});
  const BackupMigratedData data = parsed();

  struct Case {
    qint64 id;
    const char* number;
    InvoiceType type;
    double grand, paid, due;
    PaymentMode mode;
  };
  // Total is cash plus balance, and paid is cash plus positive links: document 10 has 200 + 800 =
  // 1000 and 200 + 300 = 500, the link of -50 being ignored. Document 11 would reach 200 + 900 =
  // 1100 and is capped at 1000. Document 13 has no amounts of its own, so charges (118 + 30) and
  // lines (472 + 105 + 50 + 50) make 825. Document 17 counts as paid through its status despite
  // the balance of 10.
  const Case cases[] = {
      {10, "RV/7", InvoiceType::sale, 1000, 500, 500, PaymentMode::cash},
      {11, "INV-11", InvoiceType::sale, 1000, 1000, 0, PaymentMode::cash},
      {12, "INV-12", InvoiceType::sale, 100, 100, 0, PaymentMode::cash},
      {13, "B-77", InvoiceType::purchase, 148 + 472 + 105 + 100, 0, 825, PaymentMode::credit},
      {14, "REC-12", InvoiceType::paymentIn, 500, 500, 0, PaymentMode::bankTransfer},
      {15, "EST-15", InvoiceType::estimate, 10, 0, 10, PaymentMode::credit},
      {16, "SR-16", InvoiceType::saleReturn, 10, 0, 10, PaymentMode::credit},
      {17, "INV-17", InvoiceType::sale, 10, 10, 0, PaymentMode::cheque},
      {18, "DC-18", InvoiceType::deliveryChallan, 10, 0, 10, PaymentMode::credit},
  };
  ASSERT_EQ(data.invoices.size(), std::size(cases));  // type 30 is none of the documents
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const Invoice& doc = document(data, c.id);
    // A missing number, or "0", is replaced by a prefix for the kind and the row id, as in INV-11.
    // A linked prefix goes before the number, RV/7, and a purchase keeps the supplier's number,
    // trimmed.
    EXPECT_EQ(doc.invoiceNumber, c.number);
    EXPECT_EQ(doc.type, c.type);
    // The sums are floating point, 99.996 + 0.004 among them, so they are compared with a
    // tolerance.
    EXPECT_NEAR(doc.grandTotal, c.grand, 1e-9);
    EXPECT_NEAR(doc.paidAmount, c.paid, 1e-9);
    EXPECT_NEAR(doc.balanceDue, c.due, 1e-9);
    // Without a mapped payment type, a document with something paid is cash and one with nothing
    // paid is credit; a mapping to a bank or cheque type decides the mode for 14 and 17.
    EXPECT_EQ(doc.paymentMode, c.mode);
  }
  EXPECT_EQ(document(data, 10).date, "2024-03-15");
  // A date in another form is passed on as it stands.
  EXPECT_EQ(document(data, 11).date, "15/3/24");
  // No date was stored, so only the length of the substitute is checked, ten characters as in
  // 2024-03-15.
  EXPECT_EQ(document(data, 12).date.size(), 10);
  EXPECT_EQ(document(data, 10).partyName, "Ravi");
  EXPECT_EQ(document(data, 11).partyName, "Cash Customer");

  const std::vector<InvoiceItem>& lines = document(data, 13).items;
  // Four stored lines come first, then one line for each of the two charges.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0].unitPrice, 100);  // (472 - 72) / 4
  EXPECT_EQ(lines[0].taxRate, 18.0);   // 72 in 472
  EXPECT_EQ(lines[0].itemName, "Item #404");
  EXPECT_EQ(lines[1].taxRate, 5.0);
  EXPECT_EQ(lines[1].itemName, "Loose sugar");
  EXPECT_EQ(lines[2].itemName, "Tea");
  EXPECT_FALSE(lines[2].serialNumbers);  // the note only repeats the name
  EXPECT_EQ(lines[2].hsnCode, "0902");
  EXPECT_EQ(lines[2].taxRate, 0);
  // A description that adds something to the item's name is kept in the serial number field.
  EXPECT_EQ(lines[3].serialNumbers, "Assam, 1 kg");
  // The first charge has no name and gets one from its position. Its price is the amount without
  // tax, 118 - 18 = 100, and 18 on 100 gives the rate of 18.
  EXPECT_EQ(lines[4].itemName, "Additional Charge 1");
  EXPECT_EQ(lines[4].unitPrice, 100);
  EXPECT_EQ(lines[4].taxRate, 18.0);
  EXPECT_EQ(lines[4].unit, "NA");
  EXPECT_EQ(lines[5].itemName, "Freight");
  EXPECT_DOUBLE_EQ(document(data, 13).taxAmount, 72 + 5 + 18);
}

TEST_F(ForeignBackupReading, AnUnreadableTableEndsOnlyItsOwnStep) {
  // The table exists but lacks the columns the reader asks for, so reading the items fails while
  // the other tables remain intact.
  backup.db().exec("DROP TABLE kb_items; CREATE TABLE kb_items (item_id INTEGER);");
  backup.row("kb_names", {{"name_id", 1}, {"full_name", "Ravi"}})
      .row("kb_names", {{"name_id", "two"}, {"full_name", "Bad Id"}})
      .row("kb_names", {{"name_id", 3}, {"full_name", "After"}})
      .row("kb_transactions", {{"txn_id", 1}, {"txn_type", 1}, {"txn_name_id", 1}, {"txn_cash_amount", 5}});
  const BackupMigratedData data = parsed();
  EXPECT_TRUE(data.items.empty());
  // The id "two" stops the reading of names, so the row after it is not taken either, although it
  // is valid.
  ASSERT_EQ(data.parties.size(), 1u);  // the rows before the bad one stay
  // Documents are read in a later step, which still runs after both failures.
  EXPECT_EQ(data.invoices.size(), 1u);
  EXPECT_FALSE(data.business);

  // Nothing the reader knows: an empty record.
  ForeignBackup foreign;
  foreign.db().exec(
      "DROP TABLE kb_names; DROP TABLE kb_transactions; DROP TABLE kb_items; DROP TABLE kb_firms; "
      "DROP TABLE kb_lineitems");
  const auto empty = reader.parseBackupBytes(foreign.bytes());
  // Parsing succeeds with nothing in it. A readable database without known tables is not an error,
  // unlike bytes that are no database at all.
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->parties.empty() && empty->invoices.empty() && !empty->business);
}

}  // namespace
}  // namespace zelk::test
