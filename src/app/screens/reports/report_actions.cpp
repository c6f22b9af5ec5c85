/*
 * Turns a report into a file off the window's thread and hands the result to the export folder,
 * the share sheet or the print preview. Each action checks the right, settles the file name on the
 * calling thread, and gives makeBeside two functions: one that makes the file on the worker and
 * one that delivers it afterwards. running_ is the single slot for a file in progress, and its
 * stop flag is shared by the strip's Cancel, the destructor and the worker. Figures come from a
 * books snapshot, or from the return already on screen when it covers the same request.
 */
#include "screens/reports/report_actions.h"

#include "core/utils/debug_log.h"
#include "core/utils/run_on_worker.h"
#include "models/date_format.h"
#include "platform/platform_plugin.h"
#include "platform/printing_plugin.h"
#include "providers/app_provider.h"
#include "providers/report_inputs.h"
#include "screens/reports/report_progress_strip.h"
#include "services/file_download_service.h"
#include "services/general_excel_exporter.h"
#include "services/gst_ca_share_service.h"
#include "services/gstr1_excel_exporter.h"
#include "services/gstr2_excel_exporter.h"
#include "services/gstr3b_excel_exporter.h"
#include "services/gstr9_excel_exporter.h"
#include "services/private_share_folder.h"
#include "services/report_pdf.h"
#include "services/report_period_text.h"
#include "services/xlsx_workbook.h"
#include "utils/report_cells.h"
#include "widgets/ca_share_sheet.h"

#include <QFile>
#include <QTemporaryDir>

#include <stdexcept>

