#include "core/utils/instance_lock.h"

namespace zelk {

InstanceLock::InstanceLock(const QString& booksFile, QObject* parent)
    : QObject(parent), path_(lockPathFor(booksFile)), file_(path_) {
  // Only a holder that is no longer running makes the lock stale, however long the first
  // instance has been open.
  file_.setStaleLockTime(0);
  acquired_ = file_.tryLock(0);
}

}  // namespace zelk
