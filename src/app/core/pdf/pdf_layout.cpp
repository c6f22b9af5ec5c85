/*
 * Measures, paints and cuts the nodes of a layout tree, working in points. A parent asks
 * measureNode for each child's size, hands the child a rectangle in paint, and uses split when
 * content has to go on to another page. Sizes are worked out again while painting, so measure and
 * paint must agree on fonts, widths and gaps. Text is measured and drawn with the same fonts on
 * one shared 72 dpi device, which keeps line breaks equal in both. The short functions at the end
 * build nodes and set the hints their parents read.
 */
#include "core/pdf/pdf_layout.h"

#include "core/pdf/pdf_document.h"
#include "core/pdf/text_layer_recorder.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPainterPath>
#include <QTextLayout>

#include <dlfcn.h>
#include <qrencode.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numeric>

namespace zelk::pdf {

namespace {

// Where the fonts packaged with the application are: the "fonts" folder beside the library.
QString packagedFontDir() {
  // dladdr looks up the loaded binary that contains this very function, so the folder follows that
  // binary and not the working directory.
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&packagedFontDir), &info) && info.dli_fname) {
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath() + "/fonts";
  }
  return {};
}

// Runs once per process, and other threads wait until it is finished. Each file is taken from the
// first folder where it exists and loads; one found nowhere is passed over without an error.
void loadFonts() {
  static std::once_flag once;
  std::call_once(once, [] {
    static const char* const kFiles[] = {
        "NotoSans-Regular.ttf",        "NotoSans-Bold.ttf",
        "NotoSans-Italic.ttf",         "NotoSansDevanagari-Regular.ttf",
        "NotoSansDevanagari-Bold.ttf", "NotoSansBengali-Regular.ttf",
        "NotoSansBengali-Bold.ttf",    "NotoSansGujarati-Regular.ttf",
        "NotoSansGujarati-Bold.ttf",   "NotoSansGurmukhi-Regular.ttf",
        "NotoSansGurmukhi-Bold.ttf",   "NotoSansOriya-Regular.ttf",
        "NotoSansOriya-Bold.ttf",      "NotoSansTamil-Regular.ttf",
        "NotoSansTamil-Bold.ttf",      "NotoSansTelugu-Regular.ttf",
        "NotoSansTelugu-Bold.ttf",     "NotoSansKannada-Regular.ttf",
        "NotoSansKannada-Bold.ttf",    "NotoSansMalayalam-Regular.ttf",
        "NotoSansMalayalam-Bold.ttf",  "DejaVuSans.ttf",
        "DejaVuSans-Bold.ttf",
    };
    // A build run from its tree has the copies beside the library; a machine without them
    // still has the system packages the copies came from.
    const QStringList dirs = {packagedFontDir(), "/usr/share/fonts/truetype/noto",
                              "/usr/share/fonts/truetype/dejavu"};
    for (const char* file : kFiles) {
      for (const QString& dir : dirs) {
        if (dir.isEmpty()) continue;
        const QString path = dir + "/" + QString::fromLatin1(file);
        if (QFileInfo::exists(path) && QFontDatabase::addApplicationFont(path) >= 0) break;
      }
    }
  });
}

constexpr double kHuge = 1e6;

}  // namespace

// One pixel is one point here: 72 / 0.0254 rounds to 2835 dots per metre, which is 72 dpi. The
// image is static and shared, so callers must not delete it.
QPaintDevice* measureDevice() {
  static QImage device = [] {
    QImage img(1, 1, QImage::Format_ARGB32);
    const int dotsPerMetre = qRound(72 / 0.0254);
    img.setDotsPerMeterX(dotsPerMetre);
    img.setDotsPerMeterY(dotsPerMetre);
    return img;
  }();
  return &device;
}

QFont documentFont(double size, bool bold, bool italic) {
  // The families named below can only be found once the packaged files are registered.
  loadFonts();
  QFont font;
  // Latin text and the rupee sign from Noto Sans; names in the scripts of the app's languages
  // from its bundled companions, never from whatever the machine has; DejaVu for whatever
  // symbol they lack.
  font.setFamilies({"Noto Sans", "Noto Sans Devanagari", "Noto Sans Bengali", "Noto Sans Gujarati",
                    "Noto Sans Gurmukhi", "Noto Sans Oriya", "Noto Sans Tamil", "Noto Sans Telugu", "Noto Sans Kannada",
                    "Noto Sans Malayalam", "DejaVu Sans"});
  font.setPointSizeF(size);
  font.setBold(bold);
  font.setItalic(italic);
  // Hinting would fit glyph widths to the pixel grid, and text would then no longer scale evenly
  // from the 72 dpi layout.
  font.setHintingPreference(QFont::PreferNoHinting);
  // No cosmetic shaping: Latin ligatures ("ff", "fi") would be handed back by text readers
  // as single ligature characters ("Round Oﬀ"); scripts that need shaping keep it.
  font.setStyleStrategy(QFont::PreferNoShaping);
  // Binding the font to the measuring device fixes how many units a point is, whatever the
  // screen's resolution.
  return QFont(font, measureDevice());
}

