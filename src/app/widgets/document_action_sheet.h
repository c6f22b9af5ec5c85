#pragma once

#include "widgets/bottom_sheet.h"
#include "widgets/symbols.h"

#include <QColor>

#include <functional>

class QPushButton;

namespace zelk {

// The sheet a tap on a register's card opens: the document's number and party over its
// amount, a divider, then one entry per action. An entry closes the sheet before it acts.
class DocumentActionSheet : public BottomSheet {
  Q_OBJECT
 public:
  DocumentActionSheet(QWidget* window, const QString& objectName, const QString& number, const QString& party,
                      const QString& amount, const QColor& amountColour);

  // `subtitle` is a second, smaller line when not empty. `run` is called in `context`'s turn of
  // the event loop after the sheet closed, and dropped when `context` is gone.
  QPushButton* addEntry(Symbol symbol, const QString& text, const QString& subtitle, const QString& objectName,
                        const QColor& colour, QObject* context, std::function<void()> run);
  // Opens the sheet with its entries.
  void present();
};

}  // namespace zelk
