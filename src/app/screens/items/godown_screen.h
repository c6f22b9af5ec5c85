#pragma once

#include "screens/items/stock_transfer_dialog.h"

#include <QHash>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class AppProvider;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QTableView;

namespace zelk {

class Clock;
class GodownCardsModel;
class KeyFigureTile;
class StockTransfersModel;
class TimerHandle;
class TimerSource;

// Page 5: the company's godowns as cards with three key figures, and the log of stock
// transfers between them. Godowns are a register of places: no stock is held per godown and a
// transfer moves no quantity. The page measures its own width: compact under 750 pixels.
class GodownScreen : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kCompactBelow = 750;

  struct Services {
    TimerSource* timers = nullptr;  // the system timers when null
    Clock* clock = nullptr;         // the system clock when null; gives a transfer's first date
    // The refusal of an action the role may not perform; a message bar when empty.
    std::function<void(const QString& action)> deny;
    StockTransferDialog::PickDate pickDate;  // the date picker when empty
  };

  GodownScreen(AppProvider& state, Services services, QWidget* parent = nullptr);
  ~GodownScreen() override;

  bool compact() const { return compact_; }
  void setSearchText(const QString& text);
  void showTab(int index);
  void refreshNow();

  // The actions of the buttons and card menus, each behind its right.
  void addGodown();
  void editGodown(qint64 id);
  void deleteGodown(qint64 id);
  void transferStock(std::optional<qint64> preselectedGodownId = std::nullopt);
  // The card's menu as it would open now; the caller owns it.
  QMenu* godownMenu(qint64 id);

  GodownCardsModel* cardsModel() const { return cardsModel_; }
  StockTransfersModel* transfersModel() const { return transfersModel_; }
  QListView* cards() const { return cards_; }
  QTableView* transferTable() const { return transferTable_; }
  QListView* transferCards() const { return transferCards_; }
  QTabBar* tabs() const { return tabs_; }
  // Where a card's menu button and "Transfer Here" button sit, in the card list's viewport.
  QRect menuButtonRect(int row) const;
  QRect transferButtonRect(int row) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void scheduleRefresh();
  // Follows the changed areas of the state (StateChange areas).
  void refresh(unsigned areas);
  void applyLayout();
  void layoutCards();
  bool allowed(const QString& module, const QString& action, const QString& what);
  void openGodownDialog(std::optional<Godown> editing);
  void confirmDelete(const Godown& godown);
  std::optional<Godown> godownWithId(qint64 id) const;
  QDate today() const;

  AppProvider& state_;
  Services services_;
  TimerSource& timers_;
  std::unique_ptr<TimerHandle> pendingRefresh_;
  std::unique_ptr<TimerHandle> pendingLoad_;
  QString search_;
  QHash<qint64, int> movedIn_;  // the log's distinct items per receiving godown
  unsigned pendingAreas_ = 0;
  bool compact_ = false;
  bool loadAsked_ = false;

  GodownCardsModel* cardsModel_ = nullptr;
  StockTransfersModel* transfersModel_ = nullptr;
  QWidget* wideHeader_ = nullptr;
  QWidget* compactHeader_ = nullptr;
  QLabel* subtitle_ = nullptr;
  QLabel* compactCount_ = nullptr;
  QPushButton* floatingAdd_ = nullptr;
  KeyFigureTile* godownsFigure_ = nullptr;
  KeyFigureTile* valueFigure_ = nullptr;
  KeyFigureTile* transfersFigure_ = nullptr;
  QTabBar* tabs_ = nullptr;
  QLineEdit* searchField_ = nullptr;
  QStackedWidget* tabStack_ = nullptr;
  QStackedWidget* godownStack_ = nullptr;
  QStackedWidget* transferStack_ = nullptr;
  QListView* cards_ = nullptr;
  QTableView* transferTable_ = nullptr;
  QListView* transferCards_ = nullptr;
};

}  // namespace zelk
