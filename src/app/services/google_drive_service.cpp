/*
 * Keeps one backup of the books in the user's Google Drive and puts it back on request. Both flows
 * get a signed-in client from driveClient, then look the file up with findBackupFile. A backup
 * uploads a scrubbed copy made on a worker; a restore downloads to a temporary file, which
 * swapInDownload checks before it replaces the live database. The steps are chained by callbacks,
 * with flowRunning_ admitting one flow at a time and isSigningIn_ one client request. Reasons for
 * a failed backup collect in clientFailure_ and lastBackupFailure_, while details go to the debug
 * log.
 */
#include "services/google_drive_service.h"

#include "core/database/database_copy.h"
#include "core/database/db_helper.h"
#include "core/database/sqlite.h"
#include "models/date_format.h"
#include "core/utils/debug_log.h"
#include "core/utils/run_on_worker.h"
#include "core/utils/device_only_settings.h"
#include "core/utils/durable_file.h"
#include "core/utils/settings_access.h"
#include "services/http_client.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QUrl>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

using zelk::GoogleAccount;
using zelk::HttpClient;
using zelk::HttpRequest;
using zelk::HttpResponse;

namespace {

// Not owned: whoever installs a service must keep it alive until another, or null, is set. With
// null, instance() answers its own static one.
GoogleDriveService* installedGoogleDriveService = nullptr;

constexpr char kSqliteHeader[] = "SQLite format 3";  // and its terminating zero: 16 bytes

// Keeps at most 300 bytes of the answer's body. noteFailure searches this text for "403" and for
// Google's wording, so its form matters beyond the log.
QString errorOf(const HttpResponse& response) {
  if (!response.ok()) return response.error;
  return QStringLiteral("HTTP %1: %2").arg(response.status).arg(QString::fromUtf8(response.body.left(300)));
}

// ok() alone says only that an answer came; an HTTP 404 passes it and is turned away by the status
// range.
bool succeeded(const HttpResponse& response) { return response.ok() && response.status >= 200 && response.status < 300; }

// The multipart/related body of an upload, made while it is sent: the metadata part, the file
// read in pieces, the closing boundary. The boundary is random and long; the file is not scanned
// for it, since the file is never held whole.
class UploadBody final : public zelk::BodySource {
 public:
  // The file is opened here, and the caller must ask isOpen() before sending: with no file, read()
  // would go straight from the head to the tail.
  UploadBody(QByteArray head, const QString& path, QByteArray tail)
      : head_(std::move(head)), tail_(std::move(tail)), file_(std::fopen(QFile::encodeName(path).constData(), "rb")) {}
  ~UploadBody() override {
    if (file_) std::fclose(file_);
  }
  bool isOpen() const { return file_ != nullptr; }

  // Serves one part per call, so a count below the capacity is normal where two parts meet. The
  // end is reported as 0, which comes from take() once the tail is used up.
  size_t read(char* buffer, size_t capacity) override {
    if (headAt_ < head_.size()) return take(head_, headAt_, buffer, capacity);
    if (file_ && !fileDone_) {
      const size_t n = std::fread(buffer, 1, capacity, file_);
      if (n > 0) return n;
      // A failed read also returns 0 bytes. Without this check it would pass for the end of the
      // file, and the closing boundary would follow a cut-off database.
      if (std::ferror(file_)) throw std::runtime_error("the backup copy could not be read");
      fileDone_ = true;
    }
    return take(tail_, tailAt_, buffer, capacity);
  }

 private:
  static size_t take(const QByteArray& part, qsizetype& at, char* buffer, size_t capacity) {
    const size_t n = std::min(capacity, static_cast<size_t>(part.size() - at));
    memcpy(buffer, part.constData() + at, n);
    at += static_cast<qsizetype>(n);
    return n;
  }

