/*
 * Sends messages through qDebug without quotes, reading exception texts as UTF-8.
 */
#include "core/utils/debug_log.h"

#include <QDebug>

void debugLog(const QString& message) { qDebug().noquote() << message; }

void debugLog(const QString& prefix, const std::exception& error) {
  qDebug().noquote() << prefix + QString::fromUtf8(error.what());
}
