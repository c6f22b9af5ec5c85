#include "services/private_share_folder.h"

#include "platform/share_plugin.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>
#include <stdexcept>

namespace private_share_folder {

namespace {

constexpr auto kOwnerFolder = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

QTemporaryDir* folder() {
  // A random name under the temporary folder, made 0700 by QTemporaryDir, removed at exit.
  static std::unique_ptr<QTemporaryDir> dir = [] {
    auto made = std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("zelkbooks-share-XXXXXX")));
    if (made->isValid()) QFile::setPermissions(made->path(), kOwnerFolder);
    return made;
  }();
  return dir->isValid() ? dir.get() : nullptr;
}

}  // namespace

QString folderPath() {
  QTemporaryDir* dir = folder();
  return dir ? dir->path() : QString();
}

QString writeFile(const QString& fileName, const QByteArray& bytes) {
  const QString name = QFileInfo(fileName).fileName();
  if (name.isEmpty() || name != fileName) throw std::runtime_error("not a plain file name");
  QTemporaryDir* dir = folder();
  if (!dir) throw std::runtime_error("the private share folder cannot be made");
  static int counter = 0;
  QDir root(dir->path());
  // A sub-folder per file keeps the name the receiving program shows ("INV-001.pdf") while
  // two shares of one document never meet.
  QString sub;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const QString candidate = QString::number(++counter);
    if (root.mkdir(candidate)) {
      sub = root.filePath(candidate);
      break;
    }
  }
  if (sub.isEmpty()) throw std::runtime_error("no sub-folder for the file");
  QFile::setPermissions(sub, kOwnerFolder);
  const QString path = QDir(sub).filePath(name);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) throw std::runtime_error(("cannot create " + path).toStdString());
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  if (file.write(bytes) != bytes.size() || !file.flush()) {
    file.remove();
    throw std::runtime_error(("cannot write " + path).toStdString());
  }
  file.close();
  return path;
}

QString shareFile(const QString& fileName, const QByteArray& bytes, const QString& text, const QString& subject) {
  const QString path = writeFile(fileName, bytes);
  auto* share = zelk::platformRegistry().get<zelk::SharePlugin>(zelk::channels::kShare);
  if (!share) throw std::runtime_error("sharing is not available");
  if (!share->shareFiles({path}, text, subject)) throw std::runtime_error("the file was not shared");
  return path;
}

}  // namespace private_share_folder
