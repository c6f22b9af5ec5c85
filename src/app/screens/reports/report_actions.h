#pragma once

#include "core/utils/clock.h"
#include "screens/reports/report_view.h"
#include "services/report_data.h"
#include "services/report_date_filter.h"
#include "widgets/message_bar.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class AppProvider;

namespace zelk {

class XlsxWorkbook;

// The period a report's files name: the chosen one, except that GSTR-9, a return of one
// financial year, names the year it covers for a period without bounds.
ReportDateFilter reportFilePeriod(const QString& report, const ReportDateFilter& period, const Clock& clock);
// "FY 2025-26 (01/04/2025 - 31/03/2026)".
QString generalPeriodText(const ReportDateFilter& period);

// The workbook a report's spreadsheet export writes: its file name and the message that
// confirms it.
struct SpreadsheetPlan {
  QString fileName;
  QString message;
};
SpreadsheetPlan spreadsheetPlan(const QString& report, const ReportDateFilter& period, const Clock& clock);

// Fills `workbook` with the report of the inputs: a GST return's official sheets or the general
// one-sheet workbook, stamped `now`. Throws XlsxError when the writer refuses a write.
void fillReportWorkbook(const QString& report, const ReportInputs& inputs, const QDateTime& now,
                        XlsxWorkbook& workbook);

// The chat summary of a GSTR-2, lines joined without a final line break.
QString gstr2ShareSummary(const ReportInputs& inputs, const Gstr2DetailedReport& report);

// The reports screen's four actions over the report and period shown: the spreadsheet into
// the export folder, the return with its summary to the accountant, the PDF into the export
// folder, and the PDF in the print preview. Each checks the role's "share" right on reports
// first. Outcomes are told in message bars over `screen` while it is shown; a failure says
// what failed and leaves no file half-written.
class ReportActions {
 public:
  struct Services {
    const Clock* clock = nullptr;  // the state's clock when null
    // The refusal of an action the role may not perform; a message bar when empty.
    std::function<void(const QString& action)> deny;
    // The party the screen has chosen, read when an action runs; none when empty.
    std::function<std::optional<qint64>()> party;
  };

  ReportActions(AppProvider& state, QWidget& screen, Services services);

  void run(ReportAction action, const QString& report, const ReportDateFilter& period);

  // Each answers whether it did what was asked.
  bool exportSpreadsheet(const QString& report, const ReportDateFilter& period);
  bool shareWithCa(const QString& report, const ReportDateFilter& period);
  bool downloadPdf(const QString& report, const ReportDateFilter& period);
  bool print(const QString& report, const ReportDateFilter& period);

 private:
  bool allowed(const QString& action);
  ReportInputs inputs(const ReportDateFilter& period) const;
  QDateTime now() const;
  QByteArray reportPdf(const QString& report, const ReportDateFilter& period) const;
  void tell(const QString& text, MessageKind kind, int durationMs = 4000) const;

  AppProvider& state_;
  QPointer<QWidget> screen_;
  Services services_;
};

}  // namespace zelk
