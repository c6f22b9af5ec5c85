#pragma once

#include <QDialog>

namespace zelk {

// Shows a fixed message text; nothing in it can be changed or stored, so it offers only
// "Close".
class FixedMessageDialog : public QDialog {
  Q_OBJECT
 public:
  FixedMessageDialog(QWidget* parent, const QString& title, const QString& intro, const QString& text);
};

}  // namespace zelk
