/*
 * Fetches the update document, decides whether its release is newer than the running one, and on
 * request downloads the installer, verifies it and hands it to the desktop. A check goes from the
 * HTTP answer through parsing and comparison to the presenter's callbacks. A download is two
 * requests in a row, the installer and then its signature, which share one Download object kept
 * alive by their callbacks; the launcher is reached only after the signature matched. Answers
 * arrive later, so the completion handlers hold a weak reference to `alive_` and test it before
 * they touch the service.
 */
#include "services/update_service.h"

#include "core/utils/clock.h"
#include "core/utils/debug_log.h"
#include "core/utils/settings_access.h"
#include "platform/desktop_shell.h"
#include "platform/program_windows.h"
#include "services/http_client.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#if defined(Q_OS_WIN)
#include <QProcess>
#endif

#include "app_version.h"
#include "update_public_key.h"

#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cstdlib>
#include <stdexcept>

namespace zelk {

AppVersion AppVersion::current() { return AppVersion{QString::fromLatin1(build::kVersion), build::kBuildNumber}; }

namespace {

// The platform is chosen when the program is compiled, and both methods switch on the same macro
// so that they agree: a launch that replaces the program also reports that the program must end.
class RevealingLauncher final : public InstallerLauncher {
 public:
  bool launch(QFile& file) override {
#if defined(Q_OS_WIN)
    // Windows: the installer runs silently and replaces the program once it has quit.
    return QProcess::startDetached(file.fileName(), {QStringLiteral("/S")});
#else
    // No installer is run on this desktop: the verified package is shown to the user.
    return desktopShell().revealFile(file.fileName());
#endif
  }
  bool needsTheProgramToEnd() const override {
#if defined(Q_OS_WIN)
    return true;
#else
    // The user installs the package when it suits them; the program and its open work stay.
    return false;
#endif
  }
};


// A missing key and an explicit null both give the fallback. Any other type that is not text
// throws, so one malformed field rejects the whole document instead of being half read.
QString readString(const nlohmann::json& doc, const char* key, const QString& fallback) {
  if (!doc.contains(key) || doc[key].is_null()) return fallback;
  if (!doc[key].is_string()) throw std::runtime_error(std::string("update document: ") + key + " is not a text");
  return QString::fromStdString(doc[key].get<std::string>());
}

// Accepts plain ASCII digits only. QChar::isDigit also takes digits of other scripts, hence the
// 0x7f bound, and the loop rules out the signs and spaces that toLongLong would accept. A number
// too large for long long gives none through `ok`.
std::optional<long long> parseDecimal(const QString& part) {
  if (part.isEmpty()) return std::nullopt;
  for (const QChar c : part) {
    if (!c.isDigit() || c.unicode() > 0x7f) return std::nullopt;
  }
  bool ok = false;
  const long long value = part.toLongLong(&ok);
  return ok ? std::optional<long long>(value) : std::nullopt;
}

}  // namespace

InstallerLauncher& systemInstallerLauncher() {
  static RevealingLauncher launcher;
  return launcher;
}

UpdateService::UpdateService(Dependencies deps) : deps_(std::move(deps)) {}

UpdateService& UpdateService::instance() {
  // Built on the first call, with the dependencies filled in by a lambda that runs once. `version`
  // and `tempRoot` keep their defaults: the running build and the system temporary folder.
  static UpdateService service([] {
    Dependencies d;
    d.http = &HttpClient::shared();
    d.settings = &appSettings();
    d.timers = &systemTimers();
    d.launcher = &systemInstallerLauncher();
    d.publisherKeyPem = QByteArray(kUpdatePublicKeyPem);
    // The exit code is ignored, because closing the windows can be refused by the user and is no
    // immediate exit.
    d.exitApplication = [](int) { closeTheProgramsWindows(); };
    return d;
  }());
  return service;
}

// Compares part by part as numbers, not as text: "1.10.0" is higher than "1.9.3" because 10 > 9 in
// the second part. When the shared parts are equal the longer version wins, so "1.2.0" counts as
// higher than "1.2". A part that is not a plain number, as in "1.3-beta", makes the answer false
// whichever side it is on.
bool UpdateService::isVersionHigher(const QString& published, const QString& running) {
  const QStringList a = published.split('.');
  const QStringList b = running.split('.');
  std::vector<long long> pa, pb;
  for (const auto& part : a) {
    auto v = parseDecimal(part);
    if (!v) return false;
    pa.push_back(*v);
  }
  for (const auto& part : b) {
    auto v = parseDecimal(part);
    if (!v) return false;
    pb.push_back(*v);
  }
  const size_t n = std::min(pa.size(), pb.size());
  for (size_t i = 0; i < n; ++i) {
    if (pa[i] != pb[i]) return pa[i] > pb[i];
  }
  return pa.size() > pb.size();
}

// Absent or null keys leave the defaults of UpdateInfo in place. The JSON parser's own errors
// derive from std::exception too, so the caller's single catch covers bad syntax as well as wrong
// types.
UpdateInfo UpdateService::parseUpdateDocument(const QByteArray& body) {
  const auto doc = nlohmann::json::parse(body.constData(), body.constData() + body.size());
  if (!doc.is_object()) throw std::runtime_error("update document is not an object");
  UpdateInfo info;
  info.version = readString(doc, "version", "");
  info.downloadUrl = readString(doc, "download_url", "");
  info.releaseNotes = readString(doc, "release_notes", info.releaseNotes);
  if (doc.contains("build_number") && !doc["build_number"].is_null()) {
    if (!doc["build_number"].is_number_integer()) throw std::runtime_error("update document: build_number is not an integer");
    info.buildNumber = doc["build_number"].get<int>();
  }
  if (doc.contains("mandatory") && !doc["mandatory"].is_null()) {
    if (!doc["mandatory"].is_boolean()) throw std::runtime_error("update document: mandatory is not a boolean");
    info.mandatory = doc["mandatory"].get<bool>();
  }
  return info;
}

// Either sign of a newer release is enough: build 12 over build 11 is offered even when the
// version texts are equal. Without a download address there is nothing to install, so nothing is
// offered.
bool UpdateService::isOffered(const UpdateInfo& published, const AppVersion& running) {
  if (published.downloadUrl.isEmpty()) return false;
  return published.buildNumber > running.buildNumber || isVersionHigher(published.version, running.version);
}

void UpdateService::checkForUpdates(bool silent, UpdatePresenter presenter) {
  if (isChecking_) return;
  // Every path that ends the check from here on has to clear this flag again, or later checks
  // would return at once for as long as the service lives.
  isChecking_ = true;
  // Asked anew before each message, since the screen may have closed while the request was under
  // way. An empty `shown` counts as not shown.
  const auto shown = [presenter] { return presenter.shown && presenter.shown(); };
  if (!shown()) {
    isChecking_ = false;
    return;
  }
  // Only a check the user asked for tells why it found nothing out.
  const auto tellFailure = [silent, shown, presenter](const QString& text) {
    if (silent || !shown()) return;
    if (presenter.failed) presenter.failed(text);
  };
  const auto base = deps_.settings->getSetting(settings_keys::kApiBaseUrl);
  if (!base || base->trimmed().isEmpty()) {
    debugLog("[UpdateService] check skipped: no api_base_url is set");
    tellFailure(QStringLiteral("Updates cannot be checked: no update address (api_base_url) is set on this PC."));
    isChecking_ = false;
    return;
  }
  try {
    HttpRequest request;
    request.url = QUrl(base->trimmed() + QStringLiteral("/updates/windows.json"));
    request.timeoutMs = kCheckTimeoutMs;
    const AppVersion running = deps_.version;
    deps_.http->send(request, nullptr, [this, alive = std::weak_ptr<int>(alive_), shown, silent, presenter, running,
                                        tellFailure](const HttpResponse& r) {
      // Must come before any use of `this`: the callback may outlive the service, and the expired
      // reference is the only sign of that.
      if (alive.expired()) return;
      const QString prefix = QStringLiteral("Could not check for updates: ");
      if (!r.ok()) {
        debugLog(QStringLiteral("[UpdateService] check error: ") + r.error);
        tellFailure(prefix + r.error + '.');
      } else if (r.status != 200) {
        debugLog(QStringLiteral("[UpdateService] check answered %1").arg(r.status));
        tellFailure(prefix + QStringLiteral("the update server answered %1.").arg(r.status));
      } else {
        try {
          const UpdateInfo info = parseUpdateDocument(r.body);
          if (isOffered(info, running)) {
            if (shown() && presenter.offer) presenter.offer(UpdateOffer{running.version, info});
          } else if (!silent && shown() && presenter.upToDate) {
            presenter.upToDate("ZelkBooks is up to date (v" + running.version + ").");
          }
        } catch (const std::exception& e) {
          debugLog("[UpdateService] update document error: ", e);
          tellFailure(prefix + QStringLiteral("the update server's answer could not be read."));
        }
      }
      // Cleared after the presenter has been called, so a check started from inside one of its
      // callbacks is still dropped.
      isChecking_ = false;
    });
  } catch (const std::exception& e) {
    debugLog("[UpdateService] check error: ", e);
    tellFailure(QStringLiteral("Could not check for updates: ") + QString::fromUtf8(e.what()) + '.');
    isChecking_ = false;
  }
}

// The state of one download, shared by the stream callbacks and the signature request. An error
// goes through fail(), which removes what was written before it reports.
struct UpdateService::Download {
  QString url;
  QString folder;
  std::unique_ptr<QFile> file;
  QString writeError;
  qint64 received = 0;
  std::function<void(double)> progress;
  std::function<void(const QString&)> failed;
  std::function<void(bool)> handedOver;
  QPointer<QObject> context;

