#pragma once

#include <QString>

#include <optional>

// The owner identity that this device keeps outside the database, so that a reinstall on
// the same machine can find its owner again.
struct OwnerIdentity {
  QString phone;
  QString deviceId;
};

class DeviceIdentityService {
 public:
  virtual ~DeviceIdentityService() = default;

  // The shared service: the one installed with setInstance, else one without an identity.
  static DeviceIdentityService& instance();
  // Not owned; nullptr puts the identity-less service back.
  static void setInstance(DeviceIdentityService* service);

  // The identity saved on this device, only when it names this device and a 10-digit phone.
  virtual std::optional<OwnerIdentity> getPersistentOwnerIdentity() = 0;
  // Never throws; a phone that is not a 10-digit number is ignored.
  virtual void savePersistentOwnerIdentity(const QString& phone) = 0;
  // Never throws.
  virtual void clearPersistentOwnerIdentity() = 0;
};

// Stands in until the real service exists: no identity is known and nothing is saved.
class UnavailableDeviceIdentityService : public DeviceIdentityService {
 public:
  std::optional<OwnerIdentity> getPersistentOwnerIdentity() override { return std::nullopt; }
  void savePersistentOwnerIdentity(const QString&) override {}
  void clearPersistentOwnerIdentity() override {}
};