  QByteArray head_;
  QByteArray tail_;
  std::FILE* file_;
  qsizetype headAt_ = 0;
  qsizetype tailAt_ = 0;
  bool fileDone_ = false;
};

// Two hex characters per byte: 24 bytes give 48 characters.
QByteArray randomHex(int bytes) {
  QByteArray raw(bytes, Qt::Uninitialized);
  for (int i = 0; i < bytes; ++i) raw[i] = static_cast<char>(QRandomGenerator::system()->bounded(256));
  return raw.toHex();
}

// Removes this PC's own settings (credentials, addresses, the team session) from a copy of the
// books, overwriting their pages so they cannot be read back from the file's free space.
void scrubDeviceOnlySettings(sql::Connection& copy) {
  // Must come before the deletes, since it affects only content deleted from then on.
  copy.exec("PRAGMA secure_delete = ON");
  sql::Transaction tx(copy);
  // The keys are compared in code because the list of device-only names lives in
  // device_only_settings, not in the database.
  for (const RowMap& row : copy.query("SELECT key FROM app_settings")) {
    if (!row["key"].is_string()) continue;
    const std::string key = row["key"].get<std::string>();
    if (device_only_settings::contains(key)) copy.execute("DELETE FROM app_settings WHERE key = ?", {key});
  }
  tx.commit();
}

}  // namespace

// A signed-in session as plain data. The flows copy it into their callbacks, so the search and the
// transfer of one run use the same token.
struct GoogleDriveService::DriveClient {
  // Taken once, when the client is made; each request gets them, replacing its own of the same name.
  QList<QPair<QByteArray, QByteArray>> headers;
  QString email;

  HttpRequest authorised(HttpRequest request) const {
    for (const auto& [name, value] : headers) {
      request.headers.removeIf([&](const QPair<QByteArray, QByteArray>& h) { return h.first.compare(name, Qt::CaseInsensitive) == 0; });
      request.headers.append({name, value});
    }
    return request;
  }
};

GoogleDriveService::GoogleDriveService() : GoogleDriveService(Sources{}) {}

// context_ is the object that requests and worker jobs are tied to; the callbacks passed along
// with it capture this service.
GoogleDriveService::GoogleDriveService(Sources sources)
    : sources_(std::move(sources)), context_(std::make_unique<QObject>()) {}

GoogleDriveService::~GoogleDriveService() = default;

GoogleDriveService& GoogleDriveService::instance() {
  static GoogleDriveService own;
  return installedGoogleDriveService ? *installedGoogleDriveService : own;
}

void GoogleDriveService::setInstance(GoogleDriveService* service) { installedGoogleDriveService = service; }

// DBHelper is a SettingsAccess itself, so without a separate source the settings come from the
// books database. The cast gives both branches one type.
zelk::SettingsAccess& GoogleDriveService::settings() const {
  return sources_.settings ? *sources_.settings : static_cast<zelk::SettingsAccess&>(db());
}
DBHelper& GoogleDriveService::db() const { return sources_.db ? *sources_.db : DBHelper::instance(); }
HttpClient& GoogleDriveService::http() const { return sources_.http ? *sources_.http : HttpClient::shared(); }

// Made on first use and then kept, so currentAccount() asks the same object that did the signing
// in.
zelk::GoogleSignIn& GoogleDriveService::facility() {
  if (!signIn_) signIn_ = std::make_unique<zelk::GoogleSignIn>(settings(), http(), sources_.signIn);
  return *signIn_;
}

// A missing value, a blank one and a failed read all give the fallback, so callers need no
// handling of their own for settings that cannot be read.
QString GoogleDriveService::setting(const char* key, const char* fallback) const {
  QString value;
  try {
    value = settings().getSetting(key).value_or(QString()).trimmed();
  } catch (const std::exception&) {
  }
  return value.isEmpty() ? QString::fromLatin1(fallback) : value;
}

// A failure here is only logged: the sign-in still counts when its email and name could not be
// stored.
void GoogleDriveService::storeAccount(const GoogleAccount& account) {
  try {
    settings().setSetting(settings_keys::kGdriveConnectedEmail, account.email);
    if (!account.displayName.isEmpty()) settings().setSetting(settings_keys::kGdriveConnectedName, account.displayName);
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Google Drive Auth Error: "), error);
  }
}

// Once isApiDisabled_ is set, driveClient refuses background calls at once, while a call the user
// started still tries. "HTTP 403: ..." from errorOf is enough to set it.
void GoogleDriveService::noteFailure(const QString& prefix, const QString& error) {
  if (error.contains(QLatin1String("403")) || error.contains(QLatin1String("has not been used in project")) ||
      error.contains(QLatin1String("disabled"))) {
    isApiDisabled_ = true;
  }
  debugLog(prefix + error);
}

