#include "services/barcode_label_service.h"

#include "core/pdf/pdf_document.h"
#include "utils/money_format.h"

#include <QFontMetricsF>
#include <QPainterPath>

#include <zint.h>

#include <memory>

namespace barcode_label {

namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;
// The code's text sits this close under the bars, as scanners' labels print it.
constexpr double kCodeTextGap = 0.5;

// Paints its child centred in the page's content area. The label's lines at their fixed
// sizes can be a little taller than the items page's content area; centred, they run
// evenly into the margins rather than being cut or moved to a second page.
class CentredNode : public zelk::pdf::Node {
 public:
  explicit CentredNode(zelk::pdf::NodePtr child) : child_(std::move(child)) {}
  QSizeF measure(double width) override { return zelk::pdf::measureNode(child_, width); }
  void paint(QPainter& painter, const QRectF& rect) override {
    const QSizeF size = zelk::pdf::measureNode(child_, rect.width());
    child_->paint(painter, QRectF(rect.left(), rect.top() + (rect.height() - size.height()) / 2, rect.width(), size.height()));
  }

 private:
  zelk::pdf::NodePtr child_;
};

}  // namespace

double symbolWidthMm(Variant variant) { return variant == Variant::shell ? 38 : 40; }

Item demoItem() {
  Item item;
  item.name = QStringLiteral("Demo Product Label");
  // EAN-13 with the Indian prefix and a valid check digit.
  item.itemCode = QStringLiteral("8901234567890");
  item.unit = QStringLiteral("Pcs");
  item.salePrice = 499;
  item.purchasePrice = 0;
  item.taxRate = 18;
  item.stockQuantity = 0;
  item.lowStockThreshold = 5;
  item.conversionRate = 1;
  item.category = QStringLiteral("General");
  item.mrp = 0;
  item.wholesalePrice = 0;
  return item;
}

QString labelCode(const Item& item) {
  if (item.itemCode) {
    const QString code = item.itemCode->trimmed();
    if (!code.isEmpty()) return code;
  }
  return QStringLiteral("ITM") + QString::number(item.id.value_or(101));
}

bool needsStoredCode(const Item& item) {
  // Only a stored item can keep a code; one without an id has nowhere to put it.
  return item.id.has_value() && (!item.itemCode || item.itemCode->trimmed().isEmpty());
}

QString labelPrice(const Item& item) { return formatIndianNumber(item.mrp > 0 ? item.mrp : item.salePrice); }

QString labelPriceLine(const Item& item, const QString& currency) {
  // The sale price is no MRP and is not printed as one.
  return (item.mrp > 0 ? QStringLiteral("MRP: ") : QStringLiteral("Price: ")) + currency + QLatin1Char(' ') + labelPrice(item);
}

QString pickerEntry(const Item& item) {
  return item.name + QStringLiteral(" (") + formatRupees(item.salePrice) + QStringLiteral(")");
}

QString printJobName(Variant variant, const Item& item) {
  if (variant == Variant::shell) return {};
  return QStringLiteral("Barcode_") + item.name + QStringLiteral(".pdf");
}

std::vector<bool> code128Modules(const QString& text) {
  std::vector<bool> modules;
  const QByteArray bytes = text.toUtf8();
  if (bytes.isEmpty()) return modules;
  std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> symbol(ZBarcode_Create(), ZBarcode_Delete);
  if (!symbol) return modules;
  symbol->symbology = BARCODE_CODE128;
  // Code 128 carries Latin-1; zint turns the UTF-8 text into it and refuses anything else.
  symbol->input_mode = UNICODE_MODE;
  const int result = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<int>(bytes.size()));
  if (result >= ZINT_ERROR || symbol->rows < 1 || symbol->width < 1) return modules;
  modules.reserve(static_cast<size_t>(symbol->width));
  for (int x = 0; x < symbol->width; ++x) modules.push_back(((symbol->encoded_data[0][x >> 3] >> (x & 7)) & 1) != 0);
  return modules;
}

BarcodeNode::BarcodeNode(QString text, double width, double barHeight, double textSize)
    : text_(std::move(text)), width_(width), barHeight_(barHeight), textSize_(textSize), modules_(code128Modules(text_)) {}

QSizeF BarcodeNode::measure(double width) {
  const QFontMetricsF metrics(zelk::pdf::documentFont(textSize_), zelk::pdf::measureDevice());
  return {std::min(width_, width), barHeight_ + kCodeTextGap + metrics.height()};
}

