/*
 * Runs master data and company operations through an AppProvider that works over a real database.
 * Each test acts through `state`, then reads the result from the provider's lists, or from the
 * stored rows through `helper` and `db()`, so that a list and its table can be compared. SetUp
 * signs in, builds the provider and loads it before each test body, which is why company 1 is
 * already there to work on. Two tests make the database refuse a later write by a temporary
 * trigger, and check that the earlier writes of the same operation are gone too.
 */
#include "database_state_fixture.h"

namespace zelk::test {
namespace {

// Master data and company operations over a fresh database file.
class MasterDataTest : public DatabaseStateTest {
 protected:
  std::unique_ptr<AppProvider> state;

  // The sign-in comes first and the load last: the tests count on a current business and on filled
  // lists from their first line.
  void SetUp() override {
    signInSharmaTraders();
    AppProvider::Services services = databaseServices();
    state = std::make_unique<AppProvider>(services);
    state->loadAllData();
  }
};

TEST_F(MasterDataTest, AddsAnswerTheNewIdsAndListsFollow) {
  Party zed;
  zed.name = QStringLiteral("Zed");
  Party amit;
  amit.name = QStringLiteral("Amit");
  // Zed goes in before Amit so that insertion order and name order differ; a list that merely
  // appended would have Zed in front.
  state->addParty(zed);
  const Party added = state->addParty(amit);
  // addParty leaves its argument as it was; the new id is found on the party it returns.
  EXPECT_FALSE(amit.id);
  ASSERT_TRUE(added.id);
  ASSERT_EQ(state->parties().size(), 2u);
  EXPECT_EQ(state->parties().front().id, added.id);  // name order

  Item item;
  item.name = QStringLiteral("Soap");
  item.stockQuantity = 10;
  const qint64 itemId = state->addItem(item);
  ASSERT_EQ(state->items().size(), 1u);
  EXPECT_EQ(state->items().front().id, itemId);

  EXPECT_GT(state->addCategory(QStringLiteral("Soaps")), 0);
  // "Soaps" exists from the line above, so both calls must answer its id, whatever the case of the
  // letters and whichever call runs first.
  EXPECT_EQ(state->addCategory(QStringLiteral("soaps")), state->addCategory(QStringLiteral("Soaps")));

  Godown first;
  first.name = QStringLiteral("Front");
  Godown second;
  second.name = QStringLiteral("Back");
  const qint64 from = state->addGodown(first);
  const qint64 to = state->addGodown(second);
  // Two transfers of one item, 3 and then 2.5, go between the godowns. The item's own stock must
  // still be 10 at the end, since a transfer moves goods without changing how many there are.
  StockTransfer transfer;
  transfer.itemId = itemId;
  transfer.itemName = item.name;
  transfer.fromGodownId = from;
  transfer.toGodownId = to;
  transfer.quantity = 3;
  transfer.date = QStringLiteral("2026-03-01");
  EXPECT_GT(state->recordStockTransfer(transfer), 0);
  EXPECT_EQ(state->stockTransfers().size(), 1u);
  transfer.quantity = 2.5;
  transfer.notes = QStringLiteral("second");
  const qint64 newest = state->recordStockTransfer(transfer);
  // The list the write leaves is the one a reload reads: newest first, as stored.
  const std::vector<StockTransfer> kept = state->stockTransfers();
  // `kept` is a copy, so the reload cannot change it. The rows are compared as whole maps, in
  // order, which catches a field or a position that the list in memory holds differently from the
  // table.
  state->loadGodowns();
  ASSERT_EQ(kept.size(), state->stockTransfers().size());
  for (size_t i = 0; i < kept.size(); ++i) {
    EXPECT_EQ(kept[i].toMap(), state->stockTransfers()[i].toMap()) << i;
  }
  EXPECT_EQ(kept.front().id, newest);
  state->deleteGodown(to);
  EXPECT_EQ(state->stockTransfers().size(), 2u) << "the log keeps a deleted godown's records";
  EXPECT_EQ(state->items().front().stockQuantity, 10);
  EXPECT_TRUE(state->hasPendingCloudChanges());

  state->deleteParty(*added.id);
  EXPECT_EQ(state->parties().size(), 1u);
}

// Company 1, Second Shop and the three shops of the loop make five, and the sixth is refused. A
// refused company must not become the active one, so the active id is taken before the attempt and
// compared after it.
TEST_F(MasterDataTest, ANewCompanyIsStampedWithTheAccountAndBecomesActive) {
  Business business;
  business.name = QStringLiteral("Second Shop");
  business.state = QStringLiteral("Goa");
  const qint64 id = state->addBusiness(business);
  ASSERT_TRUE(state->currentBusiness());
  EXPECT_EQ(state->currentBusiness()->id, id);
  EXPECT_EQ(state->currentBusiness()->ownerPhone, QStringLiteral("9876543210"));

  for (int i = 0; i < 3; ++i) {
    business.name = QStringLiteral("Shop %1").arg(i);
    state->addBusiness(business);
  }
  business.name = QStringLiteral("One Too Many");
  const auto active = state->currentBusiness()->id;
  EXPECT_THROW(state->addBusiness(business), std::runtime_error);
  EXPECT_EQ(state->currentBusiness()->id, active);

  state->switchBusiness(1);
  EXPECT_EQ(state->currentBusiness()->id, 1);
}

// The signal is counted through the exception: the failed delete must still emit `changed` exactly
// once, so whatever listens is not left waiting.
TEST_F(MasterDataTest, DeletingTheOnlyCompanyFailsAndStillNotifies) {
  int notices = 0;
  QObject::connect(state.get(), &AppProvider::changed, [&] { ++notices; });
  EXPECT_THROW(state->deleteBusiness(1), std::runtime_error);
  EXPECT_EQ(notices, 1);
}

TEST_F(MasterDataTest, OpeningAYearRestartsTheSaleNumbersUnderItsPrefix) {
  // A sale numbered 41, dated before the new year, is stored straight by SQL. Numbering that
  // simply ran on would answer 042; under the new prefix no sale exists yet, so the answer is 001.
  db().execute(
      "INSERT INTO invoices (invoiceNumber, type, partyName, date, subtotal, discountAmount, taxAmount, roundOff, "
      "grandTotal, paidAmount, balanceDue, paymentMode, isCancelled, business_id) "
      "VALUES ('INV-041', 'sale', 'P', '2025-03-30', 10, 0, 0, 0, 10, 10, 0, 'cash', 0, 1)");
  state->openFinancialYear(QDateTime(QDate(2025, 4, 1), QTime(0, 0)), QString());
  EXPECT_EQ(state->getNextInvoiceNumber(state->currentBusiness()->invoicePrefix), QStringLiteral("INV-25-26-001"));
}

// 1 February 2026 falls in the year from April 2025 to March 2026, so the prefix says 25-26 and
// the end is 31 March 2026. Closing a second time, with no year open, must do nothing and not
// throw.
TEST_F(MasterDataTest, OpeningAYearInFebruaryNamesTheYearThatHoldsIt) {
  state->openFinancialYear(QDateTime(QDate(2026, 2, 1), QTime(0, 0)), QString());
  EXPECT_EQ(state->currentBusiness()->invoicePrefix, QStringLiteral("INV-25-26-"));
  ASSERT_TRUE(helper.getCurrentFinancialYear());
  EXPECT_EQ(helper.getCurrentFinancialYear()->endDate.date(), QDate(2026, 3, 31));
  state->closeFinancialYear();
  EXPECT_FALSE(helper.getCurrentFinancialYear());
  EXPECT_NO_THROW(state->closeFinancialYear());
}

// The disk fills at the year's row and refuses every write after it: the prefix written
// before the year goes back with it, where a later write to put it back would fail too.
TEST_F(MasterDataTest, AYearThatCannotBeStoredLeavesNeitherItNorItsPrefix) {
  const QString prefix = state->currentBusiness()->invoicePrefix;
  // RAISE(FAIL) stops the insert but keeps what the trigger had already written, so the row in
  // disk_full stays and the second trigger then refuses updates of businesses. The prefix update
  // that comes before the year still passes, because disk_full is empty at that point. A
  // correcting update afterwards could not pass; undoing the whole transaction can.
  db().exec(
      "CREATE TEMP TABLE disk_full (x); "
      "CREATE TEMP TRIGGER year_fills_the_disk BEFORE INSERT ON financial_years BEGIN "
      "INSERT INTO disk_full VALUES (1); SELECT RAISE(FAIL, 'database or disk is full'); END; "
      "CREATE TEMP TRIGGER full_disk_refuses BEFORE UPDATE ON businesses WHEN EXISTS (SELECT 1 FROM disk_full) BEGIN "
      "SELECT RAISE(ABORT, 'database or disk is full'); END;");
  EXPECT_THROW(state->openFinancialYear(QDateTime(QDate(2025, 4, 1), QTime(0, 0)), QString()), std::runtime_error);
  db().exec("DROP TRIGGER temp.year_fills_the_disk; DROP TRIGGER temp.full_disk_refuses; DROP TABLE temp.disk_full;");
  EXPECT_FALSE(helper.getCurrentFinancialYear());
  // The prefix is checked in the stored row and in the provider's current business, since either
  // could keep the new one alone.
  EXPECT_EQ(helper.getBusiness().invoicePrefix, prefix);
  EXPECT_EQ(state->currentBusiness()->invoicePrefix, prefix);
}

// A payment into a bank is two records, the document and its passbook row. The first half checks
// that they agree, the second refuses the passbook row and checks that the document is not left
// without it.
TEST_F(MasterDataTest, APaymentAndItsBankRowAreWrittenTogetherOrNotAtAll) {
  BankAccount account;
  account.accountDisplayName = QStringLiteral("HDFC");
  account.bankName = QStringLiteral("HDFC");
  account.openingBalance = 1000;
  account.currentBalance = 1000;
  state->addBankAccount(account);
  ASSERT_TRUE(state->selectedBankAccount());
  const qint64 accountId = *state->selectedBankAccount()->id;
  // Reads the stored balance at each call and not the provider's copy, so a balance changed only
  // in memory does not pass.
  auto balance = [&] {
    return helper.database().queryOne("SELECT currentBalance FROM bank_accounts WHERE id = ?", {accountId})
        ["currentBalance"].get<double>();
  };
  const double before = balance();

  AppProvider::PaymentArgs payment;
  payment.bankAccountId = accountId;
  payment.date = QStringLiteral("2026-03-01");
  payment.partyName = QStringLiteral("Amit");
  payment.amount = 250;
  payment.paymentMode = PaymentMode::upi;
  const qint64 id = state->recordPaymentIn(payment);
  ASSERT_EQ(state->paymentIns().size(), 1u);
  EXPECT_EQ(state->paymentIns().front().invoiceNumber, QStringLiteral("REC-001"));
  const auto rows = helper.getBankTransactions(accountId);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].linkedInvoiceId, id);
  EXPECT_EQ(rows[0].notes, QStringLiteral("Payment-In REC-001 (Amit)"));
  EXPECT_DOUBLE_EQ(balance(), before + 250);

