/*
 * Compares a state that has lived through changes with one freshly loaded from the same books, so
 * that a figure updated step by step cannot drift unnoticed from the loaded one. Records are
 * turned into text or ids and compared as ordered lists, which makes a wrong order fail too. Sums
 * are compared with a tolerance, because adding and subtracting doubles in another order can
 * change the last digits.
 */
#pragma once

#include "providers/app_provider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

// A state against a fresh full load of the same books, list by list and figure by figure.
namespace zelk::test {

// The tolerance grows with the expected value b and never falls below 1e-6: for b = 250000 it is
// 0.25, for b = 0.2 it is 0.000001.
inline void expectNear(double a, double b, const std::string& what) {
  EXPECT_NEAR(a, b, 1e-6 * std::max(1.0, std::abs(b))) << what;
}

template <typename List>
std::vector<std::string> mapsOf(const List& list) {
  std::vector<std::string> maps;
  for (const auto& record : list) maps.push_back(record.toMap().dump());
  return maps;
}

// The lines are appended to the text of their document, so a difference in a single line shows up
// against the document that holds it.
inline std::vector<std::string> documentsOf(const DocumentView& documents) {
  std::vector<std::string> maps;
  for (const Invoice& d : documents) {
    std::string text = d.toMap().dump();
    for (const InvoiceItem& line : d.items) text += "|" + line.toMap().dump();
    maps.push_back(std::move(text));
  }
  return maps;
}

// A record without an id is listed as 0, which keeps its place in the order.
inline std::vector<qint64> idsOf(const DocumentView& view) {
  std::vector<qint64> ids;
  for (const Invoice& d : view) ids.push_back(d.id.value_or(0));
  return ids;
}

template <typename Records>
std::vector<qint64> recordIds(const Records& records) {
  std::vector<qint64> ids;
  for (const auto& r : records) ids.push_back(r.id.value_or(0));
  return ids;
}

// Every list and figure of the state, record by record.
inline void expectSameState(const AppProvider& state, const AppProvider& fresh) {
  EXPECT_EQ(documentsOf(state.invoices()), documentsOf(fresh.invoices()));
  // Kinds 0 to 12 are compared; an enum value from 13 up would not be visited, so the bound has to
  // follow the enum.
  for (int kind = 0; kind < 13; ++kind) {
    EXPECT_EQ(idsOf(state.invoicesOfKind(InvoiceType(kind))), idsOf(fresh.invoicesOfKind(InvoiceType(kind))))
        << "kind " << kind;
  }
  EXPECT_EQ(state.documentsSharingANumber(), fresh.documentsSharingANumber());
  EXPECT_EQ(mapsOf(state.parties()), mapsOf(fresh.parties()));
  EXPECT_EQ(mapsOf(state.items()), mapsOf(fresh.items()));
  EXPECT_EQ(recordIds(state.lowStockItems()), recordIds(fresh.lowStockItems()));
  EXPECT_EQ(state.categories(), fresh.categories());

  // Equal key counts, together with a lookup of each fresh key, rule out extra keys as well as
  // missing ones.
  EXPECT_EQ(state.paymentAllocations().keys().size(), fresh.paymentAllocations().keys().size());
  for (auto it = fresh.paymentAllocations().cbegin(); it != fresh.paymentAllocations().cend(); ++it) {
    // A key the state lacks reads as -1, so it fails even where the expected amount is 0.
    expectNear(state.paymentAllocations().value(it.key(), -1), it.value(), "allocation of " + std::to_string(it.key()));
  }
  EXPECT_EQ(state.documentAllocations().keys().size(), fresh.documentAllocations().keys().size());
  for (auto it = fresh.documentAllocations().cbegin(); it != fresh.documentAllocations().cend(); ++it) {
    expectNear(state.documentAllocations().value(it.key(), -1), it.value(),
               "allocated to document " + std::to_string(it.key()));
  }

  expectNear(state.cashBalance(), fresh.cashBalance(), "cash balance");
  std::vector<std::string> cash, freshCash;
  for (const RowMap& row : state.cashTransactions()) cash.push_back(row.dump());
  for (const RowMap& row : fresh.cashTransactions()) freshCash.push_back(row.dump());
  EXPECT_EQ(cash, freshCash);
  EXPECT_EQ(mapsOf(state.bankAccounts()), mapsOf(fresh.bankAccounts()));
  // A failed ASSERT leaves this helper alone: the calling test goes on, but the comparisons below
  // are skipped.
  ASSERT_EQ(state.selectedBankAccount().has_value(), fresh.selectedBankAccount().has_value());
  if (state.selectedBankAccount()) {
    EXPECT_EQ(state.selectedBankAccount()->toMap().dump(), fresh.selectedBankAccount()->toMap().dump());
  }
  EXPECT_EQ(mapsOf(state.bankTransactions()), mapsOf(fresh.bankTransactions()));

  // The keys are compared first because the lookup below has no marker for a missing key, and its
  // default could pass for a real zero.
  EXPECT_EQ(state.dashboardMetrics().keys(), fresh.dashboardMetrics().keys());
  for (auto it = fresh.dashboardMetrics().cbegin(); it != fresh.dashboardMetrics().cend(); ++it) {
    expectNear(state.dashboardMetrics().value(it.key()), it.value(), it.key().toStdString());
  }

  const InventoryAnalyticsSummary a = state.inventoryAnalytics(), b = fresh.inventoryAnalytics();
  // The sizes must agree before the loop, which indexes both lists by the same i.
  ASSERT_EQ(a.deadStockItems.size(), b.deadStockItems.size());
  for (size_t i = 0; i < a.deadStockItems.size(); ++i) {
    EXPECT_EQ(a.deadStockItems[i].item.id, b.deadStockItems[i].item.id);
    expectNear(a.deadStockItems[i].blockedValue, b.deadStockItems[i].blockedValue, "blocked value");
  }
  expectNear(a.totalDeadStockBlockedCapital, b.totalDeadStockBlockedCapital, "blocked capital");
  EXPECT_EQ(recordIds(a.expiredItems), recordIds(b.expiredItems));
  EXPECT_EQ(recordIds(a.expiringSoonItems), recordIds(b.expiringSoonItems));

  ASSERT_EQ(state.zelkNotifications().size(), fresh.zelkNotifications().size());
  for (size_t i = 0; i < fresh.zelkNotifications().size(); ++i) {
    EXPECT_EQ(state.zelkNotifications()[i].id, fresh.zelkNotifications()[i].id);
    EXPECT_EQ(state.zelkNotifications()[i].title, fresh.zelkNotifications()[i].title);
    EXPECT_EQ(state.zelkNotifications()[i].message, fresh.zelkNotifications()[i].message);
  }
}

}  // namespace zelk::test
