/*
 * Fills a books file with the records and settings of a used account, wipes it with
 * resetEntireDatabaseForNewUser and compares what is left. SetUp writes table rows as raw SQL and
 * settings through setSetting, from one list that must go and one that must stay. One test follows
 * a wipe that succeeds; the other blocks it with a trigger at five different tables and expects
 * the old rows back. Both read the file through everyRow, so a table that ends up wrong is not
 * missed.
 */
#include "core/database/db_helper.h"

#include "support/books_rows.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

namespace {

// The books of an account that worked a while: a company with a document and its attached
// file, a party, a financial year, team users and logs, its logos, passcode, sign-in and cloud
// keys; beside them the keys of the PC itself.
class AccountResetTest : public ::testing::Test {
 protected:
  DBHelper& helper = DBHelper::instance();
  sql::Connection& db() { return helper.database(); }

  void SetUp() override {
    // The attachment names invoiceId 1 outright, so the invoice above it must be the first one the
    // table receives.
    db().exec(
        "UPDATE businesses SET name = 'Sharma Traders', phone = '9876543210' WHERE id = 1;"
        "INSERT INTO parties (name, phone, type, openingBalance, currentBalance, createdAt) "
        "VALUES ('Gupta Stores', '', 'customer', 0, 100, '2026-01-01');"
        "INSERT INTO invoices (invoiceNumber, type, partyName, date, subtotal, discountAmount, taxAmount, roundOff, "
        "grandTotal, paidAmount, balanceDue, paymentMode) VALUES ('INV-001', 'sale', 'Gupta Stores', '2026-01-05', "
        "100, 0, 0, 0, 100, 0, 100, 'credit');"
        "INSERT INTO document_attachments (invoiceId, kind, fileName, size, content, createdAt) "
        "VALUES (1, 'photo', 'bill.jpg', 3, X'FFD8FF', '2026-01-05');"
        "INSERT INTO financial_years (start_date, end_date, is_closed) VALUES ('2025-04-01', '2026-03-31', 0);"
        "INSERT INTO sync_users (name, phone, status, role, createdAt) VALUES ('Asha', '9123456780', 'Joined', "
        "'Salesman', '2026-01-01');");
    for (const auto& [key, value] : accountSettings) helper.setSetting(key, value);
    for (const auto& [key, value] : pcSettings) helper.setSetting(key, value);
  }

  const std::vector<std::pair<QString, QString>> accountSettings = {
      {"user_phone", "9876543210"},
      {"is_registered", "true"},
      {"firebase_token", "token_owner"},
      {"enable_passcode", "true"},
      {"passcode_pin", "pbkdf2_sha256$10$salt$hash"},
      {"passcode_failed_attempts", "2"},
      {"company_logo_base64", "aGVsbG8="},
      {"company_logo_base64_1", "aGVsbG8="},
      {"signature_image_base64_1", "c2lnbg=="},
      {"gdrive_refresh_token", "drive-token"},
      {"print_theme", "GST Theme 4"},
      {"auto_backup_destination", "/home/owner/Backups"},
  };
  const std::vector<std::pair<QString, QString>> pcSettings = {
      {"api_base_url", "https://sync.example.in"},
      {"sync_api_token", "sync-token-1"},
      {"whatsapp_access_token", "wa-token"},
      {"screen_zoom", "1.25"},
      {"app_language", "hi"},
      {"legacy_zelkbooks_vyp_migrated", "true"},
  };
};

TEST_F(AccountResetTest, TheWipeForANewUserClearsEveryRecordOfTheAccountAndKeepsThePcsOwnSettings) {
  helper.resetEntireDatabaseForNewUser();
  for (const auto& [table, rows] : zelk::test::everyRow(db())) {
    // Some settings must survive, so this table is left to the two loops below, which go key by
    // key.
    if (table == "app_settings") continue;
    // One company remains because the wipe puts a default one in place of those it deletes.
    EXPECT_EQ(rows.size(), table == "businesses" ? 1u : 0u) << table;
  }
  EXPECT_EQ(helper.getBusiness().name, "My Business");
  for (const auto& [key, value] : accountSettings) {
    const std::optional<QString> left = helper.getSetting(key);
    // A cleared key may be gone or hold an empty string; is_registered may also read "false".
    EXPECT_TRUE(!left || left->isEmpty() || (key == "is_registered" && *left == "false"))
        << key.toStdString() << " = " << left.value_or(QString()).toStdString();
  }
  for (const auto& [key, value] : pcSettings) EXPECT_EQ(helper.getSetting(key), value) << key.toStdString();
}

// A step that fails, first, in the middle or last, leaves every row of the file as it was.
TEST_F(AccountResetTest, AWipeThatFailsAtAnyStepLeavesTheWholeFileAsItWas) {
  const struct {
    const char* name;
    const char* trigger;
  } cases[] = {
      {"the first table", "BEFORE DELETE ON invoice_items"},
      {"the documents' files", "BEFORE DELETE ON document_attachments"},
      {"the financial years", "BEFORE DELETE ON financial_years"},
      {"the settings", "BEFORE DELETE ON app_settings"},
      {"the default company", "BEFORE INSERT ON businesses"},
  };
  // SQLite fires a delete trigger once per deleted row, so an empty invoice_items would let the
  // first case pass through without a refusal. SetUp adds no lines, hence this one.
  db().exec(
      "INSERT INTO invoice_items (invoiceId, itemName, quantity, unit, unitPrice, discount, taxRate, taxAmount, "
      "totalAmount) VALUES (1, 'Soap', 1, 'pcs', 100, 0, 0, 0, 100)");
  const auto before = zelk::test::everyRow(db());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    db().exec(std::string("CREATE TRIGGER refuse ") + c.trigger + " BEGIN SELECT RAISE(ABORT, 'disk refused'); END;");
    EXPECT_THROW(helper.resetEntireDatabaseForNewUser(), sql::Error);
    // A transaction left open here would swallow the statements of the next case.
    EXPECT_FALSE(db().inTransaction());
    // The trigger name is reused, so the next CREATE TRIGGER would fail if this one stayed.
    db().exec("DROP TRIGGER refuse");
    EXPECT_EQ(zelk::test::everyRow(db()), before);
  }
}

}  // namespace
