#pragma once

#include "widgets/card.h"

class QCheckBox;
class QLabel;

namespace zelk {

// A settings section: the bold title (optionally led by a master check box), a thin divider,
// then the content. The check box is the section's own switch; it does not enable or disable
// the content.
class SectionCard : public Card {
  Q_OBJECT
 public:
  explicit SectionCard(const QString& title, bool hasCheckbox = false, QWidget* parent = nullptr);

  QVBoxLayout* content() const { return content_; }
  QCheckBox* checkbox() const { return checkbox_; }
  QLabel* titleLabel() const { return title_; }
  // Shows the value without reporting a change.
  void setChecked(bool checked);

 signals:
  // The user ticked or cleared the header box; the box shows the new value only once the
  // owner calls setChecked.
  void toggled(bool checked);

 private:
  QCheckBox* checkbox_ = nullptr;
  QLabel* title_;
  QVBoxLayout* content_;
  bool checked_ = false;
};

}  // namespace zelk
