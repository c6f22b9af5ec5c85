/*
 * Puts files meant for other programs into one temporary folder of this run and records how each
 * share went. shareFile writes the bytes with writeFile, then passes the path to shareWrittenFile,
 * which tries the clipboard first and the file manager second. A failed write throws before either
 * is touched, while a clipboard or file manager that reports failure just leaves its flag false in
 * Shared, for message to put into words. The folder and the sub-folder counter are function
 * statics, so all calls share them.
 */
#include "services/private_share_folder.h"

#include "platform/desktop_shell.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <memory>
#include <stdexcept>

namespace private_share_folder {

namespace {

constexpr auto kOwnerFolder = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// The first call makes the folder. A failed creation is kept as well, so later calls answer null
// without another try. The static owns the object; callers must not delete the pointer.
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
  // fileName() drops leading folders: "a/b.pdf" becomes "b.pdf", which differs from what was
  // passed and is refused.
  const QString name = QFileInfo(fileName).fileName();
  if (name.isEmpty() || name != fileName) throw std::runtime_error("not a plain file name");
  QTemporaryDir* dir = folder();
  if (!dir) throw std::runtime_error("the private share folder cannot be made");
  static int counter = 0;
  QDir root(dir->path());
  // A sub-folder per file keeps the name the receiving program shows ("INV-001.pdf") while
  // two shares of one document never meet.
  QString sub;
  // mkdir answers false for a name already there, so each try takes the next number. The counter
  // runs on between calls: normally the first file goes into "1" and the second into "2".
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
  // Set before the write, so the contents do not first reach the disk under default permissions.
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  // write may only fill QFile's buffer; flush makes a full disk show up here, while the partial
  // file can still be removed.
  if (file.write(bytes) != bytes.size() || !file.flush()) {
    file.remove();
    throw std::runtime_error(("cannot write " + path).toStdString());
  }
  file.close();
  return path;
}

namespace {

// Whether the clipboard holds `text` now: a desktop without one (or one that refused it)
// keeps what it had.
bool copyToClipboard(const QString& text) {
  // The clipboard needs a GUI application. Under a plain QCoreApplication, or with no application
  // at all, the cast gives null and the copy counts as failed.
  QClipboard* clipboard = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard()
                                                                                        : nullptr;
  if (!clipboard) return false;
  clipboard->setText(text);
  return clipboard->text() == text;
}

}  // namespace

QString Shared::message(const QString& text) const {
  if (path.isEmpty()) {
    return textCopied ? text + QStringLiteral(" is on the clipboard.")
                      : QStringLiteral("The clipboard could not be used, so nothing was shared.");
  }
  const QFileInfo file(path);
  if (textCopied && folderShown)
    return text + QStringLiteral(" is on the clipboard and ") + file.fileName() +
           QStringLiteral(" is shown in its folder.");
  if (textCopied)
    return text + QStringLiteral(" is on the clipboard; ") + file.fileName() + QStringLiteral(" is saved in ") +
           QDir::toNativeSeparators(file.absolutePath()) + QStringLiteral(", but its folder could not be opened.");
  if (folderShown)
    return file.fileName() + QStringLiteral(" is shown in its folder, but the clipboard could not be used.");
  return file.fileName() + QStringLiteral(" is saved in ") + QDir::toNativeSeparators(file.absolutePath()) +
         QStringLiteral(", but neither its folder nor the clipboard could be opened.");
}

Shared shareWrittenFile(const QString& path, const QString& text) {
  Shared shared;
  shared.path = path;
  shared.textCopied = copyToClipboard(text);
  // Tried even when the copy failed, as message has a sentence for each of the four outcomes.
  shared.folderShown = zelk::desktopShell().revealFile(path);
  return shared;
}

Shared shareFile(const QString& fileName, const QByteArray& bytes, const QString& text) {
  return shareWrittenFile(writeFile(fileName, bytes), text);
}

Shared shareText(const QString& text) {
  Shared shared;
  shared.textCopied = copyToClipboard(text);
  return shared;
}

}  // namespace private_share_folder
