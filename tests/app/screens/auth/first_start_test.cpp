/*
 * Takes the application root through two launches over one database: a first start that registers
 * a newcomer and sets a PIN, and a second that must ask for that PIN. The test works the sign-in,
 * profile, offer and PIN widgets by object name, then reads the result from the root's current
 * screen, the settings and the businesses table. The launch delay and the cross-fade pass when
 * startApplication advances the fixture's timers. A provider has to be loaded before a root is
 * built over it, and the root has to go before its provider is replaced.
 */
#include "auth_fixture.h"
#include "providers/app_provider_root_state.h"
#include "screens/auth/company_profile.h"
#include "screens/auth/company_profile_form.h"
#include "screens/auth/login_onboarding_screen.h"
#include "screens/auth/passcode_lock_screen.h"
#include "screens/auth/phone_form.h"
#include "screens/shared/setup_pin_dialog.h"
#include "zelk_books_app.h"

namespace zelk::test {
namespace {

// The root over the real state and database, with the screens the application gives it.
class FirstStartTest : public AuthTest {
 protected:
  // The flag comes from the caller and is not read from the settings, so it has to agree with what
  // the state was loaded with.
  std::unique_ptr<ZelkBooksApp> startApplication(bool registeredAtLaunch) {
    rootState = std::make_unique<AppProviderRootState>(*state);
    auto root = std::make_unique<ZelkBooksApp>(registeredAtLaunch, *rootState, clock, timers);
    // The factories capture this pointer by value and keep naming the same provider after `state`
    // is reassigned.
    AppProvider* provider = state.get();
    root->setSignInFactory([this, provider] {
      LoginOnboardingScreen::Services services;
      services.clock = &clock;
      services.timers = &timers;
      services.pinIterations = kCheapPin;
      return new LoginOnboardingScreen(*provider, services);
    });
    root->setPasscodeLockFactory([this, provider] {
      PasscodeLockScreen::Services services;
      services.clock = &clock;
      services.timers = &timers;
      return new PasscodeLockScreen(*provider, services);
    });
    root->setShellFactory([] {
      auto* shell = new QWidget;
      shell->setObjectName(QStringLiteral("shellScreen"));
      return shell;
    });
    root->resize(1366, 768);
    root->show();
    // A registered launch needs 500 ms and another 900 ms, each plus the cross-fade, so the caller
    // can check currentScreen() at once.
    timers.advance((registeredAtLaunch ? 500 : 900) + ZelkBooksApp::kCrossFadeMs);
    QApplication::processEvents();
    return root;
  }
  // Held by the fixture so that it lives on after startApplication has returned the root built
  // from it.
  std::unique_ptr<AppProviderRootState> rootState;
};

TEST_F(FirstStartTest, AFreshPcLeadsANewcomerIntoTheShellAndTheNextStartAsksForThePin) {
  auto root = startApplication(false);
  ASSERT_EQ(root->currentScreen(), RootScreen::Login);
  auto* signIn = qobject_cast<LoginOnboardingScreen*>(root->currentWidget());
  ASSERT_NE(signIn, nullptr);
  EXPECT_TRUE(signIn->isWideLayout());
  ASSERT_NE(signIn->phoneForm(), nullptr) << "the wide layout opens with the number form";
  signIn->phoneForm()->findChild<QLineEdit*>("phoneField")->setText("9876543210");
  signIn->phoneForm()->findChild<QPushButton*>("startOnThisPcButton")->click();
  ASSERT_EQ(signIn->step(), LoginOnboardingScreen::kProfile);
  qobject_cast<QLineEdit*>(signIn->profileForm()->field("email"))->setText("owner@sharma.in");
  signIn->profileForm()->findChild<QPushButton*>("profileSave")->click();
  QApplication::processEvents();
  EXPECT_EQ(root->currentWidget(), signIn) << "registered, but the passcode offer still runs";

  auto* offer = topLevel<QDialog>("passcodeOfferDialog");
  ASSERT_NE(offer, nullptr);
  offer->findChild<QPushButton*>("passcodeOfferYes")->click();
  auto* pin = topLevel<SetupPinDialog>("setupPinDialog");
  ASSERT_NE(pin, nullptr);
  pin->findChild<QLineEdit*>("setupPinNew")->setText("1234");
  pin->findChild<QLineEdit*>("setupPinConfirm")->setText("1234");
  pin->findChild<QPushButton*>("setupPinSave")->click();
  ASSERT_TRUE(waitFor([&] { return root->currentScreen() == RootScreen::Shell; }));
  EXPECT_EQ(root->currentWidget()->objectName(), "shellScreen");
  EXPECT_FALSE(setting("passcode_pin").contains("1234"));
  const RowMap company = db().queryOne("SELECT * FROM businesses");
  EXPECT_EQ(company["name"].get<std::string>(), "My Business");
  EXPECT_EQ(company["invoicePrefix"].get<std::string>(), "INV-");
  EXPECT_EQ(company["state"].get<std::string>(), "Delhi");
  EXPECT_EQ(QString::fromStdString(company["terms"].get<std::string>()), QString::fromLatin1(company_profile::kTwoLineTerms))
      << "the terms field comes filled with both lines";
  EXPECT_EQ(state->currentBusiness()->phone, "9876543210") << "the state is current without a reload";

  // The next start.
  root.reset();
  // The new provider reads the same database, which is how the PIN set above reaches the second
  // launch.
  state = std::make_unique<AppProvider>(databaseServices());
  state->loadAllData(true);
  root = startApplication(true);
  ASSERT_EQ(root->currentScreen(), RootScreen::PasscodeLock);
  auto* lock = qobject_cast<PasscodeLockScreen*>(root->currentWidget());
  ASSERT_NE(lock, nullptr);
  EXPECT_EQ(lock->findChild<QLabel*>("passcodeCompany")->text(), "My Business");
  // The fourth digit is enough: no confirming press follows.
  for (QChar digit : QStringLiteral("1234")) lock->pressDigit(digit);
  ASSERT_TRUE(waitFor([&] { return root->currentScreen() == RootScreen::Shell; }));
}

}  // namespace
}  // namespace zelk::test
