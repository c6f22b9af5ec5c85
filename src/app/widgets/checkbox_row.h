#pragma once

#include <QFrame>

class QCheckBox;
class QLabel;

namespace zelk {

// One switch of a settings page: a small check box, the label and an info mark. A tap on the
// box or anywhere on the row asks for the opposite value; the row keeps nothing and shows a
// new value only when its owner calls setValue.
class CheckboxRow : public QFrame {
  Q_OBJECT
 public:
  CheckboxRow(const QString& label, bool small = false, QWidget* parent = nullptr);

  void setValue(bool on);
  bool value() const { return value_; }
  QString label() const;
  // A new label, and the info mark's tooltip with it.
  void setLabel(const QString& label);
  // What the switch changes, told by the row's and the info mark's tooltip.
  void setInfo(const QString& text);
  QCheckBox* box() const { return box_; }

 signals:
  void toggled(bool on);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QCheckBox* box_;
  QLabel* label_;
  bool value_ = false;
};

}  // namespace zelk
