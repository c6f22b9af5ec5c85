#include "widgets/item_picture.h"

#include "core/utils/debug_log.h"
#include "widgets/message_bar.h"

#include <QBuffer>
#include <QImage>
#include <QPointer>

#include <algorithm>

namespace zelk {

namespace {

QString encodedAs(const QImage& image, const char* format, int quality = -1) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format, quality);
  return QString::fromLatin1(bytes.toBase64());
}

}  // namespace

std::optional<ItemPicture> preparePicture(const PickedFile& file, QString* error) {
  QImage image;
  if (!image.loadFromData(file.bytes)) {
    if (error) *error = QStringLiteral("\"%1\" is not a picture").arg(file.name);
    return std::nullopt;
  }
  ItemPicture picture;
  picture.fileName = file.name.isEmpty() ? QStringLiteral("item_image.png") : file.name;
  const int longSide = std::max(image.width(), image.height());
  if (file.bytes.size() <= kMaxPictureBytes && longSide <= kMaxPictureSide) {
    picture.bytes = file.bytes;
    picture.base64 = QString::fromLatin1(file.bytes.toBase64());
    return picture;
  }
  // The text travels in every backup and cloud snapshot, so a large picture is kept small.
  QImage scaled = longSide > kMaxPictureSide
                      ? image.scaled(kMaxPictureSide, kMaxPictureSide, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                      : image;
  const bool alpha = scaled.hasAlphaChannel();
  QString text = alpha ? encodedAs(scaled, "PNG") : encodedAs(scaled, "JPEG", 85);
  while (QByteArray::fromBase64(text.toLatin1()).size() > kMaxPictureBytes && scaled.width() > 64) {
    scaled =
        scaled.scaled(scaled.width() * 3 / 4, scaled.height() * 3 / 4, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    text = alpha ? encodedAs(scaled, "PNG") : encodedAs(scaled, "JPEG", 85);
  }
  picture.base64 = text;
  picture.bytes = QByteArray::fromBase64(text.toLatin1());
  return picture;
}

void pickItemImage(QWidget* context, const std::function<void(const ItemPicture&)>& onPicked,
                   const std::function<std::optional<PickedFile>()>& pickFile) {
  QPointer<QWidget> guard(context);
  // This desktop has one file dialog, so the web picker and the platform picker of a
  // browser build are one step here; a cancel leaves the picture as it was.
  const std::optional<PickedFile> file = pickFile ? pickFile() : FileDownloadService::pickImage();
  if (!file) return;
  QString error;
  const auto picture = preparePicture(*file, &error);
  if (!picture) {
    debugLog(QStringLiteral("FilePicker error: ") + error);
    if (guard) showMessageBar(guard, QStringLiteral("Could not pick image: ") + error, MessageKind::Error);
    return;
  }
  onPicked(*picture);
}

}  // namespace zelk
