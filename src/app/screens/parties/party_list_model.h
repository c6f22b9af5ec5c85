#pragma once

#include "screens/parties/party_rows.h"
#include "widgets/item_roles.h"
#include "widgets/record_table_model.h"

#include <QSortFilterProxyModel>

namespace zelk {

// The parties of the active company, one column; the delegate paints the row.
class PartyListModel : public RecordTableModel<PartyRow> {
  Q_OBJECT
 public:
  enum Role { IdRole = roles::kIdRole, PhoneRole, GroupRole, TypeRole, BalanceRole, LimitRole, PointsRole, GstinToCheckRole };
  using RecordTableModel::RecordTableModel;

  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 1; }
  QVariant data(const QModelIndex& index, int role) const override;
  // The row of `id`, or -1.
  int rowOf(qint64 id) const;

 protected:
  bool sameRecord(const PartyRow& a, const PartyRow& b) const override { return a.id == b.id; }
  bool sameRow(const PartyRow& a, const PartyRow& b) const override { return a == b; }
};

// The search, the kind filter and the sort of the list.
class PartyProxyModel : public QSortFilterProxyModel {
  Q_OBJECT
 public:
  explicit PartyProxyModel(QObject* parent = nullptr);
  void setFilter(const PartyFilter& filter);
  const PartyFilter& filter() const { return filter_; }
  void setSortKey(PartySort sort);
  PartySort sortKey() const { return sort_; }
  // The listed ids, in order.
  std::vector<qint64> listedIds() const;

 protected:
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
  bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

 private:
  const PartyListModel* source() const;
  PartyFilter filter_;
  PartySort sort_ = PartySort::name;
};

}  // namespace zelk
