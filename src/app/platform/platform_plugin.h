#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

namespace zelk {

// A platform service the host registers and the application reaches by its channel name.
// Header-only on purpose: the host builds these objects and hands them across the library
// boundary without linking the application library.
class PlatformPlugin {
 public:
  virtual ~PlatformPlugin() = default;
  virtual QString channel() const = 0;
};

// The registered services, in registration order; owns them.
class PlatformRegistry {
 public:
  void add(std::unique_ptr<PlatformPlugin> plugin) { plugins_.push_back(std::move(plugin)); }

  PlatformPlugin* find(const QString& channel) const {
    for (const auto& p : plugins_) {
      if (p->channel() == channel) return p.get();
    }
    return nullptr;
  }
  template <typename T>
  T* get(const QString& channel) const {
    return dynamic_cast<T*>(find(channel));
  }
  QStringList channels() const {
    QStringList out;
    for (const auto& p : plugins_) out << p->channel();
    return out;
  }

 private:
  std::vector<std::unique_ptr<PlatformPlugin>> plugins_;
};

// Channel names, in the order the host registers them.
namespace channels {
inline constexpr const char* kFirebaseAuth = "zelkbooks/firebase_auth";
inline constexpr const char* kFirebaseCore = "zelkbooks/firebase_core";
inline constexpr const char* kPermissions = "zelkbooks/permission_handler";
inline constexpr const char* kPrinting = "zelkbooks/printing";
inline constexpr const char* kShare = "zelkbooks/share";
inline constexpr const char* kSpeech = "zelkbooks/speech_to_text";
inline constexpr const char* kUrlLauncher = "zelkbooks/url_launcher";
inline constexpr const char* kWebView = "zelkbooks/webview";
inline const QStringList& registrationOrder() {
  static const QStringList order{kFirebaseAuth, kFirebaseCore, kPermissions, kPrinting,
                                 kShare,        kSpeech,       kUrlLauncher, kWebView};
  return order;
}
}  // namespace channels

// A kit that only has to be present (the vendor push and sign-in kits, permissions): it
// registers and does nothing.
class InertPlugin final : public PlatformPlugin {
 public:
  explicit InertPlugin(QString channel) : channel_(std::move(channel)) {}
  QString channel() const override { return channel_; }

 private:
  QString channel_;
};

// The registry the host handed to the entry (an empty one before that, and in tests that
// install their own).
PlatformRegistry& platformRegistry();
// Installs `registry` for the process; the caller keeps it alive. nullptr restores the empty one.
void setPlatformRegistry(PlatformRegistry* registry);

}  // namespace zelk
