/*
 * Gathers what each GST return needs from the report inputs and hands it to ReportEngine, which
 * does the calculation. periodReturn() picks the return by report name, and each period function
 * filters the borrowed document lists through inPeriod(), so documents with an unreadable date
 * never reach a return. The list pointers are dereferenced without a check and must be set, as
 * must the clock for GSTR-3B and GSTR-9.
 */
#include "services/report_data.h"
#include "services/report_period_text.h"

// The returns of a period: the company's name, GSTIN and state as the returns are given them,
// and each return over the documents of the period.
namespace report_data {

QString businessName(const ReportInputs& in) {
  return in.business && !in.business->name.isEmpty() ? in.business->name : QStringLiteral("My Business");
}

QString returnGstin(const ReportInputs& in) {
  // Trimming comes before the empty test, so a GSTIN of spaces alone also ends up as "-".
  const QString g = in.business && in.business->gstin ? in.business->gstin->trimmed() : QString();
  return g.isEmpty() ? QStringLiteral("-") : g;
}

QString returnState(const ReportInputs& in) { return in.business ? in.business->state : QStringLiteral("Local"); }

QString returnPeriodText(const ReportDateFilter& period) { return periodText(period, QStringLiteral("MM/yyyy")); }

Gstr1DetailedReport periodGstr1(const ReportInputs& in) {
  const QString name = businessName(in);
  return ReportEngine::calculateDetailedGstr1(returnGstin(in), name, returnPeriodText(in.period),
                                              inPeriod(*in.sales, in.period), name, returnState(in),
                                              inPeriod(*in.saleReturns, in.period));
}

Gstr2DetailedReport periodGstr2(const ReportInputs& in) {
  return ReportEngine::calculateDetailedGstr2(returnGstin(in), businessName(in), returnPeriodText(in.period),
                                              inPeriod(*in.purchases, in.period), in.period.startDate,
                                              in.period.endDate, returnState(in),
                                              inPeriod(*in.purchaseReturns, in.period));
}

Gstr3BReportData periodGstr3B(const ReportInputs& in) {
  // The four lists have one type, so swapping two would still compile; the order here, purchases
  // then sales, differs from the one in periodGstr9().
  return ReportEngine::calculateGstr3B(returnGstin(in), returnPeriodText(in.period),
                                       inPeriod(*in.purchases, in.period),
                                       inPeriod(*in.sales, in.period),
                                       inPeriod(*in.saleReturns, in.period),
                                       inPeriod(*in.purchaseReturns, in.period), in.period.startDate,
                                       in.period.endDate, *in.clock, returnState(in));
}

ReportDateFilter gstr9Period(const ReportDateFilter& period, const zelk::Clock& clock) {
  // With the clock on 10 February 2026 an unbounded period becomes 1 April 2025 to 31 March 2026.
  // A bounded one passes unchanged, even when it is not a full year.
  return unboundedPeriod(period) ? ReportDateFilter::thisFinancialYear(clock) : period;
}

Gstr9ReportData periodGstr9(const ReportInputs& in) {
  const QString name = businessName(in);
  // Every list and the start date below must use this period, not in.period, or the return would
  // mix two spans.
  const ReportDateFilter period = gstr9Period(in.period, *in.clock);
  return ReportEngine::calculateGstr9(returnGstin(in), name, inPeriod(*in.purchases, period),
                                      inPeriod(*in.saleReturns, period), inPeriod(*in.sales, period),
                                      period.startDate, name, returnState(in), inPeriod(*in.purchaseReturns, period));
}

bool isGstr3BName(const QString& report) {
  return report == QLatin1String("GSTR 3 B") || report == QLatin1String("GSTR 3B");
}

PeriodReturn periodReturn(const QString& report, const ReportInputs& in) {
  // At most one member gets filled; an unknown name leaves empty() true. Names are compared
  // exactly, including case and spaces.
  PeriodReturn r;
  if (report == QLatin1String("GSTR 1"))
    r.gstr1 = periodGstr1(in);
  else if (report == QLatin1String("GSTR 2"))
    r.gstr2 = periodGstr2(in);
  else if (isGstr3BName(report))
    r.gstr3b = periodGstr3B(in);
  else if (report == QLatin1String("GSTR 9"))
    r.gstr9 = periodGstr9(in);
  return r;
}

}  // namespace report_data
