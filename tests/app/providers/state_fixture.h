#pragma once

#include "fake_cloud.h"
#include "memory_books_store.h"
#include "providers/app_provider.h"
#include "scripted_services.h"
#include "support/fake_clock.h"

#include <gtest/gtest.h>

#include <memory>

namespace zelk::test {

// A state over books in memory with scripted cloud services and hand-driven time. Nothing
// starts on its own: tests call loadAllData when they want a load.
class StateTest : public ::testing::Test {
 protected:
  ManualClock clock{QDateTime(QDate(2026, 3, 1), QTime(9, 0)).toMSecsSinceEpoch()};
  ManualTimers timers{clock};
  MemoryBooksStore store;
  ScriptedSyncService sync;
  ScriptedDeviceIdentity identity;
  CountingDrive drive;
  std::unique_ptr<AppProvider> state;
  int notifications = 0;

  AppProvider& makeState() {
    AppProvider::Services services = scriptedServices(store, sync, identity, drive, clock, timers);
    state = std::make_unique<AppProvider>(services);
    QObject::connect(state.get(), &AppProvider::changed, [this] { ++notifications; });
    return *state;
  }

  AppProvider& loadedState() {
    makeState();
    state->loadAllData();
    return *state;
  }
};

}  // namespace zelk::test
