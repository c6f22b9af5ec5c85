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

// Writes `bytes` as above and hands that one file to the share sheet with `text` and `subject`;
// answers its path. Throws std::runtime_error when it cannot be written, sharing is not
// available or the share sheet refused it.
QString shareFile(const QString& fileName, const QByteArray& bytes, const QString& text, const QString& subject);

// The private folder itself; empty when it cannot be made.
QString folderPath();

}  // namespace private_share_folder
