/*
 * Turns the shell's state, the user's rights, the settings and the search text into one flat list
 * of sidebar rows. buildSidebarEntries runs a Builder once; build() walks the groups from top to
 * bottom and the small helpers append to a single vector, so the order of the calls is the order
 * of the rows. An accordion's header goes in first and its sub-entries follow only while it is
 * open. Tappable rows carry their action as a closure that later calls the ShellState or a context
 * callback.
 */
#include "screens/shell/sidebar_entries.h"

#include <QStringList>

namespace zelk {
namespace {

using Accordion = ShellState::Accordion;

// Lives for one build. The closures capture the ShellState itself and copies of the context's
// callbacks, not the Builder or the context, so the rows stay usable after both are gone but must
// not be tapped once the shell is destroyed.
class Builder {
 public:
  Builder(ShellState& shell, const SidebarContext& c) : s_(shell), c_(c), collapsed_(shell.isSidebarCollapsed) {}

  bool view(const QString& module) const { return c_.canAccess(module, QStringLiteral("view")); }
  bool viewAny(const QStringList& modules) const {
    for (const auto& m : modules)
      if (view(m)) return true;
    return false;
  }
  // The keyword has to contain the query, not the reverse: "bac" finds "backup". The query is
  // already lower-cased, so keywords must be written in lower case or they can never match. An
  // empty query matches every row.
  bool matches(const QStringList& keywords) const {
    const QString& q = s_.sidebarQuery();
    if (q.isEmpty()) return true;
    for (const auto& k : keywords)
      if (k.contains(q)) return true;
    return false;
  }
  // Asks with "true" as the fallback, so a row whose setting was never stored is shown; a stored
  // value other than "true" hides it.
  bool settingOn(const QString& key) const { return c_.setting(key, QStringLiteral("true")) == QLatin1String("true"); }

  void gap() { out.push_back({SidebarEntry::Gap}); }
  // Collapsed mode drops the titles but keeps the gaps, which still separate the groups. The
  // "title/" prefix keeps a title's key apart from a tile's.
  void title(const QString& key) {
    if (collapsed_) return;
    SidebarEntry e{SidebarEntry::GroupTitle, "title/" + key, c_.tr(key)};
    out.push_back(e);
  }
  void page(const QString& key, const QString& label, const QString& tooltip, Symbol symbol, int index,
            const QString& badge = {}) {
    // The braces fill SidebarEntry by position (kind, key, label, tooltip, symbol, badge), so a
    // field inserted among these in the struct would shift the values here and in the helpers
    // below.
    SidebarEntry e{SidebarEntry::PageTile, key, label, tooltip, symbol, collapsed_ ? QString() : badge};
    e.highlighted = e.filledBackground = s_.selectedIndex() == index;
    // The closure runs long after this call returns, hence index by value; the shell is held by
    // reference so that the tap changes the live state.
    e.tap = [&s = s_, index] { s.setSelectedIndex(index); };
    out.push_back(e);
  }
  // Unlike a page tile, an action row is never highlighted, even when its tap leads to a page.
  void action(const QString& key, const QString& label, const QString& tooltip, Symbol symbol,
              std::function<void()> tap, const QString& badge = {}) {
    SidebarEntry e{SidebarEntry::ActionTile, key, label, tooltip, symbol, collapsed_ ? QString() : badge};
    e.tap = std::move(tap);
    out.push_back(e);
  }
  // The header of an accordion; in collapsed mode a page tile to `collapsedPage`. Returns
  // whether its sub-entries follow.
  bool accordion(const QString& key, const QString& label, const QString& tooltip, Symbol symbol, Accordion which,
                 bool belongs, int collapsedPage) {
    if (collapsed_) {
      // The tile lights up by comparing the selected page with collapsedPage; `belongs` plays no
      // part in this mode. Returning false keeps the sub-entries out, as they have no place in the
      // collapsed bar.
      page(key, label, tooltip, symbol, collapsedPage);
      return false;
    }
    SidebarEntry e{SidebarEntry::Accordion, key, label, tooltip, symbol};
    e.open = s_.isExpanded(which);
    e.highlighted = belongs;
    // While the accordion is open, the background is left to the current sub-entry; closed, the
    // header takes it, since nothing below can show where the user is.
    e.filledBackground = belongs && !e.open;
    e.tap = [&s = s_, which] { s.toggle(which); };
    out.push_back(e);
    return e.open;
  }
  // Built only in the expanded sidebar, so the badge is not blanked here as it is for tiles.
  void sub(const QString& key, const QString& label, bool highlighted, std::function<void()> tap,
           const QString& badge = {}) {
    SidebarEntry e{SidebarEntry::SubEntry, key, label, {}, Symbol::chevronRight, badge};
    e.highlighted = e.filledBackground = highlighted;
    e.tap = std::move(tap);
    out.push_back(e);
  }
  // A hub sub-entry is current when the hub shows its own tab: labels that share a first word
  // ("Sale Invoices", "Sale Order") must not light up together.
  bool hubCurrent(int index, const QString& subTab, const QString& tab) const {
    return s_.selectedIndex() == index && subTab == tab;
  }

