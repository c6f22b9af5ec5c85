#pragma once

// What the parts of the narrow dashboard's body share: the widgets it keeps, and the small
// pieces its hero, lists, sheets and page state build with. Only the body's own files include it.
#include "screens/dashboard/mobile_dashboard_body.h"
#include "widgets/motion.h"

#include <QFrame>
#include <QLabel>
#include <QMouseEvent>

#include <algorithm>
#include <functional>
#include <memory>

class QListView;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace zelk {

namespace mobile_body {

// The free space under the last row, so it scrolls clear of the floating buttons.
constexpr int kTrailing = 80;

inline QLabel* bodyText(const QString& t, const QString& style, const QString& name = {}) {
  auto* l = new QLabel(t);
  l->setTextFormat(Qt::PlainText);
  l->setStyleSheet(style);
  if (!name.isEmpty()) l->setObjectName(name);
  return l;
}

// A frame that reports clicks: the hero's halves, banners and tiles.
class ClickFrame : public QFrame {
 public:
  explicit ClickFrame(std::function<void()> run) : run_(std::move(run)) { setCursor(Qt::PointingHandCursor); }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && run_) run_();
  }

 private:
  std::function<void()> run_;
};

// Holds the hero header scrolled up by an offset: the part scrolled away is cut off, and the
// holder is only as high as what still shows.
class HeroClip : public QWidget {
 public:
  void hold(QWidget* hero) {
    if (hero_ != hero) hero->installEventFilter(this);
    hero_ = hero;
    hero->setParent(this);
    hero->show();
    refit();
  }
  void setOffset(int offset) {
    offset_ = std::max(0, offset);
    refit();
  }
  int offset() const { return offset_; }
  int heroHeight() const {
    if (!hero_) return 0;
    const int forWidth = hero_->hasHeightForWidth() ? hero_->heightForWidth(width()) : -1;
    return forWidth > 0 ? forWidth : hero_->sizeHint().height();
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    refit();
  }
  // A banner shown or hidden changes the hero's height.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == hero_ && event->type() == QEvent::LayoutRequest) refit();
    return QWidget::eventFilter(watched, event);
  }

 private:
  void refit() {
    if (!hero_ || hero_->parentWidget() != this) return;
    const int h = heroHeight();
    const int away = std::min(offset_, h);
    if (minimumHeight() != h - away || maximumHeight() != h - away) setFixedHeight(h - away);
    hero_->setGeometry(0, -away, width(), h);
  }

  QWidget* hero_ = nullptr;
  int offset_ = 0;
};

}  // namespace mobile_body

struct MobileDashboardBody::Parts {
  QScrollArea* single = nullptr;
  QVBoxLayout* singleColumn = nullptr;
  QWidget* nested = nullptr;
  QVBoxLayout* nestedColumn = nullptr;
  mobile_body::HeroClip* heroClip = nullptr;

  QWidget* hero = nullptr;
  QFrame* broadcast = nullptr;
  QLabel* broadcastText = nullptr;
  QFrame* orderBanner = nullptr;
  QLabel* orderBannerTitle = nullptr;
  QToolButton* heroPeriod = nullptr;
  QLabel* revenue = nullptr;
  QPushButton* sendDues = nullptr;
  QLabel* receive = nullptr;
  QLabel* pay = nullptr;

  QWidget* tabBar = nullptr;
  QPushButton* tabs[2] = {nullptr, nullptr};
  // The raised segment behind the chosen tab, where it stands between the two (0 to 1), and
  // its slide.
  QFrame* tabThumb = nullptr;
  double tabAt = 0;
  std::unique_ptr<Motion> tabMotion;
  QStackedWidget* pages = nullptr;

  QLineEdit* txnSearch = nullptr;
  QToolButton* txnPeriod = nullptr;
  std::vector<std::pair<QString, QPushButton*>> chips;
  QLabel* txnCount = nullptr;
  QLabel* txnFigure = nullptr;
  QStackedWidget* txnBody = nullptr;  // list, empty text, orders
  QLabel* txnEmpty = nullptr;
  QWidget* orders = nullptr;
  QVBoxLayout* orderRows = nullptr;
  QScrollArea* ordersScroll = nullptr;

  QLineEdit* partySearch = nullptr;
  QToolButton* partyFilter = nullptr;
  QToolButton* partySort = nullptr;
  QWidget* filterLine = nullptr;
  QLabel* filterText = nullptr;
  QStackedWidget* partyBody = nullptr;
  QWidget* partyEmpty = nullptr;

  QToolButton* fabPlus = nullptr;
  QPushButton* fabParty = nullptr;
  QWidget* fabPair = nullptr;
};

}  // namespace zelk