// Applies the hints around the node's own measure. A fixed width of 200 in a space of 150 is
// measured at 150 but still reported as 200. The minimum height comes last, so it also wins over a
// smaller fixed height: fixed 10 with minimum 30 gives 30. A negative fixed size means none is
// set.
QSizeF measureNode(const NodePtr& node, double width) {
  double w = node->fixedWidth >= 0 ? std::min(node->fixedWidth, width) : width;
  QSizeF s = node->measure(w);
  if (node->fixedWidth >= 0) s.setWidth(node->fixedWidth);
  if (node->fixedHeight >= 0) s.setHeight(node->fixedHeight);
  s.setHeight(std::max(s.height(), node->minHeight));
  return s;
}

namespace {

// Gives both parts of a cut node the hints that place it in its parent. The fixed height is not
// passed on.
void copyHints(const Node& from, Node& to) {
  to.flex = from.flex;
  to.fixedWidth = from.fixedWidth;
  to.minHeight = 0;  // a part of a cut node is as tall as its own content
  to.keepWithPrevious = from.keepWithPrevious;
}

// Lays the text out line by line at `width`; returns the height used.
double runLayout(QTextLayout& layout, double width, const TextStyle& style, bool wrap, double* naturalWidth) {
  QTextOption option;
  // Design metrics keep advances unrounded, so line widths do not depend on the device's pixels.
  option.setUseDesignMetrics(true);
  option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
  option.setAlignment(style.align & Qt::AlignHorizontal_Mask);
  layout.setTextOption(option);
  layout.beginLayout();
  double y = 0;
  double natural = 0;
  int lines = 0;
  for (;;) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    // The width must be set before the height is read, as it decides which text, and so which
    // fonts, the line holds.
    line.setLineWidth(width);
    line.setPosition(QPointF(0, y));
    y += line.height() * style.lineSpacing;
    natural = std::max(natural, line.naturalTextWidth());
    ++lines;
    // Text past the line limit gets no line at all, so it is neither counted in the height nor
    // drawn. A limit of zero or less means no limit.
    if (style.maxLines > 0 && lines >= style.maxLines) break;
  }
  layout.endLayout();
  if (naturalWidth) *naturalWidth = natural;
  return y;
}

}  // namespace

// ---- text

namespace {

// Characters whose glyphs Qt's writer maps back one by one in reading order; any other
// script is shaped (reordered, joined) and needs its word marked with its characters.
bool readsBackAsDrawn(QChar c) {
  // Everything below the combining marks, such as Latin letters, digits and common punctuation, is
  // answered without a script lookup.
  if (c.unicode() < 0x0300) return true;
  const QChar::Script script = c.script();
  return script == QChar::Script_Latin || script == QChar::Script_Common || script == QChar::Script_Inherited;
}

// Draws each line as glyph runs: the words of shaped scripts on their own, each noted with
// its text, and what lies between them as it is.
void drawWithTextLayer(QPainter& painter, const QTextLayout& layout, const QPointF& origin,
                       TextLayerRecorder& recorder) {
  // Positions in the lines refer to the layout's own text, which may be shortened, so words must
  // be cut from this string.
  const QString& text = layout.text();
  auto drawRange = [&](const QTextLine& line, int from, int length, const QString& actualText) {
    if (length <= 0) return;
    int blocks = 0;
    // The line's runs come in the order they stand on the line; the layout's own would be
    // grouped by font, so a bracket in another face than its word would read after it.
    for (const QGlyphRun& run : line.glyphRuns(from, length)) {
      // Only runs that are really drawn are counted, as the count passed to the recorder has to
      // match the glyph runs in the output.
      if (run.glyphIndexes().isEmpty()) continue;
      painter.drawGlyphRun(origin, run);
      ++blocks;
    }
    recorder.add(blocks, actualText);
  };
  for (int i = 0; i < layout.lineCount(); ++i) {
    const QTextLine line = layout.lineAt(i);
    const int end = line.textStart() + line.textLength();
    int plainFrom = line.textStart();
    int at = plainFrom;
    // Plain text is gathered until a shaped word turns up. In "a X b" with X shaped, the calls
    // cover "a ", then X with its text, then " b", which keeps the drawing in text order.
    while (at < end) {
      if (text[at].isSpace()) {
        ++at;
        continue;
      }
      // The loop below steps wordEnd inside its first operand. That operand must stay in front of
      // the ||, or a word already found to be shaped would stop advancing and the loop would not
      // end.
      int wordEnd = at;
      bool shaped = false;
      while (wordEnd < end && !text[wordEnd].isSpace()) shaped = !readsBackAsDrawn(text[wordEnd++]) || shaped;
      if (shaped) {
        // The plain stretch is drawn without a text of its own; drawRange skips it when two shaped
        // words leave nothing between them.
        drawRange(line, plainFrom, at - plainFrom, QString());
        drawRange(line, at, wordEnd - at, text.mid(at, wordEnd - at));
        plainFrom = wordEnd;
      }
      at = wordEnd;
    }
    // What follows the last shaped word is still undrawn here; on a line without such words this
    // is the whole line.
    drawRange(line, plainFrom, end - plainFrom, QString());
  }
}

}  // namespace

TextNode::TextNode(QString text, TextStyle style) : text_(std::move(text)), style_(std::move(style)) {}