// Words for the user. Of an answer from Google only the status shows here; the start of its body
// goes to the log through errorOf.
QString GoogleDriveService::driveProblem(const HttpResponse& response) {
  if (!response.ok()) return QStringLiteral("Google Drive could not be reached (%1)").arg(response.error);
  if (response.status == 401) return QStringLiteral("Google Drive did not accept the sign-in (HTTP 401): sign in to Google again");
  if (response.status == 403) return QStringLiteral("Google Drive refused this program (HTTP 403)");
  return QStringLiteral("Google Drive answered HTTP %1").arg(response.status);
}

// Tries the account already held, then a silent sign-in, then, for a foreground call only, the
// interactive one. On failure the reason is put in clientFailure_ before `done` gets nothing, so a
// caller can read it from inside its callback. With an account at hand `done` runs before this
// returns.
void GoogleDriveService::driveClient(bool background, ClientCallback done) {
  if (isSigningIn_ || (background && isApiDisabled_)) {
    clientFailure_ = isSigningIn_ ? QStringLiteral("a Google sign-in is still open")
                                  : QStringLiteral("Google Drive refused this program earlier in this run");
    done(std::nullopt);
    return;
  }
  // From here a second driveClient call is refused until withAccount or the catch below clears the
  // flag.
  isSigningIn_ = true;
  auto withAccount = [this, done](std::optional<GoogleAccount> account) {
    // Cleared before `done` runs, so the callback may itself ask for a client.
    isSigningIn_ = false;
    if (!account) {
      clientFailure_ = QStringLiteral("the Google sign-in did not complete");
      done(std::nullopt);
      return;
    }
    storeAccount(*account);
    DriveClient client;
    client.headers = {{"Authorization", "Bearer " + account->accessToken.toLatin1()}};
    client.email = account->email;
    done(client);
  };
  try {
    if (auto account = facility().currentAccount()) {
      withAccount(account);
      return;
    }
    facility().signInSilently([this, background, withAccount](std::optional<GoogleAccount> account) {
      // A background call goes on even without an account, and withAccount reports the failure; no
      // sign-in window interrupts the user.
      if (account || background) {
        withAccount(std::move(account));
        return;
      }
      facility().signIn(withAccount);
    });
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Google Drive Auth Error: "), error);
    // A throw can come before withAccount has run. Left set, the flag would refuse each later
    // client request.
    isSigningIn_ = false;
    clientFailure_ = QStringLiteral("the Google sign-in could not start (%1)").arg(QString::fromUtf8(error.what()));
    done(std::nullopt);
  }
}

// Answers in three ways: true with an id, true with none when there is no backup yet, and false,
// where the second value holds the words of the failure instead of an id.
void GoogleDriveService::findBackupFile(const DriveClient& client,
                                        std::function<void(bool ok, std::optional<QString> id)> done) {
  const QString query = QStringLiteral("name = '%1' and trashed = false").arg(QLatin1String(kFileName));
  HttpRequest request;
  request.url = QUrl(setting(settings_keys::kGoogleDriveApiBaseUrl, zelk::GoogleSignIn::kDefaultDriveApiBaseUrl) +
                         QStringLiteral("/files?q=") + QString::fromLatin1(QUrl::toPercentEncoding(query)) +
                         QStringLiteral("&spaces=drive&fields=files(id%2Cname)"),
                     QUrl::StrictMode);
  request.headers = {{"Accept", "application/json"}};
  request.timeoutMs = sources_.requestTimeoutMs;
  // The base address comes from the settings, so it is checked before authorised() adds the token
  // to the request.
  if (const auto problem = zelk::serviceAddressProblem(request.url)) {
    done(false, *problem);
    return;
  }
  http().send(client.authorised(request), context_.get(), [this, done](const HttpResponse& response) {
    if (!succeeded(response)) {
      // The details (which may tell that the interface is off for this program) go to the log.
      noteFailure(QStringLiteral("Google Drive file search failed: "), errorOf(response));
      done(false, driveProblem(response));
      return;
    }
    const QJsonArray files = QJsonDocument::fromJson(response.body).object().value(QStringLiteral("files")).toArray();
    // Drive allows several files of one name; the first listed is taken. An empty list or an entry
    // without an id counts as no backup.
    const QString id = files.isEmpty() ? QString() : files.first().toObject().value(QStringLiteral("id")).toString();
    done(true, id.isEmpty() ? std::nullopt : std::optional<QString>(id));
  });
}