void BarcodeNode::paint(QPainter& painter, const QRectF& rect) {
  const double width = std::min(width_, rect.width());
  const double x0 = rect.left() + (rect.width() - width) / 2;
  if (!modules_.empty()) {
    const double module = width / static_cast<double>(modules_.size());
    // Neighbouring modules become one bar, so no hairline seams appear between them.
    QPainterPath bars;
    size_t x = 0;
    while (x < modules_.size()) {
      if (!modules_[x]) {
        ++x;
        continue;
      }
      const size_t start = x;
      while (x < modules_.size() && modules_[x]) ++x;
      bars.addRect(QRectF(x0 + static_cast<double>(start) * module, rect.top(), static_cast<double>(x - start) * module, barHeight_));
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillPath(bars, Qt::black);
    painter.restore();
  }
  const QFont font = zelk::pdf::documentFont(textSize_);
  const QFontMetricsF metrics(font, zelk::pdf::measureDevice());
  const QString shown = metrics.elidedText(text_, Qt::ElideRight, rect.width());
  painter.save();
  painter.setFont(font);
  painter.setPen(Qt::black);
  const double textTop = rect.top() + barHeight_ + kCodeTextGap;
  painter.drawText(QPointF(rect.left() + (rect.width() - metrics.horizontalAdvance(shown)) / 2, textTop + metrics.ascent()), shown);
  painter.restore();
}

QImage barcodeImage(const QString& code, double widthPoints, double barHeightPoints, double textPoints, double scale) {
  BarcodeNode node(code, widthPoints, barHeightPoints, textPoints);
  const QSizeF size = node.measure(widthPoints);
  QImage image((size * scale).toSize(), QImage::Format_RGB32);
  image.fill(Qt::white);
  // Fonts are sized for the device they are painted on: at 72 dpi a point is a pixel
  // before the scale, as on the PDF page.
  constexpr double kDotsPerMeterAt72Dpi = 72 / 0.0254;
  image.setDotsPerMeterX(static_cast<int>(kDotsPerMeterAt72Dpi));
  image.setDotsPerMeterY(static_cast<int>(kDotsPerMeterAt72Dpi));
  QPainter painter(&image);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.scale(scale, scale);
  node.paint(painter, QRectF(QPointF(0, 0), size));
  painter.end();
  return image;
}

QByteArray labelPdf(Variant variant, const Item& item, const std::optional<QString>& companyName) {
  using namespace zelk::pdf;
  const bool shell = variant == Variant::shell;
  TextStyle centred;
  centred.align = Qt::AlignHCenter | Qt::AlignTop;
  // One line each: a second line of either name would push the bars off a 30 mm label.
  const TextStyle companyStyle = centred.withSize(7).withBold().oneLine();
  const TextStyle nameStyle = centred.withSize(8).withBold(!shell).oneLine();
  const TextStyle priceStyle = centred.withSize(8).withBold();

  const QString company = companyName.value_or(shell ? QStringLiteral("My Business") : QStringLiteral("ZelkBooks"));
  const QString price = labelPriceLine(item, QStringLiteral("Rs."));
  const NodePtr symbol =
      std::make_shared<BarcodeNode>(labelCode(item), symbolWidthMm(variant) * kPointsPerMm, kBarHeightMm * kPointsPerMm, kCodeTextPoints);

  std::vector<NodePtr> lines;
  if (shell) {
    lines = {text(company, companyStyle), spacer(0, 1), text(item.name, nameStyle), spacer(0, 1),
             text(price, priceStyle),     spacer(0, 2), symbol};
  } else {
    lines = {text(company, companyStyle), text(item.name, nameStyle), spacer(0, 2), symbol, spacer(0, 2), text(price, priceStyle)};
  }
  ColumnStyle columnStyle;
  columnStyle.crossAlign = CrossAlign::Center;

  DocumentOptions options;
  options.page = PageSetup{QSizeF(kPageWidthMm * kPointsPerMm, kPageHeightMm * kPointsPerMm), Insets::all((shell ? 2 : 3) * kPointsPerMm), false};
  options.fillPage = true;
  return writePdf(std::make_shared<CentredNode>(column(std::move(lines), columnStyle)), options);
}

zelk::PrintFormat labelPrintFormat() {
  return {QStringLiteral("Label 50 x 30 mm"), QSizeF(kPageWidthMm * kPointsPerMm, kPageHeightMm * kPointsPerMm), 0};
}

}  // namespace barcode_label