const TextNode::Laid& TextNode::layoutFor(double width) {
  auto found = cache_.find(width);
  if (found != cache_.end()) return found->second;
  const QFont font = documentFont(style_.size, style_.bold, style_.italic);
  QString shown = text_;
  // The text layout breaks lines at the Unicode line separator, while a bare newline character
  // would not start a new line.
  shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
  bool wrap = true;
  // A single line with an ellipsis shows just the text up to its first line break, shortened to
  // the width. Wrapping is then turned off, so the dots cannot land on a second line.
  if (style_.maxLines == 1 && style_.ellipsis) {
    const qsizetype br = shown.indexOf(QChar::LineSeparator);
    if (br >= 0) shown.truncate(br);
    shown = QFontMetricsF(font, measureDevice()).elidedText(shown, Qt::ElideRight, width);
    wrap = false;
  }
  QTextLayout layout(shown, font, measureDevice());
  double natural = 0;
  double height = runLayout(layout, width, style_, wrap, &natural);
  // Empty text keeps the height of one line, so an empty field does not make its row collapse.
  if (shown.isEmpty()) height = QFontMetricsF(font, measureDevice()).height() * style_.lineSpacing;
  // A little slack over the natural width, so that laying the text out again at the width
  // reported here breaks its lines at the same places.
  Laid laid{QSizeF(std::min(std::ceil(natural) + 0.5, width), height), shown};
  return cache_.emplace(width, std::move(laid)).first->second;
}

QSizeF TextNode::measure(double width) { return layoutFor(width).size; }

// Lays out the string stored by layoutFor, so shortened text is not shortened again. The width is
// that of the rectangle, which may differ from the one measured before; layoutFor then adds an
// entry for it.
void TextNode::paint(QPainter& painter, const QRectF& rect) {
  const Laid& laid = layoutFor(rect.width());
  if (laid.shown.isEmpty()) return;
  const QFont font = documentFont(style_.size, style_.bold, style_.italic);
  QTextLayout layout(laid.shown, font, measureDevice());
  // Must be the same condition as in layoutFor, or the painted lines would differ from the
  // measured ones.
  const bool wrap = !(style_.maxLines == 1 && style_.ellipsis);
  const double height = runLayout(layout, rect.width(), style_, wrap, nullptr);
  double y = rect.top();
  // Text 12 high in a rectangle of 30 starts 9 below the top when centred and 18 below it when set
  // to the bottom.
  if (style_.align & Qt::AlignVCenter) y += (rect.height() - height) / 2;
  else if (style_.align & Qt::AlignBottom) y += rect.height() - height;
  painter.save();
  painter.setPen(style_.color);
  // A recorder is active while writePdf runs its recording scope; elsewhere the layout draws
  // itself in the usual way.
  if (TextLayerRecorder* recorder = TextLayerRecorder::active()) {
    drawWithTextLayer(painter, layout, QPointF(rect.left(), y), *recorder);
  } else {
    layout.draw(&painter, QPointF(rect.left(), y));
  }
  painter.restore();
}

// ---- spacer and rule

QSizeF SpacerNode::measure(double width) { return {std::min(width_, width), height_}; }

// A vertical rule reports no height, so it does not make its row taller; paint draws it as long as
// the rectangle it is given.
QSizeF RuleNode::measure(double width) {
  return vertical_ ? QSizeF(thickness_, 0) : QSizeF(width, thickness_);
}

void RuleNode::paint(QPainter& painter, const QRectF& rect) {
  painter.save();
  QPen pen(color_, thickness_);
  // Flat caps end the line exactly at the rectangle, where square ones would stick out by half the
  // thickness.
  pen.setCapStyle(Qt::FlatCap);
  // Dash lengths count in pen widths: at a thickness of 0.5 the dashes are 1.5 points and the gaps
  // 1.
  if (dashed_) pen.setDashPattern({3, 2});
  painter.setPen(pen);
  if (vertical_) {
    // The pen spreads evenly to both sides of its line, so the line runs through the middle of the
    // rectangle.
    const double x = rect.left() + rect.width() / 2;
    painter.drawLine(QPointF(x, rect.top()), QPointF(x, rect.bottom()));
  } else {
    const double y = rect.top() + rect.height() / 2;
    painter.drawLine(QPointF(rect.left(), y), QPointF(rect.right(), y));
  }
  painter.restore();
}

// ---- box

Insets BoxNode::insets() const {
  // The border takes space of its own beside the padding: padding 4 with a border of 1 moves the
  // child in by 5. Measure, paint and split share this sum, so they agree on the child's room.
  const double b = style_.borderWidth;
  return {style_.padding.left + b, style_.padding.top + b, style_.padding.right + b, style_.padding.bottom + b};
}

// A box is as large as its child plus the insets; without a child only the insets remain. The
// clamp keeps a very narrow box from asking for a negative width.
QSizeF BoxNode::measure(double width) {
  const Insets in = insets();
  const QSizeF inner = child_ ? measureNode(child_, std::max(0.0, width - in.horizontal())) : QSizeF();
  return {inner.width() + in.horizontal(), inner.height() + in.vertical()};
}

void BoxNode::paint(QPainter& painter, const QRectF& rect) {
  painter.save();
  const double b = style_.borderWidth;
  // The border is drawn inside the rectangle, so boxes side by side do not overlap.
  const QRectF edge = rect.adjusted(b / 2, b / 2, -b / 2, -b / 2);
  QPainterPath path;
  if (style_.radius > 0) path.addRoundedRect(edge, style_.radius, style_.radius);
  else path.addRect(edge);
  // The fill goes first, since it reaches under the inner half of the border and would otherwise
  // cover it. An invalid colour means no fill.
  if (style_.fill.isValid()) painter.fillPath(path, style_.fill);
  if (b > 0) {
    painter.setPen(QPen(style_.borderColor, b));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
  }
  painter.restore();
  if (child_) {
    const Insets in = insets();
    child_->paint(painter, rect.adjusted(in.left, in.top, -in.right, -in.bottom));
  }
}

