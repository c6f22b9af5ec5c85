/*
 * Cuts layout trees into pages and paints them, either to PDF bytes or to a painter the caller
 * supplies. layoutPages picks the usable width and height from the options, lets paginate split
 * each part, and records a page part and a header for each page. paintPage then draws one entry of
 * that result, and writePdf calls it page by page. The same options must go to layout and
 * painting, because margins and scale are read again in both.
 */
#include "core/pdf/pdf_document.h"

#include "core/pdf/text_layer_recorder.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>

namespace zelk::pdf {

namespace {

// An inch is 72 points or 25.4 mm, so 210 mm becomes about 595.28 points.
constexpr double kPointsPerMm = 72.0 / 25.4;

QSizeF isoPoints(double widthMm, double heightMm) { return {widthMm * kPointsPerMm, heightMm * kPointsPerMm}; }

// The PDF writer rounds the media box to whole points (A4 becomes 595 x 842). The exact
// size is put back in place, padded to the same length so that every byte offset of the
// file stays valid.
QByteArray exactMediaBox(QByteArray pdf, const QSizeF& exact) {
  const QByteArray key = "/MediaBox [0 0 ";
  qsizetype at = 0;
  const QByteArray wanted = QByteArray("/MediaBox [0 0 ") + QByteArray::number(exact.width(), 'f', 6) + " " +
                            QByteArray::number(exact.height(), 'f', 6);
  // The replaced stretch ends before the closing bracket. A box whose text is too short to hold
  // the exact numbers keeps its rounded ones, since growing it would shift the offsets after it.
  while ((at = pdf.indexOf(key, at)) >= 0) {
    const qsizetype end = pdf.indexOf(']', at);
    if (end < 0) break;
    const qsizetype length = end - at;
    if (wanted.size() <= length) {
      QByteArray replacement = wanted;
      replacement.append(QByteArray(length - wanted.size(), ' '));
      pdf.replace(at, length, replacement);
    }
    at = end;
  }
  return pdf;
}

}  // namespace

PageSetup PageSetup::a4Portrait(double margin) { return {isoPoints(210, 297), Insets::all(margin), false}; }
PageSetup PageSetup::a4Landscape(double margin) { return {isoPoints(297, 210), Insets::all(margin), false}; }
PageSetup PageSetup::a5Portrait(double margin) { return {isoPoints(148, 210), Insets::all(margin), false}; }
PageSetup PageSetup::sheet(const QString& name, bool landscape, double margin) {
  QSizeF size = isoPoints(210, 297);
  if (name == QLatin1String("A5")) size = isoPoints(148, 210);
  if (name == QLatin1String("Letter")) size = QSizeF(612, 792);
  return {landscape ? size.transposed() : size, Insets::all(margin), false};
}
PageSetup PageSetup::roll(double widthMm, double margin) {
  return {QSizeF(widthMm * kPointsPerMm, 0), Insets::all(margin), true};
}

// Takes as much of the tree as fits, then goes on with what split left over. With a height of 800
// and later pages of 700, an evenly divisible body of 2000 gives parts of 800, 700 and 500.
std::vector<NodePtr> paginate(const NodePtr& body, double width, double height, std::optional<double> laterHeight) {
  std::vector<NodePtr> pages;
  NodePtr rest = body;
  // Each cut gives a non-empty first part, so this ends; the bound guards against a node
  // that would hand back an empty one.
  for (int guard = 0; rest && guard < 10000; ++guard) {
    const double room = pages.empty() || !laterHeight ? height : *laterHeight;
    // The 0.01 absorbs rounding in summed heights, so content that exactly fills a page is not
    // cut.
    if (measureNode(rest, width).height() <= room + 0.01) {
      pages.push_back(rest);
      return pages;
    }
    auto parts = rest->split(width, room);
    if (!parts || !parts->first) {
      pages.push_back(rest);
      return pages;
    }
    pages.push_back(parts->first);
    rest = parts->second;
  }
  return pages;
}

namespace {

// The gap between a repeated header and the page's part under it.
constexpr double kHeaderGap = 6;

double headerRoom(const NodePtr& header, double width) {
  return header ? measureNode(header, width).height() + kHeaderGap : 0;
}

}  // namespace

PagedDocument layoutPages(const NodePtr& body, const DocumentOptions& options) {
  return layoutPages(std::vector<DocumentPart>{{body, nullptr}}, options);
}

PagedDocument layoutPages(const std::vector<DocumentPart>& parts, const DocumentOptions& options) {
  const PageSetup& page = options.page;
  // Layout happens in unscaled units: at scale 0.5 a content width of 500 points is laid out as
  // 1000 and shrunk when painted. Zero or a negative scale counts as 1.
  const double scale = options.scale > 0 ? options.scale : 1;
  const double width = page.contentWidth() / scale;
  PagedDocument doc;
  doc.pageSize = page.size;
  // A roll is never cut, so each part is one page without a repeated header. Heights are scaled
  // back to points before the margins, which are not scaled, are added.
  if (page.heightFromContent) {
    double tallest = 0;
    for (const DocumentPart& part : parts) {
      tallest = std::max(tallest, measureNode(part.body, width).height() * scale);
      doc.pages.push_back(part.body);
      doc.headers.push_back(nullptr);
    }
    doc.pageSize.setHeight(std::ceil(tallest + page.margins.vertical()));
    return doc;
  }
  const double height = page.contentHeight() / scale;
  for (const DocumentPart& part : parts) {
    const double room = headerRoom(part.repeatedHeader, width);
    std::optional<double> later;
    // A header that would take half the page or more is not repeated; later then stays empty and
    // the following pages keep their full height.
    if (part.repeatedHeader && room < height / 2) later = height - room;
    const std::vector<NodePtr> pages = paginate(part.body, width, height, later);
    for (size_t i = 0; i < pages.size(); ++i) {
      doc.pages.push_back(pages[i]);
      doc.headers.push_back(i > 0 && later ? part.repeatedHeader : nullptr);
    }
  }
  return doc;
}

// The index must be that of an existing page. The outer save holds the clip to the page, the inner
// one the shift and scale, so the overlay draws in page points but is still clipped.
void paintPage(QPainter& painter, const PagedDocument& doc, int index, const DocumentOptions& options) {
  const Insets& m = options.page.margins;
  const double scale = options.scale > 0 ? options.scale : 1;
  const QRectF content(m.left, m.top, doc.pageSize.width() - m.horizontal(), doc.pageSize.height() - m.vertical());
  const size_t at = static_cast<size_t>(index);
  const NodePtr& part = doc.pages[at];
  const NodePtr header = at < doc.headers.size() ? doc.headers[at] : nullptr;
  const double width = content.width() / scale;
  const double room = headerRoom(header, width);
  const double available = content.height() / scale - room;
  // Without fillPage a part is painted at its own height, yet never taller than the room left
  // under the header.
  const double h = options.fillPage ? available : std::min(available, measureNode(part, width).height());
  painter.save();
  painter.setClipRect(QRectF(QPointF(0, 0), doc.pageSize));
  painter.save();
  painter.translate(content.topLeft());
  painter.scale(scale, scale);
  if (header) header->paint(painter, QRectF(0, 0, width, room - kHeaderGap));
  part->paint(painter, QRectF(0, room, width, h));
  painter.restore();
  if (options.overlay) options.overlay(painter, content, index, static_cast<int>(doc.pages.size()));
  painter.restore();
}

QByteArray writePdf(const NodePtr& body, const DocumentOptions& options) {
  return writePdf(std::vector<DocumentPart>{{body, nullptr}}, options);
}

QByteArray writePdf(const std::vector<DocumentPart>& parts, const DocumentOptions& options) {
  const PagedDocument doc = layoutPages(parts, options);
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  TextLayerRecorder textLayer;
  {
    const TextLayerRecorder::Scope recording(textLayer);
    QPdfWriter writer(&buffer);
    // At 72 dots per inch one painter unit is one point, the unit the layout uses.
    writer.setResolution(72);
    writer.setCreator("ZelkBooks");
    writer.setTitle(options.title);
    const QPageSize size(doc.pageSize, QPageSize::Point, QString(), QPageSize::ExactMatch);
    writer.setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter painter(&writer);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < static_cast<int>(doc.pages.size()); ++i) {
      // The writer opens with its first page in place, so a new one is asked for only from the
      // second on.
      if (i > 0) writer.newPage();
      textLayer.beginPage();
      paintPage(painter, doc, i, options);
    }
    // Painting must end, and the writer go out of scope, before the buffer is read; until then the
    // PDF is incomplete.
    painter.end();
  }
  return exactMediaBox(withTextLayer(buffer.data(), textLayer), doc.pageSize);
}

}  // namespace zelk::pdf