// Runs in the order client, copy, search, upload. Each step starts the next from its callback, so
// the call usually returns long before `done` is told. `background` only decides how driveClient
// may sign in.
void GoogleDriveService::backupDatabase(bool background, BoolCallback done) {
  if (flowRunning_) {
    lastBackupFailure_ = QStringLiteral("another Google Drive backup or restore is still running");
    if (done) done(false);
    return;
  }
  flowRunning_ = true;
  lastBackupFailure_.clear();
  // Each way out must pass through here, or flowRunning_ stays set and later backups and restores
  // are refused. Success also clears the words that a second call, refused meanwhile, may have
  // left; a failure without a reason gets a general one.
  auto finish = [this, done](bool ok) {
    flowRunning_ = false;
    if (ok) lastBackupFailure_.clear();
    else if (lastBackupFailure_.isEmpty()) lastBackupFailure_ = QStringLiteral("the upload did not go through");
    if (done) done(ok);
  };
  driveClient(background, [this, finish](std::optional<DriveClient> client) {
    if (!client) {
      lastBackupFailure_ = clientFailure_;
      finish(false);
      return;
    }
    if (!QFileInfo::exists(db().getDbFile())) {
      lastBackupFailure_ = QStringLiteral("the books file was not found");
      finish(false);
      return;
    }
    // A consistent copy (write-ahead pages included) of this backup alone; the live file could
    // change under a long upload, and its journal beside it would not travel. It lies beside
    // the books under a name the next start removes, should this run end before the upload
    // does. The copy is made on a worker through a connection of its own, so the window keeps
    // answering while large books are copied; the upload's transfer runs on the client's
    // worker too.
    QString copy;
    try {
      copy = db().temporaryCopyPath(QStringLiteral("upload"));
    } catch (const std::exception& error) {
      noteFailure(QStringLiteral("Google Drive Backup Error: "), QString::fromUtf8(error.what()));
      lastBackupFailure_ = QStringLiteral("no copy of the books could be made for the upload (%1)").arg(QString::fromUtf8(error.what()));
      finish(false);
      return;
    }
    // Removed with its journals however the backup ends.
    auto removeCopy = std::shared_ptr<const QString>(new QString(copy), [](const QString* path) {
      // Runs when the last holder lets go. The worker job and the callbacks after it each hold the
      // pointer, so an early return needs no clean-up of its own.
      zelk::removeDatabaseFile(*path);
      delete path;
    });
    // The worker gets only the path and opens its own connection; the live one stays with this
    // thread.
    const std::string books = db().database().path();
    const DriveClient drive = *client;
    zelk::runOnWorker<QString>(
        context_.get(),
        [removeCopy, copy, books]() -> QString {
          try {
            sql::Connection source(books);
            copyDatabaseInto(source, copy);
            source.close();
            sql::Connection file(QFile::encodeName(copy).toStdString());
            // A standalone file: the copy keeps no journal of its own beside it.
            file.exec("PRAGMA journal_mode = DELETE");
            // Done before the search and the upload can start, so this PC's credentials do not
            // travel with the books. If it throws, the error text ends the backup below.
            scrubDeviceOnlySettings(file);
            file.close();
            return {};
          } catch (const std::exception& error) {
            const QString text = QString::fromUtf8(error.what());
            // An empty answer means success, so an exception without a text must be given one.
            return text.isEmpty() ? QStringLiteral("the copy of the books failed") : text;
          }
        },
        [this, drive, copy, removeCopy, finish](const QString& copyError) {
          if (!copyError.isEmpty()) {
            noteFailure(QStringLiteral("Google Drive Backup Error: "), copyError);
            lastBackupFailure_ = QStringLiteral("no copy of the books could be made for the upload (%1)").arg(copyError);
            finish(false);
            return;
          }
          findBackupFile(drive, [this, drive, copy, removeCopy, finish](bool ok, std::optional<QString> id) {
            if (!ok) {
              noteFailure(QStringLiteral("Google Drive Backup Error: "), id.value_or(QString()));
              lastBackupFailure_ = id.value_or(QString());
              finish(false);
              return;
            }
            // removeCopy is captured only to be held: it keeps the copy on the disk until the
            // upload has answered.
            upload(drive, copy, id, [removeCopy, finish](bool uploaded) { finish(uploaded); });
          });
        });
  });
}

