#pragma once

#include "models/row_map.h"

#include <QString>

class QDialog;
class QWidget;

namespace zelk {

struct BackupSummary;
class UserActivityModel;

// The page's information dialogs; the caller shows them. Each has an object name tests find it
// by and closes with its one button.
QDialog* knowMoreDialog(QWidget* parent);
QDialog* userActivityDialog(QWidget* parent, UserActivityModel& activities);
QDialog* computerBackupSummaryDialog(QWidget* parent, const QString& fileName, const QString& size,
                                     const BackupSummary& summary,
                                     const QString& savedIn);
QDialog* jsonRestoreResultDialog(QWidget* parent, const RowMap& result);
QDialog* importResultDialog(QWidget* parent, const RowMap& result);

}  // namespace zelk
