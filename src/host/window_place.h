#pragma once

#include <QRect>
#include <QString>

#include <optional>

namespace zelk::host {

// Where the window stands: its frame (title bar and borders included) and whether it was
// maximised. The frame is what must lie on the screen; the client area follows from it.
struct WindowPlace {
  QRect frame;
  bool maximized = false;
};

// The wanted frame moved and, only where it does not fit, shrunk into the screen's available
// area (the screen less its task bars), so the title bar and the bottom edge can be reached.
QRect fittedFrame(const QRect& wanted, const QRect& available);

// The place the user left the window in, kept across restarts on this PC alone: a window's
// place belongs to the screen, not to the books, so it stays out of every backup.
class WindowPlaceStore {
 public:
  // The store's file in the user's configuration folder.
  static WindowPlaceStore inUserConfig();
  explicit WindowPlaceStore(QString filePath) : filePath_(std::move(filePath)) {}

  // Nothing when no place was kept or the kept one is unreadable.
  std::optional<WindowPlace> load() const;
  // False when the file could not be written; the window then opens at its first place.
  bool save(const WindowPlace& place) const;
  const QString& filePath() const { return filePath_; }

 private:
  QString filePath_;
};

}  // namespace zelk::host
