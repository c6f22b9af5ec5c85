/*
 * Shows one background job as a row of text, bar and Cancel button. showJob() takes a share of the
 * job and starts a timer that polls it ten times a second through redraw(). Reaching 100% does not
 * end the display: the owner has to call clearJob().
 */
#include "screens/sync_backup/job_progress_line.h"

#include "screens/sync_backup/background_job.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace zelk {

JobProgressLine::JobProgressLine(const QString& name, QWidget* parent) : QFrame(parent) {
  setObjectName(name);
  theme::setRole(this, "bar");
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 6, 16, 6);
  row->setSpacing(12);
  text_ = new QLabel;
  text_->setObjectName(name + QStringLiteral("Text"));
  bar_ = new QProgressBar;
  bar_->setObjectName(name + QStringLiteral("Progress"));
  bar_->setTextVisible(false);
  bar_->setFixedHeight(8);
  bar_->setMaximumWidth(260);
  cancel_ = new QPushButton(QStringLiteral("Cancel"));
  cancel_->setObjectName(name + QStringLiteral("Cancel"));
  theme::setRole(cancel_, "outline");
  // Redraws at once, so the button locks and the text changes without waiting for the next tick.
  connect(cancel_, &QPushButton::clicked, this, [this] {
    if (!job_) return;
    job_->cancel();
    redraw();
  });
  row->addWidget(text_, 1);
  row->addWidget(bar_, 1);
  row->addWidget(cancel_);
  ticks_ = new QTimer(this);
  ticks_->setInterval(100);
  connect(ticks_, &QTimer::timeout, this, [this] { redraw(); });
  setVisible(false);
}

void JobProgressLine::showJob(std::shared_ptr<BackgroundJob> job) {
  job_ = std::move(job);
  // Drawn before it becomes visible, so the text of an earlier job never flashes up.
  redraw();
  setVisible(true);
  ticks_->start();
}

void JobProgressLine::clearJob() {
  ticks_->stop();
  job_.reset();
  setVisible(false);
}

void JobProgressLine::redraw() {
  if (!job_) return;
  // Cancellation comes before the percentage, since a cancelled job may still report one while it
  // winds down.
  if (job_->cancelled) {
    text_->setText(job_->label + QStringLiteral(": cancelling…"));
    cancel_->setEnabled(false);
    bar_->setRange(0, 0);
    return;
  }
  // The line is reused, and a cancelled earlier job left the button disabled.
  cancel_->setEnabled(true);
  const std::optional<int> percent = job_->percent();
  if (!percent) {
    // The job is still finding out how much there is (reading the file, counting rows).
    text_->setText(job_->label + QStringLiteral("…"));
    bar_->setRange(0, 0);
    return;
  }
  text_->setText(job_->label + QStringLiteral("… ") + QString::number(*percent) + QStringLiteral("%"));
  bar_->setRange(0, 100);
  bar_->setValue(*percent);
}

}  // namespace zelk

#include "moc_job_progress_line.cpp"
