/*
 * Times writing one report table to an .xlsx file in two ways, over data made only once. The first
 * call of sales() fills the books, loads them into a provider and keeps the table, its KPIs and
 * its parsed cells; both benchmarks call it before their timed loop, so none of that preparation
 * is measured. One loop then hands the texts to the exporter, the other passes the parsed cells
 * straight to the library.
 */
#include "core/database/db_helper.h"
#include "providers/app_provider.h"
#include "providers/report_inputs.h"
#include "services/general_excel_exporter.h"
#include "services/report_data.h"
#include "services/xlsx_workbook.h"
#include "support/books_generator.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <memory>
#include <vector>

// The general report workbook of the "Sale" register of a year of about 100,000 sale invoices
// (the table as the reports screen hands it over: final cell texts), written and saved; beside
// it libxlsxwriter writing the very same cells bare, in constant-memory mode, without styles
// or widths, and with the numbers already read from the texts: the floor our writer is
// measured against (target 1.2x).
namespace {

// A clock stopped at noon local time on 15 June 2024, so the period and the "Generated on" stamp
// don't depend on the day of the run.
class Mid2024 final : public zelk::Clock {
 public:
  std::int64_t nowMs() const override { return QDateTime(QDate(2024, 6, 15), QTime(12, 0)).toMSecsSinceEpoch(); }
  std::int64_t steadyMs() const override { return 0; }
};

// Lives until the program ends. The folder is declared before the provider, so it is created first
// and removed only after the provider is destroyed.
struct Register {
  std::unique_ptr<QTemporaryDir> folder = std::make_unique<QTemporaryDir>();
  std::unique_ptr<AppProvider> provider;
  Mid2024 clock;
  ReportTable table;
  QList<ReportKpi> kpis;
  // The cells as the workbook holds them, for the bare write.
  struct Cell {
    bool number = false;
    double value = 0;
    QString text;
  };
  // One inner vector for each table row, with one cell for each header.
  std::vector<std::vector<Cell>> cells;

  Register() {
    DBHelper& helper = DBHelper::instance();
    helper.closeDatabase();
    const QString path = folder->path();
    helper.setDocumentsLookup([path] { return path; });
    bench_books::Shape shape;
    // 125,000 × 4/5 = 100,000 sale invoices.
    shape.documents = 125000;  // four in five are sale invoices
    bench_books::fillCompany(helper.database(), helper.getActiveBusinessId(), shape);
    AppProvider::Services services;
    services.autoStart = false;
    provider = std::make_unique<AppProvider>(services);
    // The books must be loaded before inputsFrom reads the provider below.
    provider->loadAllData(true);
    const ReportInputs in = report_data::inputsFrom(*provider, ReportDateFilter::thisYear(clock), std::nullopt, clock);
    table = report_data::getReportTableData(QStringLiteral("Sale"), in);
    kpis = report_data::getReportKpis(QStringLiteral("Sale"), in);
    for (const QStringList& row : table.rows) {
      std::vector<Cell> out;
      // The headers set the column count: value(j) gives an empty text where a row is shorter, and
      // anything beyond the last header is left out.
      for (qsizetype j = 0; j < table.headers.size(); ++j) {
        const zelk::GeneralCell c = zelk::GeneralExcelExporter::dataCell(row.value(j), table.headers[j]);
        // A number cell keeps no text, since the bare write uses only one of the two.
        out.push_back({c.isNumber, c.number, c.isNumber ? QString() : c.text});
      }
      cells.push_back(std::move(out));
    }
  }
};

Register& sales() {
  static Register r;
  return r;
}

void BM_GeneralWorkbook(benchmark::State& state) {
  Register& r = sales();
  QTemporaryDir out;
  for (auto _ : state) {
    // Building the workbook and committing it both lie inside the loop, so saving is part of the
    // measured time. Each run writes to the same path.
    zelk::XlsxWorkbook book(out.filePath(QStringLiteral("Sale_Report_This_Year.xlsx")));
    zelk::GeneralExcelExporter::generateExcel(QStringLiteral("27AAAAA1234A1Z5"), r.table.headers, r.kpis,
                                              QStringLiteral("This Year (01/01/2024 - 31/12/2024)"),
                                              QStringLiteral("Sale"), r.table.rows, QStringLiteral("Bench Traders"),
                                              QDateTime::fromMSecsSinceEpoch(r.clock.nowMs()), book);
    book.commit();
  }
  state.counters["rows"] = double(r.table.rows.size());
  // Read after the loop, so it is the size of the last run's file, in millions of bytes.
  state.counters["MB"] = double(QFile(out.filePath(QStringLiteral("Sale_Report_This_Year.xlsx"))).size()) / 1e6;
}
BENCHMARK(BM_GeneralWorkbook)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BareLibxlsxwriter(benchmark::State& state) {
  Register& r = sales();
  QTemporaryDir out;
  const QByteArray path = QFile::encodeName(out.filePath(QStringLiteral("bare.xlsx")));
  for (auto _ : state) {
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(path.constData(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Sale");
    worksheet_write_string(sheet, 0, 0, "Bench Traders", nullptr);
    worksheet_write_string(sheet, 1, 0, "GSTIN: 27AAAAA1234A1Z5", nullptr);
    worksheet_write_string(sheet, 2, 0, "Sale Report | Period: This Year (01/01/2024 - 31/12/2024)", nullptr);
    worksheet_write_string(sheet, 3, 0, "Generated on: 15/06/2024 12:00", nullptr);
    for (qsizetype i = 0; i < r.kpis.size(); ++i) {
      worksheet_write_string(sheet, 5, lxw_col_t(2 * i), r.kpis[i].label.toUtf8().constData(), nullptr);
      worksheet_write_string(sheet, 6, lxw_col_t(2 * i), r.kpis[i].value.toUtf8().constData(), nullptr);
    }
    // Rows count from 0: with KPIs the headers stand in row 8 and the data starts in row 9,
    // without them in rows 5 and 6.
    const lxw_row_t header = r.kpis.isEmpty() ? 5 : 8;
    for (qsizetype j = 0; j < r.table.headers.size(); ++j)
      worksheet_write_string(sheet, header, lxw_col_t(j), r.table.headers[j].toUtf8().constData(), nullptr);
    lxw_row_t row = header + 1;
    // The data rows go out in ascending order, because constant-memory mode holds only the current
    // row and flushes it when a later one begins.
    for (const auto& cells : r.cells) {
      lxw_col_t column = 0;
      for (const Register::Cell& c : cells) {
        if (c.number)
          worksheet_write_number(sheet, row, column, c.value, nullptr);
        else
          worksheet_write_string(sheet, row, column, c.text.toUtf8().constData(), nullptr);
        ++column;
      }
      ++row;
    }
    // Closing assembles the file and frees the workbook with its sheet, so neither pointer may be
    // used afterwards and each run makes new ones.
    workbook_close(book);
  }
  state.counters["rows"] = double(r.cells.size());
}
BENCHMARK(BM_BareLibxlsxwriter)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
