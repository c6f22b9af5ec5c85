#pragma once

// A small layout tree for printed documents. A tree is measured for a width, then painted
// into a rectangle, so the same tree serves the PDF writer, an on-screen preview and a
// printer. All lengths are PDF points; text is laid out for a 72 dpi device.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QPaintDevice;

namespace zelk::pdf {

struct Insets {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;

  static Insets all(double v) { return {v, v, v, v}; }
  static Insets symmetric(double horizontal, double vertical) {
    return {horizontal, vertical, horizontal, vertical};
  }
  double horizontal() const { return left + right; }
  double vertical() const { return top + bottom; }
};

struct TextStyle {
  double size = 8;
  bool bold = false;
  bool italic = false;
  QColor color = Qt::black;
  // Horizontal and vertical alignment inside the rectangle the text is painted in.
  Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
  // 0 for as many lines as the text needs.
  int maxLines = 0;
  // With maxLines 1: a text too wide for its line ends in an ellipsis.
  bool ellipsis = false;
  double lineSpacing = 1.0;

  TextStyle withSize(double s) const { TextStyle t = *this; t.size = s; return t; }
  TextStyle withBold(bool b = true) const { TextStyle t = *this; t.bold = b; return t; }
  TextStyle withColor(const QColor& c) const { TextStyle t = *this; t.color = c; return t; }
  TextStyle withAlign(Qt::Alignment a) const { TextStyle t = *this; t.align = a; return t; }
  TextStyle oneLine() const { TextStyle t = *this; t.maxLines = 1; t.ellipsis = true; return t; }
};

class Node;
using NodePtr = std::shared_ptr<Node>;
using Split = std::pair<NodePtr, NodePtr>;

class Node {
 public:
  virtual ~Node() = default;

  // The size the node wants when it may use at most `width`. The height is the least it
  // needs; containers may paint it taller.
  virtual QSizeF measure(double width) = 0;
  virtual void paint(QPainter& painter, const QRectF& rect) = 0;
  // Cuts the node in two so that the first part fits into `height` at `width`; nothing
  // when the node cannot be cut there (the caller then moves it whole).
  virtual std::optional<Split> split(double width, double height) {
    (void)width;
    (void)height;
    return std::nullopt;
  }

  // Placement hints read by rows and columns.
  double flex = 0;          // share of the free width (row) or free height (column)
  double fixedWidth = -1;   // exact width in a row (or any parent that honours it)
  double fixedHeight = -1;  // exact height
  double minHeight = 0;
  // In a column cut over pages: goes to the next page together with the child before it.
  bool keepWithPrevious = false;
};

// The device whose resolution every measurement uses (72 dpi, one unit per point).
QPaintDevice* measureDevice();
// The fonts of printed documents; packaged fonts are loaded on first use.
QFont documentFont(double size, bool bold = false, bool italic = false);

class TextNode : public Node {
 public:
  TextNode(QString text, TextStyle style);
  QSizeF measure(double width) override;
  void paint(QPainter& painter, const QRectF& rect) override;
  const QString& text() const { return text_; }

 private:
  struct Laid {
    QSizeF size;
    QString shown;
  };
  const Laid& layoutFor(double width);

  QString text_;
  TextStyle style_;
  std::map<double, Laid> cache_;
};

class SpacerNode : public Node {
 public:
  SpacerNode(double width, double height) : width_(width), height_(height) {}
  QSizeF measure(double width) override;
  void paint(QPainter&, const QRectF&) override {}

 private:
  double width_;
  double height_;
};

// A horizontal line across the width (or, vertical, a line down the height).
class RuleNode : public Node {
 public:
  RuleNode(double thickness, QColor color, bool dashed = false, bool vertical = false)
      : thickness_(thickness), color_(std::move(color)), dashed_(dashed), vertical_(vertical) {}
  QSizeF measure(double width) override;
  void paint(QPainter& painter, const QRectF& rect) override;

 private:
  double thickness_;
  QColor color_;
  bool dashed_;
  bool vertical_;
};

struct BoxStyle {
  QColor fill;  // invalid: no fill
  QColor borderColor = Qt::black;
  double borderWidth = 0;
  double radius = 0;
  Insets padding;
};

class BoxNode : public Node {
 public:
  BoxNode(NodePtr child, BoxStyle style) : child_(std::move(child)), style_(std::move(style)) {}
  QSizeF measure(double width) override;
  void paint(QPainter& painter, const QRectF& rect) override;
  std::optional<Split> split(double width, double height) override;

 private:
  Insets insets() const;
  NodePtr child_;
  BoxStyle style_;
};

enum class MainAlign { Start, Center, End, SpaceBetween };
enum class CrossAlign { Start, Center, End, Stretch };

struct RowStyle {
  double gap = 0;
  MainAlign mainAlign = MainAlign::Start;
  CrossAlign crossAlign = CrossAlign::Start;
  // Vertical rules between the children, drawn in the middle of each gap.
  double dividerWidth = 0;
  QColor dividerColor = Qt::black;
};

class RowNode : public Node {
 public:
  RowNode(std::vector<NodePtr> children, RowStyle style)
      : children_(std::move(children)), style_(std::move(style)) {}
  QSizeF measure(double width) override;
  void paint(QPainter& painter, const QRectF& rect) override;

