/*
 * Holds the process's current registry as an unowned pointer, looked up afresh and without a lock
 * on each call.
 */
#include "platform/platform_plugin.h"

namespace zelk {
namespace {
PlatformRegistry* installedRegistry = nullptr;
}

PlatformRegistry& platformRegistry() {
  static PlatformRegistry empty;
  return installedRegistry ? *installedRegistry : empty;
}

void setPlatformRegistry(PlatformRegistry* registry) { installedRegistry = registry; }

}  // namespace zelk
