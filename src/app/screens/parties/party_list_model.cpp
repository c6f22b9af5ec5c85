/*
 * Serves party rows through roles and lists them filtered and sorted. The list model answers from
 * its stored rows; the proxy on top asks the filter and partyLessThan about those same rows, going
 * straight to the source model instead of through data.
 */
#include "screens/parties/party_list_model.h"

#include "utils/money_format.h"

namespace zelk {

QVariant PartyListModel::data(const QModelIndex& index, int role) const {
  const PartyRow* row = rowAt(index.row());
  if (!row || index.column() != 0) return {};
  switch (role) {
    case Qt::DisplayRole: return row->name;
    case Qt::ToolTipRole: return row->gstinToCheck ? row->name + QStringLiteral(" · GSTIN to check") : row->name;
    case IdRole: return row->id;
    case PhoneRole: return row->phone;
    case GroupRole: return row->group;
    case TypeRole: return static_cast<int>(row->type);
    case BalanceRole: return row->balance;
    case LimitRole: return row->creditLimit;
    case PointsRole: return row->loyaltyPoints;
    case GstinToCheckRole: return row->gstinToCheck;
    default: return {};
  }
}

int PartyListModel::rowOf(qint64 id) const {
  // A linear search by id; the answer is a row of this model, not of the proxy, and needs mapping
  // before use in a sorted view.
  const auto& all = rows();
  for (int i = 0; i < int(all.size()); ++i)
    if (all[i].id == id) return i;
  return -1;
}

PartyProxyModel::PartyProxyModel(QObject* parent) : QSortFilterProxyModel(parent) {
  setDynamicSortFilter(true);
  // A proxy does not sort until it is given a column. This call makes lessThan count, and the
  // dynamic setting keeps the order when the source changes.
  sort(0);
}

const PartyListModel* PartyProxyModel::source() const { return static_cast<const PartyListModel*>(sourceModel()); }

void PartyProxyModel::setFilter(const PartyFilter& filter) {
  // A field added to PartyFilter must be compared here too, or a change in it alone would be
  // ignored.
  if (filter.search == filter_.search && filter.kind == filter_.kind) return;
  filter_ = filter;
  invalidateFilter();
}

void PartyProxyModel::setSortKey(PartySort sort) {
  if (sort == sort_) return;
  sort_ = sort;
  // A full invalidate sorts again; invalidateFilter is for changes in which rows pass.
  invalidate();
}

std::vector<qint64> PartyProxyModel::listedIds() const {
  std::vector<qint64> ids;
  ids.reserve(rowCount());
  for (int r = 0; r < rowCount(); ++r) {
    const PartyRow* row = source()->rowAt(mapToSource(index(r, 0)).row());
    if (row) ids.push_back(row->id);
  }
  return ids;
}

bool PartyProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
  // The source may not be set yet; no row is accepted then.
  const PartyRow* row = source() ? source()->rowAt(sourceRow) : nullptr;
  return row && filter_.accepts(*row);
}

bool PartyProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const {
  // The indexes given to lessThan belong to the source model, so their rows are used unmapped.
  const PartyRow* a = source()->rowAt(left.row());
  const PartyRow* b = source()->rowAt(right.row());
  if (!a || !b) return false;
  return partyLessThan(*a, *b, sort_);
}

}  // namespace zelk

#include "moc_party_list_model.cpp"
