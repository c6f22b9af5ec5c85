/*
 * Checks which phone number counts as the owner's account, which reason is given while the cloud
 * is off, and which companies a load removes, keeps or marks with the account number. The choice
 * of the number is tested as a plain function of its inputs; the rest goes through a provider
 * loaded from a prepared store. The cleanup tests fill companies, books and settings first, load,
 * and then compare what the store was told to delete or update with what the provider lists.
 * Several need a second load, because the first works before the settings are cached.
 */
#include "state_fixture.h"

#include "providers/verified_owner.h"

#include <QtGlobal>

namespace zelk::test {
namespace {

// Holds the inputs of ownerAccountPhoneOf() and the expected answer. active is separate from
// businesses because the active company is the last source to be asked, even when the list is
// empty.
struct OwnerCase {
  std::string what;
  QHash<QString, QString> settings;
  std::optional<QString> teamUserPhone;
  std::vector<Business> businesses;
  std::optional<Business> active;
  QString expected;
};

TEST(OwnerAccountPhoneTest, FirstKnownSourceWins) {
  // Sources are tried from the top row downwards. A number is reduced to its digits and cut to the
  // last ten, so +91 98765-43210 becomes 9876543210; one with fewer digits is passed over, except
  // in the last step. For a company, an unset owner phone lets its own phone stand in, while an
  // empty one does not.
  const std::vector<OwnerCase> cases = {
      {"nothing known", {}, std::nullopt, {}, std::nullopt, ""},
      {"login phone with blanks between digit groups beats user phone",
       {{"app_login_phone", " 98765 43210 "}, {"user_phone", "9000000001"}}, std::nullopt, {}, std::nullopt,
       "9876543210"},
      {"country code is cut to the last 10 digits", {{"user_phone", "+91 98765-43210"}}, std::nullopt, {},
       std::nullopt, "9876543210"},
      {"a short login phone is skipped for the user phone",
       {{"app_login_phone", "12345"}, {"user_phone", "9000000001"}}, std::nullopt, {}, std::nullopt, "9000000001"},
      {"verified phone comes third", {{"user_phone", ""}, {"verified_phone", "9000000002"}}, std::nullopt, {},
       std::nullopt, "9000000002"},
      {"then the signed-in team user", {}, QStringLiteral("9000000003"), {company(1, "A", "9111111111")},
       std::nullopt, "9000000003"},
      {"then the first company owner phone in list order", {}, std::nullopt,
       {company(2, "B", "9111111111", "123"), company(3, "C", "9222222222", "+91 9000000004")}, std::nullopt,
       "9000000004"},
      {"then the company with the lowest id by its phone", {}, std::nullopt,
       {company(5, "Later", "9000000006"), company(4, "Earlier", "9000000005")}, std::nullopt, "9000000005"},
      {"an empty owner phone is not replaced by the phone", {}, std::nullopt,
       {company(1, "Empty owner", "9000000007", ""), company(2, "Next", "9000000008")}, std::nullopt, "9000000008"},
      {"finally the active company phone, even when short", {}, std::nullopt, {}, company(1, "Shop", "98765-432"),
       "98765432"},
      {"active company without phone", {}, std::nullopt, {}, company(1, "Shop", ""), ""},
  };
  for (const OwnerCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Stays empty when the row names no team user, which differs from a user who is signed in
    // without a phone.
    std::optional<SyncUser> user;
    if (c.teamUserPhone) {
      user = SyncUser{};
      user->name = QStringLiteral("Team");
      user->phone = *c.teamUserPhone;
    }
    EXPECT_EQ(AppProvider::ownerAccountPhoneOf(c.settings, user, c.businesses, c.active), c.expected);
  }
}

class CloudOffReasonTest : public StateTest {};

// Why the cloud is off is told in the order a user would set it up.
TEST_F(CloudOffReasonTest, NamesTheFirstMissingStep) {
  struct Case {
    QMap<QString, QString> settings;
    const char* reason;  // none: the cloud can be asked
  };
  // Settings with which the cloud can be asked. Each of the middle rows takes one away, so the
  // reason given must be for that one; the row with no settings at all must name the address, the
  // first step.
  const QMap<QString, QString> full{{"api_base_url", "https://cloud.example.test"},
                                     {"sync_api_token", "t0ken"},
                                     {"user_phone", "9876543210"},
                                     {"owner_verified", "9876543210"}};
  // Works on a copy, so full stays whole for the rows that follow and for the last one.
  const auto without = [&full](std::initializer_list<const char*> keys) {
    QMap<QString, QString> settings = full;
    for (const char* key : keys) settings.remove(QString::fromLatin1(key));
    return settings;
  };
  const Case cases[] = {
      {{}, "The cloud is off: no cloud address is set on this PC."},
      {without({"sync_api_token"}), "The cloud is off: this PC holds no access token for the cloud."},
      {without({"user_phone"}), "The cloud is off: no owner's number is signed in on this PC."},
      {without({"owner_verified"}),
       "The cloud is off: your number is not verified yet (click the cloud status at the top to confirm it with a "
       "code)."},
      {full, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason ? c.reason : "on");
    store.settings = c.settings;
    // A provider is built for each row, so settings cached for the row before cannot affect the
    // answer.
    const std::optional<QString> reason = cloudOffReason(loadedState());
    if (c.reason) {
      ASSERT_TRUE(reason.has_value());
      EXPECT_EQ(*reason, c.reason);
    } else {
      EXPECT_FALSE(reason.has_value()) << reason.value_or(QString()).toStdString();
    }
  }
}

class CompanyCleanupTest : public StateTest {
 protected:
  // A complete ten-digit account number. Without one, companies would be neither marked with an
  // owner nor removed as foreign.
  void SetUp() override { store.settings = {{"user_phone", "9876543210"}, {"is_registered", "true"}}; }
};

// The name alone would make this company a candidate for removal, but it is the last one, and the
// books must not be left without a company.
TEST_F(CompanyCleanupTest, ASingleEmptyPlaceholderIsKept) {
  store.companies = {company(1, "My Business")};
  loadedState();
  EXPECT_TRUE(store.deleted.isEmpty());
  // The first load stamps nothing yet (the account number comes from settings it has not
  // cached at that point), so the owner's list shows the company from the next load on.
  state->loadAllData(true);
  EXPECT_TRUE(store.deleted.isEmpty());
  ASSERT_EQ(state->businesses().size(), 1u);
  EXPECT_EQ(state->businesses().front().ownerPhone, QStringLiteral("9876543210"));
}

TEST_F(CompanyCleanupTest, AnEmptyPlaceholderBesideARealCompanyIsRemovedAndTheOtherBecomesActive) {
  // The name still counts as a placeholder with blanks around it and in small letters.
  store.companies = {company(1, "  my business "), company(2, "Sharma Traders", "9876543210")};
  store.company(2).invoices = {invoiceOf(InvoiceType::sale, 10)};
  // The company about to be removed is the active one, so the load has to move the choice to
  // company 2 both in the store and in the provider.
  store.activeId = 1;
  loadedState();
  EXPECT_EQ(store.deleted, QList<qint64>{1});
  ASSERT_EQ(state->businesses().size(), 1u);
  ASSERT_TRUE(state->currentBusiness());
  EXPECT_EQ(state->currentBusiness()->id, 2);
  EXPECT_EQ(store.activeId, 2);
}

TEST_F(CompanyCleanupTest, PlaceholdersThatHoldRecordsAreKept) {
  // Each row puts a single record into the placeholder; one of whatever kind is enough to keep it.
  struct Case {
    std::string what;
    std::function<void(BooksSnapshot&)> fill;
  };
  const std::vector<Case> cases = {
      {"a document", [](BooksSnapshot& b) { b.invoices = {invoiceOf(InvoiceType::estimate, 1)}; }},
      {"a party", [](BooksSnapshot& b) { b.parties = {partyOf(1, "Ramesh")}; }},
      {"an item", [](BooksSnapshot& b) { b.items = {Item{}}; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The store is shared by the rows, so books and deletions left by the row before have to go
    // first.
    store.books.clear();
    store.deleted.clear();
    // The owner phone is that of the account, so this company cannot be removed as foreign and the
    // outcome rests on the placeholder rule alone.
    Business sample = company(1, "Demo", "", QStringLiteral("9876543210"));
    sample.gstin = QStringLiteral(" 07aaaaa0000a1z5 ");
    store.companies = {sample, company(2, "Real", "9876543210", QStringLiteral("9876543210"))};
    c.fill(store.company(1));
    loadedState();
    EXPECT_TRUE(store.deleted.isEmpty());
    EXPECT_EQ(state->businesses().size(), 2u);
  }
}

TEST_F(CompanyCleanupTest, AForeignCompanyWithDocumentsIsKeptAnEmptyOneRemoved) {
  store.companies = {company(1, "Mine", "9876543210", QStringLiteral("9876543210")),
                     company(2, "Other With Books", "9123456789", QStringLiteral("+91 91234 56789")),
                     company(3, "Other Empty", "9123456780", QStringLiteral("9123456780"))};
  store.company(1).invoices = {invoiceOf(InvoiceType::sale, 1)};
  store.company(2).invoices = {invoiceOf(InvoiceType::sale, 2)};
  loadedState();
  // Company 2 belongs to another number just as company 3 does; the invoice in its books is what
  // keeps it.
  EXPECT_EQ(store.deleted, QList<qint64>{3});
  EXPECT_TRUE(state->hasPendingCloudChanges());  // the removal is pushed
}

// A message handler is a plain function pointer, so the lambda installed below can capture
// nothing. The lines therefore live in a static that it reaches through this function.
QStringList& capturedLog() {
  static QStringList lines;
  return lines;
}

TEST_F(CompanyCleanupTest, LogLinesNeverCarryAWholePhoneNumber) {
  store.companies = {company(1, "Mine", "9876543210", QStringLiteral("9876543210")),
                     company(2, "Other Empty", "9123456780", QStringLiteral("9123456780"))};
  store.company(1).invoices = {invoiceOf(InvoiceType::sale, 1)};
  // The list lives as long as the process, so lines from an earlier use have to be dropped.
  capturedLog().clear();
  const QtMessageHandler previous =
      qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& line) { capturedLog() << line; });
  loadedState();
  // The handler applies to the whole process. It is put back before the first ASSERT, which would
  // leave the test early and keep the capture in place for later tests.
  qInstallMessageHandler(previous);

  // Shows that the removal happened and its line was captured. Without it, the loop below would
  // also pass on an empty log.
  ASSERT_TRUE(capturedLog().join('\n').contains("Purging foreign company \"Other Empty\""));
  for (const QString& line : capturedLog()) {
    for (const char* phone : {"9876543210", "9123456780", "9988776655"}) {
      EXPECT_FALSE(line.contains(phone)) << line.toStdString();
    }
  }
}

TEST_F(CompanyCleanupTest, OwnerPhonesThatAreNotForeign) {
  // All three companies are empty, so a foreign owner phone would get them removed. The second
  // matches once cut to its last ten digits, and seven digits are too few to tell that the company
  // belongs to someone else.
  store.companies = {company(1, "Mine", "", QStringLiteral("9876543210")),
                     company(2, "Country code", "", QStringLiteral("+91 98765 43210")),
                     company(3, "Seven digits", "", QStringLiteral("1234567"))};
  loadedState();
  EXPECT_TRUE(store.deleted.isEmpty());
  EXPECT_FALSE(state->hasPendingCloudChanges());
}

TEST_F(CompanyCleanupTest, TheFirstLoadNeverStampsAnotherAccountsNumberOntoOurCompanies) {
  // Before any settings are cached, the account number must still come from the sign-in
  // settings, not from the other owner's company.
  store.companies = {company(1, "Mine", "9876543210"),
                     company(2, "Other Owner", "9123456789", QStringLiteral("9123456789"))};
  store.company(1).invoices = {invoiceOf(InvoiceType::sale, 1)};
  store.company(2).invoices = {invoiceOf(InvoiceType::sale, 2)};
  loadedState();
  EXPECT_EQ(store.companies[0].ownerPhone, QStringLiteral("9876543210"));
  EXPECT_EQ(store.companies[1].ownerPhone, QStringLiteral("9123456789"));
  state->loadAllData(true);
  EXPECT_TRUE(store.deleted.isEmpty());
  // The other owner's company is still in the store, as the empty list of deletions shows; it is
  // merely left out of the list given to this account.
  ASSERT_EQ(state->businesses().size(), 1u);
  EXPECT_EQ(state->businesses().front().name, "Mine");
}

TEST_F(CompanyCleanupTest, CompaniesWithoutOwnerPhoneAreStampedWithTheAccount) {
  // One owner phone is unset and the other empty, and both count as missing. The invoices below
  // keep either company from being removed as empty.
  store.companies = {company(1, "Mine", "9876543210"), company(2, "Also mine", "", QStringLiteral(""))};
  store.company(1).invoices = {invoiceOf(InvoiceType::sale, 1)};
  store.company(2).invoices = {invoiceOf(InvoiceType::sale, 2)};
  loadedState();
  ASSERT_FALSE(store.updated.empty());
  for (const Business& b : store.companies) EXPECT_EQ(b.ownerPhone, QStringLiteral("9876543210")) << b.name.toStdString();
}

TEST_F(CompanyCleanupTest, WithoutACompleteAccountNumberNothingIsStampedOrPurged) {
  store.settings.clear();
  store.companies = {company(1, "Shop", "98765432"), company(2, "Other", "", QStringLiteral("9123456789"))};
  store.company(1).invoices = {invoiceOf(InvoiceType::sale, 1)};
  store.activeId = 1;
  // Builds the provider without loading, so the list of companies can still be changed before it
  // is first read.
  makeState();
  // Not a complete number: the other company's owner phone decides instead.
  EXPECT_EQ(AppProvider::ownerAccountPhoneOf({}, std::nullopt, {company(1, "Shop", "98765432")},
                                             company(1, "Shop", "98765432")),
            "98765432");
  // The full number of company 2 would be taken as the account. With that company gone only the
  // eight digits remain: they are reported as the account phone, yet no company is marked with
  // them.
  store.companies = {company(1, "Shop", "98765432")};
  state->loadAllData();
  EXPECT_TRUE(store.updated.empty());
  EXPECT_EQ(state->ownerAccountPhone(), "98765432");
}

TEST_F(CompanyCleanupTest, RefusalToDeleteTheLastCompanyEndsTheLoadWithItsError) {
  // The store lists three placeholders but holds only one: the third deletion is refused.
  store.companies = {company(1, "My Business"), company(2, "ZelkBooks Store"), company(3, "my business")};
  loadedState();
  // The first two are gone when the third deletion fails, so that company stays. The extra
  // parentheses keep the macro from splitting the list at its comma.
  EXPECT_EQ(store.deleted, (QList<qint64>{1, 2}));
  // The error must not leave the loading flag up, or the provider would look busy from then on.
  EXPECT_FALSE(state->isLoading());
  // The next load finds one company and leaves it.
  store.deleted.clear();
  // A load after the failed one works as usual: with one company left, the rule for a single
  // placeholder applies.
  state->loadAllData();
  EXPECT_TRUE(store.deleted.isEmpty());
  EXPECT_EQ(store.companies.size(), 1u);
}

}  // namespace
}  // namespace zelk::test
