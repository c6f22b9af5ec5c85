/*
 * Obtains a barcode through a modal dialog or from an image file. The dialog's field collects the
 * code, whether typed, sent by a USB reader or decoded from a picture by decodeBarcodeImage, and
 * scan returns what the field held on confirmation. barcodeScanner hands out this dialog unless
 * setBarcodeScanner has installed a replacement.
 */
#include "platform/barcode_scanner.h"

#include "platform/desktop_shell.h"
#include "widgets/theme.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// UTF-8 text from the reader, without its transition warning.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

namespace zelk {

namespace {

constexpr int kDialogWidth = 380;

// The answer a cancelled scan gives, as a camera scanner reports it.
const QString kCancelled = QStringLiteral("-1");

class TypedCodeScanner final : public BarcodeScanner {
 public:
  std::optional<QString> scan(QWidget* parent, const QString& title) override {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("barcodeScanner"));
    dialog.setWindowTitle(title);
    dialog.setFixedWidth(kDialogWidth);
    auto* root = new QVBoxLayout(&dialog);
    auto* heading = new QLabel(title);
    theme::setRole(heading, "heading");
    root->addWidget(heading);
    auto* hint = new QLabel(QStringLiteral("Scan the barcode with a USB reader, type it, or read it from a picture."));
    theme::setRole(hint, "muted");
    hint->setWordWrap(true);
    root->addWidget(hint);
    auto* field = new QLineEdit;
    field->setObjectName(QStringLiteral("scannedCode"));
    field->setPlaceholderText(QStringLiteral("Barcode"));
    root->addWidget(field);
    auto* status = new QLabel;
    status->setObjectName(QStringLiteral("scanStatus"));
    theme::setRole(status, "muted");
    status->hide();
    root->addWidget(status);

    auto* actions = new QHBoxLayout;
    auto* fromImage = new QPushButton(QStringLiteral("From Picture…"));
    fromImage->setObjectName(QStringLiteral("scanFromPicture"));
    // Push buttons in a dialog are auto-default, so Enter would trigger this one while it has
    // focus; switching that off here and on Cancel leaves Enter to Use Code.
    fromImage->setAutoDefault(false);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setAutoDefault(false);
    auto* confirm = new QPushButton(QStringLiteral("Use Code"));
    confirm->setDefault(true);
    actions->addWidget(fromImage);
    actions->addStretch();
    actions->addWidget(cancel);
    actions->addWidget(confirm);
    root->addLayout(actions);

    // Cancel, Escape and closing the window leave this value in place; confirming replaces it.
    // Confirming an empty field answers with empty text, not "-1".
    QString answer = kCancelled;
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    QObject::connect(confirm, &QPushButton::clicked, &dialog, [&] {
      answer = field->text();
      dialog.accept();
    });
    QObject::connect(field, &QLineEdit::returnPressed, &dialog, [&] {
      answer = field->text();
      dialog.accept();
    });
    QObject::connect(fromImage, &QPushButton::clicked, &dialog, [&] {
      const auto path = desktopShell().pickFile(QStringLiteral("Barcode picture"));
      if (!path) return;
      const QImage picture(*path);
      // A null picture is kept apart from a failed decode so that the status line can tell an
      // unreadable file from one without a barcode.
      const auto code = picture.isNull() ? std::nullopt : decodeBarcodeImage(picture);
      if (!code) {
        status->setText(picture.isNull() ? QStringLiteral("That file is not a picture.")
                                         : QStringLiteral("No barcode found in that picture."));
        status->show();
        return;
      }
      // The decoded text goes into the field and the dialog stays open, so the user can check or
      // edit it before confirming.
      field->setText(*code);
      status->hide();
    });
    field->setFocus();
    dialog.exec();
    return answer;
  }
};

BarcodeScanner* installedScanner = nullptr;

}  // namespace

BarcodeScanner& barcodeScanner() {
  static TypedCodeScanner real;
  return installedScanner ? *installedScanner : real;
}

void setBarcodeScanner(BarcodeScanner* scanner) { installedScanner = scanner; }

std::optional<QString> decodeBarcodeImage(const QImage& image) {
  if (image.isNull()) return std::nullopt;
  // One byte per pixel matches the Lum format given below. The view refers to these pixels without
  // copying them, so gray must outlive it.
  const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
  // QImage pads each row to a multiple of four bytes, so the row length is passed explicitly: a
  // picture 101 pixels wide takes 104 bytes per row.
  const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                              static_cast<int>(gray.bytesPerLine()));
  ZXing::DecodeHints hints;
  hints.setTryHarder(true);
  hints.setTryRotate(true);
  const ZXing::Result result = ZXing::ReadBarcode(view, hints);
  if (!result.isValid()) return std::nullopt;
  const QString text = QString::fromStdString(result.text());
  if (text.isEmpty()) return std::nullopt;
  return text;
}

}  // namespace zelk