  // The file is closed and removed before its folder. The test for an empty folder name matters:
  // fail() also runs before a folder exists, and QDir of an empty path means the current
  // directory, which would then be deleted with its contents.
  void cleanUp() {
    if (file) {
      file->close();
      file->remove();
      file.reset();
    }
    if (!folder.isEmpty()) QDir(folder).removeRecursively();
  }
  void fail(const QString& error) {
    cleanUp();
    if (failed) failed(error);
  }
};

void UpdateService::downloadAndInstall(const QString& url, QObject* context, std::function<void(double)> progress,
                                       std::function<void(const QString&)> failed,
                                       std::function<void(bool)> handedOver) {
  auto d = std::make_shared<Download>();
  d->url = url;
  d->progress = std::move(progress);
  d->failed = std::move(failed);
  d->handedOver = std::move(handedOver);
  d->context = context;

  // Checked before anything is created on disk. The signature's address is later built from the
  // same text, so it shares this scheme and host.
  const QUrl target(url, QUrl::StrictMode);
  if (!target.isValid() || target.scheme() != QLatin1String("https") || target.host().isEmpty()) {
    d->fail(QStringLiteral("the download address is not a secure (https) address"));
    return;
  }
  // Without a key no download could pass verification, so it is refused before any bytes are
  // fetched.
  if (deps_.publisherKeyPem.trimmed().isEmpty()) {
    d->fail(QStringLiteral("no publisher key is configured to verify the download"));
    return;
  }
  // A folder only this user can enter, made fresh for this download, so nobody can put another
  // file where the verified one lies.
  const QString root = deps_.tempRoot.isEmpty() ? QDir::tempPath() : deps_.tempRoot;
  // mkdtemp replaces the six X's inside this buffer, which is why the folder's name is read back
  // from `pattern` afterwards.
  QByteArray pattern = QFile::encodeName(root + "/zelkbooks-update-XXXXXX");
  if (!mkdtemp(pattern.data())) {
    d->fail(QStringLiteral("could not create a download folder"));
    return;
  }
  d->folder = QFile::decodeName(pattern);
  d->file = std::make_unique<QFile>(d->folder + "/ZelkBooks_Update_Setup.exe");
  // NewOnly fails if the file already exists. Reading is needed as well as writing, because
  // verifySignature reads the content back through this same handle.
  if (!d->file->open(QIODevice::ReadWrite | QIODevice::NewOnly)) {
    d->fail("could not create the download file: " + d->file->errorString());
    return;
  }
  d->file->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);

