#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QAbstractItemModel;
class QHBoxLayout;
class QLabel;
class QListView;
class QPainter;
class QPushButton;
class QRect;
class QStackedWidget;
class QTabBar;
class QVBoxLayout;
class QWidget;

namespace zelk {

class TimerHandle;
class TimerSource;

// What the cheque and the loan registers stand in: a heading with the add button, tabs that
// filter the list, a stack of the list's views and the text shown when nothing is listed, and
// the refresh that folds a burst of the state's notices into one.
class TabbedRegisterFrame {
 public:
  struct Texts {
    QString title;
    QString titleName;  // object names, as the tests find the widgets
    QString addText;
    QString addName;
    QString tabsName;
    QStringList tabs;
  };

  TabbedRegisterFrame(TimerSource& timers, std::function<void()> refresh);
  ~TabbedRegisterFrame();

  // The heading and the tabs in `root`, then the stack; `add` runs on the add button.
  void build(QVBoxLayout* root, const Texts& texts, std::function<void()> add);
  // A list of cards over `model`, added to the stack.
  QListView* addCardList(const QString& objectName, QAbstractItemModel* model);
  // The text shown when nothing is listed, added last to the stack.
  QLabel* addEmptyText(const QString& text, const QString& objectName);
  // Wide: the title left of the button; narrow: the button alone takes the whole row.
  void applyHead(bool wide);
  // Refreshes on the next turn of the event loop, once for all notices until then.
  void scheduleRefresh();
  // Forgets a pending refresh; what a refresh runs first.
  void refreshing();

  QTabBar* tabs() const { return tabs_; }
  QPushButton* addButton() const { return add_; }
  QStackedWidget* stack() const { return stack_; }

 private:
  TimerSource& timers_;
  std::function<void()> refresh_;
  std::unique_ptr<TimerHandle> pending_;
  QHBoxLayout* head_ = nullptr;
  QLabel* title_ = nullptr;
  QPushButton* add_ = nullptr;
  QTabBar* tabs_ = nullptr;
  QStackedWidget* stack_ = nullptr;
};

// A card's rounded frame in a list row of `rect`, drawn; answers the card's rectangle.
QRect paintCardFrame(QPainter* painter, const QRect& rect);

}  // namespace zelk
