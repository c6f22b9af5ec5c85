#pragma once

#include <QString>

class QWidget;

namespace zelk {

enum class MessageKind { Info, Success, Error, Warning };

// The short message at the bottom of the window that screens report outcomes in; it goes away
// by itself. The text is shown as plain text, never as markup (it may carry a party's name). `anchor` is any widget of the window.
void showMessageBar(QWidget* anchor, const QString& text, MessageKind kind, int durationMs = 4000);

// The refusal a role without the right to `action` sees: "🔒 Access Denied: …".
QString accessDeniedMessage(const QString& action);

}  // namespace zelk
