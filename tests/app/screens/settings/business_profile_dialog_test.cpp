/*
 * Drives the company profile form from opening to saving and checks the result in the database,
 * the state and the messages shown. Each test opens the form for an existing company, or for none
 * to create a new firm, edits fields found by object name and calls save() directly. A successful
 * save is then read back through the helper, while a refused one must leave the stored data and
 * the form as they were. The last tests measure the layout at several window widths.
 */
#include "screens/settings/business_profile_dialog.h"
#include "branding_fixture.h"
#include "screens/shared/brand_image_block.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace zelk::test {
namespace {

class BusinessProfileDialogTest : public BrandingScreenTest {
 protected:
  std::unique_ptr<BusinessProfileDialog> dialog;

  void TearDown() override {
    // The dialog is built on the window, so it has to go first: a window destroyed earlier deletes
    // its child widgets, and the unique_ptr would then delete the dialog a second time.
    dialog.reset();
    BrandingScreenTest::TearDown();
  }
  // An empty company opens the new-firm form. The old dialog is dropped before host() replaces the
  // window it stood on, so a test may call this repeatedly.
  BusinessProfileDialog& open(const std::optional<Business>& company, QSize size = {1280, 800}) {
    dialog.reset();
    host(size.width(), size.height());
    dialog = std::make_unique<BusinessProfileDialog>(window.get(), *state, company, picker());
    dialog->show();
    settle();
    return *dialog;
  }
  // Gives null for an unknown name, and the callers use the result unchecked, so the name must
  // match the form's object names exactly.
  QLineEdit* field(const char* name) const { return dialog->findChild<QLineEdit*>(QString::fromLatin1(name)); }
  QPlainTextEdit* terms() const { return dialog->findChild<QPlainTextEdit*>(QStringLiteral("profile:terms")); }
  void fillAll(const QString& text) {
    for (QLineEdit* edit : dialog->findChildren<QLineEdit*>()) {
      // Only line edits whose name starts with "profile:" are filled, which leaves helper edits
      // inside other widgets alone. The terms are a plain text edit and need their own call.
      if (edit->objectName().startsWith(QStringLiteral("profile:"))) edit->setText(text);
    }
    terms()->setPlainText(text);
  }
  // Read from the database, not from the state, so a value that was only changed in memory does
  // not pass.
  Business storedCompany(qint64 id) { return helper.getBusiness(id); }
};

TEST_F(BusinessProfileDialogTest, EmptyOrBlankFieldsSaveTheDefaultsAndSpacesAreTrimmed) {
  // An empty field and one of three spaces must lead to the same stored company.
  for (const QString& blank : {QString(), QStringLiteral("   ")}) {
    open(state->currentBusiness());
    fillAll(blank);
    ASSERT_TRUE(dialog->save());
    const Business b = storedCompany(1);
    EXPECT_EQ(b.name, QStringLiteral("My Business"));
    EXPECT_EQ(b.state, QStringLiteral("Bihar")) << "the State is a choice: it keeps the company's";
    EXPECT_EQ(b.invoicePrefix, QStringLiteral("INV-"));
    EXPECT_EQ(b.terms, QStringLiteral("1. Goods once sold will not be returned."));
    EXPECT_EQ(b.phone, QString());
    // Optional fields have to come back without a value, not with an empty string; the phone above
    // is a plain string and is just empty.
    for (const auto& optional : {b.tagline, b.email, b.address, b.gstin, b.upiId, b.bankName, b.bankAccountNo, b.bankIfsc})
      EXPECT_FALSE(optional.has_value()) << optional.value_or(QString()).toStdString();
    // Both rounds update company 1; a save that added a company instead would raise this count.
    EXPECT_EQ(helper.getAllBusinesses().size(), 1u);
    EXPECT_EQ(messageIn(window.get()), QStringLiteral("✓ Company profile updated and saved successfully!"));
  }
  open(state->currentBusiness());
  field("profile:name")->setText(QStringLiteral("  Gupta Stores  "));
  field("profile:gstin")->setText(QStringLiteral(" 10ABCDE1234F1ZF "));
  // Only the outer spaces and the trailing line break go; the break between the two terms must
  // survive.
  terms()->setPlainText(QStringLiteral("  1. Cash only.\n2. No returns.  \n"));
  ASSERT_TRUE(dialog->save());
  EXPECT_EQ(state->currentBusiness()->name, QStringLiteral("Gupta Stores"));
  EXPECT_EQ(storedCompany(1).gstin, QStringLiteral("10ABCDE1234F1ZF"));
  EXPECT_EQ(storedCompany(1).terms, QStringLiteral("1. Cash only.\n2. No returns."));

  // A typed GSTIN that fails the check is refused with the reason, and nothing is stored.
  open(state->currentBusiness());
  // The new name is valid by itself. It is changed together with the bad GSTIN to show that one
  // refused field holds back the whole save.
  field("profile:name")->setText(QStringLiteral("Gupta & Sons"));
  // Counting from 1, the 14th character here is K, where the accepted number above has Z.
  field("profile:gstin")->setText(QStringLiteral("10ABCDE1234F1KF"));
  EXPECT_FALSE(dialog->save());
  EXPECT_EQ(messageIn(dialog.get()), QStringLiteral("GSTIN: The 14th character of a GSTIN is Z, 1 to 9 or A to J; \"K\" is none"));
  EXPECT_EQ(storedCompany(1).name, QStringLiteral("Gupta Stores"));
  EXPECT_EQ(storedCompany(1).gstin, QStringLiteral("10ABCDE1234F1ZF"));
}

// A company numbering without a prefix opens as "None" and an unchanged save keeps it so.
TEST_F(BusinessProfileDialogTest, NoPrefixStaysNoPrefix) {
  Business company = *state->currentBusiness();
  company.invoicePrefix.clear();
  state->updateBusiness(company);
  open(state->currentBusiness());
  // The word "None" stands for an empty prefix in the form. A blank field could not do so, because
  // blank saves "INV-", as the test above shows.
  EXPECT_EQ(field("profile:prefix")->text(), QStringLiteral("None"));
  ASSERT_TRUE(dialog->save());
  EXPECT_EQ(storedCompany(1).invoicePrefix, QString());
  open(state->currentBusiness());
  // Typing over "None" gives the company a prefix again, trimmed like the other fields.
  field("profile:prefix")->setText(QStringLiteral(" BILL- "));
  ASSERT_TRUE(dialog->save());
  EXPECT_EQ(storedCompany(1).invoicePrefix, QStringLiteral("BILL-"));
}

TEST_F(BusinessProfileDialogTest, TheFormOpensWithTheCompanyOrTheNewFirmDefaults) {
  const QString twoLines = QStringLiteral("1. Goods once sold will not be returned.\n2. Payment terms: Due on receipt.");
  struct Case {
    const char* name;
    std::optional<QString> terms;  // none: no company given
    QString shown;
  };
  // A company whose terms are empty is shown the same two lines as a new firm. This differs from
  // saving a blank terms field, which stores the first line only.
  for (const Case& c : {Case{"new firm", std::nullopt, twoLines}, Case{"company without terms", QString(), twoLines},
                        Case{"company with terms", QStringLiteral("Net 15 days"), QStringLiteral("Net 15 days")}}) {
    std::optional<Business> company;
    if (c.terms) {
      company = state->currentBusiness();
      company->terms = *c.terms;
    }
    open(company);
    EXPECT_EQ(terms()->toPlainText(), c.shown) << c.name;
    EXPECT_EQ(field("profile:prefix")->text(), QStringLiteral("INV-")) << c.name;
    // The presence of terms in the case also says whether a company was given, so it decides the
    // expected name and button text as well.
    EXPECT_EQ(field("profile:name")->text(), c.terms ? QStringLiteral("Sharma Traders") : QString()) << c.name;
    EXPECT_EQ(dialog->findChild<QPushButton*>(QStringLiteral("profileSave"))->text(),
              c.terms ? QStringLiteral("Save Business Details") : QStringLiteral("Save New Firm"))
        << c.name;
  }
}

TEST_F(BusinessProfileDialogTest, ANewFirmGetsItsLogoUnderItsOwnIdAndTheFormerCompanyKeepsItsOwn) {
  const QString logoA = base64Png(30, 30, Qt::red);
  state->updateSetting("company_logo_base64", logoA);
  // The logo of the open company lives under two keys, the plain one and one ending in its id,
  // here 1. The test follows both through the creation of a second company.
  state->updateSetting("company_logo_base64_1", logoA);
  open(std::nullopt);
  // Set after the form was opened; the picker looks at it only when upload() asks.
  willPick(pngBytes(40, 40, Qt::magenta));
  dialog->logoBlock()->upload();
  // Held in the form until the firm exists: company A's keys are untouched meanwhile.
  EXPECT_EQ(stored("company_logo_base64"), logoA);
  EXPECT_TRUE(dialog->logoBlock()->hasImage());
  field("profile:name")->setText(QStringLiteral("Verma & Co"));
  // Taken after the upload, so the difference below counts only pushes started by the save.
  const int pushes = sync.backupCalls;
  ASSERT_TRUE(dialog->save());

  const qint64 id = currentId();
  // Ends the test here if no new company became current, since the key checks below would
  // otherwise look at company 1.
  ASSERT_NE(id, 1);
  EXPECT_EQ(state->currentBusiness()->name, QStringLiteral("Verma & Co"));
  EXPECT_EQ(colourOf(stored(QStringLiteral("company_logo_base64_%1").arg(id))), QColor(Qt::magenta));
  // The plain key follows the company now open, so it changes to magenta while the key of company
  // 1 below stays red.
  EXPECT_EQ(colourOf(stored("company_logo_base64")), QColor(Qt::magenta));
  EXPECT_EQ(stored("print_company_logo"), QStringLiteral("true"));
  EXPECT_EQ(stored("company_logo_base64_1"), logoA);
  EXPECT_EQ(sync.backupCalls, pushes + 1);  // the forced push of the logo

  // A company handed over without an id is a new firm too; it never lands on another id.
  Business withoutId = *state->currentBusiness();
  // A copy of the second company with its id taken out. Were the form to fall back on the current
  // id, "Verma & Co" would be renamed and the count would stay at 2.
  withoutId.id = std::nullopt;
  withoutId.name = QStringLiteral("Third Firm");
  open(withoutId);
  ASSERT_TRUE(dialog->save());
  EXPECT_EQ(helper.getAllBusinesses().size(), 3u);
  EXPECT_EQ(storedCompany(id).name, QStringLiteral("Verma & Co"));
  EXPECT_EQ(storedCompany(1).name, QStringLiteral("Sharma Traders"));
}

TEST_F(BusinessProfileDialogTest, AFirmBeyondTheFifthIsRefusedInRedAndTheFormStays) {
  // Company 1 exists already, so adding numbers 2 to 5 reaches the limit of five.
  for (int i = 2; i <= 5; ++i) {
    Business b;
    b.name = QStringLiteral("Firm %1").arg(i);
    state->addBusiness(b);
  }
  // Gives a known starting point: the check for id 1 at the end then shows that the refused save
  // did not switch companies.
  state->switchBusiness(1);
  open(std::nullopt);
  field("profile:name")->setText(QStringLiteral("Sixth"));
  EXPECT_FALSE(dialog->save());
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(field("profile:name")->text(), QStringLiteral("Sixth"));
  EXPECT_EQ(messageIn(dialog.get()), QStringLiteral("Error saving company profile: Maximum limit reached: 1 mobile "
                                                    "number can manage up to 5 companies."));
  EXPECT_EQ(helper.getAllBusinesses().size(), 5u);
  EXPECT_EQ(currentId(), 1);
}

TEST_F(BusinessProfileDialogTest, Below800PixelsTheFormFillsTheWindow) {
  struct Case {
    QSize window;
    bool narrow;
    QSize dialog;
    const char* shot;
  };
  // 799 is the last narrow width and 800 the first wide one. At 799 the dialog takes the full 799
  // by 700; in both wide cases it is 48 pixels lower than the window, 652 of 700 and 752 of 800.
  for (const Case& c : {Case{{799, 700}, true, {799, 700}, "business_profile_narrow"},
                        Case{{800, 700}, false, {720, 652}, nullptr},
                        Case{{1280, 800}, false, {1000, 752}, "business_profile_wide"}}) {
    open(state->currentBusiness(), c.window);
    EXPECT_EQ(dialog->isNarrow(), c.narrow) << c.window.width();
    EXPECT_EQ(dialog->size(), c.dialog) << c.window.width();
    EXPECT_EQ(dialog->logoBlock()->isNarrow(), c.narrow);
    // Wide: name and tagline share a line; narrow: each stands alone.
    const int nameY = field("profile:name")->mapTo(dialog.get(), QPoint()).y();
    const int taglineY = field("profile:tagline")->mapTo(dialog.get(), QPoint()).y();
    EXPECT_EQ(nameY == taglineY, !c.narrow) << c.window.width();
    // The 800 pixel case has no picture name and ends here, after the size checks.
    if (!c.shot) continue;
    // Stored while the form is open, so the logo block has to pick up the change without being
    // reopened. The narrow block keeps its upload hint even with a logo set.
    state->updateSetting("company_logo_base64", base64Png(64, 64, QColor("#1D4ED8")));
    settle();
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("profileTitle"))->toolTip(),
              QStringLiteral("Business Profile & Company Details"));
    EXPECT_EQ(dialog->logoBlock()->findChild<QLabel*>(QStringLiteral("brandStatus"))->text(),
              c.narrow ? QStringLiteral("Upload company logo for invoices") : QStringLiteral("Custom logo active"));
    screenshot(dialog.get(), QString::fromLatin1(c.shot));
  }
}

