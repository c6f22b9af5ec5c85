/*
 * Computes all that a report shows from one request and keeps that request with the result, so
 * that a later file can ask whether its figures still apply.
 */
#include "screens/reports/report_computation.h"

namespace zelk {

bool ReportRequest::sameFigures(const QString& otherReport, const ReportDateFilter& otherPeriod,
                                std::optional<qint64> otherParty,
                                const std::shared_ptr<const report_data::ReportBooks>& otherBooks) const {
  // Books are compared by pointer and must be present, so two requests without books do not match.
  return report == otherReport && period.label == otherPeriod.label && period.startDate == otherPeriod.startDate &&
         period.endDate == otherPeriod.endDate && partyId == otherParty && books && books == otherBooks;
}

std::shared_ptr<const ComputedReport> computeReport(ReportRequest request) {
  auto out = std::make_shared<ComputedReport>();
  out->request = std::move(request);
  const ReportRequest& r = out->request;
  // Without books the view is built from empty inputs and the clock is not touched; with books the
  // clock must be set.
  const ReportInputs inputs = r.books ? r.books->inputs(r.period, r.partyId, *r.clock) : ReportInputs();
  out->view = buildReportView(r.report, inputs, r.options);
  if (out->view.gstReturn) {
    auto computed = std::make_shared<const report_data::PeriodReturn>(report_data::periodReturn(r.report, inputs));
    // The page is built before the pointer is moved away below.
    out->gstPage = buildGstReturnPage(r.report, inputs, *computed);
    out->gstReturn = std::move(computed);
  }
  return out;
}

}  // namespace zelk
