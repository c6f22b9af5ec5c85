#pragma once

#include <QDialog>

#include <optional>

namespace zelk {

// "ZelkBooks Help & Support Desk": the maker's support lines, four help topics and the status
// of the books' database (none: not known).
class HelpSupportDialog : public QDialog {
  Q_OBJECT
 public:
  HelpSupportDialog(QWidget* parent, std::optional<bool> databaseOpen);
  // The status line's text after "System Status: ".
  static QString statusText(std::optional<bool> databaseOpen);
};

}  // namespace zelk
