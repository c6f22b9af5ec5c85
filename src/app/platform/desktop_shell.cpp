#include "platform/desktop_shell.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace zelk {
namespace {

class QtDesktopShell final : public DesktopShell {
 public:
  QString downloadsFolder() override { return existing(QStandardPaths::DownloadLocation); }
  QString documentsFolder() override { return existing(QStandardPaths::DocumentsLocation); }

  bool revealFile(const QString& path) override {
    // The desktop offers no portable "select this file"; opening its folder comes closest.
    const QFileInfo info(path);
    if (!info.exists()) return false;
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
