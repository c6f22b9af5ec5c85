#pragma once

#include "widgets/symbols.h"

#include <QColor>
#include <QString>

class QFrame;
class QLabel;
class QWidget;

namespace zelk::welcome_parts {

// Pieces of the mock-up cards of the welcome slides and the brand panel; nothing on them
// reacts to input.
QFrame* mockCard();
// A tinted tile with a vertical layout.
QFrame* tile(const QColor& accent);
QLabel* text(const QString& text, int pixelSize, const QColor& color, int weight = 400);
QLabel* pill(const QString& text, const QColor& accent);
QLabel* outlinedChip(const QString& text);
QWidget* miniBar(const QColor& color, int height);
QFrame* metric(const QString& label, const QString& value, const QString& caption, Symbol symbol, const QColor& accent);
QWidget* lineRow(const QString& left, const QString& right);
QFrame* divider();
QLabel* fakeButton(const QString& text, const QColor& color, bool filled);
QLabel* icon(Symbol symbol, const QColor& color, int size);
// The product logo in a small rounded tile; without the logo file a book symbol stands in.
QLabel* logoTile(bool onDark);
QWidget* smallBadge(Symbol symbol, const QString& text);
// The Indian flag, drawn, so it shows whatever emoji fonts the machine has.
QLabel* indiaFlag(int height);

}  // namespace zelk::welcome_parts
