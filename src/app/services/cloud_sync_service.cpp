/*
 * Sends the signed-in account's books to the cloud as one JSON snapshot, fetches such a snapshot
 * back and merges it, and makes small store-order and notice calls to the same server. A push
 * builds a JSON frame on the calling thread and leaves the long lists to a streamed body; a pull
 * goes through fetchBody, decodeSnapshot, importInto and takeImport, with decoding and merging on
 * a worker. The two directions meet in lastEtag_, the tag of the snapshot this PC last stored or
 * merged, which backupToCloud sends as its precondition. Results come through callbacks, and a
 * call that stops before its request is sent runs its callback before it returns.
 */
#include "services/cloud_sync_service.h"

#include "core/database/db_helper.h"
#include "core/database/placeholder_company.h"
#include "core/utils/debug_log.h"
#include "core/utils/owner_verification.h"
#include "core/utils/security_helper.h"
#include "core/utils/settings_access.h"
#include "services/device_identity_service.h"
#include "services/cloud_snapshot_body.h"
#include "services/http_client.h"
#include "core/utils/run_on_worker.h"

#include <QDateTime>
#include <QUrl>
#include <QUuid>

#include <map>
#include <memory>
#include <set>

using zelk::HttpClient;
using zelk::HttpRequest;
using zelk::HttpResponse;

namespace {

// Compares against ASCII '0' to '9' because QChar::isDigit() would also accept the digits of other
// scripts, and the result is compared as an account and placed in URLs.
QString onlyDigits(const QString& text) {
  QString out;
  for (QChar c : text)
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) out += c;
  return out;
}

// Encodes everything outside the unreserved characters, so a slash in an id becomes %2F and stays
// inside its own path part instead of starting a new one.
QString segment(const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }

// Local wall-clock time with milliseconds and no zone offset, so a reader of the text cannot tell
// which zone it was written in.
QString nowText() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")); }

// An absent value becomes JSON null while an empty string stays "", so the key is in the snapshot
// either way and the two cases remain distinct.
RowMap textOrNull(const std::optional<QString>& value) {
  return value ? RowMap(value->toStdString()) : RowMap(nullptr);
}

// Reads a field leniently: a string as it is, a number or boolean as its JSON text (42 gives
// "42"), and anything else, a missing key included, as an empty string. The contains() check has
// to come first, because operator[] on a const JSON object must not be given a key that is not
// there.
QString mapText(const RowMap& map, const char* key) {
  if (!map.is_object() || !map.contains(key)) return {};
  const RowMap& v = map[key];
  if (v.is_string()) return QString::fromStdString(v.get<std::string>());
  if (v.is_number() || v.is_boolean()) return QString::fromStdString(v.dump());
  return {};
}

template <typename Records>
RowMap mapsOf(const Records& records) {
  // Starts as an explicit array so that no records are written as [] and not as null, which is
  // what a default-made RowMap would give.
  RowMap list = RowMap::array();
  for (const auto& r : records) list.push_back(r.toMap());
  return list;
}

// Looks under the company's own key first, for instance the prefix followed by 7 for company 7.
// The key without an id is tried for the active company alone; otherwise another company without
// an image would be sent with the active company's.
std::optional<QString> imageOf(zelk::SettingsAccess& settings, const char* companyKey, const char* activeKey,
                               qint64 id, qint64 activeId) {
  if (auto v = settings.getSetting(QString::fromLatin1(companyKey) + QString::number(id))) return v;
  if (id == activeId) return settings.getSetting(QString::fromLatin1(activeKey));
  return std::nullopt;
}

// The signed-in number's 10 digits once a code confirmed them on this PC, else empty.
QString verifiedAccountOf(const QString& signedInPhone, const std::optional<QString>& ownerVerified) {
  const QString account = CloudSyncService::accountDigits(signedInPhone);
  return zelk::isVerifiedAccount(ownerVerified.value_or(QString()), account) ? account : QString();
}

}  // namespace

// What a request needs from the settings: base has no slash at its end, so paths are appended with
// a leading one, and bearer is the complete Authorization value with its "Bearer " prefix.
struct CloudSyncService::Config {
  QString base;
  QByteArray bearer;
};

// context_ is the QObject handed to the HTTP sends and worker runs as their context, so it is made
// here, before a first call can need it.
CloudSyncService::CloudSyncService(Sources sources) : sources_(sources), context_(std::make_unique<QObject>()) {}

CloudSyncService::~CloudSyncService() = default;

// This accessor and the three after it prefer the source given at construction and otherwise take
// the application's shared object. The choice is made anew at each call, so the shared object is
// not touched until something needs it.
zelk::SettingsAccess& CloudSyncService::settings() {
  return sources_.settings ? *sources_.settings : zelk::appSettings();
}
DBHelper& CloudSyncService::db() { return sources_.db ? *sources_.db : DBHelper::instance(); }
HttpClient& CloudSyncService::http() { return sources_.http ? *sources_.http : HttpClient::shared(); }
DeviceIdentityService& CloudSyncService::identity() {
  return sources_.identity ? *sources_.identity : DeviceIdentityService::instance();
}

