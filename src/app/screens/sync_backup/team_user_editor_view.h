#pragma once

#include "screens/sync_backup/sync_backup_view.h"

#include <QHash>
#include <QStringList>

class QBoxLayout;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QScrollArea;
class QToolButton;

namespace zelk {

// The editor of one team user: name, contact, role, and the permission grid of the role's rows.
class TeamUserEditorView : public SyncBackupView {
 public:
  explicit TeamUserEditorView(SyncBackupScreen& screen);
  void refresh() override;

 private:
  void rebuildGrid(const QStringList& modules);
  QLabel* title_;
  QBoxLayout* fields_;
  QLineEdit* name_;
  QLineEdit* phone_;
  QComboBox* role_;
  QLabel* heading_;
  QScrollArea* scroll_;
  QWidget* gridHolder_;
  QWidget* grid_ = nullptr;
  QStringList gridModules_;
  QHash<QString, QToolButton*> cells_;
};

}  // namespace zelk
