#pragma once

#include <QWidget>

class QStackedWidget;
class QToolButton;

namespace zelk {

// Step 0 on narrow windows: four slides that present the product, with arrows, dots, "Skip"
// and the button that starts sign-in. Pages change only when told; the screen owns the
// 4-second auto-slide.
class WelcomeCarousel : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kSlides = 4;

  explicit WelcomeCarousel(int page = 0, QWidget* parent = nullptr);
  int page() const { return page_; }
  void setPage(int page);
  void next() { setPage((page_ + 1) % kSlides); }
  void previous() {
    if (page_ > 0) setPage(page_ - 1);
  }

 signals:
  // Every page change, by the user or by the auto-slide.
  void pageChanged(int page);
  // "Skip" or the primary button: on to the number.
  void startRequested();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void refreshNavigation();

  int page_ = 0;
  QStackedWidget* pages_ = nullptr;
  QToolButton* previous_ = nullptr;
  QList<QToolButton*> dots_;
  QPixmap background_;
};

}  // namespace zelk
