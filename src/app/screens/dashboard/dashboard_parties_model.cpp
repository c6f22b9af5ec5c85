/*
 * Prepares the parties tab's rows as finished texts, serves them through model roles and paints
 * them. The texts are worked out once in dashboardPartyRows(), so painting and scrolling do no
 * formatting of balances or dates. The delegate reads the row struct straight from the model
 * instead of going through data(), so it must be used on a view whose model is a
 * DashboardPartiesModel itself.
 */
#include "screens/dashboard/dashboard_parties_model.h"

#include "screens/dashboard/dashboard_transactions_model.h"
#include "widgets/theme.h"

#include <QPainter>

namespace zelk {

std::vector<DashboardPartyRow> dashboardPartyRows(const std::vector<Party>& parties,
                                                  const mobile_dashboard::ActivityDates& dates) {
  std::vector<DashboardPartyRow> rows;
  rows.reserve(parties.size());
  for (const Party& p : parties) {
    // The values follow the field order of DashboardPartyRow; a field added there must be added
    // here in the same place.
    rows.push_back({p, mobile_dashboard::partyDateLine(p, dates), mobile_dashboard::partyAmountText(p.currentBalance),
                    mobile_dashboard::partyCaption(p.currentBalance), mobile_dashboard::partyTone(p.currentBalance)});
  }
  return rows;
}

QVariant DashboardPartiesModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const DashboardPartyRow& r = row(index.row());
  switch (role) {
    case Qt::DisplayRole: return r.party.name;
    // A party without an id yields an invalid variant, which a caller can tell apart from an id of
    // 0.
    case IdRole: return r.party.id ? QVariant(*r.party.id) : QVariant();
    case DateRole: return r.dateLine;
    case AmountRole: return r.amount;
    case CaptionRole: return r.caption;
    default: return {};
  }
}

QSize DashboardPartyDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  return QSize(option.rect.width(), kHeight);
}

void DashboardPartyDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // With a proxy model in between the cast fails and nothing is painted. The return comes before
  // save(), so save and restore stay paired.
  const auto* model = qobject_cast<const DashboardPartiesModel*>(index.model());
  if (!model) return;
  const DashboardPartyRow& r = model->row(index.row());
  p->save();
  const QRect box = option.rect.adjusted(14, 0, -14, 0);
  if (option.state & QStyle::State_MouseOver) p->fillRect(option.rect, theme::kBackground);
  QFont base = option.font;
  QFont amount = base;
  amount.setPixelSize(14);
  amount.setBold(true);
  const int amountWidth = std::max(QFontMetrics(amount).horizontalAdvance(r.amount), 70);
  // QRect::right() is left + width - 1, hence the + 1: a box ending at 345 and a width of 70 start
  // at 276 and end at 345 again.
  const QRect right(box.right() - amountWidth + 1, box.top(), amountWidth, box.height());
  p->setFont(amount);
  p->setPen(toneColour(r.tone));
  const bool captioned = !r.caption.isEmpty();
  // In a 58 pixel row the amount takes 20 pixels from offset 10 and the caption 18 from offset 32;
  // without a caption the amount is centred over the full height.
  p->drawText(captioned ? right.adjusted(0, 10, 0, -28) : right, Qt::AlignRight | Qt::AlignVCenter, r.amount);
  if (captioned) {
    QFont small = base;
    small.setPixelSize(10);
    small.setBold(true);
    p->setFont(small);
    p->drawText(right.adjusted(0, 32, 0, -8), Qt::AlignRight | Qt::AlignVCenter, r.caption);
  }
  // Leaves a gap of 10 before the amount, but keeps at least 40 pixels for the name when the
  // amount is very wide.
  const int nameWidth = std::max(40, right.left() - box.left() - 10);
  QFont name = base;
  name.setPixelSize(14);
  name.setBold(true);
  p->setFont(name);
  p->setPen(theme::kText);
  const QString shown = QFontMetrics(name).elidedText(r.party.name, Qt::ElideRight, nameWidth);
  const bool dated = !r.dateLine.isEmpty();
  p->drawText(QRect(box.left(), box.top() + (dated ? 10 : 0), nameWidth, dated ? 20 : box.height()),
              Qt::AlignLeft | Qt::AlignVCenter, shown);
  if (dated) {
    QFont small = base;
    small.setPixelSize(11);
    p->setFont(small);
    p->setPen(theme::kMutedText);
    p->drawText(QRect(box.left(), box.top() + 32, nameWidth, 16), Qt::AlignLeft | Qt::AlignVCenter, r.dateLine);
  }
  p->setPen(theme::kBorder);
  p->drawLine(box.left(), option.rect.bottom(), option.rect.right(), option.rect.bottom());
  p->restore();
}

}  // namespace zelk

#include "moc_dashboard_parties_model.cpp"
