#pragma once

#include <QPoint>
#include <QSize>
#include <QString>

class QWidget;

namespace zelk {

// Blocking: a check refused the action (red, block symbol, semi-bold 12.5 pt). Warning: the
// action went through but something after it did not (orange).
enum class MessageKind { Info, Success, Error, Blocking, Warning };

// The short message at the bottom of the window that screens report outcomes in; it goes away
// by itself. The text is shown as plain text, never as markup (it may carry a party's name). `anchor` is any widget of the window.
void showMessageBar(QWidget* anchor, const QString& text, MessageKind kind, int durationMs = 4000);

// Where a short message of `size` stands in `window` (in its coordinates): centred across it, as
// low as it can go with its bottom at or above `bottom` without covering a button of the window;
// at `bottom` when every height would cover one.
QPoint messagePlace(const QWidget* window, const QSize& size, int bottom);

// The refusal every screen shows when the team user's role does not allow `action`
// ("Create Sale Invoice").
QString accessDeniedMessage(const QString& action);

}  // namespace zelk
