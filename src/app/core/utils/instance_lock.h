#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

namespace zelk {

// Keeps a second start of the program off the same books: each instance keeps its own picture
// of the books in memory, so two would overwrite what the other shows. The lock file lies
// beside the books; the lock of an instance that crashed is taken over.
class InstanceLock : public QObject {
 public:
  // Tries to take the lock at once; `parent` keeps it for as long as the program runs.
  InstanceLock(const QString& booksFile, QObject* parent = nullptr);
  bool acquired() const { return acquired_; }
  QString path() const { return path_; }

  static QString lockPathFor(const QString& booksFile) { return booksFile + QStringLiteral(".lock"); }

 private:
  QString path_;
  QLockFile file_;
  bool acquired_ = false;
};

inline constexpr const char* kAlreadyOpenTitle = "ZelkBooks is already open";

}  // namespace zelk
