/*
 * Shows a running job as a text, an endless bar and a Cancel button. start() shows the strip and
 * keeps the caller's callback and progress, a timer refreshes the cell count, and finish() drops
 * both and hides it. Cancel only asks the work to stop; the strip stays until the owner calls
 * finish().
 */
#include "screens/reports/report_progress_strip.h"

#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>

namespace zelk {

ReportProgressStrip::ReportProgressStrip(const QString& objectName, QWidget* parent)
    : QFrame(parent), label_(new QLabel), bar_(new QProgressBar), cancel_(new QPushButton(QStringLiteral("Cancel"))) {
  setObjectName(objectName);
  // A colon in a style sheet selector starts a pseudo-state, so it is escaped: "a:b" becomes
  // "a\:b". The copy keeps objectName unchanged for the child names below.
  setStyleSheet(QStringLiteral("QFrame#%1 { background: white; border-top: 1px solid %2; }")
                    .arg(QString(objectName).replace(u':', QStringLiteral("\\:")), theme::kBorder.name()));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 6, 16, 6);
  row->setSpacing(12);
  label_->setObjectName(objectName + QStringLiteral(":text"));
  label_->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(theme::kText.name()));
  // No end is known: the bar moves until the work is done.
  bar_->setRange(0, 0);
  bar_->setTextVisible(false);
  bar_->setFixedWidth(160);
  bar_->setFixedHeight(8);
  cancel_->setObjectName(objectName + QStringLiteral(":cancel"));
  cancel_->setCursor(Qt::PointingHandCursor);
  row->addWidget(label_, 1);
  row->addWidget(bar_);
  row->addWidget(cancel_);
  // The owner ends the strip once the work has stopped (finish()); until then it says so.
  connect(cancel_, &QPushButton::clicked, this, [this] {
    // The callback is moved out first, so it may call finish(), which clears onCancel_, without
    // destroying itself while it runs.
    auto cancel = std::move(onCancel_);
    onCancel_ = nullptr;
    cancel_->setEnabled(false);
    // Otherwise the next tick would write the cell count over "Cancelling…".
    poll_.stop();
    label_->setText(QStringLiteral("Cancelling…"));
    if (cancel) cancel();
  });
  poll_.setInterval(200);
  connect(&poll_, &QTimer::timeout, this, &ReportProgressStrip::showCells);
  hide();
}

void ReportProgressStrip::start(const QString& text, std::function<void()> cancel,
                                std::shared_ptr<const XlsxProgress> progress) {
  text_ = text;
  onCancel_ = std::move(cancel);
  progress_ = std::move(progress);
  running_ = true;
  label_->setText(text_);
  cancel_->setEnabled(true);
  if (progress_) poll_.start();
  show();
}

void ReportProgressStrip::finish() {
  running_ = false;
  onCancel_ = nullptr;
  progress_.reset();
  poll_.stop();
  hide();
}

QString ReportProgressStrip::text() const { return label_->text(); }

void ReportProgressStrip::showCells() {
  // A restart without progress does not stop a timer already running, so a tick can find none.
  if (!progress_) return;
  // Relaxed is enough: the count is only displayed, and no other data is read on the strength of
  // it.
  const qint64 cells = progress_->cells.load(std::memory_order_relaxed);
  if (cells > 0) label_->setText(text_ + QStringLiteral(" (%1 cells written)").arg(QLocale(QLocale::English).toString(cells)));
}

}  // namespace zelk

#include "moc_report_progress_strip.cpp"