// With an id the existing file's content is replaced by PATCH, so repeated backups reuse one file;
// without an id POST creates it. The copy is read in pieces while it is sent, so large books are
// not held in memory.
void GoogleDriveService::upload(const DriveClient& client, const QString& copyPath, const std::optional<QString>& fileId,
                                BoolCallback done) {
  // 10 characters and 48 hex digits make 58, within the 70 that MIME allows a boundary.
  const QByteArray boundary = "zelkbooks-" + randomHex(24);
  QJsonObject metadata{{QStringLiteral("name"), QLatin1String(kFileName)}};
  if (!fileId) metadata.insert(QStringLiteral("mimeType"), QStringLiteral("application/x-sqlite3"));
  const QByteArray head = "--" + boundary + "\r\nContent-Type: application/json; charset=UTF-8\r\n\r\n" +
                          QJsonDocument(metadata).toJson(QJsonDocument::Compact) + "\r\n--" + boundary +
                          "\r\nContent-Type: application/x-sqlite3\r\n\r\n";
  const QByteArray tail = "\r\n--" + boundary + "--\r\n";
  auto body = std::make_shared<UploadBody>(head, copyPath, tail);
  const qint64 size = QFileInfo(copyPath).size();
  if (!body->isOpen()) {
    noteFailure(QStringLiteral("Google Drive Backup Error: "), QStringLiteral("the backup copy could not be opened"));
    lastBackupFailure_ = QStringLiteral("the copy of the books could not be read for the upload");
    done(false);
    return;
  }
  const QString base = setting(settings_keys::kGoogleDriveUploadBaseUrl, kDefaultUploadBaseUrl);
  HttpRequest request;
  request.method = fileId ? "PATCH" : "POST";
  request.url = QUrl(base + QStringLiteral("/files") +
                         (fileId ? QStringLiteral("/") + QString::fromLatin1(QUrl::toPercentEncoding(*fileId)) : QString()) +
                         QStringLiteral("?uploadType=multipart&fields=id"),
                     QUrl::StrictMode);
  request.headers = {{"Content-Type", "multipart/related; boundary=" + boundary}, {"Accept", "application/json"}};
  request.bodySource = body;
  // Must equal what UploadBody will deliver, part by part. The tail, for example, adds 66 bytes:
  // the 58 of the boundary and 4 on each side. The copy must therefore not change after its size
  // is taken.
  request.bodyLength = head.size() + size + tail.size();
  request.timeoutMs = sources_.transferTimeoutMs;
  if (const auto problem = zelk::serviceAddressProblem(request.url)) {
    noteFailure(QStringLiteral("Google Drive Backup Error: "), *problem);
    lastBackupFailure_ = *problem;
    done(false);
    return;
  }
  // Gives up this function's share of the body, so the file is closed when the last copy of the
  // request is gone.
  body.reset();
  http().send(client.authorised(request), context_.get(), [this, done](const HttpResponse& response) {
    if (!succeeded(response)) {
      noteFailure(QStringLiteral("Google Drive Backup Error: "), errorOf(response));
      lastBackupFailure_ = driveProblem(response);
      done(false);
      return;
    }
    // The backup is already on Drive, so failing to note its time does not turn it into a failure.
    try {
      settings().setSetting(settings_keys::kLastDriveBackup, nowIsoText());
    } catch (const std::exception&) {
    }
    debugLog(QStringLiteral("Backup to Google Drive successful"));
    done(true);
  });
}

// Shares flowRunning_ with the backup, so the books cannot be swapped while a backup is copying
// them. Failures are logged and answered with false; lastBackupFailure_ is left alone.
void GoogleDriveService::restoreDatabase(BoolCallback done) {
  if (flowRunning_) {
    if (done) done(false);
    return;
  }
  flowRunning_ = true;
  auto finish = [this, done](bool ok) {
    flowRunning_ = false;
    if (done) done(ok);
  };
  // Not a background call: it may open the sign-in window, and an earlier refusal by Google does
  // not stop it.
  driveClient(false, [this, finish](std::optional<DriveClient> client) {
    if (!client) {
      finish(false);
      return;
    }
    const DriveClient drive = *client;
    findBackupFile(drive, [this, drive, finish](bool ok, std::optional<QString> id) {
      if (!ok) {
        noteFailure(QStringLiteral("Google Drive Restore Error: "), id.value_or(QString()));
        finish(false);
        return;
      }
      // The search worked but found nothing. That is still a failed restore, and nothing on this
      // PC has changed.
      if (!id) {
        debugLog(QStringLiteral("No backup found on Google Drive"));
        finish(false);
        return;
      }
      download(drive, *id, finish);
    });
  });
}

