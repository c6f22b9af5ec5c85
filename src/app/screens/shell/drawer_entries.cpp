/*
 * Builds the content of the narrow frame's drawer as a list of groups, asking the rights check
 * before adding an entry that a right governs. Small lambdas turn a title, a page index or a
 * report name into a stored action, and the groups are then filled one after another in the order
 * they are returned. Nothing is opened here: the entries carry their actions, which run later and
 * reach the shell or the context's callbacks.
 */
#include "screens/shell/drawer_entries.h"

#include "widgets/theme.h"

namespace zelk {
namespace {

// The three texts serve different readers and may differ: label is shown, module is asked of the
// rights check, and title picks the screen. "Purchase Return", for example, asks for "Debit Note"
// and opens "Purchase Return/ Dr. Note".
struct PushRow {
  const char* label;
  const char* module;
  Symbol symbol;
  const char* title;  // of the screen opened
};

}  // namespace

std::vector<DrawerGroup> buildDrawerGroups(ShellState& shell, const DrawerContext& c) {
  auto may = [&c](const char* module, const char* action) {
    return c.canAccess(QString::fromUtf8(module), QString::fromLatin1(action));
  };
  // The callback and the title are copied into the action, because the context is only borrowed
  // and the action runs after this function has returned.
  auto push = [&c](const char* title) { return [push = c.push, t = QString::fromUtf8(title)] { push(t); }; };
  // Holds the shell by reference, so the shell has to outlive the groups built here.
  auto page = [&shell](int index) { return [&shell, index] { shell.setSelectedIndex(index); }; };
  std::vector<DrawerGroup> groups;
  auto add = [&groups](DrawerGroup group) {
    if (!group.entries.empty()) groups.push_back(std::move(group));
  };
  // Entries that open an editor for a new document need the create right, as in the
  // create-transaction menu.
  auto addEditors = [&](DrawerGroup& group, std::initializer_list<PushRow> rows) {
    for (const PushRow& r : rows)
      if (may(r.module, "create")) group.entries.push_back({QString::fromUtf8(r.label), r.symbol, push(r.title)});
  };

  DrawerGroup sales{QStringLiteral("Sales"), Symbol::receipt, theme::kSuccess, true, {}};
  addEditors(sales, {{"Sale Invoices", "Sale", Symbol::receipt, "Sale Invoice"},
                     {"Estimate / Quotation", "Estimate", Symbol::report, "Estimate / Quotation"},
                     {"Payment-In", "Payment In", Symbol::rupee, "Payment-In"},
                     {"Sale Order", "Sale Order", Symbol::cart, "Sale Order"},
                     {"Delivery Challan", "Delivery Challan", Symbol::box, "Delivery Challan"},
                     {"Sale Return / Cr. Note", "Credit Note", Symbol::refresh, "Sale Return / Credit Note"}});
  add(std::move(sales));

  DrawerGroup purchases{QStringLiteral("Purchases"), Symbol::cart, theme::kWarning, false, {}};
  addEditors(purchases, {{"Purchase Bills", "Purchase", Symbol::cart, "Purchase Bills"},
                         {"Payment-Out", "Payment Out", Symbol::wallet, "Payment-Out"},
                         {"Purchase Order", "Purchase Order", Symbol::report, "Purchase Order"},
                         {"Purchase Return", "Debit Note", Symbol::refresh, "Purchase Return/ Dr. Note"}});
  if (may("Expenses", "view")) purchases.entries.push_back({QStringLiteral("Expenses"), Symbol::bag, page(kPageExpenses)});
  add(std::move(purchases));

  DrawerGroup cash{QStringLiteral("Cash & Bank"), Symbol::bank, QColor("#0284C7"), false, {}};
  if (may("Cash & Bank", "view"))
    cash.entries.push_back({QStringLiteral("Cash & Bank Accounts"), Symbol::bank, page(kPageCashBank)});
  // Either right is enough: a user who may view items but not godowns still gets this entry.
  if (may("Godown", "view") || may("Items", "view"))
    cash.entries.push_back({QStringLiteral("Godowns / Warehouses"), Symbol::store, page(kPageGodowns)});
  add(std::move(cash));

  DrawerGroup reports{QStringLiteral("Reports"), Symbol::report, theme::kIndigo, false, {}};
  if (may("Reports", "view")) {
    const std::pair<const char*, const char*> rows[] = {
        {"Day Book", "Day book"},   {"All Transactions", "All Transactions"}, {"Profit & Loss", "Profit And Loss"},
        {"Cash Flow", "Cash flow"}, {"Balance Sheet", "Balance Sheet"},       {"GST Reports", "GSTR 1"},
    };
    // The first text is shown and the second is the name handed to showReport, with its own
    // spelling: "GST Reports" asks for "GSTR 1".
    for (const auto& [label, report] : rows)
      reports.entries.push_back(
          {QString::fromUtf8(label), Symbol::analytics, [&shell, r = QString::fromUtf8(report)] { shell.showReport(r); }});
  }
  add(std::move(reports));

  DrawerGroup utilities{QStringLiteral("Utilities & Settings"), Symbol::tools, QColor("#9333EA"), false, {}};
  if (may("Sale", "create"))
    utilities.entries.push_back({QStringLiteral("POS Quick Billing"), Symbol::store, push("ZelkBooks POS")});
  // Backups and restores replace the books: the sync rights guard them, as on page 9.
  if (may("Sync Settings", "view"))
    utilities.entries.push_back({QStringLiteral("Sync & Backup"), Symbol::sync, push("Sync & Share")});
  // These last three entries ask for no right, so this group is never empty and the drawer has at
  // least one group for any role.
  utilities.entries.push_back({QStringLiteral("Loyalty Points & Rewards"), Symbol::star, push("Loyalty Points & Rewards")});
  utilities.entries.push_back({QStringLiteral("Switch User / Logout"), Symbol::switchAccount, c.logout});
  utilities.entries.push_back({QStringLiteral("Help & Support"), Symbol::help, c.help});
  add(std::move(utilities));
  return groups;
}

}  // namespace zelk
