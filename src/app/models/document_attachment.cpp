/*
 * Words the refusal of an oversized file; its "10 MB" must follow kMaxAttachmentBytes.
 */
#include "models/document_attachment.h"

QString attachmentTooLargeMessage(const QString& fileName) {
  return QStringLiteral("\"") + fileName + QStringLiteral("\" is larger than 10 MB and was not attached.");
}
