#pragma once

#include "app/platform/platform_plugin.h"
#include "host/window_place.h"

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
  // The origin and size are the window's first place; a place the user left it in on an
  // earlier run is taken instead. Either is fitted to the screen's available area.
  bool create(const QString& title, const QPoint& origin, const QSize& size);
  // Shows the window at its place, maximised when it was left maximised.
  void showAtPlace();
  QString errorString() const { return error_; }
  PlatformRegistry& registry() { return *registry_; }
  // Where the window's place is kept between runs; by default the user's configuration folder.
  void setPlaceStore(WindowPlaceStore store) { placeStore_ = std::move(store); }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  QRect availableArea() const;
  // Once the window manager has put its frame around the window, the frame is what is fitted.
  void fitFrameToScreen();

  HostProject project_;
  QLibrary library_;
  std::unique_ptr<PlatformRegistry> registry_;
  QString error_;
  WindowPlaceStore placeStore_ = WindowPlaceStore::inUserConfig();
  // Where the window should stand, until the window manager's frame is known.
  QRect wanted_;
  bool wantedIsFrame_ = false;
  bool startMaximized_ = false;
  static constexpr int kFrameChecks = 20;
  static constexpr int kFrameCheckMs = 25;
  int frameChecks_ = 0;
};

// The platform services in their fixed order.
void registerAllPlugins(PlatformRegistry& registry);

}  // namespace zelk::host
