/*
 * Shows the backup logs of one kind in a table inside a scroll area, with a label for the empty
 * case. The constructor builds the widgets, and refresh then sets the label and the heights, so it
 * has to be called again when the rows change. Column widths follow from refresh and from each
 * resize. A click in the action column hands that log to the screen to restore.
 */
#include "screens/sync_backup/backup_logs_table.h"

#include "screens/sync_backup/sync_backup_models.h"
#include "screens/sync_backup/sync_backup_screen.h"
#include "widgets/theme.h"

#include <QHeaderView>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTableView>
#include <QVBoxLayout>

namespace zelk {

namespace {
constexpr int kStatusWidth = 130;
constexpr int kActionWidth = 90;
constexpr int kRowHeight = 38;
// Further rows are reached by scrolling inside the table.
constexpr int kMaxShownRows = 8;
}  // namespace

BackupLogsTable::BackupLogsTable(SyncBackupScreen& screen, const QString& kind) : screen_(screen) {
  QString name = kind;
  // remove changes the string in place, hence the copy of `kind`: "Auto Backup" gives
  // "logs:AutoBackup".
  setObjectName(QStringLiteral("logs:") + name.remove(QLatin1Char(' ')));
  rows_ = new BackupLogsOfKind(screen.backupLogsModel(), kind, this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  table_ = new QTableView;
  table_->setObjectName(QStringLiteral("logsTable"));
  table_->setModel(rows_);
  table_->verticalHeader()->hide();
  table_->setShowGrid(false);
  table_->setSelectionMode(QAbstractItemView::NoSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setFocusPolicy(Qt::NoFocus);
  table_->verticalHeader()->setDefaultSectionSize(kRowHeight);
  table_->horizontalHeader()->setHighlightSections(false);
  table_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // Sideways scrolling belongs to the outer scroll area, which moves header and rows together.
  table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  table_->setStyleSheet(QStringLiteral("QTableView { background: white; border: 1px solid %1; border-radius: 8px; }"
                                       "QHeaderView::section { background: %2; color: %3; font-weight: 700;"
                                       " border: none; padding: 6px; }")
                            .arg(theme::kBorder.name(), theme::kBackground.name(), theme::kMutedText.name()));
  connect(table_, &QTableView::clicked, this, [this](const QModelIndex& index) {
    if (index.column() != BackupLogsModel::kAction || !screen_.backupLogsModel().actionsEnabled()) return;
    // The clicked row counts only the logs of this kind, so it must be mapped to the full model
    // before at() is asked; the bare number could pick another log.
    const QModelIndex source = rows_->mapToSource(index);
    screen_.restoreFromLog(screen_.backupLogsModel().at(source.row()));
  });
  scroll_ = new QScrollArea;
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setWidget(table_);
  layout->addWidget(scroll_);
  empty_ = new QLabel(QStringLiteral("No backup logs found."));
  empty_->setObjectName(QStringLiteral("noBackupLogs"));
  empty_->setAlignment(Qt::AlignCenter);
  empty_->setStyleSheet(QStringLiteral("color: %1; padding: 14px;").arg(theme::kMutedText.name()));
  layout->addWidget(empty_);
}

void BackupLogsTable::refresh(bool narrow) {
  const int rows = rows_->rowCount();
  empty_->setVisible(rows == 0);
  const int shown = std::min(std::max(rows, 0), kMaxShownRows);
  // Three rows give 3 * 38 = 114 pixels plus the header and 4 spare; twenty rows are capped at 8 *
  // 38 = 304.
  const int height = table_->horizontalHeader()->sizeHint().height() + shown * kRowHeight + 4;
  // The scroll area cannot shrink the table below this width, so a narrow page scrolls sideways;
  // the 14 pixels added below leave room for the bar.
  table_->setMinimumWidth(narrow ? 660 : 0);
  table_->setFixedHeight(height);
  scroll_->setFixedHeight(height + (narrow ? 14 : 2));
  scroll_->setHorizontalScrollBarPolicy(narrow ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  sizeColumns();
}

void BackupLogsTable::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  sizeColumns();
}

void BackupLogsTable::sizeColumns() {
  // The first four columns share what is left in the ratio 3 : 4 : 2 : 3.
  const int total = std::max(table_->viewport()->width(), table_->minimumWidth() - 2);
  // At a width of 658 the four columns share 658 - 130 - 90 = 438 and get 109, 146, 73 and 109;
  // rounding down leaves one pixel unused. The floor of 240 keeps them at 60, 80, 40 and 60.
  const int shared = std::max(total - kStatusWidth - kActionWidth, 240);
  const int ratios[] = {3, 4, 2, 3};
  for (int c = 0; c < 4; ++c) table_->setColumnWidth(c, shared * ratios[c] / 12);
  table_->setColumnWidth(BackupLogsModel::kStatus, kStatusWidth);
  table_->setColumnWidth(BackupLogsModel::kAction, kActionWidth);
}

}  // namespace zelk
