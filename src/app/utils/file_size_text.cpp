/*
 * Divides by 1024, not 1000: 1536 bytes give "1.5 KB".
 */
#include "utils/file_size_text.h"

QString kilobytesText(qint64 bytes) {
  return QString::number(static_cast<double>(bytes) / 1024.0, 'f', 1) + QStringLiteral(" KB");
}