// Cuts the child and wraps each part in a box of the same style, so both pages show a closed frame
// with padding. The child therefore gets the height less both insets: 90 of 100 when each is 5. A
// box without a child, or with one that cannot be cut, stays whole.
std::optional<Split> BoxNode::split(double width, double height) {
  if (!child_) return std::nullopt;
  const Insets in = insets();
  auto parts = child_->split(width - in.horizontal(), height - in.vertical());
  if (!parts) return std::nullopt;
  auto first = std::make_shared<BoxNode>(parts->first, style_);
  auto rest = std::make_shared<BoxNode>(parts->second, style_);
  copyHints(*this, *first);
  copyHints(*this, *rest);
  return Split{first, rest};
}

// ---- row

std::vector<double> RowNode::widths(double width) {
  // Shares the width in three passes: fixed children, then those of natural width, then flexible
  // ones. With 300 points, two gaps of 10, a fixed 100 and a natural 60, 180 are used and a single
  // flexible child gets 120. A fixed width takes precedence over flex.
  const size_t n = children_.size();
  std::vector<double> w(n, 0);
  double used = style_.gap * (n > 1 ? n - 1 : 0);
  double flexTotal = 0;
  for (size_t i = 0; i < n; ++i) {
    if (children_[i]->fixedWidth >= 0) {
      w[i] = children_[i]->fixedWidth;
      used += w[i];
    } else if (children_[i]->flex > 0) {
      flexTotal += children_[i]->flex;
    }
  }
  for (size_t i = 0; i < n; ++i) {
    const NodePtr& c = children_[i];
    if (c->fixedWidth >= 0 || c->flex > 0) continue;
    // Natural children are measured in order within what is still left, so an earlier one can
    // leave less for a later one.
    w[i] = measureNode(c, std::max(0.0, width - used)).width();
    used += w[i];
  }
  // When the others already fill the row, nothing is left and flexible children get a width of
  // zero.
  const double free = std::max(0.0, width - used);
  for (size_t i = 0; i < n; ++i) {
    // The total is above zero whenever this condition holds, as the first pass added the flex of
    // exactly these children.
    if (children_[i]->fixedWidth < 0 && children_[i]->flex > 0) w[i] = free * children_[i]->flex / flexTotal;
  }
  return w;
}

// Each child is measured at the width it will really get, because wrapped text changes height with
// it. The row reports the full width when a flexible child or an alignment other than Start needs
// it; otherwise 100 and 60 with a gap of 10 give 170.
QSizeF RowNode::measure(double width) {
  const std::vector<double> w = widths(width);
  double height = 0;
  bool hasFlex = false;
  for (size_t i = 0; i < children_.size(); ++i) {
    height = std::max(height, measureNode(children_[i], w[i]).height());
    hasFlex = hasFlex || (children_[i]->flex > 0 && children_[i]->fixedWidth < 0);
  }
  const double total = std::accumulate(w.begin(), w.end(), 0.0) +
                       style_.gap * (children_.size() > 1 ? children_.size() - 1 : 0);
  return {hasFlex || style_.mainAlign != MainAlign::Start ? width : std::min(total, width), height};
}

void RowNode::paint(QPainter& painter, const QRectF& rect) {
  const size_t n = children_.size();
  if (n == 0) return;
  const std::vector<double> w = widths(rect.width());
  const double total = std::accumulate(w.begin(), w.end(), 0.0) + style_.gap * (n - 1);
  // Space left over after widths and gaps; an overfull row has none and runs on to the right from
  // its left edge.
  const double slack = std::max(0.0, rect.width() - total);
  double x = rect.left();
  double gap = style_.gap;
  switch (style_.mainAlign) {
    case MainAlign::Start: break;
    case MainAlign::Center: x += slack / 2; break;
    case MainAlign::End: x += slack; break;
    case MainAlign::SpaceBetween:
      // Leftover space widens the gaps evenly: 40 among three children adds 20 to each of the two
      // gaps. A lone child stays at the left.
      if (n > 1) gap += slack / (n - 1);
      else x += 0;
      break;
  }
  for (size_t i = 0; i < n; ++i) {
    const NodePtr& c = children_[i];
    double h = rect.height();
    double y = rect.top();
    // Children without a fixed height shrink to their own height unless the row stretches them.
    // One with a fixed height keeps it even then, and sits at the top of a stretched row.
    if (style_.crossAlign != CrossAlign::Stretch && c->fixedHeight < 0) {
      h = std::min(rect.height(), measureNode(c, w[i]).height());
      if (style_.crossAlign == CrossAlign::Center) y += (rect.height() - h) / 2;
      else if (style_.crossAlign == CrossAlign::End) y += rect.height() - h;
    } else if (c->fixedHeight >= 0) {
      h = c->fixedHeight;
      if (style_.crossAlign == CrossAlign::Center) y += (rect.height() - h) / 2;
      else if (style_.crossAlign == CrossAlign::End) y += rect.height() - h;
    }
    c->paint(painter, QRectF(x, y, w[i], h));
    x += w[i];
    if (i + 1 < n) {
      // The divider stands in the middle of the gap as painted, widened or not, and spans the
      // row's full height. It takes no width itself.
      if (style_.dividerWidth > 0) {
        painter.save();
        painter.setPen(QPen(style_.dividerColor, style_.dividerWidth));
        const double mx = x + gap / 2;
        painter.drawLine(QPointF(mx, rect.top()), QPointF(mx, rect.bottom()));
        painter.restore();
      }
      x += gap;
    }
  }
}

