#pragma once

#include <QImage>
#include <QString>

#include <optional>

class QWidget;

namespace zelk {

// The barcode scanner a page opens over itself. This desktop has no camera page, so the
// scanner is a small dialog: a focused field that a USB reader types into (Enter confirms),
// and a picture of a barcode read from a file. Replaceable, so tests script the answers.
class BarcodeScanner {
 public:
  virtual ~BarcodeScanner() = default;
  // The scanner's raw answer: the code as read, "-1" when the user cancelled, or none when
  // the scanner closed without one. May throw when the scanner cannot start.
  virtual std::optional<QString> scan(QWidget* parent, const QString& title) = 0;
};

BarcodeScanner& barcodeScanner();
// Installs a replacement (tests); nullptr restores the dialog. The caller keeps it alive.
void setBarcodeScanner(BarcodeScanner* scanner);

// The text of the first barcode or QR code in the picture; none when it holds none.
std::optional<QString> decodeBarcodeImage(const QImage& image);

}  // namespace zelk
