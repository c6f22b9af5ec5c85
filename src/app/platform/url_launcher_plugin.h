#pragma once

#include "platform/platform_plugin.h"

#include <QUrl>

namespace zelk {

// Opening links in the program that handles them (browser, mail, WhatsApp).
class UrlLauncherPlugin : public PlatformPlugin {
 public:
  QString channel() const override { return channels::kUrlLauncher; }
  virtual bool canLaunch(const QUrl& url) = 0;
  virtual bool launch(const QUrl& url) = 0;
};

}  // namespace zelk
