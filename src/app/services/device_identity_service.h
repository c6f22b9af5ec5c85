#pragma once

#include <QString>

#include <functional>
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

  // The shared service: the one installed with setInstance, else the one of this machine.
  static DeviceIdentityService& instance();
  // Not owned; nullptr puts the machine's own service back.
  static void setInstance(DeviceIdentityService* service);

  // The identifier of this machine ("linux_" + machine id, else "device_fallback").
  virtual QString getDeviceId();
  // The identity saved on this device, only when it names this device and a 10-digit phone.
  virtual std::optional<OwnerIdentity> getPersistentOwnerIdentity() = 0;
  // Never throws; a phone that is not a 10-digit number is ignored.
  virtual void savePersistentOwnerIdentity(const QString& phone) = 0;
  // Never throws.
  virtual void clearPersistentOwnerIdentity() = 0;

  static constexpr const char* kFallbackDeviceId = "device_fallback";
};

// The identity file under the user's home folder: .zelkbooks/.zb_owner_identity, readable by
// the owner only.
class FileDeviceIdentityService : public DeviceIdentityService {
 public:
  struct Sources {
    // The folder that holds ".zelkbooks"; empty = $HOME (no home = no file).
    QString homeFolder;
    // The machine id; empty answer = unknown. Default: QSysInfo::machineUniqueId.
    std::function<QByteArray()> machineId;
  };
  FileDeviceIdentityService() : FileDeviceIdentityService(Sources{}) {}
  explicit FileDeviceIdentityService(Sources sources);

  QString getDeviceId() override;
  std::optional<OwnerIdentity> getPersistentOwnerIdentity() override;
  void savePersistentOwnerIdentity(const QString& phone) override;
  void clearPersistentOwnerIdentity() override;

  // Empty when there is no home folder.
  QString identityFilePath() const;

 private:
  Sources sources_;
  std::optional<QString> cachedId_;
};