  helper.database().execute(
      "CREATE TEMP TRIGGER refuse_bank BEFORE INSERT ON bank_transactions BEGIN SELECT RAISE(ABORT, 'bank refused'); "
      "END");
  EXPECT_THROW(state->recordPaymentIn(payment), std::exception);
  helper.database().execute("DROP TRIGGER refuse_bank");
  // The reload matters: a payment stored without its bank row would now turn up as a second entry,
  // even if the list in memory had not shown it.
  state->loadAllData(true);
  EXPECT_EQ(state->paymentIns().size(), 1u);
  EXPECT_DOUBLE_EQ(balance(), before + 250);
}

// The notes are joined with " | " in the order category, reference, type, and an empty part is
// left out together with its label. The three expenses take EXP-001 to EXP-003, so the next number
// is EXP-004.
TEST_F(MasterDataTest, ExpenseNotesJoinTheirParts) {
  const struct {
    const char* reference;
    const char* notes;
    const char* stored;
  } cases[] = {{"R1", "Type: Direct", "Category: Rent | Ref: R1 | Type: Direct"},
               {"", "Type: Direct", "Category: Rent | Type: Direct"},
               {"", "", "Category: Rent"}};
  for (const auto& c : cases) {
    const qint64 id = state->recordExpense(QStringLiteral("Rent"), QStringLiteral("2026-03-01"),
                                           QString::fromLatin1(c.notes), QString(), PaymentMode::cash, 100,
                                           QString::fromLatin1(c.reference));
    const auto& expenses = state->expenses();
    const auto it = std::find_if(expenses.begin(), expenses.end(), [id](const Invoice& e) { return e.id == id; });
    ASSERT_NE(it, expenses.end());
    EXPECT_EQ(it->notes, QString::fromUtf8(c.stored));
    EXPECT_EQ(it->partyName, QStringLiteral("Rent"));
  }
  EXPECT_EQ(state->getNextInvoiceNumber(QStringLiteral("EXP-")), QStringLiteral("EXP-004"));
}

