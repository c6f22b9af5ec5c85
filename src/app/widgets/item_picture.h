#pragma once

#include "services/file_download_service.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace zelk {

// An item's picture as it is kept: its bytes, their Base64 text and its file name.
struct ItemPicture {
  QByteArray bytes;
  QString base64;
  QString fileName;
  QString ocrText;  // never read from the picture here: always empty
};
// The picked file as a picture to keep: files that are not pictures are refused with the
// reason in `error`; one over 1 MB or 1024 px on its long side is scaled down and re-encoded.
std::optional<ItemPicture> preparePicture(const PickedFile& file, QString* error);
inline constexpr qint64 kMaxPictureBytes = 1024 * 1024;
inline constexpr int kMaxPictureSide = 1024;
// Lets the user pick a picture and, when one was taken, calls `onPicked` once. A refused
// file shows "Could not pick image: …" on `context`; a cancel changes nothing.
void pickItemImage(QWidget* context, const std::function<void(const ItemPicture&)>& onPicked,
                   const std::function<std::optional<PickedFile>()>& pickFile = {});

}  // namespace zelk
