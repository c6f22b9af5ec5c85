#include "platform/guarded_application.h"

#include "core/utils/debug_log.h"
#include "widgets/message_bar.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace zelk {
namespace {

QWidget* windowFor(QObject* receiver) {
  // The object concerned may be a widget's helper (a timer, an action, a model); its own
  // window is the best place, else whichever window the user is in.
  for (QObject* o = receiver; o; o = o->parent()) {
    if (auto* widget = qobject_cast<QWidget*>(o); widget && widget->window()->isVisible()) return widget->window();
  }
  if (QWidget* active = QApplication::activeWindow()) return active;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->isVisible()) return top;
  }
  return nullptr;
}

}  // namespace

void installFailureReport() {
  GuardedApplication* application = GuardedApplication::current();
  if (!application) return;
  application->setReport([](QObject* receiver, const QString& error) {
    debugLog(QStringLiteral("Unhandled error in an action: ") + error);
    // Shown once the failed delivery has unwound, so that a half-built dialog or a widget
    // in the middle of being deleted is not the message's parent.
    QPointer<QWidget> window = windowFor(receiver);
    QTimer::singleShot(0, QCoreApplication::instance(), [window, error] {
      if (!window) return;
      showMessageBar(window, QStringLiteral("Something went wrong: %1. The action may not have finished.").arg(error),
                     MessageKind::Error);
    });
  });
}

}  // namespace zelk
