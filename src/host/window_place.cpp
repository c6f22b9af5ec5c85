/*
 * Keeps a window's frame and maximised flag as one line of text and fits a frame into a screen
 * area. save() writes the five numbers in the order load() reads them, so the two must change
 * together. load() gives a complete place or nothing, and it knows no screen: fitting the frame is
 * left to fittedFrame() and the area its caller passes.
 */
#include "host/window_place.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>

#include <algorithm>

namespace zelk::host {

QRect fittedFrame(const QRect& wanted, const QRect& available) {
  if (!available.isValid()) return wanted;
  // The size is capped first because the upper limits of x and y depend on it: in an area 1920
  // wide starting at 0, a frame 800 wide at x 1500 moves to 1920 - 800 = 1120. The cap also keeps
  // each upper limit from falling below the lower one, which std::clamp requires.
  const int width = std::min(wanted.width(), available.width());
  const int height = std::min(wanted.height(), available.height());
  // Moved as little as it takes: a place that fits is kept as it is.
  const int x = std::clamp(wanted.x(), available.left(), available.left() + available.width() - width);
  const int y = std::clamp(wanted.y(), available.top(), available.top() + available.height() - height);
  return QRect(x, y, width, height);
}

WindowPlaceStore WindowPlaceStore::inUserConfig() {
  return WindowPlaceStore(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
                          QStringLiteral("/window_place"));
}

// One line: "x y width height maximised", the frame in logical pixels.
std::optional<WindowPlace> WindowPlaceStore::load() const {
  QFile file(filePath_);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  // simplified() drops the line end and doubled blanks, which would otherwise add empty parts. An
  // empty file gives a single empty part and fails the count below.
  const QStringList parts = QString::fromUtf8(file.readLine(256)).simplified().split(QLatin1Char(' '));
  if (parts.size() != 5) return std::nullopt;
  int values[5] = {};
  for (int i = 0; i < 5; ++i) {
    bool ok = false;
    values[i] = parts[i].toInt(&ok);
    if (!ok) return std::nullopt;
  }
  // A size no one can use is not a place the user chose.
  if (values[2] < 200 || values[3] < 200 || values[2] > 100000 || values[3] > 100000) return std::nullopt;
  if (values[4] != 0 && values[4] != 1) return std::nullopt;
  return WindowPlace{QRect(values[0], values[1], values[2], values[3]), values[4] == 1};
}

bool WindowPlaceStore::save(const WindowPlace& place) const {
  if (!QDir().mkpath(QFileInfo(filePath_).absolutePath())) return false;
  QSaveFile file(filePath_);
  if (!file.open(QIODevice::WriteOnly)) return false;
  const QByteArray line = QStringLiteral("%1 %2 %3 %4 %5\n")
                              .arg(place.frame.x())
                              .arg(place.frame.y())
                              .arg(place.frame.width())
                              .arg(place.frame.height())
                              .arg(place.maximized ? 1 : 0)
                              .toUtf8();
  // A short write skips commit(), and QSaveFile then leaves the earlier file as it was.
  return file.write(line) == line.size() && file.commit();
}

}  // namespace zelk::host
