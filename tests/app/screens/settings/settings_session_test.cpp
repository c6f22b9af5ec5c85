/*
 * Checks how stored setting texts become typed values and how changes are written back. The tests
 * put rows straight into the in-memory store, build the state from them, and then read through
 * loadSettingValue or a SettingsSession. Writes go through the session's save or saveTogether, and
 * the results are compared in up to three places: the store, the state and the session. Order
 * matters: rows and refused keys are set before the state is loaded, and signal spies are attached
 * after session.load().
 */
#include "screens/settings/settings_keys.h"
#include "screens/settings/settings_session.h"

#include "app/providers/state_fixture.h"
#include "models/sync_user.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace zelk::test {
namespace {

class SettingsSessionTest : public StateTest {
 protected:
  // Applies the load rule of one key directly to the state, with no session between. An unknown
  // key records a failure and gives an invalid QVariant instead of dereferencing null; EXPECT is
  // used because gtest's fatal ASSERT macros can't be used in a function that returns a value.
  QVariant loaded(const QString& key) {
    const SettingKey* entry = findSettingKey(key);
    EXPECT_NE(entry, nullptr) << key.toStdString();
    return entry ? loadSettingValue(*entry, *state) : QVariant();
  }
  // Reads the store itself, not the state's view of it. The marker text keeps a missing row
  // distinct from a row holding an empty string.
  QString stored(const QString& key) const { return store.settings.value(key, QStringLiteral("<absent>")); }
};

TEST_F(SettingsSessionTest, AnEmptyStoreShowsEveryDefault) {
  loadedState();
  SettingsSession session(*state);
  session.load();
  int keys = 0;
  for (const SettingKey& key : settingKeys()) {
    SCOPED_TRACE(key.key.toStdString());
    ++keys;
    EXPECT_EQ(session.value(key.key), key.defaultValue);
  }
  // Without this count the loop above would pass with nothing compared if the key table came back
  // empty or cut short.
  EXPECT_GT(keys, 200);
  // Where the sender has its own default, the page shows that one.
  EXPECT_FALSE(session.flag(QStringLiteral("msg_send_copy_to_self")));
  EXPECT_TRUE(session.flag(QStringLiteral("msg_web_invoice_link")));
  EXPECT_TRUE(session.flag(QStringLiteral("item_barcode_scanning")));
  EXPECT_TRUE(store.settings.isEmpty()) << "loading writes nothing";
}

TEST_F(SettingsSessionTest, StoredTextsLoadByTheRuleOfTheirKey) {
  struct Case {
    const char* key;
    const char* stored;  // null: absent
    QVariant shown;
  };
  // Unrecognised text is not handled alike for each switch: gstin_number is on when absent but off
  // for "TRUE", while print_branding stays on for "no" and goes off for "false". Numbers that
  // can't be parsed fall back to the default, so decimal_places "abc" gives 2.
  const Case cases[] = {
      {"gstin_number", "true", true},
      {"other_income", "1", true},  // as the rest of the application reads it
      {"gstin_number", "TRUE", false},
      {"gstin_number", nullptr, true},
      {"other_income", nullptr, false},
      {"print_branding", "no", true},
      {"print_branding", "false", false},
      {"print_branding_type", "Custom", QStringLiteral("zelkbooks")},
      {"print_branding_type", "custom", QStringLiteral("custom")},
      {"decimal_places", "abc", 2},
      {"decimal_places", "3", 3},
      {"srv_reminder_days", "", 7},
      {"party_reminder_days", "3", 3},
      {"screen_zoom", "110.0", 110.0},
      {"screen_zoom", "zz", 100.0},
      {"company_logo_base64", "   ", QString()},
      {"company_logo_base64", "iVBORw0KGgo=", QStringLiteral("iVBORw0KGgo=")},
      {"print_paper_size", "A5", QStringLiteral("A5")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + (c.stored ? c.stored : "<absent>"));
    store.settings.clear();
    // A null pointer inserts no row, while "" inserts an empty one; the table relies on both, as
    // with srv_reminder_days, where "" still gives 7.
    if (c.stored) store.settings.insert(QString::fromLatin1(c.key), QString::fromLatin1(c.stored));
    // The state is loaded anew for each row because keys repeat in the table, and a value from the
    // row before must not carry over.
    loadedState();
    EXPECT_EQ(loaded(QString::fromLatin1(c.key)), c.shown);
  }
}

TEST_F(SettingsSessionTest, PartnerKeysAndTheSelfPhoneDecideWhenTheKeyIsAbsent) {
  // The two keys follow different rules. msg_trigger_sales has no row and takes "false" from
  // wa_auto_sales, whereas wa_self_phone wins even though msg_self_phone has a row of its own.
  store.settings = {{"wa_auto_sales", "false"}, {"msg_self_phone", "9000000001"}, {"wa_self_phone", "9000000002"}};
  loadedState();
  EXPECT_FALSE(loaded(QStringLiteral("msg_trigger_sales")).toBool());
  EXPECT_EQ(loaded(QStringLiteral("msg_self_phone")), QStringLiteral("9000000002"));
  store.settings = {{"msg_self_phone", "9000000001"}};
  loadedState();
  EXPECT_EQ(loaded(QStringLiteral("msg_self_phone")), QStringLiteral("9000000001"));
}

TEST_F(SettingsSessionTest, TheSalePrefixIsTheActiveCompanys) {
  struct Case {
    const char* name;
    // An empty string inside the optional is a loaded company without a prefix, which shows "None"
    // even when "INV-" is stored. That differs from no company, where the stored text or the
    // default is shown.
    std::optional<QString> companyPrefix;  // none: no company loaded
    const char* stored;                    // null: absent
    QString shown;
  };
  const Case cases[] = {
      {"company prefix", QStringLiteral("ABC-"), nullptr, QStringLiteral("ABC-")},
      {"company without a prefix", QString(), "INV-", QStringLiteral("None")},
      {"no company", std::nullopt, nullptr, QStringLiteral("INV-")},
      {"no company, stored", std::nullopt, "S-", QStringLiteral("S-")},
      {"stored empty", QStringLiteral("ABC-"), "", QStringLiteral("ABC-")},
      {"stored None", QStringLiteral("ABC-"), "None", QStringLiteral("ABC-")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store.settings.clear();
    if (c.stored) store.settings.insert(QStringLiteral("prefix_sale"), QString::fromLatin1(c.stored));
    store.companies.clear();
    if (c.companyPrefix) {
      Business firm = company(1, QStringLiteral("Firm"));
      firm.invoicePrefix = *c.companyPrefix;
      store.companies.push_back(firm);
      loadedState();
    } else {
      makeState();
      // The loop walks a copy, so a write that reaches store.settings meanwhile can't disturb the
      // iterators.
      const auto stored = store.settings;
      for (auto it = stored.cbegin(); it != stored.cend(); ++it) state->updateSetting(it.key(), it.value());
    }
    EXPECT_EQ(loaded(QStringLiteral("prefix_sale")), c.shown);
  }
}

TEST_F(SettingsSessionTest, ValuesAreStoredInTheirTextForms) {
  EXPECT_EQ(settingText(true), "true");
  EXPECT_EQ(settingText(false), "false");
  EXPECT_EQ(settingText(7), "7");
  // The type held by the variant decides the text: a double keeps its decimal, giving "100.0",
  // while the int 7 above gives "7".
  EXPECT_EQ(settingText(100.0), "100.0");
  EXPECT_EQ(settingText(70.0), "70.0");
  EXPECT_EQ(settingText(QStringLiteral("AED (د.إ)")), QStringLiteral("AED (د.إ)"));

  loadedState();
  SettingsSession session(*state);
  session.load();
  ASSERT_TRUE(session.save(QStringLiteral("estimate_quotation"), false));
  ASSERT_TRUE(session.save(QStringLiteral("estimate_quotation"), true));
  ASSERT_TRUE(session.save(QStringLiteral("estimate_quotation"), false));
  EXPECT_EQ(stored("estimate_quotation"), "false") << "the last of quick flips stays";
  EXPECT_FALSE(session.flag(QStringLiteral("estimate_quotation")));
}

TEST_F(SettingsSessionTest, EveryAliasPairIsWrittenBothWays) {
  loadedState();
  SettingsSession session(*state);
  // Ordering each pair with minmax makes a link listed from both ends, a to b and b to a, count
  // once.
  std::set<std::pair<QString, QString>> pairs;
  for (auto it = AppProvider::settingAliases().cbegin(); it != AppProvider::settingAliases().cend(); ++it)
    for (const QString& partner : it.value()) pairs.insert(std::minmax(it.key(), partner));
  // Adding or removing an alias pair changes this number, so it has to be updated along with the
  // alias table.
  ASSERT_EQ(pairs.size(), 13u);
  for (const auto& [a, b] : pairs) {
    SCOPED_TRACE((a + " / " + b).toStdString());
    ASSERT_TRUE(session.save(a, false));
    EXPECT_EQ(stored(a), "false");
    EXPECT_EQ(stored(b), "false");
    // Saving the opposite value through the other name tests the second direction; a value left
    // from the first save can't satisfy the checks.
    ASSERT_TRUE(session.save(b, true));
    EXPECT_EQ(stored(a), "true");
    EXPECT_EQ(stored(b), "true");
  }
}

TEST_F(SettingsSessionTest, ARefusedWriteKeepsTheStoredValueAndSaysSo) {
  store.settings = {{"estimate_quotation", "true"}};
  store.failingSettingKeys << QStringLiteral("estimate_quotation");
  loadedState();
  SettingsSession session(*state);
  session.load();
  // The spies start after load(), so signals sent while loading are not counted.
  QSignalSpy failed(&session, &SettingsSession::writeFailed);
  QSignalSpy shown(&session, &SettingsSession::valueChanged);
  EXPECT_FALSE(session.save(QStringLiteral("estimate_quotation"), false));
  EXPECT_TRUE(session.flag(QStringLiteral("estimate_quotation")));
  EXPECT_EQ(failed.count(), 1);
  EXPECT_GE(shown.count(), 1) << "the control is told to show the stored value again";
  EXPECT_EQ(state->getSetting(QStringLiteral("estimate_quotation")), "true");
}

TEST_F(SettingsSessionTest, KeysStoredTogetherAreAllOrNothing) {
  store.settings = {{"enable_passcode", "true"}, {"passcode_pin", "old-record"}};
  store.failingSettingKeys << QStringLiteral("enable_passcode");
  loadedState();
  SettingsSession session(*state);
  session.load();
  // The accepted key comes before the refused one, so a save that stopped at the refusal without
  // undoing earlier writes would leave "new-record" behind.
  EXPECT_FALSE(session.saveTogether({{QStringLiteral("passcode_pin"), QStringLiteral("new-record")},
                                     {QStringLiteral("enable_passcode"), false}}));
  EXPECT_EQ(stored("passcode_pin"), "old-record");
  EXPECT_EQ(session.text(QStringLiteral("passcode_pin")), "old-record");
  EXPECT_TRUE(session.flag(QStringLiteral("enable_passcode")));
}

// A refused write puts back exactly what was stored: both names of a switch keep one value, and a
// key that had no row has none again, so a switch that is on by default still reads on.
TEST_F(SettingsSessionTest, AFailedWritePutsBackExactlyWhatWasStored) {
  struct Case {
    const char* name;
    QMap<QString, QString> before;
    QStringList failing;
    std::vector<std::pair<QString, QVariant>> written;
  };
  // In the last case only enable_passcode has a row, so after the refusal the other two keys must
  // have no row again, not one holding their default.
  const Case cases[] = {
      {"partner refused", {{"msg_trigger_sales", "true"}, {"wa_auto_sales", "true"}}, {"wa_auto_sales"},
       {{"msg_trigger_sales", false}}},
      {"partner refused, key absent", {{"wa_auto_sales", "true"}}, {"wa_auto_sales"}, {{"msg_trigger_sales", false}}},
      {"group refused after absent keys", {{"enable_passcode", "true"}}, {"enable_passcode"},
       {{"print_company_name", false}, {"passcode_pin", QStringLiteral("new-record")}, {"enable_passcode", false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store.settings = c.before;
    store.failingSettingKeys = c.failing;
    loadedState();
    SettingsSession session(*state);
    session.load();
    // A single pair goes through save and a longer list through saveTogether, so both paths are
    // held to the same restoring rule.
    const bool stored = c.written.size() == 1 ? session.save(c.written[0].first, c.written[0].second)
                                              : session.saveTogether(c.written);
    EXPECT_FALSE(stored);
    EXPECT_EQ(store.settings, c.before) << "the store holds what it held, rows absent stay absent";
    for (const auto& [key, value] : c.written) {
      EXPECT_EQ(state->settings().contains(key), c.before.contains(key)) << key.toStdString();
      if (value.typeId() == QMetaType::Bool) {
        // Each switch in the table was written as false, so true here means the earlier value or
        // the default is back.
        EXPECT_TRUE(session.flag(key)) << key.toStdString();
      }
    }
  }
}

TEST_F(SettingsSessionTest, ATeamUserWithoutTheEditRightChangesNothing) {
  loadedState();
  SyncUser user;
  user.id = 3;
  user.role = QStringLiteral("Salesman");
  PermissionMap map;
  // Sets each module and action explicitly, leaving view on Settings as the sole right granted:
  // the user can read the settings but not edit them.
  for (const QString& module : SyncUser::allModules())
    for (const QString& action : SyncUser::allActions()) map[module][action] = module == "Settings" && action == "view";
  user.permissions = map;
  state->setCurrentUser(user);
  // Taken after the user is set, so the final comparison covers just what the session does.
  const auto before = store.settings;
  SettingsSession session(*state);
  session.load();
  QSignalSpy denied(&session, &SettingsSession::accessDenied);
  EXPECT_FALSE(session.save(QStringLiteral("estimate_quotation"), false));
  EXPECT_FALSE(session.saveTogether({{QStringLiteral("enable_passcode"), false}}));
  // One signal per refused call, for the grouped save as well as the single one.
  EXPECT_EQ(denied.count(), 2);
  EXPECT_TRUE(session.flag(QStringLiteral("estimate_quotation")));
  EXPECT_EQ(store.settings, before);
}

}  // namespace
}  // namespace zelk::test
