#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace zelk {

class TextSink;
class XlsxWorkbook;

struct PickedFile {
  QString name;
  QByteArray bytes;
  QString path;
  // Larger than the picker allowed: named, but not read (no bytes).
  bool oversized = false;
};

// Where exports land and how links and files reach the desktop. Every export of the
// application goes through here, so all of them end up in one folder.
class FileDownloadService {
 public:
  // Saves the text (UTF-8) or bytes as `fileName` in the export folder, replacing a file of
  // that name, shows it in the file manager and returns its full path. Throws when the name
  // is not a plain file name or the file cannot be written; nothing is shown then.
  static QString downloadCsv(const QString& content, const QString& fileName);
  static QString downloadPdf(const QByteArray& bytes, const QString& fileName);
  // A workbook written straight into the export folder under `fileName`: `fill` writes its
  // sheets, then it replaces a file of that name and is shown. When `fill` or the writing
  // throws, the error reaches the caller and an older file of that name stays as it was.
  static QString downloadWorkbook(const QString& fileName, const std::function<void(XlsxWorkbook&)>& fill);

  // Opens a web, mail, telephone or WhatsApp link; anything else is refused and logged.
  static void openUrl(const QString& url);
  // The same, answering whether a handler took the link: false for a refused link and when
  // neither the launcher nor the system opened it.
  static bool openUrlReporting(const QString& url);
  // Opens a store application's own link (a fixed link of the product, so it may go to the
  // launcher directly) when the system has a handler for it; false when it has none or the
  // opening failed, so the caller can fall back to the web page.
  static bool openStoreLink(const QString& link);

  // Lets the user pick one file of any type; none when cancelled or unreadable. A file above
  // `maxBytes` (when given) is not read: it comes back `oversized`.
  static std::optional<PickedFile> pickImage(qint64 maxBytes = -1);
  // Lets the user pick one file of the kinds `nameFilter` offers (kImageFilter,
  // kDocumentFilter); none when cancelled. Throws when the chosen file cannot be read. A file
  // above `maxBytes` (when given) is not read: it comes back `oversized`.
  static std::optional<PickedFile> pickFileOf(const QString& title, const QString& nameFilter, qint64 maxBytes = -1);
  static constexpr const char* kImageFilter = "Images (*.png *.jpg *.jpeg *.gif *.bmp *.webp)";
  static constexpr const char* kDocumentFilter = "Documents (*.pdf *.doc *.docx *.xls *.xlsx *.txt)";

  // Told the full path of every file saved through here once it is written; the application
  // shows where it went. None by default. What it throws is logged and the save still stands.
  using SavedNotice = std::function<void(const QString& path)>;
  static void setSavedNotice(SavedNotice notice);

  // Writes the bytes as the file at `path`, all or nothing: a failure (a full disk, a folder
  // that refuses) throws and leaves an older file of that name as it was. Shows nothing, so it
  // may run on any thread.
  static void writeWhole(const QString& path, const QByteArray& bytes);
  // The same for a text made as it is written: `fill` writes it to the sink, which holds no more
  // of it than its buffer. What `fill` throws (a cancel) leaves no file either and reaches the
  // caller. `ownerOnly` makes the file readable by its owner alone.
  static void writeWhole(const QString& path, const std::function<void(TextSink&)>& fill, bool ownerOnly = false);
  // Shows where a file the user asked for went (the file manager and the saved notice), as every
  // save here does once it is written; on the UI thread.
  static void announce(const QString& path);
  // The export folder: "ZelkBooks" under Downloads (Documents when there is none).
  static QString exportFolder();
  // How the folder a file went to is named to the user: "Downloads > ZelkBooks" or
  // "Documents > ZelkBooks" for the export folder, "Downloads" or "Documents" for the base it
  // falls back to, otherwise the folder's full path.
  static QString folderPlaceText(const QString& folder);
  // The base of that place alone: "Downloads", "Documents", or the folder's full path.
  static QString folderBaseText(const QString& folder);
  // The base name of `fileName` when it is a usable file name; throws otherwise.
  static QString safeFileName(const QString& fileName);
  static bool isAllowedLink(const QUrl& url);

 // The full path a file of that name is saved to: in the export folder, made when missing, or
  // in its base when the folder cannot be made. Throws when the name is not a plain file name.
  static QString destinationFile(const QString& fileName);

 private:
  static QString save(const QByteArray& bytes, const QString& fileName);
};

}  // namespace zelk
