#pragma once

#include <QString>

#include <exception>

// The debug log: a fixed message prefix followed by the error, as every failure below the
// user interface is reported.
void debugLog(const QString& message);
void debugLog(const QString& prefix, const std::exception& error);
