/*
 * Saves exports under one folder, opens links and reads the files a user picks. A save checks the
 * name, finds or makes the folder, writes the file whole and announces it last, so a failure on
 * the way shows nothing. Links pass a scheme check, then go to the launcher plugin and, if that
 * does not take them, to the desktop shell. The only state kept here is the saved notice, which
 * lasts for the whole process.
 */
#include "services/file_download_service.h"

#include "services/http_client.h"
#include "services/xlsx_workbook.h"

#include "core/utils/debug_log.h"
#include "core/utils/durable_file_sink.h"
#include "platform/desktop_shell.h"
#include "platform/platform_plugin.h"
#include "platform/url_launcher_plugin.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <utility>

namespace zelk {

namespace {
// Built on first use and empty until setSavedNotice fills it, so announce tests it before calling.
FileDownloadService::SavedNotice& savedNotice() {
  static FileDownloadService::SavedNotice notice;
  return notice;
}

// Asked afresh on each call. exportFolder and destinationFile both start from it, so the folder
// named and the folder written to follow the same fallback order.
QString baseFolder() {
  QString base = desktopShell().downloadsFolder();
  if (base.isEmpty()) base = desktopShell().documentsFolder();
  if (base.isEmpty()) base = QDir::currentPath();
  return base;
}
}  // namespace

void FileDownloadService::setSavedNotice(SavedNotice notice) { savedNotice() = std::move(notice); }

// Runs after the file is in place, so an exception from the notice is logged and goes no further:
// the save has already succeeded.
void FileDownloadService::announce(const QString& path) {
  desktopShell().revealFile(path);
  if (!savedNotice()) return;
  try {
    savedNotice()(path);
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Saved file notice error: "), error);
  }
}

// Only builds the path; destinationFile is what creates the folder.
QString FileDownloadService::exportFolder() { return baseFolder() + "/ZelkBooks"; }

namespace {

struct KnownFolder {
  QString path;
  QString name;
};

// The folder's base among the user's own folders, and the part of it under that base.
std::optional<std::pair<QString, QString>> placeOf(const QString& folder) {
  // Cleaning both sides drops trailing slashes and resolves ".." parts, so the text comparison
  // below works on like forms.
  const QString clean = QDir::cleanPath(folder);
  for (const KnownFolder& known : {KnownFolder{desktopShell().downloadsFolder(), QStringLiteral("Downloads")},
                                   KnownFolder{desktopShell().documentsFolder(), QStringLiteral("Documents")}}) {
    // An empty base would turn the prefix test below into a test for "/", which every absolute
    // Unix path passes.
    if (known.path.isEmpty()) continue;
    const QString base = QDir::cleanPath(known.path);
    if (clean == base) return std::pair{known.name, QString()};
    // The added slash keeps "/home/u/Downloads2" from counting as inside "/home/u/Downloads". For
    // "/home/u/Downloads/ZelkBooks" the base has 17 characters, so mid(18) gives "ZelkBooks".
    if (clean.startsWith(base + QLatin1Char('/'))) return std::pair{known.name, clean.mid(base.size() + 1)};
  }
  return std::nullopt;
}

}  // namespace

// With Downloads as the base, a remainder of "ZelkBooks/2024" becomes "Downloads > ZelkBooks >
// 2024"; an empty remainder gives the base name alone.
QString FileDownloadService::folderPlaceText(const QString& folder) {
  const auto place = placeOf(folder);
  if (!place) return QDir::toNativeSeparators(QDir::cleanPath(folder));
  if (place->second.isEmpty()) return place->first;
  return place->first + QStringLiteral(" > ") + place->second.split(QLatin1Char('/')).join(QStringLiteral(" > "));
}

QString FileDownloadService::folderBaseText(const QString& folder) {
  const auto place = placeOf(folder);
  return place ? place->first : QDir::toNativeSeparators(QDir::cleanPath(folder));
}

QString FileDownloadService::safeFileName(const QString& fileName) {
  // Callers build names from document and party names; whatever they hold, the file stays in
  // the export folder.
  QString name = fileName;
  // Both kinds of slash count on every platform, and the later one wins: "../x.csv" becomes
  // "x.csv". A name ending in a slash leaves nothing and is rejected below.
  const qsizetype cut = std::max(name.lastIndexOf('/'), name.lastIndexOf('\\'));
  if (cut >= 0) name = name.mid(cut + 1);
  if (name.isEmpty() || name == "." || name == "..") {
    throw std::invalid_argument("Invalid file name: " + fileName.toStdString());
  }
  // Control characters and the characters Windows reserves in file names are refused rather than
  // replaced. The error quotes the name as the caller gave it, before the cut.
  for (const QChar c : name) {
    if (c.unicode() < 0x20 || QStringLiteral("<>:\"|?*").contains(c)) {
      throw std::invalid_argument("Invalid file name: " + fileName.toStdString());
    }
  }
  return name;
}

bool FileDownloadService::isAllowedLink(const QUrl& url) {
  static const QStringList schemes{"http", "https", "mailto", "tel", "whatsapp"};
  if (!url.isValid() || !schemes.contains(url.scheme().toLower())) return false;
  // Web links need a host to be of use; mailto, tel and whatsapp links carry none, so they are not
  // held to this.
  if ((url.scheme().compare("http", Qt::CaseInsensitive) == 0 || url.scheme().compare("https", Qt::CaseInsensitive) == 0) &&
      url.host().isEmpty()) {
    return false;
  }
  return true;
}

// The name is checked before the folder is touched, so a bad name throws without creating
// anything.
QString FileDownloadService::destinationFile(const QString& fileName) {
  const QString name = safeFileName(fileName);
  const QString base = baseFolder();
  const QString folder = base + "/ZelkBooks";
  if (!QDir().mkpath(folder)) {
    debugLog("Could not create ZelkBooks folder, falling back to base: " + folder);
    return base + "/" + name;
  }
  return folder + "/" + name;
}

void FileDownloadService::writeWhole(const QString& path, const QByteArray& bytes) {
  // The view borrows the memory of `bytes`, which is enough because the fill runs before this call
  // returns.
  writeWhole(path, [&bytes](TextSink& out) { out.write(std::string_view(bytes.constData(), bytes.size())); });
}

void FileDownloadService::writeWhole(const QString& path, const std::function<void(TextSink&)>& fill,
                                     bool ownerOnly) {
  // Written beside the target and renamed over it, so a failed save never leaves half a file.
  DurableFileSink file(path, ownerOnly);
  fill(file);
  // Reached only when `fill` returned normally; a fill must not expect its text at `path` before
  // this.
  file.commit();
}

QString FileDownloadService::save(const QByteArray& bytes, const QString& fileName) {
  const QString path = destinationFile(fileName);
  writeWhole(path, bytes);
  announce(path);
  return path;
}

QString FileDownloadService::downloadCsv(const QString& content, const QString& fileName) {
  return save(content.toUtf8(), fileName);
}

QString FileDownloadService::downloadPdf(const QByteArray& bytes, const QString& fileName) { return save(bytes, fileName); }

// The commit has to follow `fill` and precede the announcement, or the user would be shown a file
// that is not finished.
QString FileDownloadService::downloadWorkbook(const QString& fileName, const std::function<void(XlsxWorkbook&)>& fill) {
  const QString path = destinationFile(fileName);
  XlsxWorkbook workbook(path);
  fill(workbook);
  workbook.commit();
  announce(path);
  return path;
}

// Does not go through isAllowedLink, whose list holds no store schemes. A missing launcher, a link
// without a handler and an exception all end in false.
bool FileDownloadService::openStoreLink(const QString& link) {
  try {
    if (auto* launcher = platformRegistry().get<UrlLauncherPlugin>(channels::kUrlLauncher)) {
      const QUrl url(link);
      return launcher->canLaunch(url) && launcher->launch(url);
    }
  } catch (const std::exception& error) {
    debugLog(QStringLiteral("Store link error: "), error);
  }
  return false;
}

void FileDownloadService::openUrl(const QString& text) { openUrlReporting(text); }

bool FileDownloadService::openUrlReporting(const QString& text) {
  // Strict mode makes malformed text an invalid URL, which isAllowedLink then refuses, instead of
  // letting Qt repair it into something else.
  const QUrl url(text.trimmed(), QUrl::StrictMode);
  if (!isAllowedLink(url)) {
    // Text that is not a link of a known kind goes to no handler at all.
    debugLog("launchUrl error: refused link " + loggableLink(text));
    return false;
  }
  // A missing launcher, a false answer and an exception are treated alike: each falls through to
  // the desktop shell.
  if (auto* launcher = platformRegistry().get<UrlLauncherPlugin>(channels::kUrlLauncher)) {
    try {
      if (launcher->launch(url)) return true;
    } catch (const std::exception& e) {
      debugLog("launchUrl error: ", e);
    }
  }
  if (desktopShell().openWithSystem(url)) return true;
  debugLog("openWebUrl fallback error: no handler for " + url.scheme());
  return false;
}

namespace {

// The picked file read whole, unless it is larger than `maxBytes` (negative: no limit).
PickedFile readPicked(const QString& path, qint64 maxBytes) {
  const QFileInfo info(path);
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error(file.errorString().toStdString());
  // The size is tested before reading, so an oversized file is never loaded into memory. A file of
  // exactly `maxBytes` is still read.
  if (maxBytes >= 0 && file.size() > maxBytes) return PickedFile{info.fileName(), {}, info.absoluteFilePath(), true};
  PickedFile picked{info.fileName(), file.readAll(), info.absoluteFilePath()};
  // readAll returns whatever it got before an error, so without this check a partly read file
  // would pass for a whole one.
  if (file.error() != QFile::NoError) throw std::runtime_error(file.errorString().toStdString());
  return picked;
}

}  // namespace

// Unlike pickFileOf, turns a read failure into the same empty answer as a cancelled dialog and
// leaves the reason in the log.
std::optional<PickedFile> FileDownloadService::pickImage(qint64 maxBytes) {
  try {
    const auto path = desktopShell().pickFile(QStringLiteral("Select file"));
    if (!path) return std::nullopt;
    return readPicked(*path, maxBytes);
  } catch (const std::exception& e) {
    debugLog("Error picking file: ", e);
    return std::nullopt;
  }
}

std::optional<PickedFile> FileDownloadService::pickFileOf(const QString& title, const QString& nameFilter,
                                                          qint64 maxBytes) {
  const std::optional<QString> path = desktopShell().pickFile(title, nameFilter);
  if (!path) return std::nullopt;
  return readPicked(*path, maxBytes);
}

}  // namespace zelk
