#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

class QToolButton;

namespace zelk {

// The line symbols of the interface, drawn from small vector shapes so they look the same
// on every machine whatever fonts it has.
enum class Symbol {
  menu, search, refresh, bell, lock, gear, cloudDone, command, home, plus, chevronDown, chevronUp,
  chevronRight, close, box, rupee, megaphone, shield, person, logout, switchAccount, sync, dashboard,
  analytics, people, cart, bag, wallet, bank, store, star, chat, backup, report, tools, company,
  language, help, info, receipt, dots, trash, verified, lockPerson, phone, mail, copy, headset, desktop, check,
  download, lockOpen, timer, backspace, arrowLeft, arrowRight, bolt, document, block, calculator, fullscreen,
  barcode, microphone, listNumbered, columns, addCircle,
  calendar, clock, camera, upload, bellOff, personSearch, hub,
};

// `symbol` in `color`, `size` logical pixels square (drawn for the screen's pixel ratio).
QIcon symbolIcon(Symbol symbol, const QColor& color, int size = 20);
QPixmap symbolPixmap(Symbol symbol, const QColor& color, int size = 20, qreal devicePixelRatio = 1.0);

// A flat bar button showing `symbol` in the text colour, with its tooltip and object name.
QToolButton* symbolButton(Symbol symbol, const QString& tooltip, const QString& objectName, int iconSize = 20);

}  // namespace zelk
