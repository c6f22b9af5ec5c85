#pragma once

#include "providers/app_provider.h"

namespace zelk::test {

// The state's services for a test over the database file: the cloud fakes, hand-driven time,
// and nothing that starts on its own.
inline AppProvider::Services scriptedServices(SyncService& sync, DeviceIdentityService& identity,
                                              GoogleDriveService& drive, Clock& clock, TimerSource& timers) {
  AppProvider::Services services;
  services.sync = &sync;
  services.deviceIdentity = &identity;
  services.drive = &drive;
  services.clock = &clock;
  services.timers = &timers;
  services.autoStart = false;
  return services;
}

// The same over the given books.
inline AppProvider::Services scriptedServices(BooksStore& store, SyncService& sync, DeviceIdentityService& identity,
                                              GoogleDriveService& drive, Clock& clock, TimerSource& timers) {
  AppProvider::Services services = scriptedServices(sync, identity, drive, clock, timers);
  services.store = &store;
  return services;
}

}  // namespace zelk::test