// Turns a failed read into "not set". Callers therefore take the cautious branch when the settings
// cannot be read: config() yields nothing, and pushAccount() sees an unregistered PC. The name is
// passed as Latin-1 text.
std::optional<QString> CloudSyncService::setting(const char* key) {
  try {
    return settings().getSetting(QString::fromLatin1(key));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// Gives nothing unless both the address and the token are filled in after trimming, and callers
// then answer without touching the network. The loop above the check removes all slashes at the
// end, so a base ending in "//" loses both and appended paths do not begin with a double slash.
std::optional<CloudSyncService::Config> CloudSyncService::config() {
  QString base = setting(zelk::settings_keys::kApiBaseUrl).value_or(QString()).trimmed();
  const QString token = setting(settings_keys::kSyncApiToken).value_or(QString()).trimmed();
  while (base.endsWith(QLatin1Char('/'))) base.chop(1);
  if (base.isEmpty() || token.isEmpty()) return std::nullopt;
  return Config{base, "Bearer " + token.toUtf8()};
}

// Reduces a phone number to the form in which accounts are compared: its last ten digits, so a
// country prefix does not matter. "+91 90000 00001" has twelve digits and gives "9000000001". With
// fewer than ten digits the result is simply those digits, possibly none, so a caller that needs a
// whole number must check the length, as probeCloudTag does.
QString CloudSyncService::accountDigits(const QString& text) {
  const QString digits = onlyDigits(text);
  return digits.size() >= 10 ? digits.right(10) : digits;
}

// The second setting is consulted only when the first is absent; a first setting stored as an
// empty string is returned as it is.
QString CloudSyncService::signedInPhoneText() {
  if (auto phone = setting(zelk::settings_keys::kUserPhone)) return *phone;
  return setting(settings_keys::kAppLoginPhone).value_or(QString());
}

// ---- Push ----------------------------------------------------------------------------

QString CloudSyncService::pushAccount() {
  // An unregistered PC has no account to keep its books under, and a number that no code
  // confirmed may belong to somebody else.
  if (setting(zelk::settings_keys::kIsRegistered).value_or(QString()) != QLatin1String("true")) return {};
  return verifiedAccountOf(signedInPhoneText(), setting(zelk::settings_keys::kOwnerVerified));
}

// Looks at settings alone and not at the books, so a push can still answer failed after this says
// true, for instance when the books are empty and force is not given.
bool CloudSyncService::canPush() { return config().has_value() && !pushAccount().isEmpty(); }

// Pushes against the tag this service itself holds. The boolean merges stale with failed; a caller
// that has to tell "another PC stored first" from an error uses pushSnapshot.
void CloudSyncService::backupToCloud(bool force, BoolCallback done) {
  pushSnapshot(force, lastEtag_, [done](PushOutcome outcome, std::optional<QString>) {
    if (done) done(outcome == PushOutcome::accepted);
  });
}

// Works in three steps: collect the companies and small fields into a frame, with markers where
// the long lists belong; hand the frame to the body, which fills in the lists while it is sent;
// judge the answer. The books are read for the frame inside one try block, so a failed read sends
// nothing at all. force lifts only the check for empty books here and is also passed on in the
// frame; the tag precondition applies regardless.
void CloudSyncService::pushSnapshot(bool force, const std::optional<QString>& ifMatch, PushCallback done) {
  // Covers accepted without a tag and failed. The stale answer and the accepted answer with its
  // tag call done directly, because they carry more than a boolean.
  auto answer = [done](bool ok) {
    if (done) done(ok ? PushOutcome::accepted : PushOutcome::failed, std::nullopt);
  };
  const auto cfg = config();
  if (!cfg) return answer(false);
  HttpRequest request;
  QString account;
  int entryCount = 0;
  long long documents = 0, items = 0, parties = 0;
  try {
    account = pushAccount();
    if (account.isEmpty()) {
      debugLog(QStringLiteral("ZelkBooks: Cloud backup skipped: no signed-in account."));
      return answer(false);
    }
    DBHelper& books = db();
    zelk::SettingsAccess& store = settings();
    const std::vector<Business> companies = books.getAllBusinesses(account);
    const qint64 activeId = books.getActiveBusinessId();
    const RowMap printLogo = textOrNull(store.getSetting(QStringLiteral("print_company_logo")));
    const RowMap printSign = textOrNull(store.getSetting(QStringLiteral("print_signature")));
    const RowMap signatureText = textOrNull(store.getSetting(QStringLiteral("print_signature_text")));

    // The records travel in the body, written while it is sent; what is read here is the
    // frame around them and the counts, of the same moment as the body's rows.
    auto body = std::make_shared<CloudSnapshotBody>(QString::fromStdString(books.database().path()));
    // Counting through the body's connection has to be finished before the request is sent; from
    // then on the thread that pulls the body uses that connection.
    sql::Connection& snapshot = body->reader();
    // A table name cannot be bound as an SQL parameter, so it is joined into the text and must
    // stay a literal from this function; the company id is bound.
    auto countOf = [&snapshot](const char* table, qint64 id) {
      return static_cast<long long>(
          snapshot.queryOne(std::string("SELECT COUNT(*) AS n FROM ") + table + " WHERE business_id = ?", {id})["n"]
              .get<std::int64_t>());
    };
    // One nonce serves the whole push: marker() and appendTemplate() must be given the same one,
    // or the markers would not be recognised. Id128 writes it as 32 hex digits without braces or
    // dashes, so nothing in it needs escaping in JSON.
    const std::string nonce = QUuid::createUuid().toString(QUuid::Id128).toStdString();
    auto slot = [&nonce](CloudSnapshotBody::List list, qint64 id) {
      return RowMap(CloudSnapshotBody::marker(nonce, list, id));
    };

    RowMap entries = RowMap::array();
    // Holds the companies that go into the snapshot and no others; the choice of the busiest
    // company below relies on a missing id meaning "not counted yet".
    std::map<qint64, long long> documentCount;
    for (const Business& company : companies) {
      // Demo and placeholder companies are left out only beside other companies. When such a
      // company is the only one, it is kept, since it may be where the user has been working.
      if (companies.size() > 1 && (company.name.trimmed().toLower() == QLatin1String(placeholder::kDemoStoreName) ||
                                   placeholder::hasPlaceholderEmail(company.email.value_or(QString()))))
        continue;
      // A company without an owner number is taken as the account's own; one is skipped only when
      // its owner is known and differs in the last ten digits.
      const QString owner = accountDigits(company.ownerPhone.value_or(QString()));
      if (!owner.isEmpty() && owner != account) {
        debugLog(QStringLiteral("ZelkBooks Cloud Isolation: Skipping foreign company ") + company.name +
                 QStringLiteral(" (owner ") + SecurityHelper::maskPhone(owner) + QStringLiteral(", account ") +
                 SecurityHelper::maskPhone(account) + QStringLiteral(")"));
        continue;
      }
      const qint64 id = company.id.value_or(activeId);
      const long long companyDocuments = countOf("invoices", id);
      // The totals grow only for companies that passed the filters above, so the records of a
      // skipped company do not count as something to back up.
      documents += companyDocuments;
      items += countOf("items", id);
      parties += countOf("parties", id);
      documentCount[id] = companyDocuments;
      RowMap map = company.toMap();
      // Stamps the account on the map being sent, so a company with no owner number travels with
      // one. The company's row in the books is not changed.
      map["owner_phone"] = account.toStdString();
      RowMap categories = RowMap::array();
      for (const QString& name : books.getAllCategories(id)) categories.push_back(name.toStdString());
      RowMap entry = RowMap::object();
      entry["business"] = std::move(map);
      entry["isActive"] = id == activeId;
      // From here to deletedDocuments the values are marker strings standing in for arrays. They
      // are replaced when the body is written, so the server receives lists under these keys.
      entry["parties"] = slot(CloudSnapshotBody::List::parties, id);
      entry["items"] = slot(CloudSnapshotBody::List::items, id);
      entry["invoices"] = slot(CloudSnapshotBody::List::documents, id);
      entry["paymentLinks"] = slot(CloudSnapshotBody::List::paymentLinks, id);
      entry["cashRows"] = slot(CloudSnapshotBody::List::cashRows, id);
      entry["bankRows"] = slot(CloudSnapshotBody::List::bankRows, id);
      entry["cashEntries"] = slot(CloudSnapshotBody::List::cashEntries, id);
      entry["bankEntries"] = slot(CloudSnapshotBody::List::bankEntries, id);
      entry["deletedDocuments"] = slot(CloudSnapshotBody::List::deletions, id);
      // The key is left out when no readable rules are stored, instead of being sent as null.
      if (const std::optional<RowMap> rules = storedDeliverySettings(id, activeId)) entry["deliverySettings"] = *rules;
      entry["categories"] = std::move(categories);
      entry["bankAccounts"] = mapsOf(books.getAllBankAccounts(id));
      entry["godowns"] = mapsOf(books.getAllGodowns(id));
      entry["logoBase64"] = textOrNull(imageOf(store, "company_logo_base64_", "company_logo_base64", id, activeId));
      entry["signatureBase64"] =
          textOrNull(imageOf(store, "signature_image_base64_", "signature_image_base64", id, activeId));
      entry["printLogo"] = printLogo;
      entry["printSign"] = printSign;
      entry["signatureText"] = signatureText;
      entries.push_back(std::move(entry));
    }
    entryCount = static_cast<int>(entries.size());

    // Stops a new or emptied PC from storing an empty snapshot over a full one. All three totals
    // must be zero: a single party, with no items or documents, is enough for the push to go on.
    if (documents == 0 && items == 0 && parties == 0 && !force) {
      debugLog(QStringLiteral("ZelkBooks: Device has 0 records. Skipping cloud backup to protect cloud records."));
      return answer(false);
    }
    // Reached with no companies only under force, since the totals are then zero and the check
    // above has already returned. It must stand before companies.front(), which is undefined on an
    // empty vector.
    if (companies.empty()) throw std::runtime_error("no company to back up");

    // The top level of the frame describes one company. The first in the list is the starting
    // choice, replaced by the first whose phone has the account's last ten digits.
    const Business* primary = &companies.front();
    for (const Business& company : companies) {
      if (accountDigits(company.phone) == account) {
        primary = &company;
        break;
      }
    }
    if (onlyDigits(primary->phone) != account && companies.size() > 1) {
      long long most = 0;
      const Business* busiest = nullptr;
      // Picks the company with the most documents. The test for a null busiest lets the first
      // company in even with a count of 0, so primary cannot become null; the strict comparison
      // keeps the earlier one on a tie, so counts of 0, 4 and 4 choose the second company.
      for (const Business& company : companies) {
        const qint64 id = company.id.value_or(activeId);
        auto it = documentCount.find(id);
        // Skipped companies were not counted; their documents are counted now.
        const long long count = it != documentCount.end() ? it->second : countOf("invoices", id);
        if (!busiest || count > most) {
          busiest = &company;
          most = count;
        }
      }
      primary = busiest;
    }
    const qint64 primaryId = primary->id.value_or(activeId);

    RowMap primaryMap = primary->toMap();
    primaryMap["ownerPhone"] = account.toStdString();
    // The entries are copied here and moved into "businesses" a few lines down, so this order
    // matters: after the move nothing would be left to copy. importInto looks in this nested list
    // first and in the top-level one second.
    primaryMap["allBusinesses"] = entries;
    RowMap frame = RowMap::object();
    frame["timestamp"] = nowText().toStdString();
    frame["ownerPhone"] = account.toStdString();
    frame["deviceId"] = identity().getDeviceId().toStdString();
    frame["business"] = std::move(primaryMap);
    frame["businesses"] = std::move(entries);
    frame["force"] = force;
    frame["logoBase64"] =
        textOrNull(imageOf(store, "company_logo_base64_", "company_logo_base64", primaryId, activeId));
    frame["signatureBase64"] =
        textOrNull(imageOf(store, "signature_image_base64_", "signature_image_base64", primaryId, activeId));
    frame["printLogo"] = printLogo;
    frame["printSign"] = printSign;
    frame["signatureText"] = signatureText;
    frame["parties"] = slot(CloudSnapshotBody::List::parties, primaryId);
    frame["items"] = slot(CloudSnapshotBody::List::items, primaryId);
    frame["invoices"] = slot(CloudSnapshotBody::List::documents, primaryId);
    // The store server reads the rules of the account's own company here; every company's
    // travel in its entry.
    if (const std::optional<RowMap> rules = storedDeliverySettings(primaryId, activeId))
      frame["deliverySettings"] = *rules;
    // The replace handler turns invalid UTF-8 from a stored text into U+FFFD. With the default
    // handler a single bad byte would make dump() throw, and the whole push would fail.
    body->appendTemplate(frame.dump(-1, ' ', false, RowMap::error_handler_t::replace), nonce);

    request.method = "POST";
    request.url = QUrl(cfg->base + QStringLiteral("/api/sync/backup"));
    request.headers = {{"Content-Type", "application/json"}, {"Authorization", cfg->bearer}};
    // The cloud stores the snapshot only over the one this PC last merged, so a snapshot that
    // another PC stored meanwhile is never replaced unseen.
    if (ifMatch && !ifMatch->isEmpty())
      request.headers.push_back({"If-Match", ifMatch->toUtf8()});
    else
      request.headers.push_back({"If-None-Match", "*"});
    // The frame must be in the body before this line, because the move leaves the local pointer
    // empty.
    request.bodySource = std::move(body);
    request.timeoutMs = sources_.timeouts.pushMs;
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("ZelkBooks: Cloud sync error: "), error);
    return answer(false);
  }

  http().send(request, context_.get(), [this, done, answer, entryCount, documents, items, parties](
                                           const HttpResponse& response) {
    // ok() tells whether the transfer itself worked; the HTTP status is judged separately below,
    // which is how a 412 can be told from a broken connection.
    if (!response.ok()) {
      debugLog(QStringLiteral("ZelkBooks: Cloud sync error: ") + response.error);
      return answer(false);
    }
    // 412 means the precondition did not hold. A PC that sent a tag gets it when the cloud now
    // holds a different snapshot; one that had no tag sent If-None-Match: * and gets it when the
    // cloud holds any snapshot. lastEtag_ stays as it was, so repeating the push does not help
    // until the newer snapshot has been merged.
    if (response.status == 412) {
      debugLog(QStringLiteral("ZelkBooks: Cloud snapshot changed since this PC last merged it; push refused."));
      if (done) done(PushOutcome::stale, std::nullopt);
      return;
    }
    if (response.status != 200 && response.status != 201) {
      debugLog(QStringLiteral("ZelkBooks: Cloud sync failed with status ") + QString::number(response.status));
      return answer(false);
    }
    debugLog(QStringLiteral("ZelkBooks: Cloud backup synced with VPS (%1 companies, %2 invoices, %3 items, %4 parties)")
                 .arg(entryCount)
                 .arg(documents)
                 .arg(items)
                 .arg(parties));
    // The stored snapshot's tag is the answer's own: a tag asked for afterwards could already
    // be another PC's.
    std::optional<QString> tag;
    if (const QByteArray header = response.header("etag"); !header.isEmpty()) {
      tag = QString::fromUtf8(header);
    } else {
      // Without the header the tag is looked for in the answer's JSON. An unreadable answer is
      // ignored here because the status has already said that the snapshot was stored.
      try {
        const RowMap body = RowMap::parse(response.body.toStdString());
        if (const QString text = mapText(body, "etag"); !text.isEmpty()) tag = text;
      } catch (const std::exception&) {
      }
    }
    // Replaces the old tag even when no new one was found, since the old one no longer names what
    // the cloud holds. backupToCloud then sends If-None-Match: * the next time.
    lastEtag_ = tag;
    if (done) done(PushOutcome::accepted, tag);
  });
  // The transfer's copy is the only one left, so the body's connection ends on its thread.
  request.bodySource.reset();
}

// ---- Change tag ----------------------------------------------------------------------

void CloudSyncService::fetchCloudEtag(const QString& phone, TagCallback done) {
  // The caller receives a tag or nothing, so "no snapshot yet" and "could not ask" look alike;
  // probeCloudTag keeps them apart. An empty phone is replaced by the phone of the company the
  // books return.
  auto answer = [done](std::optional<QString> tag) {
    if (done) done(std::move(tag));
  };
  const auto cfg = config();
  if (!cfg) return answer(std::nullopt);
  QString text = phone;
  if (text.isEmpty()) {
    try {
      text = db().getBusiness().phone;
    } catch (const std::exception& error) {
      debugLog(QStringLiteral("ZelkBooks: fetchCloudEtag note: "), error);
      return answer(std::nullopt);
    }
  }
  // The same question as the probe; only a tag that was found is an answer here.
  probeCloudTag(text, [answer](TagOutcome outcome, std::optional<QString> tag) {
    answer(outcome == TagOutcome::found ? std::move(tag) : std::nullopt);
  });
}

// Asks with HEAD, which brings the headers of the restore address without the snapshot itself.
// Only a 404 counts as none; a missing configuration, a short number, a broken transfer or any
// other status is failed, so a caller does not take an outage for an empty cloud. It leaves
// fetchedEtag_ and lastEtag_ alone, because seeing a tag is not the same as having merged its
// snapshot.
void CloudSyncService::probeCloudTag(const QString& phone, ProbeCallback done) {
  auto answer = [done](TagOutcome outcome, std::optional<QString> tag = std::nullopt) {
    if (done) done(outcome, std::move(tag));
  };
  const auto cfg = config();
  if (!cfg) return answer(TagOutcome::failed);
  const QString account = accountDigits(phone);
  if (account.size() < 10) return answer(TagOutcome::failed);
  HttpRequest request;
  request.method = "HEAD";
  request.url = QUrl(cfg->base + QStringLiteral("/api/sync/restore/") + account);
  // no-cache asks any cache on the way to check with the server first, as an old tag would hide
  // another PC's push.
  request.headers = {{"Authorization", cfg->bearer}, {"Cache-Control", "no-cache"}};
  request.timeoutMs = sources_.timeouts.etagMs;
  http().send(request, context_.get(), [answer](const HttpResponse& response) {
    if (!response.ok()) {
      debugLog(QStringLiteral("ZelkBooks: fetchCloudEtag note: ") + response.error);
      return answer(TagOutcome::failed);
    }
    if (response.status == 404) return answer(TagOutcome::none);
    const QByteArray tag = response.header("etag");
    // A 200 without a tag is no use for comparing snapshots and is reported as failed, not as
    // none.
    if (response.status != 200 || tag.isEmpty()) return answer(TagOutcome::failed);
    answer(TagOutcome::found, QString::fromUtf8(tag));
  });
}

// ---- Pull ----------------------------------------------------------------------------

void CloudSyncService::restoreFromCloud(const std::optional<QString>& businessPhone,
                                        const std::optional<QString>& businessEmail, BoolCallback done) {
  // Stores the outcome before calling done, so the callback can already read the reason behind a
  // false.
  auto finish = [this, done](PullOutcome outcome) {
    lastPull_ = outcome;
    if (done) done(outcome == PullOutcome::restored);
  };
  fetchBody(businessPhone, businessEmail, [this, finish](PullOutcome outcome, QByteArray body) {
    if (outcome != PullOutcome::found) return finish(outcome);
    // The marks of the previous import are cleared only once a snapshot has arrived; a fetch that
    // fails leaves them as they were and changes lastPull_ alone.
    lastImportRefused_ = false;
    lastImportKeptLocal_ = false;
    lastImportWrites_.reset();
    std::shared_ptr<DBHelper> twin;
    try {
      // The second connection is made before the worker starts, and the worker's lambda shares its
      // ownership, so it stays open for as long as the merge runs.
      twin = db().beside();
    } catch (const std::exception& error) {
      debugLog(QStringLiteral("ZelkBooks: importSnapshotData error: "), error);
      return finish(PullOutcome::failed);
    }
    // A whole account's snapshot is decoded and merged beside the window, on a connection of
    // its own: the window goes on answering, and its own writes wait at most for the merge's.
    const std::optional<QString> tag = fetchedEtag_;
    // The tag was copied just above because another fetch may replace fetchedEtag_ while the merge
    // runs; the merged snapshot would then be recorded under the wrong tag. The worker's lambda
    // does not capture this, so the service's members are written only in the second lambda, after
    // the work is done.
    zelk::runOnWorker<std::shared_ptr<ImportResult>>(
        context_.get(),
        [twin, body = std::move(body)]() {
          auto result = std::make_shared<ImportResult>();
          std::optional<RowMap> data;
          try {
            data = decodeSnapshot(body);
          } catch (const std::exception& error) {
            debugLog(QStringLiteral("ZelkBooks: Cloud restore error: "), error);
          }
          if (!data) {
            // Set both when the text could not be parsed and when it held no "data" object; either
            // way the books have not been touched.
            result->undecoded = true;
            return result;
          }
          *result = importInto(*twin, *data);
          return result;
        },
        [this, finish, tag](std::shared_ptr<ImportResult> result) {
          if (result->undecoded) return finish(PullOutcome::failed);
          if (takeImport(*result, tag)) return finish(PullOutcome::restored);
          // takeImport has just set the refused mark from this result, so here it tells a snapshot
          // turned down by the guard from a merge that went wrong.
          finish(lastImportRefused_ ? PullOutcome::refused : PullOutcome::failed);
        });
  });
}

void CloudSyncService::fetchSnapshot(const std::optional<QString>& businessPhone,
                                     const std::optional<QString>& businessEmail, SnapshotCallback done) {
  // Fetches and decodes without merging, so lastPull_, lastEtag_ and the import marks are
  // unchanged. fetchBody does set fetchedEtag_, which importSnapshotData uses if the caller
  // decides to merge this snapshot.
  fetchBody(businessPhone, businessEmail, [this, done](PullOutcome outcome, QByteArray body) {
    if (outcome != PullOutcome::found) {
      if (done) done(outcome, RowMap());
      return;
    }
    zelk::runOnWorker<std::shared_ptr<std::optional<RowMap>>>(
        context_.get(),
        [body = std::move(body)]() {
          // An empty optional stands for both decoding failures. The shared pointer carries the
          // decoded tree from the worker to the callback, which moves it out instead of copying a
          // whole account.
          auto data = std::make_shared<std::optional<RowMap>>();
          try {
            *data = decodeSnapshot(body);
          } catch (const std::exception& error) {
            debugLog(QStringLiteral("ZelkBooks: Cloud restore error: "), error);
          }
          return data;
        },
        [done](std::shared_ptr<std::optional<RowMap>> data) {
          if (!done) return;
          if (!*data) return done(PullOutcome::failed, RowMap());
          done(PullOutcome::found, std::move(**data));
        });
  });
}

// Fails in two ways that callers must both handle: broken JSON or an answer that is no object
// throws, while an object without a "data" object gives an empty optional. It uses no members and
// so can run on a worker.
std::optional<RowMap> CloudSyncService::decodeSnapshot(const QByteArray& body) {
  RowMap decoded = RowMap::parse(body.constData(), body.constData() + body.size());
  if (!decoded.is_object()) throw std::runtime_error("the answer is not a JSON object");
  if (!decoded.contains("data") || !decoded["data"].is_object()) return std::nullopt;
  return std::move(decoded["data"]);
}

// Chooses whose snapshot to ask for in a fixed order: a non-blank phone, then a non-blank email,
// then the confirmed number of this PC. A phone without a single digit is not passed over for the
// email; it leaves the key empty and ends as refused, without a request.
void CloudSyncService::fetchBody(const std::optional<QString>& businessPhone,
                                 const std::optional<QString>& businessEmail, BodyCallback done) {
  auto answer = [done](PullOutcome outcome, QByteArray body = QByteArray()) {
    if (done) done(outcome, std::move(body));
  };
  const auto cfg = config();
  if (!cfg) return answer(PullOutcome::failed);
  QString key;
  try {
    if (businessPhone && !businessPhone->trimmed().isEmpty()) {
      key = accountDigits(*businessPhone);
    } else if (businessEmail && !businessEmail->trimmed().isEmpty()) {
      key = businessEmail->trimmed().toLower();
    } else {
      // Asked for nobody in particular, only the number a code confirmed is asked for.
      key = verifiedAccountOf(signedInPhoneText(), setting(zelk::settings_keys::kOwnerVerified));
    }
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("ZelkBooks: Cloud restore error: "), error);
    return answer(PullOutcome::failed);
  }
  if (key.isEmpty()) {
    debugLog(QStringLiteral(
        "ZelkBooks Security: Prevented unauthenticated cloud restore on fresh/unregistered device."));
    return answer(PullOutcome::refused);
  }
  QString query;
  const QString device = identity().getDeviceId();
  // The fallback id is a constant and cannot tell one PC from another, so the parameter is left
  // out for it as for an empty id.
  if (!device.isEmpty() && device != QLatin1String(DeviceIdentityService::kFallbackDeviceId))
    query = QStringLiteral("?deviceId=") + segment(device);
  HttpRequest request;
  request.url = QUrl(cfg->base + QStringLiteral("/api/sync/restore/") + segment(key) + query, QUrl::StrictMode);
  request.headers = {{"Authorization", cfg->bearer}};
  request.timeoutMs = sources_.timeouts.pullMs;
  http().send(request, context_.get(), [this, answer](const HttpResponse& response) {
    if (!response.ok()) {
      debugLog(QStringLiteral("ZelkBooks: Cloud restore error: ") + response.error);
      return answer(PullOutcome::failed);
    }
    if (response.status == 404) return answer(PullOutcome::noSnapshot);
    if (response.status != 200) return answer(PullOutcome::failed);
    const QByteArray tag = response.header("etag");
    // Set before answer() because restoreFromCloud reads it inside that callback. An answer
    // without a tag clears the earlier one, which belonged to another fetch. lastEtag_ is not
    // touched yet: the snapshot has been received but not merged.
    fetchedEtag_ = tag.isEmpty() ? std::nullopt : std::optional<QString>(QString::fromUtf8(tag));
    answer(PullOutcome::found, response.body);
  });
}