// ---- column

QSizeF ColumnNode::measure(double width) {
  // Heights add up with a gap between neighbours but none after the last. A stretching column
  // claims the whole width, any other the width of its widest child.
  double height = 0;
  double natural = 0;
  for (size_t i = 0; i < children_.size(); ++i) {
    const QSizeF s = measureNode(children_[i], width);
    height += s.height();
    natural = std::max(natural, s.width());
    if (i + 1 < children_.size()) height += style_.gap;
  }
  return {style_.crossAlign == CrossAlign::Stretch ? width : natural, height};
}

// Measures the children first, then hands out the height the rectangle has beyond their sum. With
// 100 to spare, children of flex 1 and 3 grow by 25 and 75.
void ColumnNode::paint(QPainter& painter, const QRectF& rect) {
  const size_t n = children_.size();
  if (n == 0) return;
  std::vector<QSizeF> sizes(n);
  double natural = 0;
  double flexTotal = 0;
  for (size_t i = 0; i < n; ++i) {
    sizes[i] = measureNode(children_[i], rect.width());
    natural += sizes[i].height();
    flexTotal += children_[i]->flex;
  }
  natural += style_.gap * (n - 1);
  const double extra = std::max(0.0, rect.height() - natural);
  double gap = style_.gap;
  // Spreading widens the gaps only if no child is flexible, since the flexible ones take all the
  // extra height themselves.
  if (flexTotal <= 0 && style_.spread && n > 1) gap += extra / (n - 1);
  double y = rect.top();
  for (size_t i = 0; i < n; ++i) {
    double h = sizes[i].height();
    if (flexTotal > 0 && children_[i]->flex > 0) h += extra * children_[i]->flex / flexTotal;
    double w = rect.width();
    double x = rect.left();
    // Outside Stretch a child is painted at its measured width, so that it can be centred or moved
    // to the right edge.
    if (style_.crossAlign != CrossAlign::Stretch) {
      w = std::min(rect.width(), sizes[i].width());
      if (style_.crossAlign == CrossAlign::Center) x += (rect.width() - w) / 2;
      else if (style_.crossAlign == CrossAlign::End) x += rect.width() - w;
    }
    children_[i]->paint(painter, QRectF(x, y, w, h));
    y += h + gap;
  }
}

// Finds the first child that passes the height and cuts there, giving the part for this page and
// the rest. Children that belong together move together where possible; otherwise the child itself
// is cut, or moved whole. No value means that everything fits or that there is nothing to divide.
std::optional<Split> ColumnNode::split(double width, double height) {
  double y = 0;
  const size_t n = children_.size();
  for (size_t i = 0; i < n; ++i) {
    const double h = measureNode(children_[i], width).height();
    // y already holds the gaps after the earlier children, so it is the top of this one.
    if (y + h <= height + 0.01) {
      y += h + style_.gap;
      continue;
    }
    // A child kept with the one before it takes that one along to the next page.
    size_t start = i;
    while (start > 0 && children_[start]->keepWithPrevious) --start;
    // The chain starts after the first child, so the cut goes before it. If C is kept with B in A,
    // B, C, D and C does not fit, A stays and B, C, D move on.
    if (start > 0 && start < i) {
      std::vector<NodePtr> first(children_.begin(), children_.begin() + static_cast<long>(start));
      std::vector<NodePtr> rest(children_.begin() + static_cast<long>(start), children_.end());
      auto a = std::make_shared<ColumnNode>(std::move(first), style_);
      auto b = std::make_shared<ColumnNode>(std::move(rest), style_);
      copyHints(*this, *a);
      copyHints(*this, *b);
      return Split{a, b};
    }
    if (start == 0 && i > 0) {
      // The chain reaches back to the first child: its end goes to the next page with the
      // chain, so what is kept together is never left on a page of its own.
      size_t last = i;
      while (last + 1 < n && children_[last + 1]->keepWithPrevious) ++last;
      double chain = 0;
      // The height set aside for the followers includes the gap before each of them. With 60 for
      // these and a page of 800, the first child is cut at 740.
      for (size_t k = 1; k <= last; ++k) chain += measureNode(children_[k], width).height() + style_.gap;
      if (chain < height) {
        // If the first child cannot be cut at that height, the plain cut below is used and the
        // chain may be separated.
        if (auto parts = children_[0]->split(width, height - chain)) {
          std::vector<NodePtr> rest{parts->second};
          rest.insert(rest.end(), children_.begin() + 1, children_.end());
          auto a = std::make_shared<ColumnNode>(std::vector<NodePtr>{parts->first}, style_);
          auto b = std::make_shared<ColumnNode>(std::move(rest), style_);
          copyHints(*this, *a);
          copyHints(*this, *b);
          return Split{a, b};
        }
      }
    }
    // The plain cut: earlier children stay, and this one is split in the height left under them.
    // If it cannot be split, it moves on as a whole.
    std::vector<NodePtr> first(children_.begin(), children_.begin() + static_cast<long>(i));
    std::vector<NodePtr> rest;
    if (auto parts = children_[i]->split(width, height - y)) {
      first.push_back(parts->first);
      rest.push_back(parts->second);
    } else if (i == 0) {
      // Nothing before it and it cannot be cut: it takes this page alone (clipped), so the
      // rest still gets printed.
      first.push_back(children_[0]);
    } else {
      rest.push_back(children_[i]);
    }
    rest.insert(rest.end(), children_.begin() + static_cast<long>(i) + 1, children_.end());
    // A single child that cannot be cut leaves no rest. Reporting no split lets the caller place
    // the column as it is, where an empty second part would give a blank page.
    if (rest.empty()) return std::nullopt;
    auto a = std::make_shared<ColumnNode>(std::move(first), style_);
    auto b = std::make_shared<ColumnNode>(std::move(rest), style_);
    copyHints(*this, *a);
    copyHints(*this, *b);
    return Split{a, b};
  }
  return std::nullopt;
}