// Streams the file to the disk piece by piece and hands it to swapInDownload only when it is
// complete and flushed. Until then the books are untouched, and each failure removes the partial
// file.
void GoogleDriveService::download(const DriveClient& client, const QString& fileId, BoolCallback done) {
  // A fresh name of this restore alone, made owner-only (it is a whole copy of the books): no
  // journal of an earlier, interrupted restore can belong to it.
  QString target;
  try {
    target = db().temporaryCopyPath(QStringLiteral("drive"));
  } catch (const std::exception& error) {
    noteFailure(QStringLiteral("Google Drive Restore Error: "), QString::fromUtf8(error.what()));
    done(false);
    return;
  }
  for (const char* suffix : zelk::kDatabaseSideSuffixes) QFile::remove(target + QLatin1String(suffix));
  // There is no O_CREAT: the open succeeds only on the file temporaryCopyPath has already made,
  // whose permissions are thereby kept.
  const int fd = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  auto file = std::make_shared<QFile>();
  if (fd < 0 || !file->open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
    // QFile takes over the descriptor only when its open succeeds; otherwise it has to be closed
    // by hand.
    if (fd >= 0) ::close(fd);
    zelk::removeDatabaseFile(target);
    noteFailure(QStringLiteral("Google Drive Restore Error: "), QStringLiteral("cannot write ") + target);
    done(false);
    return;
  }
  HttpRequest request;
  request.url = QUrl(setting(settings_keys::kGoogleDriveApiBaseUrl, zelk::GoogleSignIn::kDefaultDriveApiBaseUrl) +
                         QStringLiteral("/files/") + QString::fromLatin1(QUrl::toPercentEncoding(fileId)) +
                         QStringLiteral("?alt=media"),
                     QUrl::StrictMode);
  request.timeoutMs = sources_.transferTimeoutMs;
  // Shared with both callbacks below, which run after this function's own variables are gone.
  auto written = std::make_shared<qint64>(0);
  auto writeFailed = std::make_shared<bool>(false);
  http().stream(
      client.authorised(request), context_.get(),
      [file, written, writeFailed](const QByteArray& chunk, qint64) {
        // A short write, as on a full disk, is remembered in writeFailed, so the final answer
        // names the disk and not the transfer that was broken off.
        if (file->write(chunk) != chunk.size()) {
          *writeFailed = true;
          return false;
        }
        *written += chunk.size();
        return true;
      },
      [this, file, target, written, writeFailed, done](const HttpResponse& response) {
        // flush() hands Qt's buffer to the system and fsync() puts it on the disk. Both need the
        // file still open, so they come before the close.
        const bool flushed = file->flush() && ::fsync(file->handle()) == 0;
        file->close();
        QString problem;
        // The disk's trouble is looked at first, since a transfer stopped by it may carry an error
        // of its own.
        if (*writeFailed || !flushed) {
          problem = QStringLiteral("cannot write ") + target;
        } else if (!succeeded(response)) {
          problem = errorOf(response);
        } else if (response.contentLength >= 0 && response.contentLength != *written) {
          // A negative contentLength means the size was not announced, and the comparison is
          // skipped. With 10,000 bytes announced and 8,192 written, the restore ends here.
          problem = QStringLiteral("the download ended after %1 of %2 bytes").arg(*written).arg(response.contentLength);
        }
        if (!problem.isEmpty()) {
          zelk::removeDatabaseFile(target);
          noteFailure(QStringLiteral("Google Drive Restore Error: "), problem);
          done(false);
          return;
        }
        if (!swapInDownload(target)) {
          zelk::removeDatabaseFile(target);
          done(false);
          return;
        }
        debugLog(QStringLiteral("Restore from Google Drive successful"));
        done(true);
      });
}

