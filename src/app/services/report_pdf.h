#pragma once

#include "core/pdf/pdf_document.h"
#include "models/business.h"
#include "services/report_data.h"
#include "services/report_date_filter.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace zelk {

// What a report's printed form is made of, read when the action starts.
struct ReportPdfInput {
  QString report;
  ReportTable table;
  QList<ReportKpi> kpis;
  std::optional<Business> business;
  ReportDateFilter period = ReportDateFilter::allTime();
  QDateTime generated;
};

// The printed form of any report: the company and title block, the key figures in a row of
// boxes, then the report's table, whose header repeats on every page. A4, portrait below six
// columns, landscape from six.
class ReportPdf {
 public:
  ReportPdf() = delete;

  // The layout tree and the page it is laid out for.
  static pdf::NodePtr layout(const ReportPdfInput& input);
  static pdf::DocumentOptions options(const ReportPdfInput& input);
  // The serialised document. Throws when the writer fails.
  static QByteArray generate(const ReportPdfInput& input);

  // "Sale/ Purchase Orders" of FY 2025-26 → "Sale__Purchase_Orders_Report_FY_2025-26.pdf", the
  // period as `periodFileLabel` names it; also the print job's name.
  static QString fileName(const QString& report, const ReportDateFilter& period);
  // Every "₹" as "Rs.", as the printed reports show money.
  static QString printable(const QString& text);
};

}  // namespace zelk
