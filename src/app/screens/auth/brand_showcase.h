#pragma once

#include <QWidget>

namespace zelk {

// The dark left panel of the wide sign-in layout: the product, its promise and four feature
// badges. Nothing on it reacts to input.
class BrandShowcase : public QWidget {
  Q_OBJECT
 public:
  explicit BrandShowcase(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace zelk
