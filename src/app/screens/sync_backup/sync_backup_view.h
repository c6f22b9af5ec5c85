#pragma once

#include <QString>
#include <QWidget>

class QBoxLayout;
class QFrame;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace zelk {

class SyncBackupScreen;

// One view of the sync and backup page: built once, redrawn from the page's state whenever the
// state reports a change (and when the window crosses the narrow width).
class SyncBackupView : public QWidget {
 public:
  explicit SyncBackupView(SyncBackupScreen& screen);
  virtual void refresh() = 0;

 protected:
  SyncBackupScreen& screen_;
  QVBoxLayout* page_;

  // Small builders shared by the views.
  static QLabel* label(const QString& text, const char* role = nullptr, const char* objectName = nullptr);
  static QPushButton* button(const QString& text, const char* objectName, const char* role = "primary");
  static QFrame* card(QVBoxLayout** body);
  static QFrame* divider();
  // Side by side when wide, one above the other when narrow.
  static void arrange(QBoxLayout* layout, bool narrow);
};

}  // namespace zelk
