#include "widgets/saved_file_bar.h"

#include "platform/desktop_shell.h"
#include "services/file_download_service.h"
#include "widgets/message_window.h"
#include "widgets/theme.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace zelk {

QString savedFileText(const QString& path) {
  const QString home = QDir::homePath();
  const QString full = QFileInfo(path).absoluteFilePath();
  const QString shown =
      full.startsWith(home + QLatin1Char('/')) ? full.mid(home.size() + 1) : QDir::toNativeSeparators(full);
  return QStringLiteral("Saved to ") + shown;
}

void showSavedFileBar(QWidget* anchor, const QString& path, int durationMs) {
  if (!anchor) return;
  QWidget* window = anchor->window();
  if (auto* old = window->findChild<QFrame*>(QStringLiteral("savedFileBar"), Qt::FindDirectChildrenOnly)) {
    // Renamed at once, so that a message bar shown before the deletion is not placed by it.
    old->setObjectName(QString());
    old->hide();
    old->deleteLater();
  }
  auto* bar = new QFrame(window);
  bar->setObjectName(QStringLiteral("savedFileBar"));
  bar->setProperty("path", path);
  bar->setStyleSheet(QStringLiteral("QFrame#savedFileBar { background: %1; border-radius: 8px; }"
                                    " QLabel { color: white; font-weight: 600; background: transparent; }"
                                    " QPushButton { color: white; background: transparent; border: 1px solid white;"
                                    " border-radius: 6px; padding: 4px 10px; font-weight: 600; }")
                         .arg(theme::kText.name()));
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(18, 8, 10, 8);
  row->setSpacing(12);
  auto* text = new QLabel(savedFileText(path));
  text->setObjectName(QStringLiteral("savedFileBar:text"));
  text->setTextFormat(Qt::PlainText);
  text->setWordWrap(true);
  row->addWidget(text, 1);
  auto* show = new QPushButton(QStringLiteral("Show in folder"));
  show->setObjectName(QStringLiteral("savedFileBar:show"));
  show->setCursor(Qt::PointingHandCursor);
  row->addWidget(show);
  QObject::connect(show, &QPushButton::clicked, bar, [bar, path] {
    if (desktopShell().revealFile(path)) return;
    // Said in the bar itself: a message bar would sit on top of it.
    if (auto* label = bar->findChild<QLabel*>(QStringLiteral("savedFileBar:text")))
      label->setText(savedFileText(path) + QStringLiteral(" (the folder could not be opened)"));
  });

  bar->setFixedWidth(std::max(std::min(window->width() - 32, 560), 120));
  bar->adjustSize();
  bar->move((window->width() - bar->width()) / 2, window->height() - bar->height() - 24);
  bar->show();
  bar->raise();
  // The outcome message of the same action, when already shown, moves up over the note.
  if (auto* message = window->findChild<QLabel*>(QStringLiteral("messageBar"), Qt::FindDirectChildrenOnly))
    message->move(message->x(), bar->y() - message->height() - 8);
  QTimer::singleShot(durationMs, bar, &QObject::deleteLater);
}

void installSavedFileNotice() {
  FileDownloadService::setSavedNotice([](const QString& path) {
    // Shown after the saving action returns, so its own outcome message is already there
    // and this note sits below it.
    QTimer::singleShot(0, QCoreApplication::instance(), [path] {
      if (QWidget* window = windowToTell()) showSavedFileBar(window, path);
    });
  });
}

}  // namespace zelk
