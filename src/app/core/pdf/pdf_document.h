#pragma once

// Page formats and the PDF writer for layout trees: a tree becomes as many pages as its
// content needs, with tables cut between rows and their headers repeated.

#include "core/pdf/pdf_layout.h"

#include <QByteArray>
#include <QSizeF>

#include <functional>
#include <optional>
#include <vector>

namespace zelk::pdf {

struct PageSetup {
  QSizeF size;  // points
  Insets margins;
  // A roll page: one page as tall as the content plus the margins.
  bool heightFromContent = false;

  static PageSetup a4Portrait(double margin);
  static PageSetup a4Landscape(double margin);
  static PageSetup a5Portrait(double margin);
  // A sheet by its name ("A4", "A5", "Letter"; anything else is A4), turned sideways on request.
  static PageSetup sheet(const QString& name, bool landscape, double margin);
  // A receipt roll `widthMm` wide (the printable width of an 80 mm roll is 72 mm).
  static PageSetup roll(double widthMm, double margin);

  double contentWidth() const { return size.width() - margins.horizontal(); }
  double contentHeight() const { return size.height() - margins.vertical(); }
};

struct DocumentOptions {
  PageSetup page = PageSetup::a4Portrait(20);
  // Each page's part is painted as tall as the page's content area, so a frame spans the
  // page and flexible space pushes what follows it to the bottom.
  bool fillPage = false;
  QString title;
  // Content drawn at this size (below 1: smaller text and more of it on a page).
  double scale = 1;
  // Drawn over each page after its content, with the page's content rectangle.
  std::function<void(QPainter&, const QRectF&, int pageIndex, int pageCount)> overlay;
};

// The size of a node for a width, with its placement hints applied.
QSizeF measureNode(const NodePtr& node, double width);

// Cuts a tree into page parts that each fit `height` (an uncuttable part taller than a page
// gets a page of its own and is clipped there); the pages after the first may be given less.
std::vector<NodePtr> paginate(const NodePtr& body, double width, double height, std::optional<double> laterHeight = {});

// One document of a file: its content, and what heads each of its pages after the first.
struct DocumentPart {
  NodePtr body;
  NodePtr repeatedHeader;
};

// The page parts of a document and the page size they were made for: the same pages that
// writePdf writes, for painting onto a preview or a printer.
struct PagedDocument {
  QSizeF pageSize;
  std::vector<NodePtr> pages;
  // Per page: the header drawn above its part, or none.
  std::vector<NodePtr> headers;
};
PagedDocument layoutPages(const NodePtr& body, const DocumentOptions& options);
// Several documents one after the other, each starting on a page of its own; a roll is as
// long as the longest of them.
PagedDocument layoutPages(const std::vector<DocumentPart>& parts, const DocumentOptions& options);
void paintPage(QPainter& painter, const PagedDocument& doc, int index, const DocumentOptions& options);

QByteArray writePdf(const NodePtr& body, const DocumentOptions& options);
QByteArray writePdf(const std::vector<DocumentPart>& parts, const DocumentOptions& options);

}  // namespace zelk::pdf
