#pragma once

#include <QWidget>

class QLabel;
class QScrollArea;
class QTableView;

namespace zelk {

class BackupLogsOfKind;
class SyncBackupScreen;

// The backup history of one kind, with a "Restore" link per row; in the narrow layout it keeps
// 660 pixels and scrolls sideways.
class BackupLogsTable : public QWidget {
 public:
  BackupLogsTable(SyncBackupScreen& screen, const QString& kind);
  void refresh(bool narrow);
  QTableView* table() const { return table_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void sizeColumns();
  SyncBackupScreen& screen_;
  BackupLogsOfKind* rows_;
  QTableView* table_;
  QLabel* empty_;
  QScrollArea* scroll_;
};

}  // namespace zelk
