#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QTimer>


namespace zelk::test {

// Answers the "Unsaved Changes" question whenever it opens, by the button named `answer`
// ("unsavedChanges:save", "…:discard" or "…:cancel"), and counts how often it was asked.
class LeaveQuestion {
 public:
  explicit LeaveQuestion(const char* answer) : answer_(QString::fromLatin1(answer)) {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(w);
        if (!dialog || !dialog->isVisible() || dialog->objectName() != QLatin1String("unsavedChangesDialog")) continue;
        if (auto* button = dialog->findChild<QAbstractButton*>(answer_)) {
          ++asked_;
          button->click();
          return;
        }
      }
    });
    timer_.start();
  }
  void answer(const char* button) { answer_ = QString::fromLatin1(button); }
  int asked() const { return asked_; }

 private:
  QString answer_;
  int asked_ = 0;
  QTimer timer_;
};

}  // namespace zelk::test