// A sale of 450 earns 4 points, the fraction being dropped. Cancelling brings the balance back to
// 0 and leaves one "adjusted" row in the ledger to account for it.
TEST_F(MasterDataTest, LoyaltyOfACancelledSaleIsTakenBackInTheLedger) {
  Party amit;
  amit.name = QStringLiteral("Amit");
  const Party party = state->addParty(amit);
  Invoice sale;
  sale.type = InvoiceType::sale;
  sale.invoiceNumber = QStringLiteral("INV-001");
  sale.partyId = party.id;
  sale.partyName = party.name;
  sale.date = QStringLiteral("2026-03-01");
  sale.subtotal = sale.grandTotal = sale.balanceDue = 450;
  sale.paymentMode = PaymentMode::credit;
  const qint64 id = state->createInvoice(sale);
  state->processInvoiceLoyalty(sale.date, id, sale.invoiceNumber, *party.id, party.name, 450, 0);
  EXPECT_DOUBLE_EQ(state->parties().front().loyaltyPoints, 4);
  state->cancelInvoice(id);
  EXPECT_DOUBLE_EQ(state->parties().front().loyaltyPoints, 0);
  EXPECT_EQ(state->getLoyaltyTransactions(QStringLiteral("adjusted")).size(), 1u);
}

}  // namespace
}  // namespace zelk::test