// ---- table

TableNode::TableNode(std::vector<TableColumn> columns, std::vector<TableRow> header,
                     std::vector<TableRow> body, TableStyle style)
    : columns_(std::move(columns)), header_(std::move(header)), body_(std::move(body)), style_(std::move(style)) {}

// Fixed columns keep their width even when the table is narrower; the others divide the remainder
// by share. At 500 with one fixed column of 100 and shares of 1 and 3, they get 100 and 300.
// Without any shares the remainder stays unused.
std::vector<double> TableNode::columnWidths(double width) const {
  double fixed = 0;
  double shares = 0;
  for (const TableColumn& c : columns_) {
    if (c.fixed >= 0) fixed += c.fixed;
    else shares += c.share;
  }
  const double free = std::max(0.0, width - fixed);
  std::vector<double> w;
  for (const TableColumn& c : columns_) w.push_back(c.fixed >= 0 ? c.fixed : (shares > 0 ? free * c.share / shares : 0));
  return w;
}

// The tallest cell sets the height, measured at its column's width less the padding. Empty cells
// and cells beyond the last column do not count, so a row without content is as tall as its
// padding.
double TableNode::rowHeight(const TableRow& row, const std::vector<double>& widths) {
  double h = 0;
  for (size_t i = 0; i < row.cells.size() && i < widths.size(); ++i) {
    if (!row.cells[i]) continue;
    const double inner = std::max(0.0, widths[i] - style_.cellPadding.horizontal());
    h = std::max(h, measureNode(row.cells[i], inner).height());
  }
  return h + style_.cellPadding.vertical();
}

QSizeF TableNode::measure(double width) {
  const std::vector<double> w = columnWidths(width);
  double h = 0;
  for (const TableRow& r : header_) h += rowHeight(r, w);
  for (const TableRow& r : body_) h += rowHeight(r, w);
  return {width, h};
}

// The fill spans all columns, including those the row has no cell for. A missing cell still moves
// cx on, so the cells after it stay under their own column.
void TableNode::paintRow(QPainter& painter, const TableRow& row, const std::vector<double>& widths,
                         double x, double y, double h, const QColor& fill) {
  const double total = std::accumulate(widths.begin(), widths.end(), 0.0);
  if (fill.isValid()) painter.fillRect(QRectF(x, y, total, h), fill);
  double cx = x;
  for (size_t i = 0; i < widths.size(); ++i) {
    if (i < row.cells.size() && row.cells[i]) {
      const Insets& p = style_.cellPadding;
      QRectF cell(cx + p.left, y + p.top, std::max(0.0, widths[i] - p.horizontal()), std::max(0.0, h - p.vertical()));
      if (style_.centreCells) {
        // Centring shrinks the cell to its content's height and puts half of the spare height
        // above it.
        const double ch = std::min(cell.height(), measureNode(row.cells[i], cell.width()).height());
        cell = QRectF(cell.left(), cell.top() + (cell.height() - ch) / 2, cell.width(), ch);
      }
      row.cells[i]->paint(painter, cell);
    }
    cx += widths[i];
  }
}

void TableNode::paint(QPainter& painter, const QRectF& rect) {
  const std::vector<double> w = columnWidths(rect.width());
  // Collects the top of each painted row, header rows included, for the grid lines drawn at the
  // end.
  std::vector<double> rowTops;
  double y = rect.top();
  for (const TableRow& r : header_) {
    const double h = rowHeight(r, w);
    // A row's own fill takes precedence over the style's; the same holds for the striped body rows
    // below.
    paintRow(painter, r, w, rect.left(), y, h, r.fill.isValid() ? r.fill : style_.headerFill);
    rowTops.push_back(y);
    y += h;
  }
  for (size_t i = 0; i < body_.size(); ++i) {
    const TableRow& r = body_[i];
    const double h = rowHeight(r, w);
    QColor fill = r.fill;
    // Striping counts from the start of the uncut table. If the first page held 7 rows, the next
    // part begins with index 7, which is odd and gets the alternate fill, so the pattern runs on.
    if (!fill.isValid() && style_.alternateFill.isValid() && (firstBodyIndex_ + i) % 2 == 1) fill = style_.alternateFill;
    paintRow(painter, r, w, rect.left(), y, h, fill);
    rowTops.push_back(y);
    y += h;
  }
  // The grid comes after all rows, because their fills would cover lines drawn earlier.
  if (style_.gridWidth <= 0) return;
  painter.save();
  QPen pen(style_.gridColor, style_.gridWidth);
  pen.setCapStyle(Qt::SquareCap);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  const double right = rect.left() + std::accumulate(w.begin(), w.end(), 0.0);
  if (style_.innerHorizontal) {
    // Starts at the second row, as the line above the first belongs to the outer border.
    for (size_t i = 1; i < rowTops.size(); ++i) painter.drawLine(QPointF(rect.left(), rowTops[i]), QPointF(right, rowTops[i]));
  }
  if (style_.innerVertical) {
    double x = rect.left();
    // Stops before the last column, whose right side is the outer border. The lines end at y, the
    // bottom of the last row, even if the rectangle is taller.
    for (size_t i = 0; i + 1 < w.size(); ++i) {
      x += w[i];
      painter.drawLine(QPointF(x, rect.top()), QPointF(x, y));
    }
  }
  if (style_.outerBorder) painter.drawRect(QRectF(rect.left(), rect.top(), right - rect.left(), y - rect.top()));
  painter.restore();
}