namespace zelk {

namespace {

// Slashes go too, since they would split the file name into folders: "Sale/ Purchase Orders"
// becomes "Sale__Purchase_Orders".
QString underscored(const QString& text) { return QString(text).replace(u' ', u'_').replace(u'/', u'_'); }

QString what(const std::exception& e) { return QString::fromLocal8Bit(e.what()); }

// The workbook as bytes, built in a folder of the run's private folder and removed with it.
QByteArray workbookBytes(const QString& root, const QString& fileName, const std::shared_ptr<XlsxProgress>& progress,
                         const std::function<void(XlsxWorkbook&)>& fill) {
  // An empty root would turn the template below into "/workbook-XXXXXX", a folder at the top of
  // the file system.
  if (root.isEmpty()) throw std::runtime_error("the private share folder cannot be made");
  QTemporaryDir dir(root + QStringLiteral("/workbook-XXXXXX"));
  if (!dir.isValid()) throw std::runtime_error("no folder for the workbook");
  const QString path = dir.filePath(FileDownloadService::safeFileName(fileName));
  {
    // The inner block ends the workbook's life before the file is opened for reading, so the
    // writer no longer holds that path.
    XlsxWorkbook workbook(path);
    workbook.watchWith(progress);
    fill(workbook);
    workbook.commit();
  }
  // Declared after dir, so the file is closed before dir's destructor removes the folder. The
  // bytes are read into memory first and outlive both.
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error(("cannot read " + path).toStdString());
  return file.readAll();
}

// The last point where a stop asked for still leaves nothing behind.
void stopIfAsked(const XlsxProgress& progress) {
  // The exception has its own type so that makeBeside can tell a cancel from a failure.
  if (progress.stop) throw XlsxStopped("stopped");
}

// Table, figures and business come from the same inputs, so the PDF's parts agree. The period is
// the chosen one, not the one reportFilePeriod puts in file names.
QByteArray reportPdf(const QString& report, const ReportInputs& in, const ReportDateFilter& period,
                     const QDateTime& generated) {
  ReportPdfInput input;
  input.report = report;
  input.table = report_data::getReportTableData(report, in);
  input.kpis = report_data::getReportKpis(report, in);
  input.business = in.business;
  input.period = period;
  input.generated = generated;
  return ReportPdf::generate(input);
}

}  // namespace

// Affects naming alone: the actions still pass the chosen period to the inputs. The match is on
// the exact text "GSTR 9".
ReportDateFilter reportFilePeriod(const QString& report, const ReportDateFilter& period, const Clock& clock) {
  return report == QLatin1String("GSTR 9") ? report_data::gstr9Period(period, clock) : period;
}

QString generalPeriodText(const ReportDateFilter& period) { return periodText(period, dayMonthYearFormat()); }

// Works out names without touching the disk, so it can run before any file is started. For "Day
// book" and a period label L the file is "Day_book_Report_L.xlsx"; for "GSTR 1" it is
// "GSTR1_Report_L.xlsx".
SpreadsheetPlan spreadsheetPlan(const QString& report, const ReportDateFilter& period, const Clock& clock) {
  const QString label = periodFileLabel(reportFilePeriod(report, period, clock));
  auto official = [&](const char* prefix, const char* sheets) {
    const QString file = QString::fromLatin1(prefix) + label + QStringLiteral(".xlsx");
    return SpreadsheetPlan{file, QStringLiteral("✓ Official %1-Sheet GST Portal format ").arg(QLatin1String(sheets)) +
                                     file + QStringLiteral(" downloaded successfully!")};
  };
  // The exact spelling of the report name selects the official form. An unmatched name falls
  // through to the general file name below.
  if (report == QLatin1String("GSTR 1")) return official("GSTR1_Report_", "14");
  if (report == QLatin1String("GSTR 2")) return official("GSTR2_Report_", "13");
  if (report_data::isGstr3BName(report)) return official("GSTR3B_Report_", "4");
  if (report == QLatin1String("GSTR 9")) return official("GSTR9_Report_", "13");
  const QString file = underscored(report) + QStringLiteral("_Report_") + label + QStringLiteral(".xlsx");
  return {file, QStringLiteral("✓ Official Excel format ") + file + QStringLiteral(" downloaded successfully!")};
}

// Uses the computed return when there is one, otherwise computes it here. Whichever member is set
// picks the exporter, so the report name is not compared again.
void fillReportWorkbook(const QString& report, const ReportInputs& in, const QDateTime& now, XlsxWorkbook& workbook,
                        const report_data::PeriodReturn* computed) {
  // Stays empty when a computed return was passed, which avoids the costly second computation. It
  // must live as long as r, which may refer to it.
  const report_data::PeriodReturn own =
      computed ? report_data::PeriodReturn() : report_data::periodReturn(report, in);
  const report_data::PeriodReturn& r = computed ? *computed : own;
  if (r.gstr1) return Gstr1ExcelExporter::generateGstr1Excel(*r.gstr1, workbook);
  if (r.gstr2) return Gstr2ExcelExporter::generateGstr2Excel(*r.gstr2, workbook);
  if (r.gstr3b) return Gstr3bExcelExporter::generateGstr3bExcel(*r.gstr3b, workbook);
  if (r.gstr9) return Gstr9ExcelExporter::generateGstr9Excel(*r.gstr9, workbook);
  // Reached when none of the four returns is set, which means the report gets the general
  // workbook.
  const ReportTable table = report_data::getReportTableData(report, in);
  const QList<ReportKpi> kpis = report_data::getReportKpis(report, in);
  std::optional<QString> gstin;
  // A missing business, a missing number and an empty number all end up as no value, so the
  // exporter has one case to handle instead of three.
  if (in.business && in.business->gstin && !in.business->gstin->isEmpty()) gstin = in.business->gstin;
  GeneralExcelExporter::generateExcel(gstin, table.headers, kpis, generalPeriodText(in.period), report, table.rows,
                                      report_data::businessName(in), now, workbook);
}

QString gstr2ShareSummary(const ReportInputs& in, const Gstr2DetailedReport& r) {
  using report_cells::amount;
  // Each empty QString turns into a blank line in the join, setting the totals apart from the
  // heading and the closing lines.
  return QStringList{
      QStringLiteral("📋 *GSTR-2 PURCHASE TAX SUMMARY*"),
      QString(26, QChar(0x2501)),
      QStringLiteral("🏢 *Business:* ") + report_data::businessName(in),
      QStringLiteral("🆔 *GSTIN:* ") + report_data::returnGstin(in),
      QStringLiteral("📅 *Period:* ") + report_data::returnPeriodText(in.period),
      QString(),
      QStringLiteral("💰 *INWARD SUPPLIES & ITC*"),
      QStringLiteral("• Total Purchases Value: ") + amount(r.totalInvoiceValue),
      QStringLiteral("• Total Taxable Value: ") + amount(r.totalTaxableValue),
      QStringLiteral("• Input Tax Credit (ITC): ") + amount(r.totalTax),
      QStringLiteral("  - IGST: ") + amount(r.totalIgst),
      QStringLiteral("  - CGST: ") + amount(r.totalCgst),
      QStringLiteral("  - SGST: ") + amount(r.totalSgst),
      QString(),
      QStringLiteral("📎 *Official 13-Sheet GST Portal GSTR-2 Excel attached.*"),
      QStringLiteral("— Generated via ZelkBooks"),
  }
      .join(u'\n');
}

// ---- Actions ----------------------------------------------------------------------------

ReportActions::ReportActions(AppProvider& state, QWidget& screen, Services services)
    : state_(state), screen_(&screen), services_(std::move(services)) {
  // After this the other methods use services_.clock without a null check. The worker reads it
  // too, so the clock must outlive a file being made.
  if (!services_.clock) services_.clock = &state_.clock();
}

// The worker shares ownership of the progress, so the flag set here can still be read after this
// object is gone. It takes effect at the worker's next check.
ReportActions::~ReportActions() {
  // Nobody is left to be told of the file: it is not made.
  if (running_) running_->stop = true;
}

// The answers of the actions are dropped here because each one tells its own refusals and
// failures.
void ReportActions::run(ReportAction action, const QString& report, const ReportDateFilter& period) {
  switch (action) {
    case ReportAction::spreadsheet: exportSpreadsheet(report, period); break;
    case ReportAction::shareWithCa: shareWithCa(report, period); break;
    case ReportAction::downloadPdf: downloadPdf(report, period); break;
    case ReportAction::print: print(report, period); break;
  }
}

// All four actions depend on the one "share" right; the action text serves only to name what was
// refused.
bool ReportActions::allowed(const QString& action) {
  if (state_.canAccess(QStringLiteral("Reports"), QStringLiteral("share"))) return true;
  // A deny handler replaces the message bar, so the user does not get two refusals.
  if (services_.deny)
    services_.deny(action);
  else if (screen_)
    showMessageBar(screen_, accessDeniedMessage(action), MessageKind::Error);
  return false;
}

// Called from the work functions on the worker. The books must not be null, and the clock is read
// at that moment.
ReportInputs ReportActions::FileSource::inputs(const ReportDateFilter& period) const {
  return books->inputs(period, party, *clock);
}

// Runs once the books are handed over, so the party and the report on screen are read then, not at
// the click.
ReportActions::FileSource ReportActions::source(const QString& report, const ReportDateFilter& period,
                                                std::shared_ptr<const report_data::ReportBooks> books) {
  FileSource s;
  s.party = services_.party ? services_.party() : std::nullopt;
  s.clock = services_.clock;
  s.books = std::move(books);
  if (services_.shown) {
    const std::shared_ptr<const ComputedReport> shown = services_.shown();
    // The parameter was moved from above, so the comparison uses s.books. It compares the
    // snapshot's identity: a newer copy of the books does not match, computed stays null and the
    // work computes the return itself.
    if (shown && shown->gstReturn && shown->request.sameFigures(report, period, s.party, s.books))
      s.computed = shown->gstReturn;
  }
  return s;
}

QDateTime ReportActions::now() const { return QDateTime::fromMSecsSinceEpoch(services_.clock->nowMs()); }

// Says nothing when the screen is hidden or destroyed; the QPointer turns null once the widget is
// gone.
void ReportActions::tell(const QString& text, MessageKind kind, int durationMs) const {
  if (screen_ && screen_->isVisible()) showMessageBar(screen_, text, kind, durationMs);
}

// Claims the slot, waits for the books, runs the work on the worker and then reports or delivers.
// True means the file was started, not that it succeeded; false means the slot was taken.
bool ReportActions::makeBeside(const QString& report, const ReportDateFilter& period, const QString& fileName,
                               const QString& failureText, Work work, std::function<void(const FileOutcome&)> done) {
  // The slot stays taken until the completion below clears it, so a second click during a long
  // export gets this message and starts nothing.
  if (running_) {
    tell(QStringLiteral("Please wait: another file is being made."), MessageKind::Info);
    return false;
  }
  auto progress = std::make_shared<XlsxProgress>();
  // Claimed before the books are asked for, so a second action is also turned away while the first
  // still waits for them.
  running_ = progress;
  if (services_.strip)
    services_.strip->start(QStringLiteral("Making %1…").arg(fileName), [progress] { progress->stop = true; }, progress);
  // The progress is captured by value, which keeps it alive for the worker and the completion even
  // if running_ is reset.
  auto makeFrom = [this, report, period, progress, fileName, failureText, work = std::move(work),
                   done = std::move(done)](std::shared_ptr<const report_data::ReportBooks> books) {
    const FileSource from = source(report, period, std::move(books));
    // The completion is tied to the screen while it exists, otherwise to the application state.
    QObject* context = screen_ ? static_cast<QObject*>(screen_.data()) : static_cast<QObject*>(&state_);
    runOnWorker<FileOutcome>(
        context,
        [from, progress, work, gate = services_.onWorker] {
          FileOutcome out;
          try {
            // The gate comes before the first check, so a stop asked for during the gate or while
            // waiting for the books ends the run before any work is done.
            if (gate) gate();
            stopIfAsked(*progress);
            work(from, progress, out);
          } catch (const XlsxStopped&) {
            // Caught ahead of the general handler, so a cancel is told as one and not as an error.
            out.stopped = true;
          } catch (const std::exception& e) {
            // The text is carried back in the outcome because message bars belong on the window's
            // thread, not on the worker.
            out.error = what(e);
          }
          return out;
        },
        [this, progress, fileName, failureText, done](FileOutcome out) {
          // Cleared before the outcome is told or delivered, so a new file can be started from
          // then on. The comparison makes sure a run frees only its own slot.
          if (running_ == progress) running_.reset();
          if (services_.strip) services_.strip->finish();
          if (out.stopped) {
            tell(QStringLiteral("Cancelled: %1 was not made.").arg(fileName), MessageKind::Info);
            return;
          }
          // Any error text counts as failure; done is reached only with neither a stop nor an
          // error, so it can rely on a whole result.
          if (!out.error.isEmpty()) {
            debugLog(QStringLiteral("Report file error: ") + fileName + QStringLiteral(": ") + out.error);
            tell(failureText + QStringLiteral(": ") + out.error, MessageKind::Error);
            return;
          }
          done(out);
        });
  };
  // With a provider, makeFrom runs whenever the books are handed over. Without one, the current
  // books are taken and the worker is started within this call.
  if (services_.withBooks)
    services_.withBooks(std::move(makeFrom));
  else
    makeFrom(report_data::ReportBooksSource(state_).current());
  return true;
}

// Checks the right, then settles the path, and only then starts the worker, which writes straight
// to that path.
bool ReportActions::exportSpreadsheet(const QString& report, const ReportDateFilter& period) {
  if (!allowed(QStringLiteral("Export Report"))) return false;
  const SpreadsheetPlan plan = spreadsheetPlan(report, period, *services_.clock);
  const QString failure = QStringLiteral("Could not save ") + plan.fileName;
  QString path;
  try {
    // Found before the slot is claimed, so a folder that cannot be used is told at once and blocks
    // no other file.
    path = FileDownloadService::destinationFile(plan.fileName);
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("Report export error: "), e);
    tell(failure + QStringLiteral(": ") + what(e), MessageKind::Error);
    return false;
  }
  // Taken at the click, so the stamp in the workbook does not depend on how long the worker takes.
  const QDateTime at = now();
  return makeBeside(
      report, period, plan.fileName, failure,
      [report, period, at, path](const FileSource& from, const std::shared_ptr<XlsxProgress>& progress, FileOutcome&) {
        const ReportInputs in = from.inputs(period);
        XlsxWorkbook workbook(path);
        // Gives the writer the shared progress, which carries the stop flag, before the filling
        // starts.
        workbook.watchWith(progress);
        fillReportWorkbook(report, in, at, workbook, from.computed.get());
        // Must come last: an error or stop thrown while filling skips it, so a partly filled
        // workbook is not committed.
        workbook.commit();
      },
      [this, path, plan](const FileOutcome&) {
        FileDownloadService::announce(path);
        tell(plan.message, MessageKind::Success);
      });
}

