#include "core/database/db_helper.h"
#include "core/utils/device_only_settings.h"

#include <gtest/gtest.h>

namespace {

// Credentials, service addresses, the team session and the lock-out counters of one PC must
// neither leave it in a backup nor be overwritten by another PC's backup.
TEST(DeviceOnlySettings, StayOnThisPcThroughExportAndRestore) {
  DBHelper& db = DBHelper::instance();
  const char* const deviceOnly[] = {"sync_api_token", "api_base_url", "otp_test_code", "current_user_phone",
                                    "passcode_failed_attempts"};
  for (const char* key : deviceOnly) db.setSetting(key, QStringLiteral("here-") + key);
  db.setSetting("invoice_theme", "classic");
  const QString text = db.exportFullDatabaseJson();
  for (const char* key : deviceOnly) EXPECT_FALSE(text.contains(QString::fromLatin1(key))) << key;
  EXPECT_TRUE(text.contains("invoice_theme"));

  // Another PC's backup that does carry such keys.
  RowMap backup = RowMap::parse(text.toStdString());
  RowMap* settings = &backup["tables"]["app_settings"];
  ASSERT_TRUE(settings && settings->is_array());
  settings->push_back({{"key", "sync_api_token"}, {"value", "there"}});
  settings->push_back({{"key", "current_user_phone"}, {"value", "there"}});
  db.setSetting("invoice_theme", "modern");
  db.setSetting("stray_setting", "x");
  const RowMap result = db.restoreDatabaseFromJson(QString::fromStdString(backup.dump()));
  ASSERT_TRUE(result["success"].get<bool>()) << result.dump();
  for (const char* key : deviceOnly) EXPECT_EQ(db.getSetting(key).value_or(""), QStringLiteral("here-") + key) << key;
  EXPECT_EQ(db.getSetting("invoice_theme").value_or(""), "classic");
  EXPECT_FALSE(db.getSetting("stray_setting"));
  EXPECT_TRUE(device_only_settings::contains("current_user_role"));
  EXPECT_FALSE(device_only_settings::contains("user_phone"));
}

}  // namespace
