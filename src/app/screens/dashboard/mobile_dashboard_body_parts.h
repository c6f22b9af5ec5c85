#pragma once

// What the parts of the narrow dashboard's body share: the widgets it keeps, and the small
// pieces its hero, lists, sheets and page state build with. Only the body's own files include it.
#include "screens/dashboard/mobile_dashboard_body.h"

#include <QFrame>
#include <QLabel>
#include <QMouseEvent>

#include <functional>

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

}  // namespace mobile_body

struct MobileDashboardBody::Parts {
  QScrollArea* single = nullptr;
  QVBoxLayout* singleColumn = nullptr;
  QWidget* nested = nullptr;
  QVBoxLayout* nestedColumn = nullptr;
  QWidget* heroClip = nullptr;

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
