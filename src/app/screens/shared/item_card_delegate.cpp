/*
 * Paints one rounded white card per item row and leaves its content to the subclass. sizeHint
 * reserves the card's height plus the gap; paint takes the gap off again, draws the frame,
 * prepares three fonts and calls paintCard. A subclass can measure a chip with chipWidth and draw
 * it with paintChip, and the paddings of the two must agree.
 */
#include "screens/shared/item_card_delegate.h"

#include "widgets/record_table_model.h"
#include "widgets/theme.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace zelk {

ItemRowCardDelegate::ItemRowCardDelegate(int height, int gap, QObject* parent)
    : QStyledItemDelegate(parent), height_(height), gap_(gap) {}

QSize ItemRowCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  return {option.rect.width(), height_ + gap_};
}

void ItemRowCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const auto* model = dynamic_cast<const RecordTableModel<ItemRow>*>(index.model());
  const ItemRow* row = model ? model->rowAt(index.row()) : nullptr;
  // The cast needs the view to sit directly on the record model; through a proxy model nothing is
  // painted. Returning before save keeps save and restore paired.
  if (!row) return;
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  const QRect card = option.rect.adjusted(0, 0, 0, -gap_);
  QPainterPath outline;
  // Moved half a pixel inward, the one-pixel border covers whole pixels inside the card and is not
  // blurred across two.
  outline.addRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
  painter->fillPath(outline, Qt::white);
  painter->setPen(theme::kBorder);
  painter->drawPath(outline);

  Fonts fonts{option.font, option.font, option.font};
  fonts.name.setBold(true);
  fonts.name.setPixelSize(14);
  fonts.small.setPixelSize(11);
  fonts.value.setPixelSize(13);
  fonts.value.setBold(true);
  paintCard(painter, card, *row, fonts);
  painter->restore();
}

int ItemRowCardDelegate::chipWidth(const QString& text, const Fonts& fonts, int most) {
  // The 14 is the 7 pixels paintChip leaves on each side: text 40 wide asks for 54, and with
  // `most` at 50 it is elided to 36.
  return std::min(QFontMetrics(fonts.small).horizontalAdvance(text) + 14, most);
}

void ItemRowCardDelegate::paintChip(QPainter* painter, const QRect& rect, const QString& text, const Fonts& fonts) {
  QPainterPath chip;
  chip.addRoundedRect(rect, 6, 6);
  painter->fillPath(chip, theme::tint(theme::kPrimary, 0.08));
  painter->setFont(fonts.small);
  painter->setPen(theme::kPrimary);
  painter->drawText(rect.adjusted(7, 0, -7, 0), Qt::AlignVCenter | Qt::AlignLeft,
                    QFontMetrics(fonts.small).elidedText(text, Qt::ElideRight, rect.width() - 14));
}

}  // namespace zelk

#include "moc_item_card_delegate.cpp"
