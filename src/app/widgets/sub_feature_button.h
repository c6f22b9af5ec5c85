#pragma once

#include <QPushButton>

namespace zelk {

// The small framed button of a settings section that opens a sub-feature dialog.
class SubFeatureButton : public QPushButton {
  Q_OBJECT
 public:
  explicit SubFeatureButton(const QString& label, QWidget* parent = nullptr);
};

}  // namespace zelk
