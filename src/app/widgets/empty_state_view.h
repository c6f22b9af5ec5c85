#pragma once

#include "widgets/symbols.h"

#include <QWidget>

namespace zelk {

// What a list shows when it has nothing: a symbol, a title and a line of help.
class EmptyStateView : public QWidget {
  Q_OBJECT
 public:
  EmptyStateView(Symbol symbol, const QString& title, const QString& text = {}, QWidget* parent = nullptr);
};

}  // namespace zelk
