/*
 * Drives AppProvider through loading, settings, loyalty and company changes and compares its lists
 * with the saved rows. Starting data goes in as plain SQL through db(); a check through db() or
 * helper shows what was stored, one through state shows what the screens would get. Failing writes
 * are provoked in the database itself, by query_only or a trigger, so the state's own handling
 * runs. The first fixture leaves each test to create and load its state, so that rows can be
 * inserted beforehand; the second loads in SetUp.
 */
#include "database_state_fixture.h"

namespace zelk::test {
namespace {

// The state over a fresh database file with the real store, so loading, the clean-up and
// settings writes are seen as rows.
class StateOverDatabaseTest : public DatabaseStateTest {
 protected:
  // The state comes back unloaded; the test has to call loadAllData() once its rows are in place.
  std::unique_ptr<AppProvider> makeState() { return std::make_unique<AppProvider>(databaseServices()); }

  // The total serves as both subtotal and grandTotal, which agree because discount, tax and
  // round-off are 0. Returns the id of the new row.
  qint64 addDocument(qint64 company, const std::string& type, const std::string& number, double total = 100) {
    db().execute(
        "INSERT INTO invoices (invoiceNumber, type, partyName, date, subtotal, discountAmount, taxAmount, roundOff, "
        "grandTotal, paidAmount, balanceDue, paymentMode, isCancelled, business_id) "
        "VALUES (?, ?, 'P', '2026-02-01', ?, 0, 0, 0, ?, 0, 0, 'cash', 0, ?)",
        {number, type, total, total, company});
    return db().lastInsertRowId();
  }

  // The owner's phone is a RowMap and not a string so that a test can pass nullptr for a company
  // without an owner.
  qint64 addCompany(const std::string& name, const std::string& phone, const RowMap& ownerPhone) {
    db().execute(
        "INSERT INTO businesses (name, phone, owner_phone, state, invoicePrefix, terms) VALUES (?, ?, ?, 'Goa', "
        "'INV-', '')",
        {name, phone, ownerPhone});
    return db().lastInsertRowId();
  }

