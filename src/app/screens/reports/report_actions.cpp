#include "screens/reports/report_actions.h"

#include "core/utils/debug_log.h"
#include "platform/platform_plugin.h"
#include "platform/printing_plugin.h"
#include "providers/app_provider.h"
#include "providers/report_inputs.h"
#include "services/file_download_service.h"
#include "services/general_excel_exporter.h"
#include "services/gst_ca_share_service.h"
#include "services/report_period_text.h"
#include "services/gstr1_excel_exporter.h"
#include "services/gstr2_excel_exporter.h"
#include "services/gstr3b_excel_exporter.h"
#include "services/gstr9_excel_exporter.h"
#include "services/private_share_folder.h"
#include "services/report_pdf.h"
#include "services/xlsx_workbook.h"
#include "utils/report_cells.h"
#include "widgets/ca_share_sheet.h"

#include <QFile>
#include <QTemporaryDir>

#include <stdexcept>

namespace zelk {

namespace {

bool isGstr3B(const QString& report) { return report == QLatin1String("GSTR 3 B") || report == QLatin1String("GSTR 3B"); }

QString underscored(const QString& text) { return QString(text).replace(u' ', u'_').replace(u'/', u'_'); }

QString what(const std::exception& e) { return QString::fromLocal8Bit(e.what()); }

// The workbook as bytes, built in a folder of the run's private folder and removed with it.
QByteArray workbookBytes(const QString& fileName, const std::function<void(XlsxWorkbook&)>& fill) {
  const QString root = private_share_folder::folderPath();
  if (root.isEmpty()) throw std::runtime_error("the private share folder cannot be made");
  QTemporaryDir dir(root + QStringLiteral("/workbook-XXXXXX"));
  if (!dir.isValid()) throw std::runtime_error("no folder for the workbook");
  const QString path = dir.filePath(FileDownloadService::safeFileName(fileName));
  {
    XlsxWorkbook workbook(path);
    fill(workbook);
    workbook.commit();
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error(("cannot read " + path).toStdString());
  return file.readAll();
}

}  // namespace

ReportDateFilter reportFilePeriod(const QString& report, const ReportDateFilter& period, const Clock& clock) {
  return report == QLatin1String("GSTR 9") ? report_data::gstr9Period(period, clock) : period;
}

QString generalPeriodText(const ReportDateFilter& period) { return periodText(period, QStringLiteral("dd/MM/yyyy")); }

SpreadsheetPlan spreadsheetPlan(const QString& report, const ReportDateFilter& period, const Clock& clock) {
  const QString label = periodFileLabel(reportFilePeriod(report, period, clock));
  auto official = [&](const char* prefix, const char* sheets) {
    const QString file = QString::fromLatin1(prefix) + label + QStringLiteral(".xlsx");
    return SpreadsheetPlan{file, QStringLiteral("✓ Official %1-Sheet GST Portal format ").arg(QLatin1String(sheets)) +
                                     file + QStringLiteral(" downloaded successfully!")};
  };
  if (report == QLatin1String("GSTR 1")) return official("GSTR1_Report_", "14");
  if (report == QLatin1String("GSTR 2")) return official("GSTR2_Report_", "13");
  if (isGstr3B(report)) return official("GSTR3B_Report_", "4");
  if (report == QLatin1String("GSTR 9")) return official("GSTR9_Report_", "13");
  const QString file = underscored(report) + QStringLiteral("_Report_") + label + QStringLiteral(".xlsx");
  return {file, QStringLiteral("✓ Official Excel format ") + file + QStringLiteral(" downloaded successfully!")};
}

void fillReportWorkbook(const QString& report, const ReportInputs& in, const QDateTime& now, XlsxWorkbook& workbook) {
  if (report == QLatin1String("GSTR 1")) return Gstr1ExcelExporter::generateGstr1Excel(report_data::periodGstr1(in), workbook);
  if (report == QLatin1String("GSTR 2")) return Gstr2ExcelExporter::generateGstr2Excel(report_data::periodGstr2(in), workbook);
  if (isGstr3B(report)) return Gstr3bExcelExporter::generateGstr3bExcel(report_data::periodGstr3B(in), workbook);
  if (report == QLatin1String("GSTR 9")) return Gstr9ExcelExporter::generateGstr9Excel(report_data::periodGstr9(in), workbook);
  const ReportTable table = report_data::getReportTableData(report, in);
  const QList<ReportKpi> kpis = report_data::getReportKpis(report, in);
  std::optional<QString> gstin;
  if (in.business && in.business->gstin && !in.business->gstin->isEmpty()) gstin = in.business->gstin;
  GeneralExcelExporter::generateExcel(gstin, table.headers, kpis, generalPeriodText(in.period), report, table.rows,
                                      report_data::businessName(in), now, workbook);
}

QString gstr2ShareSummary(const ReportInputs& in, const Gstr2DetailedReport& r) {
  using report_cells::amount;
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
  if (!services_.clock) services_.clock = &state_.clock();
}

void ReportActions::run(ReportAction action, const QString& report, const ReportDateFilter& period) {
  switch (action) {
    case ReportAction::spreadsheet: exportSpreadsheet(report, period); break;
    case ReportAction::shareWithCa: shareWithCa(report, period); break;
    case ReportAction::downloadPdf: downloadPdf(report, period); break;
    case ReportAction::print: print(report, period); break;
  }
}

bool ReportActions::allowed(const QString& action) {
  if (state_.canAccess(QStringLiteral("Reports"), QStringLiteral("share"))) return true;
  if (services_.deny)
    services_.deny(action);
  else if (screen_)
    showMessageBar(screen_, accessDeniedMessage(action), MessageKind::Error);
  return false;
}

ReportInputs ReportActions::inputs(const ReportDateFilter& period) const {
  const std::optional<qint64> party = services_.party ? services_.party() : std::nullopt;
  return report_data::inputsFrom(state_, period, party, *services_.clock);
}

QDateTime ReportActions::now() const { return QDateTime::fromMSecsSinceEpoch(services_.clock->nowMs()); }

void ReportActions::tell(const QString& text, MessageKind kind, int durationMs) const {
  if (screen_ && screen_->isVisible()) showMessageBar(screen_, text, kind, durationMs);
}

bool ReportActions::exportSpreadsheet(const QString& report, const ReportDateFilter& period) {
  if (!allowed(QStringLiteral("Export Report"))) return false;
  const SpreadsheetPlan plan = spreadsheetPlan(report, period, *services_.clock);
  try {
    const ReportInputs in = inputs(period);
    const QDateTime at = now();
    FileDownloadService::downloadWorkbook(plan.fileName,
                                          [&](XlsxWorkbook& workbook) { fillReportWorkbook(report, in, at, workbook); });
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("Report export error: "), e);
    tell(QStringLiteral("Could not save ") + plan.fileName + QStringLiteral(": ") + what(e), MessageKind::Error);
    return false;
  }
  tell(plan.message, MessageKind::Success);
  return true;
}

bool ReportActions::shareWithCa(const QString& report, const ReportDateFilter& period) {
  if (!allowed(QStringLiteral("Share Report with CA"))) return false;
  const bool gstr1 = report == QLatin1String("GSTR 1");
  const bool gstr2 = report == QLatin1String("GSTR 2");
  const bool gstr3b = report.startsWith(QLatin1String("GSTR 3"));
  if (!gstr1 && !gstr2 && !gstr3b) {
    tell(QStringLiteral("Please select GSTR-1, GSTR-2, or GSTR-3B to share with CA."), MessageKind::Info, 4000);
    return false;
  }
  const QString label = periodFileLabel(period);
  QString fileName, returnName, summary;
  QByteArray bytes;
  try {
    const ReportInputs in = inputs(period);
    if (gstr1) {
      const Gstr1DetailedReport r = report_data::periodGstr1(in);
      fileName = QStringLiteral("GSTR1_Report_") + label + QStringLiteral(".xlsx");
      returnName = QStringLiteral("GSTR-1");
      summary = GstCaShareService::formatGstr1Summary(in.business, r);
      bytes = workbookBytes(fileName, [&](XlsxWorkbook& w) { Gstr1ExcelExporter::generateGstr1Excel(r, w); });
    } else if (gstr2) {
      const Gstr2DetailedReport r = report_data::periodGstr2(in);
      fileName = QStringLiteral("GSTR2_Report_") + label + QStringLiteral(".xlsx");
      returnName = QStringLiteral("GSTR-2");
      summary = gstr2ShareSummary(in, r);
      bytes = workbookBytes(fileName, [&](XlsxWorkbook& w) { Gstr2ExcelExporter::generateGstr2Excel(r, w); });
    } else {
      const Gstr3BReportData r = report_data::periodGstr3B(in);
      fileName = QStringLiteral("GSTR3B_Report_") + label + QStringLiteral(".xlsx");
      returnName = QStringLiteral("GSTR-3B");
      summary = GstCaShareService::formatGstr3BSummary(in.business, report_data::returnPeriodText(period), r);
      bytes = workbookBytes(fileName, [&](XlsxWorkbook& w) { Gstr3bExcelExporter::generateGstr3bExcel(r, w); });
    }
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("CA share error: "), e);
    tell(QStringLiteral("Could not share ") + fileName + QStringLiteral(": ") + what(e), MessageKind::Error);
    return false;
  }
  if (!screen_ || !screen_->isVisible()) return false;
  CaShareSheet::present(screen_, bytes, fileName, period.label, returnName, summary);
  return true;
}

