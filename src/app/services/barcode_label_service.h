#pragma once

#include "core/pdf/pdf_layout.h"
#include "models/item.h"
#include "platform/printing_plugin.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>
#include <vector>

// The price-tag label of one item: its code as a Code 128 symbol, its name and its price,
// previewed on screen and printed as a one-page PDF the size of a label roll's sticker.
// The shell's generator and the items page's dialog print the same content in two
// slightly different arrangements.
namespace barcode_label {

enum class Variant { shell, itemsPage };

inline constexpr double kPageWidthMm = 50;
inline constexpr double kPageHeightMm = 30;
inline constexpr double kBarHeightMm = 12;
inline constexpr double kCodeTextPoints = 6;
double symbolWidthMm(Variant variant);

// Shown when the company has no items yet; never stored.
Item demoItem();

// The item's code when it has one that is not blank (trimmed), else "ITM" and the id
// ("ITM101" without an id).
QString labelCode(const Item& item);
// True when printing first has to give the item `labelCode` as its stored code.
bool needsStoredCode(const Item& item);
// MRP when above 0, else the sale price, grouped with two decimals ("1,499.00").
QString labelPrice(const Item& item);
// The price line of a label: "MRP: Rs. 120.00" for an item with an MRP, else its sale
// price as "Price: Rs. 99.00"; `currency` is "Rs." on paper, "₹" on screen.
QString labelPriceLine(const Item& item, const QString& currency);
// The drop-down's entry: the name and the sale price ("Rice (₹ 99.00)").
QString pickerEntry(const Item& item);
// "Barcode_" + name + ".pdf" on the items page; the shell leaves the job unnamed.
QString printJobName(Variant variant, const Item& item);

// The modules of a Code 128 symbol of `text`, left to right, true for a bar; empty when the
// text holds a character the symbology cannot carry.
std::vector<bool> code128Modules(const QString& text);

// A Code 128 symbol drawn as vector bars `width` wide and `barHeight` high, with the text
// centred below the bars (all in points). A text that cannot be encoded shows the text alone.
class BarcodeNode : public zelk::pdf::Node {
 public:
  BarcodeNode(QString text, double width, double barHeight, double textSize);
  QSizeF measure(double width) override;
  void paint(QPainter& painter, const QRectF& rect) override;
  bool encoded() const { return !modules_.empty(); }

 private:
  QString text_;
  double width_;
  double barHeight_;
  double textSize_;
  std::vector<bool> modules_;
};

// The same symbol as an image for screens: `scale` pixels per point, white background.
QImage barcodeImage(const QString& code, double widthPoints, double barHeightPoints, double textPoints, double scale);

// The label's page: 50 mm x 30 mm, one page, the content centred. `companyName` is the
// active company's name, none when there is no active company.
QByteArray labelPdf(Variant variant, const Item& item, const std::optional<QString>& companyName);
// The paper the print dialog is offered: the label's own size, no margins.
zelk::PrintFormat labelPrintFormat();

}  // namespace barcode_label
