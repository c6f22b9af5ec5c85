#pragma once

#include "core/utils/clock.h"
#include "providers/report_books.h"
#include "screens/reports/report_computation.h"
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

class ReportProgressStrip;
class XlsxWorkbook;
struct XlsxProgress;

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
// one-sheet workbook, stamped `now`. A return already computed from the same inputs is taken
// as it is (`computed`, none: computed here). Throws XlsxError when the writer refuses a write.
void fillReportWorkbook(const QString& report, const ReportInputs& inputs, const QDateTime& now,
                        XlsxWorkbook& workbook, const report_data::PeriodReturn* computed = nullptr);

// The chat summary of a GSTR-2, lines joined without a final line break.
QString gstr2ShareSummary(const ReportInputs& inputs, const Gstr2DetailedReport& report);

// The reports screen's four actions over the report and period shown: the spreadsheet into
// the export folder, the return with its summary to the accountant, the PDF into the export
// folder, and the PDF in the print preview. Each checks the role's "share" right on reports
// first, then makes its file beside the window from a copy of the books, one file at a time,
// while the strip shows it with a Cancel. Outcomes are told in message bars over `screen`
// while it is shown; a failure or a cancel says so and leaves no file, whole or half.
class ReportActions {
 public:
  struct Services {
    const Clock* clock = nullptr;  // the state's clock when null
    // The refusal of an action the role may not perform; a message bar when empty.
    std::function<void(const QString& action)> deny;
    // The party the screen has chosen, read when an action runs; none when empty.
    std::function<std::optional<qint64>()> party;
    // Hands over the books the files are made from; none: a copy of the state's taken for
    // each file.
    std::function<void(report_data::ReportBooksSource::Ready)> withBooks;
    // The report on screen: a file of the same report, period, party and books takes its
    // return instead of computing it again.
    std::function<std::shared_ptr<const ComputedReport>()> shown;
    // Where a file being made is shown with its Cancel; none: nowhere.
    ReportProgressStrip* strip = nullptr;
    // Run on the worker before each file is made (tests hold a file there).
    std::function<void()> onWorker;
  };

  ReportActions(AppProvider& state, QWidget& screen, Services services);
  ~ReportActions();

  void run(ReportAction action, const QString& report, const ReportDateFilter& period);

  // Each answers whether its file is being made; the outcome is told when it is done.
  bool exportSpreadsheet(const QString& report, const ReportDateFilter& period);
  bool shareWithCa(const QString& report, const ReportDateFilter& period);
  bool downloadPdf(const QString& report, const ReportDateFilter& period);
  bool print(const QString& report, const ReportDateFilter& period);

  // Whether a file is being made.
  bool busy() const { return static_cast<bool>(running_); }

  // What the worker makes of a file: the bytes handed on, a summary, or why it failed.
  struct FileOutcome {
    QByteArray bytes;
    QString summary;
    QString error;
    bool stopped = false;
  };

 private:
  // What a file is made from, taken on the window's thread when the action starts.
  struct FileSource {
    std::shared_ptr<const report_data::ReportBooks> books;
    std::shared_ptr<const report_data::PeriodReturn> computed;
    std::optional<qint64> party;
    const Clock* clock = nullptr;
    ReportInputs inputs(const ReportDateFilter& period) const;
  };
  using Work = std::function<void(const FileSource&, const std::shared_ptr<XlsxProgress>&, FileOutcome&)>;

  bool allowed(const QString& action);
  FileSource source(const QString& report, const ReportDateFilter& period,
                    std::shared_ptr<const report_data::ReportBooks> books);
  QDateTime now() const;
  // Makes the file beside the window; `done` gets what it made once it is whole, and a failure
  // or a cancel is told with `failureText`.
  bool makeBeside(const QString& report, const ReportDateFilter& period, const QString& fileName,
                  const QString& failureText, Work work, std::function<void(const FileOutcome&)> done);
  void tell(const QString& text, MessageKind kind, int durationMs = 4000) const;

  AppProvider& state_;
  QPointer<QWidget> screen_;
  Services services_;
  std::shared_ptr<XlsxProgress> running_;
};

}  // namespace zelk