namespace {

// Past this many documents a merge is read back by a full load rather than record by record.
constexpr size_t kFollowedDocuments = 5000;

std::vector<qint64> idsOf(const std::set<long long>& ids) { return std::vector<qint64>(ids.begin(), ids.end()); }

}  // namespace

// Merges a decoded snapshot into the given books and reports what happened without touching the
// service's members, which is why it can run on a worker with its own connection. Exceptions are
// caught inside: a result with neither imported nor refused set means the merge failed.
CloudSyncService::ImportResult CloudSyncService::importInto(DBHelper& books, const RowMap& snapshot) {
  ImportResult outcome;
  try {
    if (!snapshot.is_object()) throw std::runtime_error("the snapshot is not an object");
    // A missing company becomes JSON null, not an empty object, so the is_object() checks below
    // can still tell that there was none.
    const RowMap business =
        snapshot.contains("business") && snapshot["business"].is_object() ? snapshot["business"] : RowMap();
    RowMap companies;
    if (business.is_object() && business.contains("allBusinesses") && business["allBusinesses"].is_array())
      companies = business["allBusinesses"];
    else if (snapshot.contains("businesses") && snapshot["businesses"].is_array())
      companies = snapshot["businesses"];

    if (!business.is_object() && !companies.is_array()) throw std::runtime_error("the snapshot holds no company");
    // Kept to find out after the merge whether the books still show the same company.
    const qint64 activeBefore = books.getActiveBusinessId();
    // Counted, not read: the guard needs only how many documents the active company holds.
    const RowMap counted =
        books.database().queryOne("SELECT COUNT(*) AS n FROM invoices WHERE business_id = ?", {activeBefore});
    const size_t local = counted["n"].is_number() ? counted["n"].get<size_t>() : 0;
    // Adds up the documents of all companies in the snapshot, while local counts the active
    // company alone. A company with no invoices and 4 deleted documents contributes 4, so its
    // snapshot does not count as empty.
    size_t cloud = 0;
    if (companies.is_array()) {
      // Documents deleted on another PC count: books emptied by deleting are no empty device's.
      for (const RowMap& entry : companies)
        for (const char* member : {"invoices", "deletedDocuments"})
          if (entry.is_object() && entry.contains(member) && entry[member].is_array()) cloud += entry[member].size();
    } else if (snapshot.contains("invoices") && snapshot["invoices"].is_array()) {
      cloud = snapshot["invoices"].size();
    }
    QString ownerText = mapText(snapshot, "ownerPhone");
    if (ownerText.isEmpty()) ownerText = mapText(business, "ownerPhone");
    const QString cloudOwner = accountDigits(ownerText);
    const Business active = books.getBusiness();
    const QString localOwner =
        accountDigits(active.ownerPhone && !active.ownerPhone->isEmpty() ? *active.ownerPhone : active.phone);
    // Refuses only when all four conditions hold. With 6 local documents and 0 in the cloud for
    // the same owner the snapshot is turned down; with 5 it is merged. A snapshot that names no
    // owner, or another one, is not stopped here, and its owner text goes on to the merge.
    if (!cloudOwner.isEmpty() && cloudOwner == localOwner && local > 5 && cloud == 0) {
      debugLog(QStringLiteral("ZelkBooks: Cloud snapshot has 0 invoices while local has %1 for same account. "
                              "Rejecting empty cloud overwrite to protect local data.")
                   .arg(local));
      outcome.refused = true;
      return outcome;
    }
    const std::optional<QString> owner = ownerText.isEmpty() ? std::nullopt : std::optional<QString>(ownerText);

    if (!companies.is_array() || companies.empty()) {
      // A snapshot of one company is merged by key like a company list, so pulling it again
      // neither adds its parties twice nor posts its documents once more.
      RowMap entry = RowMap::object();
      // Builds the one entry that a company list would have held. An absent id or name is filled
      // from the active company, so such a snapshot is directed at the company now open. The
      // nested list is dropped because it is not a field of a company.
      RowMap map = business.is_object() ? business : RowMap::object();
      map.erase("allBusinesses");
      if (!map.contains("id") || map["id"].is_null()) map["id"] = active.id.value_or(activeBefore);
      if (!map.contains("name") || !map["name"].is_string()) map["name"] = active.name.toStdString();
      entry["business"] = std::move(map);
      entry["isActive"] = true;
      // Absent lists become empty arrays, whereas the image and print fields below are copied only
      // when present, so "not sent" remains different from a null that was sent.
      for (const char* member : {"parties", "items", "invoices"})
        entry[member] = snapshot.contains(member) && snapshot[member].is_array() ? snapshot[member] : RowMap::array();
      for (const char* member : {"logoBase64", "signatureBase64", "printLogo", "printSign", "signatureText"})
        if (snapshot.contains(member)) entry[member] = snapshot[member];
      companies = RowMap::array({std::move(entry)});
    }
    SnapshotImport::Writes writes;
    const RowMap result = books.importMultiCompanySnapshot(companies, owner, &writes);
    // Anything but a boolean true under "success" counts as a failed merge, including a missing
    // key or the text "true".
    const bool imported = result.contains("success") && result["success"].is_boolean() && result["success"].get<bool>();
    if (!imported) {
      debugLog(QStringLiteral("ZelkBooks: Multi-company restore failed: ") + mapText(result, "message"));
      return outcome;
    }
    debugLog(QStringLiteral("ZelkBooks: Multi-company restore success: ") + mapText(result, "message"));
    outcome.imported = true;
    outcome.keptLocal = result.contains("keptLocal") && result["keptLocal"].is_boolean() &&
                        result["keptLocal"].get<bool>();
    // The state follows what was written only while it shows the same company as before.
    try {
      // From here the merge is done and imported is set, so an error in this block only leaves
      // writes empty. An empty writes means the changes are not known one by one; a filled one
      // with empty lists means the merge wrote nothing for the active company.
      if (books.getActiveBusinessId() == activeBefore) {
        ImportWrites followed;
        followed.company = activeBefore;
        if (const auto own = writes.find(activeBefore); own != writes.end()) {
          followed.documents = idsOf(own->second.documents);
          followed.payments = idsOf(own->second.payments);
          followed.parties = idsOf(own->second.parties);
          followed.items = idsOf(own->second.items);
        }
        // Documents alone decide: 5000 are still listed, 5001 leave writes empty, however many
        // payments, parties or items there are.
        if (followed.documents.size() <= kFollowedDocuments) outcome.writes = std::move(followed);
      }
    } catch (const std::exception& error) {
      debugLog(QStringLiteral("ZelkBooks: the merged company could not be told: "), error);
    }
    return outcome;
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("ZelkBooks: importSnapshotData error: "), error);
    return outcome;
  }
}

