#include "core/pdf/pdf_document.h"

#include "core/pdf/text_layer_recorder.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

#include <cmath>

namespace zelk::pdf {

namespace {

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
PageSetup PageSetup::roll(double widthMm, double margin) {
  return {QSizeF(widthMm * kPointsPerMm, 0), Insets::all(margin), true};
}

std::vector<NodePtr> paginate(const NodePtr& body, double width, double height) {
  std::vector<NodePtr> pages;
  NodePtr rest = body;
  // Each cut gives a non-empty first part, so this ends; the bound guards against a node
  // that would hand back an empty one.
  for (int guard = 0; rest && guard < 10000; ++guard) {
    if (measureNode(rest, width).height() <= height + 0.01) {
      pages.push_back(rest);
      return pages;
    }
    auto parts = rest->split(width, height);
    if (!parts || !parts->first) {
      pages.push_back(rest);
      return pages;
    }
    pages.push_back(parts->first);
    rest = parts->second;
  }
  return pages;
}

PagedDocument layoutPages(const NodePtr& body, const DocumentOptions& options) {
  const PageSetup& page = options.page;
  PagedDocument doc;
  doc.pageSize = page.size;
  if (page.heightFromContent) {
    const double h = measureNode(body, page.contentWidth()).height();
    doc.pageSize.setHeight(std::ceil(h + page.margins.vertical()));
    doc.pages = {body};
  } else {
    doc.pages = paginate(body, page.contentWidth(), page.contentHeight());
  }
  return doc;
}

void paintPage(QPainter& painter, const PagedDocument& doc, int index, const DocumentOptions& options) {
  const Insets& m = options.page.margins;
  const QRectF content(m.left, m.top, doc.pageSize.width() - m.horizontal(), doc.pageSize.height() - m.vertical());
  const NodePtr& part = doc.pages[static_cast<size_t>(index)];
  double h = options.fillPage ? content.height() : std::min(content.height(), measureNode(part, content.width()).height());
  painter.save();
  painter.setClipRect(QRectF(QPointF(0, 0), doc.pageSize));
  part->paint(painter, QRectF(content.left(), content.top(), content.width(), h));
  if (options.overlay) options.overlay(painter, content, index, static_cast<int>(doc.pages.size()));
  painter.restore();
}

QByteArray writePdf(const NodePtr& body, const DocumentOptions& options) {
  const PagedDocument doc = layoutPages(body, options);
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  TextLayerRecorder textLayer;
  {
    const TextLayerRecorder::Scope recording(textLayer);
    QPdfWriter writer(&buffer);
    writer.setResolution(72);
    writer.setCreator("ZelkBooks");
    writer.setTitle(options.title);
    const QPageSize size(doc.pageSize, QPageSize::Point, QString(), QPageSize::ExactMatch);
    writer.setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter painter(&writer);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < static_cast<int>(doc.pages.size()); ++i) {
      if (i > 0) writer.newPage();
      textLayer.beginPage();
      paintPage(painter, doc, i, options);
    }
    painter.end();
  }
  return exactMediaBox(withTextLayer(buffer.data(), textLayer), doc.pageSize);
}

}  // namespace zelk::pdf
