#pragma once

#include "screens/shell/sidebar_entries.h"

#include <QFrame>
#include <QHash>
#include <QPointer>
#include <QString>

#include <vector>

class QLabel;
class QPushButton;
class QScrollArea;

namespace zelk {

class Badge;

// The desktop frame's sidebar: the rows of buildSidebarEntries over a footer naming the
// business. Its buttons are made again only when the rows themselves change (another page,
// an accordion, the rights, a setting that shows or hides a row, the search text); a badge
// whose text changed and the business name are set in place.
class ShellSidebar : public QFrame {
  Q_OBJECT
 public:
  static constexpr int kWidth = 236;
  static constexpr int kCollapsedWidth = 68;

  explicit ShellSidebar(QWidget* parent = nullptr);

  void showEntries(std::vector<SidebarEntry> entries, bool collapsed);
  void showBusinessName(const QString& name);

 private:
  void buildList(bool collapsed);
  QPushButton* makeButton(const SidebarEntry& entry, bool collapsed);
  void buildFooter();
  void animateWidth(bool collapsed);
  // The key of the button that holds the window's focus (a click gives it one); empty for none.
  QString focusedKey() const;
  // A button made again takes the focus its old one held; a row that went leaves it with the
  // sidebar. Without this the focus goes with the deleted button to nowhere, and the frame's
  // keys (F2–F5) wait for a click.
  void keepFocus(const QString& key);

  QScrollArea* scroll_ = nullptr;
  QFrame* footer_ = nullptr;
  QLabel* footerName_ = nullptr;
  QString businessName_;
  std::vector<SidebarEntry> shown_;
  bool shownCollapsed_ = false;
  bool built_ = false;
  // The button and badge of each row by its key, for the in-place updates.
  QHash<QString, QPointer<QPushButton>> buttons_;
  QHash<QString, QPointer<Badge>> badges_;
};

}  // namespace zelk