// Copies the result into the members that describe the last import. A refused or failed merge must
// not change lastEtag_: if this PC holds tag A and fails to merge the snapshot tagged B, its next
// push still names A and is answered with 412. Had it taken B, that push would replace data it
// never merged.
bool CloudSyncService::takeImport(const ImportResult& result, const std::optional<QString>& fetchedTag) {
  lastImportRefused_ = result.refused;
  lastImportKeptLocal_ = result.imported && result.keptLocal;
  lastImportWrites_ = result.imported ? result.writes : std::nullopt;
  // Only a snapshot now merged into the books is one this PC holds.
  if (result.imported) lastEtag_ = fetchedTag;
  return result.imported;
}

// Merges at once on the calling thread and through the service's own books, unlike
// restoreFromCloud. The tag used is that of the latest fetch, so the snapshot passed in must be
// the one that fetch delivered.
bool CloudSyncService::importSnapshotData(const RowMap& snapshot) {
  lastImportRefused_ = false;
  lastImportKeptLocal_ = false;
  lastImportWrites_.reset();
  return takeImport(importInto(db(), snapshot), fetchedEtag_);
}

// ---- Store and notice calls -----------------------------------------------------------

void CloudSyncService::fetchStoreOrders(const QString& storeId, OrdersCallback done) {
  // Each failure is answered with an empty list, so a caller cannot tell "no orders" from "could
  // not ask"; the log has the difference for broken transfers and unreadable answers.
  auto answer = [done](RowList orders) {
    if (done) done(std::move(orders));
  };
  const auto cfg = config();
  // Needs a configuration, a store id and a number confirmed on this PC; when one is missing, no
  // request is made.
  if (!cfg || storeId.trimmed().isEmpty() || verifiedAccountOf(signedInPhoneText(), setting(zelk::settings_keys::kOwnerVerified)).isEmpty()) return answer({});
  HttpRequest request;
  request.url = QUrl(cfg->base + QStringLiteral("/api/store/") + segment(storeId) + QStringLiteral("/orders"),
                     QUrl::StrictMode);
  request.headers = {{"Authorization", cfg->bearer}};
  request.timeoutMs = sources_.timeouts.ordersMs;
  http().send(request, context_.get(), [answer](const HttpResponse& response) {
    try {
      if (!response.ok()) throw std::runtime_error(response.error.toStdString());
      if (response.status != 200) return answer({});
      const RowMap body = RowMap::parse(response.body.toStdString());
      if (!body.is_object()) throw std::runtime_error("the answer is not a JSON object");
      if (!body.contains("orders") || !body["orders"].is_array()) return answer({});
      RowList orders;
      for (const RowMap& order : body["orders"]) {
        // One malformed entry discards the whole list, so the caller does not get a partial list
        // that looks complete.
        if (!order.is_object()) throw std::runtime_error("an order is not an object");
        orders.push_back(order);
      }
      answer(std::move(orders));
    } catch (const std::exception& error) {
      debugLog(QStringLiteral("Error fetching store orders: "), error);
      answer({});
    }
  });
}

