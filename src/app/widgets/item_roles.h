#pragma once

#include <Qt>

// The item-data roles that mean the same in every list that answers them. A model's own roles
// follow its IdRole, or start at kFirstOwnRole in a model without one.
namespace zelk::roles {

// The record's id (qint64).
inline constexpr int kIdRole = Qt::UserRole + 1;
// The raw value a column sorts by (QDate, double), where its text would sort wrongly.
inline constexpr int kSortRole = Qt::UserRole + 2;
// The row's position in the rows the model was given, in a model that has no ids to answer.
inline constexpr int kRowIndexRole = Qt::UserRole + 1;
// Where the roles of a model without an id begin.
inline constexpr int kFirstOwnRole = Qt::UserRole + 1;
// The small text drawn under a cell's own (the serial numbers under a document's number). Kept
// clear of the roles a register's model numbers after its IdRole.
inline constexpr int kBadgeRole = Qt::UserRole + 10;

}  // namespace zelk::roles