QByteArray ReportActions::reportPdf(const QString& report, const ReportDateFilter& period) const {
  const ReportInputs in = inputs(period);
  ReportPdfInput input;
  input.report = report;
  input.table = report_data::getReportTableData(report, in);
  input.kpis = report_data::getReportKpis(report, in);
  input.business = in.business;
  input.period = period;
  input.generated = now();
  return ReportPdf::generate(input);
}

bool ReportActions::downloadPdf(const QString& report, const ReportDateFilter& period) {
  if (!allowed(QStringLiteral("Download Report PDF"))) return false;
  const QString fileName = ReportPdf::fileName(report, reportFilePeriod(report, period, *services_.clock));
  try {
    FileDownloadService::downloadPdf(reportPdf(report, period), fileName);
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("Report PDF error: "), e);
    tell(QStringLiteral("Could not save ") + fileName + QStringLiteral(": ") + what(e), MessageKind::Error);
    return false;
  }
  tell(QStringLiteral("✓ ") + fileName + QStringLiteral(" downloaded successfully!"), MessageKind::Success);
  return true;
}

bool ReportActions::print(const QString& report, const ReportDateFilter& period) {
  if (!allowed(QStringLiteral("Print Report"))) return false;
  const QString jobName = ReportPdf::fileName(report, reportFilePeriod(report, period, *services_.clock));
  try {
    const QByteArray pdf = reportPdf(report, period);
    auto* printing = platformRegistry().get<PrintingPlugin>(channels::kPrinting);
    if (!printing) throw std::runtime_error("printing is not available");
    throwIfFailed(printing->previewPdf(pdf, jobName), "the print preview could not be opened");
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("Report print error: "), e);
    tell(QStringLiteral("Could not print ") + jobName + QStringLiteral(": ") + what(e), MessageKind::Error);
    return false;
  }
  return true;
}

}  // namespace zelk