void CloudSyncService::updateStoreOrderStatus(const QString& orderId, const QString& status, const QString& storeId,
                                              const std::optional<QString>& paymentStatus, BoolCallback done) {
  auto answer = [done](bool ok) {
    if (done) done(ok);
  };
  const auto cfg = config();
  if (!cfg || storeId.trimmed().isEmpty() || orderId.isEmpty() || verifiedAccountOf(signedInPhoneText(), setting(zelk::settings_keys::kOwnerVerified)).isEmpty()) return answer(false);
  RowMap body = RowMap::object();
  body["orderStatus"] = status.toStdString();
  // The key is sent only when a payment status was given, so a change of the order status alone
  // does not mention the payment.
  if (paymentStatus) body["paymentStatus"] = paymentStatus->toStdString();
  HttpRequest request;
  request.method = "PATCH";
  request.url = QUrl(cfg->base + QStringLiteral("/api/store/") + segment(storeId) + QStringLiteral("/orders/") +
                         segment(orderId),
                     QUrl::StrictMode);
  request.headers = {{"Content-Type", "application/json"}, {"Authorization", cfg->bearer}};
  request.body = QByteArray::fromStdString(body.dump());
  request.timeoutMs = sources_.timeouts.orderStatusMs;
  http().send(request, context_.get(), [answer](const HttpResponse& response) {
    if (!response.ok()) {
      debugLog(QStringLiteral("Error updating order status: ") + response.error);
      return answer(false);
    }
    // Only 200 counts as done; another success status such as 204 is answered with false.
    answer(response.status == 200);
  });
}

