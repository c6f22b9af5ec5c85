#pragma once

#include "platform/platform_plugin.h"

namespace zelk {

// Handing files to the user or another program. The desktop has no share sheet: the files are
// shown in the file manager, or a mail is started when only text is shared.
class SharePlugin : public PlatformPlugin {
 public:
  QString channel() const override { return channels::kShare; }
  virtual bool shareFiles(const QStringList& paths, const QString& text, const QString& subject) = 0;
  virtual bool shareText(const QString& text, const QString& subject) = 0;
};

}  // namespace zelk
