/*
 * Fixes dialogs at their opening size through one event filter on the application object. The
 * first Show that locks() accepts marks the dialog with a property and fixes its size; later
 * LayoutRequest events act only on dialogs so marked, and only enlarge them. Events are observed,
 * not consumed, as the filter returns false on every path.
 */
#include "widgets/dialog_size_lock.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>

namespace zelk {
namespace {

constexpr const char* kLocked = "sizeLocked";

bool locks(const QDialog* dialog) {
  if (!dialog->isWindow() || dialog->windowFlags().testFlag(Qt::FramelessWindowHint)) return false;
  if (dialog->property(kResizableDialog).toBool() || dialog->isMaximized() || dialog->isFullScreen()) return false;
  // Matching by class name needs no header of these classes and covers their subclasses too.
  for (const char* system : {"QFileDialog", "QAbstractPrintDialog", "QPrintPreviewDialog", "QPageSetupDialog"})
    if (dialog->inherits(system)) return false;
  return true;
}

}  // namespace

bool DialogSizeLock::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::Show && type != QEvent::LayoutRequest) return false;
  auto* dialog = qobject_cast<QDialog*>(watched);
  if (!dialog) return false;
  if (type == QEvent::Show && !dialog->property(kLocked).toBool() && locks(dialog)) {
    dialog->setProperty(kLocked, true);
    dialog->setFixedSize(dialog->size());
  } else if (type == QEvent::LayoutRequest && dialog->property(kLocked).toBool()) {
    // Content that needs more room than the dialog opened with still gets it.
    const QSize wanted = dialog->size().expandedTo(dialog->sizeHint());
    // A 400 by 300 dialog whose hint is 380 by 340 becomes 400 by 340; an unchanged size is not
    // set again.
    if (wanted != dialog->size()) dialog->setFixedSize(wanted);
  }
  return false;
}

void installDialogSizeLock() {
  auto* app = QCoreApplication::instance();
  if (!app || app->findChild<DialogSizeLock*>(QString(), Qt::FindDirectChildrenOnly)) return;
  app->installEventFilter(new DialogSizeLock(app));
}

}  // namespace zelk

#include "moc_dialog_size_lock.cpp"
