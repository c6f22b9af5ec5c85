/*
 * Keeps where the user is in the shell and tells listeners when that moves. Forward moves go
 * through movePage, which emits nothing, so a caller can also set its sub-tab and emit changed()
 * once, with both in place; navigateBack writes the index directly. followShownTab works the other
 * way round: the page has already moved, the state catches up, and tabFollowed() goes out instead.
 */
#include "screens/shell/shell_state.h"

namespace zelk {

// Visiting pages 0, 3 and 6 in turn leaves the history at [0, 3]. Past kHistoryLimit the oldest
// entry is dropped.
void ShellState::movePage(int index) {
  if (index == selectedIndex_) return;
  if (index == kPageHome) {
    pageHistory_.clear();
  } else {
    if (pageHistory_.empty() || pageHistory_.back() != selectedIndex_) pageHistory_.push_back(selectedIndex_);
    if (static_cast<int>(pageHistory_.size()) > kHistoryLimit) pageHistory_.erase(pageHistory_.begin());
  }
  selectedIndex_ = index;
}

void ShellState::setSelectedIndex(int index) {
  const int before = selectedIndex_;
  movePage(index);
  if (before != selectedIndex_) emit changed();
}

void ShellState::showSalesTab(const QString& tab) {
  movePage(kPageSales);
  salesSubTab = tab;
  emit changed();
}

void ShellState::showPurchasesTab(const QString& tab) {
  movePage(kPagePurchases);
  purchasesSubTab = tab;
  emit changed();
}

void ShellState::showCashBankTab(const QString& tab) {
  movePage(kPageCashBank);
  cashBankSubTab = tab;
  emit changed();
}

void ShellState::showSyncTab(const QString& tab) {
  movePage(kPageSyncBackup);
  syncSubTab = tab;
  emit changed();
}

void ShellState::showReport(const QString& report) {
  movePage(kPageReports);
  reportsSubTab = report;
  reportAsked = true;
  emit changed();
}

void ShellState::navigateBack() {
  if (!pageHistory_.empty()) {
    // Straight to the earlier page: going back must not push the page being left.
    selectedIndex_ = pageHistory_.back();
    pageHistory_.pop_back();
  } else if (selectedIndex_ != kPageHome) {
    // Reached when the cap has pushed the home entry out of the history: the last step back still
    // ends on the dashboard.
    selectedIndex_ = kPageHome;
  } else {
    return;
  }
  // Settings reached by going back starts without a category, which pageIdentity() writes as
  // "hub".
  settingsCategory.reset();
  emit changed();
}

void ShellState::followShownTab(const QString& tab) {
  QString* field = nullptr;
  switch (selectedIndex_) {
    case kPageSales: field = &salesSubTab; break;
    case kPagePurchases: field = &purchasesSubTab; break;
    case kPageCashBank: field = &cashBankSubTab; break;
    case kPageReports: field = &reportsSubTab; break;
    case kPageSyncBackup: field = &syncSubTab; break;
    case kPageSettings:
      if (settingsCategory == tab) return;
      settingsCategory = tab;
      emit tabFollowed();
      return;
    default: return;
  }
  // field cannot be null here: pages without a sub-tab field have returned above.
  if (*field == tab) return;
  *field = tab;
  emit tabFollowed();
}

void ShellState::openSettings(const std::optional<QString>& category) {
  settingsCategory = category;
  // Makes pageIdentity() differ even when the same category is opened again: "4:settings_hub_1"
  // becomes "4:settings_hub_2".
  ++settingsOpenCount;
  movePage(kPageSettings);
  emit changed();
}

void ShellState::setSidebarCollapsed(bool collapsed) {
  if (isSidebarCollapsed == collapsed) return;
  isSidebarCollapsed = collapsed;
  emit changed();
}

void ShellState::setExpanded(Accordion a, bool open) {
  if (expanded_[a] == open) return;
  expanded_[a] = open;
  emit changed();
}

void ShellState::toggleMenu(MenuExpander e) {
  menuExpanded_[e] = !menuExpanded_[e];
  emit changed();
}

void ShellState::setSearchText(const QString& text) {
  // Compared after trimming and lowering, so "Sale " typed over "sale" emits nothing.
  const QString query = text.trimmed().toLower();
  if (query == sidebarQuery_) return;
  sidebarQuery_ = query;
  emit changed();
}

QString ShellState::pageIdentity() const {
  QString identity = QString::number(selectedIndex_) + QLatin1Char(':');
  switch (selectedIndex_) {
    case kPageSales: return identity + salesSubTab;
    case kPagePurchases: return identity + purchasesSubTab;
    case kPageCashBank: return identity + cashBankSubTab;
    case kPageReports: return identity + reportsSubTab;
    case kPageSyncBackup: return identity + syncSubTab;
    case kPageSettings:
      return identity + "settings_" + settingsCategory.value_or(QStringLiteral("hub")) + "_" +
             QString::number(settingsOpenCount);
    case kPageItems: return identity + "items_default";
    default: return identity;
  }
}

}  // namespace zelk

#include "moc_shell_state.cpp"
