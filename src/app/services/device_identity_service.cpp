/*
 * Remembers the owner's phone in a small JSON file under the home folder, bound to the identifier
 * of the machine it was saved on. Saving stamps the file with getDeviceId(), and reading hands the
 * phone back only when that stamp equals the identifier found now. Callers reach the service
 * through instance(), which prefers an installed replacement over the machine's own. File and
 * parse failures are logged and end in no identity or an unchanged file.
 */
#include "services/device_identity_service.h"

#include "core/utils/debug_log.h"
#include "core/utils/security_helper.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSysInfo>

namespace {
DeviceIdentityService* installedDeviceIdentityService = nullptr;

// Only ASCII digits count; spaces, signs and the digits of other scripts are dropped.
QString digitsOf(const QString& text) {
  QString out;
  for (QChar c : text)
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) out += c;
  return out;
}
}  // namespace

// The machine's service is built on the first call even when another is installed. Building it
// only stores the sources, so no file or machine id is read until a method asks.
DeviceIdentityService& DeviceIdentityService::instance() {
  static FileDeviceIdentityService machine;
  return installedDeviceIdentityService ? *installedDeviceIdentityService : machine;
}

// Only the pointer is stored, so an installed service must outlive its use here; install nullptr
// before destroying it.
void DeviceIdentityService::setInstance(DeviceIdentityService* service) {
  installedDeviceIdentityService = service;
}

QString DeviceIdentityService::getDeviceId() {
  const QByteArray id = QSysInfo::machineUniqueId().trimmed();
  return id.isEmpty() ? QString::fromLatin1(kFallbackDeviceId) : QStringLiteral("linux_") + QString::fromLatin1(id);
}

FileDeviceIdentityService::FileDeviceIdentityService(Sources sources) : sources_(std::move(sources)) {
  // An empty std::function throws when called, and getDeviceId() would then give the fallback id
  // on every machine.
  if (!sources_.machineId) sources_.machineId = [] { return QSysInfo::machineUniqueId(); };
}

QString FileDeviceIdentityService::getDeviceId() {
  // The first answer stays for the life of this object, the fallback included, so saving and
  // reading through it compare the same identifier.
  if (cachedId_ && !cachedId_->isEmpty()) return *cachedId_;
  QByteArray id;
  try {
    id = sources_.machineId().trimmed();
  } catch (...) {
    // A source that throws is treated like one that knows no id.
    id.clear();
  }
  cachedId_ = id.isEmpty() ? QString::fromLatin1(kFallbackDeviceId) : QStringLiteral("linux_") + QString::fromLatin1(id);
  return *cachedId_;
}

QString FileDeviceIdentityService::identityFilePath() const {
  const QString home = sources_.homeFolder.isEmpty() ? qEnvironmentVariable("HOME") : sources_.homeFolder;
  if (home.isEmpty()) return {};
  return home + QStringLiteral("/.zelkbooks/.zb_owner_identity");
}

void FileDeviceIdentityService::savePersistentOwnerIdentity(const QString& phone) {
  QString digits = digitsOf(phone);
  // A leading country code is cut: "+91" and ten digits make twelve, of which the last ten remain.
  // A ten-digit number that itself begins with 91 is kept whole.
  if (digits.size() > 10 && digits.startsWith(QLatin1String("91"))) digits = digits.right(10);
  if (digits.size() != 10) return;
  const QString path = identityFilePath();
  if (path.isEmpty()) return;
  const QString deviceId = getDeviceId();
  const QFileInfo info(path);
  if (!QDir().mkpath(info.absolutePath())) {
    debugLog(QStringLiteral("DeviceIdentity: Error saving owner identity: cannot create ") + info.absolutePath());
    return;
  }
  // Done on each save, so a folder that already existed is narrowed to its owner too.
  QFile::setPermissions(info.absolutePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  QJsonObject object;
  object.insert(QStringLiteral("phone"), digits);
  object.insert(QStringLiteral("deviceId"), deviceId);
  object.insert(QStringLiteral("savedAt"), QDateTime::currentDateTime().toString(Qt::ISODateWithMs));
  // QSaveFile writes beside the target and replaces it on commit, so a failed save leaves the
  // earlier identity in place.
  QSaveFile file(path);
  // The permissions are narrowed before the content goes in, so the phone is not written to a file
  // that others may read.
  if (!file.open(QIODevice::WriteOnly) ||
      !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
      file.write(QJsonDocument(object).toJson(QJsonDocument::Compact)) < 0 || !file.commit()) {
    debugLog(QStringLiteral("DeviceIdentity: Error saving owner identity: ") + file.errorString());
    return;
  }
  debugLog(QStringLiteral("DeviceIdentity: Saved persistent owner identity for ") + SecurityHelper::maskPhone(digits) +
           QStringLiteral(" on device ") + deviceId);
}

std::optional<OwnerIdentity> FileDeviceIdentityService::getPersistentOwnerIdentity() {
  const QString path = identityFilePath();
  if (path.isEmpty()) return std::nullopt;
  QFile file(path);
  if (!file.exists()) return std::nullopt;
  if (!file.open(QIODevice::ReadOnly)) {
    debugLog(QStringLiteral("DeviceIdentity: Error reading owner identity: ") + file.errorString());
    return std::nullopt;
  }
  const QByteArray content = file.readAll().trimmed();
  if (content.isEmpty()) return std::nullopt;
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(content, &error);
  if (error.error != QJsonParseError::NoError) {
    debugLog(QStringLiteral("DeviceIdentity: Error reading owner identity: ") + error.errorString());
    return std::nullopt;
  }
  if (!document.isObject()) return std::nullopt;
  const QJsonObject object = document.object();
  const QString phone = object.value(QStringLiteral("phone")).toString().trimmed();
  const QString saved = object.value(QStringLiteral("deviceId")).toString().trimmed();
  const QString current = getDeviceId();
  if (!saved.isEmpty() && saved == current && phone.size() == 10) {
    debugLog(QStringLiteral("DeviceIdentity: Matched hardware device ") + saved + QStringLiteral(" for phone ") +
             SecurityHelper::maskPhone(phone));
    return OwnerIdentity{phone, saved};
  }
  // A file from another machine is left on disk; only a later save or clear changes it.
  debugLog(QStringLiteral("DeviceIdentity: Hardware ID mismatch or fresh device! Saved: ") + saved +
           QStringLiteral(", Current: ") + current);
  return std::nullopt;
}

void FileDeviceIdentityService::clearPersistentOwnerIdentity() {
  const QString path = identityFilePath();
  if (path.isEmpty() || !QFile::exists(path)) return;
  if (QFile::remove(path))
    debugLog(QStringLiteral("DeviceIdentity: Persistent owner identity cleared at: ") + path);
  else
    debugLog(QStringLiteral("DeviceIdentity: Error clearing owner identity: cannot remove ") + path);
}
