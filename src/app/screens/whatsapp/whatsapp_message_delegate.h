#pragma once

#include <QStyledItemDelegate>

namespace zelk {

// Paints one history entry: as a card of the "Sent History" tab (name and time, "+91 " and the
// phone, the text in a grey box) or as a chat bubble of the canvas. A message that did not go
// out is marked "Not sent" in red in both.
class WhatsAppMessageDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  enum class Look { card, bubble };
  WhatsAppMessageDelegate(Look look, QObject* parent = nullptr);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  // The width the text wraps in, for a row of `rowWidth`.
  int textWidth(int rowWidth) const;
  Look look_;
};

}  // namespace zelk
