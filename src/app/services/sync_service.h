#pragma once

#include "core/database/row_map.h"

#include <QString>

#include <functional>
#include <optional>

// The cloud sync client: pushes and pulls the whole-company snapshot of the signed-in
// owner and asks for its change tag. Answers arrive later through the callbacks, on the UI
// thread; an implementation may also answer before the call returns.
class SyncService {
 public:
  using BoolCallback = std::function<void(bool)>;
  using TagCallback = std::function<void(std::optional<QString>)>;
  using NoticeCallback = std::function<void(std::optional<RowMap>)>;

  virtual ~SyncService() = default;

  // The shared client: the one installed with setInstance, else a client without a cloud.
  static SyncService& instance();
  // Not owned; nullptr puts the cloud-less client back.
  static void setInstance(SyncService* service);

  // True when the server accepted the snapshot. Without force nothing is sent for empty
  // books.
  virtual void backupToCloud(bool force, BoolCallback done) = 0;
  // The change tag of the stored snapshot of the phone's account, or none.
  virtual void fetchCloudEtag(const QString& phone, TagCallback done) = 0;
  // True only when the account's snapshot was downloaded and imported.
  virtual void restoreFromCloud(const std::optional<QString>& businessPhone,
                                const std::optional<QString>& businessEmail, BoolCallback done) = 0;
  // The change tag of the snapshot last pushed or fetched.
  virtual std::optional<QString> lastEtag() const = 0;
  // Imports a pulled snapshot into the local books; true when it was imported.
  virtual bool importSnapshotData(const RowMap& snapshot) = 0;
  // The current broadcast announcement, or none.
  virtual void fetchBroadcastNotice(NoticeCallback done) = 0;
  // Tells the online store that its order `orderId` of store `storeId` (the company's phone
  // digits) moved to `status`, with the payment status when given. True when the server took
  // it; every failure is logged and answers false. Without a sync client nothing is sent.
  virtual void updateStoreOrderStatus(const QString& orderId, const QString& status, const QString& storeId,
                                      const std::optional<QString>& paymentStatus, BoolCallback done);
};

// Stands in until the real client exists: there is no cloud, so every push, pull and
// question fails at once and nothing leaves the PC.
class UnavailableSyncService : public SyncService {
 public:
  void backupToCloud(bool force, BoolCallback done) override;
  void fetchCloudEtag(const QString& phone, TagCallback done) override;
  void restoreFromCloud(const std::optional<QString>& businessPhone,
                        const std::optional<QString>& businessEmail, BoolCallback done) override;
  std::optional<QString> lastEtag() const override { return std::nullopt; }
  bool importSnapshotData(const RowMap& snapshot) override;
  void fetchBroadcastNotice(NoticeCallback done) override;
};
