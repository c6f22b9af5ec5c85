#pragma once

#include "widgets/symbols.h"

#include <QColor>
#include <QString>

#include <vector>

namespace zelk {

// One entry of the create menu (and of its keys F2–F5): what it needs the create right of and
// the title the shell's routing table opens it by.
struct CreateAction {
  const char* value;  // "sale", "payment_out", ...
  const char* labelKey;
  const char* shortcut;
  const char* module;
  Symbol symbol;
  QColor color;
  const char* title;
};

// The create menu's entries, in menu order.
const std::vector<CreateAction>& createActions();
// Null for a value no entry has.
const CreateAction* createAction(const QString& value);

}  // namespace zelk