  HttpRequest request;
  request.url = target;
  deps_.http->stream(
      request, context,
      [d](const QByteArray& chunk, qint64 expected) {
        // A short write counts as a failure. The disk's reason is kept in `writeError` for the
        // completion handler to report.
        if (d->file->write(chunk) != chunk.size()) {
          d->writeError = d->file->errorString();
          return false;
        }
        d->received += chunk.size();
        // Progress is a fraction, 512 of 2048 bytes giving 0.25; with no known size it is not
        // reported.
        if (expected > 0 && d->progress) d->progress(static_cast<double>(d->received) / static_cast<double>(expected));
        return true;
      },
      [this, alive = std::weak_ptr<int>(alive_), d](const HttpResponse& r) {
        if (alive.expired()) return;
        // Tested ahead of the response, so the user is told of the disk error that stopped the
        // download rather than of its effect on the transfer.
        if (!d->writeError.isEmpty()) return d->fail("could not write the download: " + d->writeError);
        if (!r.ok()) return d->fail(r.error);
        if (r.status != 200) return d->fail(QStringLiteral("the server answered %1").arg(r.status));
        // QFile buffers its writes. The launcher passes the file on by name to another process,
        // which sees only what has reached the file itself.
        if (!d->file->flush()) return d->fail("could not write the download: " + d->file->errorString());
        finishDownload(d);
      });
}