// Offers three returns and refuses the rest, GSTR 9 included, before anything is started. The
// workbook and its summary are made from the same return object, so their totals match.
bool ReportActions::shareWithCa(const QString& report, const ReportDateFilter& period) {
  if (!allowed(QStringLiteral("Share Report with CA"))) return false;
  const bool gstr1 = report == QLatin1String("GSTR 1");
  const bool gstr2 = report == QLatin1String("GSTR 2");
  // A prefix test, because the catalogue writes this name as "GSTR 3 B" with a space.
  const bool gstr3b = report.startsWith(QLatin1String("GSTR 3"));
  if (!gstr1 && !gstr2 && !gstr3b) {
    tell(QStringLiteral("Please select GSTR-1, GSTR-2, or GSTR-3B to share with CA."), MessageKind::Info, 4000);
    return false;
  }
  // The chosen period serves directly: reportFilePeriod changes it only for GSTR 9, which was
  // turned away above.
  const QString label = periodFileLabel(period);
  const QString fileName =
      (gstr1 ? QStringLiteral("GSTR1_Report_") : gstr2 ? QStringLiteral("GSTR2_Report_") : QStringLiteral("GSTR3B_Report_")) +
      label + QStringLiteral(".xlsx");
  const QString returnName = gstr1 ? QStringLiteral("GSTR-1") : gstr2 ? QStringLiteral("GSTR-2") : QStringLiteral("GSTR-3B");
  // An empty path is not checked here; workbookBytes throws on it, and the failure is then told
  // like any other.
  const QString root = private_share_folder::folderPath();
  return makeBeside(
      report, period, fileName, QStringLiteral("Could not share ") + fileName,
      [gstr1, gstr2, period, fileName, root](const FileSource& from, const std::shared_ptr<XlsxProgress>& progress,
                                             FileOutcome& out) {
        const ReportInputs in = from.inputs(period);
        const report_data::PeriodReturn* computed = from.computed.get();
        if (gstr1) {
          // The return on screen is copied only if it holds this kind of return; otherwise it is
          // computed from the inputs. The other two branches follow the same rule.
          const Gstr1DetailedReport r = computed && computed->gstr1 ? *computed->gstr1 : report_data::periodGstr1(in);
          out.summary = GstCaShareService::formatGstr1Summary(in.business, r);
          out.bytes = workbookBytes(root, fileName, progress,
                                    [&](XlsxWorkbook& w) { Gstr1ExcelExporter::generateGstr1Excel(r, w); });
        } else if (gstr2) {
          const Gstr2DetailedReport r = computed && computed->gstr2 ? *computed->gstr2 : report_data::periodGstr2(in);
          out.summary = gstr2ShareSummary(in, r);
          out.bytes = workbookBytes(root, fileName, progress,
                                    [&](XlsxWorkbook& w) { Gstr2ExcelExporter::generateGstr2Excel(r, w); });
        } else {
          const Gstr3BReportData r = computed && computed->gstr3b ? *computed->gstr3b : report_data::periodGstr3B(in);
          out.summary = GstCaShareService::formatGstr3BSummary(in.business, report_data::returnPeriodText(period), r);
          out.bytes = workbookBytes(root, fileName, progress,
                                    [&](XlsxWorkbook& w) { Gstr3bExcelExporter::generateGstr3bExcel(r, w); });
        }
        // Catches a stop that came after the workbook was finished, so the share sheet does not
        // open for a cancelled share.
        stopIfAsked(*progress);
      },
      [this, fileName, period, returnName](const FileOutcome& out) {
        // The user may have left the screen meanwhile; the bytes are then dropped and no sheet
        // appears.
        if (!screen_ || !screen_->isVisible()) return;
        CaShareSheet::present(screen_, out.bytes, fileName, period.label, returnName, out.summary);
      });
}