// Cuts between body rows and repeats the header in both parts, so its height is taken off first.
// With a header of 20, rows of 30 and a height of 100, two rows fit. If the third is kept with the
// second, the cut moves up and one row stays.
std::optional<Split> TableNode::split(double width, double height) {
  const std::vector<double> w = columnWidths(width);
  double used = 0;
  for (const TableRow& r : header_) used += rowHeight(r, w);
  size_t fit = 0;
  while (fit < body_.size()) {
    const double h = rowHeight(body_[fit], w);
    if (used + h > height + 0.01) break;
    used += h;
    ++fit;
  }
  while (fit > 0 && fit < body_.size() && body_[fit].keepWithPrevious) --fit;
  // No row before the cut would leave a page with just the header, so the table is reported as
  // uncuttable and its parent decides where it goes. The same answer is given when all rows fit.
  if (fit == 0 || fit >= body_.size()) return std::nullopt;
  auto first = std::make_shared<TableNode>(columns_, header_,
                                           std::vector<TableRow>(body_.begin(), body_.begin() + static_cast<long>(fit)), style_);
  auto rest = std::make_shared<TableNode>(columns_, header_,
                                          std::vector<TableRow>(body_.begin() + static_cast<long>(fit), body_.end()), style_);
  // Each part remembers where its rows stood in the uncut table, also after several cuts, for the
  // striping in paint.
  first->firstBodyIndex_ = firstBodyIndex_;
  rest->firstBodyIndex_ = firstBodyIndex_ + static_cast<int>(fit);
  copyHints(*this, *first);
  copyHints(*this, *rest);
  return Split{first, rest};
}

// ---- image

ImageNode::ImageNode(QImage image, double width, double height, ImageFit fit, double radius)
    : image_(std::move(image)), width_(width), height_(height), fit_(fit), radius_(radius) {}

QSizeF ImageNode::measure(double width) { return {std::min(width_, width), height_}; }

// Centres a frame of at most the node's size in the rectangle, then matches proportions. For a 200
// x 100 image in a 100 x 100 frame, Cover takes the middle 100 x 100 pixels, while the other fit
// shows the whole image 50 high, 25 below the frame's top.
void ImageNode::paint(QPainter& painter, const QRectF& rect) {
  if (image_.isNull()) return;
  const double w = std::min(width_, rect.width());
  const double h = std::min(height_, rect.height());
  QRectF target(rect.left() + (rect.width() - w) / 2, rect.top() + (rect.height() - h) / 2, w, h);
  QRectF source(QPointF(0, 0), QSizeF(image_.size()));
  // The lower bounds on both heights keep the divisions defined for a flat frame.
  const double imageAspect = source.width() / std::max(1.0, source.height());
  const double targetAspect = target.width() / std::max(0.001, target.height());
  // Cover crops the source and leaves the frame alone, so the frame is filled completely.
  if (fit_ == ImageFit::Cover) {
    if (imageAspect > targetAspect) {
      const double sw = source.height() * targetAspect;
      source = QRectF((source.width() - sw) / 2, 0, sw, source.height());
    } else {
      const double sh = source.width() / targetAspect;
      source = QRectF(0, (source.height() - sh) / 2, source.width(), sh);
    }
  } else {
    // Here the frame shrinks instead and the source stays whole, so no part of the image is lost.
    if (imageAspect > targetAspect) {
      const double th = target.width() / imageAspect;
      target = QRectF(target.left(), target.top() + (target.height() - th) / 2, target.width(), th);
    } else {
      const double tw = target.height() * imageAspect;
      target = QRectF(target.left() + (target.width() - tw) / 2, target.top(), tw, target.height());
    }
  }
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  if (radius_ > 0) {
    QPainterPath clip;
    clip.addRoundedRect(target, radius_, radius_);
    // Intersecting keeps the clip already set, such as the page's edge; replacing it would let the
    // image draw outside. The rounded corners follow the fitted image, not the node's rectangle.
    painter.setClipPath(clip, Qt::IntersectClip);
  }
  painter.drawImage(target, image_, source);
  painter.restore();
}

// ---- QR code