  void build();

  std::vector<SidebarEntry> out;

 private:
  ShellState& s_;
  const SidebarContext& c_;
  bool collapsed_;
};

void Builder::build() {
  // This local hides the member function page(), which is why the calls below are written
  // this->page(...).
  const int page = s_.selectedIndex();
  auto tr = c_.tr;
  // Keys that the language tables may not carry fall back to their English text.
  auto trOr = [&tr](const char* key, const char* english) {
    // Relies on tr handing back the key itself when it has no text: "sales_hub" returned unchanged
    // becomes "Sales Hub".
    const QString text = tr(QString::fromLatin1(key));
    return text == QLatin1String(key) ? QString::fromUtf8(english) : text;
  };

  title(QStringLiteral("workspace"));
  if (matches({"dashboard"}))
    this->page("overview", tr("overview"), "Dashboard & Quick Actions", Symbol::dashboard, kPageHome);
  if (matches({"analytics", "dashboard"}))
    this->page("analytics", "Business Analytics", "Sales, Profit & Growth KPIs", Symbol::analytics,
               kPageBusinessAnalytics);
  if (matches({"parties"}) && view("Parties"))
    this->page("parties", tr("parties_and_ledgers"), "Customers & Suppliers Khata", Symbol::people, kPageParties);
  // Either right opens the group, but the rows differ: with only "Godown" the list holds just the
  // godowns row, with "Items" it holds both.
  if (matches({"items"}) && (view("Items") || view("Godown"))) {
    if (accordion("items", tr("items_and_inventory"), "Inventory & Godowns", Symbol::box, Accordion::Items,
                  page == kPageItems || page == kPageGodowns, kPageItems)) {
      if (view("Items")) sub("items/items", tr("items"), page == kPageItems, [&s = s_] { s.setSelectedIndex(kPageItems); });
      if (view("Godown") || view("Items"))
        sub("items/godowns", tr("godown_management"), page == kPageGodowns,
            [&s = s_] { s.setSelectedIndex(kPageGodowns); });
    }
  }
  gap();

  title(QStringLiteral("operations"));
  // The group shows if one of these rights is held; each row is then checked again by its own
  // module, so someone with only "Estimate" gets the header and the estimate row.
  if (matches({"sale"}) && viewAny({"Sale", "Estimate", "Payment In", "Sale Order", "Delivery Challan", "Credit Note"})) {
    if (accordion("sales", trOr("sales_hub", "Sales Hub"), "Sales Hub", Symbol::receipt, Accordion::Sales, page == kPageSales,
                  kPageSales)) {
      // `label` is a translation key when `translated` is set and finished text otherwise; a null
      // `setting` means the row has no switch. `tab` is the untranslated name stored in
      // salesSubTab and also forms the row's key, so changing its spelling breaks the highlight,
      // which compares the strings exactly.
      struct Row { const char* label; bool translated; const char* setting; const char* module; const char* tab; };
      static const Row rows[] = {
          {"sales_invoices", true, nullptr, "Sale", "Sale Invoices"},
          {"payment_in", true, nullptr, "Payment In", "Payment-In"},
          {"estimate_quotation", true, "tx_estimate", "Estimate", "Estimate / Quotation"},
          {"Proforma Invoices", false, "tx_proforma", "Sale", "Proforma Invoice"},
          {"sale_order", true, "tx_sale_order", "Sale Order", "Sale Order"},
          {"delivery_challan", true, "tx_delivery_challan", "Delivery Challan", "Delivery Challan"},
          {"credit_note", true, nullptr, "Credit Note", "Sale Return / Credit Note"},
      };
      for (const Row& r : rows) {
        if (r.setting && !settingOn(r.setting)) continue;
        if (!view(r.module)) continue;
        const QString label = r.translated ? tr(r.label) : QString::fromUtf8(r.label);
        const QString tab = QString::fromUtf8(r.tab);
        sub("sales/" + tab, label, hubCurrent(kPageSales, s_.salesSubTab, tab), [&s = s_, tab] { s.showSalesTab(tab); });
      }
      // Asks for the right to create sales, not just to view them. It opens the counter through
      // the context and is no tab of the hub, so it is never current.
      if (c_.canAccess("Sale", "create")) sub("sales/pos", "Quick POS Counter", false, c_.openPos, "FAST");
    }
  }
  // Expenses have a tile of their own; the purchases list names them only while a search hides it.
  const bool expensesTile = matches({"expense"}) && view("Expenses");
  // "Expenses" is among the rights because the list can carry an expenses row, which may be the
  // only one such a user sees.
  if (matches({"purchase"}) && viewAny({"Purchase", "Payment Out", "Expenses", "Purchase Order", "Debit Note"})) {
    if (accordion("purchases", trOr("purchases_hub", "Purchases & Bills"), "Purchases & Bills", Symbol::cart, Accordion::Purchases,
                  page == kPagePurchases, kPagePurchases)) {
      struct Row { const char* label; const char* setting; const char* module; const char* tab; };
      static const Row rows[] = {
          {"purchase_bills", nullptr, "Purchase", "Purchase Bills"},
          {"payment_out", nullptr, "Payment Out", "Payment-Out"},
          {"expenses", nullptr, "Expenses", nullptr},
          {"purchase_order", "tx_purchase_order", "Purchase Order", "Purchase Order"},
          {"debit_note", nullptr, "Debit Note", "Purchase Return/ Dr. Note"},
      };
      for (const Row& r : rows) {
        if (r.setting && !settingOn(r.setting)) continue;
        if (!view(r.module)) continue;
        const QString label = tr(r.label);
        // A null tab marks expenses, which is a page of its own and not a tab of the purchases
        // hub. Searching "purch" matches this group but not "expense", so the tile is gone and the
        // row appears here; with an empty search the tile stands and the row is skipped.
        if (!r.tab) {
          if (!expensesTile) sub("purchases/expenses", label, false, [&s = s_] { s.setSelectedIndex(kPageExpenses); });
          continue;
        }
        const QString tab = QString::fromUtf8(r.tab);
        sub("purchases/" + tab, label, hubCurrent(kPagePurchases, s_.purchasesSubTab, tab),
            [&s = s_, tab] { s.showPurchasesTab(tab); });
      }
    }
  }
  if (expensesTile)
    this->page("expenses", tr("expenses"), "Expense Vouchers & Petty Cash", Symbol::wallet, kPageExpenses);
  // One right covers the whole group, so the rows below are not checked singly.
  if (matches({"cash", "bank"}) && view("Cash & Bank")) {
    if (accordion("cashbank", trOr("cash_and_bank", "Cash & Bank"), "Cash & Banking", Symbol::bank, Accordion::CashBank,
                  page == kPageCashBank, kPageCashBank)) {
      const std::pair<const char*, const char*> rows[] = {{"bank_accounts_menu", "Bank Accounts"},
                                                          {"cash_in_hand", "Cash In Hand"},
                                                          {"cheques", "Cheques"},
                                                          {"loan_accounts", "Loan Accounts"}};
      for (const auto& [key, tabText] : rows) {
        const QString label = tr(key);
        const QString tab = QString::fromUtf8(tabText);
        sub("cashbank/" + tab, label, hubCurrent(kPageCashBank, s_.cashBankSubTab, tab),
            [&s = s_, tab] { s.showCashBankTab(tab); });
      }
    }
  }
  gap();

  title(QStringLiteral("growth_and_store"));
  if (matches({"store", "online"}))
    this->page("store", tr("my_online_store"), "Digital Catalogue & Online Orders", Symbol::store, kPageOnlineStore,
               c_.cloudOn ? QStringLiteral("LIVE") : QString());
  if (matches({"loyalty", "rewards"}))
    this->page("loyalty", tr("loyalty_points"), "Customer Rewards & Points", Symbol::star, kPageLoyalty);
  if (matches({"whatsapp"}) && view("Settings"))
    this->page("whatsapp", tr("whatsapp_center"), "Cloud API Automation", Symbol::chat, kPageWhatsApp);
  gap();

  title(QStringLiteral("reports_utilities"));
  // Backup and sync lead to page 9, which the "Sync Settings" right guards.
  if (matches({"backup", "restore"}) && view("Sync Settings")) {
    // Page 9 also hosts the "Sync & Share" tab, which belongs to the sync row below; without the
    // tab test the backup header would light up for it.
    if (accordion("backup", tr("backup_and_restore"), "Backup & Restore Data", Symbol::backup, Accordion::Backup,
                  page == kPageSyncBackup && (collapsed_ || s_.syncSubTab != "Sync & Share"), kPageSyncBackup)) {
      const std::pair<const char*, const char*> rows[] = {{"Auto Backup Settings", "Auto Backup"},
                                                          {"Backup to Computer (Local)", "Backup To Computer"},
                                                          {"Backup to Google Drive", "Backup To Drive"},
                                                          {"Restore from Backup File", "Restore Backup"}};
      for (const auto& [labelText, tabText] : rows) {
        const QString tab = QString::fromUtf8(tabText);
        // "Backup to Phone" has no row of its own, so while that tab is shown the "Backup To
        // Computer" row is lit in its place.
        const bool current = page == kPageSyncBackup &&
                             (s_.syncSubTab == tab || (tab == "Backup To Computer" && s_.syncSubTab == "Backup to Phone"));
        sub("backup/" + tab, QString::fromUtf8(labelText), current, [&s = s_, tab] { s.showSyncTab(tab); });
      }
    }
  }
  if (matches({"sync", "share"}) && view("Sync Settings"))
    action(
        "sync", tr("sync_and_share"), "Multi-device Real-time Cloud Sync", Symbol::sync,
        [&s = s_] { s.showSyncTab(QStringLiteral("Sync & Share")); }, c_.cloudOn ? QStringLiteral("ON") : QString());
  if (matches({"reports", "gst"}) && view("Reports")) {
    if (accordion("reports", tr("reports_and_analytics"), "Reports & GST Analytics", Symbol::report,
                  Accordion::Reports, page == kPageReports, kPageReports)) {
      // The first text is what the user reads, the second the report name kept in reportsSubTab,
      // compared with its exact case ("Day book"). A report not listed here, such as the initial
      // "Sale", lights the header but none of these rows.
      const std::pair<const char*, const char*> rows[] = {{"Day Book", "Day book"},
                                                          {"All Transactions", "All Transactions"},
                                                          {"Profit & Loss (P&L)", "Profit And Loss"},
                                                          {"Cash Flow", "Cash flow"},
                                                          {"Balance Sheet", "Balance Sheet"},
                                                          {"GST Reports (GSTR-1/3B)", "GSTR 1"}};
      for (const auto& [labelText, report] : rows) {
        const QString r = QString::fromUtf8(report);
        sub("reports/" + r, QString::fromUtf8(labelText), page == kPageReports && s_.reportsSubTab == r,
            [&s = s_, r] { s.showReport(r); });
      }
    }
  }
  // The tools are actions, not a page, so the header never counts as current; collapsed, the tile
  // leads to the menu page.
  if (matches({"excel", "import", "export", "barcode", "utilities"})) {
    if (accordion("utilities", tr("excel_data_tools"), "Excel & Data Utilities", Symbol::tools, Accordion::Utilities,
                  false, kPageMenu)) {
      const std::pair<const char*, bool> rows[] = {{"import_items_excel", true},   {"export_items_excel", true},
                                                   {"Barcode Generator", false},   {"import_parties_excel", true},
                                                   {"export_parties_excel", true}, {"close_financial_year", true},
                                                   {"open_financial_year", true}};
      for (const auto& [key, translated] : rows) {
        const QString label = translated ? tr(key) : QString::fromUtf8(key);
        // The callback gets the key, not the translated label, so the tool chosen does not depend
        // on the language. Copying runUtility lets the row outlive the context.
        sub("utilities/" + QString::fromUtf8(key), label, false,
            [run = c_.runUtility, k = QString::fromUtf8(key)] { run(k); });
      }
    }
  }
  if (matches({"company", "firm"}))
    action("companies", tr("manage_companies"), "Multi-Firm Switcher", Symbol::company, c_.openManageCompanies,
           QString::number(c_.companyCount) + "/5");
  gap();

  title(QStringLiteral("system_preferences"));
  if (matches({"settings"}) && view("Settings")) {
    // Written out rather than passed to accordion(), because here a tap on the header opens the
    // page and only the arrow toggles the list.
    if (collapsed_) {
      this->page("settings", tr("settings"), "Settings", Symbol::gear, kPageSettings);
    } else {
      SidebarEntry e{SidebarEntry::Accordion, "settings", tr("settings"), "Settings", Symbol::gear};
      e.open = s_.isExpanded(Accordion::Settings);
      e.highlighted = page == kPageSettings;
      e.filledBackground = e.highlighted && !e.open;
      e.tap = [&s = s_] {
        // Sets the accordion open instead of toggling it, so tapping the header of an open list
        // does not close it.
        s.setExpanded(Accordion::Settings, true);
        s.openSettings();
      };
      e.arrowTap = [&s = s_] { s.toggle(Accordion::Settings); };
      out.push_back(e);
      if (e.open) {
        const std::pair<const char*, const char*> rows[] = {
            {"General Profile", "GENERAL"},          {"Print & Thermal Themes", "PRINT"},
            {"Taxes & GST Rules", "TAXES & GST"},    {"Invoice Prefixes & Modes", "TRANSACTION"},
            {"Items, MRP & Barcode", "ITEM"},        {"Parties & Reminders", "PARTY"},
            {"Accounting & Ledgers", "ACCOUNTING"},  {"Multi-Currency", "MULTI CURRENCY 👑"}};
        for (const auto& [labelText, categoryText] : rows) {
          const QString category = QString::fromUtf8(categoryText);
          // openSettings() from the header leaves the category unset; the "GENERAL" row is lit
          // then.
          const bool current = page == kPageSettings && s_.settingsCategory.value_or(QStringLiteral("GENERAL")) == category;
          sub("settings/" + category, QString::fromUtf8(labelText), current,
              [&s = s_, category] { s.openSettings(category); });
        }
      }
    }
  }
  // The rows from here on depend on neither the search text nor the rights, so they are present in
  // every list.
  action("companion", tr("staff_attendance_payroll"), "Staff Attendance & Payroll companion app", Symbol::people,
         c_.openCompanionApp, "OPEN");
  action("language", tr("language"), "Select Application Language", Symbol::language, c_.openLanguage);
  action("help", tr("help_and_support"), "Guides, Tutorials & Support", Symbol::help, c_.openHelp);
  action("about", "About Us", "Company details & version info", Symbol::info, c_.openAbout);
}

}  // namespace

std::vector<SidebarEntry> buildSidebarEntries(ShellState& shell, const SidebarContext& context) {
  Builder builder(shell, context);
  builder.build();
  // `out` is a member, so a plain return would copy the vector with all its strings and closures;
  // the Builder ends here and can give it up.
  return std::move(builder.out);
}

}  // namespace zelk