// Works in two halves. First the download is checked and prepared while the books stay open and
// untouched; then the books are closed, replaced and reopened. True means that the new file is in
// place and could be opened.
bool GoogleDriveService::swapInDownload(const QString& downloaded) {
  const QString books = db().getDbFile();
  try {
    {
      QFile file(downloaded);
      // Looked at before SQLite opens the file, so an empty file or a web page saved in its place
      // is turned away at once.
      if (!file.open(QIODevice::ReadOnly) || file.read(16) != QByteArray(kSqliteHeader, 16)) {
        throw std::runtime_error("the Drive copy is not a database");
      }
    }
    {
      sql::Connection copy(QFile::encodeName(downloaded).toStdString());
      // A sound database answers with the single row "ok", a damaged one with rows describing the
      // damage, so the first row decides.
      const RowMap check = copy.queryOne("PRAGMA integrity_check");
      if (check.is_null() || check.begin() == check.end() || !check.begin()->is_string() ||
          check.begin()->get<std::string>() != "ok") {
        throw std::runtime_error("the Drive copy is damaged");
      }
      const RowMap tables = copy.queryOne(
          "SELECT COUNT(*) AS n FROM sqlite_master WHERE type = 'table' AND name IN ('businesses', 'app_settings', "
          "'invoices')");
      // All three tables must be there; a sound SQLite file of another program fails here.
      if (tables["n"].get<long long>() != 3) throw std::runtime_error("the Drive copy holds no ZelkBooks books");
      // Only the main file is renamed into place, so no changes may remain in a write-ahead
      // journal beside it.
      copy.exec("PRAGMA journal_mode = DELETE");
      // This PC keeps its own credentials and addresses, whatever the copy carries.
      scrubDeviceOnlySettings(copy);
      // The copy's own device-only rows are gone by now, so a key this PC lacks stays absent. The
      // other settings keep the copy's values. One transaction keeps a failure from leaving half
      // of them.
      sql::Transaction tx(copy);
      const QMap<QString, QString> here = db().getAllSettings();
      for (auto it = here.cbegin(); it != here.cend(); ++it) {
        if (!device_only_settings::contains(it.key().toStdString())) continue;
        copy.execute("INSERT OR REPLACE INTO app_settings (key, value) VALUES (?, ?)",
                     {it.key().toStdString(), it.value().toStdString()});
      }
      tx.commit();
      copy.close();
    }
    // Safe to remove only after the close above, when SQLite no longer uses them.
    for (const char* suffix : zelk::kDatabaseSideSuffixes) QFile::remove(downloaded + QLatin1String(suffix));
    // The checked copy is on the disk before its name can replace the books.
    if (!zelk::syncFileAt(downloaded)) throw std::runtime_error("cannot write the Drive copy to the disk");
  } catch (const std::exception& error) {
    noteFailure(QStringLiteral("Google Drive Restore Error: "), QString::fromUtf8(error.what()));
    return false;
  }

  // From here the books are closed. Their journal is merged first, so removing its files after
  // the close loses nothing, and the old journal can never be replayed into the new file. While
  // another connection still reads or writes the books the merge cannot finish: the swap is
  // refused then, since removing that journal would lose its commits.
  try {
    sql::Connection& live = db().database();
    // The wait is changed for the checkpoint only. It is put back on both ways out, because this
    // connection stays in use when the swap is refused.
    live.exec("PRAGMA busy_timeout = " + std::to_string(kCheckpointWaitMs));
    RowMap checkpoint;
    try {
      // TRUNCATE waits for other readers and writers, merges the journal into the books and cuts
      // it to zero length.
      checkpoint = live.queryOne("PRAGMA wal_checkpoint(TRUNCATE)");
    } catch (...) {
      live.exec("PRAGMA busy_timeout = " + std::to_string(sql::kBusyTimeoutMs));
      throw;
    }
    live.exec("PRAGMA busy_timeout = " + std::to_string(sql::kBusyTimeoutMs));
    // A missing "busy" counts as busy. Busy 1 with 7 of 12 pages merged is refused; a database
    // without a write-ahead journal reports -1 for both page counts and passes.
    const bool merged = checkpoint.is_object() && checkpoint.value("busy", 1LL) == 0 &&
                        checkpoint.value("log", 0LL) == checkpoint.value("checkpointed", 0LL);
    if (!merged) throw std::runtime_error("the books are in use, so their latest changes could not be merged");
  } catch (const std::exception& error) {
    noteFailure(QStringLiteral("Google Drive Restore Error: "),
                QStringLiteral("the Drive copy was not put in place: ") + QString::fromUtf8(error.what()));
    return false;
  }
  db().closeDatabase();
  QFile::remove(books + QStringLiteral("-wal"));
  QFile::remove(books + QStringLiteral("-shm"));
  // rename() replaces the books in one step, so their path leads to either the old file or the new
  // one, never to a part of one.
  const bool swapped = ::rename(QFile::encodeName(downloaded).constData(), QFile::encodeName(books).constData()) == 0;
  if (!swapped) {
    noteFailure(QStringLiteral("Google Drive Restore Error: "), QStringLiteral("cannot replace ") + books);
  } else if (!zelk::syncFolderOf(books)) {
    // The new books are in place for this run; only a power cut could still bring back the old.
    debugLog(QStringLiteral("Google Drive Restore: the folder of the books could not be synced"));
  }
  // Reopens in both cases: after a failed rename the old books are still at their path and go back
  // into use, and the answer is false.
  try {
    db().reopenDatabase();
  } catch (const std::exception& error) {
    noteFailure(QStringLiteral("Google Drive Restore Error: "), QString::fromUtf8(error.what()));
    return false;
  }
  return swapped;
}

