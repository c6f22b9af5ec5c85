#pragma once

#include <QFrame>

#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace zelk {

struct BackgroundJob;

// The line under the page's navigation that shows a running export or restore: what it does,
// how far it has come, and a "Cancel" button. It looks at the job every 100 ms while shown.
class JobProgressLine : public QFrame {
  Q_OBJECT
 public:
  // `name` makes the object names tests find it by ("syncExport" → "syncExportText", …).
  explicit JobProgressLine(const QString& name, QWidget* parent = nullptr);

  // Shows the job until clearJob().
  void showJob(std::shared_ptr<BackgroundJob> job);
  void clearJob();

 private:
  void redraw();

  std::shared_ptr<BackgroundJob> job_;
  QLabel* text_;
  QProgressBar* bar_;
  QPushButton* cancel_;
  QTimer* ticks_;
};

}  // namespace zelk
