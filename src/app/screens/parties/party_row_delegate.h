#pragma once

#include <QStyledItemDelegate>

namespace zelk {

// Paints a row of the parties list: avatar, name, phone and chips, the balance with its
// caption, and the passbook and reminder symbols, which it reports when tapped.
class PartyRowDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  static constexpr int kRowHeight = 66;

  void setSelectedId(qint64 id) { selectedId_ = id; }
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

  // Where the two symbols of a row are; empty when the row has none.
  static QRect passbookRect(const QRect& row, const QModelIndex& index);
  static QRect reminderRect(const QRect& row, const QModelIndex& index);
  // Where the name is drawn: from after the avatar to just before the row's balance.
  static QRect nameRect(const QRect& row, const QModelIndex& index, const QFont& font);

 signals:
  void passbookRequested(qint64 partyId);
  void reminderRequested(qint64 partyId);

 private:
  qint64 selectedId_ = 0;
};

}  // namespace zelk
