#pragma once

#include "core/utils/clock.h"
#include "providers/report_books.h"
#include "screens/reports/report_gst_views.h"
#include "screens/reports/report_view.h"
#include "services/report_date_filter.h"

#include <QString>

#include <memory>
#include <optional>

namespace zelk {

// One report as the page asks for it: the report, its period and party, over the books of
// one moment.
struct ReportRequest {
  QString report;
  ReportDateFilter period = ReportDateFilter::allTime();
  std::optional<qint64> partyId;
  ReportViewOptions options;
  std::shared_ptr<const report_data::ReportBooks> books;
  const Clock* clock = nullptr;

  // Whether the report, period, party and books are those of `other` (the options aside).
  bool sameFigures(const QString& otherReport, const ReportDateFilter& otherPeriod, std::optional<qint64> otherParty,
                   const std::shared_ptr<const report_data::ReportBooks>& otherBooks) const;
};

// A computed report: its view, and for a GST return its page and the return itself, which the
// exports take. What it holds points into the request's books, which it keeps.
struct ComputedReport {
  ReportRequest request;
  ReportView view;
  std::optional<GstReturnPage> gstPage;
  std::shared_ptr<const report_data::PeriodReturn> gstReturn;
};

// Computes the request; reads nothing but its books, so it may run on any thread.
std::shared_ptr<const ComputedReport> computeReport(ReportRequest request);

}  // namespace zelk
