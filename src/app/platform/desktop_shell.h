#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace zelk {

// What the application asks of the desktop itself: known folders, showing a saved file, the
// system's handler for a link, the file-open dialog. Replaceable so tests never touch the
// user's desktop.
class DesktopShell {
 public:
  virtual ~DesktopShell() = default;
  // Empty when the desktop has no such folder.
  virtual QString downloadsFolder() = 0;
  virtual QString documentsFolder() = 0;
  // Shows the file in the file manager: its folder with the file selected where the file
  // manager can, else the folder. False when that could not be started.
  virtual bool revealFile(const QString& path) = 0;
  // The system's own handler for a link, the last resort after the URL launcher.
  virtual bool openWithSystem(const QUrl& url) = 0;
  // A file-open dialog for one file; none when cancelled. `nameFilter` restricts what it offers
  // ("Images (*.png *.jpg)"); empty: any file.
  virtual std::optional<QString> pickFile(const QString& title, const QString& nameFilter = QString()) = 0;
};

DesktopShell& desktopShell();
// Installs a replacement (tests); nullptr restores the real desktop. The caller keeps it alive.
void setDesktopShell(DesktopShell* shell);

}  // namespace zelk
