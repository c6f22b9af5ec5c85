#pragma once

#include <QDate>

#include <optional>
#include <utility>

class QWidget;

namespace zelk {

// The date-range calendar of the kit: a "from" and a "to" month calendar between the first
// and the last selectable day, over `parent`. Gives the chosen days in order (a "to" before
// the "from" swaps them), or nothing when cancelled.
struct DateRangePicker {
  static std::optional<std::pair<QDate, QDate>> pick(QWidget* parent, const QDate& start, const QDate& end,
                                                    const QDate& first, const QDate& last);
};

}  // namespace zelk