bool ReportActions::downloadPdf(const QString& report, const ReportDateFilter& period) {
  if (!allowed(QStringLiteral("Download Report PDF"))) return false;
  // For GSTR 9 the name may show the financial year covered, while the PDF itself is given the
  // chosen period.
  const QString fileName = ReportPdf::fileName(report, reportFilePeriod(report, period, *services_.clock));
  const QString failure = QStringLiteral("Could not save ") + fileName;
  QString path;
  try {
    path = FileDownloadService::destinationFile(fileName);
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("Report PDF error: "), e);
    tell(failure + QStringLiteral(": ") + what(e), MessageKind::Error);
    return false;
  }
  const QDateTime at = now();
  return makeBeside(
      report, period, fileName, failure,
      [report, period, at, path](const FileSource& from, const std::shared_ptr<XlsxProgress>& progress, FileOutcome&) {
        const QByteArray pdf = reportPdf(report, from.inputs(period), period, at);
        // The PDF maker is not given the progress, so a stop asked for during the drawing takes
        // effect here, before anything is written to the path.
        stopIfAsked(*progress);
        FileDownloadService::writeWhole(path, pdf);
      },
      [this, path, fileName](const FileOutcome&) {
        FileDownloadService::announce(path);
        tell(QStringLiteral("✓ ") + fileName + QStringLiteral(" downloaded successfully!"), MessageKind::Success);
      });
}

