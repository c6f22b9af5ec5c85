#pragma once

#include <QFrame>

class QVBoxLayout;

namespace zelk {

// A white rounded panel with a thin border; content goes into its layout.
class Card : public QFrame {
  Q_OBJECT
 public:
  explicit Card(QWidget* parent = nullptr, int padding = 16);
  QVBoxLayout* body() const { return body_; }

 private:
  QVBoxLayout* body_;
};

}  // namespace zelk
