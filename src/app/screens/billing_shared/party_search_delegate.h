#pragma once

#include "widgets/item_roles.h"

#include <QStyledItemDelegate>

namespace zelk {

// What a party search's model answers beside the name (its display text).
namespace party_search {
enum Role {
  PhoneRole = roles::kFirstOwnRole,  // the phone; empty when none
  ChipRole,                          // the balance chip's text
  ChipInkRole,                       // the chip's colour
  AvatarRole,                        // the badge's letter
  AvatarInkRole,                     // the badge's colour
  SelectedRole,                      // the row is the party chosen on the document
};
}  // namespace party_search

// A row of a party search: the round badge with its letter in its tint, the name cut to the
// width, and under it the phone and the balance chip; the chosen party's row is highlighted.
class PartySearchDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace zelk
