// The library's entry, started as the host starts it: resolved by name from the library file
// and handed a window and a platform registry.
#include "app_entry.h"

#include "core/database/db_helper.h"
#include "core/utils/settings_access.h"
#include "platform/platform_plugin.h"
#include "services/sync_service.h"
#include "support/test_env.h"

#include <QLibrary>
#include <QMainWindow>
#include <gtest/gtest.h>

#include <memory>

namespace zelk {
namespace {

TEST(LibraryEntry, ServicesReadTheAddressAndTokenKeptInTheBooks) {
  DBHelper& books = DBHelper::instance();
  books.setSetting("api_base_url", "https://cloud.example.test");
  books.setSetting("sync_api_token", "token-in-the-books");
  books.setSetting("user_phone", "9876543210");
  books.setSetting("is_registered", "true");
  books.setSetting("owner_verified", "9876543210");
  // Nothing is installed before the entry runs: the empty store answers for every key.
  setAppSettings(nullptr);
  ASSERT_FALSE(appSettings().getSetting("api_base_url").has_value());
  ASSERT_FALSE(SyncService::instance().canPush());

  QLibrary library(QStringLiteral(ZELK_TEST_DATA_DIR "/libapp.so"));
  auto entry = reinterpret_cast<AppEntryFunction>(library.resolve(kAppEntrySymbol));
  ASSERT_NE(entry, nullptr) << library.errorString().toStdString();
  auto window = std::make_unique<QMainWindow>();
  PlatformRegistry registry;
  ASSERT_EQ(entry(0, nullptr, window.get(), &registry), 0);

  EXPECT_EQ(appSettings().getSetting("api_base_url").value_or(QString()), "https://cloud.example.test");
  // The cloud client of the process reads its address, token and owner through that store.
  EXPECT_TRUE(SyncService::instance().canPush());

  window.reset();
  setAppSettings(nullptr);
}

}  // namespace
}  // namespace zelk