QrNode::QrNode(const QString& text, double size, QColor color) : size_(size), color_(std::move(color)) {
  const QByteArray bytes = text.toUtf8();
  // Version 0 lets the library choose the smallest symbol that holds the text, and level L spends
  // the least space on error correction, which keeps the modules large. The text is read up to its
  // first zero byte.
  QRcode* code = QRcode_encodeString8bit(bytes.constData(), 0, QR_ECLEVEL_L);
  // Text too long for any symbol cannot be encoded; the constructor then returns before any module
  // is stored.
  if (!code) return;
  modules_ = code->width;
  dark_.resize(static_cast<size_t>(modules_) * static_cast<size_t>(modules_));
  // The lowest bit of each byte tells whether the module is dark; the other bits describe its role
  // in the symbol and are dropped.
  for (size_t i = 0; i < dark_.size(); ++i) dark_[i] = code->data[i] & 1;
  // The library allocated the code, so it is released here once its modules are copied.
  QRcode_free(code);
}

QSizeF QrNode::measure(double width) { return {std::min(size_, width), size_}; }

// Draws the largest square that fits, up to the node's size; a rectangle without height sets no
// limit of its own. A side of 100 with 25 modules makes each 4 points. No light margin is added
// around the symbol.
void QrNode::paint(QPainter& painter, const QRectF& rect) {
  if (modules_ <= 0) return;
  const double side = std::min({size_, rect.width(), rect.height() > 0 ? rect.height() : size_});
  const double m = side / modules_;
  const double x0 = rect.left() + (rect.width() - side) / 2;
  const double y0 = rect.top() + (rect.height() > side ? (rect.height() - side) / 2 : 0);
  // One path of runs, so neighbouring modules leave no hairline seams when rasterised.
  QPainterPath path;
  path.setFillRule(Qt::WindingFill);
  for (int r = 0; r < modules_; ++r) {
    int c = 0;
    while (c < modules_) {
      if (!dark_[static_cast<size_t>(r * modules_ + c)]) {
        ++c;
        continue;
      }
      const int start = c;
      while (c < modules_ && dark_[static_cast<size_t>(r * modules_ + c)]) ++c;
      // Dark modules 3 to 6 of a row become one rectangle: start is 3, c has stopped at 7, and the
      // width is four modules.
      path.addRect(QRectF(x0 + start * m, y0 + r * m, (c - start) * m, m));
    }
  }
  painter.save();
  // Smoothed edges would turn grey where the rows touch and blur the borders between dark and
  // light.
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.fillPath(path, color_);
  painter.restore();
}

// ---- overlay

void OverlayNode::paint(QPainter& painter, const QRectF& rect) {
  // The base gets the whole rectangle and is painted first, so the other node lies on top of it at
  // its own measured size.
  base_->paint(painter, rect);
  const QSizeF s = measureNode(over_, rect.width());
  double x = rect.left();
  double y = rect.top();
  // Without a matching flag the upper node stays at the left, and likewise at the top.
  if (align_ & Qt::AlignHCenter) x += (rect.width() - s.width()) / 2;
  else if (align_ & Qt::AlignRight) x += rect.width() - s.width();
  if (align_ & Qt::AlignVCenter) y += (rect.height() - s.height()) / 2;
  else if (align_ & Qt::AlignBottom) y += rect.height() - s.height();
  over_->paint(painter, QRectF(x, y, s.width(), s.height()));
}

// ---- shorthands

NodePtr text(const QString& s, const TextStyle& style) { return std::make_shared<TextNode>(s, style); }
NodePtr spacer(double width, double height) { return std::make_shared<SpacerNode>(width, height); }
// Has no size of its own, so it takes up room only when a row or column has space to share out.
NodePtr flexSpacer(double flex) {
  auto s = std::make_shared<SpacerNode>(0, 0);
  s->flex = flex;
  return s;
}
NodePtr rule(double thickness, const QColor& color, bool dashed) { return std::make_shared<RuleNode>(thickness, color, dashed); }
NodePtr box(NodePtr child, const BoxStyle& style) { return std::make_shared<BoxNode>(std::move(child), style); }
NodePtr row(std::vector<NodePtr> children, const RowStyle& style) { return std::make_shared<RowNode>(std::move(children), style); }
NodePtr column(std::vector<NodePtr> children, const ColumnStyle& style) {
  return std::make_shared<ColumnNode>(std::move(children), style);
}
// Copying a QImage shares its pixels, so building the node does not duplicate the picture.
NodePtr image(const QImage& img, double width, double height, ImageFit fit, double radius) {
  return std::make_shared<ImageNode>(img, width, height, fit, radius);
}
// The text is encoded when the node is built, so painting it repeatedly does not encode it again.
NodePtr qr(const QString& t, double size, const QColor& color) { return std::make_shared<QrNode>(t, size, color); }
// Changes the given node and returns the same pointer, as do the helpers below. A node used in two
// places therefore gets the hint in both.
NodePtr flexed(NodePtr node, double flex) {
  node->flex = flex;
  return node;
}
// In a row this overrides flex, so a node given both keeps the fixed width.
NodePtr fixedWidth(NodePtr node, double width) {
  node->fixedWidth = width;
  return node;
}
NodePtr fixedHeight(NodePtr node, double height) {
  node->fixedHeight = height;
  return node;
}
// Read by ColumnNode::split when it looks for a place to cut. On a column's first child it has no
// effect, as nothing stands before it there.
NodePtr keepWithPrevious(NodePtr node) {
  node->keepWithPrevious = true;
  return node;
}
// Sets a floor, not a limit: taller content still grows. Once a node is cut, its parts no longer
// have this minimum.
NodePtr minHeight(NodePtr node, double height) {
  node->minHeight = height;
  return node;
}

}  // namespace zelk::pdf
