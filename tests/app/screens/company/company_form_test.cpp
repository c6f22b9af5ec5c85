/*
 * Tests the rules behind the company form without opening a window: the company limit, the checks
 * before a save, the building of a new or edited company, and the settings written along with it.
 * CompanyFields carries the raw typed text; companyFieldsProblem returns a message or nothing, and
 * newCompany and editedCompany turn the same fields into a Business, trimming and filling in
 * defaults. The tests call these functions directly, so each rule can be checked on its own.
 */
#include "screens/company/company_form.h"
#include "widgets/theme.h"

#include <gtest/gtest.h>

namespace zelk {
namespace {

TEST(CompanyFormTest, TheLimitShowsInTheBarColourAndTheAddButton) {
  const QColor amber("#D97706");
  struct Case {
    int companies;
    QColor colour;
    const char* button;
  };
  // The cases sit on both sides of each colour change: 2 is still the success colour, 3 turns
  // amber and 5 turns to danger. Seven companies must read like five, not as "-2 slots left".
  for (const Case& c : {Case{0, theme::kSuccess, "Add Company (5 slots left)"},
                        Case{2, theme::kSuccess, "Add Company (3 slots left)"},
                        Case{3, amber, "Add Company (2 slots left)"}, Case{4, amber, "Add Company (1 slots left)"},
                        Case{5, theme::kDanger, "Max 5 Limit Reached"}, Case{7, theme::kDanger, "Max 5 Limit Reached"}}) {
    EXPECT_EQ(companyLimitColour(c.companies), c.colour) << c.companies;
    EXPECT_EQ(addCompanyButtonText(c.companies), QString::fromLatin1(c.button)) << c.companies;
  }
}

TEST(CompanyFormTest, ASaveNeedsANameAndAPhoneOrTheOwnerNumber) {
  struct Case {
    const char* name;
    const char* phone;
    const char* owner;
    const char* problem;  // empty: accepted
  };
  // The name is checked first, so a form with everything empty reports the name. A field of spaces
  // counts as empty. The owner number can stand in for a missing phone, and "12" passes because
  // the phone's length is not checked.
  for (const Case& c : {Case{"  ", "9876543210", "", "Please enter Company Name"},
                        Case{"", "", "", "Please enter Company Name"},
                        Case{"Gupta Stores", "  ", "", "Please enter Mobile Number"},
                        Case{"Gupta Stores", "", "9876543210", ""}, Case{"Gupta Stores", "12", "", ""}}) {
    CompanyFields f;
    f.name = QString::fromLatin1(c.name);
    f.phone = QString::fromLatin1(c.phone);
    const auto problem = companyFieldsProblem(f, QString::fromLatin1(c.owner));
    // No problem comes back as an empty optional. value_or turns it into a null QString, which Qt
    // treats as equal to the empty text in the table.
    EXPECT_EQ(problem.value_or(QString()), QString::fromLatin1(c.problem)) << c.name << "/" << c.phone;
  }
}

TEST(CompanyFormTest, AGstinIsCheckedAndAValidOneSetsTheState) {
  CompanyFields f;
  f.name = QStringLiteral("Gupta Stores");
  f.phone = QStringLiteral("9876543210");
  f.state = QStringLiteral("Delhi");
  // Fifteen characters long, so it passes the length check and fails on its last character, X
  // where V belongs.
  f.gstin = QStringLiteral("27AAPFU0939F1ZX");
  EXPECT_EQ(companyFieldsProblem(f, QString()).value_or(QString()),
            QStringLiteral("GSTIN: This GSTIN's last character does not match the rest: check it for a typing mistake"));
  f.gstin = QStringLiteral("27AAPFU0939F1Z");
  EXPECT_EQ(companyFieldsProblem(f, QString()).value_or(QString()),
            QStringLiteral("GSTIN: A GSTIN has 15 characters; this one has 14"));
  // Small letters and outer spaces are accepted; the company gets the trimmed, upper-case form.
  f.gstin = QStringLiteral(" 27aapfu0939f1zv ");
  EXPECT_FALSE(companyFieldsProblem(f, QString()));
  const Business b = newCompany(f, QString(), QString());
  EXPECT_EQ(b.gstin, QStringLiteral("27AAPFU0939F1ZV"));
  EXPECT_EQ(b.state, QStringLiteral("Maharashtra")) << "the GSTIN's code, not the chosen Delhi";
  Business stored;
  stored.id = 2;
  // An edit follows the same rule as a new company: the state taken from the GSTIN's leading 27
  // wins over the Delhi still in the fields.
  EXPECT_EQ(editedCompany(stored, f, QString(), QString()).state, QStringLiteral("Maharashtra"));
}

TEST(CompanyFormTest, EditingReplacesEveryFieldAndBlankingAnOptionalOneClearsIt) {
  Business stored;
  stored.id = 4;
  stored.name = QStringLiteral("Old");
  stored.email = QStringLiteral("old@shop.in");
  stored.gstin = QStringLiteral("10AAAAA0000A1Z5");
  stored.upiId = QStringLiteral("old@upi");
  stored.ownerPhone = QStringLiteral(" 9000000001 ");
  stored.state = QStringLiteral("Some Old Territory");
  CompanyFields f;
  f.name = QStringLiteral(" New Name ");
  f.phone = QString();
  f.email = QStringLiteral("   ");
  f.gstin = QString();
  f.upiId = QStringLiteral(" new@upi ");
  // With the GSTIN blanked there is no code to set the state from, so the chosen text is kept as
  // it is.
  f.state = QStringLiteral("Some Old Territory");
  f.invoicePrefix = QStringLiteral("  ");
  f.terms = QStringLiteral("  ");
  // The last two arguments are the owner number and the account's number, in that order of
  // preference. They differ here so that a mix-up would show.
  const Business edited = editedCompany(stored, f, QStringLiteral("9876543210"), QStringLiteral("9111111111"));
  EXPECT_EQ(edited.id, 4);
  EXPECT_EQ(edited.name, QStringLiteral("New Name"));
  EXPECT_EQ(edited.phone, QStringLiteral("9876543210"));  // the owner number stands in
  // A stored owner number wins over both numbers handed in, and is trimmed on the way.
  EXPECT_EQ(edited.ownerPhone, QStringLiteral("9000000001"));
  // A blanked optional field ends up with no value at all, rather than an empty string.
  EXPECT_FALSE(edited.email.has_value());
  EXPECT_FALSE(edited.gstin.has_value());
  EXPECT_EQ(edited.upiId, QStringLiteral("new@upi"));
  EXPECT_EQ(edited.state, QStringLiteral("Some Old Territory"));
  // A blank prefix falls back to the default, unlike blank terms, which stay blank.
  EXPECT_EQ(edited.invoicePrefix, QStringLiteral("INV-"));
  EXPECT_EQ(edited.terms, QString());  // blank terms are stored blank

  // Without a stored owner the handed number, then the account's, becomes it.
  stored.ownerPhone = std::nullopt;
  EXPECT_EQ(editedCompany(stored, f, QString(), QStringLiteral("9111111111")).ownerPhone, QStringLiteral("9111111111"));
  // With no number from any of the three sources the owner stays unset.
  EXPECT_FALSE(editedCompany(stored, f, QString(), QString()).ownerPhone.has_value());
}

TEST(CompanyFormTest, ANewCompanyLeavesOutEmptyFieldsAndTakesTheDefaults) {
  CompanyFields f;
  f.name = QStringLiteral("Gupta Stores");
  f.address = QStringLiteral("  ");
  // newCompany builds a company even without a phone; refusing one is the task of
  // companyFieldsProblem.
  const Business b = newCompany(f, QString(), QStringLiteral("9876543210"));
  EXPECT_FALSE(b.id.has_value());
  // The account's number becomes the owner's but is not copied into the phone.
  EXPECT_EQ(b.phone, QString());
  EXPECT_EQ(b.ownerPhone, QStringLiteral("9876543210"));
  EXPECT_FALSE(b.address.has_value());
  EXPECT_FALSE(b.email.has_value());
  // Delhi is the result when neither a state nor a GSTIN was filled in.
  EXPECT_EQ(b.state, QStringLiteral("Delhi"));
  EXPECT_EQ(b.invoicePrefix, QStringLiteral("INV-"));
  EXPECT_EQ(b.terms, QStringLiteral("1. Goods once sold will not be returned."));
}

TEST(CompanyFormTest, TheSettingsOfASaveComeInTheirOrder) {
  using Writes = std::vector<std::pair<QString, QString>>;
  struct Case {
    const char* name;
    bool current;
    QString logo, signature;
    Writes writes;
  };
  // The suffix 3 is the company's id. The three suffixed keys are written in each case, empty
  // images included, so a removed image overwrites the old one. The current company also writes
  // the keys without a suffix, and each print switch directly follows its image.
  const std::vector<Case> cases = {
      {"another company: only its own three keys", false, "LOGO", "",
       {{"business_type_3", "Services"}, {"company_logo_base64_3", "LOGO"}, {"signature_image_base64_3", ""}}},
      {"the current company with both images", true, "LOGO", "SIGN",
       {{"business_type_3", "Services"},
        {"company_logo_base64_3", "LOGO"},
        {"signature_image_base64_3", "SIGN"},
        {"company_logo_base64", "LOGO"},
        {"print_company_logo", "true"},
        {"signature_image_base64", "SIGN"},
        {"print_signature", "true"}}},
      {"the current company without images leaves the switches", true, "", "",
       {{"business_type_3", "Services"},
        {"company_logo_base64_3", ""},
        {"signature_image_base64_3", ""},
        {"company_logo_base64", ""},
        {"signature_image_base64", ""}}},
  };
  for (const Case& c : cases) {
    // Vectors compare element by element, so a changed order of writes fails just as a missing or
    // extra one does. Without an image no "false" is written, which leaves a switch as the user
    // had it.
    EXPECT_EQ(companySettingWrites(3, c.current, QStringLiteral("Services"), c.logo, c.signature), c.writes) << c.name;
  }
}

}  // namespace
}  // namespace zelk
