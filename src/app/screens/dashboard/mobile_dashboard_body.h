#pragma once

#include "screens/dashboard/dashboard_figures.h"
#include "screens/dashboard/dashboard_screen.h"
#include "screens/dashboard/mobile_dashboard_rows.h"

#include <QHash>
#include <QWidget>

#include <functional>
#include <vector>

class AppProvider;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace zelk {

class CardListView;
class DashboardDocumentActions;
class DashboardPartiesModel;
class DashboardTransactionsModel;
class OnlineOrdersPoll;

// The page state the narrow layout shares with the wide one: it lives as long as the page,
// so a switch between the layouts keeps the tab, filters, search and scroll positions.
struct MobilePageState {
  int tab = 0;  // 0 transactions, 1 customers and parties
  QString txnFilter = QStringLiteral("All");
  QString search;  // trimmed
  QString partyFilter = QStringLiteral("All");
  QString partySort = QStringLiteral("Recent");
  // Scroll offsets of the lists by their storage keys.
  QHash<QString, int> scroll;
};

// The home dashboard below 900 px: the hero header with the period's revenue and the money to
// receive and to pay, the pinned tab bar, the transactions or parties tab and the floating
// buttons. Below 550 px of height the page is one scroll.
class MobileDashboardBody : public QWidget {
  Q_OBJECT
 public:
  struct Context {
    std::function<ReportDateFilter()> period;
    std::function<void(const ReportDateFilter&)> setPeriod;
    // The right check with the shell's refusal bar.
    std::function<bool(const QString& module, const QString& action, const QString& refusal)> allowed;
    // A create action of the wide page ("sale", "purchase").
    std::function<void(const QString& action)> create;
    OnlineOrdersPoll* orders = nullptr;
    DashboardHooks hooks;
    // What the tab bar's slide runs on; the system timers when null.
    TimerSource* timers = nullptr;
  };
  static constexpr int kShortHeight = 550;
  static constexpr int kTabSlideMs = 200;
  static constexpr const char* kTransactionsKey = "dashboard_transactions_list";
  static constexpr const char* kPartiesKey = "dashboard_parties_list";
  static constexpr const char* kOrdersKey = "dashboard_online_orders_list";

  MobileDashboardBody(AppProvider& state, MobilePageState& page, Context context, QWidget* parent = nullptr);
  ~MobileDashboardBody() override;

  bool isHeroShown() const;
  // How far the hero header has scrolled away.
  int heroOffset() const;
  QWidget* tabThumb() const;
  int tabSlideMs() const;
  // The figures of the last build and the lists of the state as it is now.
  void refresh(const dashboard::Figures& figures);
  void refreshOrders();

  void setTab(int tab);
  void setTxnFilter(const QString& key);
  void setSearch(const QString& text);
  void setPartyFilter(const QString& filter);
  void setPartySort(const QString& sort);
  void choosePeriod();
  // "You'll Receive" / "You'll Pay": the parties tab with that filter.
  void showReceivables();
  void showPayables();
  void openDueReminder();
  // A card's part (-1 the card, 0 print, 1 share, 2 more).
  void activateCard(int row, int part);
  void openPartyRow(int row);
  void addParty();
  void openParties();
  void showPartyFilterSheet();
  void showMoreOptionsSheet();
  void showPartySettingsSheet();
  void showPartyStatementsSheet();
  void showNetworkDialog();

  bool isSingleScroll() const { return single_; }
  CardListView* transactionsView() const { return txnList_; }
  CardListView* partiesView() const { return partyList_; }
  DashboardTransactionsModel* transactionsModel() const { return txnModel_; }
  DashboardPartiesModel* partiesModel() const { return partyModel_; }
  DashboardDocumentActions* documents() const { return documents_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* buildHero();
  QWidget* buildTabBar();
  QWidget* buildTransactionsPage();
  QWidget* buildPartiesPage();
  void buildFloatingButtons();
  void arrange();
  void placeFloatingButtons();
  void rebuildTransactions(bool fromState);
  void rebuildParties();
  void refreshChrome();
  // The wheel over a list scrolls the hero away before the list, and brings it back once the
  // list is at its top.
  bool scrollHero(QListView* list, int pixels);
  void setHeroOffset(int offset);
  int heroReach() const;
  void placeTabThumb(double at);
  void keepScroll(QListView* view, const QString& key);
  void restoreScroll(QListView* view, const QString& key);
  void shrinkWrap();
  const Invoice* document(qint64 id) const;
  bool allowed(const QString& module, const QString& action, const QString& refusal);

  AppProvider& state_;
  MobilePageState& page_;
  Context ctx_;
  DashboardDocumentActions* documents_ = nullptr;
  bool single_ = false;
  bool arranged_ = false;
  double revenue_ = 0, receivables_ = 0, payables_ = 0;
  std::vector<mobile_dashboard::TxnRow> base_;
  bool baseStale_ = true;

  struct Parts;
  std::unique_ptr<Parts> ui_;
  CardListView* txnList_ = nullptr;
  CardListView* partyList_ = nullptr;
  DashboardTransactionsModel* txnModel_ = nullptr;
  DashboardPartiesModel* partyModel_ = nullptr;
};

}  // namespace zelk
