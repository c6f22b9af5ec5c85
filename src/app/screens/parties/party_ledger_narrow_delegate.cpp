/*
 * Paints a whole ledger row inside a single table cell for narrow widths. lines gathers the texts
 * from the sibling cells of the model, and paint lays them out from the outside in: badge on the
 * left, amounts on the right, number and date in what remains between.
 */
#include "screens/parties/party_ledger_narrow_delegate.h"

#include "models/invoice.h"
#include "screens/parties/party_ledger_model.h"
#include "utils/money_format.h"
#include "widgets/theme.h"

#include <QPainter>

namespace zelk {

// Works from whichever column the index is in, because the texts are fetched from sibling cells
// and RunningRole does not depend on the column.
PartyLedgerNarrowDelegate::Lines PartyLedgerNarrowDelegate::lines(const QModelIndex& index) {
  auto cell = [&index](int column) { return index.siblingAtColumn(column).data(Qt::DisplayRole).toString(); };
  return {cell(PartyLedgerModel::Type), cell(PartyLedgerModel::Number), cell(PartyLedgerModel::Date),
          cell(PartyLedgerModel::Total),
          QStringLiteral("Bal: ") + formatRupees(index.data(PartyLedgerModel::RunningRole).toDouble())};
}

// The width is a token value, as the column's width comes from the table's header.
QSize PartyLedgerNarrowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
  return QSize(1, kRowHeight);
}

void PartyLedgerNarrowDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const Lines text = lines(index);
  const auto kind = static_cast<InvoiceType>(index.data(PartyLedgerModel::KindRole).toInt());
  const double running = index.data(PartyLedgerModel::RunningRole).toDouble();
  // The painter is shared with other cells, so its font, pen and hints are put back by the restore
  // at the end.
  p->save();
  p->setRenderHint(QPainter::Antialiasing);
  const QRect r = option.rect.adjusted(10, 0, -6, 0);

  QFont small = option.font;
  small.setPixelSize(11);
  small.setWeight(QFont::DemiBold);
  const QColor kindColour = ledgerKindColour(kind);
  // The text's width plus 6 pixels on either side, so a text 40 wide gives a badge 52 wide.
  const QRect badge(r.left(), r.center().y() - 10, QFontMetrics(small).horizontalAdvance(text.badge) + 12, 20);
  p->setPen(Qt::NoPen);
  p->setBrush(theme::tint(kindColour, 0.10));
  p->drawRoundedRect(badge, 4, 4);
  p->setFont(small);
  p->setPen(kindColour);
  p->drawText(badge, Qt::AlignCenter, text.badge);

  QFont bold = option.font;
  bold.setPixelSize(13);
  bold.setBold(true);
  QFont muted = option.font;
  muted.setPixelSize(12);
  // Wide enough for the longer of the two amounts and at least 80, plus 4 to spare: texts of 70
  // and 95 give 99.
  const int amountsWidth = std::max({QFontMetrics(bold).horizontalAdvance(text.total),
                                     QFontMetrics(muted).horizontalAdvance(text.balance), 80}) + 4;
  const QRect amounts(r.right() - amountsWidth, r.top() + 8, amountsWidth, r.height() - 16);
  const int left = badge.right() + 10;
  // On a very narrow row the amounts may reach the badge; the width then stops at 0 instead of
  // going negative.
  const QRect middle(left, r.top() + 8, std::max(0, amounts.left() - left - 6), r.height() - 16);

  p->setFont(bold);
  p->setPen(theme::kText);
  p->drawText(middle, Qt::AlignLeft | Qt::AlignTop,
              QFontMetrics(bold).elidedText(text.number, Qt::ElideRight, middle.width()));
  p->drawText(amounts, Qt::AlignRight | Qt::AlignTop, text.total);
  p->setFont(muted);
  p->setPen(theme::kMutedText);
  p->drawText(middle, Qt::AlignLeft | Qt::AlignBottom, text.date);
  p->setPen(ledgerRunningColour(running));
  p->drawText(amounts, Qt::AlignRight | Qt::AlignBottom, text.balance);
  p->restore();
}

}  // namespace zelk

#include "moc_party_ledger_narrow_delegate.cpp"