// Second half of the download: fetches the detached signature from the installer's address with
// ".sig" appended, then verifies and launches. Any answer but a 200 fails the download and deletes
// the installer.
void UpdateService::finishDownload(const std::shared_ptr<Download>& d) {
  HttpRequest request;
  request.url = QUrl(d->url + QStringLiteral(".sig"));
  request.timeoutMs = kCheckTimeoutMs;
  deps_.http->send(request, d->context, [this, alive = std::weak_ptr<int>(alive_), d](const HttpResponse& r) {
    if (alive.expired()) return;
    if (!r.ok() || r.status != 200) {
      return d->fail(QStringLiteral("the installer's signature could not be fetched"));
    }
    QString error;
    if (!verifySignature(*d->file, r.body, deps_.publisherKeyPem, &error)) {
      return d->fail("the installer's signature is not valid" + (error.isEmpty() ? QString() : " (" + error + ")"));
    }
    d->file->setPermissions(QFileDevice::ReadOwner);
    // From a successful launch on, cleanUp() is not called: the installer or the user still needs
    // the file, so it and its folder stay on disk.
    if (!deps_.launcher->launch(*d->file)) return d->fail(QStringLiteral("the installer could not be started"));
    const bool ends = deps_.launcher->needsTheProgramToEnd();
    if (d->handedOver) d->handedOver(ends);
    if (!ends) return;
    // `handedOver` has run by now, so the caller can announce the ending before the timer fires.
    exitTimer_ = deps_.timers->singleShot(1000, [this] {
      if (deps_.exitApplication) deps_.exitApplication(0);
    });
  });
}

bool UpdateService::verifySignature(QFile& file, const QByteArray& signature, const QByteArray& publicKeyPem,
                                    QString* error) {
  // Returns false so that each failure below can set its text and leave in one statement.
  auto setError = [error](const QString& text) {
    if (error) *error = text;
    return false;
  };
  if (signature.isEmpty()) return setError("empty signature");
  // The memory BIO reads the caller's bytes without copying them, so `publicKeyPem` has to outlive
  // it.
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(publicKeyPem.constData(), static_cast<int>(publicKeyPem.size())),
                                                BIO_free);
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
      bio ? PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr) : nullptr, EVP_PKEY_free);
  if (!key) return setError("the publisher key cannot be read");
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  // Binds the key to SHA-256. A key type that takes no separate digest, such as Ed25519, is turned
  // away here.
  if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1) {
    return setError("the publisher key cannot verify");
  }
  // Read back through the same open file, in pieces, so what was checked is what is handed on.
  if (!file.seek(0)) return setError(file.errorString());
  // Reading in 64 KiB pieces keeps memory use constant whatever the installer's size: 150,000
  // bytes arrive as 65,536, 65,536 and 18,928, and then a read of 0 ends the loop.
  QByteArray buffer(64 * 1024, Qt::Uninitialized);
  while (true) {
    const qint64 n = file.read(buffer.data(), buffer.size());
    if (n < 0) return setError(file.errorString());
    if (n == 0) break;
    if (EVP_DigestVerifyUpdate(ctx.get(), buffer.constData(), static_cast<size_t>(n)) != 1) return setError("digest failed");
  }
  // Only 1 means a match. OpenSSL gives 0 for a mismatch and may give a negative value for other
  // errors, so the result must be compared with 1 and not used as a truth value.
  const int rc = EVP_DigestVerifyFinal(ctx.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                                       static_cast<size_t>(signature.size()));
  return rc == 1 ? true : setError("signature mismatch");
}

}  // namespace zelk
