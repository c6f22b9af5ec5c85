#pragma once

#include "app/platform/platform_plugin.h"

#include <QLibrary>
#include <QMainWindow>

#include <memory>
#include <string>
#include <vector>

namespace zelk::host {

// Where the application lies and what it is started with.
struct HostProject {
  // The "data" folder beside the program: the application library and its assets.
  QString dataFolder;
  std::vector<std::string> entryArguments;

  QString libraryPath() const { return dataFolder + QStringLiteral("/libapp.so"); }
  static HostProject besideProgram(std::vector<std::string> arguments);
};

// The one top-level window: loads the application library, registers the platform services
// and lets the application fill the window. It stays hidden until the application has built
// its first screen.
class HostWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit HostWindow(HostProject project, QWidget* parent = nullptr);
  ~HostWindow() override;

  // False when the library, its entry or the application's first screen could not be made;
  // the window is then never shown.
  bool create(const QString& title, const QPoint& origin, const QSize& size);
  QString errorString() const { return error_; }
  PlatformRegistry& registry() { return *registry_; }

 private:
  HostProject project_;
  QLibrary library_;
  std::unique_ptr<PlatformRegistry> registry_;
  QString error_;
};

// The platform services in their fixed order.
void registerAllPlugins(PlatformRegistry& registry);

}  // namespace zelk::host
