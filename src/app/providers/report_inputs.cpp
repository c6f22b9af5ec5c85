/*
 * Builds report inputs straight from the live state, without copying its lists. Business, cash
 * balance, period and party are stored in the result, while the lists, the maps and the clock are
 * passed as addresses.
 */
#include "providers/report_inputs.h"

#include "providers/app_provider.h"

namespace report_data {

ReportInputs inputsFrom(const AppProvider& provider, const ReportDateFilter& period,
                        std::optional<qint64> selectedPartyId, const zelk::Clock& clock) {
  ReportInputs in;
  in.business = provider.currentBusiness();
  // Taking the address relies on the provider returning references to lists it keeps, so these
  // accessors must not be changed to return by value.
  in.invoices = &provider.invoices();
  in.sales = &provider.sales();
  in.purchases = &provider.purchases();
  in.saleReturns = &provider.saleReturns();
  in.purchaseReturns = &provider.purchaseReturns();
  in.paymentIns = &provider.paymentIns();
  in.paymentOuts = &provider.paymentOuts();
  in.expenses = &provider.expenses();
  in.saleOrders = &provider.saleOrders();
  in.purchaseOrders = &provider.purchaseOrders();
  in.parties = &provider.parties();
  in.items = &provider.items();
  in.bankAccounts = &provider.bankAccounts();
  in.bankTransactions = &provider.bankTransactions();
  in.loanAccounts = &provider.loanAccounts();
  in.paymentAllocations = &provider.paymentAllocations();
  in.documentAllocations = &provider.documentAllocations();
  in.paymentLinks = &provider.paymentLinks();
  in.cashBalance = provider.cashBalance();
  in.period = period;
  in.selectedPartyId = selectedPartyId;
  // Only the address is kept, so a caller's own clock must outlive the inputs.
  in.clock = &clock;
  return in;
}

}  // namespace report_data
