/*
 * Finds bundled assets relative to the loaded module that contains this code.
 */
#include "core/utils/asset_path.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <dlfcn.h>

namespace zelk {

QString dataFolder() {
  Dl_info info{};
  // When dladdr cannot name the module, the data folder beside the executable serves instead.
  if (dladdr(reinterpret_cast<void*>(&dataFolder), &info) && info.dli_fname) {
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
  }
  return QCoreApplication::applicationDirPath() + "/data";
}

QString assetPath(const QString& relative) { return dataFolder() + "/assets/" + relative; }

}  // namespace zelk
