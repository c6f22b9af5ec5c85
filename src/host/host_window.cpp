#include "host/host_window.h"

#include "app/app_entry.h"
#include "host/host_platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QLayout>

namespace zelk::host {

HostProject HostProject::besideProgram(std::vector<std::string> arguments) {
  return HostProject{QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data")), std::move(arguments)};
}

HostWindow::HostWindow(HostProject project, QWidget* parent)
    : QMainWindow(parent), project_(std::move(project)), registry_(std::make_unique<PlatformRegistry>()) {
  setObjectName(QStringLiteral("hostWindow"));
}

HostWindow::~HostWindow() {
  // The application's screens go before the services they may still use.
  delete takeCentralWidget();
  registry_.reset();
}

bool HostWindow::create(const QString& title, const QPoint& origin, const QSize& size) {
  setWindowTitle(title);
  // Logical pixels: Qt applies the screen's scale.
  setGeometry(QRect(origin, size));
  applyTitleBarTheme(this);

  library_.setFileName(project_.libraryPath());
  auto entry = reinterpret_cast<AppEntryFunction>(library_.resolve(kAppEntrySymbol));
  if (!entry) {
    error_ = QStringLiteral("Cannot load the application library: ") + library_.errorString();
    return false;
  }
  registerAllPlugins(*registry_);

  std::vector<const char*> pointers;
  pointers.reserve(project_.entryArguments.size());
  for (const auto& a : project_.entryArguments) pointers.push_back(a.c_str());
  if (entry(static_cast<int>(pointers.size()), pointers.data(), this, registry_.get()) != 0 || !centralWidget()) {
    error_ = QStringLiteral("The application could not be started");
    return false;
  }
  // The first screen exists and is laid out before the window is shown, so no empty frame
  // flashes up.
  centralWidget()->ensurePolished();
  if (layout()) layout()->activate();
  return true;
}

}  // namespace zelk::host

#include "moc_host_window.cpp"
