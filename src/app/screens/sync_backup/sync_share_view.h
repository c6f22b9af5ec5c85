#pragma once

#include "screens/sync_backup/sync_backup_view.h"

class QHBoxLayout;
class QScrollArea;
class QTableView;
class QToolButton;

namespace zelk {

// "Sync & Share": the account card and the table of team users with their row actions.
class SyncShareView : public SyncBackupView {
 public:
  explicit SyncShareView(SyncBackupScreen& screen);
  void refresh() override;

 private:
  void placeHeaderButtons(bool narrow);
  void rebuildRowWidgets();
  QHBoxLayout* top_;
  QHBoxLayout* bottom_;
  QToolButton* refresh_;
  QPushButton* knowMore_;
  QPushButton* addUsers_;
  QLabel* number_;
  QTableView* users_;
  QScrollArea* usersScroll_;
  QLabel* noUsers_;
  bool placedNarrow_ = false;
  bool placed_ = false;
};

}  // namespace zelk
