/*
 * Works the sign-in screen as a user would, from the number through an optional code and the
 * company profile to the passcode offer, and checks what each step shows and stores. Without a
 * cloud address the number alone starts the flow on this PC; with one, a code has to confirm it,
 * and the fixture's sync object decides what a pull finds. A test that changes the database
 * directly loads a new provider before it makes a screen. Other tests cover the carousel's motion,
 * the layouts, the legal sheets, and the rules for PINs and company defaults.
 */
#include "screens/auth/login_onboarding_screen.h"
#include "auth_fixture.h"
#include "screens/auth/company_profile_form.h"
#include "screens/auth/legal_sheet.h"
#include "screens/auth/otp_form.h"
#include "screens/auth/passcode_offer_dialog.h"
#include "screens/auth/phone_form.h"
#include "screens/auth/welcome_carousel.h"
#include "screens/shared/setup_pin_dialog.h"
#include "support/mouse_drag.h"
#include "widgets/flow_layout.h"
#include "widgets/slide_pager.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QToolButton>

namespace zelk::test {
namespace {

// Adds a screen wired to the fixture's clock and timers, widget lookups that report a missing
// name, and short reads of the database.
class LoginOnboardingTest : public AuthTest {
 protected:
  // Clock, timers and PIN cost are overwritten whatever the caller passes; the other services stay
  // as given. The width picks the layout: 600 opens on the carousel, 1366 on the two panels with
  // the number form.
  std::unique_ptr<LoginOnboardingScreen> makeScreen(int width, LoginOnboardingScreen::Services services = {}) {
    services.clock = &clock;
    services.timers = &timers;
    services.pinIterations = kCheapPin;
    auto screen = std::make_unique<LoginOnboardingScreen>(*state, services);
    screen->resize(width, 860);
    screen->show();
    QApplication::processEvents();
    return screen;
  }
  // A missing widget is recorded as a failure, but the test is not stopped and null comes back.
  // Tests that expect a widget to be absent therefore use plain findChild.
  template <typename T>
  static T* child(QWidget* w, const char* name) {
    T* found = w->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  // Asks the screen for its form on each call, so it works for whichever step or layout shows the
  // number at that moment.
  static void typeNumber(LoginOnboardingScreen& s, const QString& number) {
    child<QLineEdit>(s.phoneForm(), "phoneField")->setText(number);
  }
  // The profile mixes three kinds of editor. A cast that does not fit gives null and is skipped,
  // so a field of another kind is left unchanged without a failure.
  static void setField(LoginOnboardingScreen& s, const char* key, const QString& value) {
    QWidget* field = s.profileForm()->field(QString::fromLatin1(key));
    if (auto* line = qobject_cast<QLineEdit*>(field)) line->setText(value);
    if (auto* text = qobject_cast<QPlainTextEdit*>(field)) text->setPlainText(value);
    if (auto* combo = qobject_cast<QComboBox*>(field)) combo->setCurrentText(value);
  }
  // From the number step to the profile, on a PC without a cloud address.
  void startOnThisPc(LoginOnboardingScreen& s, const QString& number = QStringLiteral("9876543210")) {
    // Sets the step directly, so the helper does not depend on whether the screen opened on the
    // carousel or on the number form.
    s.setStep(LoginOnboardingScreen::kPhone);
    typeNumber(s, number);
    child<QPushButton>(s.phoneForm(), "startOnThisPcButton")->click();
    // A failed ASSERT leaves only this helper; the calling test runs on.
    ASSERT_EQ(s.step(), LoginOnboardingScreen::kProfile);
  }
  // Ordered by id, so the same row comes back even if there are several companies.
  RowMap company() { return db().queryOne("SELECT * FROM businesses ORDER BY id LIMIT 1"); }
  // A value that is not text, such as NULL or a number, reads as an empty string, so the callers
  // can compare without checking the type first.
  std::string text(const RowMap& row, const char* key) { return row[key].is_string() ? row[key].get<std::string>() : ""; }
  // A table name cannot be bound as a parameter, so it is joined into the SQL; pass literals only.
  qint64 count(const char* table) {
    return db().queryOne(std::string("SELECT COUNT(*) AS n FROM ") + table)["n"].get<qint64>();
  }
};

// Ten characters are not enough for the tick: "98765 4321" has ten but only nine digits, and
// "abcdefghij" has none. The valid number comes first, so the tick also has to go out again.
TEST_F(LoginOnboardingTest, OnlyTenDigitsGetTheTick) {
  auto screen = makeScreen(600);
  child<QToolButton>(screen->carousel(), "carouselSkip")->click();
  ASSERT_EQ(screen->step(), LoginOnboardingScreen::kPhone);
  // isVisible() is true only when the parents are shown too, hence the move to the number step
  // beforehand.
  auto* tick = child<QWidget>(screen->phoneForm(), "phoneCheck");
  const std::pair<const char*, bool> cases[] = {
      {"9876543210", true}, {"abcdefghij", false}, {"98765 4321", false}, {"987654321", false}, {"98765abcde", false}};
  for (const auto& [typed, shown] : cases) {
    typeNumber(*screen, typed);
    EXPECT_EQ(tick->isVisible(), shown) << typed;
  }
}

// The button and the click apply different rules: ten characters enable the button, but only ten
// digits pass the click. Nothing is registered until a profile is accepted, and the flow ends only
// after the passcode dialogs.
TEST_F(LoginOnboardingTest, ANewOwnerStartsOnThisPcWithTheDefaultCompanyAndAPinRecord) {
  auto screen = makeScreen(600);
  // Made before the first click, because a spy misses signals sent before it exists.
  QSignalSpy finished(screen.get(), &SignInScreen::flowFinished);
  ASSERT_NE(screen->carousel(), nullptr) << "narrow windows open on the carousel";
  child<QToolButton>(screen->carousel(), "carouselSkip")->click();
  ASSERT_EQ(screen->step(), LoginOnboardingScreen::kPhone);

  auto* start = child<QPushButton>(screen->phoneForm(), "startOnThisPcButton");
  EXPECT_FALSE(child<QPushButton>(screen->phoneForm(), "getOtpButton")->isEnabled()) << "no cloud address: no codes";
  EXPECT_TRUE(child<QLabel>(screen->phoneForm(), "noCloudNote")->isVisible());
  typeNumber(*screen, "987654321");
  EXPECT_FALSE(start->isEnabled()) << "nine characters";
  typeNumber(*screen, "98765 4321");
  ASSERT_TRUE(start->isEnabled()) << "ten characters enable it";
  start->click();
  EXPECT_EQ(messageBarText(screen.get()), "Please enter a valid 10-digit mobile number");
  EXPECT_EQ(screen->step(), LoginOnboardingScreen::kPhone);
  // Cut to ten characters this is " 987654321", which holds nine digits. Unlike the blank inside
  // "98765 4321", the leading one does not help to enable the button.
  typeNumber(*screen, " 9876543210");
  EXPECT_FALSE(start->isEnabled()) << "eleven characters with a blank: the field keeps ten";
  typeNumber(*screen, "9876543210");
  start->click();
  ASSERT_EQ(screen->step(), LoginOnboardingScreen::kProfile);
  auto* phone = qobject_cast<QLineEdit*>(screen->profileForm()->field("phone"));
  EXPECT_EQ(phone->text(), "9876543210");
  EXPECT_TRUE(phone->isReadOnly());
  EXPECT_NE(setting("is_registered"), "true") << "nothing is registered before the company is saved";

  // A typed GSTIN that fails the check is refused with the reason.
  setField(*screen, "gstin", "07AAPFU0939F1ZW");
  // The GSTIN has the right length and shape, but its first fourteen characters call for X as the
  // check character, not W. The e-mail is still empty here, so this also shows that the GSTIN is
  // checked first.
  child<QPushButton>(screen->profileForm(), "profileSave")->click();
  EXPECT_EQ(messageBarText(screen.get()),
            "GSTIN: This GSTIN's last character does not match the rest: check it for a typing mistake");
  EXPECT_FALSE(screen->isFlowRunning());
  // Cleared so that the next save gets past the GSTIN and is refused for the e-mail instead.
  setField(*screen, "gstin", "");

  child<QPushButton>(screen->profileForm(), "profileSave")->click();
  EXPECT_EQ(messageBarText(screen.get()), "Business Email is required");
  // The field asked for is marked as required beside its label.
  QStringList required;
  for (auto* label : screen->profileForm()->findChildren<QLabel*>())
    if (label->text().endsWith(QLatin1String(" *"))) required << label->text();
  EXPECT_TRUE(required.contains("Business Email *")) << required.join(", ").toStdString();
  EXPECT_NE(setting("is_registered"), "true");
  EXPECT_FALSE(screen->isFlowRunning());

  // The blanks around the address must not reach the table. Prefix and terms are emptied to bring
  // out their defaults: an untouched form carries two lines of terms, while a cleared field is
  // saved with the single line.
  setField(*screen, "email", "  owner@sharma.in ");
  setField(*screen, "invoicePrefix", "");
  setField(*screen, "terms", "");
  child<QPushButton>(screen->profileForm(), "profileSave")->click();
  // The checks from here to the offer run while that dialog is still open, so company and
  // registration are stored without waiting for the passcode answer.
  EXPECT_TRUE(screen->isFlowRunning());
  EXPECT_EQ(count("businesses"), 1) << "the first company is written once";
  const RowMap saved = company();
  EXPECT_EQ(text(saved, "name"), "My Business");
  EXPECT_EQ(text(saved, "invoicePrefix"), "INV-");
  EXPECT_EQ(text(saved, "state"), "Delhi");
  EXPECT_EQ(text(saved, "terms"), "1. Goods once sold will not be returned.");
  EXPECT_EQ(text(saved, "phone"), "9876543210");
  EXPECT_EQ(text(saved, "email"), "owner@sharma.in");
  EXPECT_EQ(setting("user_phone"), "9876543210");
  EXPECT_EQ(setting("app_login_phone"), "9876543210");
  EXPECT_EQ(setting("is_registered"), "true");
  EXPECT_EQ(setting("verified_phone"), "") << "never confirmed by a code";
  EXPECT_EQ(setting("owner_verified"), "") << "nothing syncs for it";
  EXPECT_EQ(setting("user_logged_out"), "false");

  // topLevel() looks at visible windows only, so a result that is not null also shows that the
  // dialog is open.
  auto* offer = topLevel<PasscodeOfferDialog>("passcodeOfferDialog");
  ASSERT_NE(offer, nullptr);
  child<QPushButton>(offer, "passcodeOfferYes")->click();
  auto* pin = topLevel<SetupPinDialog>("setupPinDialog");
  ASSERT_NE(pin, nullptr);
  child<QLineEdit>(pin, "setupPinNew")->setText("1234");
  child<QLineEdit>(pin, "setupPinConfirm")->setText("1234");
  child<QPushButton>(pin, "setupPinSave")->click();
  ASSERT_TRUE(waitFor([&] { return finished.count() == 1; }));
  const QString record = setting("passcode_pin");
  EXPECT_TRUE(record.startsWith("pbkdf2_sha256$"));
  EXPECT_FALSE(record.contains("1234"));
  // The prefix and the missing digits would also fit the record of another PIN; only this line
  // shows that 1234 was stored.
  EXPECT_TRUE(PinRecord::matches(record, "1234"));
  EXPECT_EQ(setting("enable_passcode"), "true");
  EXPECT_TRUE(state->isPasscodeUnlocked()) << "the new PIN does not lock this run";
  EXPECT_EQ(messageBarText(screen.get()), "✓ Passcode enabled! Your app & features are now protected.");
  EXPECT_FALSE(screen->isFlowRunning());
}

// Nobody is registered, yet the database already holds a company with a party, an item and an
// invoice. Registering has to adopt these rows: none may be lost, doubled or renamed.
TEST_F(LoginOnboardingTest, APcThatHoldsBooksKeepsEveryRecordAndRecordsTheNumberForThem) {
  // The fresh database already has company 1, so it is updated rather than inserted, and each new
  // row points to it through business_id.
  db().exec(
      "UPDATE businesses SET name = 'Gupta Stores', state = 'Odisha', invoicePrefix = 'GS-' WHERE id = 1;"
      "INSERT INTO parties (name, phone, type, openingBalance, currentBalance, createdAt, business_id) VALUES "
      "('Ramesh', '9000000001', 'customer', 0, 250, '2026-01-01', 1);"
      "INSERT INTO items (name, unit, salePrice, purchasePrice, taxRate, stockQuantity, lowStockThreshold, category, "
      "business_id) VALUES ('Soap', 'Pcs', 20, 10, 18, 3, 5, 'General', 1);"
      "INSERT INTO invoices (invoiceNumber, type, partyName, date, subtotal, discountAmount, taxAmount, roundOff, "
      "grandTotal, paidAmount, balanceDue, paymentMode, isCancelled, business_id) VALUES ('GS-001', 'sale', "
      "'Ramesh', '2026-02-01', 100, 0, 0, 0, 100, 0, 100, 'credit', 0, 1);");
  // The SQL above went past the provider made in SetUp, so a new one is loaded to pick up the
  // rows.
  state = std::make_unique<AppProvider>(databaseServices());
  state->loadAllData(true);
  auto screen = makeScreen(1366);
  QSignalSpy finished(screen.get(), &SignInScreen::flowFinished);
  startOnThisPc(*screen);
  // Taken before any field is edited, so it shows what the form was filled with.
  const CompanyProfile shown = screen->profileForm()->profile();
  EXPECT_EQ(shown.name, "Gupta Stores") << "the form shows the company this PC holds";
  EXPECT_EQ(shown.state, "Odisha") << "a state outside the list stays as it was";
  EXPECT_EQ(shown.invoicePrefix, "GS-");
  setField(*screen, "email", "gupta@stores.in");
  child<QPushButton>(screen->profileForm(), "profileSave")->click();
  auto* offer = topLevel<PasscodeOfferDialog>("passcodeOfferDialog");
  ASSERT_NE(offer, nullptr);
  child<QPushButton>(offer, "passcodeOfferSkip")->click();
  ASSERT_TRUE(waitFor([&] { return finished.count() == 1; }));

  EXPECT_EQ(count("parties"), 1);
  EXPECT_EQ(count("items"), 1);
  EXPECT_EQ(count("invoices"), 1);
  EXPECT_EQ(count("businesses"), 1);
  const RowMap kept = company();
  // The id has to stay 1, since the party, the item and the invoice refer to the company by it.
  EXPECT_EQ(kept["id"].get<qint64>(), 1);
  EXPECT_EQ(text(kept, "name"), "Gupta Stores");
  EXPECT_EQ(text(kept, "state"), "Odisha");
  EXPECT_EQ(text(kept, "phone"), "9876543210");
  EXPECT_EQ(text(kept, "owner_phone"), "9876543210");
  EXPECT_EQ(setting("user_phone"), "9876543210");
  EXPECT_EQ(setting("is_registered"), "true");
  EXPECT_EQ(setting("passcode_pin"), "") << "skipping writes no passcode";
  EXPECT_NE(setting("enable_passcode"), "true");
  // The loaded state must still hold the party as well, not just the table.
  EXPECT_EQ(state->parties().size(), 1u);
}

TEST_F(LoginOnboardingTest, APcWithAnOwnerIsNotHandedToATypedNumberWithoutACode) {
  // As after a team user has logged out: the owner is registered, the sign-in screen is shown.
  signInSharmaTraders();
  state = std::make_unique<AppProvider>(databaseServices());
  state->loadAllData(true);
  auto screen = makeScreen(1366);
  screen->setStep(LoginOnboardingScreen::kPhone);
  typeNumber(*screen, "9876543210");
  // The number has ten digits and would pass on a PC without an owner, so the refusal comes from
  // the owner check. The step and the company must both stay as they were.
  child<QPushButton>(screen->phoneForm(), "startOnThisPcButton")->click();
  EXPECT_EQ(screen->step(), LoginOnboardingScreen::kPhone);
  EXPECT_TRUE(messageBarText(screen.get()).startsWith("This PC already has an owner."));
  EXPECT_EQ(text(company(), "name"), "Sharma Traders");
}

// The passcode offer is accepted here and the PIN dialog then cancelled. That way out must also
// send flowFinished once, and it must leave neither a PIN nor the switch behind.
TEST_F(LoginOnboardingTest, CancellingTheFirstPinStillEndsTheFlowWithoutAPasscode) {
  auto screen = makeScreen(1366);
  QSignalSpy finished(screen.get(), &SignInScreen::flowFinished);
  startOnThisPc(*screen);
  setField(*screen, "email", "a@b.in");
  child<QPushButton>(screen->profileForm(), "profileSave")->click();
  child<QPushButton>(topLevel<QDialog>("passcodeOfferDialog"), "passcodeOfferYes")->click();
  auto* pin = topLevel<SetupPinDialog>("setupPinDialog");
  ASSERT_NE(pin, nullptr);
  // The confirm field stays empty, yet the message is about the four digits: that rule is checked
  // before the two entries are compared.
  child<QLineEdit>(pin, "setupPinNew")->setText("12a4");
  child<QPushButton>(pin, "setupPinSave")->click();
  EXPECT_EQ(pin->errorText(), "PIN must be exactly 4 digits!");
  child<QPushButton>(pin, "setupPinCancel")->click();
  ASSERT_TRUE(waitFor([&] { return finished.count() == 1; }));
  EXPECT_EQ(setting("passcode_pin"), "");
  EXPECT_NE(setting("enable_passcode"), "true");
}

// Both entries are trimmed before they are compared, so " 1234 " and "1234 " agree. The digit rule
// comes first: "12a4" against "1243" reports the digits, not the mismatch. The Arabic-Indic row
// keeps the rule to 0-9, because QChar::isDigit() would accept those characters too.
TEST(SetupPinValidation, FourDigitsTwiceAfterTrimming) {
  const struct {
    const char* pin;
    const char* confirm;
    const char* error;
  } cases[] = {
      {"1234", "1234", ""},
      {" 1234 ", "1234 ", ""},
      {"123", "123", "PIN must be exactly 4 digits!"},
      {"12a4", "12a4", "PIN must be exactly 4 digits!"},
      {"١٢٣٤", "١٢٣٤", "PIN must be exactly 4 digits!"},
      {"1234", "1243", "PIN and Confirm PIN do not match!"},
      {"12a4", "1243", "PIN must be exactly 4 digits!"},
  };
  for (const auto& c : cases) {
    // fromUtf8 matters for the Arabic-Indic row: read as Latin-1, its four digits would become
    // eight characters and fail on length alone.
    EXPECT_EQ(SetupPinDialog::validate(QString::fromUtf8(c.pin), QString::fromUtf8(c.confirm)), QString::fromUtf8(c.error))
        << c.pin << " / " << c.confirm;
  }
}

// Each value is trimmed before the default is chosen, so a prefix of one blank counts as empty and
// becomes "INV-". A state that was typed is kept even when the list does not offer it, as with
// Goa.
TEST(CompanyProfileDefaults, EmptyFieldsTakeTheirDefaultsAndATypedStateIsKept) {
  const struct {
    const char* what;
    const char* name;
    const char* state;
    const char* prefix;
    const char* terms;
    const char* wantName;
    const char* wantState;
    const char* wantPrefix;
    const char* wantTerms;
  } cases[] = {
      {"all empty", "", "", " ", "", "My Business", "Delhi", "INV-", "1. Goods once sold will not be returned."},
      {"state outside the list", "Sea View", "Goa", "SV-", "Cash only", "Sea View", "Goa", "SV-", "Cash only"},
      {"trimmed", "  Ram & Sons ", " Bihar ", " RS- ", " Net 30 ", "Ram & Sons", "Bihar", "RS-", "Net 30"},
  };
  for (const auto& c : cases) {
    // Starts from the blank profile for this number, then overwrites the four fields under test;
    // ownerPhone below comes from the number given here.
    CompanyProfile p = company_profile::blank("9876543210");
    p.name = c.name;
    p.state = c.state;
    p.invoicePrefix = c.prefix;
    p.terms = c.terms;
    Business base;
    // An id the profile does not carry, so finding 7 in the result shows that it was taken from
    // the base company.
    base.id = 7;
    const Business b = company_profile::toBusiness(p, base);
    EXPECT_EQ(b.name, c.wantName) << c.what;
    EXPECT_EQ(b.state, c.wantState) << c.what;
    EXPECT_EQ(b.invoicePrefix, c.wantPrefix) << c.what;
    EXPECT_EQ(b.terms, c.wantTerms) << c.what;
    EXPECT_EQ(b.id, 7) << "the company keeps its id";
    EXPECT_EQ(b.ownerPhone, "9876543210");
  }
}

// Pins the boundary between the layouts: 900 is wide and 899 is narrow. Crossing it must keep both
// the step and the typed number.
TEST_F(LoginOnboardingTest, WideWindowsShowTheTwoPanelLayoutAndNoCarousel) {
  auto screen = makeScreen(900);
  EXPECT_TRUE(screen->isWideLayout()) << "exactly 900 is wide";
  EXPECT_EQ(screen->carousel(), nullptr);
  ASSERT_NE(screen->phoneForm(), nullptr);
  EXPECT_EQ(screen->findChild<QPushButton*>("phoneBackToWelcome"), nullptr) << "step 0 has no back link";
  // Three intervals would have brought a visible carousel to page 3.
  timers.advance(3 * LoginOnboardingScreen::kAutoSlideMs);
  EXPECT_EQ(screen->carouselPage(), 0) << "the auto-slide moves nothing while the carousel is not shown";
  typeNumber(*screen, "9876543210");
  // In the wide layout the welcome step and the number step both show the number form; only the
  // second has a step to go back to.
  screen->setStep(LoginOnboardingScreen::kPhone);
  EXPECT_NE(screen->findChild<QPushButton*>("phoneBackToWelcome"), nullptr);
  screen->resize(899, 860);
  QApplication::processEvents();
  EXPECT_FALSE(screen->isWideLayout());
  EXPECT_NE(screen->findChild<QWidget*>("narrowPhoneScreen"), nullptr);
  // The form is looked up again after the resize, because the earlier pointer need not be the one
  // now shown.
  EXPECT_EQ(child<QLineEdit>(screen->phoneForm(), "phoneField")->text(), "9876543210") << "the number survives";
  EXPECT_EQ(screen->findChild<QPushButton*>("phoneBackToWelcome"), nullptr) << "the narrow screen has a top-bar arrow";
  // From the number step the arrow leads to the welcome step, which in a narrow window is the
  // carousel.
  child<QToolButton>(screen.get(), "authBack")->click();
  EXPECT_NE(screen->carousel(), nullptr);
}

TEST_F(LoginOnboardingTest, SlidesChangeEveryFourSecondsCountedFromTheLastChange) {
  auto screen = makeScreen(600);
  WelcomeCarousel* carousel = screen->carousel();
  ASSERT_NE(carousel, nullptr);
  // Previous does not wrap and is off on the first page, whereas Next goes from the fourth page to
  // the first, as checked below.
  EXPECT_FALSE(child<QToolButton>(carousel, "carouselPrevious")->isEnabled());
  std::vector<int> seen;
  // Four intervals make one full round: pages 1, 2, 3 and back to 0.
  for (int i = 0; i < 4; ++i) {
    timers.advance(LoginOnboardingScreen::kAutoSlideMs);
    seen.push_back(screen->carouselPage());
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 0}));
  // The dot is clicked 3000 ms into the interval and starts it afresh. After another 3000 ms, 6000
  // since the last automatic change, page 2 still stands; the final 1000 ms complete the four
  // seconds and bring page 3.
  timers.advance(3000);
  child<QToolButton>(carousel, "carouselDot:2")->click();
  timers.advance(3000);
  EXPECT_EQ(screen->carouselPage(), 2) << "a dot postpones the next change";
  timers.advance(1000);
  EXPECT_EQ(screen->carouselPage(), 3);
  child<QToolButton>(carousel, "carouselNext")->click();
  EXPECT_EQ(screen->carouselPage(), 0) << "after the fourth comes the first";
  child<QPushButton>(carousel, "carouselStart")->click();
  EXPECT_EQ(screen->step(), LoginOnboardingScreen::kPhone);
}

// Follows one pager through an automatic move, an arrow click and a series of drags. Each part
// starts from the page where the one before ended, so the order matters.
TEST_F(LoginOnboardingTest, SlidesSlideOnTheirCurvesAndFollowASwipe) {
  auto screen = makeScreen(600);
  WelcomeCarousel* carousel = screen->carousel();
  ASSERT_NE(carousel, nullptr);
  SlidePager* pager = carousel->pager();
  // constData() points into a temporary that lasts until child() has returned; storing the pointer
  // first would leave it dangling.
  auto dot = [&](int i) { return child<QToolButton>(carousel, QStringLiteral("carouselDot:%1").arg(i).toLatin1().constData())->width(); };
  EXPECT_EQ(dot(0), WelcomeCarousel::kDotWide);
  EXPECT_EQ(dot(1), WelcomeCarousel::kDotShort);

  // The auto-slide: 600 ms on a cubic ease-in-out; the dots change width over 250 ms.
  timers.advance(LoginOnboardingScreen::kAutoSlideMs);
  // The page number changes as soon as the move starts, while position() travels there over the
  // duration.
  EXPECT_EQ(screen->carouselPage(), 1);
  EXPECT_TRUE(pager->moving());
  EXPECT_EQ(pager->moveDurationMs(), WelcomeCarousel::kAutoSlideMoveMs);
  timers.advance(WelcomeCarousel::kDotMs / 2);
  EXPECT_GT(dot(1), WelcomeCarousel::kDotShort);
  EXPECT_LT(dot(1), WelcomeCarousel::kDotWide);
  timers.advance(WelcomeCarousel::kDotMs / 2);
  EXPECT_EQ(dot(1), WelcomeCarousel::kDotWide);
  EXPECT_EQ(dot(0), WelcomeCarousel::kDotShort);
  // Ease-in-out cubic is 4t³ in its first half: with t = 250/600 that gives about 0.29, where an
  // even speed would already be at 0.42.
  EXPECT_LT(pager->position(), 0.3) << "a cubic ease starts slowly: at 250 of 600 ms";
  // Adds the 50 ms missing from 250 to 300, the middle of the move.
  timers.advance(WelcomeCarousel::kAutoSlideMoveMs / 2 - WelcomeCarousel::kDotMs);
  EXPECT_NEAR(pager->position(), 0.5, 0.08) << "half-way at half the time";
  // Stops at 599 of 600 ms, so the single millisecond after it shows that the move ends exactly on
  // time and exactly on the page.
  timers.advance(WelcomeCarousel::kAutoSlideMoveMs / 2 - 1);
  EXPECT_LT(pager->position(), 1.0);
  timers.advance(1);
  EXPECT_EQ(pager->position(), 1.0);
  EXPECT_FALSE(pager->moving());

  // The arrow: 350 ms.
  child<QToolButton>(carousel, "carouselNext")->click();
  EXPECT_EQ(pager->moveDurationMs(), WelcomeCarousel::kUserMoveMs);
  timers.advance(WelcomeCarousel::kUserMoveMs);
  EXPECT_EQ(pager->position(), 2.0);

  // Swipes: past a quarter of the width moves on, each way; a short one springs back and a
  // press let go still is no swipe.
  const int w = pager->width(), y = pager->height() / 2;
  // `from` and `to` are x positions at half the pager's height; `page` is the page expected after
  // the release.
  struct Swipe {
    int from, to, page;
    const char* what;
  };
  // The rows run in order from page 2: on to 3, held at 3, back to 2, then twice unmoved. The
  // short one covers an eighth of the width, below the quarter that counts as a swipe, and the tap
  // moves three pixels.
  const Swipe swipes[] = {{w * 4 / 5, w / 5, 3, "towards the leading edge brings the next"},
                          {w * 4 / 5, w / 5, 3, "nothing after the fourth"},
                          {w / 5, w * 4 / 5, 2, "the other way the previous"},
                          {w / 2, w / 2 - w / 8, 2, "too short"},
                          {w / 2, w / 2 + 3, 2, "a tap"}};
  // With false as the last argument the button stays down, so the position can be read in
  // mid-drag. From 4/5 to 1/2 is 0.3 of the width, which puts page 2 at 2.3; being past a quarter,
  // the release carries it on to 3.
  drag(pager, QPoint(w * 4 / 5, y), QPoint(w / 2, y), false);
  EXPECT_NEAR(pager->position(), 2.0 + 0.3, 0.01) << "the slides follow the drag";
  mouse(pager, QEvent::MouseButtonRelease, QPoint(w / 2, y));
  timers.advance(SlidePager::kSwipeMs);
  EXPECT_EQ(pager->position(), 3.0);
  // Back to page 2, where the table of swipes begins.
  child<QToolButton>(carousel, "carouselPrevious")->click();
  timers.advance(WelcomeCarousel::kUserMoveMs);
  for (const Swipe& swipe : swipes) {
    drag(pager, QPoint(swipe.from, y), QPoint(swipe.to, y));
    EXPECT_EQ(screen->carouselPage(), swipe.page) << swipe.what;
    // Lets the move or the spring back finish, so that the next drag starts from a pager at rest.
    timers.advance(SlidePager::kSwipeMs);
    EXPECT_EQ(pager->position(), static_cast<double>(swipe.page)) << swipe.what;
  }
  // Goes from page 2 to 3. The interval counts from this swipe: one millisecond before it is over
  // page 3 still stands, and on the next the carousel wraps to 0.
  drag(pager, QPoint(w * 4 / 5, y), QPoint(w / 5, y));
  timers.advance(LoginOnboardingScreen::kAutoSlideMs - 1);
  EXPECT_EQ(screen->carouselPage(), 3) << "the swipe postponed the next change";
  timers.advance(1);
  EXPECT_EQ(screen->carouselPage(), 0);
}

TEST_F(LoginOnboardingTest, TheProfileLabelsBesideTheStateStayLevelWhenItsNoteShows) {
  auto screen = makeScreen(1366);
  startOnThisPc(*screen);
  CompanyProfileForm* form = screen->profileForm();
  // The y is mapped into the form, since labels inside different containers could not be compared
  // by their own y. A text that is not found records a failure, because two missing labels would
  // both give -1 and pass as level.
  auto top = [&](const QString& text) {
    for (QLabel* label : form->findChildren<QLabel*>())
      if (label->text() == text) return label->mapTo(form, QPoint()).y();
    ADD_FAILURE() << text.toStdString();
    return -1;
  };
  // The second GSTIN has a correct check character and begins with 27, the code of Maharashtra,
  // while a new company starts in Delhi, code 07.
  for (const char* gstin : {"", "27AAPFU0939F1ZV"}) {
    setField(*screen, "gstin", QString::fromLatin1(gstin));
    // Lets the layout settle, so that the positions measured below include the note.
    QApplication::processEvents();
    EXPECT_EQ(top(QStringLiteral("Invoice Prefix")), top(QStringLiteral("State (Place of Supply)"))) << gstin;
  }
}

TEST_F(LoginOnboardingTest, ShowcaseBadgesWrapOntoFurtherRowsWhenThePanelIsNarrow) {
  // The showcase takes 52 parts of 100 of the window; each badge is 250 wide, 12 apart.
  const std::pair<int, int> cases[] = {{900, 4}, {1366, 2}, {2400, 1}};
  // Two badges need 250 + 12 + 250 = 512, three need 774 and four 1036. At 900 the panel is 468
  // wide, so each badge takes its own row; at 1366 it is about 710, enough for two; at 2400 it is
  // 1248, enough for all four.
  for (const auto& [width, rows] : cases) {
    auto screen = makeScreen(width);
    auto* panel = screen->findChild<QWidget*>("brandShowcase");
    ASSERT_NE(panel, nullptr);
    auto* flow = panel->findChild<FlowLayout*>("showcaseBadges");
    ASSERT_NE(flow, nullptr);
    EXPECT_EQ(flow->rowsAt(flow->geometry().width()), rows) << width;
    const auto badges = panel->findChildren<QWidget*>("showcaseBadge");
    ASSERT_EQ(badges.size(), 4);
    // Counts the distinct heights at which the badges really stand, so that the row count given by
    // rowsAt() is checked against the placed widgets.
    QSet<int> tops;
    for (QWidget* badge : badges) {
      tops.insert(badge->y());
      EXPECT_LE(badge->geometry().right(), panel->width()) << width << ": no badge is cut at the right";
    }
    EXPECT_EQ(tops.size(), rows) << width;
  }
}

// Goes through the route with a cloud address: offered number, code request, resend countdown, a
// wrong code, the right one, and the marks a confirmed number leaves.
TEST_F(LoginOnboardingTest, WithACodeServiceTheNumberGetsACodeAndTheConfirmedNumberIsMarkedVerified) {
  // Set before the provider is built and loaded. The codes themselves go through the callbacks
  // below, so the test needs no server for them.
  helper.setSetting("api_base_url", "https://127.0.0.1:9");
  state = std::make_unique<AppProvider>(databaseServices());
  state->loadAllData(true);
  // The pull finds no cloud copy, so a confirmed code leads on to the profile.
  sync.pullOutcome = SyncService::PullOutcome::noSnapshot;
  QStringList sentTo;
  LoginOnboardingScreen::Services services;
  // The callback answers before it returns, so the step has already changed when click() comes
  // back and the test needs no waiting.
  services.sendOtp = [&](const QString& phone, auto done) {
    sentTo << phone;
    done({true, {}});
  };
  services.verifyOtp = [&](const QString& code, auto done) { done({code == "123456", code == "123456" ? "" : "Wrong code, 4 attempts left."}); };
  services.rememberedPhone = [] { return QStringLiteral("9876543210"); };
  auto screen = makeScreen(1366, services);
  EXPECT_EQ(screen->findChild<QPushButton*>("startOnThisPcButton"), nullptr)
      << "where a code can confirm the number, nobody starts without one";
  EXPECT_EQ(screen->findChild<QLabel*>("noCloudNote"), nullptr) << "codes can be sent";
  EXPECT_EQ(child<QLineEdit>(screen->phoneForm(), "phoneField")->text(), "9876543210")
      << "the number this PC remembers is offered, not signed in";
  EXPECT_NE(setting("is_registered"), "true");
  auto* getOtp = child<QPushButton>(screen->phoneForm(), "getOtpButton");
  typeNumber(*screen, "9876543210");
  ASSERT_TRUE(getOtp->isEnabled());
  getOtp->click();
  ASSERT_EQ(screen->step(), LoginOnboardingScreen::kCode);
  EXPECT_EQ(sentTo, QStringList{"9876543210"});
  EXPECT_EQ(messageBarText(screen.get()), "Verification OTP sent to your WhatsApp (+91 9876543210)");
  auto* resend = child<QPushButton>(screen->otpForm(), "resendOtpButton");
  EXPECT_EQ(resend->text(), "Resend OTP in 60s");
  EXPECT_EQ(child<QLabel>(screen->otpForm(), "otpSentLine")->text(), "Sent to WhatsApp (+91 9876543210)");
  QApplication::processEvents();
  save(screen.get(), "sign_in_code_wide");
  EXPECT_FALSE(resend->isEnabled());
  // The countdown runs in whole seconds from 60: 59 seconds on it shows 1s, and the last second
  // turns it into an enabled button.
  timers.advance(59'000);
  EXPECT_EQ(resend->text(), "Resend OTP in 1s");
  timers.advance(1000);
  EXPECT_EQ(resend->text(), "Resend OTP on WhatsApp");
  EXPECT_TRUE(resend->isEnabled());
  auto* code = child<QLineEdit>(screen->otpForm(), "otpField");
  auto* verify = child<QPushButton>(screen->otpForm(), "verifyOtpButton");
  code->setText("12345");
  EXPECT_FALSE(verify->isEnabled());
  // Six characters enable the button whatever they are; the service then refuses the code, and the
  // screen has to stay on the code step for another try.
  code->setText("654321");
  verify->click();
  EXPECT_EQ(messageBarText(screen.get()), "Wrong code, 4 attempts left.");
  EXPECT_EQ(screen->step(), LoginOnboardingScreen::kCode);
  code->setText("123456");
  verify->click();
  ASSERT_EQ(screen->step(), LoginOnboardingScreen::kProfile);
  setField(*screen, "email", "a@b.in");
  child<QPushButton>(screen->profileForm(), "profileSave")->click();
  // The same number is kept in two forms, with +91 in verified_phone and bare in owner_verified.
  // Both settings stay empty when an owner starts without a code.
  EXPECT_EQ(setting("verified_phone"), "+919876543210");
  EXPECT_EQ(setting("owner_verified"), "9876543210");
}

// Confirming the code makes the first pull and saving the profile the second; the rows differ in
// what the second one brings. A cloud copy wins even without an e-mail and registers the owner
// without saving the typed company. A failed pull is not treated as "no copy": even with an
// e-mail, nothing is saved or registered.
TEST_F(LoginOnboardingTest, TheSecondPullComesBeforeTheEmailAndOnlyNoSnapshotSavesTheCompany) {
  helper.setSetting("api_base_url", "https://127.0.0.1:9");
  const struct {
    const char* what;
    const char* email;
    SyncService::PullOutcome second;  // `found` stands for a cloud copy
    const char* message;
    bool companySaved;
    bool registered;
  } rows[] = {
      {"no copy, no e-mail", "", SyncService::PullOutcome::noSnapshot, "Business Email is required", false, false},
      {"no copy, e-mail", "a@b.in", SyncService::PullOutcome::noSnapshot, "", true, true},
      {"cloud copy, no e-mail", "", SyncService::PullOutcome::found, "Welcome back! Your old data has been restored.",
       false, true},
      {"unreachable", "a@b.in", SyncService::PullOutcome::failed, "could not be reached", false, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // The rows share one database and one sync object, so both are put back before each row and a
    // new provider is loaded.
    helper.resetEntireDatabaseForNewUser();
    sync.restorePhones.clear();
    sync.restoreResult = false;
    // The first pull finds nothing in each row, otherwise the screen would not be sure to reach
    // the profile.
    sync.pullOutcome = SyncService::PullOutcome::noSnapshot;
    state = std::make_unique<AppProvider>(databaseServices());
    state->loadAllData(true);
    LoginOnboardingScreen::Services services;
    services.sendOtp = [](const QString&, auto done) { done({true, {}}); };
    services.verifyOtp = [](const QString&, auto done) { done({true, {}}); };
    auto screen = makeScreen(1366, services);
    screen->setStep(LoginOnboardingScreen::kPhone);
    typeNumber(*screen, "9876543210");
    child<QPushButton>(screen->phoneForm(), "getOtpButton")->click();
    child<QLineEdit>(screen->otpForm(), "otpField")->setText("123456");
    child<QPushButton>(screen->otpForm(), "verifyOtpButton")->click();
    ASSERT_EQ(screen->step(), LoginOnboardingScreen::kProfile);
    // A name no other step writes, so that the company check below can tell a saved profile from
    // the row that was there before.
    setField(*screen, "name", "Second Try Traders");
    setField(*screen, "email", QString::fromLatin1(row.email));
    // Changed only now, between confirming the code and saving, so that it affects the second pull
    // alone.
    sync.restoreResult = row.second == SyncService::PullOutcome::found;
    sync.pullOutcome = row.second;
    child<QPushButton>(screen->profileForm(), "profileSave")->click();
    QApplication::processEvents();
    // One entry for each pull, both for the typed number: the second is made even in the row that
    // is then refused for its missing e-mail.
    EXPECT_EQ(sync.restorePhones, (QStringList{"9876543210", "9876543210"}));
    if (*row.message) {
      EXPECT_TRUE(messageBarText(screen.get()).contains(row.message)) << messageBarText(screen.get()).toStdString();
    }
    EXPECT_EQ(text(company(), "name") == "Second Try Traders", row.companySaved);
    EXPECT_EQ(setting("is_registered") == "true", row.registered);
    EXPECT_EQ(sync.imported.size(), row.second == SyncService::PullOutcome::found ? 1u : 0u);
    EXPECT_FALSE(screen->isBusy());
    // Saving the company can leave the passcode offer open; it is closed before the next row
    // replaces the provider.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<QDialog*>(w)) w->close();
    sync.imported.clear();
  }
}

// The wide layout shows the number form in the welcome step already, so an unchanged step here
// means kWelcome. The typed number has to survive the click.
TEST_F(LoginOnboardingTest, TheGoogleButtonOnlyHints) {
  auto screen = makeScreen(1366);
  typeNumber(*screen, "9876543210");
  child<QPushButton>(screen->phoneForm(), "googleButton")->click();
  EXPECT_EQ(screen->step(), LoginOnboardingScreen::kWelcome);
  EXPECT_FALSE(screen->isBusy());
  EXPECT_EQ(child<QLineEdit>(screen->phoneForm(), "phoneField")->text(), "9876543210");
}

// The two sheets are closed by different buttons, agree for the terms and close for the privacy
// policy; neither may move the step or touch the number.
TEST_F(LoginOnboardingTest, TheLegalSheetsCloseWithoutChangingTheForm) {
  auto screen = makeScreen(1366);
  typeNumber(*screen, "9876543210");
  auto* consent = child<QLabel>(screen->phoneForm(), "consentLine");
  const struct {
    const char* link;
    const char* sheet;
    const char* title;
    const char* closer;
  } cases[] = {{"terms", "legalSheet:terms", "Terms & Conditions", "legalSheetAgree"},
               {"privacy", "legalSheet:privacy", "Privacy Policy", "legalSheetClose"}};
  for (const auto& c : cases) {
    // Sends the label's signal directly, which spares the test from finding the link's place
    // within the text.
    emit consent->linkActivated(QString::fromLatin1(c.link));
    auto* sheet = screen->findChild<LegalSheet*>(QString::fromLatin1(c.sheet));
    ASSERT_NE(sheet, nullptr) << c.link;
    EXPECT_EQ(child<QLabel>(sheet, "legalSheetTitle")->text(), c.title);
    QApplication::processEvents();
    if (std::string(c.link) == "terms") save(screen.get(), "sign_in_terms_sheet");
    // Turns null if the sheet is deleted, so a sheet that was destroyed and one that is merely
    // hidden both count as closed, without touching a dead pointer.
    QPointer<LegalSheet> guard(sheet);
    QTest::mouseClick(child<QWidget>(sheet, c.closer), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(!guard || !guard->isVisible());
  }
  EXPECT_EQ(child<QLineEdit>(screen->phoneForm(), "phoneField")->text(), "9876543210");
  EXPECT_EQ(screen->step(), LoginOnboardingScreen::kWelcome);
}

// Writes a picture of the main steps to the output folder. The checks in between make sure that
// each picture shows the state it is named after.
TEST_F(LoginOnboardingTest, ScreenshotsOfEveryStep) {
  {
    // The inner block ends the narrow screen before the wide one is made on the same timers.
    auto narrow = makeScreen(600);
    narrow->resize(600, 900);
    QApplication::processEvents();
    save(narrow.get(), "sign_in_carousel");
    EXPECT_NE(narrow->carousel(), nullptr);
    // Two intervals from page 0 lead to page 2, the third slide.
    timers.advance(2 * LoginOnboardingScreen::kAutoSlideMs);
    QApplication::processEvents();
    save(narrow.get(), "sign_in_carousel_slide3");
    narrow->setStep(LoginOnboardingScreen::kPhone);
    typeNumber(*narrow, "9876543210");
    QApplication::processEvents();
    save(narrow.get(), "sign_in_phone_narrow");
  }
  auto screen = makeScreen(1366);
  screen->resize(1366, 768);
  QApplication::processEvents();
  save(screen.get(), "sign_in_wide");
  const QImage wide = screen->grab().toImage();
  // pixel() counts device pixels, so both points assume a scale factor of 1. Then x = 20 lies in
  // the left panel, which is about 710 wide, and x = 1340 lies 26 pixels from the right edge.
  EXPECT_LT(QColor(wide.pixel(20, 384)).lightness(), 80) << "the dark brand panel on the left";
  EXPECT_GT(QColor(wide.pixel(1340, 20)).lightness(), 200) << "the light page on the right";
  startOnThisPc(*screen);
  QApplication::processEvents();
  save(screen.get(), "sign_in_profile");
  setField(*screen, "email", "owner@sharma.in");
  child<QPushButton>(screen->profileForm(), "profileSave")->click();
  auto* offer = topLevel<QDialog>("passcodeOfferDialog");
  ASSERT_NE(offer, nullptr);
  QApplication::processEvents();
  save(offer, "sign_in_passcode_offer");
  child<QPushButton>(offer, "passcodeOfferYes")->click();
  auto* pin = topLevel<SetupPinDialog>("setupPinDialog");
  ASSERT_NE(pin, nullptr);
  child<QLineEdit>(pin, "setupPinNew")->setText("1234");
  // Differs from the first entry on purpose: the dialog then stays open with its error line, which
  // the picture is meant to show.
  child<QLineEdit>(pin, "setupPinConfirm")->setText("4321");
  child<QPushButton>(pin, "setupPinSave")->click();
  EXPECT_EQ(pin->errorText(), "PIN and Confirm PIN do not match!");
  QApplication::processEvents();
  // The dialog is still open at this point; TearDown deletes the top-level dialogs.
  save(pin, "sign_in_pin_dialog");
}

}  // namespace
}  // namespace zelk::test
