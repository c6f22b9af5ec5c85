#pragma once

#include <QByteArray>
#include <QString>

// Files handed to other programs (share, print, send) live in one folder of this run that only
// the user can open; it goes away when the application ends.
namespace private_share_folder {

// Writes `bytes` under `fileName` (a bare name, no folders) in a fresh sub-folder of the private
// folder, created for this file alone, and answers its path. The file is created exclusively
// and readable by the owner only. Throws std::runtime_error when it cannot be written.
QString writeFile(const QString& fileName, const QByteArray& bytes);

// What a share did on this desktop, which has no share sheet: the text meant to go with the
// file is put on the clipboard, to be pasted wherever the file is sent, and the file is shown
// once in its folder (selected where the file manager can).
struct Shared {
  QString path;  // the file; empty when a text alone was shared
  bool textCopied = false;
  bool folderShown = false;

  // Everything the share meant to do happened.
  bool complete() const { return textCopied && (path.isEmpty() || folderShown); }
  // What to tell the user, `text` naming what went on the clipboard ("The GSTR-1 summary").
  QString message(const QString& text) const;
};

// Writes the file as writeFile does, then shares it with `text`. Throws std::runtime_error
// when it cannot be written.
Shared shareFile(const QString& fileName, const QByteArray& bytes, const QString& text);
// The same for a file written before.
Shared shareWrittenFile(const QString& path, const QString& text);
// A text alone: it goes on the clipboard.
Shared shareText(const QString& text);

// The private folder itself; empty when it cannot be made.
QString folderPath();

}  // namespace private_share_folder
