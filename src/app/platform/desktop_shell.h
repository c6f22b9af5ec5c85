#pragma once

#include <QString>
#include <QUrl>

#include <memory>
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
  // Shows the file in the file manager, its folder open with the file selected. False when the
  // desktop has no file manager that answers: the caller then says where the file is.
  virtual bool revealFile(const QString& path) = 0;
  // The system's own handler for a link, the last resort after the URL launcher.
  virtual bool openWithSystem(const QUrl& url) = 0;
  // A file-open dialog for one file; none when cancelled. `nameFilter` restricts what it offers
  // ("Images (*.png *.jpg)"); empty: any file.
  virtual std::optional<QString> pickFile(const QString& title, const QString& nameFilter = QString()) = 0;
};

// The file manager of the session (org.freedesktop.FileManager1), as the desktop reaches it.
class FileManagerBus {
 public:
  virtual ~FileManagerBus() = default;
  // Whether one runs, or can be started, on the session bus.
  virtual bool offered() = 0;
  // Asks it to show the file selected in its folder; false when it did not answer.
  virtual bool showItem(const QString& path) = 0;
};

// The real desktop, reaching the file manager through `bus` (the session bus when null). Without
// one it starts nothing else: a desktop without it answers that only after running the system's
// opener through dozens of processes, at every save. It asks the bus once, and after an absent
// or failed file manager never again in its life.
std::unique_ptr<DesktopShell> makeDesktopShell(std::unique_ptr<FileManagerBus> bus = nullptr);

DesktopShell& desktopShell();
// Installs a replacement (tests); nullptr restores the real desktop. The caller keeps it alive.
void setDesktopShell(DesktopShell* shell);

}  // namespace zelk
