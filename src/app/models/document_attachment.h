#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>

// A file kept with a document in the books (a photo of the bill, a scanned order, a payment
// receipt). Its bytes live in the books file only: JSON backups and cloud snapshots leave
// attachments out.
struct DocumentAttachment {
  // What the editors attach: "photo" and "document" (the bill editors), "receipt" (the payment
  // editors).
  static constexpr const char* kPhoto = "photo";
  static constexpr const char* kDocument = "document";
  static constexpr const char* kReceipt = "receipt";

  std::optional<qint64> id{};  // none until it is stored with its document
  QString kind = QString::fromLatin1(kPhoto);
  QString fileName{};
  qint64 size = 0;       // of the file, also when `content` was not read
  QByteArray content{};  // empty where only the list was read
  QString createdAt{};
};

// No file above this is attached: the pickers refuse it and the books will not store it.
inline constexpr qint64 kMaxAttachmentBytes = 10 * 1024 * 1024;

// The refusal of a file above the limit.
QString attachmentTooLargeMessage(const QString& fileName);
