#pragma once

#include <QObject>
#include <QString>

#include <optional>
#include <vector>

namespace zelk {

// The pages of the shell by index.
enum ShellPage : int {
  kPageHome = 0, kPageParties = 1, kPageItems = 2, kPageSales = 3, kPageSettings = 4, kPageGodowns = 5,
  kPagePurchases = 6, kPageCashBank = 7, kPageReports = 8, kPageSyncBackup = 9, kPageWhatsApp = 10,
  kPageBusinessAnalytics = 11, kPageMenu = 12, kPageExpenses = 13, kPageLoyalty = 14, kPageOnlineStore = 15,
};

// The navigation state of one shell: the page shown, the back history, the hub sub-tabs, the
// sidebar's mode and accordions and the search text. Both frames read and change only this;
// it dies with its shell, so a new shell starts on the dashboard with an empty history.
class ShellState : public QObject {
  Q_OBJECT
 public:
  static constexpr int kHistoryLimit = 30;

  using QObject::QObject;

  int selectedIndex() const { return selectedIndex_; }
  const std::vector<int>& pageHistory() const { return pageHistory_; }
  // The page setter: the page left enters the history (page 0 clears it).
  void setSelectedIndex(int index);
  // The page setter and one sub-tab field in one update.
  void showSalesTab(const QString& tab);
  void showPurchasesTab(const QString& tab);
  void showCashBankTab(const QString& tab);
  void showSyncTab(const QString& tab);
  void showReport(const QString& report);
  void navigateBack();
  // The page shown moved to another of its tabs by itself (a report picked in its list, a
  // category of the settings page, another register): its sub-tab field follows, so the sidebar
  // lights what is shown. Emits tabFollowed(), not changed(): the page stays as it is.
  void followShownTab(const QString& tab);
  void openSettings(const std::optional<QString>& category = std::nullopt);

  QString salesSubTab = QStringLiteral("Sale Invoices");
  QString purchasesSubTab = QStringLiteral("Purchase Bills");
  QString cashBankSubTab = QStringLiteral("Bank Accounts");
  QString syncSubTab = QStringLiteral("Sync & Share");
  QString reportsSubTab = QStringLiteral("Sale");
  // A report was asked for by name (drawer, sidebar, search): a narrow reports page opens on it
  // rather than on its list. The page built next takes it.
  bool reportAsked = false;
  std::optional<QString> settingsCategory;
  int settingsOpenCount = 0;

  bool isSidebarCollapsed = false;
  void setSidebarCollapsed(bool collapsed);
  // The accordions of the desktop sidebar, in the order of the sidebar's groups.
  enum Accordion { Sales, Purchases, CashBank, Items, Reports, Utilities, Backup, Settings, AccordionCount };
  bool isExpanded(Accordion a) const { return expanded_[a]; }
  void setExpanded(Accordion a, bool open);
  void toggle(Accordion a) { setExpanded(a, !expanded_[a]); }
  // The open rows of the menu page; like the accordions they last as long as the shell.
  enum MenuExpander { MenuSales, MenuPurchases, MenuBackup, MenuUtilities, MenuExpanderCount };
  bool isMenuExpanded(MenuExpander e) const { return menuExpanded_[e]; }
  void toggleMenu(MenuExpander e);

  // The top-bar search text, trimmed and lower-cased.
  const QString& sidebarQuery() const { return sidebarQuery_; }
  void setSearchText(const QString& text);

  // The key that decides whether the page shown must be created afresh.
  QString pageIdentity() const;

 signals:
  void changed();
  void tabFollowed();

 private:
  void movePage(int index);

  int selectedIndex_ = 0;
  std::vector<int> pageHistory_;
  bool expanded_[AccordionCount] = {};
  bool menuExpanded_[MenuExpanderCount] = {};
  QString sidebarQuery_;
};

}  // namespace zelk
