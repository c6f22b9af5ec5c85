#include "platform/guarded_application.h"

#include "core/utils/debug_log.h"
#include "widgets/message_bar.h"
#include "widgets/message_window.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace zelk {

void installFailureReport() {
  GuardedApplication* application = GuardedApplication::current();
  if (!application) return;
  application->setReport([](QObject* receiver, const QString& error) {
    debugLog(QStringLiteral("Unhandled error in an action: ") + error);
    // Shown once the failed delivery has unwound, so that a half-built dialog or a widget
    // in the middle of being deleted is not the message's parent.
    QPointer<QWidget> window = windowToTell(receiver);
    QTimer::singleShot(0, QCoreApplication::instance(), [window, error] {
      if (!window) return;
      showMessageBar(window, QStringLiteral("Something went wrong: %1. The action may not have finished.").arg(error),
                     MessageKind::Error);
    });
  });
}

}  // namespace zelk
