#pragma once

#include "models/row_map.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

// The cloud sync client: pushes and pulls the whole-company snapshot of the signed-in
// owner, asks for its change tag, and makes the store and notice calls. Answers arrive later
// through the callbacks, on the UI thread; an implementation may also answer before the call
// returns.
class SyncService {
 public:
  using BoolCallback = std::function<void(bool)>;
  using TagCallback = std::function<void(std::optional<QString>)>;
  using NoticeCallback = std::function<void(std::optional<RowMap>)>;
  using OrdersCallback = std::function<void(RowList)>;

  // How the last pull ended: imported, no snapshot for the key (404), refused by a guard (no
  // key, empty snapshot over local documents), or any other failure. A fetch without import
  // answers `found` for a downloaded snapshot.
  enum class PullOutcome { none, restored, noSnapshot, refused, failed, found };
  using SnapshotCallback = std::function<void(PullOutcome, RowMap)>;

  // How a push with a precondition ended: stored (with the tag the answer gave the stored
  // snapshot, none when it gave none), refused because the cloud moved on since the tag it
  // named (412: pull, merge and push again), or failed in any other way.
  enum class PushOutcome { accepted, stale, failed };
  using PushCallback = std::function<void(PushOutcome, std::optional<QString>)>;
  // What a probe of the cloud's tag found: the tag, no snapshot at all (404), or nothing
  // known (an error, a time-out, another status).
  enum class TagOutcome { found, none, failed };
  using ProbeCallback = std::function<void(TagOutcome, std::optional<QString>)>;

  virtual ~SyncService() = default;

  // The shared client: the one installed with setInstance, else the cloud client of the
  // settings.
  static SyncService& instance();
  // Not owned; nullptr puts the settings' client back.
  static void setInstance(SyncService* service);

  // True when the server accepted the snapshot. Without force nothing is sent for empty
  // books.
  virtual void backupToCloud(bool force, BoolCallback done) = 0;
  // The push of the whole account on the condition that the cloud still holds the snapshot
  // of `ifMatch` (sent as If-Match); without a tag, on the condition that it holds none yet
  // (If-None-Match: *). A client that knows no conditions pushes as backupToCloud does.
  virtual void pushSnapshot(bool force, const std::optional<QString>& ifMatch, PushCallback done) {
    (void)ifMatch;
    backupToCloud(force, [this, done](bool accepted) {
      if (done) done(accepted ? PushOutcome::accepted : PushOutcome::failed, accepted ? lastEtag() : std::nullopt);
    });
  }
  // The change tag of the stored snapshot of the phone's account, or none.
  virtual void fetchCloudEtag(const QString& phone, TagCallback done) = 0;
  // The same question, telling an account without a snapshot from a question not answered. A
  // client that cannot tell them apart takes every missing tag for no snapshot.
  virtual void probeCloudTag(const QString& phone, ProbeCallback done) {
    fetchCloudEtag(phone, [done](std::optional<QString> tag) {
      const bool found = tag && !tag->isEmpty();
      if (done) done(found ? TagOutcome::found : TagOutcome::none, found ? tag : std::nullopt);
    });
  }
  // True only when the account's snapshot was downloaded and imported.
  virtual void restoreFromCloud(const std::optional<QString>& businessPhone,
                                const std::optional<QString>& businessEmail, BoolCallback done) = 0;
  virtual PullOutcome lastPullOutcome() const { return PullOutcome::none; }
  // Downloads the account's snapshot (the key chosen as for restoreFromCloud) and imports
  // nothing: `found` comes with the snapshot's data, every other outcome with none. A client
  // that cannot fetch answers `failed`.
  virtual void fetchSnapshot(const std::optional<QString>& businessPhone, const std::optional<QString>& businessEmail,
                             SnapshotCallback done) {
    (void)businessPhone, (void)businessEmail;
    if (done) done(PullOutcome::failed, RowMap());
  }
  // True when a push could go out now: the server's address and access are set and an owner
  // is signed in. Without a client nothing can.
  virtual bool canPush() { return false; }
  // The change tag of the snapshot last pushed or fetched.
  virtual std::optional<QString> lastEtag() const = 0;
  // Imports a pulled snapshot into the local books; true when it was imported.
  virtual bool importSnapshotData(const RowMap& snapshot) = 0;
  // After an import that succeeded: the books hold records the snapshot lacked (or newer copies
  // of its records), which the cloud gets only from a push.
  virtual bool lastImportKeptLocalRecords() const { return false; }
  // After an import that succeeded: what it wrote into the company active before and after it
  // (the same one), by id, so that the state follows those records. None when the client
  // cannot tell, when the import made another company active, or when it wrote into more of
  // the books than it is worth reading by id: the state then reads the books again.
  struct ImportWrites {
    qint64 company = 0;
    std::vector<qint64> documents;
    std::vector<qint64> payments;
    std::vector<qint64> parties;
    std::vector<qint64> items;
  };
  virtual std::optional<ImportWrites> lastImportWrites() const { return std::nullopt; }
  // The current broadcast announcement for the account's phone, or none.
  virtual void fetchBroadcastNotice(NoticeCallback done) = 0;
  // With a phone; none or blank asks for the signed-in phone of the settings.
  virtual void fetchBroadcastNotice(const std::optional<QString>& phone, NoticeCallback done) {
    (void)phone;
    fetchBroadcastNotice(std::move(done));
  }

  // The online store's orders (empty for every failure).
  virtual void fetchStoreOrders(const QString& storeId, OrdersCallback done) {
    (void)storeId;
    if (done) done({});
  }
  // True when the server took the new status (and payment status, when given).
  virtual void updateStoreOrderStatus(const QString& orderId, const QString& status, const QString& storeId,
                                      const std::optional<QString>& paymentStatus, BoolCallback done) {
    (void)orderId, (void)status, (void)storeId, (void)paymentStatus;
    if (done) done(false);
  }
};
