#pragma once

#include "services/sync_service.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class DBHelper;
class DeviceIdentityService;

namespace zelk {
class HttpClient;
class SettingsAccess;
}  // namespace zelk

namespace settings_keys {
inline constexpr const char* kSyncApiToken = "sync_api_token";
inline constexpr const char* kAppLoginPhone = "app_login_phone";
inline constexpr const char* kWhatsAppApiBaseUrl = "whatsapp_api_base_url";
inline constexpr const char* kPublicWebBaseUrl = "public_web_base_url";
// The online store's rules (JSON) of one company as the store page last sent them, under the key
// followed by the company's id, so every later push (the first after a restart too) carries them. The key alone is where earlier
// versions kept the rules of whichever company was active; it is read as the active company's.
inline constexpr const char* kStoreDeliverySettings = "store_delivery_settings";
}  // namespace settings_keys

// The client of the maker's sync server at `api_base_url`, with the bearer token
// `sync_api_token`. While either is unset every call answers its neutral result at once and
// nothing is sent.
class CloudSyncService final : public SyncService {
 public:
  struct Timeouts {
    int pushMs = 35000;
    int etagMs = 12000;
    int pullMs = 18000;
    int ordersMs = 8000;
    int orderStatusMs = 8000;
    int noticeMs = 4000;
  };
  // Left empty, a source is the process's shared one.
  struct Sources {
    zelk::SettingsAccess* settings = nullptr;
    DBHelper* db = nullptr;
    zelk::HttpClient* http = nullptr;
    DeviceIdentityService* identity = nullptr;
    Timeouts timeouts;
  };
  CloudSyncService() : CloudSyncService(Sources{}) {}
  explicit CloudSyncService(Sources sources);
  ~CloudSyncService() override;

  // Pushes on the condition of the tag this client last stored or imported.
  void backupToCloud(bool force, BoolCallback done) override;
  void pushSnapshot(bool force, const std::optional<QString>& ifMatch, PushCallback done) override;
  void fetchCloudEtag(const QString& phone, TagCallback done) override;
  void probeCloudTag(const QString& phone, ProbeCallback done) override;
  void restoreFromCloud(const std::optional<QString>& businessPhone, const std::optional<QString>& businessEmail,
                        BoolCallback done) override;
  PullOutcome lastPullOutcome() const override { return lastPull_; }
  void fetchSnapshot(const std::optional<QString>& businessPhone, const std::optional<QString>& businessEmail,
                     SnapshotCallback done) override;
  bool canPush() override;
  std::optional<QString> lastEtag() const override { return lastEtag_; }
  bool importSnapshotData(const RowMap& snapshot) override;
  bool lastImportKeptLocalRecords() const override { return lastImportKeptLocal_; }
  std::optional<ImportWrites> lastImportWrites() const override { return lastImportWrites_; }
  void fetchBroadcastNotice(NoticeCallback done) override;
  void fetchBroadcastNotice(const std::optional<QString>& phone, NoticeCallback done) override;
  void fetchStoreOrders(const QString& storeId, OrdersCallback done) override;
  void updateStoreOrderStatus(const QString& orderId, const QString& status, const QString& storeId,
                              const std::optional<QString>& paymentStatus, BoolCallback done) override;

  // The last 10 digits of the text's digits, or all of them when there are fewer.
  static QString accountDigits(const QString& text);

  // The two steps of a pull that read what came from outside, public for the fuzz target.
  // What an import came to, made on whichever thread owns the books it went into and taken
  // over on the client's thread.
  struct ImportResult {
    bool imported = false;
    bool refused = false;
    bool keptLocal = false;
    // The pulled body was no snapshot: nothing was tried.
    bool undecoded = false;
    std::optional<ImportWrites> writes;
  };
  // Checks the snapshot against the books and merges it; touches nothing of the client.
  static ImportResult importInto(DBHelper& books, const RowMap& snapshot);
  // The snapshot in an answer's body ("data"); none when the body holds none. Throws for a
  // body that is not a JSON object.
  static std::optional<RowMap> decodeSnapshot(const QByteArray& body);

 private:
  struct Config;
  std::optional<Config> config();
  zelk::SettingsAccess& settings();
  DBHelper& db();
  zelk::HttpClient& http();
  DeviceIdentityService& identity();
  std::optional<QString> setting(const char* key);
  QString signedInPhoneText();
  // The signed-in account's 10 digits, or empty when no owner is signed in.
  QString pushAccount();

  // Answers whether it was imported.
  bool takeImport(const ImportResult& result, const std::optional<QString>& fetchedTag);
  using BodyCallback = std::function<void(PullOutcome, QByteArray)>;
  // Downloads the account's snapshot (the key chosen as for restoreFromCloud): `found` with the
  // answer's body, any other outcome with none.
  void fetchBody(const std::optional<QString>& businessPhone, const std::optional<QString>& businessEmail,
                 BodyCallback done);

  Sources sources_;
  std::unique_ptr<QObject> context_;
  std::optional<QString> lastEtag_;
  // The online store's rules of one company as last saved on this PC; its entry of every full
  // snapshot carries them.
  std::optional<RowMap> storedDeliverySettings(qint64 companyId, qint64 activeId);
  // The tag of the snapshot last downloaded; it becomes `lastEtag_` only once that snapshot
  // was imported.
  std::optional<QString> fetchedEtag_;
  PullOutcome lastPull_ = PullOutcome::none;
  bool lastImportRefused_ = false;
  bool lastImportKeptLocal_ = false;
  std::optional<ImportWrites> lastImportWrites_;
};
