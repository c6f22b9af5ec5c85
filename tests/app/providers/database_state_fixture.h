#pragma once

#include "core/database/db_helper.h"
#include "fake_cloud.h"
#include "providers/app_provider.h"
#include "scripted_services.h"
#include "support/fake_clock.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

namespace zelk::test {

// The state over a fresh database file with the real store and scripted cloud services, for
// tests that look at the rows their operations leave. The owner "Sharma Traders" is signed in
// with a number a code confirmed.
class DatabaseStateTest : public ::testing::Test {
 protected:
  DBHelper& helper = DBHelper::instance();
  ManualClock clock;
  ManualTimers timers{clock};
  ScriptedSyncService sync;
  ScriptedDeviceIdentity identity;
  CountingDrive drive;

  sql::Connection& db() { return helper.database(); }

  // The services of a state over the database; nothing starts on its own.
  AppProvider::Services databaseServices() { return scriptedServices(sync, identity, drive, clock, timers); }

  void signInSharmaTraders() {
    db().execute("UPDATE businesses SET name = 'Sharma Traders', phone = '9876543210' WHERE id = 1");
    helper.setSetting("user_phone", "9876543210");
    helper.setSetting("is_registered", "true");
    helper.setSetting("owner_verified", "9876543210");
  }

  void SetUp() override { signInSharmaTraders(); }
};

}  // namespace zelk::test
