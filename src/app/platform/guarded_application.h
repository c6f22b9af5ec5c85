#pragma once

#include <QApplication>
#include <QString>

#include <exception>
#include <functional>
#include <utility>

namespace zelk {

// The application object. Whatever an event handler or slot throws stops at its delivery
// here: it is reported and the program keeps running, since Qt's event loop cannot carry an
// exception. Header-only on purpose: the host builds it without linking the application
// library, which installs the report once it runs.
class GuardedApplication : public QApplication {
 public:
  // Told the object the event was for and the error's text; shows and logs it.
  using Report = std::function<void(QObject* receiver, const QString& error)>;

  GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

  // The running application object when it is a guarded one.
  static GuardedApplication* current() { return dynamic_cast<GuardedApplication*>(QCoreApplication::instance()); }

  void setReport(Report report) { report_ = std::move(report); }
  // How many throws were stopped here since the start.
  int stoppedCount() const { return stopped_; }

  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
      stop(receiver, QString::fromLocal8Bit(error.what()));
    } catch (...) {
      stop(receiver, QStringLiteral("unknown error"));
    }
    return false;
  }

 private:
  void stop(QObject* receiver, const QString& error) {
    ++stopped_;
    if (!report_) {
      qCritical("ZelkBooks: an action failed: %s", qUtf8Printable(error));
      return;
    }
    try {
      report_(receiver, error);
    } catch (...) {
      qCritical("ZelkBooks: an action failed: %s", qUtf8Printable(error));
    }
  }

  Report report_;
  int stopped_ = 0;
};

// Makes the running guarded application show what it stops as a red message in the window
// of the object concerned (or the active one) and write it to the debug log. Without a
// guarded application it does nothing.
void installFailureReport();

}  // namespace zelk
