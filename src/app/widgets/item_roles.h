#pragma once

#include <Qt>

// The item-data roles that mean the same in every list that answers them. A model's own roles
// follow its IdRole.
namespace zelk::roles {

// The record's id (qint64).
inline constexpr int kIdRole = Qt::UserRole + 1;
// The raw value a column sorts by (QDate, double), where its text would sort wrongly.
inline constexpr int kSortRole = Qt::UserRole + 2;

}  // namespace zelk::roles
