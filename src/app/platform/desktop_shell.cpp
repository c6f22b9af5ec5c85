#include "platform/desktop_shell.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace zelk {
namespace {

constexpr const char* kFileManager = "org.freedesktop.FileManager1";

// The file managers of the freedesktop desktops (Files, Dolphin, Nemo, Thunar…) open a file's
// folder with the file selected.
class SessionFileManager final : public FileManagerBus {
 public:
  bool offered() override {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    const QString service = QString::fromLatin1(kFileManager);
    if (QDBusConnectionInterface* names = bus.interface(); names && names->isServiceRegistered(service).value())
      return true;
    // One that is not running yet starts on the call.
    const QDBusMessage ask =
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                       QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListActivatableNames"));
    const QDBusReply<QStringList> activatable = bus.call(ask, QDBus::Block, 2000);
    return activatable.isValid() && activatable.value().contains(service);
  }

  bool showItem(const QString& path) override {
    const QString service = QString::fromLatin1(kFileManager);
    QDBusMessage call = QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/FileManager1"),
                                                       service, QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    return QDBusConnection::sessionBus().call(call, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
  }
};

class QtDesktopShell final : public DesktopShell {
 public:
  explicit QtDesktopShell(std::unique_ptr<FileManagerBus> bus)
      : bus_(bus ? std::move(bus) : std::make_unique<SessionFileManager>()) {}

  QString downloadsFolder() override { return existing(QStandardPaths::DownloadLocation); }
  QString documentsFolder() override { return existing(QStandardPaths::DocumentsLocation); }

  bool revealFile(const QString& path) override {
    const QFileInfo info(path);
    if (!info.exists()) return false;
    if (!fileManager_) fileManager_ = bus_->offered();
    if (!*fileManager_) return false;
    // One that is offered but does not answer (its start fails) is not started again.
    fileManager_ = bus_->showItem(info.absoluteFilePath());
    return *fileManager_;
  }

  bool openWithSystem(const QUrl& url) override { return url.isValid() && QDesktopServices::openUrl(url); }

  std::optional<QString> pickFile(const QString& title, const QString& nameFilter) override {
    const QString path = QFileDialog::getOpenFileName(QApplication::activeWindow(), title, QString(), nameFilter);
    if (path.isEmpty()) return std::nullopt;
    return path;
  }

 private:
  std::unique_ptr<FileManagerBus> bus_;
  // Whether the session has a file manager that answers; unknown until the first reveal.
  std::optional<bool> fileManager_;

  static QString existing(QStandardPaths::StandardLocation location) {
    const QString path = QStandardPaths::writableLocation(location);
    if (path.isEmpty() || !QFileInfo(path).isDir()) return {};
    // Qt answers the home folder itself when the desktop names no such folder.
    if (QDir(path) == QDir::home()) return {};
    return path;
  }
};

DesktopShell* installedShell = nullptr;

}  // namespace

std::unique_ptr<DesktopShell> makeDesktopShell(std::unique_ptr<FileManagerBus> bus) {
  return std::make_unique<QtDesktopShell>(std::move(bus));
}

DesktopShell& desktopShell() {
  static const std::unique_ptr<DesktopShell> real = makeDesktopShell();
  return installedShell ? *installedShell : *real;
}

void setDesktopShell(DesktopShell* shell) { installedShell = shell; }

}  // namespace zelk
