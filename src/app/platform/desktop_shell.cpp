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

// The file managers of the freedesktop desktops (Files, Dolphin, Nemo, Thunar…) open a file's
// folder with the file selected. False when none answers on the session bus.
bool showSelectedInFileManager(const QString& path) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  const QString service = QStringLiteral("org.freedesktop.FileManager1");
  QDBusConnectionInterface* names = bus.interface();
  bool offered = names && names->isServiceRegistered(service).value();
  if (!offered) {
    // One that is not running yet starts on the call.
    const QDBusMessage ask =
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                       QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListActivatableNames"));
    const QDBusReply<QStringList> activatable = bus.call(ask, QDBus::Block, 2000);
    offered = activatable.isValid() && activatable.value().contains(service);
  }
  if (!offered) return false;
  QDBusMessage call = QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/FileManager1"), service,
                                                     QStringLiteral("ShowItems"));
  call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
  return bus.call(call, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
}

class QtDesktopShell final : public DesktopShell {
 public:
  QString downloadsFolder() override { return existing(QStandardPaths::DownloadLocation); }
  QString documentsFolder() override { return existing(QStandardPaths::DocumentsLocation); }

  bool revealFile(const QString& path) override {
    const QFileInfo info(path);
    if (!info.exists()) return false;
    if (showSelectedInFileManager(info.absoluteFilePath())) return true;
    // Without such a file manager the folder itself is the closest.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absolutePath()));
  }

  bool openWithSystem(const QUrl& url) override { return url.isValid() && QDesktopServices::openUrl(url); }

  std::optional<QString> pickFile(const QString& title, const QString& nameFilter) override {
    const QString path = QFileDialog::getOpenFileName(QApplication::activeWindow(), title, QString(), nameFilter);
    if (path.isEmpty()) return std::nullopt;
    return path;
  }

 private:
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

DesktopShell& desktopShell() {
  static QtDesktopShell real;
  return installedShell ? *installedShell : real;
}

void setDesktopShell(DesktopShell* shell) { installedShell = shell; }

}  // namespace zelk