// Keeps the PDF in memory and passes it to the preview; the file name serves as the job name.
bool ReportActions::print(const QString& report, const ReportDateFilter& period) {
  if (!allowed(QStringLiteral("Print Report"))) return false;
  const QString jobName = ReportPdf::fileName(report, reportFilePeriod(report, period, *services_.clock));
  const QString failure = QStringLiteral("Could not print ") + jobName;
  const QDateTime at = now();
  return makeBeside(
      report, period, jobName, failure,
      [report, period, at](const FileSource& from, const std::shared_ptr<XlsxProgress>& progress, FileOutcome& out) {
        out.bytes = reportPdf(report, from.inputs(period), period, at);
        stopIfAsked(*progress);
      },
      [this, jobName, failure](const FileOutcome& out) {
        // The completion runs outside the worker's try block, so preview errors have to be caught
        // and told here.
        try {
          auto* printing = platformRegistry().get<PrintingPlugin>(channels::kPrinting);
          // The registry lookup can give null, which is turned into an error so that both failures
          // are told the same way.
          if (!printing) throw std::runtime_error("printing is not available");
          throwIfFailed(printing->previewPdf(out.bytes, jobName), "the print preview could not be opened");
        } catch (const std::exception& e) {
          debugLog(QStringLiteral("Report print error: "), e);
          tell(failure + QStringLiteral(": ") + what(e), MessageKind::Error);
        }
      });
}

}  // namespace zelk
