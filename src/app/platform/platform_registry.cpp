#include "platform/platform_plugin.h"

namespace zelk {
namespace {
PlatformRegistry* installed = nullptr;
}

PlatformRegistry& platformRegistry() {
  static PlatformRegistry empty;
  return installed ? *installed : empty;
}

void setPlatformRegistry(PlatformRegistry* registry) { installed = registry; }

}  // namespace zelk
