/*
 * Lays out a report as a PDF: a title block, an optional band of key figures and a table.
 * generate() builds the node tree with layout() and the page settings with options(), both from
 * the same input, and hands them to the PDF writer. The number of table headers drives both
 * halves, as it sets the page orientation and the width of every body row.
 */
#include "services/report_pdf.h"

#include "models/date_format.h"
#include "services/report_period_text.h"

#include <stdexcept>

namespace zelk {

using namespace pdf;

namespace {

constexpr double kMargin = 20;
// Five headers still print in portrait; the sixth turns the page to landscape.
constexpr int kLandscapeFromColumns = 6;

}  // namespace

// Writes the rupee sign as letters, so "₹500" prints as "Rs.500". Names, figures and cells from
// the input go through this before they become text nodes, and new text from the input should too.
QString ReportPdf::printable(const QString& text) {
  if (!text.contains(u'₹')) return text;
  return QString(text).replace(u'₹', QStringLiteral("Rs."));
}

// Spaces and slashes in the report name become underscores, so it cannot add a folder to the path:
// "Stock A/B" starts the name as "Stock_A_B_Report_". The replacing is done on a copy, and the
// period label is added as it comes. The result also serves as the document title.
QString ReportPdf::fileName(const QString& report, const ReportDateFilter& period) {
  return QString(report).replace(u' ', u'_').replace(u'/', u'_') + QStringLiteral("_Report_") +
         periodFileLabel(period) + QStringLiteral(".pdf");
}

DocumentOptions ReportPdf::options(const ReportPdfInput& input) {
  DocumentOptions o;
  o.page = input.table.headers.size() < kLandscapeFromColumns ? PageSetup::a4Portrait(kMargin)
                                                                : PageSetup::a4Landscape(kMargin);
  o.title = fileName(input.report, input.period);
  return o;
}

NodePtr ReportPdf::layout(const ReportPdfInput& input) {
  const TextStyle base;
  const QColor navy(QStringLiteral("#0D47A1"));
  const QColor grey61(QStringLiteral("#616161"));
  const QColor grey75(QStringLiteral("#757575"));

  // A missing business and one with an empty name are treated alike, so the heading is never
  // blank.
  const QString name = input.business && !input.business->name.isEmpty() ? input.business->name
                                                                           : QStringLiteral("My Business");
  std::vector<NodePtr> left{text(printable(name), base.withSize(16).withBold().withColor(navy))};
  if (input.business && input.business->gstin && !input.business->gstin->isEmpty())
    left.push_back(text(printable(QStringLiteral("GSTIN: ") + *input.business->gstin), base.withSize(9).withColor(grey61)));
  left.push_back(spacer(0, 2));
  left.push_back(text(printable(input.report + QStringLiteral(" Report")),
                      base.withSize(13).withBold().withColor(QColor(QStringLiteral("#212121")))));
  left.push_back(text(printable(QStringLiteral("Period: ") + periodText(input.period, dayMonthYearFormat())),
                      base.withSize(8.5).withColor(grey75)));
  NodePtr generated = text(QStringLiteral("Generated: ") + formatGeneratedAt(input.generated),
                           base.withSize(8.5).withColor(grey75).withAlign(Qt::AlignRight | Qt::AlignVCenter));
  RowStyle titleRow;
  titleRow.crossAlign = CrossAlign::Center;
  titleRow.gap = 12;
  // Only the left column is flexed, so it takes the spare width and pushes the generated time to
  // the right edge.
  std::vector<NodePtr> blocks{row({flexed(column(left), 1), generated}, titleRow)};

  // Without key figures the whole band goes, its leading gap included, leaving just the gap before
  // the table.
  if (!input.kpis.isEmpty()) {
    blocks.push_back(spacer(0, 10));
    std::vector<NodePtr> boxes;
    BoxStyle boxStyle;
    boxStyle.fill = QColor(QStringLiteral("#F5F5F5"));
    boxStyle.borderColor = QColor(QStringLiteral("#E0E0E0"));
    boxStyle.borderWidth = 0.75;
    boxStyle.radius = 4;
    boxStyle.padding = Insets::all(6);
    for (const ReportKpi& k : input.kpis) {
      NodePtr inside = column({text(printable(k.label), base.withSize(7.5).withColor(grey61)), spacer(0, 2),
                               text(printable(k.value), base.withSize(10).withBold().withColor(navy))});
      // Two points of margin on either side of each box.
      boxes.push_back(flexed(row({spacer(2, 0), flexed(box(inside, boxStyle), 1), spacer(2, 0)}), 1));
    }
    RowStyle figures;
    // Stretches the boxes to a common height, so one whose text wraps does not stand taller than
    // its neighbours.
    figures.crossAlign = CrossAlign::Stretch;
    blocks.push_back(row(std::move(boxes), figures));
  }
  blocks.push_back(spacer(0, 12));

  const TextStyle headStyle =
      base.withSize(8).withBold().withColor(Qt::white).withAlign(Qt::AlignLeft | Qt::AlignVCenter);
  const TextStyle cellStyle = base.withSize(7.5).withColor(Qt::black).withAlign(Qt::AlignLeft | Qt::AlignVCenter);
  const qsizetype columns = input.table.headers.size();
  std::vector<TableRow> header{TableRow{}};
  for (const QString& h : input.table.headers) header[0].cells.push_back(text(printable(h), headStyle));
  // A table without headers still gets one blank header cell, to match the single column that the
  // table node below is given at the least.
  if (columns == 0) header[0].cells.push_back(text(QString(), headStyle));
  std::vector<TableRow> body;
  body.reserve(size_t(input.table.rows.size()));
  for (const QStringList& cells : input.table.rows) {
    TableRow r;
    r.cells.reserve(size_t(columns));
    // The headers decide the width, not the row. With three headers, a row of two cells gets a
    // blank third, and a row of five loses its last two.
    for (qsizetype j = 0; j < columns; ++j)
      r.cells.push_back(text(j < cells.size() ? printable(cells[j]) : QString(), cellStyle));
    body.push_back(std::move(r));
  }
  TableStyle tableStyle;
  tableStyle.gridColor = Qt::black;
  tableStyle.gridWidth = 0.5;
  tableStyle.cellPadding = Insets::symmetric(5, 4);
  tableStyle.headerFill = navy;
  tableStyle.centreCells = true;
  // The column list is sized by the same count as the cells, raised to 1 when there are no
  // headers. Header and body are moved in and must not be used after this.
  blocks.push_back(std::make_shared<TableNode>(std::vector<TableColumn>(size_t(std::max<qsizetype>(columns, 1))),
                                               std::move(header), std::move(body), tableStyle));
  return column(std::move(blocks));
}

// An empty result from the writer becomes an exception, so callers never receive empty bytes but
// must be ready to catch std::runtime_error.
QByteArray ReportPdf::generate(const ReportPdfInput& input) {
  QByteArray bytes = writePdf(layout(input), options(input));
  if (bytes.isEmpty()) throw std::runtime_error("the PDF could not be written");
  return bytes;
}

}  // namespace zelk