TEST_F(BusinessProfileDialogTest, TheLabelsOfALineStayLevelWhenTheStateNoteShows) {
  open(state->currentBusiness());
  auto labelTop = [&](const QString& text) {
    for (QLabel* label : dialog->findChildren<QLabel*>())
      if (label->text() == text) return label->mapTo(dialog.get(), QPoint()).y();
    // A label that is not found records a failure and the test goes on. Without it, three missing
    // labels would all give -1 and compare as level.
    ADD_FAILURE() << text.toStdString();
    return -1;
  };
  const QString line[] = {QStringLiteral("GSTIN (Goods and Services Tax ID)"), QStringLiteral("State (Place of Supply)"),
                          QStringLiteral("Invoice Prefix")};
  // An empty GSTIN hides the note under the State and a filled one shows it. The note adds height
  // to one column only, which must not push the labels or fields of its neighbours out of line.
  for (const char* gstin : {"", "27AAPFU0939F1ZV"}) {
    field("profile:gstin")->setText(QString::fromLatin1(gstin));
    settle();
    auto* note = dialog->findChild<QLabel*>(QStringLiteral("profile:state:gstinNote"));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->isVisible(), *gstin != 0);
    for (const QString& label : line) EXPECT_EQ(labelTop(label), labelTop(line[0])) << label.toStdString() << " with " << gstin;
    EXPECT_EQ(field("profile:prefix")->mapTo(dialog.get(), QPoint()).y(),
              field("profile:gstin")->mapTo(dialog.get(), QPoint()).y());
  }
}

}  // namespace
}  // namespace zelk::test
