/*
 * Exercises the settings side of the state against a store whose rows each test seeds by hand.
 * Most tests fill the store, load the state so that the rows reach its cache, then read through
 * the state and, after writes, compare with the store itself. Some settings live under two keys,
 * so reads fall back from one to the other and writes have to keep both in step. Change
 * notifications are counted relative to a value taken after loading.
 */
#include "state_fixture.h"

namespace zelk::test {
namespace {

class SettingsCacheTest : public StateTest {};

TEST_F(SettingsCacheTest, ReadsFallBackToTheAliasOnlyWhenTheKeyIsAbsent) {
  // The pair wa_auto_sales and msg_trigger_sales is seeded with opposite values, so a read that
  // preferred the partner over the key asked for would fail on one of the two.
  store.settings = {{"item_barcode_scanning", "true"},
                    {"wa_auto_sales", "1"},
                    {"msg_trigger_sales", "false"},
                    {"print_theme", ""},
                    {"item_enable_item", "stored"}};
  loadedState();

  EXPECT_EQ(state->getSetting("item_barcode_scan"), "true");   // only the alias is stored
  EXPECT_EQ(state->getSetting("msg_trigger_sales"), "false");  // both stored: the key wins
  EXPECT_EQ(state->getSetting("wa_auto_sales"), "1");
  EXPECT_EQ(state->getSetting("print_theme", "GST Theme 2"), "");  // empty is a value
  EXPECT_EQ(state->getSetting("item_enable"), "stored");
  EXPECT_EQ(state->getSetting("never_written", "fallback"), "fallback");
  EXPECT_EQ(state->getSetting("item_update_sale_price", "fallback"), "fallback");  // neither stored
}

TEST_F(SettingsCacheTest, BoolSettingsAcceptOnlyTrueAndOne) {
  struct Case {
    const char* stored;
    bool expected;
  };
  const Case cases[] = {{"true", true}, {"1", true},      {"True", false}, {"TRUE", false},
                        {"yes", false}, {" true", false}, {"false", false}, {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    store.settings = {{"enable_passcode", c.stored}};
    loadedState();
    // The default passed is the opposite of the expected result, so a pass cannot come from the
    // default. For the empty string the default is true and the answer must still be false: a
    // stored value outside the accepted two means false, not unset.
    EXPECT_EQ(state->getBoolSetting("enable_passcode", !c.expected), c.expected);
  }
}

TEST_F(SettingsCacheTest, BoolSettingDefaultOnlyWhenNeitherKeyNorAliasIsCached) {
  store.settings = {{"item_tax_based_on_mrp", "1"}};
  loadedState();
  // The stored "1" is found under the partner key and has to beat the false default.
  EXPECT_TRUE(state->getBoolSetting("item_calc_tax_mrp", false));
  EXPECT_TRUE(state->getBoolSetting("enable_hsn_sac", true));
  EXPECT_FALSE(state->getBoolSetting("enable_hsn_sac", false));
}

TEST_F(SettingsCacheTest, EveryKeyReadsItsDefaultBeforeTheFirstLoad) {
  store.settings = {{"app_language", "hi"}};
  // The state is built but not loaded, so the stored "hi" stays unseen and the caller's default
  // "en" comes back.
  makeState();
  EXPECT_EQ(state->getSetting("app_language", "en"), "en");
  EXPECT_FALSE(state->getBoolSetting("app_language", false));
}

TEST_F(SettingsCacheTest, AliasWritePutsBothKeysAndPlainKeyOneRow) {
  loadedState();
  const int before = notifications;
  EXPECT_TRUE(state->updateSetting("wa_auto_sales", "false"));
  EXPECT_EQ(store.settings.value("wa_auto_sales"), "false");
  EXPECT_EQ(store.settings.value("msg_trigger_sales"), "false");
  EXPECT_EQ(state->getSetting("msg_trigger_sales"), "false");
  // Two rows were written, yet listeners hear of one change.
  EXPECT_EQ(notifications, before + 1);

  const auto rows = store.settings.size();
  EXPECT_TRUE(state->updateSetting("print_theme", "Thermal 3-Inch (80mm)"));
  EXPECT_EQ(store.settings.size(), rows + 1);
}

TEST_F(SettingsCacheTest, SeveralWritesNotifyOnceAfterTheLast) {
  loadedState();
  // Starts at -1, which no row count can equal, so a signal that never fires is told apart from
  // one fired over an empty store.
  int rowsWhenNotified = -1;
  QObject::connect(state.get(), &AppProvider::changed, [&] { rowsWhenNotified = static_cast<int>(store.settings.size()); });
  const int before = notifications;
  EXPECT_TRUE(state->updateSettings({{"item_barcode_scan", "true"}, {"app_language", "hi"}, {"msg_trigger_estimate", "true"}}));
  EXPECT_EQ(notifications, before + 1);
  EXPECT_EQ(rowsWhenNotified, 5);  // two pairs and one plain key
}

TEST_F(SettingsCacheTest, AFailedWriteIsReportedAndTheCacheKeepsTheOldValue) {
  store.settings = {{"app_language", "en"}, {"item_barcode_scan", "false"}, {"item_barcode_scanning", "false"}};
  loadedState();
  // Failures are switched on after the load, so the old values are already cached. For the barcode
  // pair just the partner fails, which leaves a half-finished write to undo.
  store.failingSettingKeys = {"app_language", "item_barcode_scanning"};

  EXPECT_FALSE(state->updateSetting("app_language", "hi"));
  EXPECT_EQ(state->getSetting("app_language"), "en");

  // The key itself was stored, its partner was not: the key goes back, so the two never disagree.
  EXPECT_FALSE(state->updateSetting("item_barcode_scan", "true"));
  EXPECT_EQ(state->getSetting("item_barcode_scan"), "false");
  EXPECT_EQ(state->getSetting("item_barcode_scanning"), "false");
  EXPECT_EQ(store.settings.value("item_barcode_scan"), "false");

  // A batch is not all or nothing: the failed language makes the result false, while the theme
  // beside it is still written and cached.
  EXPECT_FALSE(state->updateSettings({{"app_language", "ta"}, {"print_theme", "GST Theme 1"}}));
  EXPECT_EQ(state->getSetting("app_language"), "en");
  EXPECT_EQ(state->getSetting("print_theme"), "GST Theme 1");
}

TEST_F(SettingsCacheTest, PasscodeNeedsTheSwitchAndAPinRecord) {
  struct Case {
    const char* enabled;
    const char* pin;
    bool expected;
  };
  // A PIN of blanks counts as no PIN, so the switch alone does not enable the passcode.
  const Case cases[] = {{"true", "salt$hash", true}, {"true", "   ", false}, {"false", "salt$hash", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.enabled) + "/" + c.pin);
    store.settings = {{"enable_passcode", c.enabled}, {"passcode_pin", c.pin}};
    loadedState();
    EXPECT_EQ(state->isPasscodeEnabled(), c.expected);
  }
  // The last case left the switch off, and the PIN record is still readable. This relies on that
  // case staying last with a non-blank PIN.
  EXPECT_EQ(state->passcodePin(), "salt$hash");
}

TEST_F(SettingsCacheTest, UnlockFlagAndPrintThemeSurviveReloads) {
  loadedState();
  EXPECT_FALSE(state->isPasscodeUnlocked());
  EXPECT_EQ(state->selectedPrintTheme(), "GST Theme 2");
  const int before = notifications;
  state->unlockPasscode();
  state->setSelectedPrintTheme("Thermal 3-Inch (80mm)");
  EXPECT_EQ(notifications, before + 2);
  // The reload must reset neither the unlock nor the chosen theme; the unlock ends when
  // lockPasscode is called.
  state->loadAllData(true);
  EXPECT_TRUE(state->isPasscodeUnlocked());
  EXPECT_EQ(state->selectedPrintTheme(), "Thermal 3-Inch (80mm)");
  state->lockPasscode();
  EXPECT_FALSE(state->isPasscodeUnlocked());
}

}  // namespace
}  // namespace zelk::test