  // Counts the table itself, so companies that the state keeps out of its list are included.
  qint64 companyCount() { return db().queryOne("SELECT COUNT(*) AS n FROM businesses")["n"].get<qint64>(); }
};

TEST_F(StateOverDatabaseTest, AFullLoadFillsEveryListFromTheFile) {
  // The order matters: the position of each name is compared with the InvoiceType value below, and
  // the list of views follows the same order. "paymentIn", at index 4, must land in paymentIns()
  // with type 4.
  const char* kinds[] = {"sale",       "purchase",        "estimate",   "proforma",      "paymentIn",
                         "saleOrder",  "deliveryChallan", "saleReturn", "jobWork",       "paymentOut",
                         "purchaseOrder", "purchaseReturn", "expense"};
  qint64 payment = 0;
  qint64 sale = 0;
  int n = 0;
  for (const char* kind : kinds) {
    ++n;
    const qint64 id = addDocument(1, kind, "DOC-" + std::to_string(n), 100 + n);
    if (std::string(kind) == "paymentIn") payment = id;
    if (std::string(kind) == "sale") sale = id;
  }
  db().execute(
      "INSERT INTO invoice_items (invoiceId, itemName, quantity, unit, unitPrice, discount, taxRate, taxAmount, "
      "totalAmount, business_id) VALUES (?, 'Soap', 2, 'Pcs', 10, 0, 18, 3.6, 23.6, 1)",
      {sale});
  db().execute("INSERT INTO payment_links (paymentInvoiceId, salesInvoiceId, amount, date) VALUES (?, ?, 60, '')",
               {payment, sale});
  // The values are picked for the checks below: a stock of 3 under a threshold of 5 makes the item
  // low, and one customer and one supplier separate the two party lists.
  db().exec(
      "INSERT INTO parties (name, phone, type, openingBalance, currentBalance, createdAt, business_id) VALUES "
      "('Ramesh', '9000000001', 'customer', 0, 250, '2026-01-01', 1), "
      "('Gupta Wholesale', '9000000002', 'supplier', 0, -80, '2026-01-01', 1);"
      "INSERT INTO items (name, unit, salePrice, purchasePrice, taxRate, stockQuantity, lowStockThreshold, category, "
      "business_id) VALUES ('Soap', 'Pcs', 20, 10, 18, 3, 5, 'General', 1);"
      "INSERT INTO cash_transactions (type, amount, date, business_id) VALUES ('cash_in', 500, '2026-02-01', 1), "
      "('cash_out', 120, '2026-02-02', 1);"
      "INSERT INTO cheques (chequeNumber, type, partyName, bankName, amount, issueDate, status, createdAt, "
      "business_id) VALUES ('000111', 'received', 'Ramesh', 'SBI', 900, '2026-02-01', 'pending', '', 1);"
      "INSERT INTO loan_accounts (accountName, type, lenderBorrowerName, principalAmount, currentBalance, "
      "startDate, createdAt, business_id) VALUES ('Car loan', 'taken', 'HDFC', 50000, 40000, '2025-01-01', '', 1);"
      "INSERT INTO stock_transfers (itemId, itemName, fromGodownId, fromGodownName, toGodownId, toGodownName, "
      "quantity, date, business_id) VALUES (1, 'Soap', 1, 'Main Godown', 2, 'Shop', 1, '2026-02-01', 1);");

  auto state = makeState();
  state->loadAllData();

  const std::vector<const DocumentView*> lists = {
      &state->sales(),      &state->purchases(),   &state->estimates(),        &state->proformas(),
      &state->paymentIns(), &state->saleOrders(),  &state->deliveryChallans(), &state->saleReturns(),
      &state->jobWorks(),   &state->paymentOuts(), &state->purchaseOrders(),   &state->purchaseReturns(),
      &state->expenses()};
  for (int kind = 0; kind < 13; ++kind) {
    SCOPED_TRACE(kinds[kind]);
    // Has to hold before front() is called, which needs a non-empty list.
    ASSERT_EQ(lists[kind]->size(), 1u);
    EXPECT_EQ(lists[kind]->front().type, static_cast<InvoiceType>(kind));
  }
  // The item line was inserted apart from its document, so this shows that the load joins the two
  // by invoiceId.
  ASSERT_EQ(state->sales().front().items.size(), 1u);
  EXPECT_EQ(state->parties().size(), 2u);
  EXPECT_EQ(state->customers().size(), 1u);
  EXPECT_EQ(state->suppliers().size(), 1u);
  ASSERT_EQ(state->items().size(), 1u);
  EXPECT_EQ(state->lowStockItems().size(), 1u);
  EXPECT_FALSE(state->categories().empty());
  EXPECT_FALSE(state->godowns().empty());  // the default godown is made by the read
  EXPECT_EQ(state->stockTransfers().size(), 1u);
  ASSERT_FALSE(state->bankAccounts().empty());
  EXPECT_TRUE(state->selectedBankAccount());
  // 500 in less 120 out.
  EXPECT_DOUBLE_EQ(state->cashBalance(), 380);
  EXPECT_EQ(state->cashTransactions().size(), 2u);
  EXPECT_EQ(state->cheques().size(), 1u);
  EXPECT_EQ(state->loanAccounts().size(), 1u);
  // Only the customer's 250 counts. Netting the supplier's -80 against it would give 170.
  EXPECT_DOUBLE_EQ(state->dashboardMetrics().value("totalReceivables"), 250);
  // Allocations are keyed by the id of the payment, not of the sale it settles: 60 of this
  // payment's 105 is linked.
  EXPECT_DOUBLE_EQ(state->paymentAllocations().value(payment), 60);
  EXPECT_EQ(state->getSetting("is_registered"), "true");
  ASSERT_TRUE(state->currentBusiness());
  EXPECT_EQ(state->currentBusiness()->name, "Sharma Traders");
  EXPECT_FALSE(state->isLoading());
}

TEST_F(StateOverDatabaseTest, CleanupRemovesAnEmptyPlaceholderAndKeepsAForeignCompanyWithDocuments) {
  addDocument(1, "sale", "INV-001");
  // A sample company: the store lists it (it has a phone), the clean-up knows it by name.
  const qint64 placeholder = addCompany("ZelkBooks Store", "9000000000", nullptr);
  // This company belongs to another phone than the account's 9876543210 and has a document, so the
  // clean-up must leave its rows alone while the state hides it.
  const qint64 foreign = addCompany("Other Owner", "9123456789", "9123456789");
  addDocument(foreign, "sale", "INV-001");
  // The active company is the one about to be removed, so the load also has to choose another and
  // save that choice.
  helper.setActiveBusinessId(placeholder);

  auto state = makeState();
  state->loadAllData();
  EXPECT_EQ(db().queryOne("SELECT COUNT(*) AS n FROM businesses WHERE id = ?", {placeholder})["n"], 0);
  EXPECT_EQ(db().queryOne("SELECT COUNT(*) AS n FROM businesses WHERE id = ?", {foreign})["n"], 1);
  EXPECT_EQ(db().queryOne("SELECT COUNT(*) AS n FROM invoices WHERE business_id = ?", {foreign})["n"], 1);
  ASSERT_TRUE(state->currentBusiness());
  EXPECT_EQ(state->currentBusiness()->id, 1);
  EXPECT_EQ(helper.getActiveBusinessId(), 1);
  // Our own company got the account number; the other owner's list stays out of view.
  EXPECT_EQ(helper.getBusiness(1).ownerPhone, QStringLiteral("9876543210"));
  for (const Business& b : state->businesses()) EXPECT_NE(b.id, foreign);
  // Our own company and the foreign one; the hidden company is still a row.
  EXPECT_EQ(companyCount(), 2);
}

TEST_F(StateOverDatabaseTest, SettingWritesReachTheStoreUnderBothKeys) {
  auto state = makeState();
  state->loadAllData();
  EXPECT_TRUE(state->updateSetting("wa_auto_sales", "false"));
  EXPECT_EQ(helper.getSetting("wa_auto_sales"), QStringLiteral("false"));
  // One call writes a second key for this setting, so a reader of either name sees the same value.
  EXPECT_EQ(helper.getSetting("msg_trigger_sales"), QStringLiteral("false"));
  EXPECT_TRUE(state->updateSetting("print_theme", "GST Theme 1"));
  // print_theme has no partner, and no extra key appears beside it.
  EXPECT_FALSE(helper.getSetting("print_theme_alias"));

  // A store that refuses writes: the caller hears of it and the screen keeps the old value.
  db().exec("PRAGMA query_only = 1");
  // With query_only on, SQLite refuses changes on this connection but still answers reads.
  EXPECT_FALSE(state->updateSetting("print_theme", "GST Theme 3"));
  EXPECT_EQ(state->getSetting("print_theme"), "GST Theme 1");
  // Lifted before the reload, because a load can write as well: the default godown, for one, is
  // made while reading.
  db().exec("PRAGMA query_only = 0");
  state->loadAllData(true);
  // After the reload the value comes from the file, which confirms that the refused theme was not
  // saved.
  EXPECT_EQ(state->getSetting("print_theme"), "GST Theme 1");
}

TEST_F(StateOverDatabaseTest, RefusedLoyaltyWritesChangeNothingAndSaySo) {
  db().execute(
      "INSERT INTO parties (name, phone, type, openingBalance, currentBalance, loyaltyPoints, createdAt, business_id) "
      "VALUES ('Mehta', '', 'customer', 0, 0, 20, '2026-01-01', 1)");
  const qint64 party = db().lastInsertRowId();
  auto state = makeState();
  state->loadAllData();
  // Reads the saved balance and not the state's copy, so the two can be checked separately.
  auto points = [&] {
    return db().queryOne("SELECT loyaltyPoints FROM parties WHERE id = ?", {party})["loyaltyPoints"].get<double>();
  };

  // The balance is written first: a refused passbook row must take it back.
  db().exec("CREATE TEMP TRIGGER refuse BEFORE INSERT ON loyalty_transactions "
            "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
  // ABORT undoes only the failing INSERT and leaves an open transaction as it was, so the balance
  // returns from 70 to 20 only if the state rolls back the whole adjustment.
  EXPECT_THROW(state->adjustPartyLoyaltyPoints(party, QString(), 50), std::exception);
  EXPECT_DOUBLE_EQ(points(), 20);
  // The party in memory must not keep the refused points either.
  for (const Party& p : state->parties()) {
    if (p.id == party) {
      EXPECT_DOUBLE_EQ(p.loyaltyPoints, 20);
    }
  }
  EXPECT_TRUE(state->getLoyaltyTransactions().empty());
  db().exec("DROP TRIGGER refuse");
  // Taking 30 from a balance of 20 stops at 0, and the passbook row holds the -20 that was really
  // taken, so the rows still add up to the balance.
  state->adjustPartyLoyaltyPoints(party, QString(), -30);
  EXPECT_DOUBLE_EQ(points(), 0);
  ASSERT_EQ(state->getLoyaltyTransactions().size(), 1u);
  EXPECT_EQ(state->getLoyaltyTransactions()[0]["points"], -20.0);

  EXPECT_TRUE(state->updateLoyaltySettings(true, 150, 10, 1));
  db().exec("PRAGMA query_only = 1");
  // A refused settings write is reported by the return value, where a refused points adjustment
  // throws. The earn rate stays at 150 afterwards.
  EXPECT_FALSE(state->updateLoyaltySettings(true, 200, 10, 1));
  db().exec("PRAGMA query_only = 0");
  EXPECT_DOUBLE_EQ(state->loyaltyEarnRate(), 150);
}

TEST_F(StateOverDatabaseTest, TheTeamUserSurvivesAReloadThroughTheStoredSession) {
  auto state = makeState();
  state->loadAllData();
  SyncUser user;
  user.id = 3;
  user.name = QStringLiteral("Ravi");
  user.phone = QStringLiteral("9811122233");
  user.role = QStringLiteral("Salesman");
  PermissionMap grid;
  // The only permission in the map; with no "All Transactions" entry beside it, create on Sale has
  // nothing to allow it.
  grid[QStringLiteral("Sale")][QStringLiteral("view")] = true;
  user.permissions = grid;
  // Replaces the 3 given above with the id of the inserted row, and must do so before
  // setCurrentUser stores the user.
  user.id = helper.insertSyncUser(user);  // signed-in team users are rows of this PC
  state->setCurrentUser(user);
  state->loadAllData(true);
  ASSERT_TRUE(state->currentUser());
  EXPECT_EQ(state->currentUser()->name, "Ravi");
  EXPECT_TRUE(state->isSecondaryUser());
  EXPECT_TRUE(state->canAccess("Sale"));
  EXPECT_FALSE(state->canAccess("Sale", "create"));
}

}  // namespace
}  // namespace zelk::test

namespace zelk::test {
namespace {

class CompaniesOverDatabaseTest : public DatabaseStateTest {
 protected:
  std::unique_ptr<AppProvider> state;
  void SetUp() override {
    // Has to be called explicitly, since this override replaces the base SetUp.
    DatabaseStateTest::SetUp();
    state = std::make_unique<AppProvider>(databaseServices());
    state->loadAllData();
  }
  // Reads the store directly, where nullopt means that the key does not exist; the state's
  // getSetting gives an empty string for an image that is not set.
  std::optional<QString> key(const QString& name) { return helper.getSetting(name); }
  // Has no id yet; addBusiness returns the one it is given.
  Business firm(const char* name) {
    Business b;
    b.name = QString::fromLatin1(name);
    b.phone = QStringLiteral("9000000001");
    return b;
  }
};

TEST_F(CompaniesOverDatabaseTest, ThePrintedImagesFollowTheActiveCompany) {
  state->updateSetting("company_logo_base64", "LOGO-A");
  state->updateSetting("signature_image_base64", "SIGN-A");
  // Read before the new firm is added, as that firm then becomes the current one.
  const qint64 a = state->currentBusiness()->id.value();

  // A new firm starts without images; the firm it replaces keeps its own.
  const qint64 b = state->addBusiness(firm("Verma Foods"));
  // Only the plain keys were written for this firm. Its suffixed copies were made when the new
  // firm took its place, and without them the switch back could not restore the images.
  EXPECT_EQ(key(QStringLiteral("company_logo_base64_%1").arg(a)), QStringLiteral("LOGO-A"));
  EXPECT_EQ(key(QStringLiteral("signature_image_base64_%1").arg(a)), QStringLiteral("SIGN-A"));
  EXPECT_EQ(state->getSetting("company_logo_base64"), QString());
  EXPECT_EQ(state->getSetting("signature_image_base64"), QString());

  state->updateSetting("company_logo_base64", "LOGO-B");
  // The suffixed key is the firm's own copy. The plain key holds LOGO-A after the next switch, so
  // LOGO-B cannot be recovered from there.
  state->updateSetting(QStringLiteral("company_logo_base64_%1").arg(b), "LOGO-B");
  state->switchBusiness(a);
  EXPECT_EQ(state->getSetting("company_logo_base64"), QStringLiteral("LOGO-A"));
  EXPECT_EQ(state->getSetting("signature_image_base64"), QStringLiteral("SIGN-A"));
  state->switchBusiness(b);
  EXPECT_EQ(state->getSetting("company_logo_base64"), QStringLiteral("LOGO-B"));
  // The stored plain key follows the switch too, not just the value held by the state.
  EXPECT_EQ(key(QStringLiteral("company_logo_base64")), QStringLiteral("LOGO-B"));
  // This firm has no signature, so the other firm's SIGN-A must be cleared and not left showing.
  EXPECT_EQ(state->getSetting("signature_image_base64"), QString());
}

TEST_F(CompaniesOverDatabaseTest, EditingAnotherCompanyLeavesTheCurrentOneShown) {
  const qint64 a = state->currentBusiness()->id.value();
  const qint64 b = state->addBusiness(firm("Verma Foods"));
  state->switchBusiness(a);
  // Starts as a copy only because it needs some value; the loop replaces it with the entry for b.
  // Being a copy, the new name reaches the state through updateBusiness alone.
  Business other = *state->currentBusiness();
  for (const Business& c : state->businesses())
    if (c.id == b) other = c;
  other.name = QStringLiteral("Verma Foods & Sons");
  state->updateBusiness(other);
  // Saving another firm's details must not make that firm the current one.
  EXPECT_EQ(state->currentBusiness()->id, a);
  EXPECT_EQ(state->currentBusiness()->name, QStringLiteral("Sharma Traders"));
  bool listed = false;
  for (const Business& c : state->businesses()) listed = listed || c.name == QStringLiteral("Verma Foods & Sons");
  EXPECT_TRUE(listed);
}

TEST_F(CompaniesOverDatabaseTest, DeletingACompanyTakesItsOwnSettingsWithIt) {
  const qint64 a = state->currentBusiness()->id.value();
  const qint64 b = state->addBusiness(firm("Verma Foods"));
  // Planted through the store, so the test does not depend on which of these keys adding a firm
  // creates.
  for (const char* prefix : {"business_type_", "company_logo_base64_", "signature_image_base64_"})
    helper.setSetting(QString::fromLatin1(prefix) + QString::number(b), "x");
  // Moves off the new firm first, so that the company being deleted is not the active one.
  state->switchBusiness(a);
  state->deleteBusiness(b);
  // The keys must be gone, not blank: key() would return an empty string for a blank value, and
  // that counts as present.
  for (const char* prefix : {"business_type_", "company_logo_base64_", "signature_image_base64_"})
    EXPECT_FALSE(key(QString::fromLatin1(prefix) + QString::number(b))) << prefix;
  EXPECT_EQ(state->businesses().size(), 1u);
}

}  // namespace
}  // namespace zelk::test