void GoogleDriveService::signIn(AccountCallback done) {
  try {
    facility().signIn([this, done](std::optional<GoogleAccount> account) {
      // Stored before `done` is told, so the settings can already name the account when the caller
      // reacts.
      if (account) storeAccount(*account);
      if (done) done(std::move(account));
    });
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Google Drive Sign-In Error: "), error);
    if (done) done(std::nullopt);
  }
}

// The facility goes first: if it throws, the stored email and name stay as they were. Empty texts
// are enough to clear them, since setting() treats blank as missing.
void GoogleDriveService::signOut() {
  try {
    facility().signOut();
    settings().setSetting(settings_keys::kGdriveConnectedEmail, QString());
    settings().setSetting(settings_keys::kGdriveConnectedName, QString());
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Google Drive Sign-Out Error: "), error);
  }
}

// Asks the account in memory, then the stored email, and only then tries a silent sign-in. The
// first two answer before this returns. A stored email tells who was connected last, not that the
// sign-in still holds.
void GoogleDriveService::getConnectedEmail(TextCallback done) {
  if (auto account = facility().currentAccount()) {
    done(account->email);
    return;
  }
  const QString stored = setting(settings_keys::kGdriveConnectedEmail);
  if (!stored.isEmpty()) {
    done(stored);
    return;
  }
  facility().signInSilently([this, done](std::optional<GoogleAccount> account) {
    if (!account || account->email.isEmpty()) {
      done(std::nullopt);
      return;
    }
    storeAccount(*account);
    done(account->email);
  });
}

// Asks as a background call, so showing the quota opens no sign-in window and is skipped once
// Google has refused this program.
void GoogleDriveService::getStorageQuota(QuotaCallback done) {
  driveClient(true, [this, done](std::optional<DriveClient> client) {
    if (!client) {
      done(std::nullopt);
      return;
    }
    HttpRequest request;
    request.url = QUrl(setting(settings_keys::kGoogleDriveApiBaseUrl, zelk::GoogleSignIn::kDefaultDriveApiBaseUrl) +
                       QStringLiteral("/about?fields=storageQuota%2Cuser"));
    request.headers = {{"Accept", "application/json"}};
    request.timeoutMs = sources_.requestTimeoutMs;
    // Kept for the case that the answer names no user.
    const QString accountEmail = client->email;
    http().send(client->authorised(request), context_.get(), [this, done, accountEmail](const HttpResponse& response) {
      if (!succeeded(response)) {
        debugLog(QStringLiteral("Get Drive storage quota error: ") + errorOf(response));
        done(std::nullopt);
        return;
      }
      const QJsonObject about = QJsonDocument::fromJson(response.body).object();
      const QJsonObject quota = about.value(QStringLiteral("storageQuota")).toObject();
      // Drive sends these 64-bit figures as JSON strings, hence the detour through text. A missing
      // or unreadable one becomes 0, so a limit of 0 can also mean that none was given.
      auto figure = [&](const char* key) {
        bool ok = false;
        const qint64 value = quota.value(QLatin1String(key)).toString().toLongLong(&ok);
        return ok ? value : 0;
      };
      DriveQuota result;
      result.usageBytes = figure("usage");
      result.limitBytes = figure("limit");
      QString email = about.value(QStringLiteral("user")).toObject().value(QStringLiteral("emailAddress")).toString();
      if (email.isEmpty()) email = accountEmail;
      if (!email.isEmpty()) {
        result.email = email;
        // Failing to store the email is passed over; the quota is answered all the same.
        try {
          settings().setSetting(settings_keys::kGdriveConnectedEmail, email);
        } catch (const std::exception&) {
        }
      }
      done(result);
    });
  });
}
