#include "screens/shell/shell_routes.h"

#include <utility>
#include <vector>

namespace zelk {
namespace {

using Kind = ShellRoute::Kind;

const std::vector<std::pair<QString, ShellRoute>>& routes() {
  static const std::vector<std::pair<QString, ShellRoute>> table{
      // The sale editor's labels; the editor takes its document kind from the label.
      {"Sale Invoice", {Kind::saleEditor, kPageSales, "Sale Invoice"}},
      {"Sale Invoices", {Kind::saleEditor, kPageSales, "Sale Invoice"}},
      {"Estimate / Quotation", {Kind::saleEditor, kPageSales, "Estimate / Quotation"}},
      {"Proforma Invoice", {Kind::saleEditor, kPageSales, "Proforma Invoice"}},
      {"Sale Order", {Kind::saleEditor, kPageSales, "Sale Order"}},
      {"Delivery Challan", {Kind::saleEditor, kPageSales, "Delivery Challan"}},
      {"Sale Return / Credit Note", {Kind::saleEditor, kPageSales, "Sale Return / Credit Note"}},
      {"Sale Return", {Kind::saleEditor, kPageSales, "Sale Return / Credit Note"}},
      {"Job Work Out (Challan)", {Kind::saleEditor, kPageSales, "Job Work Out (Challan)"}},
      // The purchase editor's labels.
      {"Purchase Bill", {Kind::purchaseEditor, kPagePurchases, "Purchase Bills"}},
      {"Purchase Bills", {Kind::purchaseEditor, kPagePurchases, "Purchase Bills"}},
      {"Purchase Order", {Kind::purchaseEditor, kPagePurchases, "Purchase Order"}},
      {"Purchase Return/ Dr. Note", {Kind::purchaseEditor, kPagePurchases, "Purchase Return/ Dr. Note"}},
      {"Purchase Return", {Kind::purchaseEditor, kPagePurchases, "Purchase Return/ Dr. Note"}},
      // The create menu's other actions, with their rights checks.
      {"Payment-In", {Kind::create, kPageSales, "payment_in"}},
      {"Payment-Out", {Kind::create, kPagePurchases, "payment_out"}},
      {"ZelkBooks POS", {Kind::create, kPageSales, "pos"}},
      {"Expense Voucher", {Kind::create, kPageExpenses, "expense"}},
      // Pages.
      {"Sync & Share", {Kind::showPage, kPageSyncBackup, "Sync & Share"}},
      // The notice of a failed automatic backup leads to the page's history.
      {"Auto Backup", {Kind::showPage, kPageSyncBackup, "Auto Backup"}},
      {"Parties", {Kind::overPage, kPageParties}},
      {"Items", {Kind::overPage, kPageItems}},
      {"Loyalty Points & Rewards", {Kind::overPage, kPageLoyalty}},
      {"My Online Store", {Kind::onlineStore, kPageOnlineStore}},
      {"Manage Companies", {Kind::manageCompanies}},
      {"Add Party", {Kind::addParty, kPageParties}},
      {"Add New Item", {Kind::addItem, kPageItems}},
  };
  return table;
}

}  // namespace

std::optional<ShellRoute> routeForTitle(const QString& title) {
  for (const auto& [known, route] : routes())
    if (known == title) return route;
  return std::nullopt;
}

QStringList routedTitles() {
  QStringList titles;
  for (const auto& entry : routes()) titles << entry.first;
  return titles;
}

}  // namespace zelk
