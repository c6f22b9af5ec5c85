#include "services/device_identity_service.h"

namespace {
DeviceIdentityService* installedDeviceIdentityService = nullptr;
}

DeviceIdentityService& DeviceIdentityService::instance() {
  static UnavailableDeviceIdentityService unavailable;
  return installedDeviceIdentityService ? *installedDeviceIdentityService : unavailable;
}

void DeviceIdentityService::setInstance(DeviceIdentityService* service) {
  installedDeviceIdentityService = service;
}
