#pragma once

#include "platform/platform_plugin.h"

namespace zelk {

// The embedded web view that the camera barcode scanner runs in.
class WebViewPlugin : public PlatformPlugin {
 public:
  QString channel() const override { return channels::kWebView; }
  virtual bool isAvailable() const = 0;
};

}  // namespace zelk
