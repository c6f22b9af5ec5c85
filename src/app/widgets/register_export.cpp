/*
 * Turns a register's texts and rows into PDF bytes and builds the file names for them. registerPdf
 * assembles a tree of layout nodes, first the heading row and info line, then the table, stacks
 * them in one column and hands that to writePdf. The functions keep no state, so the result rests
 * on the arguments alone.
 */
#include "widgets/register_export.h"

#include "core/pdf/pdf_document.h"
#include "core/pdf/pdf_layout.h"
#include "services/pdf_invoice_service.h"
#include "utils/money_format.h"

#include <algorithm>

namespace zelk {

QByteArray registerPdf(const RegisterPdfTable& t, const std::optional<Business>& business) {
  using namespace pdf;
  const TextStyle base;
  std::vector<NodePtr> left{
      text(business ? business->name : QStringLiteral("My Business"), base.withSize(16).withBold())};
  if (business && business->gstin && !business->gstin->isEmpty())
    left.push_back(text(QStringLiteral("GSTIN: ") + *business->gstin, base.withSize(9)));
  RowStyle spread;
  // Keeps the heading level with the company name when a GSTIN line makes the left side taller.
  spread.crossAlign = CrossAlign::Start;
  NodePtr heading =
      row({flexed(column(left), 1), text(t.heading, base.withSize(14).withBold().withColor(QColor("#0D47A1")))}, spread);
  NodePtr info = text(t.infoLine, base.withSize(9).withColor(QColor("#616161")));

  const TextStyle headStyle = base.withSize(9).withBold();
  const TextStyle cell = base.withSize(8);
  // Column numbers count from 0, and the same test serves header and body, so a figure lines up
  // with its title.
  auto isRight = [&t](int c) { return std::find(t.rightAligned.begin(), t.rightAligned.end(), c) != t.rightAligned.end(); };
  TableRow head;
  for (int c = 0; c < t.headers.size(); ++c)
    head.cells.push_back(text(t.headers[c], isRight(c) ? headStyle.withAlign(Qt::AlignRight | Qt::AlignTop) : headStyle));
  std::vector<TableRow> body;
  body.reserve(t.rows.size());
  for (const QStringList& r : t.rows) {
    TableRow line;
    // Goes by the row's own length, while the columns are counted from the headers, so each row
    // should hold one text per header.
    for (int c = 0; c < r.size(); ++c)
      line.cells.push_back(text(r[c], isRight(c) ? cell.withAlign(Qt::AlignRight | Qt::AlignTop) : cell));
    body.push_back(std::move(line));
  }
  std::vector<TableColumn> columns;
  // A column without a flex gets 1.0: flexes {2, 1} with three headers give 2, 1 and 1.
  for (int c = 0; c < t.headers.size(); ++c)
    columns.push_back({-1, c < static_cast<int>(t.flexes.size()) ? t.flexes[static_cast<size_t>(c)] : 1.0});
  TableStyle style;
  style.gridColor = QColor("#E0E0E0");
  style.headerFill = QColor("#EEEEEE");
  NodePtr table = std::make_shared<TableNode>(std::move(columns), std::vector<TableRow>{head}, std::move(body), style);

  NodePtr doc = column({heading, rule(1, QColor("#BDBDBD")), spacer(0, 6), info, spacer(0, 10), table});
  DocumentOptions options;
  options.page = PageSetup::a4Landscape(20);
  options.title = t.title;
  return writePdf(doc, options);
}

QString registerPrintName(const QString& label) {
  return PdfInvoiceService::cleanFileStem(label, true) + QStringLiteral("_Register.pdf");
}

// The caller supplies the time, so the clock is not read here.
QString registerDownloadName(const QString& label, const QDateTime& now, const QString& extension) {
  return PdfInvoiceService::cleanFileStem(label, false) + QStringLiteral("_Register_") +
         now.toString(QStringLiteral("yyyyMMdd_HHmmss")) + extension;
}

}  // namespace zelk