 private:
  std::vector<double> widths(double width);
  std::vector<NodePtr> children_;
  RowStyle style_;
};

struct ColumnStyle {
  double gap = 0;
  CrossAlign crossAlign = CrossAlign::Stretch;
  // Spreads the children over a taller rectangle instead of stacking them at the top.
  bool spread = false;
};

class ColumnNode : public Node {
 public:
  ColumnNode(std::vector<NodePtr> children, ColumnStyle style)
      : children_(std::move(children)), style_(std::move(style)) {}
  QSizeF measure(double width) override;
  void paint(QPainter& painter, const QRectF& rect) override;
  std::optional<Split> split(double width, double height) override;

 private:
  std::vector<NodePtr> children_;
  ColumnStyle style_;
};

struct TableColumn {
  double fixed = -1;  // exact width, or
  double share = 1;   // share of what the fixed columns leave
};

struct TableRow {
  std::vector<NodePtr> cells;
  QColor fill;                    // invalid: none (or the alternating fill)
  bool keepWithPrevious = false;  // never starts a page (a totals row)
};

struct TableStyle {
  QColor gridColor = Qt::black;
  double gridWidth = 0.5;
  bool outerBorder = true;
  bool innerHorizontal = true;
  bool innerVertical = true;
  Insets cellPadding = Insets::symmetric(4, 3);
  QColor headerFill;
  QColor alternateFill;  // fill of every second body row
  // Cells are centred vertically in their row.
  bool centreCells = true;
};

// A table whose body flows over pages with its header rows repeated on each.
class TableNode : public Node {
 public:
  TableNode(std::vector<TableColumn> columns, std::vector<TableRow> header,
            std::vector<TableRow> body, TableStyle style);
  QSizeF measure(double width) override;
  void paint(QPainter& painter, const QRectF& rect) override;
  std::optional<Split> split(double width, double height) override;

 private:
  std::vector<double> columnWidths(double width) const;
  double rowHeight(const TableRow& row, const std::vector<double>& widths);
  void paintRow(QPainter& painter, const TableRow& row, const std::vector<double>& widths,
                double x, double y, double h, const QColor& fill);

  std::vector<TableColumn> columns_;
  std::vector<TableRow> header_;
  std::vector<TableRow> body_;
  TableStyle style_;
  int firstBodyIndex_ = 0;  // position of body_[0] in the whole table, for alternating fills
};

enum class ImageFit { Cover, Contain };

class ImageNode : public Node {
 public:
  ImageNode(QImage image, double width, double height, ImageFit fit, double radius = 0);
  QSizeF measure(double width) override;
  void paint(QPainter& painter, const QRectF& rect) override;

 private:
  QImage image_;
  double width_;
  double height_;
  ImageFit fit_;
  double radius_;
};

// A QR code drawn as vector squares, error-correction level L, no quiet zone (the layout
// leaves white space around it).
class QrNode : public Node {
 public:
  QrNode(const QString& text, double size, QColor color = Qt::black);
  QSizeF measure(double width) override;
  void paint(QPainter& painter, const QRectF& rect) override;
  bool valid() const { return modules_ > 0; }

 private:
  double size_;
  QColor color_;
  int modules_ = 0;
  std::vector<unsigned char> dark_;
};

// A child painted into a rectangle and something drawn over it (a stamp, a watermark).
class OverlayNode : public Node {
 public:
  OverlayNode(NodePtr base, NodePtr over, Qt::Alignment align)
      : base_(std::move(base)), over_(std::move(over)), align_(align) {}
  QSizeF measure(double width) override { return base_->measure(width); }
  void paint(QPainter& painter, const QRectF& rect) override;

 private:
  NodePtr base_;
  NodePtr over_;
  Qt::Alignment align_;
};

// Shorthands for building trees.
NodePtr text(const QString& s, const TextStyle& style);
NodePtr spacer(double width, double height);
NodePtr flexSpacer(double flex = 1);
NodePtr rule(double thickness, const QColor& color, bool dashed = false);
NodePtr box(NodePtr child, const BoxStyle& style);
NodePtr row(std::vector<NodePtr> children, const RowStyle& style = {});
NodePtr column(std::vector<NodePtr> children, const ColumnStyle& style = {});
NodePtr image(const QImage& img, double width, double height, ImageFit fit, double radius = 0);
NodePtr qr(const QString& text, double size, const QColor& color = Qt::black);
// Sets a placement hint and hands the node back, for use inside initialiser lists.
NodePtr flexed(NodePtr node, double flex);
NodePtr fixedWidth(NodePtr node, double width);
NodePtr fixedHeight(NodePtr node, double height);
NodePtr minHeight(NodePtr node, double height);
NodePtr keepWithPrevious(NodePtr node);

}  // namespace zelk::pdf
