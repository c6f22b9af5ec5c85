#include "host/host_window.h"

#include "app/app_entry.h"
#include "host/host_platform.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QTimer>
#include <QWindow>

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
  // Logical pixels: Qt applies the screen's scale. The first place is the client area's; a kept
  // place is the frame's. Either is fitted again once the window manager's frame is known.
  const auto kept = placeStore_.load();
  wanted_ = kept ? kept->frame : QRect(origin, size);
  wantedIsFrame_ = kept.has_value();
  startMaximized_ = kept && kept->maximized;
  if (QScreen* screen = QGuiApplication::screenAt(wanted_.center())) setScreen(screen);
  setGeometry(fittedFrame(wanted_, availableArea()));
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

void HostWindow::showAtPlace() {
  if (startMaximized_)
    showMaximized();
  else
    show();
}

QRect HostWindow::availableArea() const {
  QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

void HostWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // The window manager frames the window after it is mapped and tells no event when it has; its
  // margins are looked at for a short while, and without a frame (no window manager) the place
  // stands as set.
  frameChecks_ = 0;
  QTimer::singleShot(0, this, &HostWindow::fitFrameToScreen);
}

void HostWindow::fitFrameToScreen() {
  if (!wanted_.isValid() || isMaximized() || isFullScreen() || !windowHandle()) return;
  const QMargins margins = windowHandle()->frameMargins();
  if (margins.isNull() && ++frameChecks_ < kFrameChecks) {
    QTimer::singleShot(kFrameCheckMs, this, &HostWindow::fitFrameToScreen);
    return;
  }
  const QRect frame = fittedFrame(wantedIsFrame_ ? wanted_ : wanted_.marginsAdded(margins), availableArea());
  // The first place only: from here on the window stands where the user puts it.
  wanted_ = QRect();
  const QRect client = frame.marginsRemoved(margins);
  if (frameGeometry() == frame && geometry() == client) return;
  resize(client.size());
  move(frame.topLeft());
}

void HostWindow::closeEvent(QCloseEvent* event) {
  QMainWindow::closeEvent(event);
  if (!event->isAccepted() || !isVisible() || isFullScreen()) return;
  const QMargins margins = windowHandle() ? windowHandle()->frameMargins() : QMargins();
  const QRect frame = isMaximized() ? normalGeometry().marginsAdded(margins) : frameGeometry();
  placeStore_.save(WindowPlace{frame, isMaximized()});
}

}  // namespace zelk::host

#include "moc_host_window.cpp"
