#pragma once

#include <QString>

// A file's size in kilobytes with one decimal: "1.5 KB".
QString kilobytesText(qint64 bytes);
