#pragma once

#include "services/xlsx_workbook.h"

#include <QFrame>
#include <QTimer>

#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;

namespace zelk {

// What runs beside the window, told at the foot of the page: its text, a moving bar and a
// Cancel button. Hidden while nothing runs.
class ReportProgressStrip : public QFrame {
  Q_OBJECT
 public:
  explicit ReportProgressStrip(const QString& objectName, QWidget* parent = nullptr);

  // Shows the strip; Cancel runs `cancel` and says "Cancelling…" until finish(). While shown,
  // the cells a workbook has written so far (when `progress` is given) follow the text.
  void start(const QString& text, std::function<void()> cancel, std::shared_ptr<const XlsxProgress> progress = {});
  void finish();
  bool running() const { return running_; }
  QString text() const;

 private:
  void showCells();

  QLabel* label_;
  QProgressBar* bar_;
  QPushButton* cancel_;
  QTimer poll_;
  QString text_;
  std::function<void()> onCancel_;
  std::shared_ptr<const XlsxProgress> progress_;
  bool running_ = false;
};

}  // namespace zelk
