/*
 * Starts the program, runs its one window and returns the event loop's exit code, or 1 with the
 * error on stderr when the window cannot be created.
 */
#include "host/entry_arguments.h"
#include "host/host_platform.h"
#include "host/host_window.h"
#include "app/platform/guarded_application.h"
#include "app_version.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char** argv) {
  using namespace zelk::host;
  prepareProcess(argv);
  // The arguments are taken before Qt removes the ones it knows.
  auto arguments = collectEntryArguments(argc, argv);
  // Kept outside the block, whose end destroys the window and then the application, so after a
  // normal run both are gone before releaseProcess.
  int exitCode = 0;
  {
    zelk::GuardedApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZelkBooks"));
    QApplication::setApplicationVersion(QString::fromLatin1(zelk::build::kVersion));

    HostWindow window(HostProject::besideProgram(std::move(arguments)));
    if (!window.create(QStringLiteral("ZelkBooks - Accounts Simplified"), QPoint(10, 10), QSize(1366, 768))) {
      QTextStream(stderr) << window.errorString() << '\n';
      releaseProcess();
      return 1;
    }
    closeOnTerminationRequest(&window);
    window.showAtPlace();
    exitCode = application.exec();
  }
  releaseProcess();
  return exitCode;
}
