#pragma once

#include <QColor>
#include <QString>

class QWidget;

// A short message along the bottom of `host`'s window that goes away by itself after
// `durationMs`. A newer message replaces one still shown.
void showSnackBar(QWidget* host, const QString& text, const QColor& background, int durationMs);