// Looks for the company's own rules under the key with its id added, and falls back to the plain
// key for the active company alone. An empty text under the company's key counts as found, so it
// ends without rules and not with the fallback.
std::optional<RowMap> CloudSyncService::storedDeliverySettings(qint64 companyId, qint64 activeId) {
  const QString key = QString::fromLatin1(settings_keys::kStoreDeliverySettings);
  // The pointer from constData() belongs to a temporary that lives until the end of this
  // statement, long enough for the call; kept in a variable it would dangle.
  std::optional<QString> text = setting((key + QLatin1Char('_') + QString::number(companyId)).toLatin1().constData());
  if (!text && companyId == activeId) text = setting(settings_keys::kStoreDeliverySettings);
  if (!text || text->isEmpty()) return std::nullopt;
  try {
    // Unreadable rules are logged and left out. Without this catch the error would reach
    // pushSnapshot and stop the backup of the whole account.
    RowMap rules = RowMap::parse(text->toStdString());
    if (rules.is_object()) return rules;
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("ZelkBooks: Stored store rules unreadable: "), error);
  }
  return std::nullopt;
}

void CloudSyncService::fetchBroadcastNotice(NoticeCallback done) { fetchBroadcastNotice(std::nullopt, std::move(done)); }

void CloudSyncService::fetchBroadcastNotice(const std::optional<QString>& phone, NoticeCallback done) {
  auto answer = [done](std::optional<RowMap> notice) {
    if (done) done(std::move(notice));
  };
  const auto cfg = config();
  if (!cfg) return answer(std::nullopt);
  // A blank phone is replaced by the signed-in one. That leaves three cases: no digits at all asks
  // for the "general" notice, a confirmed number asks for its own, and an unconfirmed number ends
  // without a request.
  const QString text = phone && !phone->trimmed().isEmpty() ? *phone : signedInPhoneText();
  const QString digits = accountDigits(text);
  // A number that no code confirmed is not told to the server, not even through the notices.
  if (!digits.isEmpty() &&
      !zelk::isVerifiedAccount(setting(zelk::settings_keys::kOwnerVerified).value_or(QString()), digits))
    return answer(std::nullopt);
  HttpRequest request;
  request.url = QUrl(cfg->base + QStringLiteral("/api/notices/broadcast/") +
                         (digits.isEmpty() ? QStringLiteral("general") : digits) + QStringLiteral("?deviceId=") +
                         segment(identity().getDeviceId()),
                     QUrl::StrictMode);
  request.timeoutMs = sources_.timeouts.noticeMs;
  http().send(request, context_.get(), [answer](const HttpResponse& response) {
    if (!response.ok() || response.status != 200) return answer(std::nullopt);
    try {
      RowMap body = RowMap::parse(response.body.toStdString());
      if (!body.is_object()) return answer(std::nullopt);
      // Hands over the whole answer object without looking at its fields, so the receiver has to
      // check for the ones it uses.
      answer(std::move(body));
    } catch (const std::exception&) {
      answer(std::nullopt);
    }
  });
}
