#pragma once

// The view families of the reports screen and what they share; private to the screen.

#include "screens/reports/report_view.h"
#include "utils/report_cells.h"

#include <initializer_list>
#include <memory>
#include <vector>

namespace zelk::report_views {

using report_cells::amount;
using report_cells::percent;
using report_cells::wholeNumber;
using DocumentList = report_data::DocumentList;

// The documents of the lists whose date cannot be read, named: "2 documents have a date that
// cannot be read and are in no period: INV-7, INV-9". Cancelled ones count nowhere and are
// not named. Empty when there are none.
QString unreadableNotice(const ReportInputs& in, std::initializer_list<const DocumentView*> lists);

// The live (not cancelled) documents of a list.
DocumentList live(const DocumentList& documents);

// A register's payment mode column: a cancelled document stays listed, marked there.
QString modeCell(const Invoice& d);

// A table over shared rows, each formatted when it is read.
template <typename T, typename Format>
ReportTableSpec table(QString title, QStringList headers, std::vector<T> rows, Format format) {
  auto shared = std::make_shared<const std::vector<T>>(std::move(rows));
  ReportTableSpec t;
  t.title = std::move(title);
  t.headers = std::move(headers);
  t.rowCount = static_cast<int>(shared->size());
  t.row = [shared, format](int i) { return format((*shared)[static_cast<size_t>(i)]); };
  return t;
}

QString counted(const QString& title, qsizetype n, const QString& unit = {});

ReportView registerView(const ReportInputs& in, bool sales);
ReportView dayBookView(const ReportInputs& in, bool showAll);

ReportView profitAndLossView(const ReportInputs& in, const ReportViewOptions& options);
ReportView balanceSheetView(const ReportInputs& in, const ReportViewOptions& options);
ReportView trialBalanceView(const ReportInputs& in);
ReportView cashFlowView(const ReportInputs& in);

ReportView billWiseProfitView(const ReportInputs& in);
ReportView saleAgingView(const ReportInputs& in);
ReportView itemWiseProfitView(const ReportInputs& in);
ReportView categoryView(const ReportInputs& in);

ReportView partyStatementView(const ReportInputs& in);
ReportView partyProfitView(const ReportInputs& in);
ReportView partySummaryView(const ReportInputs& in);

ReportView stockView(const ReportInputs& in, bool lowStockOnly);
ReportView hsnView(const ReportInputs& in);
ReportView gstRatesView(const ReportInputs& in);
ReportView discountView(const ReportInputs& in);

ReportView expensesView(const ReportInputs& in);
ReportView expenseCategoryView(const ReportInputs& in);
ReportView ordersView(const ReportInputs& in);
ReportView bankStatementView(const ReportInputs& in);
ReportView loansView(const ReportInputs& in);

}  // namespace zelk::report_views
